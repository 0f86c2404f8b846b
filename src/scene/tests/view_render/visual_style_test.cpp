/*
 * Checks how the property list of a visual style is decoded into plain fields, and how those
 * become a mesh style. The list is positional and its length selects the layout: 24 entries are
 * the legacy one, the other lengths tested use the full one, so the same index can mean different
 * things. Tests make a list of zeros with style_of(), overwrite the slots they are about and
 * decode it.
 */
#include <gtest/gtest.h>

#include "scene/mod/visual_style.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Color;
using zaruziru::VisualStyle;
using zaruziru::VisualStyleProperty;
using zaruziru::VisualStylePropertyValue;

// These helpers wrap a value as a property with flag 1, which marks the entry as in use; colour()
// can also take 0 to test an entry that is to be ignored.
VisualStyleProperty real(double v) { return {VisualStylePropertyValue{v}, 1}; }
VisualStyleProperty int32(std::int32_t v) { return {VisualStylePropertyValue{v}, 1}; }
VisualStyleProperty colour(Color c, std::int16_t flags = 1) { return {VisualStylePropertyValue{c}, flags}; }
VisualStyleProperty text() { return {VisualStylePropertyValue{std::string("x")}, 1}; }

// Every slot holds an integer zero, so a field that decodes to something else got it from a slot
// the test has set.
VisualStyle style_of(std::size_t length) {
  VisualStyle s;
  s.properties.assign(length, int32(0));
  return s;
}

TEST(VisualStyle, EmptyListGivesDefaultsAndCopiesFixedFields) {
  VisualStyle s;
  s.face_lighting_model = 2;
  s.face_color_mode = 3;
  s.edge_style_model = 1;
  s.description = "Shaded";
  const DecodedVisualStyle d = decode_render_properties(zaruziru::Handle{7}, s);
  // With no list at all, the handle and the fixed members are still carried over; only the listed
  // properties fall back to defaults.
  EXPECT_EQ(d.full_handle, zaruziru::Handle{7});
  EXPECT_EQ(d.face_opacity, 1.0f);
  EXPECT_EQ(d.edge_opacity, 1.0f);
  EXPECT_EQ(d.edge_width, 1.0f);
  EXPECT_EQ(d.face_specular, 0.0f);
  EXPECT_FALSE(d.mono_color);
  EXPECT_FALSE(d.hide_precision);
  EXPECT_EQ(d.brightness, 0.0f);
  EXPECT_EQ(d.face_lighting_model, 2);
  EXPECT_EQ(d.face_color_mode, 3);
  EXPECT_EQ(d.edge_model, 1);
  EXPECT_EQ(d.description, "Shaded");
}

TEST(VisualStyle, LayoutChosenByLength) {
  struct Case {
    std::size_t length, position;
  };
  // Opacity sits at index 0 in the list of 24 and at index 4 in the others. 23 and 25 show that
  // only the exact length selects the legacy layout.
  for (const Case c : {Case{24, 0}, Case{23, 4}, Case{25, 4}, Case{28, 4}}) {
    VisualStyle s = style_of(c.length);
    s.properties[c.position] = real(0.25);
    EXPECT_FLOAT_EQ(decode_render_properties({}, s).face_opacity, 0.25f) << c.length;
  }
}

TEST(VisualStyle, BrightnessAndShadowAtTheEndOfTheList) {
  VisualStyle s27 = style_of(27);
  // Index 26 is the last of 27, so brightness is present while the shadow type at index 27 is not
  // and stays 0. A list of 26 has neither.
  s27.properties[26] = real(3.5);
  const DecodedVisualStyle d27 = decode_render_properties({}, s27);
  EXPECT_EQ(d27.brightness, 3.5f);
  EXPECT_EQ(d27.shadow_type, 0);
  VisualStyle s26 = style_of(26);
  EXPECT_EQ(decode_render_properties({}, s26).brightness, 0.0f);
}

TEST(VisualStyle, ClampsFactorsAndSaturatesIntegers) {
  struct Case {
    VisualStyleProperty opacity;
    float want;
  };
  // Numbers are clamped to 0..1, while a value of the wrong type is dropped for the default of 1.
  for (const Case& c : {Case{real(1.5), 1.0f}, Case{real(-0.2), 0.0f}, Case{text(), 1.0f}}) {
    VisualStyle s = style_of(28);
    s.properties[4] = c.opacity;
    EXPECT_EQ(decode_render_properties({}, s).face_opacity, c.want);
  }
  VisualStyle s = style_of(28);
  s.properties[17] = real(-3.0);
  // 3.9e10 does not fit 32 bits and stops at the largest value, 2147483647. The -2.5 below loses
  // its fraction toward zero and gives -2.
  s.properties[23] = real(3.9e10);
  s.properties[21] = real(-2.5);
  const DecodedVisualStyle d = decode_render_properties({}, s);
  EXPECT_EQ(d.edge_width, 0.0f);
  EXPECT_EQ(d.isoline_count, 2147483647);
  EXPECT_EQ(d.silhouette_width, -2);
}

TEST(VisualStyle, EightBitValuesAreSignExtendedButTheLegacyShadowIsUnsigned) {
  const VisualStyleProperty minus_one{VisualStylePropertyValue{std::int8_t{-1}}, 1};
  VisualStyle full = style_of(28);
  full.properties[27] = minus_one;  // shadow type
  full.properties[25] = minus_one;  // display settings
  full.properties[24] = {VisualStylePropertyValue{std::int8_t{0}}, 1};  // hide precision
  const DecodedVisualStyle from_full = decode_render_properties({}, full);
  EXPECT_EQ(from_full.shadow_type, -1);
  EXPECT_EQ(from_full.display_settings, -1);
  EXPECT_FALSE(from_full.hide_precision);
  VisualStyle legacy = style_of(24);
  legacy.properties[23] = minus_one;  // shadow type
  legacy.properties[20] = minus_one;  // display settings
  legacy.properties[17] = {VisualStylePropertyValue{std::int8_t{2}}, 1};  // hide precision
  const DecodedVisualStyle from_legacy = decode_render_properties({}, legacy);
  // The same byte 0xFF reads as 255 here and as -1 in the full layout, while the display settings
  // stay signed in both.
  EXPECT_EQ(from_legacy.shadow_type, 255);
  EXPECT_EQ(from_legacy.display_settings, -1);
  EXPECT_TRUE(from_legacy.hide_precision);
}

TEST(VisualStyle, Colours) {
  struct Case {
    VisualStyleProperty entry;
    std::optional<Rgba> want;
  };
  const Case cases[] = {
      {colour(Color::rgb(255, 0, 0), 0), std::nullopt},
      {colour(Color::index(0)), Rgba{1, 1, 1, 1}},
      {colour(Color::index(1)), Rgba{1, 0, 0, 1}},
      {colour(Color::by_layer()), std::nullopt},
      {colour(Color::none()), Rgba{1, 1, 1, 1}},
      {colour(Color::rgb(0, 51, 255)), Rgba{0, 0.2f, 1, 1}},
  };
  for (const Case& c : cases) {
    VisualStyle s = style_of(28);
    s.properties[6] = c.entry;
    EXPECT_EQ(decode_render_properties({}, s).mono_color, c.want);
  }
}

TEST(VisualStyle, MeshStyleCarriesTheBatchFields) {
  VisualStyle s = style_of(28);
  s.face_color_mode = 4;
  s.properties[6] = colour(Color::rgb(0, 0, 255));
  const MeshVisualStyle m = mesh_visual_style(decode_render_properties({}, s));
  EXPECT_EQ(m.face_color_mode, 4);
  // The mesh style holds a set flag beside the colour instead of an optional, so both are checked.
  EXPECT_TRUE(m.mono_color.set);
  EXPECT_EQ(m.mono_color.rgba, (Rgba{0, 0, 1, 1}));
}

}  // namespace
}  // namespace vorn::scene
