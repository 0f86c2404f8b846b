#pragma once

// The sun of a drawing: where it stands at the SUN object's date and time over the place the
// drawing's GEODATA gives, as the direction in which its light falls in drawing coordinates.

#include <array>
#include <optional>

#include "zaruziru/objects/basic_objects.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace vorn::scene {

// Latitude and longitude (degrees) and the drawing's north and up directions.
struct SunPlace {
  double latitude = 0.0;
  double longitude = 0.0;
  std::array<double, 2> north{0.0, 1.0};
  std::array<double, 3> up{0.0, 0.0, 1.0};
};

// The place of a GEODATA that gives one: coordinate type 3 with the longitude within +-180 and the
// latitude within +-90 degrees.
std::optional<SunPlace> sun_place(const zaruziru::GeoData& geo);

// The unit direction of the sunlight; none while the sun stands at or below the horizon, or for a
// date before the usable Julian days.
std::optional<std::array<double, 3>> sunlight_direction(const zaruziru::Sun& sun, const SunPlace& place);

}  // namespace vorn::scene
