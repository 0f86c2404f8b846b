/*
 * Answers the scene's environment switches. The functions that take a value hold the rules; those
 * without arguments apply them once to the process's own switch, inside a function-local static
 * that the language initialises under a lock, so a variable changed after the first call has no
 * effect.
 */
#include "scene/scene_switches.hpp"

#include <charconv>
#include <cmath>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/switches/switches.hpp"

namespace vorn::scene {

bool hatch_lod_enabled() {
  static const bool on = zaruziru::switch_present(zaruziru::Switch::HatchLod);
  return on;
}

bool text_box_enabled() {
  static const bool on = zaruziru::switch_present(zaruziru::Switch::TextBox);
  return on;
}

bool resident_memo_allowed_from(std::optional<std::string_view> value) {
  return !value || !zaruziru::is_valid_utf8(*value);
}

bool resident_memo_switch_allows() {
  static const bool allowed = resident_memo_allowed_from(zaruziru::switch_value(zaruziru::Switch::NoResidentMemo));
  return allowed;
}

double tess_angle_from(std::optional<std::string_view> value) {
  if (!value || value->empty()) return kDefaultTessAngle;
  double degrees = 0.0;
  const char* first = value->data();
  const char* last = first + value->size();
  const auto [end, ec] = std::from_chars(first, last, degrees);
  if (ec != std::errc{} || end != last) return kDefaultTessAngle;
  // from_chars also reads "inf" and "nan" as numbers, so a clean parse alone does not keep them
  // out. 90 passes and gives about 1.5708.
  if (!std::isfinite(degrees) || !(degrees > 0.0) || degrees > 90.0) return kDefaultTessAngle;
  return degrees * 0.017453292519943295;
}

double tess_angle() {
  static const double angle = tess_angle_from(zaruziru::switch_value(zaruziru::Switch::TessAngle));
  return angle;
}

}  // namespace vorn::scene
