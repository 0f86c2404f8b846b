#pragma once

// The settings side of the true-size panel: the calibration fields, the start-up and docking
// switches, the fullscreen preset and the language; and the requests that lead to a calibration.

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// A text field or switch of the settings replaced, then the settings saved.
Task handle_settings_edit(PreviewerApp& app, PreviewerMessage& edit);
Task handle_language_selected(PreviewerApp& app, const LanguageChoice& choice);
Task handle_move_to_origin_key(PreviewerApp& app);
Task handle_position_requested(PreviewerApp& app, const message::PositionRequested& request);
Task handle_apply_calibration(PreviewerApp& app, const message::ApplyCalibration& request);

}  // namespace vorn::previewer
