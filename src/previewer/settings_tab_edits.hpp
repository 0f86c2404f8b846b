#pragma once

// The settings tab's edits: the path line weight and highlight line weight texts, the highlight
// blink switch and the speech speed (kept within -10..10), each stored and the settings saved.

#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

Task handle_display_setting(PreviewerApp& app, const DisplaySetting& setting);

}  // namespace vorn::previewer
