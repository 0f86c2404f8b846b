#include "previewer/settings_tab_edits.hpp"

#include <algorithm>
#include <charconv>

#include "previewer/settings_record.hpp"
#include "scene/view/preview_overlay.hpp"

namespace vorn::previewer {

Task handle_display_setting(PreviewerApp& app, const DisplaySetting& setting) {
  if (setting.key == "line_weight") {
    app.line_weight_text = setting.text;
  } else if (setting.key == "highlight_weight") {
    app.highlight_weight_text = setting.text;
  } else if (setting.key == "highlight_blink") {
    app.highlight_blink = setting.flag;
    // The blink starts over in its visible phase: a highlight the blink had hidden shows at once
    // (with the blink switched off no tick would bring it back).
    app.blink_phase_on = true;
    const circuit::HighlightWires& highlight = app.circuit_panel.highlight;
    if (app.highlight_active && highlight && !highlight->empty()) {
      scene::show_preview_overlay(*app.scene, app.views, highlight);
    }
  } else if (setting.key == "speech_seed") {
    std::int64_t value = 0;
    const char* end = setting.text.data() + setting.text.size();
    const auto [ptr, ec] = std::from_chars(setting.text.data(), end, value);
    if (ec != std::errc() || ptr != end) return Task::none();
    app.speech_rate = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -10, 10));
  } else {
    return Task::none();
  }
  save_settings_now(app);
  return Task::none();
}

}  // namespace vorn::previewer
