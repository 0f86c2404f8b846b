// Single-entity content: handle wires as highlights draw them, fill outlines, and the model-space
// extents from the current build, from the entities, and from the header.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Vector3;

TEST(EntityWires, HatchOutlineKeepsLoopsApartAndIsNamedInDecimal) {
  HatchModel model;
  model.world_origin = {100.0, 200.0};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  model.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(std::vector<std::array<float, 2>>{
      {0, 0}, {1, 0}, {1, 1}, {nan, nan}, {2, 2}, {3, 2}, {3, 3}});
  model.color = {1, 0, 0, 1};
  const auto wire = hatch_outline_wire(Handle{0x2A}, model);
  ASSERT_TRUE(wire);
  EXPECT_EQ(wire->name, "42");
  ASSERT_EQ(wire->points.size(), 7u);
  EXPECT_TRUE(std::isnan(wire->points[3][0]));
  EXPECT_EQ(wire->points[0], (Point3f{100, 200, 0}));
  EXPECT_EQ(wire->color, model.color);

  HatchModel single;
  single.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(std::vector<std::array<float, 2>>{{0, 0}});
  EXPECT_FALSE(hatch_outline_wire(Handle{1}, single));
  EXPECT_FALSE(hatch_outline_wire(Handle{1}, HatchModel{}));
}

TEST(EntityWires, HandleWiresSkipFilllessHatchesAndMissingEntities) {
  Scene scene;
  const Handle line = scene.document.add_entity(zaruziru::Line({0, 0, 0}, {4, 0, 0})).value();
  const Handle hatch = scene.document.add_entity(zaruziru::Hatch()).value();
  scene.mark_document_changed();
  const auto wires = scene.collect_handle_wires({hatch, Handle{0xFFFFF}, line});
  ASSERT_FALSE(wires.empty());
  for (const auto& wire : wires) EXPECT_EQ(wire.name, std::to_string(line.value));
}

TEST(ModelSpaceExtents, HeaderFallbackTable) {
  struct Case {
    const char* what;
    Vector3 min;
    Vector3 max;
    std::optional<std::array<float, 6>> box;
  };
  const Case cases[] = {
      {"usable header extents", {0, 0, 0}, {100, 50, 0}, std::array<float, 6>{0, 0, 0, 100, 50, 0}},
      {"no width", {0, 0, 0}, {0, 50, 0}, std::nullopt},
      {"too large", {0, 0, 0}, {1e20, 50, 0}, std::nullopt},
      {"the reader's empty extents", {1e20, 1e20, 1e20}, {-1e20, -1e20, -1e20}, std::nullopt},
  };
  for (const auto& c : cases) {
    Scene scene;
    scene.document.header.extmin = c.min;
    scene.document.header.extmax = c.max;
    scene.mark_document_changed();
    EXPECT_EQ(scene.model_space_extents(), c.box) << c.what;
  }
}

TEST(ModelSpaceExtents, MeshesOfModelSpaceCount) {
  // A drawing of one mesh only: its box, not the header's extents. The model-space wires of a mesh
  // are its edges, so the record's box is widened to show that it is read.
  Scene scene;
  scene.document.header.extmin = {0, 0, 0};
  scene.document.header.extmax = {1000, 1000, 0};
  zaruziru::Mesh mesh;
  mesh.vertices = {{10, 20, 1}, {14, 20, 1}, {14, 25, 3}};
  mesh.faces = {{0, 1, 2}};
  const Handle handle = scene.document.add_entity(mesh).value();
  scene.mark_document_changed();
  scene.rebuild_mesh_models({handle});
  ASSERT_TRUE(scene.mesh_models.contains(handle));
  auto& record = scene.mesh_models.at(handle);
  record.world_aabb = {5, 15, 30, 40};
  record.z_aabb = {-2, 6};
  scene.mark_document_changed();
  EXPECT_EQ(scene.model_space_extents(), (std::array<float, 6>{5, 15, -2, 30, 40, 6}));
  // A box that is not finite is left out.
  record.world_aabb = {5, 15, std::numeric_limits<float>::infinity(), 40};
  scene.mark_document_changed();
  const auto without = scene.model_space_extents();
  ASSERT_TRUE(without);
  EXPECT_LT((*without)[3], 30.0f);
}

TEST(ModelSpaceExtents, ATextHungFromItsTopReachesDownToItsLastLine) {
  // Three lines of 2.5 hung from the origin, in a stroke font and in a TrueType font: the box reaches
  // from the top line down below -8 (the third line's base at least two line spacings down).
  for (const char* font : {"txt", "DejaVuSans.ttf"}) {
    Scene scene;
    zaruziru::TextStyle style;
    style.name = "LABEL";
    style.font_file = font;
    (void)scene.document.text_styles.add(style);
    auto text = zaruziru::MText::from_text("One\\PTwo\\PThree", {0, 0, 0});
    text.height = 2.5;
    text.attachment_point = 1;
    text.style = "LABEL";
    (void)scene.document.add_entity(text);
    scene.mark_document_changed();
    const auto box = scene.model_space_extents();
    ASSERT_TRUE(box) << font;
    EXPECT_LT((*box)[1], -8.0f) << font;
    EXPECT_GT((*box)[3], 5.0f) << font;
    EXPECT_LT((*box)[4], 1.0f) << font;
  }
}

TEST(ModelSpaceExtents, BuildAndEntityPathsAgreeAndFollowEdits) {
  Scene scene;
  scene.document.header.extmin = {0, 0, 0};
  scene.document.header.extmax = {1000, 1000, 0};
  (void)scene.document.add_entity(zaruziru::Line({-2, 1, 0}, {10, 5, 0}));
  (void)scene.document.add_entity(zaruziru::Line({20, 23, 0}, {23, 20, 0}));
  scene.mark_document_changed();

  const auto direct = scene.model_space_extents();
  ASSERT_TRUE(direct);
  EXPECT_EQ((*direct)[0], -2.0f);
  EXPECT_EQ((*direct)[1], 1.0f);
  EXPECT_EQ((*direct)[3], 23.0f);
  EXPECT_EQ((*direct)[4], 23.0f);

  scene.mark_document_changed();
  ASSERT_TRUE(scene.current_space_build(nullptr));
  const auto from_build = scene.model_space_extents();
  ASSERT_TRUE(from_build);
  for (int i : {0, 1, 3, 4}) EXPECT_NEAR((*from_build)[i], (*direct)[i], 1e-3) << i;

  const Handle far = scene.add_entity(std::make_shared<zaruziru::Line>(Vector3{0, 0, 0}, Vector3{500, 0, 0})).value();
  EXPECT_EQ((*scene.model_space_extents())[3], 500.0f);
  scene.delete_entities({far});
  EXPECT_LT((*scene.model_space_extents())[3], 500.0f);
}

}  // namespace
}  // namespace vorn::scene
