// Style resolution by its own examples: line-weight classes, layer zero, colour decoding, the
// defaults of a missing layer, per-viewport overrides of colour and transparency, and the contrast and
// lock rules of an entity shown on its own.

#include <gtest/gtest.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/style_resolution.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::convert {
namespace {

using zaruziru::Color;
using zaruziru::Document;
using zaruziru::GroupValue;
using zaruziru::Handle;
using zaruziru::LineWeight;

// Checks the style rules from single values up to whole entities: weights, layer names, colours
// and transparencies first, then a line resolved against a document, and last a line coloured by a
// scene. OverrideDrawing lays out the chain that leads from a layer to its viewport overrides, and
// the override tests vary only the values at its end and the viewport asked for. Most results are
// compared exactly, so the expected numbers are written with the same single and double steps that
// give the results.
TEST(StyleResolution, LineWeightClasses) {
  struct Case {
    std::int16_t hundredths;
    float pixels;
  };
  // Weights are in hundredths and widths go up in steps, not in proportion: 15 still gives 1, 25
  // gives 2, and between 158 and 160 the width goes from 10 to 12. The negative number -4 gets 1,
  // not the 2 of the special weights below.
  const Case cases[] = {{0, 1},   {15, 1},  {25, 2},   {30, 3},   {40, 3},   {50, 4},  {53, 4},  {60, 5},
                        {70, 5},  {80, 6},  {100, 7},  {106, 7},  {120, 8},  {140, 9}, {158, 10}, {160, 12},
                        {200, 12}, {211, 13}, {-4, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(line_weight_pixels(LineWeight::from_number(c.hundredths)), c.pixels) << c.hundredths;
  for (const LineWeight special : {LineWeight::by_layer(), LineWeight::by_block(), LineWeight::default_weight()})
    EXPECT_EQ(line_weight_pixels(special), 2.0f);
}

TEST(StyleResolution, LayerZeroNames) {
  struct Case {
    const char* name;
    bool zero;
  };
  // What counts is the part after the last bar, which must be exactly "0". So "X|Y|0" passes,
  // while "0|A" ends in A and "A|" ends in nothing.
  const Case cases[] = {{"0", true}, {"A|0", true}, {"X|Y|0", true}, {"00", false},
                        {"0|A", false}, {"A|0B", false}, {"", false}, {"A|", false}};
  for (const auto& c : cases) EXPECT_EQ(is_layer_zero(c.name), c.zero) << c.name;
}

TEST(StyleResolution, ColourDecodingAndTransparency) {
  const auto index0 = decode_color(Color::index(0));
  EXPECT_EQ(index0.rgb, (Rgb{1, 1, 1}));
  // The aci is 0 here and also for a true colour, while index 1 keeps its 1.
  EXPECT_EQ(index0.aci, 0);
  const auto red = decode_color(Color::index(1));
  EXPECT_EQ(red.rgb, (Rgb{1, 0, 0}));
  EXPECT_EQ(red.aci, 1);
  const auto rgb = decode_color(Color::rgb(255, 128, 0));
  EXPECT_EQ(rgb.rgb, (Rgb{1.0f, 128.0f / 255.0f, 0.0f}));
  EXPECT_EQ(rgb.aci, 0);
  // Colours that need a layer or a block to settle them fall back to white, as nothing here can
  // resolve them.
  for (const Color unresolved : {Color::by_layer(), Color::by_block(), Color::none()})
    EXPECT_EQ(decode_color(unresolved).rgb, (Rgb{1, 1, 1}));
  EXPECT_EQ(alpha_from_transparency(0), 1.0f);
  EXPECT_EQ(alpha_from_transparency(255), 0.0f);
  // The quotient is taken in double and narrowed before the addition; another order of steps could
  // differ in the last bit and fail the exact comparison. The result is about 0.502.
  EXPECT_EQ(alpha_from_transparency(127), 1.0f + static_cast<float>(127.0 / -255.0));
}

TEST(StyleResolution, EntityOnMissingLayerIsWhiteContinuousTwoPixels) {
  Document document;
  zaruziru::Line line({0, 0, 0}, {1, 0, 0});
  line.common.layer = "NOWHERE";
  line.common.linetype = "ByLayer";
  const ResolvedStyle style = resolve_entity_style(document, line, std::nullopt);
  EXPECT_EQ(style.color, (Rgba{1, 1, 1, 1}));
  // The fallback for a missing layer is colour 7, so unlike a true colour it keeps an index.
  EXPECT_EQ(style.aci, 7);
  EXPECT_EQ(style.pattern_length, 0.0f);
  EXPECT_EQ(style.line_weight_px, 2.0f);
}

// A layer "WALL" whose colour and transparency overrides name viewport 0xA.
struct OverrideDrawing {
  Document document;
  zaruziru::Line line{{0, 0, 0}, {1, 0, 0}};

  explicit OverrideDrawing(std::vector<GroupValue> colour_values, std::vector<GroupValue> alpha_values,
                           std::uint8_t layer_transparency = 0) {
    zaruziru::Layer layer;
    layer.name = "WALL";
    layer.transparency = layer_transparency;
    // Fixed handles let the dictionary and the records point at one another before all of them are
    // in the document.
    layer.handle = Handle{0x500};
    (void)document.layers.add(layer);
    zaruziru::Dictionary xdict;
    xdict.handle = Handle{0x700};
    xdict.owner_handle = layer.handle;
    // The entry names are what the two kinds of override are found by; each leads to the record
    // that gets that handle below.
    xdict.add_entry("ADSK_XREC_LAYER_COLOR_OVR", Handle{0x701});
    xdict.add_entry("ADSK_XREC_LAYER_ALPHA_OVR", Handle{0x702});
    document.insert_object(xdict);
    // The way from the layer to its dictionary goes through this map; the owner handle above only
    // points back.
    document.xdictionary_owners[layer.handle] = xdict.handle;
    zaruziru::XRecord colours;
    colours.handle = Handle{0x701};
    colours.values = std::move(colour_values);
    document.insert_object(colours);
    zaruziru::XRecord alphas;
    alphas.handle = Handle{0x702};
    alphas.values = std::move(alpha_values);
    document.insert_object(alphas);
    line.common.layer = "WALL";
  }
  ResolvedStyle style(std::optional<Handle> viewport) const {
    return resolve_entity_style(document, line, viewport);
  }
};

TEST(StyleResolution, ViewportColourOverrides) {
  struct Case {
    const char* what;
    std::vector<GroupValue> values;
    std::optional<Handle> viewport;
    Rgb expected;
  };
  const Rgb orange{1.0f, 128.0f / 255.0f, 0.0f};
  const Rgb white{1, 1, 1};
  // Values come in pairs: 335 names a viewport and 420 gives the colour for it. 0x00FF8000 reads
  // as red 255, green 128 and blue 0, the orange above. White is what the layer shows when no
  // override applies.
  const Case cases[] = {
      {"the viewport's override", {{335, Handle{0xA}}, {420, std::int32_t{0x00FF8000}}}, Handle{0xA}, orange},
      {"another viewport's only", {{335, Handle{0xB}}, {420, std::int32_t{0x00FF8000}}}, Handle{0xA}, white},
      {"the first of two wins",
       {{335, Handle{0xA}}, {420, std::int32_t{0x00FF8000}}, {335, Handle{0xA}}, {420, std::int32_t{0x000000FF}}},
       Handle{0xA},
       orange},
      {"no viewport, no override", {{335, Handle{0xA}}, {420, std::int32_t{0x00FF8000}}}, std::nullopt, white},
      {"viewport 0, no override", {{335, Handle{0}}, {420, std::int32_t{0x00FF8000}}}, Handle{0}, white},
      {"a text value is no colour", {{335, Handle{0xA}}, {420, std::string("red")}}, Handle{0xA}, white},
  };
  for (const auto& c : cases) {
    const OverrideDrawing drawing(c.values, {});
    const ResolvedStyle style = drawing.style(c.viewport);
    EXPECT_EQ(rgb_of(style.color), c.expected) << c.what;
    // An override is a true colour, so the layer's index must not survive it.
    if (c.expected == orange) { EXPECT_EQ(style.aci, 0) << c.what; }
  }
}

TEST(StyleResolution, ViewportTransparencyOverrides) {
  struct Case {
    const char* what;
    std::int32_t value;
    float alpha;
  };
  // The low byte is an opacity: 0x80 is 128, the transparency is 255 - 128 = 127, and alpha is 1 -
  // 127 / 255, about 0.502. Without the 0x02 in the top byte the value is passed over and the
  // opaque layer decides.
  const Case cases[] = {{"flagged value", 0x02000080, 1.0f + static_cast<float>(127.0 / -255.0)},
                        {"value without the flag", 0x00000080, 1.0f}};
  for (const auto& c : cases) {
    const OverrideDrawing drawing({}, {{335, Handle{0xA}}, {440, c.value}});
    EXPECT_EQ(drawing.style(Handle{0xA}).color[3], c.alpha) << c.what;
  }
}

TEST(StyleResolution, ByLayerTransparencyComesFromTheLayer) {
  // 128 and the override's 127 lie one step apart, 0.498 against 0.502, so only an exact
  // comparison tells the layer's value from the override's.
  const float half = 1.0f + static_cast<float>(128.0 / -255.0);
  const float light = 1.0f + static_cast<float>(51.0 / -255.0);
  const float overridden = 1.0f + static_cast<float>(127.0 / -255.0);
  struct Case {
    const char* what;
    std::uint8_t layer;
    std::uint8_t entity;
    std::optional<Handle> viewport;
    float entity_alpha;
    float layer_alpha;
  };
  // An entity transparency of 0 leaves the choice to the layer. A value of its own, such as 51,
  // changes the entity's alpha but not the alpha of the layer.
  const Case cases[] = {
      {"the layer's own", 128, 0, std::nullopt, half, half},
      {"the entity's own wins", 128, 51, std::nullopt, light, half},
      {"the viewport's override wins over the layer", 128, 0, Handle{0xA}, overridden, overridden},
      {"an opaque layer", 0, 0, std::nullopt, 1.0f, 1.0f},
  };
  for (const auto& c : cases) {
    // The override is there in each case, but it names viewport 0xA, so it stays silent where no
    // viewport is given.
    OverrideDrawing drawing({}, {{335, Handle{0xA}}, {440, std::int32_t{0x02000080}}}, c.layer);
    drawing.line.common.transparency = c.entity;
    EXPECT_EQ(drawing.style(c.viewport).color[3], c.entity_alpha) << c.what;
    EXPECT_EQ(resolve_display_style(drawing.document, "WALL", c.viewport).color[3], c.layer_alpha) << c.what;
  }
  Document empty;
  // A layer that does not exist counts as opaque.
  EXPECT_EQ(resolve_display_style(empty, "NOWHERE", std::nullopt).color[3], 1.0f);
}

TEST(StyleResolution, EntityShownOnItsOwnContrastsWithTheBackground) {
  struct Case {
    const char* what;
    Color color;
    const char* layout;
    bool locked;
    Rgb expected;
  };
  const Rgb model_bg{33.0f / 255.0f, 40.0f / 255.0f, 48.0f / 255.0f};
  // Pure white and pure black flip where they would vanish into the background. 245, 245, 128 is
  // kept because its blue is too low to count as near white. The locked red goes halfway to the
  // background: 0.5 + 0.5 * 33 / 255 is about 0.565.
  const Case cases[] = {
      {"white on paper turns black", Color::rgb(255, 255, 255), "Layout1", false, {0, 0, 0}},
      {"black on the model background turns white", Color::rgb(0, 0, 0), "Model", false, {1, 1, 1}},
      {"near-white with blue below the limit stays", Color::rgb(245, 245, 128), "Layout1", false,
       {245.0f / 255.0f, 245.0f / 255.0f, 128.0f / 255.0f}},
      {"a locked layer fades halfway", Color::rgb(255, 0, 0), "Model", true,
       {0.5f + 0.5f * model_bg[0], 0.5f * model_bg[1], 0.5f * model_bg[2]}},
  };
  for (const auto& c : cases) {
    scene::Scene scene;
    zaruziru::Layer layer;
    layer.name = "L";
    layer.handle = scene.document.allocate_handle();
    layer.locked = c.locked;
    (void)scene.document.layers.add(layer);
    // The layout name picks the background to contrast with: "Model" the dark one above, "Layout1"
    // the paper.
    scene.layout_name = c.layout;
    // The line is never added to the scene; its colour and the name of its layer are enough.
    zaruziru::Line line({0, 0, 0}, {1, 0, 0});
    line.common.layer = "L";
    line.common.color = c.color;
    EXPECT_EQ(rgb_of(scene.entity_display_color(line)), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace vorn::convert
