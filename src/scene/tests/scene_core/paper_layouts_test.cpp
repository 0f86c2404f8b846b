// Paper layouts: the sheet, the unit scale and the printable-area frame by the layout's own examples,
// and the layout wires without the last active viewport.

#include <gtest/gtest.h>

#include <cmath>
#include <fmt/format.h>

#include "../../../../zaruziru/tests/support/read_drawing.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/layout_objects.hpp"
#include "scene/mod/scene.hpp"
#include "scene/mod/scene_preparation.hpp"
#include "scene/scene_switches.hpp"

namespace vorn::scene {
namespace {

// The defaults describe a 297 by 210 sheet at 1:1, so a case names only what it changes.
// Designated initializers must follow the order of declaration, so moving a field here can break
// the cases below.
struct LayoutSetup {
  // The paper size is in millimetres whatever the units say: with units 0 the expected width is
  // 297 / 25.4.
  double paper_width = 297.0;
  double paper_height = 210.0;
  std::int16_t units = 1;  // millimetres
  // Counted in quarter turns: 1 swaps width and height, 2 turns the sheet upside down.
  std::int16_t rotation = 0;
  // Paper units over drawing units: 1 over 2 makes the sheet twice as large when measured in the
  // drawing.
  double numerator = 1.0;
  double denominator = 1.0;
  std::array<double, 2> limits_min{0.0, 0.0};
  std::array<double, 2> limits_max{0.0, 0.0};
  std::array<double, 4> margins{0.0, 0.0, 0.0, 0.0};  // left, bottom, right, top
};

// Spreads the setup over the layout's own fields. The layout's name is "Sheet", and a scene that
// is to show it must use that name.
zaruziru::Layout make_layout(const LayoutSetup& s) {
  zaruziru::Layout layout("Sheet");
  layout.plot.paper_width = s.paper_width;
  layout.plot.paper_height = s.paper_height;
  layout.plot.plot_paper_units = s.units;
  layout.plot.plot_rotation = s.rotation;
  layout.plot.scale_numerator = s.numerator;
  layout.plot.scale_denominator = s.denominator;
  layout.limits_min = {s.limits_min[0], s.limits_min[1]};
  layout.limits_max = {s.limits_max[0], s.limits_max[1]};
  layout.plot.margin_left = s.margins[0];
  layout.plot.margin_bottom = s.margins[1];
  layout.plot.margin_right = s.margins[2];
  layout.plot.margin_top = s.margins[3];
  return layout;
}

TEST(PaperLayouts, SheetTable) {
  struct Case {
    const char* what;
    LayoutSetup setup;
    PaperSheet sheet;
  };
  // With paper, the sheet starts at limits_min and extends by the turned and scaled size: -5 + 297
  // = 292 and -5 + 210 = 205. A paper width of zero is enough to count as no paper, though the
  // height is still 210; then the limits apply, and if these are empty too, the default of 297 by
  // 210.
  const Case cases[] = {
      {"millimetres at 1:1 with negative limits", {.limits_min = {-5, -5}}, {{-5, -5}, {292, 205}}},
      {"inches", {.units = 0}, {{0, 0}, {297 / 25.4, 210 / 25.4}}},
      {"a quarter turn swaps the size", {.rotation = 1}, {{0, 0}, {210, 297}}},
      {"half scale doubles the size", {.numerator = 1, .denominator = 2}, {{0, 0}, {594, 420}}},
      {"no paper: the limits", {.paper_width = 0, .limits_min = {1, 2}, .limits_max = {11, 12}}, {{1, 2}, {11, 12}}},
      {"no paper and empty limits: the default sheet", {.paper_width = 0}, {{0, 0}, {297, 210}}},
      {"a zero numerator leaves the scale at one", {.numerator = 0}, {{0, 0}, {297, 210}}},
  };
  for (const auto& c : cases) {
    const PaperSheet sheet = layout_sheet(make_layout(c.setup));
    for (int i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(sheet.min[i], c.sheet.min[i]) << c.what;
      EXPECT_DOUBLE_EQ(sheet.max[i], c.sheet.max[i]) << c.what;
    }
  }
  // A zero numerator would make the ratio useless as a divisor, so the scale has to be exactly
  // one.
  EXPECT_EQ(layout_unit_scale(make_layout({.numerator = 0})), 1.0);
  EXPECT_DOUBLE_EQ(layout_unit_scale(make_layout({.units = 0})), 1.0 / 25.4);
}

TEST(PaperLayouts, PrintableAreaTable) {
  struct Case {
    const char* what;
    LayoutSetup setup;
    std::optional<std::array<float, 4>> frame;  // x0, y0, x1, y1
  };
  // Margins are given as left, bottom, right, top and turn with the sheet. After a quarter turn
  // {1, 2, 3, 4} puts bottom 2 at the left and left 1 at the bottom, and takes top 4 from 210 and
  // right 3 from 297. Margins of 150 and 147 use up the width of 297, so no frame is left.
  const Case cases[] = {
      {"margins all zero: no frame", {}, std::nullopt},
      {"margins of ten", {.margins = {10, 10, 10, 10}}, std::array<float, 4>{10, 10, 287, 200}},
      {"a quarter turn puts bottom and left first", {.rotation = 1, .margins = {1, 2, 3, 4}},
       std::array<float, 4>{2, 1, 210 - 4, 297 - 3}},
      {"half a turn swaps the corners", {.rotation = 2, .margins = {1, 2, 3, 4}},
       std::array<float, 4>{3, 4, 297 - 1, 210 - 2}},
      {"margins that meet leave nothing", {.margins = {150, 0, 147, 0}}, std::nullopt},
  };
  for (const auto& c : cases) {
    const zaruziru::Layout layout = make_layout(c.setup);
    const auto wire = printable_area_wire(layout, layout_sheet(layout), layout_unit_scale(layout));
    ASSERT_EQ(wire.has_value(), c.frame.has_value()) << c.what;
    // The assertion above has shown that both sides agree on having a frame, so beyond this line
    // c.frame holds a value too.
    if (!wire) continue;
    const auto& f = *c.frame;
    EXPECT_EQ(wire->name, "paper_printable_area");
    // The frame is an open list of points closed by hand: four corners counterclockwise, then the
    // first again.
    const std::vector<Point3f> expected{{f[0], f[1], 0}, {f[2], f[1], 0}, {f[2], f[3], 0}, {f[0], f[3], 0}, {f[0], f[1], 0}};
    EXPECT_EQ(wire->points, expected) << c.what;
    EXPECT_TRUE(wire->points_low.empty());
    EXPECT_EQ(wire->color, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1.0f}));
    // A dash of 4 and a gap of 3, the gap written as negative; together they make the pattern
    // length of 7 checked next.
    EXPECT_EQ(wire->dash->pattern, (std::array<float, 8>{4, -3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(wire->dash->pattern_length, 7.0f);
    EXPECT_EQ(wire->line_weight_px, 1.0f);
    // The box reaches from minus infinity at index 0 to plus infinity at index 2, so along that
    // axis no finite view can miss the frame.
    EXPECT_TRUE(std::isinf(wire->aabb[0]) && wire->aabb[0] < 0 && std::isinf(wire->aabb[2]) && wire->aabb[2] > 0);
  }
  // In inches the dashes are scaled to drawing units.
  const zaruziru::Layout inches = make_layout({.units = 0, .margins = {10, 10, 10, 10}});
  const auto wire = printable_area_wire(inches, layout_sheet(inches), layout_unit_scale(inches));
  ASSERT_TRUE(wire);
  // The comparison is exact, so the expected value is formed in float from the narrowed scale; a
  // product taken in double and narrowed afterwards could differ in the last bit.
  EXPECT_EQ(wire->dash->pattern_length, 7.0f * static_cast<float>(1.0 / 25.4));
}

TEST(PaperLayouts, SceneSheetAndWires) {
  Scene scene;
  // A new scene shows the model space, which has no sheet, and its paper scale is one.
  EXPECT_FALSE(scene.paper_layout_info());
  EXPECT_EQ(scene.paper_unit_scale(), 1.0);

  zaruziru::BlockRecord record("*Paper_Space7");
  record.handle = scene.document.allocate_handle();
  // The handle is copied out before the record is moved away; the layout needs it below to point
  // at its block.
  const zaruziru::Handle block = record.handle;
  (void)scene.document.block_records.add(std::move(record));
  const zaruziru::Handle kept = scene.document
                                    .add_entity_to_block(std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0},
                                                                                          zaruziru::Vector3{5, 5, 0}),
                                                         "*Paper_Space7")
                                    .value();
  // A plain line plays the part of the last active viewport here, so leaving it out has to go by
  // handle and not by entity type.
  const zaruziru::Handle frame = scene.document
                                     .add_entity_to_block(std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 5, 0},
                                                                                           zaruziru::Vector3{5, 0, 0}),
                                                          "*Paper_Space7")
                                     .value();
  zaruziru::Layout layout = make_layout({.numerator = 1, .denominator = 2, .margins = {10, 10, 10, 10}});
  layout.handle = scene.document.allocate_handle();
  layout.block_record = block;
  layout.last_active_viewport = frame;
  scene.document.insert_object(layout);
  // The scene finds its layout by name, and make_layout calls each one "Sheet".
  scene.layout_name = "Sheet";
  scene.mark_document_changed();

  EXPECT_EQ(scene.paper_layout_info(), (PaperSheet{{0, 0}, {594, 420}}));
  // Denominator over numerator, 2 / 1: one paper unit spans two drawing units, which also makes
  // the sheet 594 by 420.
  EXPECT_EQ(scene.paper_unit_scale(), 2.0);
  const auto wires = scene.paper_layout_wires();
  ASSERT_TRUE(wires);
  std::vector<std::string> names;
  for (const auto& w : *wires) names.push_back(w.name);
  // Wires are named by their entity's handle in decimal, which lets the test look for the kept
  // line and for the left-out one.
  EXPECT_NE(std::find(names.begin(), names.end(), fmt::format("{}", kept.value)), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), fmt::format("{}", frame.value)), names.end());
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "paper_printable_area");
  // The margin of 10 is scaled like the sheet: 10 * 2 = 20.
  EXPECT_EQ(wires->back().points[0], (Point3f{20, 20, 0}));

  // The same stamp gives the same list and generation; an edit builds again.
  const std::uint64_t generation = scene.last_build_generation;
  // Equality here means the same shared list, not equal content: after the mark below the content
  // is unchanged, yet the list must be another one.
  EXPECT_EQ(scene.paper_layout_wires(), wires);
  EXPECT_EQ(scene.last_build_generation, generation);
  scene.mark_document_changed();
  EXPECT_NE(scene.paper_layout_wires(), wires);
  EXPECT_NE(scene.last_build_generation, generation);
  // The rebuilt list takes the place of the stale one, so repeated edits do not make the cache
  // grow.
  EXPECT_EQ(scene.paper_wire_cache.size(), 1u);

  scene.layout_name = "Missing";
  // An unknown layout name still counts as a paper layout: the answer is a default sheet, not the
  // empty value that the model space gives.
  EXPECT_EQ(scene.paper_layout_info(), PaperSheet{});
}

// A drawing saved with a layout current ($TILEMODE 0) opens on the model space, as every drawing
// does; its layouts stay within reach by name: each shows its sheet, and the one whose viewport was
// last active leaves that viewport's frame out.
TEST(PaperLayouts, ADrawingSavedOnALayoutOpensOnTheModelSpaceAndReachesItsLayouts) {
  const auto path = zaruziru::test_support::testdata() / "peer-a/2004/material.dxf";
  // The drawing is a file on disk, so where it is absent the test is skipped rather than failed.
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no test drawings";
  auto document = zaruziru::test_support::read_drawing(path);
  ASSERT_TRUE(document);
  // This is the precondition of the test: the drawing really was saved with a layout current.
  EXPECT_FALSE(document->header.tilemode);
  // The document is moved into the preparation and comes back in prepared.document; the local one
  // must not be read after this call.
  PreparedScene prepared = prepare_scene_for_document(std::move(*document), DocumentPayload{}, {0, 0, 0, 1}, false,
                                                      false, nullptr);
  Scene scene;
  scene.document = std::move(prepared.document);
  EXPECT_EQ(scene.layout_name, "Model");
  EXPECT_FALSE(scene.paper_layout_info());
  for (const char* name : {"Layout1", "Layout2"}) {
    scene.layout_name = name;
    EXPECT_TRUE(scene.paper_layout_info()) << name;
    const auto wires = scene.paper_layout_wires();
    // This has to be an assertion that stops the test, because back() on an empty list is
    // undefined.
    ASSERT_TRUE(wires && !wires->empty()) << name;
    EXPECT_EQ(wires->back().name, "paper_printable_area") << name;
  }
}

TEST(PaperLayouts, RemoveWiresNamedKeepsOrder) {
  std::vector<WireModel> wires(5);
  const char* names[] = {"1", "2", "1", "3", "1"};
  for (int i = 0; i < 5; ++i) wires[i].name = names[i];
  // The three wires named "1" stand at the start, in the middle and at the end, so removal is
  // tried at both edges; 5 - 3 = 2 remain.
  remove_wires_named(wires, "1");
  ASSERT_EQ(wires.size(), 2u);
  EXPECT_EQ(wires[0].name, "2");
  EXPECT_EQ(wires[1].name, "3");
}

}  // namespace
}  // namespace vorn::scene

namespace vorn::scene {
namespace {

TEST(CurrentSpace, PaperBuildIsKeptUntilTheViewOrTheDocumentMoves) {
  Scene scene;
  zaruziru::BlockRecord record("*Paper_Space");
  record.handle = scene.document.allocate_handle();
  const zaruziru::Handle block = record.handle;
  (void)scene.document.block_records.add(std::move(record));
  (void)scene.document.add_entity_to_block(
      std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{5, 5, 0}), "*Paper_Space");
  zaruziru::Layout layout("Layout1");
  layout.handle = scene.document.allocate_handle();
  // The layout reaches its block by handle, while the scene reaches the layout by its name, so
  // both links are needed before the paper space has anything to draw.
  layout.block_record = block;
  scene.document.insert_object(layout);
  scene.mark_document_changed();

  // The Model layout goes to the model-space build.
  EXPECT_EQ(scene.ensure_current_space(), scene.current_space_build(nullptr));

  scene.layout_name = "Layout1";
  const ResidentBuild first = scene.ensure_current_space();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->empty());
  const std::uint64_t generation = scene.last_build_generation;
  EXPECT_EQ(scene.ensure_current_space(), first);
  EXPECT_EQ(scene.last_build_generation, generation);
  // Only the view moves here and the document stays as it was; that alone must make the paper
  // build stale.
  ++scene.view_revision;
  const ResidentBuild zoomed = scene.ensure_current_space();
  EXPECT_NE(zoomed, first);
  EXPECT_NE(scene.last_build_generation, generation);
  scene.mark_document_changed();
  // This is compared with the build made after the zoom, so it shows that an edit makes the build
  // stale without any further change of view.
  EXPECT_NE(scene.ensure_current_space(), zoomed);
}

}  // namespace
}  // namespace vorn::scene
