// The top-level fills of a block as the view draws them: background fills chosen by the hatch's
// extended data, the selection colour, contrast against the background, and which entries pass.

#include <gtest/gtest.h>

#include <memory>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

// Hatches on the unit square go into a scene, and the scene is then asked for its model-space
// fills, so the tests judge only the returned list. The background colour travels as an extended
// data record on the hatch and must be attached before the hatch is added. A hatch with a usable
// background gives two fills, the background first and its own fill last, which is why the tests
// read the list from both ends.
zaruziru::Hatch unit_square_hatch() {
  zaruziru::Hatch hatch;
  zaruziru::HatchBoundaryPath outer;
  const zaruziru::Vector2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) outer.edges.push_back(zaruziru::HatchLineEdge{corners[i], corners[(i + 1) % 4]});
  hatch.boundary_paths = {outer};
  hatch.solid_fill = true;
  return hatch;
}

std::vector<HatchModel> model_space_fills(const Scene& scene) {
  std::vector<HatchModel> out;
  BlockFillRequest request;
  request.block = *scene.model_space_block_handle();
  request.background = scene.model_background;
  scene.block_fill_items(request, out);
  return out;
}

Handle add_hatch_with_background(Scene& scene, std::optional<std::uint32_t> background, zaruziru::Color color) {
  zaruziru::Hatch hatch = unit_square_hatch();
  hatch.common.color = color;
  if (background) {
    zaruziru::ExtendedDataRecord record;
    record.application_name = "HATCHBACKGROUNDCOLOR";
    // The record holds a signed integer, so 0xC2FF0000 goes in as a negative number with the same
    // 32 bits and its top byte survives.
    record.values.push_back(zaruziru::ExtendedDataValue::int32(static_cast<std::int32_t>(*background)));
    hatch.common.extra_mut().extended_data.records.push_back(record);
  }
  return *scene.add_entity(std::make_shared<zaruziru::Hatch>(hatch));
}

// The top byte decides how the rest is read. With 0xC2 the low bytes are a colour, so FF0000 gives
// red and aci 0; with 0xC3 the low byte is a palette index, so 1 gives red and aci 1; 0xC4 gives
// no background fill.
TEST(BlockFillItems, BackgroundFillsByTheTopByteOfTheirColour) {
  struct Case {
    const char* what;
    std::optional<std::uint32_t> value;
    bool has_background;
    std::array<float, 4> color;
    std::uint8_t aci;
  };
  const Case cases[] = {
      {"true colour", 0xC2FF0000u, true, {1, 0, 0, 1}, 0},
      {"palette entry 0", 0xC3000000u, true, {1, 1, 1, 1}, 0},
      {"palette entry 1", 0xC3000001u, true, {1, 0, 0, 1}, 1},
      {"unknown method", 0xC4FF0000u, false, {}, 0},
      {"no extended data", std::nullopt, false, {}, 0},
  };
  for (const Case& c : cases) {
    Scene scene;
    add_hatch_with_background(scene, c.value, zaruziru::Color::index(3));
    const auto fills = model_space_fills(scene);
    ASSERT_EQ(fills.size(), c.has_background ? 2u : 1u) << c.what;
    if (c.has_background) {
      EXPECT_EQ(fills[0].name, "SOLID") << c.what;
      EXPECT_EQ(fills[0].color, c.color) << c.what;
      EXPECT_EQ(fills[0].aci, c.aci) << c.what;
    }
    EXPECT_EQ(fills.back().color, (std::array<float, 4>{0, 1, 0, 1})) << c.what;
  }
}

TEST(BlockFillItems, SelectionContrastSolidsAndDeletedEntities) {
  Scene scene;
  const Handle selected = add_hatch_with_background(scene, 0xC2FF0000u, zaruziru::Color::index(3));
  scene.select_handle(selected, true);
  auto fills = model_space_fills(scene);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].color, (std::array<float, 4>{1, 0, 0, 1}));
  // Only the hatch's own fill takes the selection colour; the background before it stays red.
  EXPECT_EQ(fills[1].color, (std::array<float, 4>{0.15f, 0.55f, 1.0f, 1.0f}));
  scene.clear_selection();

  // Black on the dark model background comes out white.
  Scene dark;
  add_hatch_with_background(dark, std::nullopt, zaruziru::Color::rgb(0, 0, 0));
  fills = model_space_fills(dark);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].color, (std::array<float, 4>{1, 1, 1, 1}));

  // A SOLID's fill model is never among them.
  zaruziru::Solid solid;
  solid.corners = {zaruziru::Vector3{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  const Handle solid_handle = *dark.add_entity(std::make_shared<zaruziru::Solid>(solid));
  // The model must exist in the scene, or the unchanged count below would prove nothing about
  // leaving it out of the list.
  ASSERT_TRUE(dark.fill_models.contains(solid_handle));
  EXPECT_EQ(model_space_fills(dark).size(), 1u);

  // The model of an entity deleted behind the scene's back is still drawn as it was.
  Scene stale;
  const Handle gone = add_hatch_with_background(stale, std::nullopt, zaruziru::Color::index(5));
  // A copy, so the comparison doesn't depend on what the map holds after the removal.
  const HatchModel kept = stale.fill_models.at(gone);
  // The removal goes to the document directly, so no scene method is called that could drop the
  // fill model.
  stale.document.remove_entity(gone);
  fills = model_space_fills(stale);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].color, kept.color);
}

}  // namespace
}  // namespace vorn::scene
