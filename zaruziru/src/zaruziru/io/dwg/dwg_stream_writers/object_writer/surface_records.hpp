#pragma once

#include "zaruziru/entities/records/modeler.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The record of a procedural surface (SURFACE, PLANESURFACE, EXTRUDEDSURFACE, LOFTEDSURFACE,
// REVOLVEDSURFACE, SWEPTSURFACE, NURBSURFACE): the modeler head, the isoline counts and the data
// that defines the surface, its profiles and paths embedded as entity bodies where the version keeps
// them in the record.
void write_surface_record(DwgObjectWriter& w, const Surface& surface);
// How a record writes the place of an entity it does not hold: surfaces write a type code and a bit
// count of 0, solid-history nodes the type code 0 alone.
enum class AbsentEmbeddedEntity : std::uint8_t { TypeAndCount, TypeOnly };

// An embedded profile or path: its type code, its bit count (whole bytes) and its bits; the absent
// form when there is none (or when it has no embedded form, with a note naming `owner`).
void write_embedded_source(DwgObjectWriter& w, const SurfaceSource& source, Handle owner,
                           AbsentEmbeddedEntity absent = AbsentEmbeddedEntity::TypeAndCount);

}  // namespace zaruziru
