// The one history of the drawing's edits: a transform, a grip drag, a deletion and an addition each
// make one entry; UNDO brings the drawing back as it was, REDO as it was edited; a cancelled drag
// leaves no entry; a change inside a block definition renews everything derived from the drawing.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "previewer/edit_ops/grip_drag.hpp"
#include "previewer/edit_ops/scene_transform.hpp"
#include "previewer/edit_ops/undo_steps.hpp"
#include "previewer/open_flow.hpp"
#include "previewer/previewer_app.hpp"
#include "../../../../zaruziru/tests/support/read_comparison.hpp"

namespace vorn::previewer {
namespace {

using zaruziru::Handle;
using zaruziru::Vector3;

// Each test starts from a fresh app with no file given and adds its own entities outside an undo
// bracket, so the history begins empty. Edits then run between begin_undo_step and
// record_undo_step, or through delete_with_history and the grip calls, which open and close the
// entry themselves. Undo and redo go through app messages, or straight to undo_history where a
// test wants the bare step. Drawings are compared as whole DXF texts, so a difference in any
// written value fails, not just one in the edited field.
PreviewerApp history_app() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  return PreviewerApp::boot_with(settings, std::nullopt).first;
}

// The drawing as written, without the next free handle: an undone addition keeps its handle used.
std::string drawing_text(const PreviewerApp& app) {
  std::string text = zaruziru::test_support::written_dxf(app.scene->document);
  const std::size_t seed = text.find("$HANDSEED");
  if (seed != std::string::npos) {
    // The variable's name is followed by a group code line and then the value. In
    // "$HANDSEED\n5\n2F\n", value is the newline after 5 and end the one after 2F, so the erase
    // removes "2F\n" and leaves the rest of the text aligned.
    const std::size_t value = text.find("\n", text.find("\n", seed) + 1);
    const std::size_t end = text.find("\n", value + 1);
    if (value != std::string::npos && end != std::string::npos) text.erase(value + 1, end - value);
  }
  return text;
}

// Tests keep handles and look the entity up again after an edit, as an undone deletion brings it
// back under the same handle.
struct HistoryDrawing {
  Handle line, circle, arc;
};

// The entities are added without a bracket, so they make no history entry and an undo cannot take
// them away. They also leave has_unsaved_edits false, which the saved-state test relies on.
HistoryDrawing add_history_entities(PreviewerApp& app) {
  HistoryDrawing d;
  d.line = *app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {10, 0, 0})));
  zaruziru::Circle circle;
  circle.center = {5, 5, 0};
  circle.radius = 2;
  d.circle = *app.scene->add_entity(std::make_shared<zaruziru::Circle>(circle));
  zaruziru::Arc arc;
  arc.center = {-3, 1, 0};
  arc.radius = 1.5;
  arc.start_angle = 0.25;
  arc.end_angle = 2.0;
  d.arc = *app.scene->add_entity(std::make_shared<zaruziru::Arc>(arc));
  return d;
}

entities::EntityTransform move_by(double x, double y) {
  return entities::EntityTransform{entities::EntityTransform::Move{Vector3{x, y, 0}}};
}

TEST(EditHistory, EveryEditKindIsOneEntryThatUndoAndRedoPutBack) {
  // The run function makes the edit and also closes its entry. It returns void because the fatal
  // ASSERT macros used inside it can only return from a void function.
  struct Edit {
    const char* name;
    std::function<void(PreviewerApp&, const HistoryDrawing&)> run;
  };
  const Edit edits[] = {
      {"move",
       [](PreviewerApp& app, const HistoryDrawing& d) {
         // The bracket must open before the first change: what is changed between the two calls
         // becomes the entry.
         begin_undo_step(app);
         const std::vector<Handle> handles{d.line, d.circle, d.arc};
         transform_scene_entities(*app.scene, handles, move_by(3, -4));
         record_undo_step(app);
       }},
      {"rotate",
       [](PreviewerApp& app, const HistoryDrawing& d) {
         begin_undo_step(app);
         const std::vector<Handle> handles{d.circle, d.arc};
         // Undo must give back the exact text. Turning the entities back by the opposite angle
         // could leave rounding residue in the coordinates, which the string comparison would
         // show.
         transform_scene_entities(
             *app.scene, handles,
             entities::EntityTransform{entities::EntityTransform::Rotate{{1, 1, 0}, {0, 0, 1}, std::numbers::pi / 3}});
         record_undo_step(app);
       }},
      {"mirror",
       [](PreviewerApp& app, const HistoryDrawing& d) {
         begin_undo_step(app);
         const std::vector<Handle> handles{d.arc, d.line};
         transform_scene_entities(*app.scene, handles,
                                  entities::EntityTransform{entities::EntityTransform::Mirror{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
         record_undo_step(app);
       }},
      {"grip drag",
       [](PreviewerApp& app, const HistoryDrawing& d) {
         // Grabbing the grip opens the entry and end_grip_drag closes it, so the two pointer moves
         // in between count as one edit and one revision.
         ASSERT_TRUE(grab_grip(app, d.line, 1, {10, 0, 0}, false));
         drag_held_grip(app, {12, 1, 0});
         drag_held_grip(app, {14, 2, 0});
         end_grip_drag(app);
       }},
      {"delete",
       [](PreviewerApp& app, const HistoryDrawing& d) {
         ASSERT_TRUE(delete_with_history(app, {d.circle, d.arc}));
       }},
      {"add",
       [](PreviewerApp& app, const HistoryDrawing&) {
         begin_undo_step(app);
         ASSERT_TRUE(app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({1, 1, 0}, {2, 2, 0}))));
         record_undo_step(app);
       }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    PreviewerApp app = history_app();
    const HistoryDrawing d = add_history_entities(app);
    // The selection is set before the edit, because the undo is expected to bring back the
    // selection as it stood when the edit began.
    app.scene->set_selected_handles(scene::HandleSet{d.line});
    const std::string before = drawing_text(app);
    const std::uint64_t revision = app.edit_revision;
    edit.run(app, d);
    const std::string edited = drawing_text(app);
    // Without this check an edit that did nothing would pass the undo and redo comparisons below.
    ASSERT_NE(edited, before) << "the edit changed nothing";
    ASSERT_EQ(app.undo_history.undo_list().size(), 1u);
    EXPECT_EQ(app.edit_revision, revision + 1);
    // An empty change log shows that the bracket is closed and later changes are no longer
    // collected.
    EXPECT_FALSE(app.scene->change_log);

    app.update(message::Undo{});
    EXPECT_EQ(drawing_text(app), before);
    EXPECT_EQ(app.undo_history.undo_list().size(), 0u);
    EXPECT_EQ(app.undo_history.redo_list().size(), 1u);
    EXPECT_EQ(sorted_selection(*app.scene), std::vector<Handle>{d.line}) << "the selection when the edit began";

    app.update(message::Redo{});
    EXPECT_EQ(drawing_text(app), edited);
    EXPECT_EQ(app.undo_history.undo_list().size(), 1u);
    EXPECT_EQ(app.undo_history.redo_list().size(), 0u);
    // Nothing more to redo; undo once more goes back again.
    app.update(message::Redo{});
    // A redo with an empty redo list must leave the drawing as it is.
    EXPECT_EQ(drawing_text(app), edited);
    app.update(message::Undo{});
    EXPECT_EQ(drawing_text(app), before);
  }
}

TEST(EditHistory, SeveralEditsUndoInReverseOrderAndANewEditEndsTheRedoChain) {
  PreviewerApp app = history_app();
  const HistoryDrawing d = add_history_entities(app);
  // states[k] is the drawing after k edits. The moves are 1, 2 and 3 units, so the line starts at
  // x = 0, 1, 3 and 6 in turn, and no two states share a text.
  std::vector<std::string> states{drawing_text(app)};
  for (int step = 1; step <= 3; ++step) {
    begin_undo_step(app);
    const std::vector<Handle> handles{d.line};
    transform_scene_entities(*app.scene, handles, move_by(step, 0));
    ASSERT_TRUE(record_undo_step(app));
    states.push_back(drawing_text(app));
  }
  for (int step = 3; step >= 1; --step) {
    app.update(message::Undo{});
    // Undoing edit 3 must give states[2], where the line starts at x = 3, and undoing edit 1 gives
    // states[0].
    EXPECT_EQ(drawing_text(app), states[static_cast<std::size_t>(step - 1)]) << step;
  }
  app.update(message::Redo{});
  EXPECT_EQ(drawing_text(app), states[1]);
  // One entry stands on the undo list and two on the redo list here. The deletion is pushed as the
  // second undo entry and empties the redo list, since those edits no longer follow from this
  // drawing.
  ASSERT_TRUE(delete_with_history(app, {d.arc}));
  EXPECT_TRUE(app.undo_history.redo_list().empty());
  EXPECT_EQ(app.undo_history.undo_list().size(), 2u);
  // A bracket that touched nothing adds nothing.
  begin_undo_step(app);
  EXPECT_FALSE(record_undo_step(app));
  EXPECT_EQ(app.undo_history.undo_list().size(), 2u);
}

// As a finished save records it: the revision and where the history stands.
void mark_saved(PreviewerApp& app) {
  // The three fields are copied directly, so the tests can place a save at any point of the
  // history without writing a file.
  app.saved_revision = app.edit_revision;
  app.saved_history_position = app.undo_history.position();
  app.saved_history_steps = app.undo_history.steps();
}

TEST(EditHistory, UndoingBackToTheSavedDrawingLeavesNothingUnsaved) {
  PreviewerApp app = history_app();
  const HistoryDrawing d = add_history_entities(app);
  EXPECT_FALSE(app.has_unsaved_edits());
  ASSERT_TRUE(delete_with_history(app, {d.line}));
  EXPECT_TRUE(app.has_unsaved_edits());
  mark_saved(app);
  EXPECT_FALSE(app.has_unsaved_edits());
  ASSERT_TRUE(delete_with_history(app, {d.circle}));
  EXPECT_TRUE(app.has_unsaved_edits());
  app.update(message::Undo{});
  EXPECT_FALSE(app.has_unsaved_edits()) << "back at the saved drawing";
  // This undoes the deletion of the line, which was made before the save, so the drawing now
  // differs from the saved one in the other direction.
  app.update(message::Undo{});
  EXPECT_TRUE(app.has_unsaved_edits()) << "before the saved drawing";
  app.update(message::Redo{});
  EXPECT_FALSE(app.has_unsaved_edits());
  app.update(message::Redo{});
  EXPECT_TRUE(app.has_unsaved_edits());
  // A new edit after going back leads to another drawing, even when undone to a state before it.
  app.update(message::Undo{});
  app.update(message::Undo{});
  // Both deletions have been undone, so this one takes the place of the saved entry. The undo list
  // again holds one entry, just as it did at the save, yet the drawing is another one: the number
  // of entries alone cannot tell whether the drawing is saved.
  ASSERT_TRUE(delete_with_history(app, {d.arc}));
  EXPECT_TRUE(app.has_unsaved_edits());
  app.update(message::Undo{});
  EXPECT_TRUE(app.has_unsaved_edits()) << "the saved drawing's entry is gone from the history";
  // A change that bypassed the history keeps the drawing unsaved wherever the history stands.
  mark_saved(app);
  // The revision rises with no matching step in the history, whose position still equals the saved
  // one. Comparing positions alone would miss this change.
  app.edit_revision += 1;
  EXPECT_TRUE(app.has_unsaved_edits());
}

TEST(EditHistory, EntriesDroppedFromTheOldEndStillNameTheirDrawing) {
  PreviewerApp app = history_app();
  const HistoryDrawing d = add_history_entities(app);
  // Twelve edits are more than the list holds, so the oldest entries fall out. The save is marked
  // after the second, which is the oldest state the remaining entries can still lead back to.
  for (int step = 1; step <= 12; ++step) {
    begin_undo_step(app);
    const std::vector<Handle> handles{d.line};
    transform_scene_entities(*app.scene, handles, move_by(1, 0));
    ASSERT_TRUE(record_undo_step(app));
    if (step == 2) mark_saved(app);
  }
  ASSERT_EQ(app.undo_history.undo_list().size(), EditHistory::kUndoLimit);
  // Undoing all that is left ends after the second edit: the saved drawing.
  while (app.undo_history.undo(*app.scene)) app.edit_revision += 1;
  EXPECT_FALSE(app.has_unsaved_edits());
}

TEST(EditHistory, EntitiesOnLockedLayersStayAndAreNotInTheEntry) {
  PreviewerApp app = history_app();
  zaruziru::Layer locked("LOCKED");
  locked.handle = app.scene->document.allocate_handle();
  locked.locked = true;
  (void)app.scene->document.layers.add(locked);
  zaruziru::Line on_locked({0, 0, 0}, {1, 0, 0});
  on_locked.common.layer = "LOCKED";
  const Handle fixed = *app.scene->add_entity(std::make_shared<zaruziru::Line>(on_locked));
  const Handle free = *app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 1, 0}, {1, 1, 0})));
  begin_undo_step(app);
  const std::vector<Handle> handles{fixed, free};
  // Both handles are passed in; the transform itself has to leave out the entity on the locked
  // layer.
  transform_scene_entities(*app.scene, handles, move_by(5, 5));
  ASSERT_TRUE(record_undo_step(app));
  const auto& entry = app.undo_history.undo_list().back();
  // Had the locked line been recorded as well, the entry would hold two changes, even if its
  // coordinates were the same before and after.
  ASSERT_EQ(entry.entity_changes.size(), 1u);
  EXPECT_EQ(entry.entity_changes[0].handle, free);
  EXPECT_EQ(app.scene->document.get_entity_as<zaruziru::Line>(fixed)->start.x, 0.0);
  EXPECT_EQ(app.scene->document.get_entity_as<zaruziru::Line>(free)->start.x, 5.0);
  // Its grips are never held.
  EXPECT_FALSE(grab_grip(app, fixed, 0, {0, 0, 0}, false));
  EXPECT_FALSE(app.grip_drag);
}

TEST(GripDrags, TinyMovesKeepTheGripGrabbedAndCancelPutsTheEntityBackWithoutAnEntry) {
  PreviewerApp app = history_app();
  const HistoryDrawing d = add_history_entities(app);
  const std::string before = drawing_text(app);
  ASSERT_TRUE(grab_grip(app, d.line, 0, {0, 0, 0}, false));
  // A move this small counts as none: the drag stays held, moved stays false and the entity is not
  // rewritten.
  drag_held_grip(app, {1e-13, 0, 0});
  ASSERT_TRUE(app.grip_drag);
  EXPECT_FALSE(app.grip_drag->moved);
  EXPECT_EQ(drawing_text(app), before);
  drag_held_grip(app, {-2, 3, 0});
  EXPECT_TRUE(app.grip_drag->moved);
  // The document itself already holds the dragged position while the drag is running, so a cancel
  // has to write the old values back and not merely drop the preview.
  EXPECT_EQ(app.scene->document.get_entity_as<zaruziru::Line>(d.line)->start, (Vector3{-2, 3, 0}));
  EXPECT_TRUE(app.scene->is_skipped_handle(d.line)) << "the dragged entity is drawn as a preview only";
  EXPECT_FALSE(app.scene->preview_items->empty());
  // Cancelling must undo each effect of the drag: the entity's values, the skipped handle, the
  // preview items and the open change log.
  EXPECT_TRUE(cancel_grip_drag(app));
  EXPECT_FALSE(app.grip_drag);
  EXPECT_EQ(drawing_text(app), before);
  EXPECT_FALSE(app.scene->is_skipped_handle(d.line));
  EXPECT_TRUE(app.scene->preview_items->empty());
  EXPECT_TRUE(app.undo_history.undo_list().empty());
  EXPECT_FALSE(app.scene->change_log);
  // With no drag held, cancelling reports false and does nothing.
  EXPECT_FALSE(cancel_grip_drag(app));
  // A whole-entity grip takes the movement as a displacement.
  ASSERT_TRUE(grab_grip(app, d.circle, 0, {5, 5, 0}, true));
  // The grip was taken at (5, 5), so the pointer at (6, 7) and then (7, 7) means a total shift of
  // (2, 2). Adding the full offset from the start at both moves would put the centre at (8, 9).
  drag_held_grip(app, {6, 7, 0});
  drag_held_grip(app, {7, 7, 0});
  end_grip_drag(app);
  EXPECT_EQ(app.scene->document.get_entity_as<zaruziru::Circle>(d.circle)->center, (Vector3{7, 7, 0}));
  // The single entry is the finished drag; the cancelled one before it added nothing.
  EXPECT_EQ(app.undo_history.undo_list().size(), 1u);
}

TEST(GripDrags, TheDirectionGripOfRaysAndConstructionLinesTurnsThemToThePointer) {
  PreviewerApp app = history_app();
  zaruziru::Ray ray;
  ray.base_point = {1, 2, 0};
  ray.direction = {1, 0, 0};
  zaruziru::XLine xline;
  xline.base_point = {-4, 0, 0};
  xline.direction = {0, 1, 0};
  const Handle rays[] = {*app.scene->add_entity(std::make_shared<zaruziru::Ray>(ray)),
                         *app.scene->add_entity(std::make_shared<zaruziru::XLine>(xline))};
  for (const Handle h : rays) {
    SCOPED_TRACE(h.value);
    // The base point and direction as the drawing holds them now.
    const auto line = [&]() -> std::pair<Vector3, Vector3> {
      // The entity is fetched by handle on each call, because an edit or undo may have replaced
      // the object since the last look. Rays and construction lines are separate types with the
      // same two fields, so both are reduced to one pair.
      const zaruziru::AnyEntity* e = app.scene->document.get_entity(h);
      if (const auto* r = e->get_if<zaruziru::Ray>()) return {r->base_point, r->direction};
      const auto* x = e->get_if<zaruziru::XLine>();
      return {x->base_point, x->direction};
    };
    const std::string before = drawing_text(app);
    const auto [base, direction] = line();
    // The direction grip is taken 10 units along the line: (11, 2, 0) for the ray and (-4, 10, 0)
    // for the construction line.
    const Vector3 grip = base + direction * 10.0;
    // The grip list marks it as moving the whole line; the drag still aims the line.
    ASSERT_TRUE(grab_grip(app, h, 1, {grip.x, grip.y, grip.z}, true));
    drag_held_grip(app, {base.x + 3, base.y + 4, 0});
    // The last pointer position decides: the offset (-3, 4) has length 5, which gives the
    // direction (-0.6, 0.8). The earlier position would have given (0.6, 0.8).
    drag_held_grip(app, {base.x - 3, base.y + 4, 0});
    end_grip_drag(app);
    EXPECT_EQ(line().first, base);
    EXPECT_NEAR(line().second.x, -0.6, 1e-12);
    EXPECT_NEAR(line().second.y, 0.8, 1e-12);
    ASSERT_TRUE(app.undo_history.undo(*app.scene));
    EXPECT_EQ(drawing_text(app), before) << "one entry, undone";
    // A point on the base leaves the direction as it is.
    ASSERT_TRUE(grab_grip(app, h, 1, {grip.x, grip.y, grip.z}, true));
    // With the pointer on the base point the offset has no length and so no direction to take, and
    // the old one has to stay.
    drag_held_grip(app, {base.x, base.y, base.z});
    EXPECT_EQ(line().second, direction);
    // The cancel closes this drag before the next grab, and the base grip starts from the
    // unchanged line.
    cancel_grip_drag(app);
    // The base grip still moves the line to the pointer.
    ASSERT_TRUE(grab_grip(app, h, 0, {base.x, base.y, base.z}, false));
    drag_held_grip(app, {base.x + 2, base.y, 0});
    end_grip_drag(app);
    EXPECT_EQ(line().first, (Vector3{base.x + 2, base.y, 0}));
    EXPECT_EQ(line().second, direction);
  }
}

TEST(EditHistory, UndoOfAChangeInsideABlockDefinitionRenewsEverything) {
  PreviewerApp app = history_app();
  zaruziru::BlockRecord record("PART");
  record.handle = app.scene->document.allocate_handle();
  (void)app.scene->document.block_records.add(record);
  // This line belongs to the definition of PART and not to model space, so a change to it can
  // affect whatever was derived from that block.
  const Handle member = *app.scene->document.add_entity_to_block(
      std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {1, 0, 0})), "PART");
  const Handle outside = *app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 2, 0}, {1, 2, 0})));
  for (const auto& [handle, renews_all] : {std::pair{member, true}, std::pair{outside, false}}) {
    begin_undo_step(app);
    const std::vector<Handle> handles{handle};
    transform_scene_entities(*app.scene, handles, move_by(1, 1));
    ASSERT_TRUE(record_undo_step(app));
    // The stamp is taken after the edit and before the undo, so changes_since reports on the undo
    // alone.
    const std::uint64_t stamp = app.scene->document_stamp;
    app.update(message::Undo{});
    const auto changes = app.scene->changes_since(stamp);
    // Everything renewed leaves no list of single changes to patch from.
    EXPECT_EQ(!changes.has_value(), renews_all) << handle.value;
  }
}

// An annotative entity of model space with data at 1:1 and 1:50, 1:50 being current: an edit writes
// the entity's new values into the 1:50 record.
Handle add_annotative(PreviewerApp& app, zaruziru::EntityPtr entity, const zaruziru::ObjectContextData& shape,
                      Handle& current_context) {
  zaruziru::Document& document = app.scene->document;
  // The entity reaches its scale records through a chain of dictionaries: its extension dictionary
  // holds AcDbContextDataManager, that one holds ACDB_ANNOTATIONSCALES, and its entries are the
  // context records, each naming its scale by handle. The chain is built from the far end, so each
  // handle exists before something refers to it.
  zaruziru::Dictionary scales;
  scales.handle = document.allocate_handle();
  int n = 0;
  for (const auto& [name, drawing] : {std::pair{"1:1", 1.0}, {"1:50", 50.0}}) {
    zaruziru::Scale scale(name, 1.0, drawing);
    scale.handle = document.allocate_handle();
    document.insert_object(scale);
    // Each scale gets its own copy of the given shape, with its own handle, so an edit under one
    // scale can leave the other record alone.
    zaruziru::ObjectContextData context = shape;
    context.handle = document.allocate_handle();
    context.scale_handle = scale.handle;
    // n is raised only when the entry is added below. The 1:1 record therefore sees 0, becomes the
    // default and is named *A1; the 1:50 record sees 1, is handed back as current_context and is
    // named *A2.
    context.is_default = n == 0;
    if (n == 1) current_context = context.handle;
    document.insert_object(context);
    scales.add_entry("*A" + std::to_string(++n), context.handle);
  }
  document.insert_object(scales);
  zaruziru::Dictionary manager;
  manager.handle = document.allocate_handle();
  manager.add_entry("ACDB_ANNOTATIONSCALES", scales.handle);
  document.insert_object(manager);
  zaruziru::Dictionary xdict;
  xdict.handle = document.allocate_handle();
  xdict.add_entry("AcDbContextDataManager", manager.handle);
  document.insert_object(xdict);
  // The current scale must name one of the scales built above; it selects the record that the
  // edits are expected to rewrite.
  document.header.cannoscale = "1:50";
  // The link is set before the entity enters the scene, so the entity is annotative from the
  // start.
  entity->common.extra_mut().xdictionary_handle = xdict.handle;
  return *app.scene->add_entity(std::move(entity));
}

// An edit that re-applied an annotation scale is still one entry, and the scale's record goes back
// and forth with the entity; a dimension's "*D" block that the edit dropped comes back with it.
TEST(EditHistory, EditsOfAnnotativeEntitiesAreOneEntryWithTheirScaleRecords) {
  // The two flags give four cases, text or dimension, each moved in a bracket or dragged by a
  // grip, since both edit paths have to carry the scale record along.
  struct Case {
    const char* name;
    bool dimension;
    bool grip;
  };
  for (const Case& c : {Case{"text moved", false, false}, Case{"text grip-dragged", false, true},
                        Case{"dimension moved", true, false}, Case{"dimension grip-dragged", true, true}}) {
    SCOPED_TRACE(c.name);
    PreviewerApp app = history_app();
    zaruziru::Document& document = app.scene->document;
    Handle context = {};
    Handle h = {};
    Handle member = {};
    if (c.dimension) {
      // The dimension's drawn block gets one line as its member, so the test can tell whether the
      // block's contents come back together with the block record.
      zaruziru::BlockRecord record("*D3");
      record.handle = document.allocate_handle();
      (void)document.block_records.add(record);
      member = *document.add_entity_to_block(
          std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {4, 0, 0})), "*D3");
      zaruziru::AlignedDimension aligned({0, 0, 0}, {4, 0, 0});
      auto dim = std::make_shared<zaruziru::Dimension>(aligned);
      dim->base().definition_point = {4, 1, 0};
      dim->base().text_middle_point = {2, 1, 0};
      dim->base().block_name = "*D3";
      zaruziru::ObjectContextData shape;
      shape.context_kind = zaruziru::ContextDataKind::AlignedDimension;
      // The record starts with default values that do not match the dimension, so an edit that
      // writes the new values into it shows up as a change. The text case below does the same.
      shape.data = zaruziru::DimensionContextData{};
      h = add_annotative(app, dim, shape, context);
    } else {
      auto text = std::make_shared<zaruziru::Text>();
      text->value = "AB";
      text->height = 2.5;
      text->insertion_point = {1, 2, 0};
      zaruziru::ObjectContextData shape;
      shape.context_kind = zaruziru::ContextDataKind::Text;
      shape.data = zaruziru::TextContextData{};
      h = add_annotative(app, text, shape, context);
    }
    // Returns a copy of the current record's data, so a value taken before an edit is not altered
    // by it. A record that is gone gives nullopt, which differs from any data.
    const auto context_text = [&] {
      const auto* object = document.get_object_as<zaruziru::ObjectContextData>(context);
      return object ? std::optional<zaruziru::ContextData>(object->data) : std::nullopt;
    };
    // Where the entity is: a text's insertion point, a dimension's points.
    const auto place = [&] {
      // A missing entity gives an empty list, so comparing places also catches an entity that was
      // lost.
      if (const auto* text = document.get_entity_as<zaruziru::Text>(h)) return std::vector<Vector3>{text->insertion_point};
      if (const auto* dim = document.get_entity_as<zaruziru::Dimension>(h)) {
        const auto* aligned = dim->get_kind<zaruziru::AlignedDimension>();
        return std::vector<Vector3>{dim->base().definition_point, dim->base().text_middle_point, aligned->first_point,
                                    aligned->second_point};
      }
      return std::vector<Vector3>{};
    };
    const std::string before = drawing_text(app);
    const auto context_before = context_text();
    const std::vector<Vector3> place_before = place();

    if (c.grip) {
      // The grip is taken at the origin and ends at (5, 6), the same offset as the bracketed move
      // in the other branch.
      ASSERT_TRUE(grab_grip(app, h, 0, {0, 0, 0}, true));
      drag_held_grip(app, {3, 4, 0});
      drag_held_grip(app, {5, 6, 0});
      end_grip_drag(app);
    } else {
      begin_undo_step(app);
      const std::vector<Handle> handles{h};
      transform_scene_entities(*app.scene, handles, move_by(5, 6));
      ASSERT_TRUE(record_undo_step(app));
    }
    const std::string edited = drawing_text(app);
    const auto context_edited = context_text();
    const std::vector<Vector3> place_edited = place();
    ASSERT_NE(context_edited, context_before) << "the edit re-applied the annotation scale";
    ASSERT_NE(place_edited, place_before);
    ASSERT_EQ(app.undo_history.undo_list().size(), 1u);
    EXPECT_FALSE(app.scene->change_log);
    // Only the dimension's grip drag is checked for this. Both the block record and the line in it
    // must be gone, which makes the checks after the undo meaningful.
    if (c.dimension && c.grip) {
      EXPECT_EQ(document.block_records.get("*D3"), nullptr) << "a grip edit drops the dimension's block";
      EXPECT_EQ(document.get_entity(member), nullptr);
    }

    app.update(message::Undo{});
    // Place, scale record and full text are compared separately, so a failure shows whether the
    // entity or its record was not put back.
    EXPECT_EQ(place(), place_before);
    EXPECT_EQ(context_text(), context_before);
    EXPECT_EQ(drawing_text(app), before);
    if (c.dimension) {
      EXPECT_NE(document.block_records.get("*D3"), nullptr);
      EXPECT_NE(document.get_entity(member), nullptr);
    }

    app.update(message::Redo{});
    EXPECT_EQ(place(), place_edited);
    EXPECT_EQ(context_text(), context_edited);
    EXPECT_EQ(drawing_text(app), edited);
    EXPECT_EQ(app.undo_history.undo_list().size(), 1u);

    // A cancelled drag leaves the record as it was, and no entry.
    app.update(message::Undo{});
    ASSERT_TRUE(grab_grip(app, h, 0, {0, 0, 0}, true));
    drag_held_grip(app, {7, 7, 0});
    // The record is already rewritten while the drag is still held. This makes the equality after
    // the cancel proof of a restore and not of a record that never changed.
    ASSERT_NE(context_text(), context_before);
    EXPECT_TRUE(cancel_grip_drag(app));
    EXPECT_EQ(context_text(), context_before);
    EXPECT_EQ(drawing_text(app), before);
    // The edit was undone before this drag, so the list is empty unless the cancelled drag left an
    // entry.
    EXPECT_EQ(app.undo_history.undo_list().size(), 0u);
  }
}

// Closing a drawing hands its scene to a worker, which frees it; the window only swaps pointers.
TEST(DrawingClose, TheOldSceneIsFreedByTheReleaseTask) {
  PreviewerApp app = history_app();
  add_history_entities(app);
  // This scene was never shown by the app, so close_scene can be tested on its own first: it takes
  // ownership and returns a task that holds the scene.
  auto old_scene = std::make_unique<scene::Scene>();
  Task release = close_scene(std::move(old_scene));
  auto* work = std::get_if<task::Release>(&release.kind);
  ASSERT_NE(work, nullptr);
  EXPECT_EQ(release.units(), 1u);
  // The task is run by hand here in place of a worker.
  work->work();
  // Opening a drawing over this one closes this one the same way.
  const std::filesystem::path drawing = std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a" / "example_2018.dxf";
  Task open = app.update(message::OpenPath{drawing});
  auto* load = std::get_if<task::Background>(&open.kind);
  ASSERT_NE(load, nullptr);
  // The address is kept for comparison only and must not be dereferenced, since the load hands
  // this scene over to be freed.
  const scene::Scene* shown = app.scene.get();
  Task installed = app.update(load->work());
  // The comparison comes before the release work is run. The old scene is still held by its task
  // at this point, so the new one cannot have been given the same address.
  EXPECT_NE(app.scene.get(), shown);
  auto* batch = std::get_if<task::Batch>(&installed.kind);
  ASSERT_NE(batch, nullptr);
  bool released = false;
  // Installing the loaded drawing returns several tasks in one batch. The loop looks for a release
  // task by type, so their order does not matter, and runs it so that the old scene is really
  // freed.
  for (Task& t : batch->tasks) {
    if (auto* r = std::get_if<task::Release>(&t.kind)) {
      r->work();
      released = true;
    }
  }
  EXPECT_TRUE(released);
}

}  // namespace
}  // namespace vorn::previewer
