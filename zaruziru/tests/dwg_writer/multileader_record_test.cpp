// MULTILEADER records with text and block content written in every version and read back.
#include <gtest/gtest.h>

#include "zaruziru/entities/records/leaders.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"

namespace zaruziru {
namespace {

// Builds a multileader with one branch and two lines, saves it once with text content and once
// with block content in six versions, and checks what the reader gives back. The helpers fill the
// fields with values that can be told apart, and the test keeps the two originals to compare
// against by handle. What is compared depends on the version, since older records hold fewer of
// the fields. A read that is not clean, or a single note in the report, fails the test too.
MLeaderLine leader_line(double x) {
  MLeaderLine line;
  line.vertices = {{x, 0, 0}, {x + 1, 1, 0}};
  line.break_groups = {LineBreakGroup{{BreakSegment{{x, 0.2, 0}, {x, 0.4, 0}}}, 0}};
  // The count is a field of its own beside the list, so it has to be kept in step by hand with the
  // one group above.
  line.break_group_count = 1;
  line.index = 3;
  line.leader_type = 2;
  line.color = Color::index(4);
  line.line_weight = LineWeight::by_block();
  line.arrow_size = 0.25;
  line.integer_93 = 7;
  return line;
}

MultiLeader text_leader() {
  MultiLeader m;
  MLeaderBranch root;
  root.connection_point = {2, 1, 0};
  root.dogleg_vector = {1, 0, 0};
  root.breaks = {BreakSegment{{1, 1, 0}, {1.5, 1, 0}}};
  root.branch_index = 1;
  root.dogleg_length = 0.5;
  root.direction_271 = 1;
  // The two lines start at x 0 and x 5, so the second has vertices (5, 0, 0) and (6, 1, 0). Lines
  // that came back swapped or doubled would not match.
  root.lines = {leader_line(0), leader_line(5)};
  m.context.leaders = {root};
  m.context.has_text = true;
  m.context.text_contents = "Note \\P second line";
  m.context.text_location = {3, 1, 0};
  m.context.column_heights = {1.0, 2.0};
  m.context.column_type = 2;
  m.context.text_color = Color::index(2);
  m.context.top_attachment = 7;
  m.context.bottom_attachment = 8;
  m.leader_line_weight = LineWeight::by_block();
  m.leader_line_color = Color::index(1);
  m.property_override_flags = 0x1234;
  m.arrowheads = {MLeaderArrowhead{0, true, std::nullopt}};
  m.block_attributes = {MLeaderBlockAttribute{std::nullopt, 2, 1.5, "TAG"}};
  m.text_attachment_direction = 1;
  m.text_bottom_attachment = 5;
  m.text_top_attachment = 6;
  m.extended_to_text = true;
  m.scale = 2.0;
  return m;
}

// Later checks are made in the order branch, line, field: the size assertions come first because
// indexing an empty list would be undefined.
TEST(MultiLeaderRecords, TextAndBlockContentComeBack) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                             CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const MultiLeader text = text_leader();
    const Handle th = *d.add_entity(text);
    MultiLeader block = text_leader();
    // The block leader starts as a full text leader and only swaps its content flags. Its text
    // fields stay filled, which is why the checks further down look at its block fields and not at
    // its whole context.
    block.context.has_text = false;
    block.context.has_block = true;
    block.context.block_position = {9, 9, 0};
    block.context.block_matrix[3] = 9;
    const Handle bh = *d.add_entity(block);

    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    const MultiLeader* back = r.document.get_entity_as<MultiLeader>(th);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->context.leaders.size(), 1u);
    const MLeaderBranch& root = back->context.leaders[0];
    EXPECT_EQ(root.breaks, text.context.leaders[0].breaks);
    ASSERT_EQ(root.lines.size(), 2u);
    EXPECT_EQ(root.lines[1].vertices, text.context.leaders[0].lines[1].vertices);
    EXPECT_EQ(root.lines[0].break_groups, text.context.leaders[0].lines[0].break_groups);
    EXPECT_EQ(back->context.text_contents, text.context.text_contents);
    EXPECT_EQ(back->context.column_heights, text.context.column_heights);
    EXPECT_EQ(back->context.text_color, text.context.text_color);
    EXPECT_EQ(back->leader_line_weight, LineWeight::by_block());
    EXPECT_EQ(back->property_override_flags, 0x1234);
    EXPECT_EQ(back->block_attributes, text.block_attributes);
    EXPECT_EQ(back->scale, 2.0);
    // Arrowhead lists exist up to AC1021, the attachment values from AC1024, the extension flag from AC1027.
    EXPECT_EQ(back->arrowheads.size(), version <= CadVersion::AC1021 ? 1u : 0u);
    if (version >= CadVersion::AC1024) {
      // Comparing the whole context works just from here on, because it includes the top and
      // bottom attachment values 7 and 8. For AC1018, say, the single-field checks above have to
      // do.
      EXPECT_EQ(back->context, text.context);
      EXPECT_EQ(back->text_top_attachment, 6);
    }
    EXPECT_EQ(back->extended_to_text, version >= CadVersion::AC1027);
    const MultiLeader* block_back = r.document.get_entity_as<MultiLeader>(bh);
    ASSERT_NE(block_back, nullptr);
    EXPECT_TRUE(block_back->context.has_block);
    EXPECT_EQ(block_back->context.block_position, block.context.block_position);
    EXPECT_EQ(block_back->context.block_matrix, block.context.block_matrix);
  }
}

}  // namespace
}  // namespace zaruziru
