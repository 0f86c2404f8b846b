#pragma once

// Saving from the application: SAVE writes a DXF drawing in place, everything else asks for a
// target in the save dialog; the target is checked before anything is written, the save job runs
// off the GUI thread with its own copy of the drawing, and its answer is taken only while it is
// still the latest job. Every refusal and failure is shown in a stay-on-top box.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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

// The format version a save writes: the drawing's own through the dialog; in place the older of
// the drawing's and the one its file was read in, so that saving never makes the file newer.
// A regular file whose permission bits let no one write it.
bool is_read_only_file(const std::filesystem::path& path);

zaruziru::CadVersion save_target_version(const zaruziru::Document& document, bool from_dialog);
// The objects and entities of kinds the library does not model that the target could not keep: to
// DXF those without their DXF pairs, to DWG those without their raw record or with a record of
// another version. None for a DWG of the version the drawing was read from.
std::uint64_t count_discarded_objects(const zaruziru::Document& document, zaruziru::CadVersion version, bool to_dxf);

Task save_or_save_as(PreviewerApp& app, bool save_as);
// Quitting with edits that are not saved: Save saves (in place or through the dialog) and quits once
// saved, Discard quits, Cancel keeps the program running.
Task unsaved_edits_quit_question(const PreviewerApp& app);
Task handle_save_and_exit(PreviewerApp& app);
// Opening another drawing with edits that are not saved: Save saves and opens it once saved,
// Discard opens it, Cancel keeps the drawing on show.
Task unsaved_edits_open_question(const PreviewerApp& app, const std::filesystem::path& next);
Task handle_save_and_open(PreviewerApp& app, std::filesystem::path next);
Task save_drawing_ui(PreviewerApp& app, const std::filesystem::path& target, bool from_dialog);
Task handle_save_to(PreviewerApp& app, message::SaveTo to);
Task handle_save_finished(PreviewerApp& app, message::SaveFinished finished);

}  // namespace vorn::previewer
