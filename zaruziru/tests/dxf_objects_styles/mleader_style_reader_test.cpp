#include <gtest/gtest.h>

#include "../support/record_reads.hpp"

namespace zaruziru::style_tests {

using namespace test_support;
namespace {

const MultiLeaderStyle& style(ObjectRecordRead& r) { return r.object<MultiLeaderStyle>(); }

TEST(MLeaderStyleReader, HandleOnlyRecordIsStandard) {
  ObjectRecordRead r("MLEADERSTYLE", record_text(dxf_text({{5, "A0"}})));
  const auto& s = style(r);
  EXPECT_EQ(s.handle, Handle{0xA0});
  EXPECT_EQ(s.name, "Standard");
  EXPECT_EQ(s.text_height, 0.18);
  EXPECT_EQ(s.arrowhead_size, 0.18);
  EXPECT_EQ(s.landing_gap, 0.09);
  EXPECT_EQ(s.dogleg_length, 0.36);
  EXPECT_EQ(s.scale, 1.0);
  EXPECT_EQ(s.content_type, 2);
  EXPECT_TRUE(s.enable_landing);
  EXPECT_TRUE(s.enable_dogleg);
  EXPECT_EQ(s.leader_line_color, Color::by_block());
  EXPECT_EQ(s.text_color, Color::by_block());
  EXPECT_EQ(s.leader_line_weight, LineWeight::by_block());
  EXPECT_FALSE(s.text_style_handle.has_value());
  EXPECT_EQ(s.block_scale, (Vector3{1, 1, 1}));
  EXPECT_EQ(s.max_leader_points, 2);
}

struct ShortCase {
  int code;
  const char* value;
  std::int16_t expected;
};

std::int16_t short_field(const MultiLeaderStyle& s, int code) {
  switch (code) {
    case 170: return s.content_type;
    case 173: return s.leader_line_type;
    case 174: return s.text_left_attachment;
    case 175: return s.text_angle_type;
    case 176: return s.text_alignment;
    default: return s.text_right_attachment;
  }
}

TEST(MLeaderStyleReader, NumbersWithFewValuesFallBack) {
  const ShortCase cases[] = {
      {170, "7", 2},  {170, "-1", 2}, {170, "1", 1},  {170, "3", 3},  {174, "11", 1}, {174, "9", 9},
      {178, "0", 0},  {178, "-3", 1}, {173, "5", 1},  {173, "0", 0},  {175, "2", 2},  {175, "9", 1},
      {176, "3", 0},  {176, "2", 2},  {170, "70000", 2} /* outside 16 bits: skipped */,
  };
  for (const auto& c : cases) {
    ObjectRecordRead r("MLEADERSTYLE", record_text(dxf_text({{c.code, c.value}})));
    EXPECT_EQ(short_field(style(r), c.code), c.expected) << c.code << " " << c.value;
  }
}

TEST(MLeaderStyleReader, LineWeightTakesTheLow16Bits) {
  const std::pair<const char*, LineWeight> cases[] = {
      {"-2", LineWeight::by_block()}, {"-1", LineWeight::by_layer()}, {"-3", LineWeight::default_weight()},
      {"30", LineWeight::from_number(30)}, {"65566", LineWeight::from_number(30)},
  };
  for (const auto& [value, expected] : cases) {
    ObjectRecordRead r("MLEADERSTYLE", record_text(dxf_text({{92, value}})));
    EXPECT_EQ(style(r).leader_line_weight, expected) << value;
  }
}

TEST(MLeaderStyleReader, RawColourValues) {
  const std::pair<const char*, Color> cases[] = {
      {"-1056964608", Color::by_block()},   // 0xC1000000
      {"-1023410171", Color::index(5)},     // 0xC3000005
      {"-1040187392", Color::rgb(0, 0, 0)},  // 0xC2000000
      {"-1073741824", Color::by_layer()},   // 0xC0000000
      {"256", Color::by_layer()},
      {"3", Color::index(3)},
  };
  for (const auto& [value, expected] : cases) {
    ObjectRecordRead r("MLEADERSTYLE", record_text(dxf_text({{91, value}, {93, value}, {94, value}})));
    EXPECT_EQ(style(r).leader_line_color, expected) << value;
    EXPECT_EQ(style(r).text_color, expected) << value;
    EXPECT_EQ(style(r).block_color, expected) << value;
  }
}

TEST(MLeaderStyleReader, HandlesTextsAndFlags) {
  ObjectRecordRead r("MLEADERSTYLE",
                  record_text(dxf_text({{100, "AcDbMLeaderStyle"}, {3, "Notes"}, {300, "Default"}, {304, "Second"},
                              {340, "nothex"}, {341, "+1A"}, {342, "11"}, {343, "0"}, {42, "0.5"}, {43, "0.75"},
                              {44, "0.25"}, {45, "2.5"}, {142, "10"}, {290, "0"}, {291, "0"}, {292, "1"},
                              {296, "1"}, {47, "2"}, {49, "3"}, {140, "4"}, {141, "0.5"}, {143, "0.3"},
                              {90, "5"}, {171, "1"}, {172, "1"}, {177, "1"}, {293, "1"}, {294, "1"}, {295, "1"},
                              {297, "1"}, {40, "0.1"}, {41, "0.2"}, {46, "4"}})));
  const auto& s = style(r);
  EXPECT_EQ(s.name, "Notes");
  EXPECT_EQ(s.default_text, "Default");
  EXPECT_EQ(s.default_text_2, "Second");
  EXPECT_EQ(s.leader_linetype_handle, Handle{0});  // not hexadecimal: left alone
  EXPECT_EQ(s.arrowhead_handle, Handle{0x1A});
  EXPECT_EQ(s.text_style_handle, Handle{0x11});
  EXPECT_EQ(s.block_handle, Handle{0});  // a valid 0 is set
  EXPECT_EQ(s.landing_gap, 0.5);
  EXPECT_EQ(s.dogleg_length, 0.75);
  EXPECT_EQ(s.arrowhead_size, 0.25);
  EXPECT_EQ(s.text_height, 2.5);
  EXPECT_EQ(s.scale, 10.0);
  EXPECT_FALSE(s.enable_landing);
  EXPECT_FALSE(s.enable_dogleg);
  EXPECT_TRUE(s.text_frame);
  EXPECT_TRUE(s.annotative);
  EXPECT_EQ(s.block_scale, (Vector3{2, 3, 4}));
  EXPECT_EQ(s.block_rotation, 0.5);
  EXPECT_EQ(s.break_gap, 0.3);
  EXPECT_EQ(s.max_leader_points, 5);
  EXPECT_EQ(s.mleader_draw_order, 1);
  EXPECT_EQ(s.leader_draw_order, 1);
  EXPECT_EQ(s.block_connection_type, 1);
  EXPECT_TRUE(s.enable_block_scale);
  EXPECT_TRUE(s.enable_block_rotation);
  EXPECT_TRUE(s.overwrite_property);
  EXPECT_TRUE(s.text_align_always_left);
  EXPECT_EQ(s.first_segment_angle, 0.1);
  EXPECT_EQ(s.second_segment_angle, 0.2);
  EXPECT_EQ(s.align_space, 4.0);
}

TEST(MLeaderStyleReader, WrongValueKindsAreSkipped) {
  ObjectRecordRead r("MLEADERSTYLE", record_text(dxf_text({{45, "tall"}, {290, "yes"}, {91, "red"}, {92, "thin"}})));
  const auto& s = style(r);
  EXPECT_EQ(s.text_height, 0.18);
  EXPECT_TRUE(s.enable_landing);
  EXPECT_EQ(s.leader_line_color, Color::by_block());
  EXPECT_EQ(s.leader_line_weight, LineWeight::by_block());
}

}  // namespace
}  // namespace zaruziru::style_tests
