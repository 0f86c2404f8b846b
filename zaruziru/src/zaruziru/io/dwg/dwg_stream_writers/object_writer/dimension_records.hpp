#pragma once

#include <cstdint>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/dimensions.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The record type of the dimension's kind (class-based for arc and large radial dimensions).
std::uint16_t dimension_type_code(const DwgObjectWriter& w, const Dimension& dimension);
void write_dimension_body(DwgObjectWriter& w, const Dimension& dimension);

}  // namespace zaruziru
