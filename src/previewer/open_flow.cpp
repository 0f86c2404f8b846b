#include "previewer/open_flow.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <memory>
#include <set>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "io/load_drawing.hpp"
#include "io/path_text.hpp"
#include "io/read_damage.hpp"
#include "io/read_summary_fields.hpp"
#include "io/referenced_paths.hpp"
#include "io/save/recovered_drawing.hpp"
#include "io/undrawn_solids.hpp"
#include "previewer/circuit_panel.hpp"
#include "previewer/fitted_view.hpp"
#include "previewer/media_panel.hpp"
#include "previewer/viewport_mosaic.hpp"
#include "previewer/serial_shell.hpp"
#include "previewer/settings_commands.hpp"
#include "previewer/startup_read.hpp"
#include "previewer/templates/marker_templates.hpp"
#include "scene/camera_ops/zoom_extents.hpp"
#include "scene/mod/conversion_services.hpp"
#include "scene/scene_switches.hpp"
#include "scene/mod/scene_preparation.hpp"
#include "scene/text/font_cache.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace vorn::previewer {
namespace {

// The window's message after an open names this many of the reader's notes; the rest are counted.
constexpr std::size_t kNotesShownAfterOpen = 3;

// The name shown before a failure: the last component of the path, "drawing" without one.
std::string failure_name(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  return name.empty() ? std::string("drawing") : io::path_text(name);
}

// Why a file could not be read, in the interface's language: what the file itself tells (a folder,
// an empty file, one the user may not read), otherwise the reader's reason.
std::string open_failure_reason(const i18n::UiText& texts, const std::filesystem::path& path,
                                const io::ReadMessage& reason) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::is_directory(status)) return texts.get("open.reasonFolder");
  if (!ec && std::filesystem::is_regular_file(status)) {
    if (::access(path.c_str(), R_OK) != 0 && errno == EACCES) return texts.get("open.reasonDenied");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size == 0) return texts.get("open.reasonEmpty");
  }
  return reason.text(texts);
}

// An open that did not give a drawing. The drawing on show before it comes back with its save
// state, and a box says what was wrong and what stays open; with none before it, the status line
// says what was wrong.
Task open_failed(PreviewerApp& app, std::string text) {
  app.views_await_layout = false;
  app.card_until_drawn = false;
  std::optional<DrawingBeforeOpen> before = std::exchange(app.drawing_before_open, std::nullopt);
  if (!before) {
    app.load_status = load_status::Failed{std::move(text)};
    return Task::none();
  }
  app.document_path = std::move(before->document_path);
  app.document_file_state = std::move(before->document_file_state);
  app.document_recovered = before->document_recovered;
  app.save_status = before->save_status;
  app.load_status = load_status::Loaded{before->shown};
  const std::string kept = failure_name(before->shown);
  const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"name", kept}}};
  return Task{task::NoticeBox{app.ui_text.get("open.failedCaption"),
                              text + "\n" + app.ui_text.format("open.keptDrawing", arguments),
                              app.main_hwnd.value_or(0)}};
}

// The views of a newly loaded drawing laid out for the drawing area and the window's scale factor.
void lay_out_loaded_views(PreviewerApp& app, Size2 area, float scale_factor) {
  // Nothing the views cached for the previous drawing stays; the mosaic in force is built again
  // for the new one, which is then fitted to the extents its loading prepared (independent views
  // are each fitted by their grid).
  app.views.reset_for_new_drawing();
  app.views.view.window_size = area;
  if (area[1] > 0.0f) app.views.view.aspect = area[0] / area[1];
  if (app.independent_viewports) {
    set_viewport_grid(app, area[0], area[1], false);
    return;
  }
  apply_viewport_grid(app, area[0], area[1], scale_factor, false);
  if (scene::zoom_to_prepared_extents(*app.scene, app.views, app.scene->extents_cache)) fit_leaving_panel_room(app);
}

}  // namespace

std::vector<std::string> open_dialog_filters(const i18n::UiText& texts) {
  struct Filter {
    std::string_view key;
    std::string_view patterns;
  };
  static constexpr std::array<Filter, 5> kFilters{{
      {"open.filterCad", "*.dwg *.dxf *.bak *.sv$ *.DWG *.DXF *.BAK"},
      {"open.filterDwg", "*.dwg *.DWG"},
      {"open.filterDxf", "*.dxf *.DXF"},
      {"open.filterBackup", "*.bak *.sv$ *.BAK"},
      {"open.filterAll", "*"},
  }};
  std::vector<std::string> filters;
  for (const Filter& f : kFilters) filters.push_back(fmt::format("{} ({})", texts.get(f.key), f.patterns));
  return filters;
}

bool is_openable_drawing(const std::filesystem::path& path) {
  const std::string ext = io::lower_extension(path);
  return ext == "dwg" || ext == "dxf" || ext == "bak" || ext == "sv$";
}

Task handle_open(PreviewerApp& app) {
  if (app.open_dialog_open) return Task::none();
  app.open_dialog_open = true;
  // The drawing on show tells where its neighbours are, as Save As starts beside it; without one the
  // folder last picked from.
  std::filesystem::path start_folder;
  if (const auto* shown = std::get_if<load_status::Loaded>(&app.load_status); shown && shown->path.has_parent_path()) {
    std::error_code ec;
    if (std::filesystem::is_directory(shown->path.parent_path(), ec)) start_folder = shown->path.parent_path();
  }
  return Task{task::FileDialog{.title = app.ui_text.get("open.dialogTitle"),
                               .filters = open_dialog_filters(app.ui_text),
                               .save = false,
                               .proposed = {},
                               .start_folder = std::move(start_folder),
                               .answer = [](std::optional<std::filesystem::path> chosen) -> PreviewerMessage {
                                 message::OpenDialogClosed closed;
                                 if (chosen) {
                                   std::error_code ec;
                                   const std::uintmax_t size = std::filesystem::file_size(*chosen, ec);
                                   closed.chosen.emplace(*chosen, ec ? 0 : static_cast<std::uint64_t>(size));
                                 }
                                 return closed;
                               }}};
}

Task handle_open_dialog_closed(PreviewerApp& app, message::OpenDialogClosed closed) {
  app.open_dialog_open = false;
  if (!closed.chosen) return Task::none();
  return Task::ready(message::OpenPath{std::move(closed.chosen->first)});
}

Task open_drawing_path(PreviewerApp& app, const std::filesystem::path& given) {
  // Every open of the window comes here (the dialog, a dropped file, the command line): the drawing's
  // folder, where its references and pictures are found, is the working folder for a bare name.
  const std::filesystem::path path = io::absolute_path(given);
  app.open_generation = io::next_open_generation(app.open_generation);
  media::close_all_media_viewers(app);
  // The read of the start-up drawing serves the first open only, and only an open of that same,
  // unchanged file; any other lets it go.
  std::optional<StartupRead> startup_read = std::exchange(app.startup_read, std::nullopt);
  std::vector<Task> tasks;
  if (startup_read && !startup_read_serves(*startup_read, path)) {
    tasks.push_back(drop_startup_read(std::move(*startup_read), app.open_generation));
    startup_read.reset();
  }
  // A drawing on show stays until another one has been read in its place.
  if (const auto* shown = std::get_if<load_status::Loaded>(&app.load_status); shown && !app.drawing_before_open) {
    app.drawing_before_open =
        DrawingBeforeOpen{shown->path, app.document_path, app.document_file_state, app.document_recovered, app.save_status};
  }
  if (!is_openable_drawing(path)) {
    const std::string shown_path = io::path_text(path);
    const std::array<std::pair<std::string_view, std::string_view>, 1> arguments{{{"path", shown_path}}};
    tasks.push_back(open_failed(app, app.ui_text.format("open.unsupportedType", arguments)));
    return Task::batch(std::move(tasks));
  }
  app.save_dialog_generation += 1;
  app.save_dialog_open = false;
  app.save_generation.reset();
  app.document_path.reset();
  app.document_file_state.reset();
  app.document_recovered = false;
  app.save_status.reset();
  app.card_until_drawn = false;
  const std::uint64_t generation = app.open_generation;
  if (startup_read) {
    app.load_status = load_status::Loading{path, startup_read->progress};
    zaruziru::perf_log("[perf] open-takes-startup-read");
    return Task::background([generation, pending = std::move(startup_read->pending)]() mutable -> PreviewerMessage {
      return message::DrawingLoaded{io::OpenResult{generation, pending.take()}};
    });
  }
  auto progress = std::make_shared<io::LoadProgress>();
  app.load_status = load_status::Loading{path, progress};
  tasks.push_back(Task::background([generation, path, progress]() -> PreviewerMessage {
    io::LoadRequest request;
    request.path = path;
    request.progress = progress;
    io::PendingOpen pending = io::load_drawing(std::move(request));
    return message::DrawingLoaded{io::OpenResult{generation, pending.take()}};
  }));
  return Task::batch(std::move(tasks));
}

void PreviewerApp::adopt_opened_file(const std::filesystem::path& path, const io::LoadPayload& payload) {
  // The identity of what was read, taken before the read: a file changed since then must count as
  // changed when the drawing is saved over it.
  const std::optional<io::FileStamp>& stamp = payload.source_stamp;
  document_file_state = stamp;
  document_recovered = io::opened_as_recovered(path, payload);
  document_path = path;
  save_dialog_generation += 1;
  save_dialog_open = false;
  save_generation.reset();
  save_status.reset();
}

Task discard_stale_open_result(std::uint64_t generation, std::uint64_t current, io::OpenResult result) {
  zaruziru::perf_log(fmt::format("[perf] open-result-discard generation={} current={} success={}", generation,
                                          current, std::holds_alternative<io::OpenedDrawing>(result.outcome)));
  // The result travels into the work whole: the GUI thread never frees a stale document.
  auto held = std::make_shared<std::optional<io::OpenResult>>(std::move(result));
  return Task::background([held, current]() mutable -> PreviewerMessage {
    io::discard_open_result(std::move(**held), current);
    held->reset();
    return message::TaskFinished{};
  });
}

std::unique_ptr<scene::Scene> install_loaded_drawing(PreviewerApp& app, zaruziru::Document document,
                                                     io::LoadPayload payload, const std::filesystem::path& path) {
  auto scene = std::make_unique<scene::Scene>(std::move(document));
  templates::settle_loaded_document(*scene, path);
  // The blocks the serial and media panels place; a missing template leaves its block out.
  templates::import_marker_templates(*scene);
  const std::set<Handle> attachment_markers = templates::collect_attachment_markers(scene->document);
  (void)scene::install_document_payload(*scene, std::move(payload.scene), std::move(payload.prepared));
  // The previous drawing goes as a whole, with everything that pointed into it.
  std::unique_ptr<scene::Scene> previous = std::exchange(app.scene, std::move(scene));
  app.views.reset_camera_for_new_drawing();
  app.undo_history.clear();
  app.saved_selection.reset();
  app.grip_drag.reset();
  app.grip_press.reset();
  app.hover_probe.reset();
  app.selection_corner.reset();
  app.selection_band.reset();
  app.snap_hit.reset();
  app.path_drawing = false;
  app.path_points.clear();
  app.text_pick_active = app.branch_pick_active = app.batch_pick_active = app.batch_point_active = false;
  app.circuit_marking_active = false;
  app.origin_pick_active = app.position_pick_active = false;
  // An erase armed in the previous drawing does not wait for a selection in the new one.
  app.erase_state = 0;
  app.media_insert_url.reset();
  app.media_pick_url.reset();
  app.serial_placement.reset();
  app.serial_scale_pick_active = false;
  app.media_marker_handles.assign(attachment_markers.begin(), attachment_markers.end());
  serial::serial_drawing_installed(app);
  // The circuit tab's graph, list, navigation, highlight and report belonged to the previous
  // drawing; only the note that announcements cannot be heard is once per run.
  circuit::clear_circuit_highlight(app);
  const bool speech_note_shown = app.circuit_panel.speech_note_shown;
  app.circuit_panel = circuit::CircuitPanelState{};
  app.circuit_panel.speech_note_shown = speech_note_shown;
  // So did what the path tab last reported and found; the imported spreadsheet stays.
  app.path_panel.status_text.reset();
  app.path_panel.scanned_paths.clear();
  app.path_panel.paths_highlighted = false;
  app.path_panel.path_bulges.clear();
  app.path_panel.current_snap.reset();
  app.path_panel.batch_queue.clear();
  app.pick_status_text.reset();
  return previous;
}

Task handle_drawing_loaded(PreviewerApp& app, message::DrawingLoaded loaded) {
  io::OpenResult& result = loaded.result;
  const auto* loading = std::get_if<load_status::Loading>(&app.load_status);
  if (!loading || result.generation != app.open_generation) {
    return discard_stale_open_result(result.generation, app.open_generation, std::move(result));
  }
  if (auto* failure = std::get_if<io::OpenFailure>(&result.outcome)) {
    const std::string name = failure_name(loading->path);
    // A read that went through but found nothing to draw names what its reader noted.
    const std::string reason = io::refusal_reason(open_failure_reason(app.ui_text, loading->path, failure->reason),
                                                  failure->recovery_details, app.ui_text);
    const std::array<std::pair<std::string_view, std::string_view>, 2> arguments{{{"name", name}, {"reason", reason}}};
    return open_failed(app, app.ui_text.format("open.failed", arguments));
  }
  io::OpenedDrawing& opened = std::get<io::OpenedDrawing>(result.outcome);
  const auto install_start = std::chrono::steady_clock::now();
  const std::filesystem::path path = opened.path;
  const std::uint64_t undrawn_solids = io::undrawn_solid_count(opened.loaded);
  const std::optional<zaruziru::ReadSummary>& summary = opened.loaded.payload.read_summary;
  const io::ReadDamage damage = io::read_damage(opened.loaded.document, opened.loaded.payload);
  const bool read_in_part = (summary && !io::summary_is_clean(*summary)) || damage.lost_content();
  app.drawing_before_open.reset();
  app.adopt_opened_file(path, opened.loaded.payload);
  std::unique_ptr<scene::Scene> closing =
      install_loaded_drawing(app, std::move(opened.loaded.document), std::move(opened.loaded.payload), path);
  // The opened drawing is what its file holds: edits of the drawing before it no longer count.
  app.saved_revision = app.edit_revision;
  app.saved_history_position = app.undo_history.position();
  app.saved_history_steps = app.undo_history.steps();
  app.load_status = load_status::Loaded{path};
  // What the status line said belonged to the drawing before.
  app.status_text.reset();
  // A picture left empty by solids the viewer does not mesh says so, instead of a blank screen.
  app.open_status_text.reset();
  std::vector<std::string> told;
  if (undrawn_solids > 0) {
    const std::string count = fmt::format("{}", undrawn_solids);
    const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{"count", count}}};
    told.push_back(app.ui_text.format("message.solidsNotDrawn", args));
  }
  // A damaged file opens with what could be read of it, and a file whose reader noted faults opens
  // with them said: the user is told before working on it, with the first notes.
  if (read_in_part || !damage.empty()) {
    const std::string name = failure_name(path);
    const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{"name", name}}};
    told.push_back(app.ui_text.format(read_in_part ? "open.recovered" : "open.readWithNotes", args));
    for (std::string& line : io::read_damage_lines(damage, app.ui_text, kNotesShownAfterOpen))
      told.push_back(std::move(line));
  }
  if (!told.empty()) {
    std::string text = std::move(told.front());
    for (std::size_t i = 1; i < told.size(); ++i) text += "\n" + told[i];
    app.open_status_text = std::move(text);
  }
  if (zaruziru::perf_enabled())
    zaruziru::perf_log(fmt::format(
        "[perf] open-install {:.1f}ms",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - install_start).count()));
  app.views_await_layout = true;
  app.card_until_drawn = true;
  const std::uint64_t generation = result.generation;
  std::vector<Task> tasks;
  tasks.push_back(Task::window(task::WindowOp::SizeQuery, app.main_window,
                               [generation, window = app.main_window](const task::WindowAnswer& answer)
                                   -> std::optional<PreviewerMessage> {
                                 return message::LoadStageResult{generation, window, answer.size};
                               }));
  tasks.push_back(close_scene(std::move(closing)));
  return Task::batch(std::move(tasks));
}

Task close_scene(std::unique_ptr<scene::Scene> scene) {
  // A large drawing takes long to free: a worker does it, so that the window stays responsive, and
  // lets go of the fonts the drawing brought in.
  auto held = std::make_shared<std::unique_ptr<scene::Scene>>(std::move(scene));
  return Task::release([held] {
    held->reset();
    text::release_font_caches();
  });
}

Task handle_load_stage_result(PreviewerApp&, const message::LoadStageResult& stage) {
  return Task::window(task::WindowOp::ScaleFactorQuery, stage.window,
                      [stage](const task::WindowAnswer& answer) -> std::optional<PreviewerMessage> {
                        return message::ViewportGridReady{stage.open_generation, stage.size, answer.scale_factor};
                      });
}

Task handle_viewport_grid_ready(PreviewerApp& app, const message::ViewportGridReady& ready) {
  if (ready.open_generation != app.open_generation) return Task::none();
  take_view_scale(app, ready.scale_factor);
  app.views_await_layout = false;
  if (!std::holds_alternative<load_status::Loaded>(app.load_status)) return Task::none();
  lay_out_loaded_views(app, ready.area, ready.scale_factor);
  if (app.open_status_text) app.status_text = std::exchange(app.open_status_text, std::nullopt);
  return Task::none();
}

Task handle_drawing_shown(PreviewerApp& app, const message::DrawingShown& shown) {
  if (shown.open_generation == app.open_generation) app.card_until_drawn = false;
  return Task::none();
}

}  // namespace vorn::previewer
