/*
 * Tests how the blocks of a drawing are turned into line-number records. The graph of path lines
 * is built from the document first, then the collector reads the blocks against its nodes and
 * edges. A block's texts come from its attributes. A line-link block can also get a branch handle
 * and end through a link point that has the same id and lies near a node. The last tests cover the
 * helpers for ids, suffixes and handle texts.
 */
#include <gtest/gtest.h>

#include "previewer/circuit/circuit_graph.hpp"
#include "previewer/circuit/line_number_records.hpp"
#include "previewer/path/text_rules.hpp"
#include "drawing_builders.hpp"

namespace vorn::previewer::circuit {
namespace {

using testing::add_block;
using testing::add_path_line;
using testing::path_record;
using testing::record_with_ids;

// The graph and the records must come from the same document, so a test adds all its entities
// before calling this.
std::vector<LineNumberRecord> records_of(const zaruziru::Document& document) {
  const CircuitGraph graph = build_circuit_graph(document);
  return collect_line_number_records(document, graph.nodes, graph.edges);
}

TEST(LineNumberRecords, PlainBlocksTakeTheirCircuitFromTheLineNumber) {
  struct Case {
    std::string line;
    std::string circuit;
  };
  // The circuit is the trimmed text before the dot, so 12.3 gives 12. With nothing before the dot,
  // as in .5, the whole text stays. The line number keeps its blanks as stored, whereas the
  // position loses them.
  for (const Case& c : {Case{"12.3", "12"}, Case{".5", ".5"}, Case{"A7", "A7"}, Case{" 12.3 ", "12"},
                        Case{"  A7 ", "A7"}}) {
    zaruziru::Document document;
    // The 回路号 of 7 is a decoy: a plain block does not take its circuit from it.
    add_block(document, "WIRE", {1, 2, 3}, {{"线号", c.line}, {"回路号", "7"}, {"位置", " P1 "}});
    const auto records = records_of(document);
    ASSERT_EQ(records.size(), 1u) << c.line;
    EXPECT_EQ(records[0].circuit_number, c.circuit) << c.line;
    EXPECT_EQ(records[0].line_number, c.line);
    EXPECT_EQ(records[0].position, "P1");
    EXPECT_EQ(records[0].insertion_point, (zaruziru::Vector3{1, 2, 3}));
  }
}

TEST(LineNumberRecords, WhichBlocksAreRecords) {
  zaruziru::Document document;
  add_block(document, "WIRE", {0, 0, 0}, {{"线号", "1"}, {"位置", "  "}});           // blank position
  add_block(document, "分支点", {0, 0, 0}, {{"线号", "1"}, {"位置", "P"}});          // branch point block
  add_block(document, " 节点长度 ", {0, 0, 0}, {{"线号", "1"}, {"位置", "P"}});      // node-length block
  const auto tagged = add_block(document, "线号块", {0, 0, 0}, {}, {path_record()});  // path record, no attributes
  add_block(document, "WIRE", {0, 0, 0}, {{" 线号 ", "9"}, {"位置", "Q"}});
  // This block and the next hold the same two attributes in opposite order. Both feed the circuit
  // number and the later one wins, giving C3 here and B2 for the next.
  add_block(document, "LINK", {0, 0, 0}, {{"基线号", "B2"}, {"回路号", "C3"}}, {record_with_ids("LineLinkBlk", {})});
  add_block(document, "LINK", {0, 0, 0}, {{"回路号", "C3"}, {"基线号", "B2"}}, {record_with_ids("LineLinkBlk", {})});
  add_block(document, "TAGGED", {0, 0, 0}, {{"基线号", "B2"}, {"位置", "Z"}}, {path_record()});
  const auto records = records_of(document);
  // Eight blocks go in and the first three are turned away, so records[0] is the tagged block.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].handle_text, path::handle_text(tagged));
  EXPECT_TRUE(records[0].line_number.empty() && records[0].circuit_number.empty() && records[0].branch_handle.empty());
  // The trimmed tag accepts the block; read as stored, the tag with blanks names no field.
  EXPECT_EQ(records[1].line_number, "");
  EXPECT_EQ(records[2].circuit_number, "C3");
  EXPECT_EQ(records[3].circuit_number, "B2");
  EXPECT_EQ(records[4].circuit_number, "");  // 基线号 counts only on line-link blocks; 位置 only on plain ones
  EXPECT_EQ(records[4].position, "");
  // Numbers start at 1 and have no gaps, so a rejected block uses none up.
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].seq, i + 1);
}

TEST(LineNumberRecords, LinkPointsTieLineLinkBlocksToPathEnds) {
  zaruziru::Document document;
  // The fixed handle makes the expected text known: 0x1F is written "1f", in lower case and
  // without a prefix.
  const auto edge = add_path_line(document, {{0, 0}, {10, 0}}, 0.0, path::kPathApplication, zaruziru::Handle{0x1F});
  auto point = std::make_shared<zaruziru::Point>();
  point->location = {0.5, 0, 0};
  // The last number, 5, is what ties the point to a block. The first may differ: it is 1 here and
  // 0 on the blocks.
  point->common.extra_mut().extended_data.records.push_back(record_with_ids("LinkPoint", {1, 5}));
  (void)document.add_entity(point);
  auto far = std::make_shared<zaruziru::Point>();
  // Five units from the nearest line end, which is too far to attach, whereas the first point
  // attaches from 0.5 away.
  far->location = {10, 5, 0};
  far->common.extra_mut().extended_data.records.push_back(record_with_ids("LinkPoint", {1, 6}));
  (void)document.add_entity(far);
  add_block(document, "LINK", {0, 0, 0}, {{"分支起始序号", "x"}}, {record_with_ids("LineLinkBlk", {0, 5})});
  add_block(document, "LINK", {0, 0, 0}, {}, {record_with_ids("LineLinkBlk", {0, 6})});
  // A branch handle given as an attribute takes precedence: link point 5 would lead to 1f, but
  // "aa" stays.
  add_block(document, "LINK", {0, 0, 0}, {{"分支Handle", "aa"}}, {record_with_ids("LineLinkBlk", {0, 5})});
  const auto records = records_of(document);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(path::parse_handle_text(records[0].branch_handle), edge);
  EXPECT_EQ(records[0].branch_handle, "1f");
  EXPECT_EQ(records[0].branch_end, "START");
  EXPECT_EQ(records[1].branch_handle, "");  // its link point lies near no node
  EXPECT_EQ(records[2].branch_handle, "aa");
}

TEST(LineNumberRecords, LinkPointTiesGoToTheSmallerHandleThenTheEnd) {
  zaruziru::Document document;
  add_path_line(document, {{-10, 0}, {0, 0}}, 0.0, path::kPathApplication, zaruziru::Handle{0x2A});
  // Added second but with the smaller handle, 0x1B against 0x2A, so the tie below cannot be won by
  // the order of adding.
  add_path_line(document, {{1.6, 0}, {10, 0}}, 0.0, path::kPathApplication, zaruziru::Handle{0x1B});
  add_path_line(document, {{50, 0}, {50.5, 0}}, 0.0, path::kPathApplication, zaruziru::Handle{0x30});
  const auto link = [&](double x, std::int32_t id) {
    auto point = std::make_shared<zaruziru::Point>();
    point->location = {x, 0, 0};
    point->common.extra_mut().extended_data.records.push_back(record_with_ids("LinkPoint", {0, id}));
    (void)document.add_entity(point);
    add_block(document, "LINK", {0, 0, 0}, {}, {record_with_ids("LineLinkBlk", {0, id})});
  };
  link(0.8, 1);   // 0.8 from the end of 2a and from the start of 1b
  link(50.2, 2);  // both ends of 30 merged into one node
  link(70, 3);    // near nothing
  const auto records = records_of(document);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].branch_handle, "1b");
  EXPECT_EQ(records[0].branch_end, "START");
  EXPECT_EQ(records[1].branch_handle, "30");
  // The point at 50.2 is nearer to the drawn start at 50, yet END is chosen: both ends share one
  // node, so their distances are equal and the end name decides.
  EXPECT_EQ(records[1].branch_end, "END");
  EXPECT_EQ(records[2].branch_handle, "");
}

TEST(LineNumberRecords, LinkIdsAndSuffixes) {
  zaruziru::Point point;
  EXPECT_FALSE(link_id(point, "LinkPoint"));
  auto record = record_with_ids("LinkPoint", {4});
  point.common.extra_mut().extended_data.records.push_back(record);
  EXPECT_FALSE(link_id(point, "LinkPoint"));
  point.common.extra_mut().extended_data.records[0].values.push_back(zaruziru::ExtendedDataValue::int16(3));
  point.common.extra_mut().extended_data.records[0].values.push_back(zaruziru::ExtendedDataValue::int32(9));
  // The 16-bit 3 is passed over and the second 32-bit number is the id. With the 4 alone there was
  // none.
  EXPECT_EQ(link_id(point, "LinkPoint"), 9);

  // Stripping removes the letters at the end without asking whether a number remains, so "X"
  // becomes empty.
  EXPECT_EQ(strip_circuit_number_suffix("AB12C"), "AB12");
  EXPECT_EQ(strip_circuit_number_suffix("12AB"), "12");
  EXPECT_EQ(strip_circuit_number_suffix("X"), "");
  EXPECT_EQ(strip_circuit_number_suffix(""), "");
  // A removable suffix is one or two letters directly after a digit, in either case. Three
  // letters, a dash before the letter or a text without digits do not qualify.
  for (const char* yes : {"12A", "12AB", "5AB", "1a"}) EXPECT_TRUE(has_removable_suffix(yes)) << yes;
  for (const char* no : {"A", "AB", "1", "12-A", "1ABC", ""}) EXPECT_FALSE(has_removable_suffix(no)) << no;
}

TEST(LineNumberRecords, HandleTexts) {
  EXPECT_EQ(path::parse_handle_text("2A"), zaruziru::Handle{0x2A});
  EXPECT_EQ(path::parse_handle_text("+2a"), zaruziru::Handle{0x2A});
  EXPECT_EQ(path::parse_handle_text(" 01F "), zaruziru::Handle{0x1F});
  // Hexadecimal digits are expected without a prefix. Blanks around them and a plus sign are
  // accepted, but not a minus sign, a blank inside or a sign alone. The 17-digit text exceeds 64
  // bits and is refused, not cut short.
  for (const char* bad : {"0x2A", "-2A", "", "+", "1FFFFFFFFFFFFFFFF", "2 A"})
    EXPECT_FALSE(path::parse_handle_text(bad)) << bad;
  // Writing does not restore the spelling that was read: "2A", "+2a" and 0x2A all come out as
  // "2a".
  EXPECT_EQ(path::handle_text(zaruziru::Handle{0x2A}), "2a");
  EXPECT_EQ(path::handle_text(zaruziru::Handle{0xABCDEF0123}), "abcdef0123");
}

}  // namespace
}  // namespace vorn::previewer::circuit
