#pragma once

#include "zaruziru/objects/basic_objects.hpp"

namespace zaruziru {

class DwgObjectWriter;

// The body of a GEODATA record, after its common head. The object's own version picks the layout:
// version 1 has the old one (north as an angle, a civil-data trailer), every other the later one.
void write_geo_data_body(DwgObjectWriter& w, const GeoData& geo);

}  // namespace zaruziru
