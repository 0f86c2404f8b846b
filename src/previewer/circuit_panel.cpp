/*
 * Runs the circuit panel: it collects line number rows from the drawing, walks through them group
 * by group, and highlights, announces and edits the circuits they belong to. Messages enter at
 * handle_circuit_message, which passes them to the functions above it; these work on the shared
 * state in app.circuit_panel and leave their outcome in its status line. Rows exist twice, as the
 * built list and as the shown part of it, and selections are indexes into the shown one, so they
 * are dropped when it is sorted or changes. After an edit of the drawing, follow_drawing_edit
 * brings rows and highlight up to date.
 */
#include "previewer/circuit_panel.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "previewer/circuit/circuit_order.hpp"
#include "previewer/circuit/speech.hpp"
#include "previewer/path_panel.hpp"
#include "previewer/path/path_queries.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/text_rules.hpp"
#include "vorn_core/render/wire_batch.hpp"
#include "scene/camera_ops/zoom_variants.hpp"
#include "scene/view/preview_overlay.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::previewer::circuit {
namespace {

constexpr std::array<float, 4> kHighlightColor{0.0f, 1.0f, 0.0f, 1.0f};
constexpr double kLeaderOffset = 7.0710678118654755;

using Args = std::span<const std::pair<std::string_view, std::string_view>>;

void set_status(PreviewerApp& app, std::string_view key) { app.circuit_panel.status = app.ui_text.get(key); }

void set_status_args(PreviewerApp& app, std::string_view key, Args args) {
  app.circuit_panel.status = app.ui_text.format(key, args);
}

void set_status_count(PreviewerApp& app, std::string_view key, std::uint64_t count) {
  app.circuit_panel.status = path::count_text(app, key, count);
}

// Makes the wires the current highlight and starts the blink in its bright phase. The same shared
// pointer goes to the panel and to the overlay, so that blink_tick can hide the wires and show
// them again without building them anew, and follow_highlight can tell whether they are on the
// screen. What the wires were made from is recorded by the callers afterwards, in
// highlight_source.
void install_highlight(PreviewerApp& app, std::vector<WireModel> wires) {
  auto& panel = app.circuit_panel;
  panel.highlight = std::make_shared<const std::vector<WireModel>>(std::move(wires));
  app.highlight_active = true;
  app.blink_phase_on = true;
  scene::show_preview_overlay(*app.scene, app.views, panel.highlight);
  if (!app.scene->selected_handles.empty()) app.scene->clear_selection();
  app.scene->selection_generation += 2;
}

std::vector<WireModel> batch_highlight_wires(std::vector<WireModel> wires) {
  std::vector<WireModel> out;
  out.reserve(wires.size() * 4);
  for (WireModel& wire : wires) {
    wire.selected = false;
    // Lines thinner than 2 pixels are raised to 2: a weight of 0.5 gives 2, one of 3 stays 3. The
    // width is read before the wire is moved away on the next line.
    const float width = std::max(wire.line_weight_px, 2.0f);
    batch_path_wires(out, std::move(wire), kHighlightColor, width);
  }
  return out;
}

// The first time the speech output turns out to have no voice, or no sound output (at once, or
// once an announcement has gone unheard), the status line gets a note of it below the step's own
// text.
void note_speech_unavailable(PreviewerApp& app, bool no_sound) {
  auto& panel = app.circuit_panel;
  if (panel.speech_note_shown) return;
  // Set before the text is composed, and checked above, so that later announcements without a
  // voice do not add the note again.
  panel.speech_note_shown = true;
  const std::string note = app.ui_text.get(no_sound ? "circuit.speechNoSound" : "circuit.speechNoVoice");
  panel.status = panel.status ? *panel.status + "\n" + note : note;
}

// Hands the announcement to the speech output.
void speak(PreviewerApp& app, std::string text) {
  const SpeechAvailability availability = speech_worker(std::move(text), app.speech_rate, app.ui_text.current_language);
  if (availability == SpeechAvailability::Unavailable || availability == SpeechAvailability::NoSound)
    note_speech_unavailable(app, availability == SpeechAvailability::NoSound);
}

// Steps 2 and 3 of a group's navigation: named routes when the rows carry positions and the
// drawing has links, else paths through the graph. The count shown on success, none on failure.
std::optional<std::uint64_t> trace_and_highlight(PreviewerApp& app, const std::vector<LineNumberRecord>& rows) {
  auto& panel = app.circuit_panel;
  std::size_t positioned = 0;
  for (const auto& row : rows) positioned += row.position.empty() ? 0 : 1;
  // One positioned row is enough to choose the named routes, but a route needs two, so with
  // exactly one the answer is none and the graph is not tried. With no positioned row, or no
  // links, the graph search below is used.
  if (positioned > 0 && !panel.node_length_links.pairs.empty()) {
    if (positioned == 1 || !highlight_named_routes(app, rows)) return std::nullopt;
    return panel.routes.size();
  }
  const std::vector<std::uint64_t> nodes = record_link_nodes(panel.graph.edges, rows);
  // A path needs two ends; rows that lead to fewer than two nodes count as a failure, which the
  // callers report as circuit.navNeedTwo.
  if (nodes.size() < 2) return std::nullopt;
  const std::set<zaruziru::Handle> handles = trace_circuit_paths(panel.graph.edges, nodes);
  highlight_circuit_handles(app, handles);
  return handles.size();
}

// Selects and highlights the rows that share the circuit number, then reports and speaks their
// count. The baseline may refer to a string inside panel.rows or panel.groups, as callers pass
// those directly, so neither list may be changed while this runs. The rows stay selected even when
// no path can be traced.
void navigate_to_circuit_group(PreviewerApp& app, const std::string& baseline) {
  auto& panel = app.circuit_panel;
  std::vector<LineNumberRecord> rows;
  panel.selected_rows.clear();
  for (std::size_t i = 0; i < panel.rows.size(); ++i)
    if (panel.rows[i].circuit_number == baseline) {
      rows.push_back(panel.rows[i]);
      panel.selected_rows.insert(i);
    }
  if (!trace_and_highlight(app, rows)) {
    set_status(app, "circuit.navNeedTwo");
    return;
  }
  const std::string count = path::decimal_text(rows.size());
  const std::array<std::pair<std::string_view, std::string_view>, 2> args{{{"baseline", baseline}, {"count", count}}};
  set_status_args(app, "circuit.navGroup", args);
  speak(app, app.ui_text.format("circuit.speechGroup", args));
}

void start_circuit_navigation(PreviewerApp& app) {
  auto& panel = app.circuit_panel;
  if (panel.rows.empty()) {
    set_status(app, "circuit.noData");
    return;
  }
  panel.groups.clear();
  std::unordered_set<std::string> seen;
  // Groups follow the order in which their numbers first appear in the sorted rows: rows numbered
  // B, A, B give the groups B, A.
  for (const auto& row : panel.rows)
    if (seen.insert(row.circuit_number).second) panel.groups.push_back(row.circuit_number);
  panel.group_position = 0;
  panel.nav_started = true;
  panel.nav_finished = false;
  navigate_to_circuit_group(app, panel.groups.front());
  // group_position is the index of the group to show next, not of the one on the screen, hence 1
  // once the first group is shown.
  panel.group_position = 1;
  if (panel.groups.size() == 1) panel.nav_finished = true;
}

// The shown rows carry the latest changes of their records (a circuit number set, a remark); the
// built list takes them over.
void take_row_changes(CircuitPanelState& panel) {
  // The keys are views into the shown rows' own strings, so those rows must stay untouched while
  // the map lives; the loop below writes to the built rows alone.
  std::unordered_map<std::string_view, const LineNumberRecord*> shown;
  for (const LineNumberRecord& row : panel.rows) shown.emplace(row.handle_text, &row);
  for (LineNumberRecord& built : panel.built_rows)
    if (const auto it = shown.find(built.handle_text); it != shown.end()) built = *it->second;
}

// Both lists in the table's order. The shown rows are the built ones in their order, less some,
// and a stable sort keeps them so.
void sort_rows(CircuitPanelState& panel) {
  // Has to come before the sorting: both lists must compare the same values, or a changed circuit
  // number would put a row in different places in the two.
  take_row_changes(panel);
  const std::uint8_t column = panel.sort_column;
  const bool ascending = panel.sort_ascending;
  const auto less = [&](const LineNumberRecord& a, const LineNumberRecord& b) {
    return circuit_row_less(column, ascending, a, b);
  };
  std::stable_sort(panel.rows.begin(), panel.rows.end(), less);
  std::stable_sort(panel.built_rows.begin(), panel.built_rows.end(), less);
}

// Whether the row's block is in the drawing; a row that names no block is taken as there.
bool block_in_drawing(const zaruziru::Document& document, const LineNumberRecord& row) {
  const auto handle = path::parse_handle_text(row.handle_text);
  return !handle || document.get_entity(*handle) != nullptr;
}

// Forgets the groups and the selected rows, which depend on the order of the rows. With
// nav_started off, the next step in either direction builds the groups again and begins at the
// first.
void reset_navigation(CircuitPanelState& panel) {
  panel.groups.clear();
  panel.group_position = 0;
  panel.nav_started = false;
  panel.nav_finished = false;
  panel.selected_rows.clear();
}

// Reads the drawing afresh. The graph comes first because the rows are collected from its nodes
// and edges; the rows are sorted before navigation starts because the groups take their order from
// them. Sorting goes back to column 2, ascending, whatever was chosen before.
Task fetch_info(PreviewerApp& app) {
  auto& panel = app.circuit_panel;
  panel.graph.nodes.clear();
  panel.graph.edges.clear();
  const zaruziru::Document& document = app.scene->document;
  if (document.entity_count() > 0) {
    panel.graph = build_circuit_graph(document);
    panel.node_length_links = collect_node_length_links(document);
    clear_circuit_highlight(app);
  }
  panel.rows = collect_line_number_records(document, panel.graph.nodes, panel.graph.edges);
  panel.built_rows = panel.rows;
  panel.sort_column = 2;
  panel.sort_ascending = true;
  sort_rows(panel);
  reset_navigation(panel);
  start_circuit_navigation(app);
  return path::panel_relayout(app);
}

// Steps to the next group. With three groups, starting shows index 0 and leaves the position at 1;
// two more steps show 1 and 2 and leave it at 3, which marks the walk finished. A further step
// shows no group but reports and speaks the end.
void next(PreviewerApp& app) {
  auto& panel = app.circuit_panel;
  if (panel.rows.empty()) return;
  if (!panel.nav_started) {
    start_circuit_navigation(app);
    return;
  }
  if (panel.nav_finished || panel.group_position >= panel.groups.size()) {
    panel.nav_finished = true;
    set_status(app, "circuit.navDone");
    speak(app, app.ui_text.get("circuit.speechComplete"));
    return;
  }
  navigate_to_circuit_group(app, panel.groups[panel.group_position]);
  panel.group_position += 1;
  if (panel.group_position >= panel.groups.size()) panel.nav_finished = true;
}

void previous(PreviewerApp& app) {
  auto& panel = app.circuit_panel;
  if (panel.rows.empty()) return;
  if (!panel.nav_started) {
    start_circuit_navigation(app);
    return;
  }
  if (panel.groups.empty()) return;
  // The group on the screen is one before group_position. With three groups shown to the end, the
  // position is 3, so shown is 2, target is 1 and the position becomes 2. At the first group the
  // target stays 0 and that group is shown again. Both subtractions are guarded because the values
  // are unsigned and would wrap below zero.
  const std::uint64_t shown = std::min(panel.group_position == 0 ? 0 : panel.group_position - 1, panel.groups.size() - 1);
  const std::uint64_t target = shown == 0 ? 0 : shown - 1;
  navigate_to_circuit_group(app, panel.groups[target]);
  panel.group_position = target + 1;
  panel.nav_finished = false;
}

// Highlights one component of the graph by its handles. The group walk keeps its place, so next
// and previous go on from where they were.
void select_component(PreviewerApp& app, std::uint64_t component) {
  app.circuit_panel.component = component;
  const std::vector<zaruziru::Handle> handles = component_handles(app.circuit_panel.graph, component);
  highlight_circuit_handles(app, std::set<zaruziru::Handle>(handles.begin(), handles.end()));
  set_status_count(app, "circuit.highlighted", handles.size());
}

// Takes away highlight, overlay and selection but keeps the rows and their sorting. Navigation
// counts as not started, so the next step begins at the first group again.
void restore(PreviewerApp& app) {
  auto& panel = app.circuit_panel;
  clear_circuit_highlight(app);
  app.scene->clear_selection();
  scene::clear_preview_overlay(*app.scene, app.views);
  panel.component.reset();
  panel.selected_rows.clear();
  panel.nav_started = false;
  panel.nav_finished = false;
  set_status(app, "circuit.restored");
}

void sort_by(PreviewerApp& app, std::uint8_t column) {
  auto& panel = app.circuit_panel;
  if (panel.rows.empty()) return;
  // Columns run from 0 to 4; a higher number is ignored before it can reach the comparison.
  if (column > 4) return;
  // Pressing the current column turns its direction round, while another column starts ascending.
  if (column == panel.sort_column) {
    panel.sort_ascending = !panel.sort_ascending;
  } else {
    panel.sort_column = column;
    panel.sort_ascending = true;
  }
  sort_rows(panel);
  reset_navigation(panel);
  clear_circuit_highlight(app);
  scene::clear_preview_overlay(*app.scene, app.views);
  app.scene->clear_selection();
}

// Flips between the bright and dark phase of the highlight. The dark phase hands the overlay a
// null pointer and leaves panel.highlight alone, so the bright phase can show the same wires
// again.
void blink_tick(PreviewerApp& app) {
  auto& panel = app.circuit_panel;
  if (!app.highlight_active || !app.highlight_blink) return;
  if (app.blink_phase_on) {
    app.blink_phase_on = false;
    scene::show_preview_overlay(*app.scene, app.views, nullptr);
  } else {
    app.blink_phase_on = true;
    scene::show_preview_overlay(*app.scene, app.views, panel.highlight);
  }
}

// Writes the circuit number into every attribute of the row's block that carries one.
bool write_block_circuit_number(PreviewerApp& app, const LineNumberRecord& row, const std::string& number) {
  const auto handle = path::parse_handle_text(row.handle_text);
  if (!handle) return false;
  const auto* entity = app.scene->document.get_entity(*handle);
  if (!entity || entity->kind() != zaruziru::EntityKind::Insert) return false;
  // The change is made on a clone that then replaces the entity through the scene, so the
  // document's own entity is not altered in place. Callers open the undo step beforehand and mark
  // the document changed afterwards, once for a whole batch.
  auto copy = entity->clone();
  for (auto& attribute : copy->get_if<zaruziru::Insert>()->attributes)
    if (zaruziru::ascii_iequals(attribute.tag, path::kTagBaseline) ||
        zaruziru::ascii_iequals(attribute.tag, path::kTagCircuitNumber))
      attribute.value = number;
  app.scene->replace_entity(std::move(copy));
  return true;
}

// Traces the target rows as if they were one group, whatever their circuit numbers are. The
// indexes must lie within panel.rows, which circuit_menu_targets sees to.
void menu_highlight(PreviewerApp& app, const std::vector<std::uint64_t>& targets) {
  std::vector<LineNumberRecord> rows;
  for (std::uint64_t i : targets) rows.push_back(app.circuit_panel.rows[i]);
  const auto count = trace_and_highlight(app, rows);
  if (!count) {
    set_status(app, "circuit.navNeedTwo");
    return;
  }
  set_status_count(app, "circuit.menuBrightDone", *count);
}

void menu_analyse_number(PreviewerApp& app, const std::vector<std::uint64_t>& targets) {
  std::vector<std::pair<std::string, std::string>> pairs;
  // Opened before it is known whether any row has a suffix to strip, since the blocks are written
  // inside the loop. If none had one, the step is abandoned below and the drawing is not marked as
  // changed.
  begin_undo_step(app);
  for (std::uint64_t i : targets) {
    LineNumberRecord& row = app.circuit_panel.rows[i];
    if (!has_removable_suffix(row.circuit_number)) continue;
    const std::string old = row.circuit_number;
    const std::string stripped = strip_circuit_number_suffix(old);
    row.circuit_number = stripped;
    // The old number is added to the end of the remark, so what the remark already held stays
    // readable.
    row.remark += old;
    write_block_circuit_number(app, row, stripped);
    pairs.emplace_back(old, stripped);
  }
  if (pairs.empty()) {
    abandon_undo_step(app);
    set_status(app, "circuit.menuNoSuffix");
    return;
  }
  app.scene->mark_document_changed();
  record_undo_step(app);
  if (pairs.size() == 1) {
    const std::array<std::pair<std::string_view, std::string_view>, 2> args{{{"from", pairs[0].first}, {"to", pairs[0].second}}};
    set_status_args(app, "circuit.menuBaselineDone", args);
  } else {
    set_status_count(app, "circuit.menuBaselineBatchDone", pairs.size());
  }
}

// Draws leaders to the insertion points of the target rows' blocks. Rows whose handle does not
// parse or does not name an insert are passed over, and if no point is left the function ends
// before it touches the old markers.
void menu_add_marker(PreviewerApp& app, const std::vector<std::uint64_t>& targets) {
  std::vector<zaruziru::Vector3> points;
  for (std::uint64_t i : targets) {
    const auto handle = path::parse_handle_text(app.circuit_panel.rows[i].handle_text);
    if (!handle) continue;
    if (const auto* insert = app.scene->document.get_entity_as<zaruziru::Insert>(*handle))
      points.push_back(insert->insertion_point);
  }
  if (points.empty()) {
    set_status(app, "circuit.menuNoBlock");
    return;
  }
  // The old markers go and the new leaders come in one edit.
  begin_undo_step(app);
  app.scene->delete_entities(path::temp_entity_handles(app.scene->document));
  // For a single block the leader starts the offset to the left and the same below, which makes it
  // 10 units long at 45 degrees. For several, the leaders share one start at the middle of the box
  // around the points: blocks at (0, 0) and (10, 20) are both pointed at from (5, 10).
  double ax = points[0].x - kLeaderOffset, ay = points[0].y - kLeaderOffset;
  if (points.size() > 1) {
    double min_x = points[0].x, max_x = points[0].x, min_y = points[0].y, max_y = points[0].y;
    for (const auto& p : points) {
      min_x = std::min(min_x, p.x);
      max_x = std::max(max_x, p.x);
      min_y = std::min(min_y, p.y);
      max_y = std::max(max_y, p.y);
    }
    ax = (min_x + max_x) * 0.5;
    ay = (min_y + max_y) * 0.5;
  }
  std::vector<zaruziru::Handle> leaders;
  // Counts just the leaders the scene accepted; their handles serve the zoom and the number
  // reported below.
  for (const auto& p : points)
    if (const auto h = app.scene->add_entity(path::temp_link_arrow(app.scene->document, ax, ay, p.x, p.y))) leaders.push_back(*h);
  app.scene->mark_document_changed();
  record_undo_step(app);
  // The view shows the new leaders.
  if (scene::zoom_to_handles(*app.scene, app.views, leaders)) app.scene->view_revision += 1;
  set_status_count(app, "circuit.menuMarkBatchDone", leaders.size());
}

// Begins a mode that lasts over several messages: pick_text gathers texts while
// circuit_marking_active is set, and finish_set_number uses them and ends it. The flag is set
// after the other modes are ended, and the texts of an earlier round are dropped so that they
// cannot mix with the new ones.
Task menu_set_number(PreviewerApp& app) {
  app.circuit_panel.menu_row.reset();
  path::end_all_modes(app);
  app.circuit_marking_active = true;
  app.circuit_panel.collected_texts.clear();
  set_status(app, "circuit.setNumberHint");
  return path::hide_panel_window(app);
}

void pick_text(PreviewerApp& app) {
  if (!app.circuit_marking_active || !app.canvas_cursor) return;
  const Size2 cursor = *app.canvas_cursor;
  const auto pick = path::pick_cursor_point(app, cursor, app.canvas_size);
  const auto hit = circuit_hit_test(app, cursor[0], cursor[1], app.canvas_size[0], app.canvas_size[1]);
  // Both results are needed: the hit names the text entity, the picked point says where to draw
  // the mark for it. Without either, the click is ignored.
  if (!pick || !hit) return;
  const auto* entity = app.scene->document.get_entity(*hit);
  std::string text;
  if (const auto* t = entity ? entity->get_if<zaruziru::Text>() : nullptr) text = t->value;
  if (const auto* m = entity ? entity->get_if<zaruziru::MText>() : nullptr) text = m->value;
  // Entities with an empty text are not collected, since the first text collected becomes the
  // circuit number of the whole batch.
  if (text.empty()) return;
  app.circuit_panel.collected_texts.push_back(std::move(text));
  // Each pick is an undo step of its own, separate from the one that later writes the numbers.
  begin_undo_step(app);
  app.scene->add_entity(path::temp_path_polyline(app.scene->document, pick->plane[0], pick->plane[1]));
  app.scene->mark_document_changed();
  record_undo_step(app);
  set_status_count(app, "circuit.setNumberPicked", app.circuit_panel.collected_texts.size());
}

Task finish_set_number(PreviewerApp& app) {
  if (!app.circuit_marking_active) return Task::none();
  app.circuit_marking_active = false;
  std::vector<std::string> texts = std::move(app.circuit_panel.collected_texts);
  app.circuit_panel.collected_texts.clear();
  if (texts.empty()) {
    set_status(app, "circuit.setNumberNone");
    return path::restore_panel_window(app);
  }
  // The first text picked becomes the number for the rows of all picks. Picking W1 and then W2
  // gives the rows whose line number is W1 or W2 the circuit number W1, in the list and in their
  // blocks. The match is exact, so a text that equals no line number changes nothing.
  const std::string baseline = texts.front();
  std::uint64_t count = 0;
  begin_undo_step(app);
  for (const std::string& text : texts)
    for (LineNumberRecord& row : app.circuit_panel.rows)
      if (row.line_number == text) {
        row.circuit_number = baseline;
        write_block_circuit_number(app, row, baseline);
        ++count;
      }
  app.scene->mark_document_changed();
  record_undo_step(app);
  const std::string counted = path::decimal_text(count);
  const std::array<std::pair<std::string_view, std::string_view>, 2> args{{{"count", counted}, {"baseline", baseline}}};
  set_status_args(app, "circuit.setNumberDone", args);
  return path::restore_panel_window(app);
}

// The entities' own wires in the highlight's width, in handle order; entities no longer in the
// drawing give none.
std::vector<WireModel> entity_highlight_wires(PreviewerApp& app, const std::set<zaruziru::Handle>& handles) {
  const float width = static_cast<float>(highlight_width(app.highlight_weight_text));
  const std::vector<zaruziru::Handle> ordered(handles.begin(), handles.end());
  std::vector<WireModel> wires = app.scene->collect_handle_wires(ordered);
  for (WireModel& wire : wires) {
    wire.name = "circuit_path_" + wire.name;
    wire.world_width = width;
    // Taper widths are cleared so that the one highlight width holds along the whole wire.
    wire.taper_widths.clear();
    wire.selected = false;
  }
  return batch_highlight_wires(std::move(wires));
}

std::vector<WireModel> route_highlight_wires(PreviewerApp& app, const std::vector<Route>& routes) {
  const float width = static_cast<float>(highlight_width(app.highlight_weight_text));
  std::vector<WireModel> wires;
  for (const Route& route : routes) {
    // A copy, because the points are moved into the wire while the route itself is still needed:
    // the callers keep the routes in panel.routes.
    std::vector<zaruziru::Vector3> points = route;
    WireModel wire = WireModel::from_points("circuit_named_fit", std::move(points), kHighlightColor, false);
    wire.world_width = width;
    wires.push_back(std::move(wire));
  }
  return batch_highlight_wires(std::move(wires));
}

// The list shows the built rows whose blocks are in the drawing now.
void follow_rows(PreviewerApp& app) {
  auto& panel = app.circuit_panel;
  // Must run before the list is rebuilt from the built rows; otherwise circuit numbers and remarks
  // changed in the shown rows would be lost. Rows whose block is gone stay in built_rows, so they
  // return to the list when the block does, for instance after an undo.
  take_row_changes(panel);
  std::vector<LineNumberRecord> rows;
  for (const LineNumberRecord& row : panel.built_rows)
    if (block_in_drawing(app.scene->document, row)) rows.push_back(row);
  // An unchanged list returns early and so keeps the selection and an open menu.
  if (rows == panel.rows) return;
  panel.rows = std::move(rows);
  // Row numbers would name other rows now.
  panel.selected_rows.clear();
  panel.menu_row.reset();
  panel.menu_open = false;
}

// The highlight made afresh from what it shows; on the screen in place of the old one when that
// was there (not in the blink's dark phase, nor under another panel's preview).
void follow_highlight(PreviewerApp& app) {
  auto& panel = app.circuit_panel;
  if (!app.highlight_active || std::holds_alternative<std::monostate>(panel.highlight_source)) return;
  std::vector<WireModel> wires;
  if (const auto* entities = std::get_if<HighlightedEntities>(&panel.highlight_source)) {
    wires = entity_highlight_wires(app, entities->handles);
  } else if (const auto* routed = std::get_if<HighlightedRoutes>(&panel.highlight_source)) {
    std::vector<LineNumberRecord> present;
    for (const LineNumberRecord& record : routed->records)
      if (block_in_drawing(app.scene->document, record)) present.push_back(record);
    // Routes are traced from the records still present, but highlight_source keeps the full set,
    // so a block that comes back is routed again at the next edit.
    panel.routes = trace_named_routes(panel.node_length_links, present);
    wires = route_highlight_wires(app, panel.routes);
  }
  // Has to be asked before panel.highlight is replaced, as it compares the overlay with the old
  // pointer.
  const bool on_screen = app.scene->preview_items == panel.highlight;
  panel.highlight = std::make_shared<const std::vector<WireModel>>(std::move(wires));
  if (on_screen) scene::show_preview_overlay(*app.scene, app.views, panel.highlight);
}

}  // namespace

void follow_drawing_edit(PreviewerApp& app) {
  follow_rows(app);
  follow_highlight(app);
}

// Reads a width from text and answers 0 for whatever is not a plain number in range. from_chars
// takes no leading plus, so one is removed first: "+2.5" gives 2.5. "2px" gives 0 because
// characters are left over, and "inf", "nan" and "-1" give 0 too. The upper limit is the largest
// float, since callers narrow the result to float.
double highlight_width(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size()) return 0.0;
  if (!std::isfinite(value) || value > 3.4028234663852886e38 || value < 0.0) return 0.0;
  return value;
}

// Resets the highlight state to an empty wire list instead of a null pointer. The overlay is not
// touched here; restore and sort_by clear it themselves.
void clear_circuit_highlight(PreviewerApp& app) {
  auto& panel = app.circuit_panel;
  app.highlight_active = false;
  app.blink_phase_on = true;
  panel.routes.clear();
  panel.highlight = std::make_shared<const std::vector<WireModel>>();
  panel.highlight_source = {};
}

void highlight_circuit_handles(PreviewerApp& app, const std::set<zaruziru::Handle>& handles) {
  scene::clear_preview_overlay(*app.scene, app.views);
  install_highlight(app, entity_highlight_wires(app, handles));
  // The handles are kept besides the wires so that follow_highlight can collect the wires again
  // after an edit.
  app.circuit_panel.highlight_source = HighlightedEntities{handles};
}

// Traces and shows the routes between the records' positions, or answers false when there are
// none. On success the routes are stored before returning, because trace_and_highlight takes its
// count from panel.routes.
bool highlight_named_routes(PreviewerApp& app, const std::vector<LineNumberRecord>& records) {
  scene::clear_preview_overlay(*app.scene, app.views);
  std::vector<Route> routes = trace_named_routes(app.circuit_panel.node_length_links, records);
  if (routes.empty()) {
    app.circuit_panel.routes.clear();
    return false;
  }
  install_highlight(app, route_highlight_wires(app, routes));
  app.circuit_panel.routes = std::move(routes);
  app.circuit_panel.highlight_source = HighlightedRoutes{records};
  return true;
}

// Finds the text nearest to a point of the canvas. The point is first made relative to the view it
// falls in, as the entities are projected into that view's own rectangle. Distance is measured to
// the insertion point, not to the drawn letters.
std::optional<zaruziru::Handle> circuit_hit_test(PreviewerApp& app, float x, float y, float width, float height) {
  const auto placement = scene::view_at_point(app.views.view, app.scene->layout_name, x, y, width, height);
  if (!placement) return std::nullopt;
  const float lx = x - placement->rect[0], ly = y - placement->rect[1];
  const ViewportRect rect{0.0f, 0.0f, placement->rect[2], placement->rect[3]};
  std::optional<zaruziru::Handle> best;
  // Squared distance, so the reach is 8 units of the screen: an offset of 3 and 4 gives 25 and
  // hits, one of 6 and 6 gives 72 and does not. Exactly 64 counts while nothing has been found
  // yet. Of two texts equally near, the one met first stays.
  float best_d2 = 64.0f;
  for (const auto& entity : app.scene->document.iter_entities()) {
    if (!entity || path::is_block_marker(*entity)) continue;
    const zaruziru::Vector3* at = nullptr;
    if (const auto* t = entity->get_if<zaruziru::Text>()) at = &t->insertion_point;
    if (const auto* m = entity->get_if<zaruziru::MText>()) at = &m->insertion_point;
    if (!at) continue;
    const auto screen = placement->view.world_to_screen(*at, rect);
    if (!screen) continue;
    const float dx = (*screen)[0] - lx, dy = (*screen)[1] - ly;
    const float d2 = dx * dx + dy * dy;
    if (d2 < best_d2 || (!best && d2 <= best_d2)) {
      best = entity->handle();
      best_d2 = d2;
    }
  }
  return best;
}

// Decides which rows a menu command works on. Opened on a selected row, the menu applies to the
// whole selection; opened on another row, it makes that row the selection. With rows 1, 2 and 5
// selected, row 2 gives all three and row 3 gives row 3 alone.
std::vector<std::uint64_t> circuit_menu_targets(PreviewerApp& app) {
  auto& panel = app.circuit_panel;
  std::vector<std::uint64_t> targets;
  if (!panel.menu_row) return targets;
  if (panel.selected_rows.contains(*panel.menu_row)) {
    targets.assign(panel.selected_rows.begin(), panel.selected_rows.end());
  } else {
    panel.selected_rows = {*panel.menu_row};
    targets.push_back(*panel.menu_row);
  }
  // Indexes past the end of the list are dropped here, since the menu commands use them on
  // panel.rows without a check.
  std::erase_if(targets, [&](std::uint64_t i) { return i >= panel.rows.size(); });
  return targets;
}

// Sends each kind of message to its function. Those that change the panel's window or layout
// return their own task; the other branches fall through to Task::none().
Task handle_circuit_message(PreviewerApp& app, CircuitMessage message) {
  using namespace circuit_message;
  auto& panel = app.circuit_panel;
  return std::visit(
      [&](auto& m) -> Task {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, FetchInfo>) {
          return fetch_info(app);
        } else if constexpr (std::is_same_v<M, Restore>) {
          restore(app);
        } else if constexpr (std::is_same_v<M, SelectComponent>) {
          select_component(app, m.component);
        } else if constexpr (std::is_same_v<M, Next>) {
          next(app);
        } else if constexpr (std::is_same_v<M, Previous>) {
          previous(app);
        } else if constexpr (std::is_same_v<M, RowPressed>) {
          // A row number beyond the current list is ignored.
          if (m.row < panel.rows.size()) navigate_to_circuit_group(app, panel.rows[m.row].circuit_number);
        } else if constexpr (std::is_same_v<M, SortBy>) {
          sort_by(app, m.column);
        } else if constexpr (std::is_same_v<M, RowMenu>) {
          panel.menu_row = m.row;
          // The menu opens where the pointer was over the panel: in the 1:1 window when the panel
          // is shown there.
          panel.menu_position = app.one_to_one_window ? app.one_to_one_cursor : app.window_cursor;
          panel.menu_open = true;
        } else if constexpr (std::is_same_v<M, CloseMenu>) {
          panel.menu_open = false;
          panel.menu_row.reset();
        } else if constexpr (std::is_same_v<M, MenuHighlight> || std::is_same_v<M, MenuAnalyseNumber> ||
                             std::is_same_v<M, MenuAddMarker>) {
          panel.menu_open = false;
          // The targets depend on menu_row, so they are worked out before it is reset at the end
          // of this branch.
          const std::vector<std::uint64_t> targets = circuit_menu_targets(app);
          if constexpr (std::is_same_v<M, MenuHighlight>) menu_highlight(app, targets);
          if constexpr (std::is_same_v<M, MenuAnalyseNumber>) menu_analyse_number(app, targets);
          if constexpr (std::is_same_v<M, MenuAddMarker>) menu_add_marker(app, targets);
          panel.menu_row.reset();
        } else if constexpr (std::is_same_v<M, MenuSetNumber>) {
          panel.menu_open = false;
          return menu_set_number(app);
        } else if constexpr (std::is_same_v<M, PickText>) {
          pick_text(app);
        } else if constexpr (std::is_same_v<M, FinishSetNumber>) {
          return finish_set_number(app);
        } else if constexpr (std::is_same_v<M, BlinkTick>) {
          blink_tick(app);
        } else if constexpr (std::is_same_v<M, SpeechUnavailable>) {
          note_speech_unavailable(app, m.no_sound);
        }
        return Task::none();
      },
      message);
}

}  // namespace vorn::previewer::circuit
