#include "previewer/display_settings.hpp"

#include <cstdlib>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/bounded_file.hpp"

namespace vorn::previewer {
namespace {

using Json = nlohmann::json;

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr std::uint64_t kSettingsFileCap = 1 << 20;

struct TypeFault {};

double as_f64(const Json& v) {
  if (!v.is_number()) throw TypeFault{};
  return v.get<double>();
}
float as_f32(const Json& v) { return static_cast<float>(as_f64(v)); }
bool as_bool(const Json& v) {
  if (!v.is_boolean()) throw TypeFault{};
  return v.get<bool>();
}
std::string as_text(const Json& v) {
  if (!v.is_string()) throw TypeFault{};
  return v.get<std::string>();
}
std::uint64_t as_count(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
  throw TypeFault{};
}
std::int64_t as_integer(const Json& v, std::int64_t low, std::int64_t high) {
  std::int64_t value = 0;
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) throw TypeFault{};
    value = static_cast<std::int64_t>(v.get<std::uint64_t>());
  } else if (v.is_number_integer()) {
    value = v.get<std::int64_t>();
  } else {
    throw TypeFault{};
  }
  if (value < low || value > high) throw TypeFault{};
  return value;
}

void apply_key(DisplayCalibration& r, const std::string& key, const Json& v) {
  if (key == "monitor_height_mm") r.monitor_height_mm = as_f64(v);
  else if (key == "vertical_pixels") r.vertical_pixels = as_f64(v);
  else if (key == "correction") r.correction = as_f64(v);
  else if (key == "offset_step") r.offset_step = as_f64(v);
  else if (key == "fullscreen_preset") r.fullscreen_preset = as_text(v);
  else if (key == "start_fullscreen") r.start_fullscreen = as_bool(v);
  else if (key == "language") r.language = as_text(v);
  else if (key == "panel_dock_right") r.panel_dock_right = as_bool(v);
  else if (key == "grid_rows") r.grid_rows = as_count(v);
  else if (key == "grid_cols") r.grid_cols = as_count(v);
  else if (key == "independent_viewports") r.independent_viewports = as_bool(v);
  else if (key == "panel_offset_x") r.panel_offset_x = as_f32(v);
  else if (key == "panel_offset_y") r.panel_offset_y = as_f32(v);
  else if (key == "col_frame_mm") r.col_frame_mm = as_f64(v);
  else if (key == "row_frame_mm") r.row_frame_mm = as_f64(v);
  else if (key == "line_weight") r.line_weight = as_f64(v);
  else if (key == "highlight_weight") r.highlight_weight = as_f64(v);
  else if (key == "highlight_blink") r.highlight_blink = as_bool(v);
  else if (key == "speech_seed")
    r.speech_seed = static_cast<std::int32_t>(
        as_integer(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  else if (key == "serial_port") r.serial_port = as_text(v);
  else if (key == "serial_default_open") r.serial_default_open = as_bool(v);
  else if (key == "serial_marker_scale") r.serial_marker_scale = as_f64(v);
  else if (key == "visible_panel_mask") r.visible_panel_mask = static_cast<std::uint8_t>(as_integer(v, 0, 255));
  else if (key == "show_serial_panel") r.show_serial_panel = as_bool(v);
  else if (key == "one_to_one_open") r.one_to_one_open = as_bool(v);
  else if (key == "one_to_one_position_saved") r.one_to_one_position_saved = as_bool(v);
  else if (key == "one_to_one_x") r.one_to_one_x = as_f32(v);
  else if (key == "one_to_one_y") r.one_to_one_y = as_f32(v);
  else if (key == "media_viewer_autoplay") r.media_viewer_autoplay = as_bool(v);
  else if (key == "media_viewer_width") r.media_viewer_width = as_f32(v);
  else if (key == "media_viewer_height") r.media_viewer_height = as_f32(v);
  else if (key == "media_viewer_offset_x") r.media_viewer_offset_x = as_f32(v);
  else if (key == "media_viewer_offset_y") r.media_viewer_offset_y = as_f32(v);
  // Any other key is skipped with its value.
}

}  // namespace

std::filesystem::path settings_file_path() {
  const char* base = std::getenv("LOCALAPPDATA");
  const std::filesystem::path root = base ? std::filesystem::path(base) : std::filesystem::path(".");
  return root / "Tavrostel" / "display-calibration.json";
}

std::expected<DisplayCalibration, std::string> read_settings_file(std::string_view text) {
  // Keys of the top-level object, to refuse one given twice (the JSON reader would keep the last).
  std::set<std::string> seen;
  bool duplicate = false;
  const Json::parser_callback_t watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::key && depth == 1 && !seen.insert(parsed.get<std::string>()).second) {
      duplicate = true;
    }
    return true;
  };
  Json root;
  try {
    root = Json::parse(text.begin(), text.end(), watch, true, false);
  } catch (const Json::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
  if (duplicate) return std::unexpected(std::string("a key is given twice"));
  if (!root.is_object()) return std::unexpected(std::string("the settings are not an object"));
  DisplayCalibration record;
  try {
    for (const auto& [key, value] : root.items()) apply_key(record, key, value);
  } catch (const TypeFault&) {
    return std::unexpected(std::string("a value has the wrong type"));
  }
  return record;
}

DisplayCalibration load_display_settings(const std::filesystem::path& path) {
  auto bytes = platform::read_bounded_text(path, kSettingsFileCap);
  if (!bytes) return DisplayCalibration{};
  std::string_view text = *bytes;
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return read_settings_file(text).value_or(DisplayCalibration{});
}

}  // namespace vorn::previewer
