#pragma once

// Where the notes of the geometry converters go: what a polyline, spline or mesh had to leave out
// or simplify (values that are not numbers, a spent point budget, mesh faces naming missing
// vertices, meshes drawn coarser than asked). Each cause is written once to the standard error
// stream while a drawing is open, however many entities meet it, and kept so that a headless run
// can list what it met; closing the drawing forgets them, so the next drawing notes afresh.

#include "entities/common/geometry_notes.hpp"

namespace vorn::convert {

// Writes each cause of the set not given since the drawing was opened, and keeps it.
void report_geometry_notes(entities::GeometryNotes notes) noexcept;

// The causes given since the drawing was opened.
entities::GeometryNotes reported_geometry_notes() noexcept;

// Forgets the causes given (a drawing was closed).
void forget_geometry_notes() noexcept;

}  // namespace vorn::convert
