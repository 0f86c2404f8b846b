#pragma once

#include "entities/records/modeler.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The record of a procedural surface (SURFACE, PLANESURFACE, EXTRUDEDSURFACE, LOFTEDSURFACE,
// REVOLVEDSURFACE, SWEPTSURFACE, NURBSURFACE): the modeler head, the isoline counts and the data
// that defines the surface, its profiles and paths embedded as entity bodies where the version keeps
// them in the record.
void write_surface_record(DwgObjectWriter& w, const Surface& surface);

}  // namespace zaruziru
