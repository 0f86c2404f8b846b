// The solid-history objects: node part, sweep base and the entities kept as DWG bits in 310 data.
#include <gtest/gtest.h>

#include "../support/record_reads.hpp"
#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"

namespace zaruziru::object_test {

using namespace test_support;
namespace {

// Reads one record and moves the wanted alternative out of its variant. ADD_FAILURE records a
// mismatch without stopping the test, so the caller goes on with a default Kind and its later
// expectations may fail as well; the first message is the one to look at.
template <class Kind>
Kind read_kind(std::string_view name, const PairList& pairs) {
  auto object = read_one<DynamicBlockObject>(name, pairs);
  Kind* k = std::get_if<Kind>(&object.data);
  if (!k) {
    ADD_FAILURE() << name << " read as another kind";
    return Kind{};
  }
  // The pointer leads into the local object, so the value is moved out before that object ends.
  return std::move(*k);
}

// The head is taken by value, so a caller can extend a list such as twenty and still use it
// afterwards. Order matters: the tail brings its own 100 marker, and the pairs behind it belong to
// that subclass.
PairList with(PairList head, const PairList& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Bytes 0, 1, 2, ... as 310 text.
std::string counting_hex(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  // Each byte holds its own offset, so a slice shows where in the 310 data it was cut. The cast
  // wraps after 255.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return hex_text(bytes);
}

// The range is half open: counting(4, 12) gives the eight bytes 4 to 11.
std::vector<std::uint8_t> counting(std::size_t from, std::size_t to) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = from; i < to; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
  return bytes;
}

// A type code the embedded form keeps raw, so that the bytes it was given can be checked.
constexpr const char* kRawType = "500";

}  // namespace

TEST(SolidHistory, NodeMatrixTakesTheFirstSixteen) {
  // With only eight values the matrix fills from index 0, so index 7 holds 8 and index 8 reads 0.
  PairList eight = {{100, "AcDbShHistoryNode"}};
  for (int i = 1; i <= 8; ++i) eight.push_back({40, std::to_string(i)});
  auto short_node = read_kind<ShSphere>("ACSH_SPHERE_CLASS", eight).node;
  EXPECT_EQ(short_node.matrix[7], 8.0);
  EXPECT_EQ(short_node.matrix[8], 0.0);
  // Values 17 to 20 come after the matrix is full and must not push out earlier ones: index 15
  // still holds 16.
  PairList twenty = {{100, "AcDbShHistoryNode"}};
  for (int i = 1; i <= 20; ++i) twenty.push_back({40, std::to_string(i)});
  auto node = read_kind<ShSphere>("ACSH_SPHERE_CLASS", twenty).node;
  EXPECT_EQ(node.matrix[15], 16.0);
  // The box's own 40 does not mix with the node's.
  auto box = read_kind<ShBox>("ACSH_BOX_CLASS", with(twenty, {{100, "AcDbShBox"}, {40, "10"}}));
  EXPECT_EQ(box.value_40, 10.0);
  EXPECT_EQ(box.node.matrix[0], 1.0);
}

TEST(SolidHistory, NodeColour) {
  struct Case {
    PairList pairs;
    Color color;
  };
  // A 420 pair beats the 62 beside it; 16711680 is 0xFF0000, hence pure red. Index 256 means by
  // layer, and a node without any colour pair comes out as by block, not by layer.
  const Case cases[] = {
      {{{62, "1"}, {420, "16711680"}}, Color::rgb(255, 0, 0)},
      {{{62, "1"}}, Color::index(1)},
      {{{62, "256"}}, Color::by_layer()},
      {{}, Color::by_block()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(read_kind<ShTorus>("ACSH_TORUS_CLASS", with({{100, "AcDbShHistoryNode"}}, c.pairs)).node.color, c.color);
}

TEST(SolidHistory, ByteFieldsKeepTheLow16BitsWithin0To255) {
  // The cut to 16 bits comes before the clamp: 65537 is 0x10001, leaves 1 and stays 1, where
  // clamping first would give 255. 300 and 1000 are clamped to 255, and negative numbers to 0.
  const std::pair<const char*, std::uint8_t> cases[] = {{"300", 255}, {"-5", 0}, {"65537", 1}, {"3", 3}, {"1000", 255},
                                                        {"-1", 0}};
  for (const auto& [text, want] : cases) {
    EXPECT_EQ(read_kind<ShSweep>("ACSH_SWEEP_CLASS", {{100, "AcDbShSweepBase"}, {70, text}}).base.value_70, want) << text;
    EXPECT_EQ(read_kind<ShBoolean>("ACSH_BOOLEAN_CLASS", {{100, "AcDbShBoolean"}, {280, text}}).operation_280, want)
        << text;
  }
}

TEST(SolidHistory, HexDataSkipsPairsThatAreNotDigits) {
  // Digits are taken two at a time and the pairing does not shift after a bad pair: in "0G12" the
  // pair "0G" is dropped and "12" is read. The lone last digit of "0aFF1" adds no byte, nor do
  // blanks around the text.
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {{"0aFF1", {0x0A, 0xFF}}, {"0G12", {0x12}},
                                                                     {"  0102  ", {1, 2}}};
  for (const auto& [text, bytes] : cases) {
    object_reading::DxfSubclassPairs pairs;
    pairs.push("AcDbShLoft", 310, text);
    EXPECT_EQ(object_reading::decode_hex_data(pairs, "AcDbShLoft"), bytes) << text;
  }
}

TEST(SolidHistory, SweepBaseEntitiesFollowOneAnother) {
  // Type code 19 (a line) and 64 bits: the eight bytes decode; no second entity.
  auto line = read_kind<ShSweep>("ACSH_SWEEP_CLASS", {{100, "AcDbShSweepBase"}, {90, "2"}, {90, "64"}, {90, "0"},
                                                       {92, "19"}, {93, "0"}, {310, counting_hex(8)}})
                  .base;
  // The 90 pairs are told apart by position: the first is the base's own value, the second the bit
  // count for the entity of code 92, the third the count for that of 93.
  EXPECT_EQ(line.value_90, 2);
  ASSERT_TRUE(line.entity_92);
  ASSERT_TRUE(line.entity_92->entity);
  EXPECT_EQ(line.entity_92->entity.get()->kind(), EntityKind::Line);
  EXPECT_FALSE(line.entity_93);

  // 100 bits ask for 13 bytes of 10: the first entity gets all 10, the second none at all.
  auto cut = read_kind<ShExtrusion>("ACSH_EXTRUSION_CLASS", {{100, "AcDbShSweepBase"}, {90, "2"}, {90, "100"},
                                                             {90, "40"}, {92, kRawType}, {93, kRawType},
                                                             {310, counting_hex(10)}})
                 .base;
  ASSERT_TRUE(cut.entity_92);
  EXPECT_EQ(cut.entity_92->bytes, counting(0, 10));
  // The bit count is lowered together with the bytes, from 100 to 10 * 8 = 80, so that a consumer
  // of bit_count does not run past the data.
  EXPECT_EQ(cut.entity_92->bit_count, 80u);
  // The second entity starts where the first stopped. No bytes are left for its 40 bits, so it is
  // absent rather than present and empty.
  EXPECT_FALSE(cut.entity_93);
}

TEST(SolidHistory, BitCountsAreBoundedByTheBytesGiven) {
  struct Case {
    const char* what;
    const char* bits;
    std::size_t bytes;
    // The count expected after bounding; 0 stands for no entity at all.
    std::uint32_t kept_bits;
  };
  // Three bytes hold at most 24 bits, which caps both large counts. The largest count is 2^64 - 1:
  // adding 7 to it in 64 bits, in order to round up to bytes, would wrap to 6 and give no bytes.
  const Case cases[] = {
      {"within the bytes", "20", 4, 20},
      {"beyond 32 bits", "4294967304", 3, 24},  // 2^32 + 8 must not wrap to 8
      {"largest count", "18446744073709551615", 3, 24},
      {"not a number", "x", 3, 0},
  };
  for (const auto& c : cases) {
    auto base = read_kind<ShSweep>("ACSH_SWEEP_CLASS", {{100, "AcDbShSweepBase"}, {90, "1"}, {90, c.bits},
                                                         {92, kRawType}, {310, counting_hex(c.bytes)}})
                    .base;
    if (c.kept_bits == 0) {
      EXPECT_FALSE(base.entity_92) << c.what;
      // Without an entity there is nothing to dereference, so the checks below are left out for
      // this case.
      continue;
    }
    ASSERT_TRUE(base.entity_92) << c.what;
    EXPECT_EQ(base.entity_92->bit_count, c.kept_bits) << c.what;
    // Bits are rounded up to whole bytes: 20 bits keep (20 + 7) / 8 = 3 of the 4 bytes given.
    EXPECT_EQ(base.entity_92->bytes.size(), (c.kept_bits + 7) / 8) << c.what;
  }
}

TEST(SolidHistory, LoftEntitiesShareOneCursor) {
  auto loft = read_kind<ShLoft>("ACSH_LOFT_CLASS", {{100, "AcDbShLoft"},
                                                    {93, kRawType},
                                                    {93, kRawType},
                                                    {93, "0"},
                                                    {94, "64"},
                                                    {94, "128"},
                                                    {96, kRawType},
                                                    {97, "64"},
                                                    {310, counting_hex(20)},
                                                    {310, counting_hex(12)}});
  // The third 93 is a zero type code without a matching 94, and it adds no entry.
  ASSERT_EQ(loft.entities_93.size(), 2u);
  EXPECT_EQ(loft.entities_93[0].bytes, counting(0, 8));
  // Both 310 pairs form one stream of 32 bytes. The second entity takes stream positions 8 to 23
  // and so crosses from the first pair into the second.
  EXPECT_EQ(loft.entities_93[1].bytes.size(), 16u);
  ASSERT_EQ(loft.entities_96.size(), 1u);
  // The 96 entity goes on at stream position 24. The second 310 pair starts counting from 0 again
  // at position 20, so the bytes found there are 4 to 11.
  EXPECT_EQ(loft.entities_96[0].bytes, counting(4, 12));
}

TEST(SolidHistory, RevolveEntityFromItsSecondAndThirdNinety) {
  auto revolve = read_kind<ShRevolve>("ACSH_REVOLVE_CLASS", {{100, "AcDbShRevolve"}, {90, "3"}, {90, kRawType},
                                                             {90, "64"}, {310, counting_hex(12)}});
  EXPECT_EQ(revolve.value_90, 3);
  ASSERT_TRUE(revolve.revolve_entity);
  EXPECT_EQ(revolve.revolve_entity->object_type, 500u);
  EXPECT_EQ(revolve.revolve_entity->bytes, counting(0, 8));
  // A single 90 is the revolve's own value. With neither type code nor bit count, the 310 data
  // alone makes no entity.
  auto single = read_kind<ShRevolve>("ACSH_REVOLVE_CLASS", {{100, "AcDbShRevolve"}, {90, "3"}, {310, "00"}});
  EXPECT_FALSE(single.revolve_entity);
}

TEST(SolidHistory, FilletListsLeaveOutWhatDoesNotParse) {
  auto f = read_kind<ShFillet>("ACSH_FILLET_CLASS",
                               {{100, "AcDbShFillet"}, {41, "1.5"}, {41, "x"}, {41, "2.5"}, {94, "7"}, {94, " 8 "}});
  // The unreadable "x" leaves no gap or zero behind, so an index in the list is not the index of
  // the pair in the file.
  EXPECT_EQ(f.values_41, (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(f.values_94, (std::vector<std::int32_t>{7, 8}));
}

TEST(SolidHistory, HistoryHasNoNodePart) {
  auto h = read_kind<ShHistory>("ACSH_HISTORY_CLASS",
                                {{100, "AcDbShHistory"}, {90, "1"}, {360, "2B"}, {280, "1"}, {281, "0"}});
  // Comparing the whole object also pins the two numbers that no pair supplies at 0. The handle
  // text "2B" is hexadecimal.
  EXPECT_EQ(h, (ShHistory{1, 0, Handle{0x2B}, 0, true, false}));
}

TEST(SolidHistory, BrepSatText) {
  // Coded text (70 = 1): each character 33 to 126 stands for 159 minus its code.
  auto coded = read_kind<ShBrep>("ACSH_BREP_CLASS", {{100, "AcDbModelerGeometry"}, {70, "1"}, {1, ">=<"}, {1, "x"}});
  // For example '>' is 62, and 159 - 62 = 97 is 'a'. Each code-1 pair ends with a line break, and
  // only the first line is compared here.
  EXPECT_EQ(coded.acis.sat_text.substr(0, 4), "abc\n");
  auto plain = read_kind<ShBrep>("ACSH_BREP_CLASS", {{100, "AcDbModelerGeometry"}, {70, "2"}, {1, "abc"},
                                                     {1, "End-of-ACIS-data"}, {1, "tail"}});
  // The text stops before the end marker: neither the marker nor the "tail" behind it is kept.
  EXPECT_EQ(plain.acis.sat_text, "abc\n");
  EXPECT_FALSE(plain.acis.binary);
}

}  // namespace zaruziru::object_test
