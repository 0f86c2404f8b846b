/*
 * Checks read_multileader and the context reader it shares with standalone context objects.
 * put_multileader writes a whole record by calling put_context, which calls put_root, so the
 * nesting of the helpers is the nesting of the stored layout. Family and version decide which
 * fields exist, and the helpers branch on them as the reader must. Texts and handles go through
 * the body instead of its data stream, because they can belong to other streams of the record.
 * Out-of-range numbers are stored on purpose, to show what the reader puts in their place.
 */
#include <gtest/gtest.h>

#include "entity_body_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/multileader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_entity;
using testing_support::EntityBody;
using testing_support::put_cmc;

constexpr std::uint16_t kMLeader = dwg::object_kind::kMultiLeader;

enum class Content { None, Text, Block };

// The context values the tests vary. The default flow direction 4 is out of range and must be read
// as 1, while text alignment 3 is kept.
struct ContextShape {
  Content content = Content::Text;
  std::int16_t left_attachment = 1;
  std::uint16_t alignment_type = 1;
  std::uint16_t text_alignment = 3;
  std::uint16_t flow_direction = 4;
};

// One root with one break and one line. The line has two break groups, and both must be read to
// the end although only the first is kept; otherwise the values after them would be misread.
void put_root(EntityBody& b, double landing) {
  b.data.bit(true).bit(false).p3({1, 2, 0}).p3({1, 0, 0});
  b.data.bl(1).p3({0, 0, 0}).p3({1, 1, 0});  // root break
  b.data.bl(0).bd(landing);
  b.data.bl(1);  // lines
  b.data.bl(2).p3({0, 0, 0}).p3({5, 5, 0});
  b.data.bl(2);                                         // break groups
  b.data.bl(3).bl(1).p3({1, 1, 1}).p3({2, 2, 2});       // the first is kept
  b.data.bl(4).bl(1).p3({9, 9, 9}).p3({9, 9, 9});       // the second is not
  b.data.bl(0);                                         // line index
  // From family 4 a line stores its own type, colour, line type, weight, arrowhead and override
  // flags. In older records it has none of these and takes the leader's.
  if (b.family() >= 4) {
    b.data.bs(2);
    put_cmc(b, 3);
    b.handle(0x71);
    // As a signed 16-bit number 0xFFFE is -2, the line weight by block, though it is stored in a
    // BL as a positive value.
    b.data.bl(0xFFFE).bd(0.7);
    b.handle(0x72);
    b.data.bl(6);
    // Belongs to the root, not to the line. It can be written in this block only because the root
    // has a single line; with more, it would follow the last one.
    b.data.bs(1);  // attachment direction
  }
}

// The content is text, a block or neither. The fields after the content are the same for all
// three, so a wrong branch in the reader shows in the base point and at the end of the data.
void put_context(EntityBody& b, const ContextShape& s) {
  b.data.bl(1);
  put_root(b, 0.5);
  // Begins with the overall scale. The point (3, 3, 0) is not the context's base point, which
  // comes after the content as (7, 7, 0).
  b.data.bd(2.0).p3({3, 3, 0}).bd(0.18).bd(0.25).bd(0.09);
  b.data.bs(static_cast<std::uint16_t>(s.left_attachment)).bs(3).bs(s.alignment_type).bs(1);
  b.data.bit(s.content == Content::Text);
  if (s.content == Content::Text) {
    b.text("Label");
    b.data.p3({0, 0, 1});
    b.handle(0x73);
    b.data.p3({4, 4, 0}).p3({1, 0, 0}).bd(0.1).bd(10).bd(0).bd(1.0);
    b.data.bs(0);  // line spacing style: becomes 1
    put_cmc(b, 5);
    b.data.bs(s.text_alignment).bs(s.flow_direction);
    put_cmc(b, 7);
    b.data.bd(1.25).bl(0).bit(true).bit(false).bs(0).bit(false).bd(0).bd(0).bit(false);
    b.data.bl(2).bd(1.0).bd(2.0);
    b.data.bit(true).bit(false);
  } else {
    // The block bit is stored only when the text bit is 0, so a context never holds both.
    b.data.bit(s.content == Content::Block);
    if (s.content == Content::Block) {
      b.handle(0x74);
      b.data.p3({0, 0, 1}).p3({6, 6, 0}).p3({1, 1, 1}).bd(0.0);
      put_cmc(b, 2);
      // A 4 by 4 identity matrix: i % 5 is 0 at 0, 5, 10 and 15, the diagonal.
      for (int i = 0; i < 16; ++i) b.data.bd(i % 5 == 0 ? 1.0 : 0.0);
    }
  }
  b.data.p3({7, 7, 0}).p3({1, 0, 0}).p3({0, 1, 0}).bit(false);
  // The top and bottom attachments; the 11 is out of range and is read as 2.
  if (b.family() >= 4) b.data.bs(4).bs(11);
}

void put_multileader(EntityBody& b, const ContextShape& s) {
  // The class version, absent before family 4.
  if (b.family() >= 4) b.data.bs(2);
  put_context(b, s);
  b.handle(0x80);
  b.data.bl(0).bs(1);
  put_cmc(b, 1);
  b.handle(0x81);
  // Line weight -3 stands for the default weight, which lines without a weight of their own
  // inherit.
  b.data.bl(-3).bit(true).bit(true).bd(0.36);
  b.handle(0x82);
  b.data.bd(0.18).bs(2);
  b.handle(0x83);
  b.data.bs(1).bs(1).bs(1).bs(1);
  put_cmc(b, 2);
  b.data.bit(false);
  b.handle(0x84);
  put_cmc(b, 3);
  b.data.p3({1, 1, 1}).bd(0.0).bs(1).bit(true);
  // The list of arrowheads exists only up to AC1021. Later records go straight on to the block
  // labels, so reading a list there would take the label count for its size.
  if (b.version <= CadVersion::AC1021) {
    b.data.bl(1).bit(true);
    b.handle(0x85);
  }
  b.data.bl(1);
  b.handle(0x86);
  b.text("L");
  b.data.bs(3).bd(1.5);
  b.data.bit(false).bs(0).bs(0).bd(1.0);
  if (b.family() >= 4) b.data.bs(1).bs(9).bs(9);
  // The last bit of the record, extended_to_text, exists only from AC1027; older versions must
  // report false.
  if (b.version >= CadVersion::AC1027) b.data.bit(true);
}

// The same values are written for each version, so the expectations differ only where a field is
// absent from the record.
TEST(Multileader, EveryVersionReadsToTheEndOfItsData) {
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027,
                       CadVersion::AC1032}) {
    EntityBody b(v);
    put_multileader(b, {});
    auto got = decode_entity(b, kMLeader, [&](DwgObjectReader& r) { return read_multileader(r, b.family(), v); });
    const DwgMultiLeader& m = got.value;
    const auto name = display_text(v);
    EXPECT_TRUE(got.ends_exactly) << name;
    EXPECT_FALSE(got.ran_over) << name;
    EXPECT_EQ(m.arrowheads.size(), v <= CadVersion::AC1021 ? 1u : 0u) << name;
    EXPECT_EQ(m.extended_to_text, v >= CadVersion::AC1027) << name;
    EXPECT_EQ(m.leader_style, Handle{0x80}) << name;
    EXPECT_EQ(m.leader_line_weight, -3) << name;
    ASSERT_EQ(m.block_labels.size(), 1u) << name;
    EXPECT_EQ(m.block_labels[0].attribute_definition, Handle{0x86});
    EXPECT_EQ(m.block_labels[0].ui_index, 3);
    ASSERT_EQ(m.context.roots.size(), 1u) << name;
    const DwgLeaderRoot& root = m.context.roots[0];
    EXPECT_EQ(root.breaks.size(), 1u);
    ASSERT_EQ(root.lines.size(), 1u);
    const DwgLeaderLine& line = root.lines[0];
    EXPECT_EQ(line.vertices.size(), 2u);
    EXPECT_EQ(line.segment_index, 3);
    ASSERT_EQ(line.breaks.size(), 1u);
    EXPECT_EQ(line.breaks[0].start, (Vector3{1, 1, 1}));
    if (v >= CadVersion::AC1024) {
      // Lines have their own properties.
      EXPECT_EQ(line.leader_type, 2) << name;
      EXPECT_EQ(line.line_color, Color::index(3)) << name;
      EXPECT_EQ(line.line_type, Handle{0x71});
      EXPECT_EQ(line.line_weight, LineWeight::by_block());
      EXPECT_EQ(line.override_flags, 6);
      EXPECT_TRUE(root.attachment_direction);
      EXPECT_EQ(m.context.text_top_attachment, 4);
      EXPECT_EQ(m.context.text_bottom_attachment, 2);  // 11 is out of range
      EXPECT_EQ(m.class_version, 2);
    } else {
      // They take the leader's.
      EXPECT_EQ(line.leader_type, 1) << name;
      EXPECT_EQ(line.line_color, Color::index(1)) << name;
      EXPECT_EQ(line.line_type, Handle{0x81});
      EXPECT_EQ(line.line_weight, LineWeight::default_weight());
      EXPECT_EQ(line.arrowhead_block, Handle{0x82});
      EXPECT_EQ(line.arrowhead_size, 0.18);
      EXPECT_FALSE(root.attachment_direction);
      // No older record stores this one, so the 9 is the reader's own default and not a value
      // written above.
      EXPECT_EQ(m.context.text_top_attachment, 9);
    }
    ASSERT_TRUE(m.context.text.has_value()) << name;
    EXPECT_FALSE(m.context.block.has_value());
    const DwgMLeaderText& t = *m.context.text;
    EXPECT_EQ(t.label, "Label") << name;
    EXPECT_EQ(t.text_style, Handle{0x73});
    EXPECT_EQ(t.line_spacing_style, 1);
    EXPECT_EQ(t.alignment, 3);
    EXPECT_EQ(t.flow_direction, 1);
    EXPECT_EQ(t.background_scale_factor, 1.25);
    EXPECT_TRUE(t.background_fill);
    EXPECT_EQ(t.column_sizes, (std::vector<double>{1.0, 2.0}));
    EXPECT_TRUE(t.word_break);
  }
}

TEST(Multileader, ContextValueRules) {
  struct Case {
    const char* name;
    ContextShape shape;
    std::int16_t left;
    std::int16_t alignment_type;
  };
  // Left attachment 10 is the last value shown to be kept: 11 falls back to 2. Alignment type 2 is
  // kept, and 5 falls back to 0.
  const Case cases[] = {
      {"neither text nor block", {Content::None, 1, 1}, 1, 1},
      {"block content", {Content::Block, 10, 2}, 10, 2},
      {"left attachment 11 and alignment type 5", {Content::Text, 11, 5}, 2, 0},
  };
  for (const auto& c : cases) {
    EntityBody b(CadVersion::AC1024);
    put_context(b, c.shape);
    auto got = decode_entity(b, kMLeader, [](DwgObjectReader& r) { return read_mleader_context(r, 4, false); });
    EXPECT_EQ(got.value.text_left_attachment, c.left) << c.name;
    EXPECT_EQ(got.value.text_alignment_type, c.alignment_type) << c.name;
    EXPECT_EQ(got.value.text.has_value(), c.shape.content == Content::Text) << c.name;
    EXPECT_EQ(got.value.block.has_value(), c.shape.content == Content::Block) << c.name;
    EXPECT_EQ(got.value.base_point, (Vector3{7, 7, 0})) << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
  }
}

TEST(Multileader, StandaloneContextCompactRootCount) {
  struct Case {
    const char* name;
    // Five bits give the value, lowest bit first: 1,0,1,0,0 is 1 + 4 = 5 and 0,0,0,0,1 is 16. If
    // the next bit is 1 there are two roots and no further bit; if it is 0, one more bit tells one
    // root from none.
    std::vector<bool> bits;  // after the root count of 0
    std::size_t roots;
    std::uint8_t value;
  };
  const Case cases[] = {
      {"0,0,0,0,0 then 1: two roots", {false, false, false, false, false, true}, 2, 0},
      {"value 5, 0, then 1: one root", {true, false, true, false, false, false, true}, 1, 5},
      {"0 then 0: no root", {false, false, false, false, true, false, false}, 0, 16},
  };
  for (const auto& c : cases) {
    EntityBody b(CadVersion::AC1024);
    b.data.bl(0);
    for (bool bit : c.bits) b.data.bit(bit);
    // The roots follow in their usual form, right after the bits and without a count of their own.
    for (std::size_t i = 0; i < c.roots; ++i) put_root(b, 1.0);
    // The rest of a context with neither text nor block.
    b.data.bd(1.0).p3({0, 0, 0}).bd(0).bd(0).bd(0).bs(1).bs(1).bs(0).bs(0).bit(false).bit(false);
    // Ends with the two attachments of family 4, so that exact-end checks cover the whole context.
    b.data.p3({0, 0, 0}).p3({0, 0, 0}).p3({0, 0, 0}).bit(false).bs(0).bs(0);
    auto got = decode_entity(b, 130, [](DwgObjectReader& r) { return read_mleader_context(r, 4, true); });
    EXPECT_EQ(got.value.roots.size(), c.roots) << c.name;
    EXPECT_TRUE(got.value.compact_form) << c.name;
    EXPECT_EQ(got.value.compact_value, c.value) << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
  }
  // Inside a MULTILEADER a count of 0 is no roots, with no bits after it.
  EntityBody b(CadVersion::AC1024);
  // The BD right after the count must arrive as the overall scale. A reader that took compact bits
  // here as well would consume part of it.
  b.data.bl(0).bd(1.0);
  auto got = decode_entity(b, kMLeader, [](DwgObjectReader& r) {
    auto c = read_mleader_context(r, 4, false);
    return std::pair{c.roots.size(), c.overall_scale};
  });
  EXPECT_EQ(got.value, std::pair(std::size_t{0}, 1.0));
}

}  // namespace
}  // namespace zaruziru
