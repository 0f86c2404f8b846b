#pragma once

// The settings record made from the application state: the panels keep their fields as typed
// text and switches, and every save turns the whole state into a record.

#include <cstdint>
#include <expected>
#include <string>

#include "previewer/panels/settings/display_settings.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// The four calibration values, already read from their fields.
struct CalibrationValues {
  double monitor_height_mm = 0.0;
  double vertical_pixels = 0.0;
  double correction = 0.0;
  double offset_step = 0.0;
};

// The four fields read in order ("monitor height", "vertical pixels", "calibration", "offset
// step"); the first failing field's error.
std::expected<CalibrationValues, std::string> read_calibration_fields(const PreviewerApp& app);

// The record of a plain settings save: the grid from its fields (the grid in force where a field
// does not hold 1 to 16), the marker scale 1 where its field is no number. A field holding a
// value the file cannot keep (infinite, not a number) gives that key's default.
DisplayCalibration settings_record(const PreviewerApp& app, const CalibrationValues& values);

// The state as a record and the record written; nothing at all while a calibration field is
// invalid, and a failed write is not reported (the next save tries again).
void save_settings_now(PreviewerApp& app);

}  // namespace vorn::previewer
