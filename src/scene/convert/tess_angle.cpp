#include "scene/convert/tess_angle.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string_view>

namespace vorn::convert {

double tessellation_angle_from(const char* value) {
  constexpr double kDefault = std::numbers::pi / 16.0;
  if (!value) return kDefault;
  std::string_view text(value);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double degrees = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), degrees);
  if (ec != std::errc{} || end != text.data() + text.size()) return kDefault;
  if (!std::isfinite(degrees) || !(degrees > 0.0) || degrees > 90.0) return kDefault;
  return degrees * std::numbers::pi / 180.0;
}

double tessellation_angle() {
  static const double angle = tessellation_angle_from(std::getenv("VQS_TESS_ANGLE"));
  return angle;
}

}  // namespace vorn::convert
