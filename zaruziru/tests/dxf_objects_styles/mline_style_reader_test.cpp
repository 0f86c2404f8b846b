#include <numbers>

#include <gtest/gtest.h>

#include "../support/record_reads.hpp"

namespace zaruziru::style_tests {

using namespace test_support;
namespace {

const MLineStyle& mline(ObjectRecordRead& r) { return r.object<MLineStyle>(); }

TEST(MLineStyleReader, EmptyRecordHasStartValues) {
  ObjectRecordRead r("MLINESTYLE", record_text(""));
  const auto& s = mline(r);
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.description, "");
  EXPECT_TRUE(s.elements.empty());
  EXPECT_EQ(s.handle, Handle{0});
  EXPECT_EQ(s.start_angle, std::numbers::pi / 2);
  EXPECT_EQ(s.end_angle, std::numbers::pi / 2);
  EXPECT_EQ(s.fill_color, Color::by_layer());
  EXPECT_EQ(r.snippet.next()->second, "NEXT");
}

TEST(MLineStyleReader, ElementsTakeTheColourAndLinetypeAfterTheirOffset) {
  ObjectRecordRead r("MLINESTYLE",
                  record_text(dxf_text({{5, "1A"}, {330, "3"}, {330, "+1f"}, {100, "AcDbMlineStyle"}, {2, "Two"}, {70, "1"},
                              {3, "Desc"}, {62, "3"}, {51, "90.0"}, {52, "45"}, {71, "7"}, {49, "0.5"}, {62, "1"},
                              {6, "DASHED"}, {49, "-0.5"}})));
  const auto& s = mline(r);
  EXPECT_EQ(s.name, "Two");
  EXPECT_EQ(s.description, "Desc");
  EXPECT_EQ(s.handle, Handle{0x1A});
  EXPECT_EQ(s.owner_handle, Handle{0x1F});  // the last owner pair wins
  EXPECT_EQ(s.flags, 1);
  EXPECT_EQ(s.fill_color, Color::index(3));
  EXPECT_EQ(s.start_angle, std::numbers::pi / 2);
  EXPECT_EQ(s.end_angle, 45 * std::numbers::pi / 180);
  // The element count of the file is not used: two offsets give two elements.
  ASSERT_EQ(s.elements.size(), 2u);
  EXPECT_EQ(s.elements[0], (MLineStyleElement{"DASHED", 0.5, Color::index(1)}));
  EXPECT_EQ(s.elements[1], (MLineStyleElement{"BYLAYER", -0.5, Color::by_layer()}));
}

struct ColourCase {
  const char* value;
  Color expected;
};

TEST(MLineStyleReader, FillColourNumbers) {
  const ColourCase cases[] = {
      {"0", Color::by_block()}, {"256", Color::by_layer()}, {"40000", Color::by_layer()}, {"-5", Color::index(5)},
      {"abc", Color::by_layer()},
  };
  for (const auto& c : cases) {
    ObjectRecordRead r("MLINESTYLE", record_text(dxf_text({{62, c.value}})));
    EXPECT_EQ(mline(r).fill_color, c.expected) << c.value;
  }
}

TEST(MLineStyleReader, BadOffsetAddsNoElement) {
  ObjectRecordRead r("MLINESTYLE", record_text(dxf_text({{6, "IGNORED"}, {49, "0.25"}, {49, "abc"}, {62, "2"}, {6, "HIDDEN"}})));
  const auto& s = mline(r);
  ASSERT_EQ(s.elements.size(), 1u);
  EXPECT_EQ(s.elements[0], (MLineStyleElement{"HIDDEN", 0.25, Color::index(2)}));
  EXPECT_EQ(s.fill_color, Color::by_layer());
}

TEST(MLineStyleReader, BadHandleTextsLeaveTheHandles) {
  ObjectRecordRead r("MLINESTYLE", record_text(dxf_text({{5, "2B"}, {5, "+"}, {5, "xyz"}, {330, "-"}, {330, ""}})));
  EXPECT_EQ(mline(r).handle, Handle{0x2B});
  EXPECT_EQ(mline(r).owner_handle, Handle{0});
}

TEST(MLineStyleReader, StreamEndCompletesTheStyle) {
  ObjectRecordRead r("MLINESTYLE", dxf_text({{2, "Cut"}, {49, "1"}}));
  EXPECT_EQ(mline(r).name, "Cut");
  EXPECT_EQ(mline(r).elements.size(), 1u);
}

}  // namespace
}  // namespace zaruziru::style_tests
