// Presses in the drawing area of a real view: a click picks the entity under it, a window from left
// to right takes what lies inside, a tiny window clears the selection, a grip is taken, dragged and
// dropped as one undoable edit, and the origin pick moves the drawing so the snapped point becomes
// the origin as an unsaved edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "zaruziru/entities/records.hpp"
#include "previewer/edit_ops/world_pick.hpp"
#include "previewer/previewer_app.hpp"
#include "previewer/tests/support/drawing_view.hpp"

// While a thread's refusal is on, every allocation it makes fails as memory that has run out does.
// The rest of the program allocates as usual: new and delete go to malloc and free, which the
// sanitizers watch as they watch their own.
namespace {
thread_local bool refuse_allocations = false;
thread_local std::size_t refused_allocations = 0;

void* allocate(std::size_t size, std::size_t alignment) {
  if (refuse_allocations) {
    ++refused_allocations;
    throw std::bad_alloc();
  }
  const std::size_t bytes = size == 0 ? 1 : size;
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment)
                : std::malloc(bytes);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new[](std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& n) noexcept { return operator new(size, n); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return allocate(size, static_cast<std::size_t>(a));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t& n) noexcept {
  return operator new(size, a, n);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace vorn::previewer {
namespace {

// Memory runs out on this thread while it lives.
struct MemoryRunsOut {
  MemoryRunsOut() {
    refused_allocations = 0;
    refuse_allocations = true;
  }
  ~MemoryRunsOut() { refuse_allocations = false; }
};

using zaruziru::Handle;
using zaruziru::Vector3;

constexpr Size2 kCanvas = test_support::kDrawingArea;
using test_support::click_at;
using test_support::move_to;
using test_support::press_at;
using test_support::screen_point;

struct PressDrawing {
  PreviewerApp app;
  Handle left, right;
};

PressDrawing press_drawing() {
  PressDrawing d{test_support::booted_app(), {}, {}};
  PreviewerApp& app = d.app;
  d.left = *app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {10, 10, 0})));
  d.right = *app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({20, 0, 0}, {30, 10, 0})));
  test_support::show_opened_drawing(app, "/tmp/press.dxf");
  return d;
}

std::vector<Handle> selection_of(const PreviewerApp& app) { return sorted_selection(*app.scene); }

TEST(CanvasPress, AClickPicksTheEntityAndShiftClickTakesItOut) {
  PressDrawing d = press_drawing();
  PreviewerApp& app = d.app;
  press_at(app, screen_point(app, {5, 5, 0}));
  EXPECT_EQ(selection_of(app), std::vector<Handle>{d.left});
  press_at(app, screen_point(app, {25, 5, 0}));
  EXPECT_EQ(selection_of(app), (std::vector<Handle>{d.left, d.right}));
  // Away from the selected line's grips (its ends and middle).
  app.update(message::ModifiersChanged{{.shift = true}});
  press_at(app, screen_point(app, {2, 2, 0}));
  EXPECT_EQ(selection_of(app), std::vector<Handle>{d.right});
}

TEST(CanvasPress, WindowsSelectWhatTheyHoldAndTinyOnesClear) {
  PressDrawing d = press_drawing();
  PreviewerApp& app = d.app;
  // From left to right around the left line only.
  press_at(app, screen_point(app, {-1, 11, 0}));
  EXPECT_TRUE(app.selection_corner.has_value());
  move_to(app, screen_point(app, {15, -1, 0}));
  ASSERT_TRUE(app.selection_band.has_value());
  app.update(message::CanvasEvent{});
  EXPECT_EQ(selection_of(app), std::vector<Handle>{d.left});
  EXPECT_FALSE(app.selection_corner);
  EXPECT_FALSE(app.selection_band);
  // From right to left, crossing the right line only partly: it is taken too.
  press_at(app, screen_point(app, {28, -1, 0}));
  press_at(app, screen_point(app, {15, 11, 0}));
  EXPECT_EQ(selection_of(app), (std::vector<Handle>{d.left, d.right}));
  // A window of 2 by 10 pixels clears; 3 by 3 is a window.
  const Size2 empty = screen_point(app, {15, 15, 0});
  press_at(app, empty);
  press_at(app, {empty[0] + 2.0f, empty[1] + 10.0f});
  EXPECT_TRUE(selection_of(app).empty());
  press_at(app, empty);
  press_at(app, {empty[0] + 3.0f, empty[1] + 3.0f});
  EXPECT_TRUE(selection_of(app).empty());
  EXPECT_FALSE(app.selection_corner);
}

TEST(CanvasPress, AGripIsTakenDraggedAndDroppedAsOneUndoableEdit) {
  PressDrawing d = press_drawing();
  PreviewerApp& app = d.app;
  press_at(app, screen_point(app, {5, 5, 0}));
  ASSERT_EQ(selection_of(app), std::vector<Handle>{d.left});
  // The end point's grip, 5 pixels off: the press alone takes nothing, letting go makes it a click
  // that takes the grip.
  const Size2 end = screen_point(app, {10, 10, 0});
  press_at(app, {end[0] + 3.0f, end[1] + 4.0f});
  EXPECT_FALSE(app.grip_drag.has_value());
  ASSERT_TRUE(app.grip_press.has_value());
  app.update(message::CanvasReleased{});
  EXPECT_FALSE(app.grip_press.has_value());
  ASSERT_TRUE(app.grip_drag.has_value());
  EXPECT_EQ(app.grip_drag->handle, d.left);
  // Dragged onto the right line's start: the snap takes it there exactly.
  const Size2 target = screen_point(app, {20, 0, 0});
  move_to(app, {target[0] + 2.0f, target[1] - 1.0f});
  EXPECT_TRUE(app.grip_drag->moved);
  ASSERT_TRUE(app.snap_hit.has_value());
  app.update(message::CanvasEvent{});
  EXPECT_FALSE(app.grip_drag);
  const auto* line = app.scene->document.get_entity_as<zaruziru::Line>(d.left);
  EXPECT_EQ(line->start, (Vector3{0, 0, 0}));
  EXPECT_EQ(line->end, (Vector3{20, 0, 0}));
  EXPECT_EQ(app.undo_history.undo_list().size(), 1u);
  app.update(message::Undo{});
  EXPECT_EQ(app.scene->document.get_entity_as<zaruziru::Line>(d.left)->end, (Vector3{10, 10, 0}));
}

TEST(CanvasPress, APressOnAGripDragsItOnlyWhenThePointerMovesAndLettingGoPutsItDown) {
  PressDrawing d = press_drawing();
  PreviewerApp& app = d.app;
  press_at(app, screen_point(app, {5, 5, 0}));
  ASSERT_EQ(selection_of(app), std::vector<Handle>{d.left});
  const Size2 end = screen_point(app, {10, 10, 0});
  press_at(app, end);
  ASSERT_TRUE(app.grip_press.has_value());
  // Two pixels is a click's jitter: still no drag.
  move_to(app, {end[0] + 2.0f, end[1] - 2.0f});
  EXPECT_FALSE(app.grip_drag.has_value());
  // Farther, the grip is taken and follows; letting go puts it down there as one edit.
  const Size2 target = screen_point(app, {20, 0, 0});
  move_to(app, {target[0] + 1.0f, target[1] - 1.0f});
  ASSERT_TRUE(app.grip_drag.has_value());
  EXPECT_TRUE(app.grip_drag->held_by_press);
  EXPECT_TRUE(app.grip_drag->moved);
  app.update(message::CanvasReleased{});
  EXPECT_FALSE(app.grip_drag.has_value());
  EXPECT_EQ(app.scene->document.get_entity_as<zaruziru::Line>(d.left)->end, (Vector3{20, 0, 0}));
  EXPECT_EQ(app.undo_history.undo_list().size(), 1u);
  // Escape forgets a press on a grip.
  press_at(app, screen_point(app, {20, 0, 0}));
  ASSERT_TRUE(app.grip_press.has_value());
  app.update(message::Cancel{});
  EXPECT_FALSE(app.grip_press.has_value());
  app.update(message::CanvasReleased{});
  EXPECT_FALSE(app.grip_drag.has_value());
}

zaruziru::Hatch square_hatch(double x0, double size) {
  zaruziru::Hatch hatch;
  zaruziru::HatchBoundaryPath outer;
  const zaruziru::Vector2 corners[] = {{x0, 0}, {x0 + size, 0}, {x0 + size, size}, {x0, size}};
  for (int i = 0; i < 4; ++i) outer.edges.push_back(zaruziru::HatchLineEdge{corners[i], corners[(i + 1) % 4]});
  hatch.boundary_paths = {outer};
  return hatch;
}

// The x range of a fill's boundary in the world.
std::array<double, 2> fill_x_range(const HatchModel& fill) {
  std::array<double, 2> range{1e300, -1e300};
  for (const auto& p : *fill.boundary) {
    if (std::isnan(p[0])) continue;
    range[0] = std::min(range[0], fill.world_origin[0] + p[0]);
    range[1] = std::max(range[1], fill.world_origin[0] + p[0]);
  }
  return range;
}

TEST(CanvasPress, ADraggedHatchOrFilledBlockReferenceShowsItsFillUntilTheDrop) {
  struct Case {
    const char* name;
    bool reference;
    Vector3 grip;
    Vector3 to;
    std::array<double, 2> x_range;  // of the dragged fill
  };
  const Case cases[] = {
      {"a hatch's corner", false, {10, 0, 0}, {16, -3, 0}, {0, 16}},
      {"a block reference's insertion point", true, {30, 0, 0}, {24, -2, 0}, {24, 29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewerApp app = test_support::booted_app();
    zaruziru::Document& document = app.scene->document;
    zaruziru::BlockRecord record("FILLED");
    record.handle = document.allocate_handle();
    ASSERT_TRUE(document.block_records.add(std::move(record)));
    ASSERT_TRUE(document.add_entity_to_block(std::make_shared<zaruziru::Hatch>(square_hatch(0, 5)), "FILLED"));
    const Handle hatch = *app.scene->add_entity(std::make_shared<zaruziru::Hatch>(square_hatch(0, 10)));
    const Handle reference = *app.scene->add_entity(std::make_shared<zaruziru::Insert>("FILLED", Vector3{30, 0, 0}));
    app.scene->mark_document_changed();
    test_support::show_opened_drawing(app, "/tmp/fills.dxf");
    const Handle dragged = c.reference ? reference : hatch;
    app.scene->select_handle(dragged, true);
    click_at(app, screen_point(app, c.grip));
    ASSERT_TRUE(app.grip_drag.has_value());
    ASSERT_EQ(app.grip_drag->handle, dragged);
    move_to(app, screen_point(app, c.to));
    ASSERT_TRUE(app.grip_drag->moved);
    ASSERT_TRUE(app.scene->drag_fills);
    ASSERT_EQ(app.scene->drag_fills->size(), 1u);
    const std::array<double, 2> range = fill_x_range(app.scene->drag_fills->front());
    EXPECT_NEAR(range[0], c.x_range[0], 1e-3);
    EXPECT_NEAR(range[1], c.x_range[1], 1e-3);
    // The plain hatch is selected: its drag fill has the selection's colour.
    if (!c.reference) {
      EXPECT_FLOAT_EQ(app.scene->drag_fills->front().color[2], 1.0f);
    }
    app.update(message::CanvasEvent{});
    EXPECT_FALSE(app.grip_drag);
    EXPECT_TRUE(app.scene->drag_fills->empty()) << "the dropped entity is drawn again as part of the drawing";
  }
}

TEST(CanvasPress, AGripDraggedNearAHatchSnapsToItsBoundaryCornersAndArcCentresWhichAreNotDrawn) {
  struct Case {
    const char* name;
    Vector3 near;  // where the pointer goes
    Vector3 snapped;
  };
  const Case cases[] = {
      {"a corner of the square", {10.3, 10.2, 0}, {10, 10, 0}},
      {"the centre of the round one", {40.4, 5.3, 0}, {40, 5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewerApp app = test_support::booted_app();
    const Handle line = *app.scene->add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 30, 0}, {20, 30, 0})));
    const Handle square = *app.scene->add_entity(std::make_shared<zaruziru::Hatch>(square_hatch(0, 10)));
    zaruziru::Hatch round;
    zaruziru::HatchBoundaryPath circle;
    circle.edges.push_back(zaruziru::HatchCircularArcEdge{{40, 5}, 5.0, 0.0, 2.0 * M_PI, true});
    round.boundary_paths = {circle};
    const Handle disc = *app.scene->add_entity(std::make_shared<zaruziru::Hatch>(round));
    app.scene->mark_document_changed();
    test_support::show_opened_drawing(app, "/tmp/snaps.dxf");
    // The drawing shows the hatches' fills only: their wires carry no points to stroke.
    const scene::ResidentBuild build = app.scene->ensure_current_space();
    ASSERT_TRUE(build);
    for (const Handle h : {square, disc}) {
      const std::string name = std::to_string(h.value);
      const auto wire = std::find_if(build->begin(), build->end(), [&](const WireModel& w) { return w.name == name; });
      ASSERT_NE(wire, build->end());
      EXPECT_TRUE(wire->points.empty());
    }
    app.scene->select_handle(line, true);
    click_at(app, screen_point(app, {20, 30, 0}));
    ASSERT_TRUE(app.grip_drag.has_value());
    move_to(app, screen_point(app, c.near));
    ASSERT_TRUE(app.snap_hit.has_value());
    app.update(message::CanvasEvent{});
    const auto* moved = app.scene->document.get_entity_as<zaruziru::Line>(line);
    EXPECT_NEAR(moved->end.x, c.snapped.x, 1e-9);
    EXPECT_NEAR(moved->end.y, c.snapped.y, 1e-9);
  }
}

TEST(OriginPick, TheSnappedPointBecomesTheOriginAsAnUnsavedEditThatNothingSaves) {
  PressDrawing d = press_drawing();
  PreviewerApp& app = d.app;
  app.update(message::StartOriginPick{});
  ASSERT_TRUE(app.origin_pick_active);
  EXPECT_EQ(selection_of(app), (std::vector<Handle>{d.left, d.right}));
  const Size2 start = screen_point(app, {20, 0, 0});
  move_to(app, {start[0] + 1.0f, start[1] + 2.0f});
  EXPECT_TRUE(app.snap_hit.has_value()) << "the snap marker follows the cursor";
  Task pressed = app.update(message::CanvasEvent{});
  auto* ready = std::get_if<task::Ready>(&pressed.kind);
  ASSERT_NE(ready, nullptr);
  Task done = app.update(std::move(*ready->message));
  EXPECT_FALSE(app.origin_pick_active);
  EXPECT_TRUE(selection_of(app).empty());
  EXPECT_EQ(app.scene->document.get_entity_as<zaruziru::Line>(d.right)->start, (Vector3{0, 0, 0}));
  EXPECT_EQ(app.scene->document.get_entity_as<zaruziru::Line>(d.left)->start, (Vector3{-20, 0, 0}));
  EXPECT_EQ(app.undo_history.undo_list().size(), 1u);
  EXPECT_TRUE(app.has_unsaved_edits());
  // No save follows: that is the user's to ask for.
  const auto is_save = [](const Task& t) {
    const auto* r = std::get_if<task::Ready>(&t.kind);
    return r && std::holds_alternative<message::Save>(*r->message);
  };
  bool saves = is_save(done);
  if (const auto* batch = std::get_if<task::Batch>(&done.kind)) {
    for (const Task& t : batch->tasks) saves = saves || is_save(t);
  }
  EXPECT_FALSE(saves);
}

// The operations of the window tasks of a task, batches included.
std::vector<task::WindowOp> window_ops(const Task& t) {
  if (const auto* action = std::get_if<task::WindowAction>(&t.kind)) return {action->op};
  std::vector<task::WindowOp> ops;
  if (const auto* batch = std::get_if<task::Batch>(&t.kind)) {
    for (const Task& inner : batch->tasks)
      for (const task::WindowOp op : window_ops(inner)) ops.push_back(op);
  }
  return ops;
}
using Ops = std::vector<task::WindowOp>;

TEST(OriginPick, TheOneToOneWindowStepsAsideWhileThePointIsPicked) {
  PressDrawing d = press_drawing();
  PreviewerApp& app = d.app;
  app.one_to_one_window = WindowId{7};
  app.one_to_one_hwnd = NativeHandle{70};
  app.main_hwnd = NativeHandle{10};
  EXPECT_EQ(window_ops(app.update(message::StartOriginPick{})), Ops{task::WindowOp::SetHidden});
  EXPECT_EQ(app.panels.dialog_owner, std::optional<std::uint64_t>(10));
  // A second start while it is hidden asks nothing more of the window.
  EXPECT_EQ(window_ops(app.update(message::StartOriginPick{})), Ops{});
  // Cancelled: it comes back, and message boxes belong to it again.
  EXPECT_EQ(window_ops(app.update(message::Cancel{})), Ops{task::WindowOp::SetWindowed});
  EXPECT_EQ(app.panels.dialog_owner, std::optional<std::uint64_t>(70));
  EXPECT_FALSE(app.panels.show_one_to_one_after_pick);
  // Picked: the answer shows it again too, before the save.
  EXPECT_EQ(window_ops(app.update(message::StartOriginPick{})), Ops{task::WindowOp::SetHidden});
  move_to(app, screen_point(app, {20, 0, 0}));
  Task done = app.update(message::OriginPicked{kCanvas});
  EXPECT_FALSE(app.origin_pick_active);
  const Ops answered = window_ops(done);
  EXPECT_EQ(std::count(answered.begin(), answered.end(), task::WindowOp::SetWindowed), 1);
  // Without a 1:1 window nothing is hidden or shown.
  app.one_to_one_window.reset();
  EXPECT_EQ(window_ops(app.update(message::StartOriginPick{})), Ops{});
  EXPECT_EQ(window_ops(app.update(message::Cancel{})), Ops{});
}

TEST(WorldPick, ACanvasWithoutAreaLeavesTheCursorAlone) {
  PressDrawing d = press_drawing();
  PreviewerApp& app = d.app;
  app.canvas_cursor = Size2{1.0f, 2.0f};
  EXPECT_FALSE(pick_world_point(app, {5.0f, 5.0f}, {0.0f, 600.0f}));
  EXPECT_EQ(app.canvas_cursor, (Size2{1.0f, 2.0f}));
  const auto pick = pick_world_point(app, screen_point(app, {5, 5, 0}), kCanvas);
  ASSERT_TRUE(pick);
  EXPECT_NEAR(pick->point[0], 5.0, 1e-3);
  EXPECT_NEAR(pick->point[1], 5.0, 1e-3);
}

// A snap search that ends abnormally (here memory running out inside it) is no snap: the pick goes
// on with the point under the pointer, and the update step with it.
TEST(WorldPick, ASnapSearchThatFailsIsNoSnap) {
  PressDrawing d = press_drawing();
  PreviewerApp& app = d.app;
  app.object_snap.enable_point_snaps();
  const Size2 near_end = screen_point(app, {10, 10, 0});
  const Size2 cursor{near_end[0] + 3.0f, near_end[1] + 2.0f};
  const auto snapped = pick_world_point(app, cursor, kCanvas);
  ASSERT_TRUE(snapped && snapped->snap);
  EXPECT_EQ(snapped->snap->mode, snap::SnapMode::Endpoint);
  std::optional<WorldPick> pick;
  std::size_t refused = 0;
  try {
    const MemoryRunsOut out_of_memory;
    pick = pick_world_point(app, cursor, kCanvas);
    refused = refused_allocations;
  } catch (const std::bad_alloc&) {
    ADD_FAILURE() << "the failed snap search ended the pick";
  }
  EXPECT_GT(refused, 0u);
  ASSERT_TRUE(pick);
  EXPECT_FALSE(pick->snap);
  EXPECT_EQ(pick->point, snapped->point);
  EXPECT_EQ(app.canvas_cursor, cursor);
}

}  // namespace
}  // namespace vorn::previewer
