#pragma once

#include "zaruziru/entities/records/planar.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The body of a MESH record (subdivision mesh), after its common head.
void write_mesh_body(DwgObjectWriter& w, const Mesh& mesh);

}  // namespace zaruziru
