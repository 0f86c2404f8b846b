/*
 * Writes one list of pairs as ASCII DXF and as binary DXF, reads both back through their readers,
 * and compares the results pair by pair. The list goes through the two form builders, then one
 * shared loop drains each reader through the common stream interface. Typed values must match
 * exactly, while number texts from the binary side need only parse to the same number.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zaruziru/io/dxf/reader/dxf_binary_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_text_reader.hpp"

namespace zaruziru {
namespace {

struct Pair {
  int code;
  std::string text;
};

std::string ascii_form(const std::vector<Pair>& pairs) {
  std::string out;
  for (const auto& p : pairs) out += std::to_string(p.code) + "\n" + p.text + "\n";
  return out;
}

// The binary form of the same pairs, values stored in their kinds' widths (two-byte codes).
std::string binary_form(const std::vector<Pair>& pairs) {
  std::string out(kBinaryDxfSentinel);
  // Copies the bytes as they lie in memory, so numbers get the byte order of the machine that runs
  // the test.
  auto put = [&](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
  for (const auto& p : pairs) {
    auto code = static_cast<std::int16_t>(p.code);
    put(&code, 2);
    // Parsing the text first gives the number to store: code 62 with "-7" becomes the integer -7,
    // written below in two bytes.
    DxfPair parsed = DxfPair::from_text(p.code, p.text);
    switch (value_kind_of_code(p.code)) {
      case DxfValueKind::Bool: out.push_back(static_cast<char>(*parsed.value.as_bool())); break;
      // Byte values share the two-byte form of Int16 here; a different width would shift each pair
      // after it.
      case DxfValueKind::Byte:
      case DxfValueKind::Int16: {
        auto v = static_cast<std::int16_t>(parsed.value.integer);
        put(&v, 2);
        break;
      }
      case DxfValueKind::Int32: {
        auto v = static_cast<std::int32_t>(parsed.value.integer);
        put(&v, 4);
        break;
      }
      case DxfValueKind::Double: put(&parsed.value.real, 8); break;
      default: out += p.text; out.push_back('\0'); break;
    }
  }
  return out;
}

std::vector<DxfPair> read_all_pairs(DxfStreamReader& reader) {
  std::vector<DxfPair> out;
  for (;;) {
    auto next = reader.read_pair();
    // ASSERT macros cannot be used in a function that returns a value, so a failed read is
    // recorded here and the next line ends the loop.
    EXPECT_TRUE(next.has_value());
    if (!next || !*next) break;
    out.push_back(DxfPair::from_text((*next)->raw_code, (*next)->text()));
    // Puts back the value the reader itself typed; without this the test would compare two parses
    // of text and miss a wrongly read binary number.
    out.back().value = (*next)->value;
  }
  return out;
}

// Both forms of a file give the same codes and typed values; the binary texts of numbers read back
// as the same numbers.
TEST(PairForms, AsciiAndBinaryGiveTheSamePairs) {
  const std::vector<Pair> pairs = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"},   {5, "2F"},      {8, "Walls"},
                                   {62, "-7"},     {10, "0.1"},     {20, "1e-7"},  {30, "-2.5"},   {40, "123456.789"},
                                   {70, "32767"},  {90, "-70000"},  {290, "1"},    {280, "3"},     {1000, "x y"},
                                   {0, "EOF"}};
  std::string ascii = ascii_form(pairs);
  std::string binary = binary_form(pairs);
  DxfTextReader text_reader(ascii);
  auto binary_reader = DxfBinaryReader::open(binary);
  ASSERT_TRUE(binary_reader.has_value());
  auto from_text = read_all_pairs(text_reader);
  auto from_binary = read_all_pairs(**binary_reader);
  // Equal sizes are asserted first because the loop indexes all three lists together.
  ASSERT_EQ(from_text.size(), pairs.size());
  ASSERT_EQ(from_binary.size(), pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(from_binary[i].raw_code, from_text[i].raw_code);
    EXPECT_EQ(from_binary[i].value, from_text[i].value) << pairs[i].code << " " << pairs[i].text;
    // A number such as "1e-7" may come back spelled differently, so its text is parsed again and
    // compared as a value.
    EXPECT_EQ(DxfPair::from_text(pairs[i].code, from_binary[i].text()).value, from_text[i].value)
        << from_binary[i].value_text();
    if (value_kind_of_code(pairs[i].code) == DxfValueKind::String) {
      EXPECT_EQ(from_binary[i].value_text(), pairs[i].text);
    }
  }
  EXPECT_EQ(text_reader.location().record_name, (*binary_reader)->location().record_name);
}

}  // namespace
}  // namespace zaruziru
