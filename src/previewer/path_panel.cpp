/*
 * Runs the modes of the path tab: drawing a path, picking texts to convert, placing batches of
 * line numbers and assigning a branch, together with the scan and the circuit table.
 * handle_path_message passes each message to a helper here, and the Task it returns carries window
 * changes, dialogs and background work to the caller. The state lives in PreviewerApp: the drawn
 * points with their bulges and temporary entity, the pick lists, and the batch queue. A mode's
 * start ends the other modes before it sets its own flag, and its cancel clears that flag before
 * asking for the panel back.
 */
#include "previewer/path_panel.hpp"

#include <array>
#include <cmath>
#include <memory>
#include <string_view>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "previewer/circuit_panel.hpp"
#include "previewer/circuit/xlsx_reader.hpp"
#include "previewer/named_commands.hpp"
#include "previewer/edit_ops/world_pick.hpp"
#include "previewer/path/mtext_plain_text.hpp"
#include "previewer/path/path_geometry.hpp"
#include "previewer/path/path_queries.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/path_split.hpp"
#include "previewer/path/table_operations.hpp"
#include "previewer/text_conversion.hpp"
#include "previewer/path/text_rules.hpp"
#include "vorn_core/render/wire_batch.hpp"
#include "scene/mod/marker_references.hpp"
#include "scene/view/preview_overlay.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer::path {
namespace {

constexpr std::array<float, 4> kPathHighlightColor{0.95f, 0.55f, 0.10f, 1.0f};

// The text is looked up now and stored, not the key, so a status already set keeps the language it
// was set in.
void set_status(PreviewerApp& app, std::string_view key) { app.path_panel.status_text = app.ui_text.get(key); }

void set_status_count(PreviewerApp& app, std::string_view key, std::uint64_t count) {
  app.path_panel.status_text = count_text(app, key, count);
}

void clear_preview(PreviewerApp& app) { scene::clear_preview_overlay(*app.scene, app.views); }

// The snap is held twice, for the path panel and for the application. This function and set_snap
// change both together, so that the two agree.
void clear_snap(PreviewerApp& app) {
  app.path_panel.current_snap.reset();
  app.snap_hit.reset();
}

void set_snap(PreviewerApp& app, const std::optional<snap::SnapResult>& snap) {
  app.path_panel.current_snap = snap;
  app.snap_hit = snap;
}

// The counter goes up by the given amount even when nothing was selected.
void clear_selection_by(PreviewerApp& app, std::uint64_t generations) {
  if (!app.scene->selected_handles.empty()) app.scene->clear_selection();
  app.scene->selection_generation += generations;
}

// The list keeps the pick order and the set answers whether a handle is in it, so the two must be
// emptied together. A window still waiting for its second corner goes too, or the next pick would
// begin with half a window.
void clear_text_picks(PreviewerApp& app) {
  app.picked_texts.clear();
  app.picked_text_set.clear();
  app.selection_corner.reset();
  app.selection_band.reset();
  app.text_window = {};
}

void clear_branch_picks(PreviewerApp& app) {
  app.picked_paths.clear();
  app.picked_path_set.clear();
  app.selection_corner.reset();
  app.selection_band.reset();
  app.branch_window = {};
}

void clear_sleeve_picks(PreviewerApp& app) {
  app.sleeve_texts.clear();
  app.sleeve_text_set.clear();
  app.selection_corner.reset();
  app.selection_band.reset();
  app.batch_window = {};
}

// Read from the text on each call, so a changed weight shows at the next point or cursor move.
double line_weight(const PreviewerApp& app) { return path_line_weight(app.line_weight_text); }

// The polyline of the drawn points under the drawing's handle, created at the second point.
void commit_path_polyline(PreviewerApp& app) {
  // One point has no segment. From here on there is one bulge fewer than there are points: 4
  // points go with 3 bulges.
  if (app.path_points.size() < 2) return;
  auto line = make_path_polyline(app.scene->document, app.path_points, app.path_panel.path_bulges, line_weight(app));
  if (app.path_temp_entity) {
    // The line is built anew from all points but keeps its handle. The cursor pick leaves the line
    // out by that handle, and draw_finish reports it.
    line->set_handle(*app.path_temp_entity);
    app.scene->replace_entity(std::move(line));
  } else if (const auto h = app.scene->add_entity(std::move(line))) {
    // If the scene refuses the line, no handle is kept and the next point tries to add it again.
    app.path_temp_entity = *h;
  }
}

void update_rubber_band(PreviewerApp& app) {
  std::vector<Point3f> points = rubber_band_points(app.path_points, app.path_panel.path_bulges, app.path_panel.arc_mode,
                                                   app.path_preview_point);
  // With nothing to show, the old rubber band must still be taken away.
  if (points.empty()) {
    clear_preview(app);
    return;
  }
  scene::set_preview_items(*app.scene, app.views, {rubber_band_wire(std::move(points), line_weight(app))});
}

void remove_unfinished_path(PreviewerApp& app) {
  if (!app.path_temp_entity) return;
  // The entity is taken from the document and not through the scene, so the change has to be
  // marked by hand. The handle is dropped last, and a later second point then adds a new entity.
  app.scene->document.take_entity(*app.path_temp_entity);
  app.scene->mark_document_changed();
  app.path_temp_entity.reset();
}

// Leaves path_drawing and path_temp_entity alone, because the callers differ there: draw_finish
// keeps the entity and the mode, draw_cancel gives up both.
void reset_drawing(PreviewerApp& app) {
  app.path_points.clear();
  app.path_segments.clear();
  app.path_panel.path_bulges.clear();
  app.path_preview_point.reset();
  app.path_panel.arc_mode = false;
  clear_snap(app);
  clear_preview(app);
}

// --- Drawing mode ----------------------------------------------------------------------------------

// What a mode made is said in the main window's status line too: the panel that says it is hidden
// while the mode runs.
void tell_result(PreviewerApp& app) {
  // draw_cancel and pick_text_cancel look at this mark, so that leaving a mode does not write
  // "cancelled" over the result it has just shown.
  app.path_panel.result_in_mode = true;
  app.status_text = app.path_panel.status_text;
}

Task draw_start(PreviewerApp& app) {
  end_all_modes(app);
  app.path_panel.result_in_mode = false;
  app.path_drawing = true;
  reset_drawing(app);
  app.path_temp_entity.reset();
  set_status(app, "path.drawHint");
  // This step stays open while points are added. draw_finish records it and draw_cancel abandons
  // it, so the whole path is one step and not one per point.
  begin_undo_step(app);
  return hide_panel_window(app);
}

void add_point(PreviewerApp& app, Size2 area) {
  if (!app.path_drawing || !app.canvas_cursor) return;
  // The unfinished line is left out of the snap candidates; otherwise the cursor could catch on
  // the path being drawn.
  const auto pick = pick_cursor_point(app, *app.canvas_cursor, area, app.path_temp_entity);
  if (!pick) return;
  set_snap(app, pick->snap);
  add_path_point(app, pick->point());
}

void undo_point(PreviewerApp& app) {
  if (app.path_points.empty()) return;
  app.path_points.pop_back();
  const std::size_t n = app.path_points.size();
  // n points have n - 1 segments: going from 3 points to 2 keeps 1 bulge. Zero is treated apart
  // because n - 1 would wrap round to a huge size.
  const std::size_t keep = n == 0 ? 0 : n - 1;
  if (app.path_panel.path_bulges.size() > keep) app.path_panel.path_bulges.resize(keep);
  if (app.path_segments.size() > keep) app.path_segments.resize(keep);
  // The preview point goes back to the last point left, so the rubber band does not reach to where
  // the cursor was before.
  app.path_preview_point = n == 0 ? std::nullopt : std::optional(app.path_points.back());
  // A single point is no line: the entity is removed, but the mode goes on and the point stays as
  // the start.
  if (n <= 1) {
    app.path_panel.arc_mode = false;
    remove_unfinished_path(app);
  } else {
    commit_path_polyline(app);
    // The arc switch follows the segment that is now last. After an arc and then a line, undoing
    // the line turns arc mode on again.
    app.path_panel.arc_mode = !app.path_panel.path_bulges.empty() &&
                              std::abs(app.path_panel.path_bulges.back()) > 2.220446049250313e-16;
  }
  update_rubber_band(app);
  set_status_count(app, "path.drawPoints", n);
}

Task draw_finish(PreviewerApp& app) {
  // The handle is taken out first. From here the line is a finished entity that a later
  // draw_cancel no longer removes.
  const std::optional<zaruziru::Handle> drawn = app.path_temp_entity;
  app.path_temp_entity.reset();
  // Counted before reset_drawing empties the bulges.
  const std::size_t segments = app.path_panel.path_bulges.size();
  reset_drawing(app);
  if (drawn) {
    const auto* line = app.scene->document.get_entity_as<zaruziru::LwPolyline>(*drawn);
    // Other path lines touched by the new ends are split before the step is recorded, so one undo
    // takes back the path and the splits together.
    if (line && line->vertices.size() > 0 && !split_paths_at_ends(*app.scene, *drawn).empty())
      app.scene->mark_document_changed();
    // The arguments are views, so both strings need names and must live until format returns.
    const std::string count = decimal_text(segments);
    const std::string handle = handle_text(*drawn);
    const std::array<std::pair<std::string_view, std::string_view>, 2> args{{{"count", count}, {"handle", handle}}};
    app.path_panel.status_text = app.ui_text.format("path.drawDone", args);
    // Copies the panel's status, so it has to follow the line that sets it.
    tell_result(app);
    record_undo_step(app);
  } else {
    set_status(app, "path.drawTooFew");
  }
  // path_drawing stays on after a finish: the next path can begin at once and needs an open step
  // of its own.
  begin_undo_step(app);
  return Task::none();
}

Task draw_cancel(PreviewerApp& app) {
  // Asked before reset_drawing empties the points, as the status below depends on it.
  const bool unfinished = !app.path_points.empty();
  remove_unfinished_path(app);
  // restore_panel_window does nothing while a mode is active, so the flag must be off before the
  // call at the end.
  app.path_drawing = false;
  reset_drawing(app);
  // Points given up are always told. Without any, the message of a path finished in this mode
  // stays, and "cancelled" is set only if there was none.
  if (unfinished || !std::exchange(app.path_panel.result_in_mode, false)) set_status(app, "path.drawCancelled");
  abandon_undo_step(app);
  return restore_panel_window(app);
}

// --- Scan, highlight, restore ------------------------------------------------------------------------

void scan(PreviewerApp& app) {
  // Emptied first, so an empty drawing does not leave the handles of an earlier scan behind.
  app.path_panel.scanned_paths.clear();
  if (app.scene->document.entity_count() == 0) {
    set_status(app, "path.noPath");
    return;
  }
  app.path_panel.scanned_paths = scan_path_entities(app.scene->document);
  set_status_count(app, "path.scanned", app.path_panel.scanned_paths.size());
}

// Works on the handles of the last scan and does not scan again; with none it highlights nothing
// and reports 0.
void highlight_scanned(PreviewerApp& app) {
  circuit::clear_circuit_highlight(app);
  scene::HandleSet selected(app.path_panel.scanned_paths.begin(), app.path_panel.scanned_paths.end());
  app.scene->set_selected_handles(std::move(selected));
  app.scene->selection_generation += 1;
  scene::WireList preview;
  for (WireModel& wire : app.scene->collect_handle_wires(app.path_panel.scanned_paths)) {
    wire.selected = false;
    // Thin lines are widened to 2 pixels: 0.5 becomes 2, while 3 stays 3. The width is read before
    // the wire is moved into the batch.
    const float width = std::max(wire.line_weight_px, 2.0f);
    batch_path_wires(preview, std::move(wire), kPathHighlightColor, width);
  }
  scene::set_preview_items(*app.scene, app.views, std::move(preview));
  app.path_panel.paths_highlighted = true;
  set_status_count(app, "path.highlighted", app.path_panel.scanned_paths.size());
}

// Clears the whole selection, not just the highlighted paths. The scan's handles are kept, so the
// highlight can be turned on again without a new scan.
void restore(PreviewerApp& app) {
  circuit::clear_circuit_highlight(app);
  app.scene->clear_selection();
  app.scene->selection_generation += 1;
  clear_preview(app);
  app.scene->selection_generation += 1;
  app.path_panel.paths_highlighted = false;
  set_status(app, "path.restored");
}

// --- Pick-text mode -------------------------------------------------------------------------------

Task pick_text_start(PreviewerApp& app) {
  end_all_modes(app);
  app.text_pick_active = true;
  app.path_panel.result_in_mode = false;
  clear_text_picks(app);
  clear_snap(app);
  clear_preview(app);
  clear_selection_by(app, 2);
  set_status(app, "path.pickTextHint");
  return hide_panel_window(app);
}

Task pick_text_cancel(PreviewerApp& app) {
  app.text_pick_active = false;
  clear_text_picks(app);
  clear_snap(app);
  clear_preview(app);
  clear_selection_by(app, 2);
  // After a conversion in this mode its result stays on show.
  if (!std::exchange(app.path_panel.result_in_mode, false)) set_status(app, "path.pickTextCancelled");
  return restore_panel_window(app);
}

Task pick_text_convert(PreviewerApp& app) {
  // Confirming with nothing picked leaves the mode, the same as cancelling.
  if (app.picked_texts.empty()) return pick_text_cancel(app);
  const TextConversion result = convert_texts_to_line_numbers(app);
  if (result.template_error) {
    const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{"error", *result.template_error}}};
    app.path_panel.status_text = app.ui_text.format("serial.templateError", args);
    // A template error ends the mode here. The flag goes off before the panel is asked for, and
    // the error text stays as the status.
    app.text_pick_active = false;
    clear_text_picks(app);
    app.scene->clear_selection();
    return restore_panel_window(app);
  }
  set_status_count(app, "path.lineConverted", result.converted);
  // A conversion does not bring the panel back, so the count is told in the main window as well.
  tell_result(app);
  return Task::none();
}

// --- Circuit table --------------------------------------------------------------------------------

Task choose_circuit_table_file() {
  // A dialog closed without a choice answers with no path, and the CircuitTableChosen branch then
  // does nothing.
  task::FileDialog dialog;
  dialog.filters = {"Excel 回路表 (*.xlsx *.XLSX)", "All Files (*)"};
  dialog.answer = [](std::optional<std::filesystem::path> chosen) -> PreviewerMessage {
    return message::Path{path_message::CircuitTableChosen{std::move(chosen)}};
  };
  return Task{std::move(dialog)};
}

// Reads the workbook off the GUI thread; the result comes back as a message of its own.
Task read_circuit_table(PreviewerApp& app, std::filesystem::path file) {
  // Each read gets the next number, and a result is taken only if its number is still the latest.
  const std::uint64_t generation = ++app.path_panel.table_read_generation;
  // The task owns the path and the number and does not touch app, which belongs to the GUI thread.
  return Task::background([file = std::move(file), generation]() -> PreviewerMessage {
    auto result = std::make_shared<CircuitTableReadResult>(load_circuit_table_file(file));
    return message::Path{path_message::CircuitTableRead{generation, std::move(result)}};
  });
}

Task circuit_table_read(PreviewerApp& app, path_message::CircuitTableRead& read) {
  // If a second file is chosen while the first is being read, the numbers are 1 and 2. Result 1 is
  // dropped, whichever read ends first.
  if (read.generation != app.path_panel.table_read_generation || !read.result) return Task::none();
  auto& build = read.result->build;
  // When the read failed, the table loaded earlier stays in use.
  if (!build) {
    const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{"error", build.error()}}};
    app.path_panel.status_text = app.ui_text.format("path.circuitTableError", args);
    return panel_relayout(app);
  }
  // One row is left out of the count: 12 stored rows are told as 11, and an empty table as 0
  // instead of wrapping round. It must be read here, before the table may be moved away below.
  const std::string rows = decimal_text(build->table.rows.empty() ? 0 : build->table.rows.size() - 1);
  const std::string circuits = decimal_text(build->circuits);
  // A large table is taken over rather than copied on the GUI thread, and the one it replaces is
  // freed on a worker.
  circuit::CircuitTable previous = std::exchange(
      app.path_panel.circuit_table, read.result.use_count() == 1 ? std::move(build->table) : build->table);
  if (!build->missing_columns.empty()) {
    // Without one of the columns the circuits come from, the table is shown without circuits: the
    // status says which column to add.
    std::string columns;
    for (const std::string& name : build->missing_columns) columns += (columns.empty() ? "" : ", ") + name;
    const std::array<std::pair<std::string_view, std::string_view>, 2> args{{{"rows", rows}, {"columns", columns}}};
    app.path_panel.status_text = app.ui_text.format("path.circuitTableMissingColumns", args);
  } else {
    const std::array<std::pair<std::string_view, std::string_view>, 2> args{{{"rows", rows}, {"circuits", circuits}}};
    app.path_panel.status_text = app.ui_text.format("path.circuitTableLoaded", args);
  }
  Task relayout = panel_relayout(app);
  // With no earlier rows there is nothing worth freeing on a worker.
  if (previous.rows.empty()) return relayout;
  std::vector<Task> tasks;
  tasks.push_back(std::move(relayout));
  tasks.push_back(Task::release([previous = std::move(previous)]() mutable { previous = {}; }));
  return Task::batch(std::move(tasks));
}

// --- Batch placement ------------------------------------------------------------------------------

Task batch_cancel(PreviewerApp& app) {
  // The batch may be in its picking or its placing step, so both flags go off. Batches already
  // placed were recorded one by one and stay in the drawing.
  app.batch_pick_active = false;
  app.batch_point_active = false;
  clear_sleeve_picks(app);
  app.path_panel.batch_queue.clear();
  clear_snap(app);
  clear_preview(app);
  set_status(app, "path.batchCancelled");
  return restore_panel_window(app);
}

Task batch_start(PreviewerApp& app) {
  // The labels are matched against this table, so without one the mode does not start.
  if (app.path_panel.circuit_table.rows.empty()) {
    set_status(app, "path.circuitTableNone");
    return Task::none();
  }
  // The template import has an undo step of its own, closed before the result is looked at. It
  // also comes before end_all_modes, so a failed import returns without ending the mode that is
  // on.
  begin_undo_step(app);
  const auto imported = import_line_number_template(app, true);
  record_undo_step(app);
  if (!imported) {
    const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{"error", imported.error()}}};
    app.path_panel.status_text = app.ui_text.format("serial.templateError", args);
    return Task::none();
  }
  end_all_modes(app);
  app.batch_pick_active = true;
  app.batch_point_active = false;
  clear_sleeve_picks(app);
  app.path_panel.batch_queue.clear();
  clear_snap(app);
  clear_preview(app);
  set_status(app, "path.batchPickHint");
  return hide_panel_window(app);
}

Task batch_pick_confirm(PreviewerApp& app) {
  if (app.sleeve_text_set.empty()) return batch_cancel(app);
  std::vector<std::string> sleeves;
  // The texts are all read before the loop below replaces the entities. A handle whose entity is
  // gone is skipped in both loops.
  for (zaruziru::Handle h : app.sleeve_texts) {
    const auto* entity = app.scene->document.get_entity(h);
    if (!entity) continue;
    if (const auto* text = entity->get_if<zaruziru::Text>()) sleeves.push_back(text->value);
    // An MText value can hold formatting codes, so the label is matched by its plain text.
    if (const auto* mtext = entity->get_if<zaruziru::MText>()) sleeves.push_back(mtext_plain_text(mtext->value));
  }
  begin_undo_step(app);
  for (zaruziru::Handle h : app.sleeve_texts) {
    const auto* entity = app.scene->document.get_entity(h);
    if (!entity) continue;
    // The colour is set on a clone, which then takes the entity's place through the scene.
    auto copy = entity->clone();
    copy->set_color(zaruziru::Color::index(2));
    app.scene->replace_entity(std::move(copy));
  }
  app.path_panel.batch_queue.clear();
  // Each label gives one queue entry in pick order, even if no row of the table matches it; such
  // an entry is empty and places nothing.
  for (const std::string& sleeve : sleeves)
    app.path_panel.batch_queue.push_back(match_sleeve_text(app.path_panel.circuit_table.rows, sleeve));
  // Only now, since both loops above read the list.
  clear_sleeve_picks(app);
  clear_selection_by(app, 2);
  record_undo_step(app);
  app.batch_pick_active = false;
  // The press now places batches and no longer picks labels; with an empty queue neither flag is
  // on.
  app.batch_point_active = !app.path_panel.batch_queue.empty();
  set_status_count(app, "path.batchPicked", sleeves.size());
  // Without any batch to place no mode is left: the panel comes back rather than staying hidden.
  if (!app.batch_point_active) return restore_panel_window(app);
  return Task::none();
}

// Drops the batch at the front. With two waiting, the first skip stays in the placing step and the
// second goes back to picking labels.
void batch_skip(PreviewerApp& app) {
  if (!app.path_panel.batch_queue.empty()) app.path_panel.batch_queue.erase(app.path_panel.batch_queue.begin());
  if (app.path_panel.batch_queue.empty()) {
    app.batch_point_active = false;
    app.batch_pick_active = true;
    set_status(app, "path.batchPickHint");
  } else {
    app.batch_point_active = true;
    app.batch_pick_active = false;
    set_status(app, "path.batchPointHint");
  }
}

// --- Branch mode ----------------------------------------------------------------------------------

Task branch_start(PreviewerApp& app) {
  // Ends the other modes first, as the flags and picks set below belong to this one.
  end_all_modes(app);
  app.branch_pick_active = true;
  clear_branch_picks(app);
  clear_selection_by(app, 1);
  app.scene->set_focus_handle(std::nullopt);
  set_status(app, "path.branchOnePath");
  return hide_panel_window(app);
}

Task branch_cancel(PreviewerApp& app) {
  // Off before restore_panel_window, which keeps the panel hidden while a mode is active.
  // BranchConfirm without picks comes here too.
  app.branch_pick_active = false;
  clear_branch_picks(app);
  app.scene->clear_selection();
  app.scene->set_focus_handle(std::nullopt);
  app.scene->selection_generation += 1;
  return restore_panel_window(app);
}

}  // namespace

void add_path_point(PreviewerApp& app, std::array<double, 3> q) {
  // Ortho is measured from the last point, so the first one is taken as it is.
  if (app.path_panel.ortho_mode && !app.path_points.empty()) q = apply_ortho(q, app.path_points.back());
  // Worked out before q joins the list, because the function takes the points so far and q as the
  // end of the new segment.
  const double bulge = next_segment_bulge(app.path_points, app.path_panel.path_bulges, app.path_panel.arc_mode, q);
  // The first point starts no segment. Skipping it keeps bulges and segment marks one shorter than
  // the points.
  if (!app.path_points.empty()) {
    app.path_panel.path_bulges.push_back(bulge);
    // 1 marks an arc and 0 a line.
    app.path_segments.push_back(bulge != 0.0 ? 1 : 0);
  }
  app.path_points.push_back(q);
  app.path_preview_point = q;
  // The entity follows the lists, so both must be complete here.
  commit_path_polyline(app);
  update_rubber_band(app);
  set_status_count(app, "path.drawPoints", app.path_points.size());
}

// The snapped point wins over the point under the cursor.
std::array<double, 3> CursorPick::point() const { return snap ? snap->point : plane; }

std::string count_text(const PreviewerApp& app, std::string_view key, std::uint64_t count) {
  const std::string value = decimal_text(count);
  const std::array<std::pair<std::string_view, std::string_view>, 1> args{{{"count", value}}};
  return app.ui_text.format(key, args);
}

std::optional<CursorPick> pick_cursor_point(PreviewerApp& app, Size2 cursor, Size2 area,
                                            std::optional<zaruziru::Handle> leave_out) {
  // Written as "not greater than zero", so a size that is not a number is refused as well.
  if (!(area[0] > 0.0f) || !(area[1] > 0.0f)) return std::nullopt;
  const auto placement =
      scene::view_at_point(app.views.view, app.scene->layout_name, cursor[0], cursor[1], area[0], area[1]);
  // Without a view under the cursor there is no point to pick.
  if (!placement) return std::nullopt;
  const float ox = placement->rect[0], oy = placement->rect[1];
  const ViewportRect rect{0.0f, 0.0f, placement->rect[2], placement->rect[3]};
  // From here on the cursor is measured from the corner of its view: (500, 300) in a view that
  // begins at (400, 0) becomes (100, 300).
  const float lx = cursor[0] - ox, ly = cursor[1] - oy;
  const zaruziru::Vector3 plane = placement->view.screen_to_plane(lx, ly, rect);
  CursorPick pick{{plane.x, plane.y, plane.z}, std::nullopt};
  // With object snap off, or without built wires below, the pick still holds the point on the
  // plane.
  if (!app.object_snap.object_snap) return pick;
  const scene::ResidentBuild build = app.scene->ensure_current_space();
  if (!build) return pick;
  snap::SnapQuery query;
  query.plane_point = pick.plane;
  query.cursor = {lx, ly};
  const Mat4f projection = placement->view.projection(rect);
  // Flattened with each projection[c] kept together: projection[1][2] goes to index 6.
  for (std::size_t c = 0; c < 4; ++c)
    for (std::size_t r = 0; r < 4; ++r) query.view_projection[c * 4 + r] = projection[c][r];
  const zaruziru::Vector3 eye = placement->view.eye_position();
  query.eye = {eye.x, eye.y, eye.z};
  // The projection is the cell's: so is the rectangle its points are taken into.
  query.viewport = {0.0f, 0.0f, rect.width, rect.height};
  std::optional<snap::SnapResult> found = snap_or_none([&] {
    if (!leave_out) return snap::find_object_snap(app.object_snap, query, std::span<const WireModel>(*build));
    // Leaving an entity out takes a separate list of wires, so it is made only when asked for. It
    // must live until the search returns, as the span only points into it.
    const std::vector<WireModel> candidates = wires_except_entity(*build, *leave_out);
    return snap::find_object_snap(app.object_snap, query, std::span<const WireModel>(candidates));
  });
  // The snap was found in the view's own coordinates. Adding the corner back gives positions in
  // the whole drawing area, for the snap and for each tracking point it has.
  if (found) {
    found->screen[0] += ox;
    found->screen[1] += oy;
    if (found->tracking_screen_a) {
      (*found->tracking_screen_a)[0] += ox;
      (*found->tracking_screen_a)[1] += oy;
    }
    if (found->tracking_screen_b) {
      (*found->tracking_screen_b)[0] += ox;
      (*found->tracking_screen_b)[1] += oy;
    }
  }
  pick.snap = found;
  return pick;
}

void follow_path_cursor(PreviewerApp& app, Size2 cursor, Size2 area) {
  if (!app.path_drawing) return;
  const auto pick = pick_cursor_point(app, cursor, area, app.path_temp_entity);
  if (!pick) return;
  set_snap(app, pick->snap);
  DrawPoint q = pick->point();
  // The same ortho step as in add_path_point, so the rubber band ends where a click would put the
  // point. Only the preview point changes here, not the points or the entity.
  if (app.path_panel.ortho_mode && !app.path_points.empty()) q = apply_ortho(q, app.path_points.back());
  app.path_preview_point = q;
  update_rubber_band(app);
}

void insert_line_numbers(PreviewerApp& app, Size2 area) {
  // No known cursor position means no place to insert.
  if (!app.canvas_cursor) return;
  const std::optional<WorldPick> pick = pick_world_point(app, *app.canvas_cursor, area);
  if (!pick) return;
  // Stored for the moment; place_next_batch clears it after it has placed a batch.
  set_snap(app, pick->snap);
  place_next_batch(app, pick->target());
}

void place_next_batch(PreviewerApp& app, const std::array<double, 3>& base) {
  if (app.path_panel.batch_queue.empty()) return;
  begin_undo_step(app);
  // Moved out before the erase, which would destroy the front entry. The queue is then already
  // right for the flags below.
  const std::vector<SleeveMatch> batch = std::move(app.path_panel.batch_queue.front());
  app.path_panel.batch_queue.erase(app.path_panel.batch_queue.begin());
  // One offset for each match, added to x and y of the picked point; z is the same for all blocks
  // of the batch.
  const auto offsets = grid_offsets(batch.size());
  for (std::size_t k = 0; k < batch.size(); ++k) {
    const zaruziru::Vector3 at{base[0] + offsets[k].first, base[1] + offsets[k].second, base[2]};
    auto insert = std::make_shared<zaruziru::Insert>(scene::new_block_reference(
        app.scene->document, kLineNumberBlock, at, 1.0,
        {{std::string(kTagLineNumber), batch[k].line_number}, {std::string(kTagCircuitNumber), batch[k].circuit_number}}));
    // The tag has to be on the block before it is added, so that it enters the drawing as a path
    // record.
    tag_path_xdata(app.scene->document, *insert);
    app.scene->add_entity(std::move(insert));
  }
  app.scene->mark_document_changed();
  set_status_count(app, "path.batchInserted", batch.size());
  // Just one of the two flags is on afterwards: more batches wait for a point, or the last one is
  // placed and picking labels begins again.
  app.batch_point_active = !app.path_panel.batch_queue.empty();
  app.batch_pick_active = app.path_panel.batch_queue.empty();
  clear_snap(app);
  record_undo_step(app);
}

Task panel_relayout(PreviewerApp& app) {
  // Counted even when no window is open; only the resize needs one.
  app.one_to_one_measure_count += 1;
  if (!app.one_to_one_window) return Task::none();
  task::WindowAction resize;
  resize.op = task::WindowOp::Resize;
  resize.window = *app.one_to_one_window;
  resize.size = kPanelWindowSize;
  return Task{std::move(resize)};
}

Task restore_panel_window(PreviewerApp& app) {
  // Does nothing while a mode is active, so callers must clear their flag first. A panel that is
  // not hidden is left alone too.
  if (!app.path_panel.panel_hidden || app.in_interactive_mode()) return Task::none();
  // Cleared even if the window is gone by now, so the mark does not outlive it.
  app.path_panel.panel_hidden = false;
  if (!app.one_to_one_window) return Task::none();
  // Dialogs belong to the panel's window again once it is shown.
  app.panels.dialog_owner = app.one_to_one_hwnd ? app.one_to_one_hwnd : app.main_hwnd;
  return Task::window(task::WindowOp::SetWindowed, *app.one_to_one_window);
}

Task hide_panel_window(PreviewerApp& app) {
  // Without a window the hidden mark is not set, and a panel hidden already is not hidden twice.
  if (!app.one_to_one_window || app.path_panel.panel_hidden) return Task::none();
  app.path_panel.panel_hidden = true;
  // A dialog opened during the pick must not belong to a hidden window.
  app.panels.dialog_owner = app.main_hwnd;
  return Task::window(task::WindowOp::SetHidden, *app.one_to_one_window);
}

std::uint64_t delete_temp_entities(PreviewerApp& app) {
  const std::vector<zaruziru::Handle> temporary = temp_entity_handles(app.scene->document);
  // Returns before an undo step is begun, so a drawing without temporary entities gets no empty
  // step.
  if (temporary.empty()) return 0;
  begin_undo_step(app);
  app.scene->delete_entities(temporary);
  record_undo_step(app);
  return temporary.size();
}

// The starts of all four modes here call this before they set anything of their own, since it
// clears bulges, arc switch, batch queue and snap. Anything set earlier would be lost.
void end_all_modes(PreviewerApp& app) {
  refresh_scene(app);
  app.path_panel.path_bulges.clear();
  app.path_panel.arc_mode = false;
  app.path_panel.batch_queue.clear();
  app.path_panel.current_snap.reset();
  app.circuit_panel.collected_texts.clear();
}

Task handle_path_message(PreviewerApp& app, PathMessage message) {
  using namespace path_message;
  // The message is held by value and visited as non-const, so a branch may move data out of it.
  // Branches that return no Task end at the common return below.
  return std::visit(
      [&](auto& m) -> Task {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, Scan>) {
          scan(app);
        } else if constexpr (std::is_same_v<M, Highlight>) {
          highlight_scanned(app);
        } else if constexpr (std::is_same_v<M, Restore>) {
          restore(app);
        } else if constexpr (std::is_same_v<M, DrawStart>) {
          return draw_start(app);
        } else if constexpr (std::is_same_v<M, AddPoint>) {
          add_point(app, {m.width, m.height});
        } else if constexpr (std::is_same_v<M, DrawFinish>) {
          return draw_finish(app);
        } else if constexpr (std::is_same_v<M, DrawCancel>) {
          return draw_cancel(app);
        } else if constexpr (std::is_same_v<M, ToggleArc>) {
          app.path_panel.arc_mode = !app.path_panel.arc_mode;
          update_rubber_band(app);
          set_status(app, app.path_panel.arc_mode ? "path.arcOn" : "path.lineOn");
        } else if constexpr (std::is_same_v<M, ArcMode>) {
          // Asking for the mode that is already on changes nothing and leaves the status as it is,
          // unlike ToggleArc, which switches each time.
          if (!app.path_panel.arc_mode) {
            app.path_panel.arc_mode = true;
            update_rubber_band(app);
            set_status(app, "path.arcOn");
          }
        } else if constexpr (std::is_same_v<M, LineMode>) {
          if (app.path_panel.arc_mode) {
            app.path_panel.arc_mode = false;
            update_rubber_band(app);
            set_status(app, "path.lineOn");
          }
        } else if constexpr (std::is_same_v<M, UndoPoint>) {
          undo_point(app);
        } else if constexpr (std::is_same_v<M, ToggleOrtho>) {
          // The rubber band is not redrawn here; it takes up the new setting at the next cursor
          // move.
          app.path_panel.ortho_mode = !app.path_panel.ortho_mode;
          set_status(app, app.path_panel.ortho_mode ? "path.orthoOn" : "path.orthoOff");
        } else if constexpr (std::is_same_v<M, PickTextStart>) {
          return pick_text_start(app);
        } else if constexpr (std::is_same_v<M, PickTextConvert>) {
          return pick_text_convert(app);
        } else if constexpr (std::is_same_v<M, PickTextCancel>) {
          return pick_text_cancel(app);
        } else if constexpr (std::is_same_v<M, ImportCircuitTable>) {
          return choose_circuit_table_file();
        } else if constexpr (std::is_same_v<M, CircuitTableChosen>) {
          // A cancelled dialog carries no path and starts no read.
          if (m.path) return read_circuit_table(app, std::move(*m.path));
        } else if constexpr (std::is_same_v<M, CircuitTableRead>) {
          return circuit_table_read(app, m);
        } else if constexpr (std::is_same_v<M, BatchStart>) {
          return batch_start(app);
        } else if constexpr (std::is_same_v<M, BatchCancel>) {
          return batch_cancel(app);
        } else if constexpr (std::is_same_v<M, BatchPickConfirm>) {
          return batch_pick_confirm(app);
        } else if constexpr (std::is_same_v<M, BatchSkip>) {
          batch_skip(app);
        } else if constexpr (std::is_same_v<M, BranchStart>) {
          return branch_start(app);
        } else if constexpr (std::is_same_v<M, BranchConfirm>) {
          // With nothing picked, confirming leaves the mode. Otherwise assign_branch decides and
          // writes the status copied below.
          if (app.picked_path_set.empty()) return branch_cancel(app);
          assign_branch(app);
          // Assigned or refused, the answer is seen while the panel is hidden.
          app.status_text = app.path_panel.status_text;
        } else if constexpr (std::is_same_v<M, BranchCancel>) {
          return branch_cancel(app);
        } else if constexpr (std::is_same_v<M, DeleteTemp>) {
          set_status_count(app, "path.deletedTemp", delete_temp_entities(app));
        }
        // A message type without a branch above ends here and does nothing, and the compiler does
        // not report it.
        return Task::none();
      },
      message);
}

}  // namespace vorn::previewer::path
