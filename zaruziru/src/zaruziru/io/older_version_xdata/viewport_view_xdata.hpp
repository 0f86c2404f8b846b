#pragma once

#include <optional>

#include "zaruziru/entities/extended_data.hpp"

namespace zaruziru {

class Document;
struct Viewport;

// AC1012 and AC1014 drawings keep a paper viewport's view (target, direction, twist, view height
// and centre, lens, clip planes, view mode, zoom, snap and grid settings, frozen layers) in the
// "MVIEW" part of its "ACAD" extended data, which their VIEWPORT record and DXF entity do not hold.

// Takes the view of every viewport that holds one into its fields. Both readers run it for
// drawings of those versions; it never fails, and a viewport whose data has another shape keeps
// its fields.
void apply_viewport_view_xdata(Document& document);

// The viewport's extended data with its view written into the "MVIEW" part of its "ACAD" record
// (the record added when it has none), for a save in those versions; none when the extended data
// already holds that view.
std::optional<ExtendedData> viewport_extended_data_with_view(const Viewport& viewport, const Document& document);

}  // namespace zaruziru
