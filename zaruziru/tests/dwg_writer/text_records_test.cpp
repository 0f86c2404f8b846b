// MTEXT records as the drawings of other programs hold them, and read back by our own reader.
#include <fstream>
#include <map>
#include <unistd.h>

#include <gtest/gtest.h>

#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

constexpr std::uint16_t kTextRecord = 1;
constexpr std::uint16_t kMTextRecord = 44;
constexpr std::uint16_t kAttributeRecord = 2;
constexpr std::uint16_t kAttributeDefinitionRecord = 3;

// The data bits after the common entity data of each record of the given type of a file, by handle.
std::map<Handle, std::vector<bool>> record_bits(const std::filesystem::path& path, std::uint16_t type) {
  std::map<Handle, std::vector<bool>> out;
  const auto s = test_support::drawing_sections(path);
  EXPECT_TRUE(s.has_value()) << path;
  if (!s) return out;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  for (const auto& [handle, offset] : section.object_map) {
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame || frame->type_code != type) continue;
    DwgObjectReader& r = frame->reader;
    r.read_common_entity_data(section, frame->type_code);
    std::vector<bool>& bits = out[handle];
    while (r.data.position() < r.data_end) bits.push_back(r.data.read_bit());
  }
  return out;
}

std::map<Handle, std::vector<bool>> written_record_bits(std::span<const std::uint8_t> bytes, std::uint16_t type) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-texts.dwg");
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto bits = record_bits(path, type);
  std::filesystem::remove(path);
  return bits;
}

// From AC1032 a text that is not annotative repeats its frame (version 4, the attachment, the
// x axis, the insertion point, the rectangle and the extents) and its columns after the background:
// another program's AC1032 drawing saved as AC1032 gives each MTEXT the very bits it had.
TEST(TextRecords, Ac1032MTextAsOtherProgramsFilesHoldIt) {
  const auto real_path = test_support::testdata() / "peer-a" / "example_2018.dwg";
  const auto real = read_dwg_file(real_path);
  ASSERT_TRUE(real.has_value());
  ASSERT_EQ(real->document.version, CadVersion::AC1032);
  const auto r = test_support::write_and_read(real->document);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  const auto theirs = record_bits(real_path, kMTextRecord);
  const auto ours = written_record_bits(r.bytes, kMTextRecord);
  ASSERT_GE(theirs.size(), 10u);
  for (const auto& [handle, bits] : theirs) {
    SCOPED_TRACE(handle.value);
    const auto it = ours.find(handle);
    ASSERT_NE(it, ours.end());
    EXPECT_TRUE(it->second == bits);
    const MText* back = r.document.get_entity_as<MText>(handle);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->annotative);
  }
}

// From AC1024 an attribute carries a version byte after its text, and from AC1032 the byte that
// marks it single-line, before its tag; it has no further byte after the lock-position bit. Another
// program's AC1032 drawing saved as AC1032 gives each ATTRIB and ATTDEF the very bits it had.
TEST(TextRecords, Ac1032AttributesAsOtherProgramsFilesHoldThem) {
  const auto real_path = test_support::testdata() / "peer-a" / "example_2018.dwg";
  const auto real = read_dwg_file(real_path);
  ASSERT_TRUE(real.has_value());
  ASSERT_EQ(real->document.version, CadVersion::AC1032);
  const auto r = test_support::write_and_read(real->document);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  std::size_t compared = 0;
  for (const std::uint16_t type : {kAttributeRecord, kAttributeDefinitionRecord}) {
    SCOPED_TRACE(type);
    const auto theirs = record_bits(real_path, type);
    const auto ours = written_record_bits(r.bytes, type);
    EXPECT_EQ(ours.size(), theirs.size());
    for (const auto& [handle, bits] : theirs) {
      SCOPED_TRACE(handle.value);
      const auto it = ours.find(handle);
      ASSERT_NE(it, ours.end());
      EXPECT_TRUE(it->second == bits);
      ++compared;
    }
  }
  EXPECT_GE(compared, 2u);
}

// Before AC1021 a text's count includes its terminating NUL: the TEXT and MTEXT records of other
// programs' AC1015 and AC1018 drawings, saved in their own version, are the records they were.
TEST(TextRecords, TextsBeforeAc1021CountTheirNul) {
  for (const char* name : {"2000/Text.dwg", "2004/Text.dwg", "example_2000.dwg"}) {
    SCOPED_TRACE(name);
    const auto real_path = test_support::testdata() / "peer-a" / name;
    const auto real = read_dwg_file(real_path);
    ASSERT_TRUE(real.has_value());
    ASSERT_LT(real->document.version, CadVersion::AC1021);
    const auto r = test_support::write_and_read(real->document);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    std::size_t records = 0;
    for (std::uint16_t type : {kTextRecord, kMTextRecord}) {
      const auto theirs = record_bits(real_path, type);
      const auto ours = written_record_bits(r.bytes, type);
      for (const auto& [handle, bits] : theirs) {
        SCOPED_TRACE(handle.value);
        ++records;
        const auto it = ours.find(handle);
        ASSERT_NE(it, ours.end());
        EXPECT_TRUE(it->second == bits);
      }
    }
    EXPECT_GE(records, 1u);
    // The texts come back without the NUL.
    for (const auto& e : real->document.iter_entities()) {
      if (const auto* m = e->get_if<MText>()) {
        const MText* back = r.document.get_entity_as<MText>(e->handle());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->value, m->value);
        EXPECT_EQ(back->value.find('\0'), std::string::npos);
      }
    }
  }
}

// Texts read from DXF, with and without columns, stay non-annotative and keep their columns in
// every version.
TEST(TextRecords, MTextColumnsComeBack) {
  for (const char* name : {"mtext_framed_columns.dxf", "mtext_columns_R2018.dxf", "text.dxf"}) {
    auto source = test_support::read_drawing(test_support::testdata() / "peer-b" / name);
    ASSERT_TRUE(source.has_value()) << name;
    std::map<Handle, const MText*> texts;
    for (const auto& e : source->iter_entities())
      if (const auto* m = e->get_if<MText>()) texts[e->handle()] = m;
    ASSERT_FALSE(texts.empty()) << name;
    for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
      SCOPED_TRACE(std::string(name) + " " + std::string(code_text(version)));
      source->version = version;
      const auto r = test_support::write_and_read(*source);
      test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
      for (const auto& [handle, m] : texts) {
        const MText* back = r.document.get_entity_as<MText>(handle);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->annotative, m->annotative);
        EXPECT_EQ(back->value, m->value);
        if (version == CadVersion::AC1032) {
          EXPECT_EQ(back->columns.type, m->columns.type);
          if (m->columns.type != 0) {
            EXPECT_EQ(back->columns.width, m->columns.width);
            EXPECT_EQ(back->columns.gutter, m->columns.gutter);
            EXPECT_EQ(back->columns.auto_height, m->columns.auto_height);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zaruziru
