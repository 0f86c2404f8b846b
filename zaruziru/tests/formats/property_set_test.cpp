/*
 * Hand-built property set streams are parsed, looked up by identifier and, in some tests, written
 * and parsed again. one_section lays out the header, the offset table and the padded values, typed
 * puts a type word ahead of a value, and property finds a value in the first parsed section. The
 * section starts at byte 48, and tests that patch bytes directly depend on that. A bad header must
 * give no result, while a section size or vector count larger than the data is tolerated.
 */
#include <gtest/gtest.h>

#include "zaruziru/embedded/compound_file/byte_view.hpp"
#include "zaruziru/embedded/compound_file/property_set.hpp"

namespace zaruziru {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds a stream of one section from (identifier, value bytes with their type word).
Bytes one_section(const std::vector<std::pair<std::uint32_t, Bytes>>& properties, std::uint32_t size_extra = 0) {
  // The section opens with its size and property count, four bytes each, then eight bytes per
  // property for identifier and offset. With one property the first value therefore begins at
  // section offset 16.
  Bytes section(8 + 8 * properties.size(), 0);
  for (std::size_t j = 0; j < properties.size(); ++j) {
    while (section.size() % 4) section.push_back(0);
    // Offsets count from the start of the section, not of the stream. They are taken after
    // padding, so each value starts on a multiple of four.
    std::uint32_t at = static_cast<std::uint32_t>(section.size());
    for (int b = 0; b < 4; ++b) {
      section[8 + 8 * j + b] = static_cast<std::uint8_t>(properties[j].first >> (8 * b));
      section[12 + 8 * j + b] = static_cast<std::uint8_t>(at >> (8 * b));
    }
    section.insert(section.end(), properties[j].second.begin(), properties[j].second.end());
  }
  while (section.size() % 4) section.push_back(0);
  // size_extra makes the declared size differ from the real one without adding bytes. The size has
  // to be taken after the last value is padded.
  std::uint32_t size = static_cast<std::uint32_t>(section.size()) + size_extra;
  std::uint32_t count = static_cast<std::uint32_t>(properties.size());
  for (int b = 0; b < 4; ++b) {
    section[b] = static_cast<std::uint8_t>(size >> (8 * b));
    section[4 + b] = static_cast<std::uint8_t>(count >> (8 * b));
  }
  // Byte order mark and version 0 come first, then the system identifier 2, sixteen zero bytes up
  // to offset 24, and a section count of 1.
  Bytes out = {0xFE, 0xFF, 0, 0};
  put_le(out, 2, 4);
  out.resize(24, 0);
  put_le(out, 1, 4);
  // Bytes 28 to 43 stay as filler for the format identifier; bytes 44 to 47 are overwritten with
  // 48, the offset of the section appended right behind them.
  out.resize(48, 0x11);
  for (int b = 0; b < 4; ++b) out[44 + b] = static_cast<std::uint8_t>(48 >> (8 * b));
  out.insert(out.end(), section.begin(), section.end());
  return out;
}

// Adds no padding, so a value that is too short relies on one_section to fill it up to four bytes.
Bytes typed(std::uint32_t vt, Bytes value) {
  Bytes b;
  put_le(b, vt, 4);
  b.insert(b.end(), value.begin(), value.end());
  return b;
}

// Returns a reference into the parsed stream, so the stream must outlive the result. A missing
// identifier records a test failure and gives a static empty value, which keeps the reference
// valid.
const PropertyValue& property(const PropertySetStream& s, std::uint32_t id) {
  for (const auto& [pid, value] : s.sections.at(0).properties)
    if (pid == id) return value;
  static PropertyValue none;
  ADD_FAILURE() << "no property " << id;
  return none;
}

TEST(PropertySet, RejectsNonStreams) {
  // One byte less than the 28 that hold the fixed header and the section count, so a valid byte
  // order mark is not enough.
  Bytes short_stream(27, 0);
  short_stream[0] = 0xFE;
  short_stream[1] = 0xFF;
  EXPECT_FALSE(parse_property_set_stream(short_stream));
  Bytes many = one_section({});
  // Byte 24 is the low byte of the section count, which now claims 65 sections.
  many[24] = 65;
  EXPECT_FALSE(parse_property_set_stream(many));
  Bytes wrong = one_section({});
  wrong[0] = 0xFF;
  EXPECT_FALSE(parse_property_set_stream(wrong));
  Bytes huge_count = one_section({});
  put_le(huge_count, 0, 0);
  huge_count[48 + 4] = 0x41;
  huge_count[48 + 5] = 0x42;
  huge_count[48 + 6] = 0x0F;  // 1000001 properties
  EXPECT_FALSE(parse_property_set_stream(huge_count));
}

TEST(PropertySet, SectionSizeBeyondTheStreamIsCut) {
  // The real section has 24 bytes and declares 1024; the value inside must still be read.
  auto s = parse_property_set_stream(one_section({{2, typed(3, {5, 0, 0, 0})}}, 1000));
  ASSERT_TRUE(s);
  EXPECT_EQ(std::get<PropertyI4>(property(*s, 2).v).value, 5);
}

TEST(PropertySet, ValuesAndTheirWriting) {
  // The length 6 counts the closing zero, which the parsed text leaves out.
  Bytes lpstr = {6, 0, 0, 0, 'H', 'e', 'l', 'l', 'o', 0};
  // Property 1 holds 0x04E4, the code page 1252 under which property 2 is decoded. The clipboard
  // value in property 10 declares 8 bytes: four for the format and four for the data.
  auto stream = one_section({
      {1, typed(2, {0xE4, 0x04})},
      {2, typed(30, lpstr)},
      {3, typed(10, {1, 0, 0, 0})},
      {4, typed(7, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
      {5, typed(11, {1, 0})},
      {6, typed(0x1002, {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0})},
      {7, typed(31, {3, 0, 0, 0, 'h', 0, 'i', 0, 0, 0})},
      {8, typed(99, {1, 2, 3})},
      {9, typed(3, {1, 2})},
      {10, typed(71, {8, 0, 0, 0, 3, 0, 0, 0, 9, 9, 9, 9})},
  });
  auto s = parse_property_set_stream(stream);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->version, 0);
  EXPECT_EQ(s->system_identifier, 2u);
  const auto& text = std::get<PropertyCodePageString>(property(*s, 2).v);
  EXPECT_EQ(text.text, "Hello");
  EXPECT_EQ(text.code_page, 1252);
  EXPECT_EQ(std::get<PropertyI4>(property(*s, 3).v).value, 1);
  EXPECT_TRUE(std::holds_alternative<PropertyR8>(property(*s, 4).v));
  EXPECT_TRUE(std::get<PropertyBool>(property(*s, 5).v).value);
  // The input has no padding after the third element, which must still be read as 3.
  const auto& vec = std::get<PropertyVector>(property(*s, 6).v);
  ASSERT_EQ(vec.elements.size(), 3u);
  EXPECT_EQ(std::get<PropertyI2>(vec.elements[2].v).value, 3);
  EXPECT_EQ(std::get<PropertyUnicodeString>(property(*s, 7).v).text, "hi");
  EXPECT_EQ(std::get<PropertyRaw>(property(*s, 8).v).vt, 99u);
  EXPECT_EQ(std::get<PropertyI4>(property(*s, 9).v).value, 0x0201);  // padded to 4 bytes by the section
  const auto& cf = std::get<PropertyClipboardData>(property(*s, 10).v);
  EXPECT_EQ(cf.format, 3u);
  EXPECT_EQ(collect_sorted_entries(cf.bytes), (Bytes{9, 9, 9, 9}));

  Bytes written = write_property_set_stream(*s);
  auto back = parse_property_set_stream(written);
  ASSERT_TRUE(back);
  // Whole-value equality holds across type words that change on writing because types 10 and 7
  // already parse to PropertyI4 and PropertyR8.
  EXPECT_EQ(*back, *s);
  // The unchanged string keeps its ten bytes after the type word; VT_ERROR and VT_DATE become
  // VT_I4 and VT_R8; a boolean 1 becomes 0xFFFF; a vector of I2 pads each element to 4 bytes.
  auto find = [&](const Bytes& needle) { return std::search(written.begin(), written.end(), needle.begin(), needle.end()) != written.end(); };
  EXPECT_TRUE(find(typed(30, lpstr)));
  EXPECT_TRUE(find(typed(3, {1, 0, 0, 0})));
  EXPECT_TRUE(find(typed(5, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F})));
  EXPECT_TRUE(find(typed(11, {0xFF, 0xFF})));
  EXPECT_TRUE(find(typed(0x1002, {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0})));
}

TEST(PropertySet, PropertiesOutOfOrder) {
  // Identifier 5 comes first in both the table and the bytes, but the parsed list is ordered by
  // identifier.
  Bytes stream = one_section({{5, typed(3, {5, 0, 0, 0})}, {2, typed(3, {2, 0, 0, 0})}});
  auto s = parse_property_set_stream(stream);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->sections[0].properties.size(), 2u);
  EXPECT_EQ(s->sections[0].properties[0].first, 2u);
  EXPECT_EQ(std::get<PropertyI4>(s->sections[0].properties[0].second.v).value, 2);
  // Offsets that run backwards are sorted before the byte ranges are taken.
  Bytes swapped = stream;
  // Exchanges the offset fields at section bytes 12 and 20, so identifier 2 now points at the
  // value 5.
  std::swap_ranges(swapped.begin() + 48 + 12, swapped.begin() + 48 + 16, swapped.begin() + 48 + 20);
  auto t = parse_property_set_stream(swapped);
  ASSERT_TRUE(t);
  EXPECT_EQ(std::get<PropertyI4>(property(*t, 2).v).value, 5);
}

TEST(PropertySet, CodePages) {
  // Under code page 0x03A4 = 932 the bytes 0x83 0x65 form one character; the length 3 includes the
  // zero.
  Bytes sjis = {3, 0, 0, 0, 0x83, 0x65, 0};
  auto s = parse_property_set_stream(one_section({{1, typed(2, {0xA4, 0x03})}, {2, typed(30, sjis)}}));
  ASSERT_TRUE(s);
  EXPECT_EQ(std::get<PropertyCodePageString>(property(*s, 2).v).text, "\u30C6");
  // 0xFDE9 is 65001, or -535 as a signed 16-bit number. A lone 0xE9 is not complete UTF-8, and the
  // string is expected to come back as Windows-1252 text.
  auto neg = parse_property_set_stream(one_section({{1, typed(2, {0xE9, 0xFD})}, {2, typed(30, {1, 0, 0, 0, 0xE9})}}));
  ASSERT_TRUE(neg);
  EXPECT_EQ(std::get<PropertyCodePageString>(property(*neg, 2).v).code_page, 1252);
  EXPECT_EQ(std::get<PropertyCodePageString>(property(*neg, 2).v).text, "\u00E9");
}

TEST(PropertySet, Utf16CodePageStringsAreWrittenAsUtf16) {
  // The length counts bytes, not characters: 6 covers 'A', U+00E9 and the zero unit at two bytes
  // each.
  Bytes utf16 = {6, 0, 0, 0, 'A', 0, 0xE9, 0, 0, 0};
  auto s = parse_property_set_stream(one_section({{1, typed(2, {0xB0, 0x04})}, {2, typed(30, utf16)}}));
  ASSERT_TRUE(s);
  // A mutable reference into s, so the assignment below changes what gets written.
  auto& text = std::get<PropertyCodePageString>(s->sections[0].properties[1].second.v);
  EXPECT_EQ(text.text, "A\u00E9");
  EXPECT_EQ(text.code_page, 1200);
  text.text = "\u00E9x";
  Bytes written = write_property_set_stream(*s);
  Bytes expected = typed(30, {6, 0, 0, 0, 0xE9, 0, 'x', 0, 0, 0});
  EXPECT_NE(std::search(written.begin(), written.end(), expected.begin(), expected.end()), written.end());
  auto back = parse_property_set_stream(written);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::get<PropertyCodePageString>(property(*back, 2).v).text, "\u00E9x");
}

TEST(PropertySet, Dictionary) {
  // A dictionary has no type word: a count, then identifier, length and name for each entry.
  // Length 5 covers "Name" and its zero, but the name occupies 8 bytes, so three bytes of padding
  // must be skipped to reach identifier 8.
  Bytes dict;
  put_le(dict, 2, 4);
  put_le(dict, 7, 4);
  put_le(dict, 5, 4);
  dict.insert(dict.end(), {'N', 'a', 'm', 'e', 0, 0, 0, 0});
  put_le(dict, 8, 4);
  put_le(dict, 3, 4);
  dict.insert(dict.end(), {'A', 'b', 0});
  auto s = parse_property_set_stream(one_section({{0, dict}}));
  ASSERT_TRUE(s);
  const auto& d = std::get<PropertyDictionary>(property(*s, 0).v);
  ASSERT_EQ(d.entries.size(), 2u);
  EXPECT_EQ(d.entries[0], (std::pair<std::uint32_t, std::string>{7, "Name"}));
  EXPECT_EQ(d.entries[1], (std::pair<std::uint32_t, std::string>{8, "Ab"}));
  auto back = parse_property_set_stream(write_property_set_stream(*s));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *s);
}

TEST(PropertySet, VectorCountsAreBoundedByTheBytes) {
  Bytes value;
  // Claims a million four-byte elements but supplies the bytes of one.
  put_le(value, 1'000'000, 4);
  value.insert(value.end(), {1, 0, 0, 0});
  auto s = parse_property_set_stream(one_section({{2, typed(0x1003, value)}}));
  ASSERT_TRUE(s);
  EXPECT_LE(std::get<PropertyVector>(property(*s, 2).v).elements.size(), 1u);
  Bytes strings;
  // Strings in a vector are padded to four bytes each, so "bc" is found only when the two bytes
  // after "a" and its zero are skipped.
  put_le(strings, 2, 4);
  strings.insert(strings.end(), {2, 0, 0, 0, 'a', 0, 0, 0, 3, 0, 0, 0, 'b', 'c', 0, 0});
  auto t = parse_property_set_stream(one_section({{2, typed(0x101E, strings)}}));
  ASSERT_TRUE(t);
  const auto& vec = std::get<PropertyVector>(property(*t, 2).v);
  ASSERT_EQ(vec.elements.size(), 2u);
  EXPECT_EQ(std::get<PropertyCodePageString>(vec.elements[1].v).text, "bc");
}

}  // namespace
}  // namespace zaruziru
