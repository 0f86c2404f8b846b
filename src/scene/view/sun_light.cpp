/*
 * Works out in which direction sunlight falls on a drawing from its stored place and the sun's
 * date and time. A caller first turns the GEODATA into a place with unit axes, then passes that
 * place with the SUN to the second step. That step finds the sun's position on the sky, converts
 * it to altitude and hour angle at the place, and lays the result on the drawing's axes. Either
 * step may give nothing.
 */
#include "scene/view/sun_light.hpp"

#include <cmath>
#include <numbers>

namespace vorn::scene {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kFirstJulianDay = 1'000'000.0;

}  // namespace

std::optional<SunPlace> sun_place(const zaruziru::GeoData& geo) {
  if (geo.coordinate_type != 3) return std::nullopt;
  // Written as negated comparisons so that NaN, for which each comparison is false, is refused
  // too.
  if (!(std::fabs(geo.longitude) <= 180.0) || !(std::fabs(geo.latitude) <= 90.0)) return std::nullopt;
  SunPlace place;
  place.latitude = geo.latitude;
  place.longitude = geo.longitude;
  const double north_length = std::hypot(geo.north_direction.x, geo.north_direction.y);
  // A zero or non-finite direction leaves the default of SunPlace, north along +Y.
  if (north_length > 1e-12 && std::isfinite(north_length))
    place.north = {geo.north_direction.x / north_length, geo.north_direction.y / north_length};
  const zaruziru::Vector3& up = geo.up_direction;
  const double up_length = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
  if (up_length > 1e-12 && std::isfinite(up_length)) place.up = {up.x / up_length, up.y / up_length, up.z / up_length};
  return place;
}

std::optional<std::array<double, 3>> sunlight_direction(const zaruziru::Sun& sun, const SunPlace& place) {
  if (!(static_cast<double>(sun.julian_day) >= kFirstJulianDay)) return std::nullopt;
  // Days since the epoch J2000, the clock turned back an hour while daylight saving is on.
  const double milliseconds = static_cast<double>(sun.time) - (sun.daylight_saving ? 3'600'000.0 : 0.0);
  const double n = milliseconds / 86'400'000.0 + static_cast<double>(sun.julian_day) - 2'451'545.0;

  const double g = (357.528 + 0.9856003 * n) * kDegree;
  const double mean_longitude = 280.46 + 0.9856474 * n;
  const double lambda = (mean_longitude + 1.915 * std::sin(g) + 0.02 * std::sin(2.0 * g)) * kDegree;
  const double epsilon = (23.439 - 0.0000004 * n) * kDegree;
  const double right_ascension = std::atan2(std::cos(epsilon) * std::sin(lambda), std::cos(lambda));
  const double declination = std::asin(std::sin(epsilon) * std::sin(lambda));

  double hour_angle = (280.46061837 + 360.98564736629 * n + place.longitude) * kDegree - right_ascension;
  // Brings the angle into -pi to pi. fmod keeps the sign of its input, hence the added turn: -200
  // degrees becomes -20, then 340, then 160.
  hour_angle = std::fmod(hour_angle + std::numbers::pi, 2.0 * std::numbers::pi);
  if (hour_angle < 0.0) hour_angle += 2.0 * std::numbers::pi;
  hour_angle -= std::numbers::pi;

  const double phi = place.latitude * kDegree;
  const double sin_altitude = std::cos(phi) * std::cos(hour_angle) * std::cos(declination) +
                              std::sin(declination) * std::sin(phi);
  if (!(sin_altitude > 0.0)) return std::nullopt;

  const double north = std::sin(declination) * std::cos(phi) - std::cos(hour_angle) * std::cos(declination) * std::sin(phi);
  const double east = -std::sin(hour_angle) * std::cos(declination);
  const double up = sin_altitude;
  // East is north turned a quarter clockwise in the XY plane: north (0, 1) gives east (1, 0).
  const std::array<double, 3> east_axis{place.north[1], -place.north[0], 0.0};
  const std::array<double, 3> towards_sun{north * place.north[0] + east * east_axis[0] + up * place.up[0],
                                          north * place.north[1] + east * east_axis[1] + up * place.up[1],
                                          east * east_axis[2] + up * place.up[2]};
  const double length =
      std::sqrt(towards_sun[0] * towards_sun[0] + towards_sun[1] * towards_sun[1] + towards_sun[2] * towards_sun[2]);
  // The three parts can cancel when up is not square to north; the light then falls straight down.
  if (!(length > 1e-12) || !std::isfinite(length)) return std::array<double, 3>{0.0, 0.0, -1.0};
  return std::array<double, 3>{-towards_sun[0] / length, -towards_sun[1] / length, -towards_sun[2] / length};
}

}  // namespace vorn::scene
