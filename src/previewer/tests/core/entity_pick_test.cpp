// The entity under the pointer and the entities of a window in a real view, for every kind of
// pickable content: drawn lines, a hatch, the fill inside a block reference and a mesh; and the same
// answers when the interaction index of the drawing lists the candidates near the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/layout_objects.hpp"
#include "previewer/edit_ops/entity_pick.hpp"
#include "previewer/previewer_app.hpp"
#include "scene/mod/scene_preparation.hpp"
#include "scene/pick/interaction_index.hpp"
#include "previewer/tests/support/drawing_view.hpp"

namespace vorn::previewer {
namespace {

using zaruziru::Handle;
using zaruziru::Vector3;

using test_support::kDrawingArea;
using test_support::screen_point;

// A cube of ten units with its lower corner at (x0, 0, 0).
zaruziru::Mesh ten_unit_cube(double x0) {
  zaruziru::Mesh mesh;
  for (const double z : {0.0, 10.0}) {
    mesh.vertices.push_back({x0, 0, z});
    mesh.vertices.push_back({x0 + 10, 0, z});
    mesh.vertices.push_back({x0 + 10, 10, z});
    mesh.vertices.push_back({x0, 10, z});
  }
  mesh.faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  return mesh;
}

zaruziru::Hatch ten_unit_hatch(double x0) {
  zaruziru::Hatch hatch;
  zaruziru::HatchBoundaryPath outer;
  const zaruziru::Vector2 corners[] = {{x0, 0}, {x0 + 10, 0}, {x0 + 10, 10}, {x0, 10}};
  for (int i = 0; i < 4; ++i) outer.edges.push_back(zaruziru::HatchLineEdge{corners[i], corners[(i + 1) % 4]});
  hatch.boundary_paths = {outer};
  return hatch;
}

struct PickDrawing {
  PreviewerApp app;
  Handle line, cube, reference, hatch;
};

// A line, a cube, a reference to a block holding a hatch and a hatch of its own, side by side.
PickDrawing pick_drawing() {
  PickDrawing d{test_support::booted_app(), {}, {}, {}, {}};
  scene::Scene& scene = *d.app.scene;
  zaruziru::BlockRecord record("FILLED");
  record.handle = scene.document.allocate_handle();
  EXPECT_TRUE(scene.document.block_records.add(std::move(record)));
  EXPECT_TRUE(scene.document.add_entity_to_block(std::make_shared<zaruziru::Hatch>(ten_unit_hatch(0)), "FILLED"));
  d.line = *scene.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({-20, 0, 0}, {-10, 10, 0})));
  d.cube = *scene.add_entity(std::make_shared<zaruziru::Mesh>(ten_unit_cube(0)));
  d.reference = *scene.add_entity(std::make_shared<zaruziru::Insert>(zaruziru::Insert("FILLED", {20, 0, 0})));
  d.hatch = *scene.add_entity(std::make_shared<zaruziru::Hatch>(ten_unit_hatch(40)));
  test_support::show_opened_drawing(d.app, "/tmp/pick.dxf");
  return d;
}

struct PointCase {
  const char* what;
  Vector3 world;
  Handle PickDrawing::*expected;
};

// Inside each shape, away from its outline.
constexpr PointCase kPointCases[] = {
    {"line", {-15, 5, 0}, &PickDrawing::line},
    {"cube", {3, 6, 10}, &PickDrawing::cube},
    {"fill in a block reference", {25, 5, 0}, &PickDrawing::reference},
    {"hatch", {45, 5, 0}, &PickDrawing::hatch},
};

void expect_point_picks(PickDrawing& d) {
  for (const PointCase& c : kPointCases) {
    for (const bool hover : {false, true}) {
      const std::optional<EntityPick> hit = pick_entity(d.app, screen_point(d.app, c.world), kDrawingArea, hover);
      EXPECT_EQ(hit, std::optional<EntityPick>(EntityPick{d.*c.expected, true})) << c.what << (hover ? " (hover)" : "");
    }
  }
  EXPECT_FALSE(pick_entity(d.app, screen_point(d.app, {15, 5, 0}), kDrawingArea, false)) << "between cube and block";
}

struct WindowCase {
  const char* what;
  Vector3 first, second;
  std::vector<Handle PickDrawing::*> expected;
};

const WindowCase kWindowCases[] = {
    {"around the cube", {-2, -2, 0}, {12, 12, 0}, {&PickDrawing::cube}},
    {"around the block reference", {18, -2, 0}, {32, 12, 0}, {&PickDrawing::reference}},
    {"around the hatch", {38, -2, 0}, {52, 12, 0}, {&PickDrawing::hatch}},
    {"around all", {-22, -2, 0}, {52, 12, 0},
     {&PickDrawing::line, &PickDrawing::cube, &PickDrawing::reference, &PickDrawing::hatch}},
    // Within each shape: only a crossing window (right to left) takes them.
    {"inside cube and reference, window", {4, 4, 0}, {26, 6, 0}, {}},
    {"inside cube and reference, crossing", {26, 6, 0}, {4, 4, 0}, {&PickDrawing::cube, &PickDrawing::reference}},
    {"inside the hatch, crossing", {46, 6, 0}, {44, 4, 0}, {&PickDrawing::hatch}},
};

void expect_window_selections(PickDrawing& d) {
  for (const WindowCase& c : kWindowCases) {
    std::vector<Handle> expected;
    for (const auto member : c.expected) expected.push_back(d.*member);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(picked_handles(window_select(d.app, screen_point(d.app, c.first), screen_point(d.app, c.second), kDrawingArea)),
              expected)
        << c.what;
  }
}

TEST(EntityPick, EveryKindOfContentIsPickedAtAPointAndByWindows) {
  PickDrawing d = pick_drawing();
  expect_point_picks(d);
  expect_window_selections(d);
}

TEST(EntityPick, TheInteractionIndexGivesTheSameAnswers) {
  PickDrawing d = pick_drawing();
  scene::Scene& scene = *d.app.scene;
  // Enough lines below the shapes that the space counts as large and its index is used.
  std::vector<Handle> lines;
  for (int i = 0; i < 4000; ++i) {
    const double y = -30.0 + 0.0025 * i;
    lines.push_back(*scene.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({-20, y, 0}, {-10, y, 0}))));
  }
  const scene::ResidentBuild build = scene.ensure_current_space();
  ASSERT_TRUE(build);
  ASSERT_TRUE(scene::scene_needs_worker_index(scene, *build));
  scene.install_interaction_index(build, std::make_shared<const pick::InteractionIndex>(pick::InteractionIndex::build(*build)));
  ASSERT_TRUE(scene.installed_interaction_index(build));
  EXPECT_TRUE(scene::zoom_extents(scene, d.app.views));
  expect_point_picks(d);
  expect_window_selections(d);
  const std::optional<EntityPick> line = pick_entity(d.app, screen_point(d.app, {-15, -25, 0}), kDrawingArea, false);
  ASSERT_TRUE(line.has_value());
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), line->handle) != lines.end());
}

TEST(EntityPick, ALargeSpaceWithoutAPreparedIndexIsIndexedAtItsFirstPick) {
  // As a paper layout's content, or the model space after a change too large to merge into the
  // index prepared at load: nothing installed an index for the build.
  PickDrawing d = pick_drawing();
  scene::Scene& scene = *d.app.scene;
  for (int i = 0; i < 4000; ++i) {
    const double y = -30.0 + 0.0025 * i;
    scene.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({-20, y, 0}, {-10, y, 0})));
  }
  EXPECT_TRUE(scene::zoom_extents(scene, d.app.views));
  const scene::ResidentBuild build = scene.ensure_current_space();
  ASSERT_TRUE(build);
  ASSERT_TRUE(scene::scene_needs_worker_index(scene, *build));
  ASSERT_FALSE(scene.installed_interaction_index(build));
  expect_point_picks(d);
  EXPECT_TRUE(scene.installed_interaction_index(scene.ensure_current_space())) << "the first pick indexed the build";
  expect_window_selections(d);
}

// An entity on a locked layer is picked at a point and taken by a window like any other, reported
// as not free for editing.
TEST(EntityPick, EntitiesOnLockedLayersArePickedButNotEditable) {
  PickDrawing d = pick_drawing();
  scene::Scene& scene = *d.app.scene;
  zaruziru::Layer locked("LOCKED");
  locked.handle = scene.document.allocate_handle();
  locked.locked = true;
  ASSERT_TRUE(scene.document.layers.add(locked));
  zaruziru::Line on_locked({-20, 20, 0}, {-10, 30, 0});
  on_locked.common.layer = "LOCKED";
  const Handle fixed = *scene.add_entity(std::make_shared<zaruziru::Line>(on_locked));
  EXPECT_TRUE(scene::zoom_extents(scene, d.app.views));
  for (const bool hover : {false, true}) {
    EXPECT_EQ(pick_entity(d.app, screen_point(d.app, {-15, 25, 0}), kDrawingArea, hover),
              std::optional<EntityPick>(EntityPick{fixed, false}))
        << (hover ? "hover" : "click");
    EXPECT_EQ(pick_entity(d.app, screen_point(d.app, {-15, 5, 0}), kDrawingArea, hover),
              std::optional<EntityPick>(EntityPick{d.line, true}))
        << (hover ? "hover" : "click");
  }
  const std::vector<EntityPick> taken =
      window_select(d.app, screen_point(d.app, {-22, -2, 0}), screen_point(d.app, {-8, 32, 0}), kDrawingArea);
  std::vector<EntityPick> expected{{d.line, true}, {fixed, false}};
  std::sort(expected.begin(), expected.end(), [](const EntityPick& a, const EntityPick& b) { return a.handle < b.handle; });
  EXPECT_EQ(taken, expected);
}

TEST(EntityPick, OnASheetTheModelSpaceSeenThroughAViewportIsPicked) {
  PreviewerApp app = test_support::booted_app();
  scene::Scene& scene = *app.scene;
  const Handle line = *scene.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {100, 0, 0})));
  // A window of 100 x 60 on the sheet around (150, 100), at 1:1 on the model around (50, 0): the
  // line crosses it from (100, 100) to (200, 100).
  zaruziru::Viewport vp;
  vp.status = 2;
  vp.center = {150, 100, 0};
  vp.width = 100;
  vp.height = 60;
  vp.view_center = {50, 0};
  vp.view_height = 60;
  const Handle viewport = *scene.document.add_entity_to_layout(std::make_shared<zaruziru::Viewport>(vp), "Layout1");
  // The layout names no viewport of its own, so this one is one of its windows.
  for (auto& [handle, object] : scene.document.objects)
    if (object && object->get_if<zaruziru::Layout>())
      if (auto* layout = scene.document.get_object_as_mut<zaruziru::Layout>(handle)) layout->last_active_viewport = {};
  scene.layout_name = "Layout1";
  scene.mark_document_changed();
  test_support::show_opened_drawing(app, "/tmp/sheet.dxf");

  const scene::ResidentBuild sheet = scene.ensure_current_space();
  ASSERT_TRUE(sheet);
  const auto seen = std::find_if(sheet->begin(), sheet->end(),
                                 [&](const WireModel& w) { return w.name == std::to_string(line.value); });
  ASSERT_NE(seen, sheet->end()) << "the line as the viewport shows it on the sheet";
  ASSERT_EQ(seen->points.size(), 2u);
  EXPECT_FLOAT_EQ(seen->points[0][0], 100.0f);
  EXPECT_FLOAT_EQ(seen->points[1][0], 200.0f);
  EXPECT_FLOAT_EQ(seen->points[1][1], 100.0f);

  EXPECT_EQ(pick_entity(app, screen_point(app, {170, 100, 0}), kDrawingArea, false), std::optional<EntityPick>(EntityPick{line, true}));
  // Away from the line, inside the window, the pick takes the viewport itself.
  EXPECT_EQ(pick_entity(app, screen_point(app, {170, 120, 0}), kDrawingArea, false), std::optional<EntityPick>(EntityPick{viewport, true}));
  // Outside the viewport the line is cut off.
  EXPECT_EQ(pick_entity(app, screen_point(app, {90, 100, 0}), kDrawingArea, false), std::nullopt);

  // A viewport switched off shows nothing of model space.
  scene.document.get_entity_mut(viewport)->get_if<zaruziru::Viewport>()->status_flags[0] = false;
  scene.mark_document_changed();
  EXPECT_EQ(pick_entity(app, screen_point(app, {170, 100, 0}), kDrawingArea, false), std::optional<EntityPick>(EntityPick{viewport, true}));
}

// A perspective viewport with a lens of 50 over a view 60 high puts its eye 125 units above the
// target: lines at the target's height sit where the plan view puts them, lines halfway to the eye
// are twice as far from the centre, and lines at the eye's height are not seen at all.
TEST(EntityPick, APerspectiveViewportMagnifiesWhatIsNearerTheEye) {
  struct Case {
    const char* what;
    Vector3 from, to;
    std::optional<std::array<float, 2>> sheet_x;  // none: not on the sheet
  };
  const Case cases[] = {
      {"at the target's height", {40, 0, 0}, {60, 0, 0}, std::array<float, 2>{140, 160}},
      {"halfway to the eye", {40, 0, 62.5}, {60, 0, 62.5}, std::array<float, 2>{130, 170}},
      {"at the eye's height", {40, 0, 125}, {60, 0, 125}, std::nullopt},
  };
  PreviewerApp app = test_support::booted_app();
  scene::Scene& scene = *app.scene;
  std::vector<Handle> lines;
  for (const Case& c : cases) lines.push_back(*scene.add_entity(std::make_shared<zaruziru::Line>(c.from, c.to)));
  zaruziru::Viewport vp;
  vp.status = 2;
  vp.center = {150, 100, 0};
  vp.width = 100;
  vp.height = 60;
  vp.view_center = {50, 0};
  vp.view_height = 60;
  vp.lens_length = 50;
  vp.status_flags[1] = true;  // perspective
  ASSERT_TRUE(scene.document.add_entity_to_layout(std::make_shared<zaruziru::Viewport>(vp), "Layout1"));
  for (auto& [handle, object] : scene.document.objects)
    if (object && object->get_if<zaruziru::Layout>())
      if (auto* layout = scene.document.get_object_as_mut<zaruziru::Layout>(handle)) layout->last_active_viewport = {};
  scene.layout_name = "Layout1";
  scene.mark_document_changed();
  test_support::show_opened_drawing(app, "/tmp/sheet.dxf");

  const scene::ResidentBuild sheet = scene.ensure_current_space();
  ASSERT_TRUE(sheet);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const auto seen = std::find_if(sheet->begin(), sheet->end(),
                                   [&](const WireModel& w) { return w.name == std::to_string(lines[i].value); });
    if (!c.sheet_x) {
      EXPECT_EQ(seen, sheet->end()) << c.what;
      continue;
    }
    ASSERT_NE(seen, sheet->end()) << c.what;
    ASSERT_EQ(seen->points.size(), 2u) << c.what;
    EXPECT_NEAR(seen->points[0][0], (*c.sheet_x)[0], 1e-3) << c.what;
    EXPECT_NEAR(seen->points[1][0], (*c.sheet_x)[1], 1e-3) << c.what;
    EXPECT_NEAR(seen->points[0][1], 100.0f, 1e-3) << c.what;
  }
}

}  // namespace
}  // namespace vorn::previewer
