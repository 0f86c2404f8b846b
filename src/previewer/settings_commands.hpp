#pragma once

// The settings side of the true-size panel: the calibration fields, the start-up and docking
// switches, the fullscreen preset and the language; the requests that lead to a calibration, the
// fine correction, the nudge and the anchor pick; and the fitting of the 1:1 window to its panel.

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// A text field or switch of the settings replaced, then the settings saved.
Task handle_settings_edit(PreviewerApp& app, PreviewerMessage& edit);
Task handle_language_selected(PreviewerApp& app, const LanguageChoice& choice);
Task handle_move_to_origin_key(PreviewerApp& app);
Task handle_position_requested(PreviewerApp& app, const message::PositionRequested& request);
Task handle_apply_calibration(PreviewerApp& app, const message::ApplyCalibration& request);
// The main window's device pixel ratio as the screen now gives it, kept for the true-size steps that
// run without asking (the origin pick); ratios below 0.25 count as 0.25.
void take_view_scale(PreviewerApp& app, float scale_factor);
// The current view's distance divided by the correction factor.
Task handle_correct_scale(PreviewerApp& app);
// The view moved by one offset step in the direction (the drawing moves the other way).
Task handle_nudge(PreviewerApp& app, const message::Nudge& nudge);
// The press that ends the true-size anchor pick: the picked (snapped) point goes to the anchor.
Task handle_enter_one_to_one(PreviewerApp& app, Size2 area);
// The measured panel fits the 1:1 window (answers of an older measurement or another tab ignored).
Task handle_one_to_one_resize(PreviewerApp& app, const message::OneToOneResize& measured);

}  // namespace vorn::previewer
