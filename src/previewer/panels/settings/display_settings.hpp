#pragma once

// The product's settings record as the application reads it at start: the true-size calibration,
// the fullscreen target, the panel layout, the mosaic, the line weights, the serial and media
// defaults. Read once from display-calibration.json; any fault in the file gives all defaults.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace vorn::previewer {

struct DisplayCalibration {
  double monitor_height_mm = 800.0;
  double vertical_pixels = 2160.0;
  double correction = 1.0086746016;
  double offset_step = 10.0;
  std::string fullscreen_preset = "all";
  bool start_fullscreen = true;
  std::string language = "zh-CN";
  bool panel_dock_right = true;
  std::uint64_t grid_rows = 1;
  std::uint64_t grid_cols = 1;
  bool independent_viewports = false;
  float panel_offset_x = 0.0f;
  float panel_offset_y = 0.0f;
  double col_frame_mm = 0.0;
  double row_frame_mm = 0.0;
  double line_weight = 10.0;
  double highlight_weight = 10.0;
  bool highlight_blink = false;
  std::int32_t speech_seed = 0;
  std::string serial_port;
  bool serial_default_open = false;
  double serial_marker_scale = 1.0;
  std::uint8_t visible_panel_mask = 63;
  bool show_serial_panel = true;
  bool one_to_one_open = false;
  bool one_to_one_position_saved = false;
  float one_to_one_x = 0.0f;
  float one_to_one_y = 0.0f;
  bool media_viewer_autoplay = false;
  float media_viewer_width = 640.0f;
  float media_viewer_height = 400.0f;
  float media_viewer_offset_x = 24.0f;
  float media_viewer_offset_y = 24.0f;

  bool operator==(const DisplayCalibration&) const = default;
};

// "display-calibration.json" in the product folder "vorn" under LOCALAPPDATA (else the user's
// configuration folder, else "."); an earlier release's file in "Tavrostel" is carried over.
std::filesystem::path settings_file_path();

// The record of the text (byte-order mark already removed): exactly one JSON object, white space
// around it only, known keys strictly typed, unknown keys skipped, no key twice.
std::expected<DisplayCalibration, std::string> read_settings_file(std::string_view text);

// The record of a start without saved settings: the defaults, with the language the environment's
// locale names give when they name one of the panel languages (Simplified Chinese otherwise).
DisplayCalibration first_start_settings();

// The start-up read: the file's record, or the first start's when it is missing, unreadable or
// faulty.
DisplayCalibration load_display_settings(const std::filesystem::path& path);

}  // namespace vorn::previewer
