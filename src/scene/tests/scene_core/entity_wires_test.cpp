// Single-entity content: handle wires as highlights draw them, fill outlines, and the model-space
// extents from the current build, from the entities, and from the header.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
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

// Drawings of references and block content on layers that are on, off or frozen (layer "0" among
// them, whose content inside a block takes the reference's layer): the box the entities give lies
// within the box of what the drawing draws, which the build gives (the entities count the key
// points of curves, which the curves' boxes hold), and holds a point wherever the build does. The
// references' attributes are taken out: a text's box in the build is an estimate of its glyphs.
TEST(ModelSpaceExtents, TheLayersTheDrawingShowsDecideTheBox) {
  const std::filesystem::path folder = std::filesystem::path(VORN_TESTDATA_DIR) / "wild" / "qcad-layer-visibility";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 40u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    auto read = zaruziru::read_dxf_file(file);
    ASSERT_TRUE(read);
    for (const auto& entity : read->document.entities)
      if (auto* insert = entity->get_if<zaruziru::Insert>()) insert->attributes.clear();
    Scene scene(std::move(read->document));
    scene.mark_document_changed();
    const auto from_entities = scene.model_space_extents();
    scene.mark_document_changed();
    ASSERT_TRUE(scene.current_space_build(nullptr));
    const auto from_build = scene.model_space_extents();
    ASSERT_EQ(from_entities.has_value(), from_build.has_value());
    if (!from_build) continue;
    for (int i : {0, 1}) EXPECT_GE((*from_entities)[i], (*from_build)[i] - 1e-3f) << i;
    for (int i : {3, 4}) EXPECT_LE((*from_entities)[i], (*from_build)[i] + 1e-3f) << i;
  }
}

// Zooming a paper layout's viewport to the extents fits what the viewport shows: the layers it
// freezes are left out, at the top of model space and inside blocks, where layer-"0" content takes
// the reference's layer; a reference on a layer that is off still shows its content on other layers.
TEST(ModelSpaceExtents, ThroughAPaperViewportTheLayersItFreezesAreLeftOut) {
  Scene scene;
  const auto add_layer = [&](const char* name, bool off) {
    zaruziru::Layer layer(name);
    layer.off = off;
    layer.handle = scene.document.allocate_handle();
    (void)scene.document.layers.add(layer);
    return layer.handle;
  };
  add_layer("SHOWN", false);
  const Handle frozen = add_layer("FROZEN_HERE", false);
  add_layer("OFF", true);
  const auto line = [](const char* layer, double x0, double y0, double x1, double y1) {
    zaruziru::Line l({x0, y0, 0}, {x1, y1, 0});
    l.common.layer = layer;
    return l;
  };
  zaruziru::BlockRecord record("K");
  record.handle = scene.document.allocate_handle();
  (void)scene.document.block_records.add(std::move(record));
  for (const auto& l : {line("FROZEN_HERE", -500, -500, -490, -490), line("0", 20, 20, 30, 30), line("SHOWN", 40, 0, 50, 5)})
    ASSERT_TRUE(scene.document.add_entity_to_block(std::make_shared<zaruziru::Line>(l), "K"));
  (void)scene.document.add_entity(line("SHOWN", 0, 0, 10, 10));
  (void)scene.document.add_entity(line("FROZEN_HERE", 1000, 1000, 1010, 1010));
  (void)scene.document.add_entity(line("OFF", 0, -7000, 9000, 9000));
  zaruziru::Insert shown_reference("K", {0, 0, 0});
  shown_reference.common.layer = "SHOWN";
  (void)scene.document.add_entity(shown_reference);
  // Its layer-"0" line is hidden with it; the line on a shown layer is not.
  zaruziru::Insert off_reference("K", {0, 60, 0});
  off_reference.common.layer = "OFF";
  (void)scene.document.add_entity(off_reference);
  zaruziru::Insert frozen_reference("K", {-3000, 0, 0});
  frozen_reference.common.layer = "FROZEN_HERE";
  (void)scene.document.add_entity(frozen_reference);

  zaruziru::Viewport vp;
  vp.status = 2;
  vp.center = {100, 100, 0};
  vp.width = 200;
  vp.height = 150;
  vp.frozen_layers = {frozen};
  const Handle viewport = *scene.document.add_entity_to_layout(std::make_shared<zaruziru::Viewport>(vp), "Layout1");
  scene.layout_name = "Layout1";
  scene.mark_document_changed();
  const auto seen = scene.model_space_extents(viewport);
  ASSERT_TRUE(seen);
  const std::array<float, 6> expected{0, 0, 0, 50, 65, 0};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR((*seen)[i], expected[i], 1e-3) << i;
  // The viewport's own picture leaves the same out: its wires lie in that box.
  const HandleSet frozen_here{frozen};
  const ResidentBuild build = scene.full_build(*scene.model_space_block_handle(), std::nullopt,
                                               scene.viewport_annotation_scale(viewport), &frozen_here, viewport, nullptr);
  ASSERT_TRUE(build);
  for (const WireModel& wire : *build) {
    if (!std::isfinite(wire.aabb[0])) continue;
    EXPECT_GE(wire.aabb[0], -1e-3f) << wire.name;
    EXPECT_GE(wire.aabb[1], -1e-3f) << wire.name;
    EXPECT_LE(wire.aabb[2], 50.001f) << wire.name;
    EXPECT_LE(wire.aabb[3], 65.001f) << wire.name;
  }
  // From the model layout, the layer is frozen nowhere: its lines and its reference count.
  scene.layout_name = "Model";
  const auto whole = scene.model_space_extents();
  ASSERT_TRUE(whole);
  EXPECT_EQ((*whole)[0], -3500.0f);
  EXPECT_EQ((*whole)[4], 1010.0f);
}

}  // namespace
}  // namespace vorn::scene
