/*
 * Drives the circuit panel by sending its messages to a booted application without a window, then
 * compares the panel's state, the scene's preview, the undo list and the spoken requests. The
 * drawings are small ones built from path lines and line-number blocks whose attributes point back
 * to a line. The speech output is global to the process, so it carries over from one test to the
 * next; a test that counts spoken requests must first install the catcher, which also empties its
 * list.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "zaruziru/entities/records/blocks.hpp"
#include "previewer/circuit_panel.hpp"
#include "previewer/circuit/speech.hpp"
#include "previewer/edit_ops/undo_steps.hpp"
#include "previewer/path/path_queries.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/text_rules.hpp"
#include "scene/view/viewport_build.hpp"

namespace vorn::previewer::circuit {
namespace {

// The language is set to English after booting because the tests compare status texts word for
// word.
PreviewerApp make_app() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  app.ui_text.current_language = "en";
  return app;
}

// The spoken requests, caught instead of a voice.
struct Spoken {
  // Held wherever `requests` is read or changed, so the list stays whole even if an output is
  // called from another thread.
  std::mutex mutex;
  std::vector<SpeechRequest> requests;
};

// The instance lives as long as the process. The installed callback reaches it through this
// function and captures nothing, so it stays valid after the test that installed it has returned.
Spoken& spoken() {
  static Spoken instance;
  return instance;
}

// Replaces the installed output by one that records. No probe is given, so the availability stays
// unknown and no note about missing speech is added to the status. Clearing the list keeps
// requests of earlier tests out of the counts.
void listen() {
  install_speech_output([](SpeechRequest request) {
    const std::lock_guard lock(spoken().mutex);
    spoken().requests.push_back(std::move(request));
  });
  const std::lock_guard lock(spoken().mutex);
  spoken().requests.clear();
}

// The line named by `branch` must be in the scene already, since its handle is written into the
// block as text. The block gets its attributes and its path tag before it is added.
zaruziru::Handle add_block(PreviewerApp& app, zaruziru::Vector3 at, std::string line, std::string circuit,
                           zaruziru::Handle branch, std::string end) {
  auto insert = std::make_shared<zaruziru::Insert>(path::kLineNumberBlock, at);
  insert->attributes.emplace_back(std::string(path::kTagLineNumber), std::move(line));
  insert->attributes.emplace_back(std::string(path::kTagCircuitNumber), std::move(circuit));
  insert->attributes.emplace_back(std::string(path::kTagBranchHandle), path::handle_text(branch));
  insert->attributes.emplace_back(std::string(path::kTagBranchEnd), std::move(end));
  path::tag_path_xdata(app.scene->document, *insert);
  return *app.scene->add_entity(insert);
}

// Groups C, A and B, each two blocks at the ends of a line of its own.
void add_groups(PreviewerApp& app) {
  // The groups are added out of alphabetical order so that a sorted list can be told from the
  // order of insertion. The lines lie 20 apart, far beyond the distance at which ends join, so
  // each stays a component of its own.
  double y = 0;
  for (const char* group : {"C", "A", "B"}) {
    const auto line = *app.scene->add_entity(path::make_path_polyline(app.scene->document, {{0, y, 0}, {10, y, 0}}, {}, 1.0));
    add_block(app, {0, y, 0}, std::string(group) + "1", group, line, "Start");
    add_block(app, {10, y, 0}, std::string(group) + "2", group, line, "END");
    y += 20;
  }
}

// Drops the task that the handler returns; a test that inspects the task uses the next function.
void send(PreviewerApp& app, CircuitMessage message) { circuit::handle_circuit_message(app, std::move(message)); }

Task send_for_task(PreviewerApp& app, CircuitMessage message) { return circuit::handle_circuit_message(app, std::move(message)); }

TEST(CircuitPanel, NavigationWalksTheGroups) {
  listen();
  PreviewerApp app = make_app();
  add_groups(app);
  send(app, circuit_message::FetchInfo{});
  auto& panel = app.circuit_panel;
  // Three groups of two blocks. Fetching alone already starts the walk: the first group is
  // highlighted and its rows are selected without a Next.
  ASSERT_EQ(panel.rows.size(), 6u);
  EXPECT_EQ(panel.groups, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(panel.status, "[A] 2 item(s)");
  EXPECT_EQ(panel.group_position, 1u);
  EXPECT_TRUE(app.highlight_active);
  ASSERT_FALSE(panel.highlight->empty());
  // The list is flat, with four entries for a wire and the core last, which is why the checks
  // below look at the back for the solid green one.
  EXPECT_EQ(panel.highlight->size() % 4, 0u);  // three glow layers and the core per wire
  EXPECT_EQ(panel.highlight->back().name.rfind("circuit_path_", 0), 0u);
  EXPECT_EQ(panel.highlight->back().color, (std::array<float, 4>{0.0f, 1.0f, 0.0f, 1.0f}));
  EXPECT_EQ(app.scene->preview_items, panel.highlight);
  EXPECT_EQ(panel.selected_rows, (std::set<std::uint64_t>{0, 1}));
  const auto step = [&](CircuitMessage m, const char* status, std::uint64_t position) {
    send(app, m);
    EXPECT_EQ(panel.status, status);
    EXPECT_EQ(panel.group_position, position);
  };
  step(circuit_message::Next{}, "[B] 2 item(s)", 2);
  step(circuit_message::Next{}, "[C] 2 item(s)", 3);
  // The walk counts as finished on reaching the last group, before a further Next reports it.
  EXPECT_TRUE(panel.nav_finished);
  // A Next past the end changes the status but not the position, so the Previous after it goes to
  // B, not back to C. A Previous on the first group stays there.
  step(circuit_message::Next{}, "All circuits highlighted.", 3);
  step(circuit_message::Previous{}, "[B] 2 item(s)", 2);
  EXPECT_FALSE(panel.nav_finished);
  step(circuit_message::Previous{}, "[A] 2 item(s)", 1);
  step(circuit_message::Previous{}, "[A] 2 item(s)", 1);
  // Row 5 is the second of group C. Pressing a row highlights its group but leaves the walk where
  // it was, at position 1.
  send(app, circuit_message::RowPressed{5});
  EXPECT_EQ(panel.status, "[C] 2 item(s)");
  EXPECT_EQ(panel.group_position, 1u);
  {
    const std::lock_guard lock(spoken().mutex);
    // One request for the fetch, three for Next, three for Previous and one for the pressed row.
    // The Previous that could not go further back is spoken as well, and so is the Next past the
    // end, as request 3.
    ASSERT_EQ(spoken().requests.size(), 8u);
    EXPECT_EQ(spoken().requests[0].text, "Circuit A, 2 locations");
    EXPECT_EQ(spoken().requests[3].text, "All circuits have been highlighted");
  }

  // The list is already sorted ascending by this column, so sorting by it again turns the order
  // round. The highlight and the walk are dropped with it, and the following Next begins at the
  // new first group, C.
  send(app, circuit_message::SortBy{2});
  EXPECT_FALSE(panel.sort_ascending);
  EXPECT_EQ(panel.rows.front().circuit_number, "C");
  EXPECT_FALSE(app.highlight_active);
  EXPECT_FALSE(panel.nav_started);
  send(app, circuit_message::Next{});
  EXPECT_EQ(panel.status, "[C] 2 item(s)");

  send(app, circuit_message::Restore{});
  EXPECT_EQ(panel.status, "Highlight cleared.");
  EXPECT_FALSE(app.highlight_active);
  EXPECT_TRUE(app.scene->preview_items->empty());
}

TEST(CircuitPanel, BlinkAndComponents) {
  PreviewerApp app = make_app();
  add_groups(app);
  send(app, circuit_message::FetchInfo{});
  send(app, circuit_message::SelectComponent{1});
  EXPECT_EQ(app.circuit_panel.status, "Highlighted 1 path line(s).");
  // An index beyond the three components is not an error: nothing is highlighted and the count
  // says 0. Component 0 is then selected so that there is something to blink.
  send(app, circuit_message::SelectComponent{9});
  EXPECT_EQ(app.circuit_panel.status, "Highlighted 0 path line(s).");
  send(app, circuit_message::SelectComponent{0});
  const auto highlight = app.circuit_panel.highlight;
  send(app, circuit_message::BlinkTick{});
  // With blinking off, a tick must leave the preview as it is.
  EXPECT_EQ(app.scene->preview_items, highlight);  // blinking is off
  app.highlight_blink = true;
  send(app, circuit_message::BlinkTick{});
  EXPECT_TRUE(app.scene->preview_items->empty());
  EXPECT_FALSE(app.blink_phase_on);
  send(app, circuit_message::BlinkTick{});
  // The second tick puts back the panel's own highlight, which the hidden phase did not alter.
  EXPECT_EQ(app.scene->preview_items, highlight);
}

// What the next frame of the drawing area carries over the drawing: the highlight, in a pass of its
// own, through every blink phase and until the highlight is cleared.
TEST(CircuitPanel, TheFrameDrawsTheHighlightInItsOwnPass) {
  PreviewerApp app = make_app();
  add_groups(app);
  // An EXPECT reports a wrong count and goes on, so the empty case needs a value of its own:
  // front() on an empty vector is undefined. An ASSERT cannot be used here because it returns
  // without a value.
  const auto frame = [&] {
    const scene::Primitive p = scene::build_layout_primitive(*app.scene, app.views, {800.0f, 600.0f}, {});
    EXPECT_EQ(p.viewports.size(), 1u);
    return p.viewports.empty() ? scene::ViewportData{} : p.viewports.front();
  };
  const scene::ViewportData plain = frame();
  // Before a highlight exists the wires are present but empty, and no separate pass is asked for.
  // The cleared frame at the end must match this state.
  ASSERT_TRUE(plain.preview_wires && plain.preview_wires->empty());
  EXPECT_FALSE(plain.separate_preview_overlay);

  send(app, circuit_message::FetchInfo{});
  const auto highlight = app.circuit_panel.highlight;
  ASSERT_FALSE(highlight->empty());
  // Noted before the first blink, to be compared once the highlight is hidden.
  const std::uint64_t shown_generation = app.views.preview.preview_generation;
  const scene::ViewportData shown = frame();
  EXPECT_EQ(shown.preview_wires, highlight);
  EXPECT_TRUE(shown.separate_preview_overlay);

  app.highlight_blink = true;
  send(app, circuit_message::BlinkTick{});
  const scene::ViewportData hidden = frame();
  ASSERT_TRUE(hidden.preview_wires);
  EXPECT_TRUE(hidden.preview_wires->empty());
  // Hiding the highlight must raise the generation as well as empty the wires.
  EXPECT_GT(app.views.preview.preview_generation, shown_generation);
  send(app, circuit_message::BlinkTick{});
  EXPECT_EQ(frame().preview_wires, highlight);

  send(app, circuit_message::Restore{});
  const scene::ViewportData cleared = frame();
  ASSERT_TRUE(cleared.preview_wires);
  EXPECT_TRUE(cleared.preview_wires->empty());
  EXPECT_FALSE(cleared.separate_preview_overlay);
}

TEST(CircuitPanel, MenuEditsAreOneHistoryEntryEach) {
  PreviewerApp app = make_app();
  const auto line = *app.scene->add_entity(path::make_path_polyline(app.scene->document, {{0, 0, 0}, {10, 0, 0}}, {}, 1.0));
  const auto first = add_block(app, {100, 50, 0}, "L1", "12A", line, "Start");
  add_block(app, {0, 0, 0}, "L2", "5AB", line, "End");
  add_block(app, {10, 20, 0}, "L3", "AB", line, "End");
  send(app, circuit_message::FetchInfo{});
  auto& panel = app.circuit_panel;
  ASSERT_EQ(panel.rows.size(), 3u);
  // The entities above were added straight to the scene. The checks below count from here, so what
  // the setup left in the list does not matter.
  const std::size_t before = app.undo_history.undo_list().size();

  // Natural order: 5AB, 12A, AB.
  send(app, circuit_message::RowMenu{1});
  EXPECT_TRUE(panel.menu_open);
  send(app, circuit_message::MenuAnalyseNumber{});
  EXPECT_FALSE(panel.menu_open);
  // The digits stay as the circuit number and the whole former text, 12A, moves to the remark.
  EXPECT_EQ(panel.status, "Circuit No. 12A \xE2\x86\x92 12");
  EXPECT_EQ(panel.rows[1].remark, "12A");
  EXPECT_EQ(panel.rows[1].circuit_number, "12");
  // The block in the drawing must change along with the row, or the next fetch would bring the old
  // number back.
  const auto* block = app.scene->document.get_entity_as<zaruziru::Insert>(first);
  EXPECT_EQ(path::find_attribute(*block, path::kTagCircuitNumber)->value, "12");
  EXPECT_EQ(app.undo_history.undo_list().size(), before + 1);

  // Row 2 holds "AB", which has no digits to keep. Nothing changes, so no history entry may
  // appear.
  send(app, circuit_message::RowMenu{2});
  send(app, circuit_message::MenuAnalyseNumber{});
  EXPECT_EQ(panel.status, "No removable suffix in this circuit number.");
  EXPECT_EQ(app.undo_history.undo_list().size(), before + 1);

  send(app, circuit_message::RowMenu{1});
  send(app, circuit_message::MenuAddMarker{});
  EXPECT_EQ(panel.status, "Added 1 marker leader(s).");
  auto markers = path::temp_entity_handles(app.scene->document);
  ASSERT_EQ(markers.size(), 1u);
  const auto* leader = app.scene->document.get_entity_as<zaruziru::LwPolyline>(markers[0]);
  // 100 less 10 divided by the square root of 2, about 7.071: the leader starts that far to the
  // left of the block and ends at the block's x of 100.
  EXPECT_NEAR(leader->vertices[0].x, 92.92893218813452, 1e-9);
  EXPECT_EQ(leader->vertices[1].x, 100);
  EXPECT_EQ(app.undo_history.undo_list().size(), before + 2);
  // The view is fitted to the new leader.
  ASSERT_TRUE(app.views.view.camera.fitted_box);
  EXPECT_LE(app.views.view.camera.fitted_box->min[0], 93.0f);
  EXPECT_GE(app.views.view.camera.fitted_box->max[0], 100.0f);
  // The drawing spans x from 0 to 100, so a box less than 10 wide shows that the view was fitted
  // to the leader alone.
  EXPECT_LT(app.views.view.camera.fitted_box->max[0] - app.views.view.camera.fitted_box->min[0], 10.0f);

  // With several rows selected, the menu command marks them all. Row 0 is the block at x 0 and row
  // 1 the one at x 100; the first leader starts at x 50, halfway between them.
  panel.selected_rows = {0, 1};
  send(app, circuit_message::RowMenu{1});
  send(app, circuit_message::MenuAddMarker{});
  markers = path::temp_entity_handles(app.scene->document);
  ASSERT_EQ(markers.size(), 2u);  // the first leader went
  EXPECT_EQ(app.scene->document.get_entity_as<zaruziru::LwPolyline>(markers[0])->vertices[0].x, 50);
  // Removing the old leader and adding two new ones makes one entry, so a single undo reverts the
  // whole command.
  EXPECT_EQ(app.undo_history.undo_list().size(), before + 3);

  send(app, circuit_message::MenuSetNumber{});
  EXPECT_TRUE(app.circuit_marking_active);
  // Filled in directly in place of picking texts in the drawing. The status then names the first
  // text, L3, as the circuit.
  panel.collected_texts = {"L3", "L2", "L9"};
  send(app, circuit_message::FinishSetNumber{});
  EXPECT_EQ(panel.status, "Set 2 line numbers to circuit L3.");
  EXPECT_FALSE(app.circuit_marking_active);
  EXPECT_EQ(app.undo_history.undo_list().size(), before + 4);
  // The texts of the finished round must not carry over: a second round in which nothing is
  // collected is cancelled.
  send(app, circuit_message::MenuSetNumber{});
  send(app, circuit_message::FinishSetNumber{});
  EXPECT_EQ(panel.status, "No text collected, cancelled.");
}

// Deleting entities takes their rows out of the list and what they carried out of the highlight, in
// both of its forms; the undo brings them back where they were, the redo takes them out again.
TEST(CircuitPanel, AnEditTakesItsEntitiesOutOfTheListAndTheHighlightAndAnUndoBringsThemBack) {
  listen();
  PreviewerApp app = make_app();
  const auto line = *app.scene->add_entity(path::make_path_polyline(app.scene->document, {{0, 0, 0}, {10, 0, 0}}, {}, 1.0));
  const auto start = add_block(app, {0, 0, 0}, "A1", "A", line, "Start");
  const auto end = add_block(app, {10, 0, 0}, "A2", "A", line, "END");
  send(app, circuit_message::FetchInfo{});
  auto& panel = app.circuit_panel;
  // A copy, because the panel's own list changes with the edits that follow.
  const std::vector<LineNumberRecord> rows = panel.rows;
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_TRUE(app.highlight_active);
  const std::size_t line_wires = panel.highlight->size();
  ASSERT_GT(line_wires, 0u);

  // The path line's own wires: gone with it, back with the undo.
  ASSERT_TRUE(delete_with_history(app, {line}));
  EXPECT_TRUE(panel.highlight->empty());
  EXPECT_EQ(app.scene->preview_items, panel.highlight);
  // The deleted line is not a row of the list, so the two blocks keep their rows even though the
  // highlight is empty.
  EXPECT_EQ(panel.rows, rows);
  app.update(message::Undo{});
  EXPECT_EQ(panel.highlight->size(), line_wires);
  EXPECT_EQ(app.scene->preview_items, panel.highlight);

  // Named routes: two plain line-number blocks of circuit B named at one position, which joins
  // them straight.
  const auto plain_block = [&](zaruziru::Vector3 at, const char* line_number, const char* position) {
    // Unlike the blocks of add_block, these carry no path tag, circuit number or branch handle,
    // just a line number and a position. "p1" and "P1" count as the same position, so letter case
    // must not matter.
    auto insert = std::make_shared<zaruziru::Insert>("LINE-NO", at);
    insert->attributes.emplace_back(std::string(path::kTagLineNumber), line_number);
    insert->attributes.emplace_back(std::string(path::kTagPosition), position);
    return *app.scene->add_entity(insert);
  };
  const auto first = plain_block({0, 50, 0}, "B.1", "p1");
  plain_block({10, 50, 0}, "B.2", "P1");
  // Clears away circuit A, so that the next fetch lists the two plain blocks and nothing else.
  ASSERT_TRUE(delete_with_history(app, {line, start, end}));
  send(app, circuit_message::FetchInfo{});
  // The pair names neither block's position, so it is not what joins the two blocks.
  panel.node_length_links.pairs = {{"X", "Y"}};
  send(app, circuit_message::RowPressed{0});
  ASSERT_EQ(panel.routes.size(), 1u);
  const std::vector<LineNumberRecord> placed = panel.rows;
  const std::size_t route_wires = panel.highlight->size();
  ASSERT_GT(route_wires, 0u);
  // The expected list is built by removing the deleted block's row by its handle, which keeps the
  // order of the rest.
  std::vector<LineNumberRecord> left = placed;
  std::erase_if(left, [&](const LineNumberRecord& row) { return row.handle_text == path::handle_text(first); });
  ASSERT_EQ(left.size(), 1u);
  ASSERT_TRUE(delete_with_history(app, {first}));
  EXPECT_EQ(panel.rows, left);
  // A route needs both of its blocks: with one gone it disappears along with its wires, while the
  // other block's row stays.
  EXPECT_TRUE(panel.routes.empty());
  EXPECT_TRUE(panel.highlight->empty());
  app.update(message::Undo{});
  EXPECT_EQ(panel.rows, placed);
  EXPECT_EQ(panel.routes.size(), 1u);
  EXPECT_EQ(panel.highlight->size(), route_wires);
  // The redo must have the same effect as the first deletion, on the rows as well as on the
  // highlight.
  app.update(message::Redo{});
  EXPECT_EQ(panel.rows, left);
  EXPECT_TRUE(panel.highlight->empty());
  // The row that is back after a sort still finds its place among the sorted ones.
  send(app, circuit_message::SortBy{1});
  // The second sort by the same column turns the order to descending while B.2 is the only row.
  // When the undo brings B.1 back, it has to come after B.2.
  send(app, circuit_message::SortBy{1});
  app.update(message::Undo{});
  EXPECT_EQ(panel.rows.size(), 2u);
  EXPECT_EQ(panel.rows.front().line_number, "B.2");
}

TEST(CircuitSpeech, VoicesAndRates) {
  struct Case {
    const char* language;
    std::optional<std::string> locale;
  };
  // "zh" fails because the table holds Chinese with a region only; "pt-BR" and "en-gb" have a
  // valid length but no entry, and do not fall back to "pt" or "en".
  for (const Case& c : {Case{"EN-us", "en_US"}, Case{"en", "en_US"}, Case{"de", "de_DE"}, Case{"zh-CN", "zh_CN"},
                        Case{"zh", std::nullopt}, Case{"pt-BR", std::nullopt}, Case{"en-gb", std::nullopt},
                        Case{"bo", "bo_CN"}, Case{"", std::nullopt}})
    EXPECT_EQ(speech_voice_locale(c.language), c.locale) << c.language;
  EXPECT_EQ(speech_request("x", 25, "en").rate, 10);
  EXPECT_EQ(speech_request("x", -30, "en").rate, -10);
  EXPECT_EQ(speech_request("x", 3, "en").rate, 3);
  EXPECT_EQ(highlight_width("10"), 10.0);
  // Text that is no number, a negative value and non-finite values all give 0, and so does 1e39,
  // which is beyond the largest float, about 3.4e38.
  for (const char* zero : {"abc", "-5", "", "1e39", "inf", "nan"}) EXPECT_EQ(highlight_width(zero), 0.0) << zero;
}

TEST(CircuitSpeech, WithoutAVoiceOrASoundOutputTheStatusSaysWhichOnceAndInTheUiLanguage) {
  struct Case {
    const char* language;
    SpeechAvailability availability;
    const char* note;
  };
  const Case cases[] = {
      {"en", SpeechAvailability::Unavailable, "No voice is available: circuits are not read aloud."},
      {"zh-CN", SpeechAvailability::Unavailable, "未找到可用的语音，回路不会朗读。"},
      {"en", SpeechAvailability::NoSound, "There is no sound output: circuits are not read aloud."},
      {"zh-CN", SpeechAvailability::NoSound, "没有可用的声音输出，回路不会朗读。"},
      {"de", SpeechAvailability::NoSound, "Keine Tonausgabe vorhanden: Stromkreise werden nicht vorgelesen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    int handed = 0;
    // Both callbacks refer to locals of this pass, so nothing may be spoken through them once it
    // ends. The next installation replaces them before another announcement is made.
    install_speech_output([&](SpeechRequest) { ++handed; }, [&c] { return c.availability; });
    DisplayCalibration settings;
    settings.start_fullscreen = false;
    // Set before booting, unlike in make_app, so that the application starts in the case's
    // language.
    settings.language = c.language;
    PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
    add_groups(app);
    send(app, circuit_message::FetchInfo{});
    const std::string shown = app.circuit_panel.status.value_or("");
    // The start is compared only up to the group's name, because the words after it depend on the
    // language. The note must be the last line, after a newline.
    EXPECT_EQ(shown.rfind("[A] ", 0), 0u) << shown;
    EXPECT_TRUE(shown.ends_with(std::string("\n") + c.note)) << shown;
    send(app, circuit_message::Next{});
    // The note belongs to the first announcement; the second status is a single line again.
    EXPECT_EQ(app.circuit_panel.status->find('\n'), std::string::npos) << *app.circuit_panel.status;
    // Both announcements reach the output even though it reported that it cannot speak:
    // availability changes the status, not the hand-over.
    EXPECT_EQ(handed, 2);
  }
  // An output that can speak, or one that has not found out yet, adds nothing.
  for (SpeechAvailability availability : {SpeechAvailability::Available, SpeechAvailability::Unknown}) {
    // The probe holds its own copy of the value here, so it does not depend on the loop variable.
    install_speech_output([](SpeechRequest) {}, [availability] { return availability; });
    PreviewerApp app = make_app();
    add_groups(app);
    send(app, circuit_message::FetchInfo{});
    EXPECT_EQ(app.circuit_panel.status, "[A] 2 item(s)");
  }
  // Leaves the recording output installed in place of the probe of the last pass.
  listen();
}

TEST(CircuitPanel, TheBuildBringsThePanelWindowBackToItsFullSize) {
  listen();
  PreviewerApp app = make_app();
  add_groups(app);
  // No panel window: the measure count still moves, no window request.
  const std::uint64_t count = app.one_to_one_measure_count;
  EXPECT_TRUE(send_for_task(app, circuit_message::FetchInfo{}).is_none());
  EXPECT_EQ(app.one_to_one_measure_count, count + 1);
  // The number is made up: the handler only has to pass it on in its task, so no real window is
  // needed.
  app.one_to_one_window = WindowId{9};
  Task task = send_for_task(app, circuit_message::FetchInfo{});
  EXPECT_EQ(app.one_to_one_measure_count, count + 2);
  // Gives null if the task is of another kind, and the assertion then ends the test before the
  // fields are read.
  const auto* resize = std::get_if<task::WindowAction>(&task.kind);
  ASSERT_NE(resize, nullptr);
  EXPECT_EQ(resize->op, task::WindowOp::Resize);
  EXPECT_EQ(resize->window, WindowId{9});
  EXPECT_EQ(resize->size, (Size2{420.0f, 900.0f}));
}

}  // namespace
}  // namespace vorn::previewer::circuit
