#pragma once

// Pieces of the MATERIAL writer shared by the record (material_writer.cpp) and the procedural map
// generators (material_procedural_maps.cpp).

#include <cstdint>

#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/objects/material.hpp"

namespace zaruziru {

// The colour method, its factor and, for method 1, the colour value.
void write_material_color(DxfStreamWriter& w, const MaterialColor& c, std::int32_t method_code,
                          std::int32_t factor_code, std::int32_t value_code);

// The generator of a procedural map and, for a table, its named children, nested as deep as the
// document holds them.
void write_map_generator(DxfStreamWriter& w, const ProceduralMap& root);

}  // namespace zaruziru
