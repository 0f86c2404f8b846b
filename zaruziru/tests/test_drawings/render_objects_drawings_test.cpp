// Objects of the render and view-representation family in single test drawings.
#include <gtest/gtest.h>

#include "drawing_reads.hpp"
#include "zaruziru/objects/all_objects.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru::drawing_tests {
namespace {

// One object is checked twice: as the typed record stored under its handle, then through the line
// style that the document itself carries after the read.
TEST(RenderObjectsOfTestDrawings, SectionViewStyleSetsTheSectionLineStyle) {
  REQUIRE_TESTDATA();
  const DxfReadOutput* out = strict_drawing("peer-a/2018/Constraints.dxf");
  ASSERT_NE(out, nullptr);
  const Document& d = out->document;
  const auto* object = object_at<MiscObjectRecord>(d, 0x1AA);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->owner_handle, Handle{0x1A8});
  EXPECT_EQ(object->xdictionary_handle, Handle{0x1C4});
  // The record holds its data behind a pointer, so that is checked before asking which type it
  // contains.
  ASSERT_NE(object->value.data.get(), nullptr);
  const auto* style = object->value.data.get()->get_if<SectionViewStyle>();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->base.description, "Imperial24");
  EXPECT_EQ(style->identifier_excluded, "I, O, Q, S, X, Z");
  EXPECT_EQ(style->hatch_pattern, "ANSI31");
  EXPECT_EQ(style->hatch_background, Color::none());
  ASSERT_EQ(style->hatch_angles.size(), 6u);
  // A quarter turn in radians. The comparison is exact, and the literal is a slightly different
  // double from pi/2, so a computed constant would not match.
  EXPECT_EQ(style->hatch_angles[1], 1.570796326794896);

  // The style is optional in the document; reading it while empty would be undefined, hence
  // ASSERT.
  ASSERT_TRUE(d.section_line_style.has_value());
  const SectionLineStyle& line = *d.section_line_style;
  EXPECT_EQ(line.arrow_size, 0.24);
  EXPECT_EQ(line.arrow_extension, 0.48);
  EXPECT_EQ(line.identifier_offset, 0.18);
  EXPECT_EQ(line.identifier_placement, 3);
  EXPECT_EQ(line.arrow_placement, 1);
  EXPECT_EQ(line.end_overshoot, 0.0);
  EXPECT_EQ(line.end_length, 0.24);
  EXPECT_TRUE(line.flag_value_2);   // 78 = 64 + 8 + 4 + 2
  EXPECT_TRUE(line.flag_value_8);
  // 32 is no term of the sum above: 78 & 32 is 0, although the higher bit 64 is set.
  EXPECT_FALSE(line.flag_value_32);
  EXPECT_TRUE(line.no_arrow_symbols);

  // Detail styles share the record type of section styles, so the DXF name and the contained type
  // tell them apart.
  const auto* detail = object_at<MiscObjectRecord>(d, 0x1AC);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->dxf_name(), "ACDBDETAILVIEWSTYLE");
  EXPECT_NE(detail->value.data.get()->get_if<DetailViewStyle>(), nullptr);
}

}  // namespace
}  // namespace zaruziru::drawing_tests
