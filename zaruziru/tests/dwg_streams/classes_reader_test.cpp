/*
 * Checks read_classes_section on sections packed by the tests themselves. Rows go through
 * class_data, which lays them out the way the given version stores them, then through
 * framed_section, which adds the frame with its sentinel and size; the reader's list is then
 * compared, mostly as plain names. The version passed to class_data, the frame's size form and the
 * version and maintenance version given to the reader have to agree, and several tests break that
 * agreement on purpose. The last test reads the same bytes repeatedly under changed arguments, so
 * a result remembered under too narrow a key would show up there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/dwg_section_builder.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/classes_reader.hpp"

namespace zaruziru {
namespace {

using testing_support::BitPacker;
using testing_support::framed_section;

// One class record to pack. A row that names no item class id is an object; an entity such as
// IMAGE has to pass kEntityItemClassId.
struct ClassRow {
  std::int16_t number;
  std::string dxf_name;
  std::uint16_t item_class_id = kObjectItemClassId;
};

// The class data of a version: from AC1021 with its texts in a string stream.
std::vector<std::uint8_t> class_data(CadVersion v, std::int16_t maximum, const std::vector<ClassRow>& rows) {
  BitPacker data;
  BitPacker strings;
  const bool split = v >= CadVersion::AC1021;
  // Before AC1021 this refers to data itself, so the texts land between the numbers of their
  // record. From AC1021 they collect in a stream of their own and the record in data keeps only
  // its numbers and bits. The calls below must therefore stay in record order, since in the older
  // layout that order is the format.
  BitPacker& texts = split ? strings : data;
  if (split) data.le(0, 4);
  // The maximum class number exists only from AC1018 on. For older versions the argument is
  // ignored, which is why the AC1015 tests pass 0.
  if (v >= CadVersion::AC1018) data.bs(static_cast<std::uint16_t>(maximum)).byte(0).byte(0).bit(false);
  for (const auto& row : rows) {
    // 0x401 is the value that the tests expect back as proxy_flags.
    data.bs(static_cast<std::uint16_t>(row.number)).bs(0x401);
    if (split) texts.tu("App").tu("Cpp" + row.dxf_name).tu(row.dxf_name);
    else texts.tv("App").tv("Cpp" + row.dxf_name).tv(row.dxf_name);
    data.bit(true).bs(row.item_class_id);
    // In order: instance count 7, DWG version 27, maintenance version 1, then 0, and -1 for
    // extra_value_2. The values differ from one another, so a reader that swapped two of them
    // would fail the field checks.
    if (v >= CadVersion::AC1018) data.bl(7).bl(27).bl(1).bl(0).bl(-1);
  }
  // Comes after the loop because both streams must be complete before they are joined.
  if (split) testing_support::close_with_string_stream(data, strings);
  return data.bytes;
}

// Reduces a list to its DXF names in reading order, so one comparison covers the count, the order
// and the texts.
std::vector<std::string> names(const DxfClassList& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c.dxf_name);
  return out;
}

TEST(ClassesSection, FrameErrors) {
  const auto sentinel = kClassesSectionSentinel;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> section;
    CadVersion version;
    std::string message;
  };
  // A complete section without data, cut to 33 bytes: one byte below the length at which the
  // message changes from "too short" to "data truncated".
  std::vector<std::uint8_t> short_section = framed_section(sentinel, {});
  short_section.resize(33);
  std::vector<std::uint8_t> needs_38 = framed_section(sentinel, {});
  needs_38.resize(34);
  std::vector<std::uint8_t> wrong = framed_section(sentinel, {});
  // Flips a single bit in the fourth byte, inside the start sentinel, so the comparison has to
  // cover the whole value and not only its first bytes.
  wrong[3] ^= 1;
  // INT32_MIN + 4 has bit 31 set and 4 in its low bits, which is exactly the length of the data
  // given; dropping the top bit would make the section look valid. The next case asks for 5 bytes
  // where 4 were packed, one too many.
  const Case cases[] = {
      {"33 bytes", short_section, CadVersion::AC1015, "Parse error: Classes section too short"},
      {"34 bytes with size 0", needs_38, CadVersion::AC1015, "Parse error: Classes section data truncated"},
      {"sentinel", wrong, CadVersion::AC1015, "Invalid sentinel: Classes section start sentinel mismatch"},
      {"size with bit 31", framed_section(sentinel, std::vector<std::uint8_t>(4), false, INT32_MIN + 4),
       CadVersion::AC1015, "Parse error: Classes section data truncated"},
      {"size past the end", framed_section(sentinel, std::vector<std::uint8_t>(4), false, 5), CadVersion::AC1015,
       "Parse error: Classes section data truncated"},
      {"unknown version", framed_section(sentinel, {}), CadVersion::Unknown,
       "Unsupported CAD version: \"Unknown\""},
  };
  for (const auto& c : cases) {
    auto result = read_classes_section(c.section, c.version, 0, TextEncoding::Windows1252);
    ASSERT_FALSE(result.has_value()) << c.what;
    EXPECT_EQ(result.error().message(), c.message) << c.what;
  }
  // A whole frame around no data is no error: it gives an empty list.
  auto empty = read_classes_section(framed_section(sentinel, {}), CadVersion::AC1015, 0, TextEncoding::Windows1252);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

TEST(ClassesSection, EveryVersionReadsItsRecords) {
  for (CadVersion v : {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                       CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    // With maintenance version 0 only AC1032 uses the longer size form here; AC1024 and AC1027
    // switch to it by maintenance version, which DataOffsetFollowsTheMaintenanceVersion covers.
    const bool long_size = v == CadVersion::AC1032;
    auto section = framed_section(kClassesSectionSentinel,
                                  class_data(v, 501, {{500, "ACDBDICTIONARYWDFLT"}, {501, "IMAGE", kEntityItemClassId}}),
                                  long_size);
    auto result = read_classes_section(section, v, 0, TextEncoding::Windows1252);
    ASSERT_TRUE(result.has_value()) << display_text(v) << " " << result.error().message();
    // Has to be an ASSERT, as the indexing of classes() below relies on there being two records.
    // IMAGE carries number 501, equal to the maximum, so the maximum itself still counts as inside
    // the range.
    ASSERT_EQ(names(*result), (std::vector<std::string>{"ACDBDICTIONARYWDFLT", "IMAGE"})) << display_text(v);
    const DxfClass& image = result->classes()[1];
    EXPECT_EQ(image.cpp_class_name, "CppIMAGE");
    EXPECT_EQ(image.application_name, "App");
    EXPECT_EQ(image.class_number, 501);
    EXPECT_EQ(image.proxy_flags, 0x401);
    EXPECT_TRUE(image.was_a_proxy);
    EXPECT_TRUE(image.is_an_entity);
    EXPECT_FALSE(result->classes()[0].is_an_entity);
    // Older records end after the item class id, so the counters have no source and the instance
    // count stays 0.
    if (v >= CadVersion::AC1018) {
      EXPECT_EQ(image.instance_count, 7);
      EXPECT_EQ(image.dwg_version, 27);
      EXPECT_EQ(image.maintenance_version, 1);
      EXPECT_EQ(image.extra_value_2, -1);
    } else {
      EXPECT_EQ(image.instance_count, 0);
    }
    // The class was stored as IMAGE; the lookup ignores case.
    EXPECT_NE(result->get("image"), nullptr);
  }
}

TEST(ClassesSection, ListEndsOutsideTheClassNumbers) {
  // AC1018 with a maximum of 510 stops at 511; AC1015 has no maximum and stops at 499.
  auto newer = read_classes_section(
      framed_section(kClassesSectionSentinel, class_data(CadVersion::AC1018, 510, {{510, "A"}, {511, "B"}, {505, "C"}})),
      CadVersion::AC1018, 0, TextEncoding::Windows1252);
  // C has 505, which is in range, yet it is missing: the first number outside the range ends the
  // list instead of being skipped.
  EXPECT_EQ(names(*newer), std::vector<std::string>{"A"});
  auto older = read_classes_section(
      framed_section(kClassesSectionSentinel, class_data(CadVersion::AC1015, 0, {{600, "A"}, {499, "B"}, {700, "C"}})),
      CadVersion::AC1015, 0, TextEncoding::Windows1252);
  // 600 is accepted without any upper limit, 499 ends the list, and 700 behind it is not reached.
  EXPECT_EQ(names(*older), std::vector<std::string>{"A"});
}

TEST(ClassesSection, DataOffsetFollowsTheMaintenanceVersion) {
  for (CadVersion v : {CadVersion::AC1024, CadVersion::AC1027}) {
    const auto data = class_data(v, 500, {{500, "A"}});
    // The same data reads with maintenance version 3 behind the short size form and with 4 behind
    // the long one, so the layout changes between these two values in both versions.
    auto at20 = read_classes_section(framed_section(kClassesSectionSentinel, data, false), v, 3, TextEncoding::Windows1252);
    ASSERT_TRUE(at20.has_value());
    EXPECT_EQ(names(*at20), std::vector<std::string>{"A"});
    auto at24 = read_classes_section(framed_section(kClassesSectionSentinel, data, true), v, 4, TextEncoding::Windows1252);
    ASSERT_TRUE(at24.has_value());
    EXPECT_EQ(names(*at24), std::vector<std::string>{"A"});
  }
}

TEST(ClassesSection, CodePageTexts) {
  // In Windows-1251 the bytes 0xC4 and 0xE0 are U+0414 and U+0430.
  auto result = read_classes_section(
      framed_section(kClassesSectionSentinel, class_data(CadVersion::AC1015, 0, {{500, "\xC4\xE0"}})),
      CadVersion::AC1015, 0, TextEncoding::Windows1251);
  EXPECT_EQ(names(*result), std::vector<std::string>{"\u0414\u0430"});
}

// A section read before gives the classes it gave then; a section a byte apart, or the same bytes
// under another version, maintenance version or code page, gives its own.
TEST(ClassesSection, ASectionReadAgainGivesItsClassesAndEveryNearCopyItsOwn) {
  // Turns a failure into a list holding its message in parentheses, so that both outcomes can be
  // compared as lists and no caller has to test for a value first.
  const auto read = [](const std::vector<std::uint8_t>& section, CadVersion v, std::uint8_t maintenance,
                       TextEncoding encoding) {
    auto result = read_classes_section(section, v, maintenance, encoding);
    return result.has_value() ? names(*result) : std::vector<std::string>{"(" + result.error().message() + ")"};
  };
  for (CadVersion v : {CadVersion::AC1012, CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                       CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(display_text(v)));
    const bool long_size = v == CadVersion::AC1032;
    const auto first = framed_section(kClassesSectionSentinel, class_data(v, 501, {{500, "ALPHA"}, {501, "BETA"}}),
                                      long_size);
    // Only the last letter differs, in the DXF name and in the class name built from it. The
    // sections thus have equal length, and only their content can tell them apart.
    const auto second = framed_section(kClassesSectionSentinel, class_data(v, 501, {{500, "ALPHA"}, {501, "BETB"}}),
                                       long_size);
    ASSERT_EQ(first.size(), second.size());
    const std::vector<std::string> first_names = {"ALPHA", "BETA"};
    EXPECT_EQ(read(first, v, 0, TextEncoding::Windows1252), first_names);
    EXPECT_EQ(read(second, v, 0, TextEncoding::Windows1252), (std::vector<std::string>{"ALPHA", "BETB"}));
    // The third read follows the near copy, so it would fail if the second section's classes had
    // replaced those of the first.
    EXPECT_EQ(read(first, v, 0, TextEncoding::Windows1252), first_names);

    // The list read is the caller's own: changing it leaves the next read of the section as it was.
    auto changed = read_classes_section(first, v, 0, TextEncoding::Windows1252);
    ASSERT_TRUE(changed.has_value());
    changed->push(DxfClass::new_named("GAMMA", "CppGAMMA"));
    changed->get_mut("ALPHA")->proxy_flags = 3;
    auto again = read_classes_section(first, v, 0, TextEncoding::Windows1252);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(names(*again), first_names);
    // Still the value packed by class_data, not the 3 written into the earlier list.
    EXPECT_EQ(again->get("ALPHA")->proxy_flags, 0x401);
    EXPECT_EQ(again->get("GAMMA"), nullptr);
  }
  // The same bytes under another version: AC1015 has no maximum class number before the records.
  const auto with_maximum = framed_section(kClassesSectionSentinel, class_data(CadVersion::AC1018, 510, {{510, "A"}}));
  EXPECT_EQ(read(with_maximum, CadVersion::AC1018, 0, TextEncoding::Windows1252), std::vector<std::string>{"A"});
  // EXPECT_NE accepts an error as well as other names. What matters is that the AC1018 result is
  // not returned for AC1015, and that the read after it gives the AC1018 result again.
  EXPECT_NE(read(with_maximum, CadVersion::AC1015, 0, TextEncoding::Windows1252), std::vector<std::string>{"A"});
  EXPECT_EQ(read(with_maximum, CadVersion::AC1018, 0, TextEncoding::Windows1252), std::vector<std::string>{"A"});
  // The same bytes under another maintenance version start their data elsewhere.
  const auto at24 = framed_section(kClassesSectionSentinel, class_data(CadVersion::AC1024, 500, {{500, "A"}}), true);
  EXPECT_EQ(read(at24, CadVersion::AC1024, 4, TextEncoding::Windows1252), std::vector<std::string>{"A"});
  EXPECT_NE(read(at24, CadVersion::AC1024, 3, TextEncoding::Windows1252), std::vector<std::string>{"A"});
  EXPECT_EQ(read(at24, CadVersion::AC1024, 4, TextEncoding::Windows1252), std::vector<std::string>{"A"});
  // The same bytes under another code page are other texts.
  const auto coded = framed_section(kClassesSectionSentinel, class_data(CadVersion::AC1015, 0, {{500, "\xC4\xE0"}}));
  EXPECT_EQ(read(coded, CadVersion::AC1015, 0, TextEncoding::Windows1251), std::vector<std::string>{"\u0414\u0430"});
  // In Windows-1252 the same two bytes are U+00C4 and U+00E0, so the text must be decoded anew for
  // each code page.
  EXPECT_EQ(read(coded, CadVersion::AC1015, 0, TextEncoding::Windows1252), std::vector<std::string>{"\u00C4\u00E0"});
  EXPECT_EQ(read(coded, CadVersion::AC1015, 0, TextEncoding::Windows1251), std::vector<std::string>{"\u0414\u0430"});
}

}  // namespace
}  // namespace zaruziru
