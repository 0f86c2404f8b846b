#pragma once

// The true-size display: from the screen's physical height, its native vertical pixels and a fine
// correction factor, the view height in drawing units at which one millimetre of the drawing
// measures one millimetre on the glass.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// Millimetres per drawing unit by insertion-units code; unitless (0) and unknown codes count as
// millimetres.
double unit_mm_per_drawing_unit(std::uint16_t code);

struct CalibrationInput {
  double window_height = 0.0;  // logical pixels
  double scale_factor = 0.0;   // physical pixels per logical pixel
  double monitor_height_mm = 0.0;
  double vertical_pixels = 0.0;
  double correction = 0.0;
  double mm_per_unit = 1.0;
};

// The view height in drawing units, or the error text of "message.invalid".
std::expected<double, std::string> true_size_view_height(const CalibrationInput& input);

// The status text of an applied true-size view: the visible height in millimetres with one
// decimal, the unitless remark for code 0, the save failure when there is one.
std::string calibration_status(const i18n::UiText& texts, double view_height, std::uint16_t units,
                               const std::string* save_error);

// Shows the report of a true-size view (the visible height, a picked anchor, a correction) on the
// status line.
void report_true_size(PreviewerApp& app, std::string text);
// The view no longer shows the true size (a fit, a zoom): a status line still reporting it is
// cleared.
void forget_true_size_report(PreviewerApp& app);

// The true-size view for the drawing area (pick false), or the pick of its anchor (pick true):
// the fields checked, the camera set, the mosaic kept in step, the settings written and the
// status line set. The task hides the 1:1 window while a pick runs.
Task apply_true_size(PreviewerApp& app, Size2 area, float scale_factor, bool pick);

// Puts `anchored` at the anchor of the chosen monitors (the lower-left corner of the active
// viewport) and keeps the other tiles in step. With a plan height the view becomes a plan view
// showing that many drawing units from bottom to top; without one the current zoom stays.
void place_true_size_camera(PreviewerApp& app, Size2 area, std::optional<float> plan_height,
                            const zaruziru::Vector3& anchored);

}  // namespace vorn::previewer
