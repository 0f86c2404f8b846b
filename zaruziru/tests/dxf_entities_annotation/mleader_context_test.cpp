/*
 * Tests the context block of a multileader below the entity level, by calling
 * read_mleader_context_data on a snippet of DXF pairs. The block nests in three levels, context,
 * branch and line, and the same code often means something else on each, so the tests follow which
 * level gets a pair and which code closes it. They also cover how a read ends: by its closing
 * code, by group 0, by the end of the stream or by an error. Raw colour values are checked
 * separately.
 */
#include <gtest/gtest.h>

#include "zaruziru/io/dxf/reader/entities/mleader_context.hpp"
#include "../support/record_reads.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;
using test_support::Snippet;

// Keeps the context next to the result, so a test can look at what was filled in before a read
// failed.
struct ContextRead {
  MLeaderContext context;
  CadResult<void> result;
};

// The snippet is taken by reference because some tests go on reading from it to see where the
// block ended.
ContextRead read_context(Snippet& s) {
  ContextRead out{MLeaderContext{}, {}};
  out.result = read_mleader_context_data(s.stream, out.context);
  return out;
}

TEST(MLeaderColor, RawValueRule) {
  struct Case {
    std::uint32_t value;
    Color expected;
  };
  // The top byte selects the rule. C2 carries RGB, so 0xC2FF8000 is 255, 128, 0; C3 carries an
  // index, with 0 meaning by block. Plain 7 is an index and 256 is by layer, while 0x12345678
  // loses its top byte and becomes RGB 34, 56, 78 in hex.
  const Case cases[] = {
      {0xC2FF8000u, Color::rgb(255, 128, 0)},
      {0xC3000000u, Color::by_block()},
      {0xC3000005u, Color::index(5)},
      {0xC8000000u, Color::from_aci(257)},
      {0xC0000001u, Color::by_layer()},
      {0xC1000000u, Color::by_block()},
      {7, Color::index(7)},
      {0, Color::by_block()},
      {256, Color::by_layer()},
      {16711680, Color::rgb(255, 0, 0)},
      {0x12345678u, Color::rgb(0x34, 0x56, 0x78)},
  };
  for (const auto& c : cases) {
    // The table is unsigned for legibility, but the function takes the signed form found in the
    // file: 0xC1000000 goes in as -1056964608.
    EXPECT_EQ(color_from_raw_value(static_cast<std::int32_t>(c.value)), c.expected) << std::hex << c.value;
  }
}

TEST(MLeaderContextRead, BranchWithOneLineAndTheStreamAfterTheBlock) {
  Snippet s(dxf_text({{302, "LEADER{"}, {304, "LEADER_LINE{"}, {10, "1"}, {20, "2"}, {10, "3"}, {20, "4"}, {305, "}"},
                 {303, "}"}, {301, "}"}, {340, "1F"}}));
  auto r = read_context(s);
  ASSERT_TRUE(r.result.has_value());
  ASSERT_EQ(r.context.leaders.size(), 1u);
  ASSERT_EQ(r.context.leaders[0].lines.size(), 1u);
  const MLeaderLine& line = r.context.leaders[0].lines[0];
  EXPECT_EQ(line.vertices, (std::vector<Vector3>{{1, 2, 0}, {3, 4, 0}}));
  EXPECT_EQ(line.index, 0);
  // The 301 is consumed; the pair after the block belongs to the caller.
  EXPECT_FALSE(r.context.text_style.has_value());
  EXPECT_EQ(s.next(), std::make_pair(340, std::string("1F")));
}

TEST(MLeaderContextRead, LineIndexCountsLinesOfTheBranch) {
  // A line is numbered by its position in the branch unless 91 gives a number. The third line
  // would have been 2 and becomes 7.
  Snippet s(dxf_text({{302, "LEADER{"}, {304, "LEADER_LINE{"}, {305, "}"}, {304, "LEADER_LINE{"}, {305, "}"},
                 {304, "LEADER_LINE{"}, {91, "7"}, {305, "}"}, {303, "}"}, {301, "}"}}));
  auto r = read_context(s);
  ASSERT_TRUE(r.result.has_value());
  const auto& lines = r.context.leaders.at(0).lines;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].index, 0);
  EXPECT_EQ(lines[1].index, 1);
  EXPECT_EQ(lines[2].index, 7);
}

TEST(MLeaderContextRead, LineVertexCodes) {
  // A 20 or 30 ahead of the first 10 has no vertex and is dropped. Code 10 then opens one at once,
  // so an unreadable y does not discard it: y stays 0 and the vertex is (1, 0, 5). Vertices of a
  // LEADER entity follow a stricter rule and need their y.
  Snippet s(dxf_text({{302, "LEADER{"}, {304, "LEADER_LINE{"}, {20, "9"}, {30, "9"}, {10, "1"}, {30, "5"}, {20, "x"},
                 {10, "2"}, {20, "3"}, {305, "}"}, {303, "}"}, {301, "}"}}));
  auto r = read_context(s);
  ASSERT_TRUE(r.result.has_value());
  EXPECT_EQ(r.context.leaders.at(0).lines.at(0).vertices, (std::vector<Vector3>{{1, 0, 5}, {2, 3, 0}}));
}

TEST(MLeaderContextRead, LineBreakGroups) {
  // In a line, 90 opens a break group with that index, 11 and 21 give the start of a segment, 12
  // and 22 its end. The single fields next to the list repeat the first group, so they must agree
  // with break_groups[0].
  Snippet s(dxf_text({{302, "LEADER{"}, {304, "LEADER_LINE{"}, {90, "0"}, {11, "1"}, {21, "1"}, {12, "2"}, {22, "2"},
                 {90, "1"}, {11, "3"}, {21, "3"}, {12, "4"}, {22, "4"}, {305, "}"}, {303, "}"}, {301, "}"}}));
  auto r = read_context(s);
  ASSERT_TRUE(r.result.has_value());
  const MLeaderLine& line = r.context.leaders.at(0).lines.at(0);
  ASSERT_EQ(line.break_groups.size(), 2u);
  EXPECT_EQ(line.break_groups[0].index, 0);
  EXPECT_EQ(line.break_groups[1].index, 1);
  EXPECT_EQ(line.break_groups[0].segments, (std::vector<BreakSegment>{{{1, 1, 0}, {2, 2, 0}}}));
  EXPECT_EQ(line.break_groups[1].segments, (std::vector<BreakSegment>{{{3, 3, 0}, {4, 4, 0}}}));
  EXPECT_EQ(line.break_group_count, 2);
  EXPECT_EQ(line.first_break_index, 0);
  EXPECT_EQ(line.first_breaks, line.break_groups[0].segments);
}

TEST(MLeaderContextRead, BreakStartWithoutEndIsOverwrittenAndGroupOpensAtZero) {
  // The second 11 replaces just the x of the pending start, and the y of 1 remains, hence (5, 1,
  // 0). As there is no 90, the first segment opens a group with index 0 by itself.
  Snippet s(dxf_text({{302, "LEADER{"}, {304, "LEADER_LINE{"}, {11, "1"}, {21, "1"}, {11, "5"}, {12, "6"}, {22, "6"},
                 {305, "}"}, {303, "}"}, {301, "}"}}));
  auto r = read_context(s);
  ASSERT_TRUE(r.result.has_value());
  const MLeaderLine& line = r.context.leaders.at(0).lines.at(0);
  ASSERT_EQ(line.break_groups.size(), 1u);
  EXPECT_EQ(line.break_groups[0].index, 0);
  EXPECT_EQ(line.break_groups[0].segments, (std::vector<BreakSegment>{{{5, 1, 0}, {6, 6, 0}}}));
}

TEST(MLeaderContextRead, BranchBreaksAndPoints) {
  // Branch breaks use 12 and 22 for the start and 13 and 23 for the end, one code higher than in a
  // line. The last 12 has no end and adds no segment. Here 90 is the branch index.
  Snippet s(dxf_text({{302, "LEADER{"}, {10, "1"}, {20, "2"}, {11, "0"}, {12, "1"}, {22, "1"}, {13, "2"}, {23, "2"},
                 {12, "3"}, {22, "3"}, {13, "4"}, {23, "4"}, {12, "9"}, {40, "2.5"}, {90, "3"}, {271, "1"},
                 {290, "0"}, {303, "}"}, {301, "}"}}));
  auto r = read_context(s);
  ASSERT_TRUE(r.result.has_value());
  const MLeaderBranch& b = r.context.leaders.at(0);
  EXPECT_EQ(b.connection_point, (Vector3{1, 2, 0}));
  EXPECT_EQ(b.dogleg_vector, (Vector3{1, 0, 0}));  // 11 without 21
  EXPECT_EQ(b.breaks, (std::vector<BreakSegment>{{{1, 1, 0}, {2, 2, 0}}, {{3, 3, 0}, {4, 4, 0}}}));
  EXPECT_EQ(b.dogleg_length, 2.5);
  EXPECT_EQ(b.branch_index, 3);
  EXPECT_EQ(b.direction_271, 1);
  // The flag comes from 290 and not from the presence of a point: it is false although 10 and 20
  // were read.
  EXPECT_FALSE(b.has_connection_point);
  EXPECT_TRUE(b.has_dogleg_vector);
}

TEST(MLeaderContextRead, ClosingCodesOnlyAtTheirOwnLevel) {
  // Stray closing codes are skipped without leaving the current level. 301 and 303 do not end the
  // line, 301 and 305 do not end the branch. The two 40 values prove the levels: 3 lands in the
  // branch after its line closed, 2 in the context after the branch closed.
  Snippet s(dxf_text({{302, "LEADER{"}, {301, "}"}, {305, "}"}, {304, "LEADER_LINE{"}, {301, "}"}, {303, "}"},
                 {10, "1"}, {20, "1"}, {305, "}"}, {40, "3"}, {303, "}"}, {305, "}"}, {303, "}"}, {40, "2"},
                 {301, "}"}}));
  auto r = read_context(s);
  ASSERT_TRUE(r.result.has_value());
  ASSERT_EQ(r.context.leaders.size(), 1u);
  EXPECT_EQ(r.context.leaders[0].lines.at(0).vertices, (std::vector<Vector3>{{1, 1, 0}}));
  EXPECT_EQ(r.context.leaders[0].dogleg_length, 3.0);
  EXPECT_EQ(r.context.content_scale, 2.0);
}

TEST(MLeaderContextRead, OpeningTextsArePrefixes) {
  // The value has to begin with the expected word, and what follows is not checked. LEADE and
  // LEADER_LIN are too short and open nothing; LEADER_X and LEADER_LINE do open, so one branch
  // with one line results.
  Snippet s(dxf_text({{302, "LEADE"}, {302, "LEADER_X"}, {304, "LEADER_LIN"}, {304, "LEADER_LINE"}, {305, ""}, {303, ""},
                 {301, ""}}));
  auto r = read_context(s);
  ASSERT_TRUE(r.result.has_value());
  ASSERT_EQ(r.context.leaders.size(), 1u);
  EXPECT_EQ(r.context.leaders[0].lines.size(), 1u);
}

TEST(MLeaderContextRead, GroupZeroEndsEveryLevelAndIsPushedBack) {
  // Group 0 starts another record, so it closes the line, the branch and the context together. The
  // read succeeds, keeps the unfinished parts and returns the pair to the stream, since the caller
  // needs it to find the next entity.
  Snippet s(dxf_text({{302, "LEADER{"}, {304, "LEADER_LINE{"}, {10, "1"}, {20, "1"}, {0, "LINE"}, {8, "0"}}));
  auto r = read_context(s);
  ASSERT_TRUE(r.result.has_value());
  ASSERT_EQ(r.context.leaders.size(), 1u);
  EXPECT_EQ(r.context.leaders[0].lines.size(), 1u);
  EXPECT_EQ(s.next(), std::make_pair(0, std::string("LINE")));
}

TEST(MLeaderContextRead, EndOfStreamKeepsWhatWasRead) {
  // Running out of input with all levels open is a success, and the unfinished branch and line are
  // still stored.
  Snippet s(dxf_text({{40, "2"}, {302, "LEADER{"}, {304, "LEADER_LINE{"}, {10, "1"}, {20, "1"}}));
  auto r = read_context(s);
  ASSERT_TRUE(r.result.has_value());
  EXPECT_EQ(r.context.content_scale, 2.0);
  EXPECT_EQ(r.context.leaders.at(0).lines.at(0).vertices.size(), 1u);
}

TEST(MLeaderContextRead, StreamErrorIsReturned) {
  // The text abc stands where a group code is due. Values already stored in the context survive
  // the error, but the branch that was open is not added, unlike at the end of the stream.
  Snippet s(dxf_text({{40, "2"}, {302, "LEADER{"}}) + "abc\nx\n");
  auto r = read_context(s);
  ASSERT_FALSE(r.result.has_value());
  EXPECT_EQ(r.result.error().kind, CadErrorKind::Parse);
  EXPECT_EQ(r.context.content_scale, 2.0);
  EXPECT_TRUE(r.context.leaders.empty());
}

TEST(MLeaderContextRead, MatrixTakesSixteenReals) {
  std::string text;
  // Seventeen values go in and sixteen fit. The surplus 17 must not overwrite an element or run
  // past the matrix, and neither must the unreadable value after it.
  for (int i = 1; i <= 17; ++i) text += dxf_text({{47, std::to_string(i) + ".0"}});
  text += dxf_text({{47, "x"}, {301, "}"}});
  Snippet s(text);
  auto r = read_context(s);
  ASSERT_TRUE(r.result.has_value());
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(r.context.block_matrix[i], static_cast<double>(i + 1));
}

TEST(MLeaderContextRead, SmallIntegerRules) {
  struct Case {
    int code;
    const char* value;
    std::int16_t MLeaderContext::*field;
    std::int16_t expected;
  };
  // Codes here differ from those of the entity: 174 is the left attachment in the context but the
  // text angle type outside it. 70000 does not fit in 16 bits and 1.5 is no integer, so both give
  // 2. Column type keeps -4 unchanged.
  const Case cases[] = {
      {174, "12", &MLeaderContext::left_attachment, 2},   {174, "-1", &MLeaderContext::left_attachment, 2},
      {174, "7", &MLeaderContext::left_attachment, 7},    {175, "0", &MLeaderContext::right_attachment, 0},
      {273, "11", &MLeaderContext::top_attachment, 2},    {272, "10", &MLeaderContext::bottom_attachment, 10},
      {170, "2", &MLeaderContext::line_spacing_style, 2}, {170, "3", &MLeaderContext::line_spacing_style, 1},
      {177, "1", &MLeaderContext::kind_177, 1},           {177, "2", &MLeaderContext::kind_177, 0},
      {171, "3", &MLeaderContext::text_attachment, 3},    {171, "4", &MLeaderContext::text_attachment, 2},
      {176, "1", &MLeaderContext::text_align, 1},         {176, "3", &MLeaderContext::text_align, 0},
      {172, "5", &MLeaderContext::flow_direction, 5},     {172, "2", &MLeaderContext::flow_direction, 1},
      {173, "-4", &MLeaderContext::column_type, -4},      {174, "70000", &MLeaderContext::left_attachment, 2},
      {174, "1.5", &MLeaderContext::left_attachment, 2},
  };
  for (const auto& c : cases) {
    Snippet s(dxf_text({{c.code, c.value}, {301, "}"}}));
    auto r = read_context(s);
    ASSERT_TRUE(r.result.has_value());
    EXPECT_EQ(r.context.*c.field, c.expected) << c.code << " = " << c.value;
  }
}

TEST(MLeaderContextRead, HandlesOfContextAndLine) {
  // 340 and 341 occur on two levels with different rules. A 340 of 0 is stored as Handle{0} in the
  // context, but leaves the line type of a line empty.
  Snippet s(dxf_text({{340, "0"}, {341, "XYZ"}, {302, "LEADER{"}, {304, "LEADER_LINE{"}, {340, "0"}, {341, "2A"},
                 {305, "}"}, {303, "}"}, {301, "}"}}));
  auto r = read_context(s);
  ASSERT_TRUE(r.result.has_value());
  EXPECT_EQ(r.context.text_style, Handle{0});
  EXPECT_FALSE(r.context.block_content.has_value());
  const MLeaderLine& line = r.context.leaders.at(0).lines.at(0);
  EXPECT_FALSE(line.line_type.has_value());
  EXPECT_EQ(line.arrowhead, Handle{0x2A});
}

TEST(MLeaderContextRead, ContextValuesAndPoints) {
  // Codes 12 and 13 come without their y, so those points keep their defaults, while 110 and 112
  // have one and are taken. On this level 304 is the text and the later value replaces the earlier
  // one; 144 instead appends a height each time.
  Snippet s(dxf_text({{40, "2"},     {10, "1"},          {20, "2"},   {30, "3"},   {11, "0"},   {21, "1"},
                 {12, "5"},     {13, "7"},          {110, "1"},  {120, "1"},  {112, "0"},  {122, "0"},
                 {132, "1"},    {16, "2"},          {26, "2"},   {36, "2"},   {41, "0.5"}, {42, "x"},
                 {90, "-1056964608"}, {93, "3"},    {92, "12"},  {144, "1"},  {144, "2"},  {304, "Hello"},
                 {304, "World"}, {295, "0"},        {296, "1"},  {145, "0.2"}, {301, "}"}}));
  auto r = read_context(s);
  ASSERT_TRUE(r.result.has_value());
  const MLeaderContext& c = r.context;
  EXPECT_EQ(c.content_scale, 2.0);
  EXPECT_EQ(c.content_base_point, (Vector3{1, 2, 3}));
  EXPECT_EQ(c.text_normal, (Vector3{0, 1, 0}));
  EXPECT_EQ(c.text_location, (Vector3{0, 0, 0}));   // no y
  EXPECT_EQ(c.text_direction, (Vector3{1, 0, 0}));  // no y
  EXPECT_EQ(c.plane_origin, (Vector3{1, 1, 0}));
  EXPECT_EQ(c.plane_y_axis, (Vector3{0, 0, 1}));
  EXPECT_EQ(c.block_scale, (Vector3{2, 2, 2}));
  EXPECT_EQ(c.text_height, 0.5);
  // The x under 42 is not a number, so the rotation remains 0.
  EXPECT_EQ(c.text_rotation, 0.0);
  EXPECT_EQ(c.text_color, Color::by_block());  // 0xC1000000
  EXPECT_EQ(c.block_color, Color::index(3));
  EXPECT_EQ(c.background_transparency, 12);
  EXPECT_EQ(c.column_heights, (std::vector<double>{1, 2}));
  EXPECT_EQ(c.text_contents, "World");
  EXPECT_FALSE(c.word_break);
  EXPECT_TRUE(c.has_block);
  EXPECT_EQ(c.landing_gap, 0.2);
}

}  // namespace
}  // namespace zaruziru
