/*
 * Puts the window title together from the application state: the branded name, then the drawing's
 * file name or the load error, then the state of the last save.
 */
#include <array>
#include <string_view>
#include <utility>

#include "io/path_text.hpp"
#include "previewer/panels/branding/oem_branding.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

std::string window_title(const PreviewerApp& app) {
  std::string title = branding_display_name();
  const auto name_of = [](const std::filesystem::path& path) { return io::path_text(path.filename()); };
  if (const auto* loading = std::get_if<load_status::Loading>(&app.load_status)) {
    // The escaped bytes are the UTF-8 form of an em dash, so the text does not depend on the
    // source file's encoding.
    title += " \xE2\x80\x94 " + name_of(loading->path);
  } else if (const auto* loaded = std::get_if<load_status::Loaded>(&app.load_status)) {
    title += " \xE2\x80\x94 " + name_of(loaded->path);
  } else if (const auto* failed = std::get_if<load_status::Failed>(&app.load_status)) {
    const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"error", failed->message}}};
    title += " - " + app.ui_text.format("title.openFailed", arguments);
  }
  // Checked apart from the load state, so a file name and a save note can stand in the title
  // together.
  if (app.save_status) {
    switch (*app.save_status) {
      case SaveStatus::Saving: title += " - " + app.ui_text.get("save.statusSaving"); break;
      // Only while the drawing is still as saved: a later edit makes the file out of date.
      case SaveStatus::Saved:
        if (!app.has_unsaved_edits()) title += " - " + app.ui_text.get("save.statusSaved");
        break;
      case SaveStatus::Failed: title += " - " + app.ui_text.get("save.statusFailed"); break;
    }
  }
  return title;
}

}  // namespace vorn::previewer
