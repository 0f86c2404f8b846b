/*
 * Checks the decoders for dictionaries, dictionary variables and extended records on bodies
 * written by hand. Dictionary names lie with the texts and their handles in the handle stream, so
 * the two are paired by order alone. An extended record is a counted block of bytes, which is then
 * split into items of a group code and a value whose form depends on the code. The tests therefore
 * look at two levels: items_exact for the split inside the block, and ends_exactly and ran_over
 * for the record around it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dictionary_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/xrecord.hpp"
#include "object_record.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;
namespace kind = dwg::object_kind;

TEST(Dictionary, HeadValuesByVersion) {
  for (CadVersion v : kAllVersions) {
    ObjectBody b(v);
    b.data.bl(2);
    if (b.family() >= 1) b.data.bs(3);
    // Compares the version and not the family, because AC1014 stores this byte while still being
    // family 0.
    if (v >= CadVersion::AC1014) b.data.byte(1);
    b.text("ACAD_GROUP");
    b.handle(0xD1);
    b.text("ACAD_LAYOUT");
    b.handle(0xD2);
    auto got = decode_object(b, kind::kDictionary, [&](DwgObjectReader& r) { return read_dictionary(r, b.family()); });
    const DwgDictionary& d = got.value;
    EXPECT_EQ(d.entries, (std::vector<DwgDictionaryEntry>{{"ACAD_GROUP", Handle{0xD1}}, {"ACAD_LAYOUT", Handle{0xD2}}}));
    EXPECT_EQ(d.cloning_flag, b.family() >= 1 ? 3 : 0);
    EXPECT_EQ(d.hard_owner, v >= CadVersion::AC1014);
    EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
    EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  }
}

// Before AC1018 the name ends at the first byte outside plain ASCII, so 0xC3 cuts it to "AB";
// AC1018 keeps the accented letter. Control characters cut in both, 0x7F included, while '~'
// (0x7E) stays. A name that starts with one becomes empty.
TEST(Dictionary, EntryNamesAreCutAtUnwantedCharacters) {
  EXPECT_EQ(truncate_entry_name("AB\xC3\xA9" "C", CadVersion::AC1014), "AB");
  EXPECT_EQ(truncate_entry_name("AB\xC3\xA9" "C", CadVersion::AC1018), "AB\xC3\xA9" "C");
  EXPECT_EQ(truncate_entry_name("\x01NAME", CadVersion::AC1018), "");
  EXPECT_EQ(truncate_entry_name("A~B\x7F", CadVersion::AC1012), "A~B");

  // Through a record: the AC1014 name bytes "AB", 0xE9 and "C" (an e acute in the code page).
  ObjectBody b(CadVersion::AC1014);
  b.data.bl(1).byte(0);
  // Spelled out as length and bytes, to put the raw code-page byte 0xE9 into the record.
  b.data.bs(4).byte('A').byte('B').byte(0xE9).byte('C');
  b.handle(0xD1);
  auto got = decode_object(b, kind::kDictionary, [](DwgObjectReader& r) { return read_dictionary(r, 0); });
  ASSERT_EQ(got.value.entries.size(), 1u);
  EXPECT_EQ(got.value.entries[0].name, "AB");
}

TEST(Dictionary, CountsBeyondTheRecordAreBounded) {
  ObjectBody b(CadVersion::AC1018);
  b.data.bl(1'000'000).bs(0).byte(0);
  b.text("ONE");
  b.handle(0xD1);
  auto got = decode_object(b, kind::kDictionary, [](DwgObjectReader& r) { return read_dictionary(r, 2); });
  // The loop has to end soon after the record does and not run a million times; a few entries read
  // past the end are tolerated.
  EXPECT_LE(got.value.entries.size(), 3u);
  EXPECT_TRUE(got.ran_over);
}

TEST(Dictionary, WithDefaultAndVariable) {
  for (CadVersion v : {CadVersion::AC1015, CadVersion::AC1024}) {
    ObjectBody b(v);
    b.data.bl(1).bs(1).byte(0);
    b.text("Normal");
    b.handle(0xE1);
    // Follows the entry handles with no count or mark, so the reader finds it only by having taken
    // exactly one handle per entry.
    b.handle(0xE2);
    auto got = decode_object(b, kind::kDictionaryWithDefault, [](DwgObjectReader& r) { return read_dictionary_with_default(r); });
    EXPECT_EQ(got.value.entries, (std::vector<DwgDictionaryEntry>{{"Normal", Handle{0xE1}}}));
    EXPECT_EQ(got.value.cloning_flag, 1);
    EXPECT_FALSE(got.value.hard_owner);
    EXPECT_EQ(got.value.default_entry, Handle{0xE2});
    EXPECT_TRUE(got.ends_exactly);

    ObjectBody var(v);
    var.data.byte(0);
    var.text("1:1");
    auto value = decode_object(var, kind::kDictionaryVar, [](DwgObjectReader& r) { return read_dictionary_var(r); });
    EXPECT_EQ(value.value.schema, 0);
    EXPECT_EQ(value.value.value, "1:1");
    EXPECT_TRUE(value.ends_exactly);
    EXPECT_FALSE(value.ran_over);
  }
}

// The claimed size is separate from the bytes given, so that it can be too large or negative. The
// handles go in with their raw codes, because the decoded handle reports a kind taken from the
// code: 3 gives 2 and 4 gives 3.
Decoded<DwgXRecord> decode_xrecord(CadVersion v, const std::vector<std::uint8_t>& bytes, std::int32_t claimed,
                                   const std::vector<std::pair<std::uint8_t, std::uint64_t>>& handles) {
  ObjectBody b(v);
  b.data.bl(claimed);
  for (std::uint8_t byte : bytes) b.data.byte(byte);
  if (v >= CadVersion::AC1015) b.data.bs(1);
  for (const auto& [code, value] : handles) b.handles.handle(code, value);
  return decode_object(b, kind::kXRecord, [](DwgObjectReader& r) { return read_xrecord(r); });
}

TEST(XRecord, ItemsAndTheExactnessFlag) {
  // 0x46 0x00 is group code 70, low byte first, and 0x05 0x00 its 16-bit value 5.
  auto exact = decode_xrecord(CadVersion::AC1018, {0x46, 0x00, 0x05, 0x00}, 4, {});
  ASSERT_EQ(exact.value.items.size(), 1u);
  EXPECT_EQ(exact.value.items[0].code, 70);
  EXPECT_EQ(exact.value.items[0].value, DwgXRecordValue(std::int16_t{5}));
  EXPECT_TRUE(exact.value.items_exact);
  EXPECT_EQ(exact.value.data_size, 4u);
  EXPECT_EQ(exact.value.cloning_flag, 1);
  EXPECT_TRUE(exact.ends_exactly);
  EXPECT_FALSE(exact.ran_over);

  auto trailing = decode_xrecord(CadVersion::AC1018, {0x46, 0x00, 0x05, 0x00, 0x07}, 5, {});
  EXPECT_EQ(trailing.value.items.size(), 1u);
  // The fifth byte is too short for another group code. The item before it is kept, and only the
  // flag tells that something was left over.
  EXPECT_FALSE(trailing.value.items_exact);
}

TEST(XRecord, ValueKindsByGroupCode) {
  std::vector<std::uint8_t> data;
  auto code = [&](std::uint16_t c) { data.push_back(c & 0xFF); data.push_back(c >> 8); };
  auto le = [&](std::uint64_t v, int n) { for (int i = 0; i < n; ++i) data.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
  code(1043);  // a point
  le(std::bit_cast<std::uint64_t>(1.0), 8);
  le(std::bit_cast<std::uint64_t>(2.0), 8);
  le(std::bit_cast<std::uint64_t>(3.0), 8);
  code(40);
  le(std::bit_cast<std::uint64_t>(0.5), 8);
  code(160);
  le(0x0102030405060708ull, 8);
  code(90);
  // Four bytes that read back as the signed value -2.
  le(0xFFFFFFFE, 4);
  code(280);
  le(9, 1);
  code(290);
  // Any flag byte of 2 has to come out as true, which a comparison with 1 would miss.
  le(2, 1);
  code(310);
  // Binary data starts with one length byte; 0xBBAA is written low byte first and so gives AA BB.
  le(2, 1);
  le(0xBBAA, 2);
  code(5);
  le(0x1234, 8);
  code(0x8001);  // top bit: a handle
  le(0x99, 8);
  code(103);  // no kind: the decoding stops here
  le(0, 2);
  auto got = decode_xrecord(CadVersion::AC1015, data, static_cast<std::int32_t>(data.size()), {});
  const auto& items = got.value.items;
  ASSERT_EQ(items.size(), 9u);
  EXPECT_EQ(items[0].value, DwgXRecordValue(Vector3{1, 2, 3}));
  EXPECT_EQ(items[1].value, DwgXRecordValue(0.5));
  EXPECT_EQ(items[2].value, DwgXRecordValue(std::int64_t{0x0102030405060708}));
  EXPECT_EQ(items[3].value, DwgXRecordValue(std::int32_t{-2}));
  EXPECT_EQ(items[4].value, DwgXRecordValue(std::uint8_t{9}));
  EXPECT_EQ(items[5].value, DwgXRecordValue(true));
  EXPECT_EQ(items[6].value, DwgXRecordValue(std::vector<std::uint8_t>{0xAA, 0xBB}));
  EXPECT_EQ(items[7].value, DwgXRecordValue(Handle{0x1234}));
  // Codes are signed 16-bit values, so 0x8001 is held as -32767.
  EXPECT_EQ(items[8].code, static_cast<std::int16_t>(0x8001));
  EXPECT_EQ(items[8].value, DwgXRecordValue(Handle{0x99}));
  EXPECT_FALSE(got.value.items_exact);
  // The byte block is taken whole by its size before the cloning flag, so an item of unknown kind
  // stops the split without shifting the rest of the record.
  EXPECT_TRUE(got.ends_exactly);
}

TEST(XRecord, TextsByVersionAndCodePage) {
  // Before AC1021: length, the text's own code-page byte, then bytes; 29 is ANSI_1251.
  auto cyrillic = decode_xrecord(CadVersion::AC1018, {0x01, 0x00, 0x01, 0x00, 29, 0xC0}, 6, {});
  ASSERT_EQ(cyrillic.value.items.size(), 1u);
  EXPECT_EQ(cyrillic.value.items[0].value, DwgXRecordValue(std::string("\xD0\x90")));
  auto utf8 = decode_xrecord(CadVersion::AC1018, {0x01, 0x00, 0x05, 0x00, 29, 0xEF, 0xBB, 0xBF, 0xC3, 0xA9}, 10, {});
  // The leading EF BB BF marks the text as UTF-8 and overrides code page 29. The length 5 counts
  // these three bytes, but they are not part of the value.
  EXPECT_EQ(utf8.value.items[0].value, DwgXRecordValue(std::string("\xC3\xA9")));
  EXPECT_TRUE(utf8.value.items_exact);
  // From AC1021: UTF-16 units.
  auto unicode = decode_xrecord(CadVersion::AC1024, {0x01, 0x00, 0x02, 0x00, 'H', 0, 'I', 0}, 8, {});
  // The length 2 counts UTF-16 units, so four bytes follow it.
  EXPECT_EQ(unicode.value.items[0].value, DwgXRecordValue(std::string("HI")));
  EXPECT_TRUE(unicode.ends_exactly);
  // A text whose bytes run past the data ends the decoding.
  auto cut = decode_xrecord(CadVersion::AC1018, {0x01, 0x00, 0x09, 0x00, 30, 'A'}, 6, {});
  EXPECT_TRUE(cut.value.items.empty());
  EXPECT_FALSE(cut.value.items_exact);
}

TEST(XRecord, ObjectHandlesReplaceTheValuesOfSoftPointerCodes) {
  const std::vector<std::uint8_t> data{0x54, 0x01, 1, 2, 3, 4, 5, 6, 7, 8,   // 340
                                       0x68, 0x01, 9, 9, 9, 9, 9, 9, 9, 9,   // 360
                                       0x69, 0x01, 0x42, 0, 0, 0, 0, 0, 0, 0};  // 361: no object handle left
  // The handle of value 0 ends the list, so 0x73 is never taken. Two handles are left for three
  // items, and the third keeps the 0x42 from its own bytes.
  auto got = decode_xrecord(CadVersion::AC1018, data, static_cast<std::int32_t>(data.size()),
                            {{3, 0x71}, {4, 0x72}, {0, 0}, {5, 0x73}});
  const DwgXRecord& x = got.value;
  EXPECT_EQ(x.handles, (std::vector<DwgXRecordHandle>{{Handle{0x71}, 2}, {Handle{0x72}, 3}}));
  ASSERT_EQ(x.items.size(), 3u);
  EXPECT_EQ(x.items[0].value, DwgXRecordValue(Handle{0x71}));
  EXPECT_EQ(x.items[1].value, DwgXRecordValue(Handle{0x72}));
  EXPECT_EQ(x.items[2].value, DwgXRecordValue(Handle{0x42}));
  EXPECT_TRUE(x.items_exact);
}

TEST(XRecord, DataBytesNeverRunPastTheData) {
  for (CadVersion v : {CadVersion::AC1014, CadVersion::AC1018, CadVersion::AC1024}) {
    auto got = decode_xrecord(v, {0x46, 0x00, 0x05, 0x00}, 1'000'000, {});
    // Four bytes are given for a claim of a million. The bound leaves room for the few bytes that
    // may follow them in the record.
    EXPECT_LE(got.value.data_size, 8u) << static_cast<int>(v);
    EXPECT_EQ(got.value.data.size(), got.value.data_size);
  }
  auto negative = decode_xrecord(CadVersion::AC1018, {}, -5, {});
  EXPECT_EQ(negative.value.data_size, 0u);
  EXPECT_TRUE(negative.value.items.empty());
  // A size of -5 counts as zero, and the cloning flag is still read from the right place.
  EXPECT_TRUE(negative.ends_exactly);
}

}  // namespace
}  // namespace zaruziru
