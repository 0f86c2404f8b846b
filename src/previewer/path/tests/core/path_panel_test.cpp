/*
 * Drives the path panel without a real window: each test boots an app, sends it messages or calls
 * the click handlers directly, and then looks at the status text, mode flags, document and undo
 * list. For a picking mode the start message comes first, then the test fills in the picked
 * handles itself and sends the confirming message. Window changes, file dialogs and background
 * reads come back as tasks, which the tests inspect or run by hand. The edits checked here leave
 * one undo entry for the whole action, or none if nothing changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "previewer/circuit_panel.hpp"
#include "previewer/path_panel.hpp"
#include "previewer/path/path_queries.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/text_conversion.hpp"
#include "previewer/path/text_rules.hpp"
#include "previewer/templates/line_number_template.hpp"

namespace vorn::previewer::path {
namespace {

// The path lines of the drawing other than `except`, in document order.
std::vector<std::pair<zaruziru::Handle, zaruziru::LwPolyline>> lines_left_beside(const zaruziru::Document& document,
                                                                                 zaruziru::Handle except) {
  // The scan also returns tagged blocks, which the cast drops. The polylines are copied out, so
  // the result does not depend on the document's own entities.
  std::vector<std::pair<zaruziru::Handle, zaruziru::LwPolyline>> out;
  for (zaruziru::Handle h : scan_path_entities(document))
    if (const auto* line = document.get_entity_as<zaruziru::LwPolyline>(h); line && h != except) out.emplace_back(h, *line);
  return out;
}

// The tests compare status texts word for word, so the language is fixed to English. Only the app
// is kept from what booting returns.
PreviewerApp make_app() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  PreviewerApp app = PreviewerApp::boot_with(settings, std::nullopt).first;
  app.ui_text.current_language = "en";
  app.line_weight_text = "2";
  return app;
}

// Builds a bare definition: one attribute definition per tag, with the tag as prompt and an empty
// default. The record goes into the table first, because the definitions are then added to it by
// name.
void add_line_number_block(zaruziru::Document& document) {
  zaruziru::BlockRecord record{std::string(kLineNumberBlock)};
  record.handle = document.allocate_handle();
  (void)document.block_records.add(record);
  for (std::string_view tag : kLineNumberTags)
    (void)document.add_entity_to_block(
        std::make_shared<zaruziru::AttributeDefinition>(std::string(tag), std::string(tag), ""), kLineNumberBlock);
}

// A caller that drops the returned task also drops the window change or background work it
// describes; the changes to the app itself have been made by then.
Task send(PreviewerApp& app, PathMessage message) { return path::handle_path_message(app, std::move(message)); }

// Counts the edits that can be undone, so comparing it before and after a message shows whether
// the message recorded one.
std::size_t history(const PreviewerApp& app) { return app.undo_history.undo_list().size(); }

TEST(PathPanel, FinishedPathWithItsSplitsIsOneEdit) {
  PreviewerApp app = make_app();
  auto line = make_path_polyline(app.scene->document, {{0, 0, 0}, {10, 0, 0}}, {}, 1.0);
  // Entities added straight to the scene leave no undo entry, so the counts below cover only what
  // the panel does.
  const zaruziru::Handle old = *app.scene->add_entity(line);
  // The block sits on the line's end at (10, 0) and names the line by its handle, so it has to be
  // pointed elsewhere when that line is replaced.
  auto block = std::make_shared<zaruziru::Insert>(kLineNumberBlock, zaruziru::Vector3{10, 0, 0});
  block->attributes.emplace_back(std::string(kTagLineNumber), "W1");
  block->attributes.emplace_back(std::string(kTagBranchHandle), handle_text(old));
  block->attributes.emplace_back(std::string(kTagBranchEnd), "End");
  tag_path_xdata(app.scene->document, *block);
  const zaruziru::Handle block_handle = *app.scene->add_entity(block);

  send(app, path_message::DrawStart{});
  EXPECT_TRUE(app.path_drawing);
  // (4, 0) lies on the old line, so finishing a path that starts here cuts that line in two. A
  // single point makes no segment yet, hence no entity.
  add_path_point(app, {4, 0, 0});
  EXPECT_FALSE(app.path_temp_entity);
  add_path_point(app, {4, 10, 0});
  ASSERT_TRUE(app.path_temp_entity);
  const zaruziru::Handle drawn = *app.path_temp_entity;
  add_path_point(app, {8, 10, 0});
  EXPECT_EQ(app.path_temp_entity, drawn);  // rewritten under the same handle
  // Takes back (8, 10, 0) and leaves the one segment from (4, 0) to (4, 10), which is what the
  // status counts below.
  send(app, path_message::UndoPoint{});
  send(app, path_message::DrawFinish{});
  // Finishing ends the path but not the mode, so the next path can begin at once.
  EXPECT_TRUE(app.path_drawing);
  EXPECT_EQ(history(app), 1u);
  EXPECT_EQ(app.scene->document.get_entity(old), nullptr);
  // The old line is replaced by (0, 0)-(4, 0) and (4, 0)-(10, 0); the drawn path is left out by
  // its handle.
  const auto lines = lines_left_beside(app.scene->document, drawn);
  ASSERT_EQ(lines.size(), 2u);
  const auto* moved = app.scene->document.get_entity_as<zaruziru::Insert>(block_handle);
  // The block keeps its own handle, but its branch handle now names the second part, the one that
  // still reaches (10, 0).
  EXPECT_EQ(find_attribute(*moved, kTagBranchHandle)->value, handle_text(lines[1].first));
  EXPECT_EQ(app.path_panel.status_text,
            "Path line created (1 segments, handle " + handle_text(drawn) + ").");

  // The finished path's points are gone, so a second finish has nothing to build: it is refused
  // and records no edit.
  send(app, path_message::DrawFinish{});
  EXPECT_EQ(app.path_panel.status_text, "At least 2 vertices are required.");
  EXPECT_EQ(history(app), 1u);
  // Undo brings the whole line back and takes the new one and the parts away.
  ASSERT_TRUE(app.undo_history.undo(*app.scene));
  EXPECT_NE(app.scene->document.get_entity(old), nullptr);
  EXPECT_EQ(app.scene->document.get_entity(drawn), nullptr);
}

TEST(PathPanel, UndoPointWalksTheDrawingBack) {
  PreviewerApp app = make_app();
  send(app, path_message::DrawStart{});
  send(app, path_message::ArcMode{});
  EXPECT_EQ(app.path_panel.status_text, "Arc mode enabled.");
  // A marker text shows whether the next message writes a status: choosing the mode that is
  // already on must leave it alone.
  app.path_panel.status_text = "kept";
  send(app, path_message::ArcMode{});
  EXPECT_EQ(app.path_panel.status_text, "kept");
  // The first segment is drawn as an arc and the second as a line, so undoing the second has to
  // bring back the mode of the first.
  add_path_point(app, {0, 0, 0});
  add_path_point(app, {10, 10, 0});
  send(app, path_message::LineMode{});
  add_path_point(app, {20, 10, 0});
  send(app, path_message::UndoPoint{});
  EXPECT_TRUE(app.path_panel.arc_mode);  // the last remaining segment is an arc
  // Copied out of the optional, because the next undo empties it and the handle is still needed to
  // look for the entity.
  const zaruziru::Handle drawn = *app.path_temp_entity;
  EXPECT_EQ(app.scene->document.get_entity_as<zaruziru::LwPolyline>(drawn)->vertices.size(), 2u);
  // One point is left, too few for a polyline, so the entity leaves the document while the point
  // stays as the start of the path.
  send(app, path_message::UndoPoint{});
  EXPECT_FALSE(app.path_temp_entity);
  EXPECT_EQ(app.scene->document.get_entity(drawn), nullptr);
  EXPECT_EQ(app.path_points.size(), 1u);
  send(app, path_message::UndoPoint{});
  EXPECT_TRUE(app.path_points.empty());
  // No path was finished since the mode began, so the cancellation is reported even with no points
  // left. The preview entity came and went without an undo entry.
  send(app, path_message::DrawCancel{});
  EXPECT_FALSE(app.path_drawing);
  EXPECT_EQ(app.path_panel.status_text, "Drawing cancelled.");
  EXPECT_EQ(history(app), 0u);
}

// A path finished in the drawing mode is told in the main window's status line (the panel is hidden
// meanwhile); leaving the mode afterwards keeps that word, and only an unfinished path is cancelled.
TEST(PathPanel, AFinishedPathIsToldAndLeavingTheModeKeepsIt) {
  PreviewerApp app = make_app();
  send(app, path_message::DrawStart{});
  add_path_point(app, {0, 0, 0});
  add_path_point(app, {10, 0, 0});
  send(app, path_message::DrawFinish{});
  ASSERT_TRUE(app.path_panel.status_text);
  EXPECT_NE(app.path_panel.status_text->find("1"), std::string::npos) << *app.path_panel.status_text;
  // Both optionals must hold the same text, so a message set only in the panel fails here.
  EXPECT_EQ(app.status_text, app.path_panel.status_text);
  // A copy, so that the check after cancelling compares with the text as it was when the path was
  // finished.
  const std::string done = *app.path_panel.status_text;
  send(app, path_message::DrawCancel{});
  EXPECT_FALSE(app.path_drawing);
  EXPECT_EQ(app.path_panel.status_text, done);

  // Cancelled with a path under way, the mode says so.
  send(app, path_message::DrawStart{});
  add_path_point(app, {0, 5, 0});
  send(app, path_message::DrawCancel{});
  EXPECT_EQ(app.path_panel.status_text, "Drawing cancelled.");
}

TEST(PathPanel, BatchPlacementIsOneEditPerClick) {
  PreviewerApp app = make_app();
  add_line_number_block(app.scene->document);
  // S6 stands in all five rows, once in the second sleeve column (L1) and four times in the first,
  // so it yields five blocks across three circuits.
  app.path_panel.circuit_table.rows = {{"回路号", "线号", "护套1", "护套2"},
                                       {"C1", "L1", "S5", "S6"}, {"C1", "L2", "S6", "S7"}, {"C2", "L3", "S6", "S8"},
                                       {"C2", "L4", "S6", "S9"}, {"C3", "L5", "S6", "S1"}};
  auto sleeve = std::make_shared<zaruziru::Text>();
  sleeve->value = "S6";
  const zaruziru::Handle sleeve_handle = *app.scene->add_entity(sleeve);
  auto other = std::make_shared<zaruziru::Text>();
  // S0 occurs in no row; it checks a pick that matches nothing.
  other->value = "S0";
  const zaruziru::Handle other_handle = *app.scene->add_entity(other);

  send(app, path_message::BatchStart{});
  EXPECT_TRUE(app.batch_pick_active) << app.path_panel.status_text.value_or("");
  const std::size_t base = history(app);  // the block taken from the template again
  EXPECT_EQ(base, 1u);
  // The picks are kept twice, as a list and as a set, and both have to hold the same handles.
  app.sleeve_texts = {sleeve_handle, other_handle};
  app.sleeve_text_set = {sleeve_handle, other_handle};
  send(app, path_message::BatchPickConfirm{});
  EXPECT_EQ(app.path_panel.status_text, "2 sleeve number(s) picked.");
  EXPECT_EQ(history(app), base + 1);  // the recoloured sleeves
  EXPECT_EQ(app.scene->document.get_entity(sleeve_handle)->color(), zaruziru::Color::index(2));
  ASSERT_TRUE(app.batch_point_active);
  // The first click serves S6: five blocks are added in one edit, so a single undo takes them all
  // away.
  place_next_batch(app, {100, 50, 0});
  EXPECT_EQ(history(app), base + 2);
  EXPECT_EQ(app.undo_history.undo_list().back().entity_changes.size(), 5u);
  EXPECT_EQ(app.path_panel.status_text, "Inserted 5 line-number block(s).");
  // The sleeve texts carry no path record, so the five entities found are the inserted blocks.
  EXPECT_EQ(scan_path_entities(app.scene->document).size(), 5u);
  place_next_batch(app, {0, 0, 0});  // the second sleeve matched nothing
  EXPECT_EQ(history(app), base + 2);
  EXPECT_EQ(app.path_panel.status_text, "Inserted 0 line-number block(s).");
  // With both sleeves used up, the batch goes back from placing to picking instead of ending.
  EXPECT_TRUE(app.batch_pick_active);
  EXPECT_FALSE(app.batch_point_active);
}

// Starting a batch takes the line-number block from its template again, even over a complete one:
// one edit, which UNDO takes back to the drawing's own definition and REDO forward again.
TEST(PathPanel, TheBatchsTemplateImportIsOneEditThatUndoTakesBack) {
  PreviewerApp app = make_app();
  add_line_number_block(app.scene->document);
  auto mark = std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {1, 1, 0}));
  // Added to the definition directly, without an undo entry. The template lacks this line, so its
  // handle shows which definition is in place.
  const zaruziru::Handle own = *app.scene->document.add_entity_to_block(mark, kLineNumberBlock);
  app.path_panel.circuit_table.rows = {{"回路号", "线号", "护套1", "护套2"}, {"C1", "L1", "S5", "S6"}};
  // Looks the record up anew at each call and returns a copy of its handles, so a list taken
  // earlier is not changed by an import, undo or redo.
  const auto definition = [&] { return app.scene->document.block_records.get(kLineNumberBlock)->entity_handles; };
  const std::vector<zaruziru::Handle> before = definition();
  const std::size_t entities = app.scene->document.entities.size();

  send(app, path_message::BatchStart{});
  ASSERT_TRUE(app.batch_pick_active) << app.path_panel.status_text.value_or("");
  EXPECT_EQ(history(app), 1u);
  const std::vector<zaruziru::Handle> imported = definition();
  // The import replaces the content instead of adding to it: the line has left both the
  // definition's list and the document.
  EXPECT_EQ(std::count(imported.begin(), imported.end(), own), 0);
  EXPECT_EQ(app.scene->document.get_entity(own), nullptr);
  EXPECT_TRUE(templates::line_number_block_complete(app.scene->document));

  ASSERT_TRUE(app.undo_history.undo(*app.scene));
  EXPECT_EQ(definition(), before);
  EXPECT_NE(app.scene->document.get_entity(own), nullptr);
  // The equal count shows that undo also removed the imported entities from the document, not just
  // from the definition's list.
  EXPECT_EQ(app.scene->document.entities.size(), entities);
  ASSERT_TRUE(app.undo_history.redo(*app.scene));
  // Redo brings back the same handles as the first import, so later edits that refer to them stay
  // valid.
  EXPECT_EQ(definition(), imported);
  EXPECT_EQ(app.scene->document.get_entity(own), nullptr);
  for (zaruziru::Handle h : imported) EXPECT_NE(app.scene->document.get_entity(h), nullptr);
}

TEST(PathPanel, ConfirmingSleevesWithoutTextsShowsThePanelAgain) {
  PreviewerApp app = make_app();
  add_line_number_block(app.scene->document);
  // Gives the app a window id for the hide and show actions checked below.
  app.one_to_one_window = WindowId{7};
  app.path_panel.circuit_table.rows = {{"回路号", "线号", "护套1", "护套2"}, {"C1", "L1", "S5", "S6"}};
  auto line = make_path_polyline(app.scene->document, {{0, 0, 0}, {1, 0, 0}}, {}, 1.0);
  const zaruziru::Handle handle = *app.scene->add_entity(line);
  Task hide = send(app, path_message::BatchStart{});
  ASSERT_TRUE(std::holds_alternative<task::WindowAction>(hide.kind));
  EXPECT_EQ(std::get<task::WindowAction>(hide.kind).op, task::WindowOp::SetHidden);
  // The only pick is a polyline, not a text, so confirming finds no sleeve number.
  app.sleeve_texts = {handle};
  app.sleeve_text_set = {handle};
  Task shown = send(app, path_message::BatchPickConfirm{});
  EXPECT_EQ(app.path_panel.status_text, "0 sleeve number(s) picked.");
  // Without a sleeve there is nothing to place, so the confirm leaves the picking mode and the
  // returned task shows the window again.
  EXPECT_FALSE(app.in_interactive_mode());
  ASSERT_TRUE(std::holds_alternative<task::WindowAction>(shown.kind));
  EXPECT_EQ(std::get<task::WindowAction>(shown.kind).op, task::WindowOp::SetWindowed);
  EXPECT_FALSE(app.path_panel.panel_hidden);
}

TEST(PathPanel, MarkerDeletionIsOneEditOrNone) {
  PreviewerApp app = make_app();
  // With no marker in the drawing the count is still reported, but no empty edit is recorded.
  send(app, path_message::DeleteTemp{});
  EXPECT_EQ(app.path_panel.status_text, "Deleted 0 temporary marker(s).");
  EXPECT_EQ(history(app), 0u);
  for (int i = 0; i < 3; ++i) app.scene->add_entity(temp_path_polyline(app.scene->document, i, i));
  send(app, path_message::DeleteTemp{});
  EXPECT_EQ(app.path_panel.status_text, "Deleted 3 temporary marker(s).");
  EXPECT_EQ(history(app), 1u);
  EXPECT_TRUE(temp_entity_handles(app.scene->document).empty());
  // One undo brings back all three markers, since they were deleted together.
  app.undo_history.undo(*app.scene);
  EXPECT_EQ(temp_entity_handles(app.scene->document).size(), 3u);
}

TEST(PathPanel, TextsBecomeLineNumberBlocksAndBlocksGetTheirBranch) {
  PreviewerApp app = make_app();
  add_line_number_block(app.scene->document);
  auto text = std::make_shared<zaruziru::Text>();
  text->value = "A12";
  // Position, rotation, layer and width factor are set to values other than the defaults, so each
  // one found on the block must have come from the text.
  text->insertion_point = {10, 20, 0};
  text->height = 2.5;
  text->rotation = 0.5;
  text->width_factor = 0.8;
  text->common.layer = "WIRES";
  const zaruziru::Handle text_handle = *app.scene->add_entity(text);
  auto mtext = std::make_shared<zaruziru::MText>();
  // The string holds an inline width code inside braces; the escaped backslash is a single one in
  // the text.
  mtext->value = "{\\W0.8;A13}";
  const zaruziru::Handle mtext_handle = *app.scene->add_entity(mtext);
  auto plain = std::make_shared<zaruziru::Line>();
  const zaruziru::Handle line_handle = *app.scene->add_entity(plain);

  send(app, path_message::PickTextStart{});
  // The line is picked along with the texts; the conversion must skip it and leave it in the
  // drawing.
  app.picked_texts = {text_handle, mtext_handle, line_handle};
  app.picked_text_set = {text_handle, mtext_handle, line_handle};
  send(app, path_message::PickTextConvert{});
  EXPECT_EQ(app.path_panel.status_text, "Converted 2 text(s) to line-number blocks.");
  EXPECT_TRUE(app.text_pick_active);
  EXPECT_EQ(history(app), 1u);
  EXPECT_EQ(app.scene->document.get_entity(text_handle), nullptr);
  EXPECT_NE(app.scene->document.get_entity(line_handle), nullptr);
  // The new block's handle is not known in advance, so it is found by its first attribute. The
  // check for an empty list comes first, as other inserts may have no attributes.
  const zaruziru::Insert* block = nullptr;
  for (const auto& entity : app.scene->document.iter_entities())
    if (const auto* insert = entity->get_if<zaruziru::Insert>();
        insert && !insert->attributes.empty() && insert->attributes[0].value == "A12")
      block = insert;
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->insertion_point, (zaruziru::Vector3{10, 20, 0}));
  EXPECT_EQ(block->rotation, 0.5);
  EXPECT_EQ(block->common.layer, "WIRES");
  ASSERT_EQ(block->attributes.size(), 4u);
  // The text goes into the first attribute, which is shown, and again into the second, which is
  // hidden. The third stays empty until a branch is assigned.
  EXPECT_EQ(block->attributes[0].value, "A12");
  EXPECT_FALSE(block->attributes[0].invisible);
  EXPECT_EQ(block->attributes[0].width_factor, 0.8);
  EXPECT_EQ(block->attributes[1].value, "A12");
  EXPECT_TRUE(block->attributes[1].invisible);
  EXPECT_EQ(block->attributes[2].value, "");
  // One temporary marker for each converted text, and none for the skipped line.
  EXPECT_EQ(temp_entity_handles(app.scene->document).size(), 2u);
  // The width code counts only inside braces and with a well-formed number; otherwise the factor
  // is 1.0.
  EXPECT_EQ(mtext_width_factor("{\\W0.8;A12}"), 0.8);
  for (const char* other : {"{\\W.;A12}", "{\\W1.;A12}", "\\W0.8;A12", "{\\W;A}"}) EXPECT_EQ(mtext_width_factor(other), 1.0);

  // Assigning: the block at (10, 20) is nearer the end of the path (0, 0)-(10, 19).
  const zaruziru::Handle block_handle = block->handle();
  // From the block, the path's end at (10, 19) is 1 away and its start about 22.4, hence "End"
  // below.
  auto path_line = make_path_polyline(app.scene->document, {{0, 0, 0}, {10, 19, 0}}, {}, 1.0);
  const zaruziru::Handle path_handle = *app.scene->add_entity(path_line);
  send(app, path_message::BranchStart{});
  // Blocks and lines are picked together in one list; the confirm sorts them by kind.
  app.picked_paths = {block_handle, path_handle};
  app.picked_path_set = {block_handle, path_handle};
  send(app, path_message::BranchConfirm{});
  EXPECT_EQ(app.path_panel.status_text, "Updated branch handle on 1 line-number block(s).");
  // Fetched again by handle, because the pointer found earlier need not survive an edit of the
  // entity.
  const auto* assigned = app.scene->document.get_entity_as<zaruziru::Insert>(block_handle);
  EXPECT_EQ(find_attribute(*assigned, kTagBranchHandle)->value, handle_text(path_handle));
  EXPECT_EQ(find_attribute(*assigned, kTagBranchEnd)->value, "End");
  EXPECT_EQ(history(app), 2u);
  EXPECT_TRUE(app.branch_pick_active);
  // A line alone gives nothing to assign: the panel asks for blocks.
  app.picked_paths = {path_handle};
  app.picked_path_set = {path_handle};
  send(app, path_message::BranchConfirm{});
  EXPECT_EQ(app.path_panel.status_text, "No line-number blocks are selected; select the blocks to associate.");
}

TEST(PathPanel, SpreadsheetResultsReachTheTable) {
  PreviewerApp app = make_app();
  Task dialog = send(app, path_message::ImportCircuitTable{});
  ASSERT_TRUE(std::holds_alternative<task::FileDialog>(dialog.kind));
  // Closing the file dialog without a choice must start no read.
  EXPECT_TRUE(send(app, path_message::CircuitTableChosen{std::nullopt}).is_none());
  Task read = send(app, path_message::CircuitTableChosen{std::filesystem::path("/nonexistent/回路.xlsx")});
  ASSERT_TRUE(std::holds_alternative<task::Background>(read.kind));
  // Runs the background work on the spot; it yields the message that a finished read sends to the
  // panel.
  PreviewerMessage result = std::get<task::Background>(read.kind).work();
  // Set after the read began, so the check below shows that a failed read leaves the current table
  // alone.
  app.path_panel.circuit_table.rows = {{"kept"}};
  path::handle_path_message(app, std::move(std::get<message::Path>(result).message));
  EXPECT_EQ(app.path_panel.status_text, "Failed to read circuit table: open xlsx: not found");
  EXPECT_EQ(app.path_panel.circuit_table.rows, (circuit::TableRows{{"kept"}}));

  // L1 and L2 meet at sleeve X2, hole 1, and so form one circuit; L3 touches neither and forms the
  // second. That gives 3 rows, 2 circuits and, with the header, 4 table rows.
  auto built = std::make_shared<CircuitTableReadResult>(CircuitTableReadResult{circuit::build_circuit_table(
      {{"线号", "护套1", "孔位1", "护套2", "孔位2", "回路号"},
       {"L1", "X1", "1", "X2", "1", ""},
       {"L2", "X2", "1", "X3", "2", ""},
       {"L3", "X9", "9", "X8", "8", ""}})});
  // The generation number ties a result to the read that asked for it, so it has to be the current
  // one to be taken. The test keeps its own reference to the result.
  path::handle_path_message(app, path_message::CircuitTableRead{app.path_panel.table_read_generation, built});
  EXPECT_EQ(app.path_panel.status_text, "Circuit table loaded: 3 row(s), 2 circuit(s).");
  EXPECT_EQ(app.path_panel.circuit_table.rows.size(), 4u);
  // A result of an older read is not taken.
  path::handle_path_message(app, path_message::CircuitTableRead{app.path_panel.table_read_generation - 1, built});
  EXPECT_EQ(app.path_panel.circuit_table.rows.size(), 4u);
  // A result nothing else holds is taken over, and the table it replaces is freed off the GUI thread.
  Task taken = path::handle_path_message(
      app, path_message::CircuitTableRead{app.path_panel.table_read_generation,
                                          std::make_shared<CircuitTableReadResult>(CircuitTableReadResult{
                                              circuit::build_circuit_table({{"线号"}, {"L7"}})})});
  EXPECT_EQ(app.path_panel.circuit_table.rows.size(), 2u);
  const auto frees = [](const Task& t) { return std::holds_alternative<task::Release>(t.kind); };
  // The release may be the returned task itself or one among several in a batch, so both forms are
  // accepted.
  const auto* batch = std::get_if<task::Batch>(&taken.kind);
  EXPECT_TRUE(frees(taken) || (batch && std::any_of(batch->tasks.begin(), batch->tasks.end(), frees)));
}

// A sheet that lacks a column the circuits come from loads without circuits, and the status names
// the column; an aliased header ("孔1" for "孔位1") is no missing column.
TEST(PathPanel, ASheetWithoutACircuitColumnSaysWhichColumnIsMissing) {
  struct Case {
    circuit::TableRow header;
    std::string status;
  };
  // Missing columns are listed in a fixed order. The third header lacks three, while its "孔1"
  // counts as 孔位1 and is not listed.
  const Case cases[] = {
      {{"线号", "护套1", "孔位1", "护套2", "孔位2"},
       "Circuit table loaded: 1 row(s), no circuits: the sheet has no column 回路号."},
      {{"线号", "护套1", "孔位1", "护套2", "回路号"},
       "Circuit table loaded: 1 row(s), no circuits: the sheet has no column 孔位2."},
      {{"护套1", "孔1", "护套2"}, "Circuit table loaded: 1 row(s), no circuits: the sheet has no column 线号, 孔位2, 回路号."},
      {{"线号", "护套1", "孔1", "护套2", "孔2", "回路号"}, "Circuit table loaded: 1 row(s), 1 circuit(s)."},
  };
  for (const Case& c : cases) {
    // A new app for each case, so no status or table carries over from the one before.
    PreviewerApp app = make_app();
    // The data row is as wide as its header, with "A1" in each cell, so that only the header
    // decides whether circuits can be built.
    circuit::TableRows rows{c.header, circuit::TableRow(c.header.size(), "A1")};
    auto built = std::make_shared<CircuitTableReadResult>(CircuitTableReadResult{circuit::build_circuit_table(std::move(rows))});
    path::handle_path_message(app, path_message::CircuitTableRead{app.path_panel.table_read_generation, built});
    EXPECT_EQ(app.path_panel.status_text, c.status);
    EXPECT_EQ(app.path_panel.circuit_table.rows.size(), 2u);
  }
}

}  // namespace
}  // namespace vorn::previewer::path
