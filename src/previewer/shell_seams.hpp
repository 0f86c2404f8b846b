#pragma once

// What the shell asks of the panels, the views, the serial and media tools and the template
// import. Each entry is the narrow call the shell makes; where that tool is not part of the program
// yet, the entry does the least that keeps the application whole (no monitors but "all", no ports),
// and the tool replaces it when it comes.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "i18n/ui_text.hpp"
#include "io/open_result.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer {

// Fullscreen targets: always led by the "all" preset.
std::vector<MonitorPreset> monitor_presets_text(const i18n::UiText& texts);
// The rectangle (x, y, width, height) of the monitors a preset names; none when it names none.
std::optional<std::array<int, 4>> monitors_bounding_rect(const MonitorPreset& preset);

// The serial ports present, listed once at start-up on a thread of their own (the caller is a worker).
std::vector<std::string> list_serial_ports();

// The loaded drawing becomes the application's scene: a new scene around the document with the
// worker's prepared build; the previous drawing's history, selection and panel modes go. Then the
// product's marker templates are brought in. Returns the previous drawing's scene, for the caller to
// free apart from the window's thread.
std::unique_ptr<scene::Scene> load_marker_templates(PreviewerApp& app, zaruziru::Document document,
                                                    io::LoadPayload payload, const std::filesystem::path& path);

// Ends every media viewer of the current drawing.
void close_media_viewers(PreviewerApp& app);
// Re-places the media viewer windows over their markers.
void place_media_viewers(PreviewerApp& app);
// Sends every media viewer window to its marker's rectangle, shown.
void reapply_media_viewer_rects(PreviewerApp& app);
// The rubber band of the path being drawn, at the cursor.
void preview_path_at_cursor(PreviewerApp& app, Size2 cursor, Size2 canvas_size);

// The typed-command reader: a typed character extends the typed command; known codes become messages.
Task read_typed_command(PreviewerApp& app, char32_t character);

// The panels' own messages.
Task path_panel_update(PreviewerApp& app, PathMessage message);
Task circuit_panel_update(PreviewerApp& app, CircuitMessage message);
Task media_panel_update(PreviewerApp& app, MediaMessage message);
Task serial_panel_update(PreviewerApp& app, SerialMessage message);

// The settings record made from the state and written; nothing is written while a field does not
// parse.
void save_settings(PreviewerApp& app);
// The true-size view for the drawing area (pick false), or the pick of its anchor point (pick true).
Task apply_calibration(PreviewerApp& app, Size2 area, float scale_factor, bool pick);

// One save job: the target, the stamp it must still have, whether it exists now, the job's
// generation, whether the target came from the dialog and the format version to write.
struct SaveJobRequest {
  std::filesystem::path target;
  std::optional<io::FileStamp> expected_stamp;
  bool target_exists = false;
  std::uint64_t generation = 0;
  bool from_dialog = false;
  zaruziru::CadVersion version = zaruziru::CadVersion::AC1032;
};
// The save job on a worker with a copy of the drawing as it is now; it ends with SaveFinished.
Task save_job_task(PreviewerApp& app, SaveJobRequest request);

// The views of a newly loaded drawing laid out for the drawing area and the window's scale factor.
void lay_out_loaded_views(PreviewerApp& app, Size2 area, float scale_factor);

}  // namespace vorn::previewer
