#pragma once

// Saving from the application: SAVE writes a DXF drawing in place, everything else asks for a
// target in the save dialog; the target is checked before anything is written, the save job runs
// off the GUI thread with its own copy of the drawing, and its answer is taken only while it is
// still the latest job. Every refusal and failure is shown in a stay-on-top box.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "io/file_identity.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/task.hpp"

namespace vorn::previewer {

namespace save_route {
struct Busy {};
struct NoPath {};
struct AskForPath {};
struct InPlace {
  std::filesystem::path path;
};
}  // namespace save_route
using SaveRoute = std::variant<save_route::Busy, save_route::NoPath, save_route::AskForPath, save_route::InPlace>;

// The open drawing is a DXF file, not recovered, that SAVE would write over without asking.
bool can_save_in_place_as_dxf(const PreviewerApp& app);
SaveRoute save_target_for_command(const PreviewerApp& app, bool save_as);
// The name the save dialog proposes: beside the drawing, "_copy" or "_recovered" after its stem.
std::filesystem::path default_save_name(const std::filesystem::path& path, bool recovered);
// The stamp the target must still have when the save replaces it; none for a new file; an error
// text when it cannot be known.
std::expected<std::optional<io::FileStamp>, std::string> expected_target_stamp(const PreviewerApp& app,
                                                                                const std::filesystem::path& target);

Task save_or_save_as(PreviewerApp& app, bool save_as);
Task save_drawing_ui(PreviewerApp& app, const std::filesystem::path& target, bool from_dialog);
Task handle_save_to(PreviewerApp& app, message::SaveTo to);
Task handle_save_finished(PreviewerApp& app, message::SaveFinished finished);

}  // namespace vorn::previewer
