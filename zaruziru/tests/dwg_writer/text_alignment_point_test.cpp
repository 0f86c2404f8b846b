// The alignment point of TEXT, ATTRIB and ATTDEF from AC1015: a point of (0, 0, 0) is left out of the
// record (flag 0x02), unless the record it was read from held that point itself.
#include <cstdint>
#include <fstream>
#include <map>
#include <unistd.h>

#include <gtest/gtest.h>

#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace text_alignment_point_test {

constexpr std::uint16_t kTextRecord = 1;
constexpr std::uint16_t kAttributeRecord = 2;
constexpr std::uint16_t kAttributeDefinitionRecord = 3;
constexpr std::uint8_t kNoAlignmentPoint = 0x02;

// The flag byte that starts the text fields of each TEXT, ATTRIB and ATTDEF record, by handle.
std::map<Handle, std::uint8_t> text_flag_bytes(const std::filesystem::path& path) {
  std::map<Handle, std::uint8_t> out;
  const auto s = test_support::drawing_sections(path);
  EXPECT_TRUE(s.has_value()) << path;
  if (!s) return out;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  for (const auto& [handle, offset] : section.object_map) {
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame) continue;
    const std::uint16_t type = frame->type_code;
    if (type != kTextRecord && type != kAttributeRecord && type != kAttributeDefinitionRecord) continue;
    DwgObjectReader& r = frame->reader;
    r.read_common_entity_data(section, type);
    out[handle] = r.data.read_raw_char();
  }
  return out;
}

std::map<Handle, std::uint8_t> written_text_flag_bytes(std::span<const std::uint8_t> bytes) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-alignment-points.dwg");
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto flags = text_flag_bytes(path);
  std::filesystem::remove(path);
  return flags;
}

// The text part of the ATTDEF or ATTRIB with the handle, wherever the document keeps it.
const AttributeText* attribute_text(const Document& d, Handle handle) {
  if (const auto* definition = d.get_entity_as<AttributeDefinition>(handle)) return definition;
  for (const auto& e : d.iter_entities())
    if (const auto* insert = e->get_if<Insert>())
      for (const AttributeEntity& attribute : insert->attributes)
        if (attribute.handle() == handle) return &attribute;
  return nullptr;
}

// Two AC1015 drawings of another program hold the point (0, 0) in an ATTRIB and an ATTDEF whose
// alignment modes are 0: saved in their own version, every text keeps its flag byte, and the
// point comes back as held.
TEST(TextAlignmentPoint, ZeroPointsHeldByOtherProgramsRecordsAreWrittenBack) {
  for (const char* name : {"2000/entities-2d.dwg", "2000/entities-3d.dwg"}) {
    SCOPED_TRACE(name);
    const auto real_path = test_support::testdata() / "peer-a" / name;
    const auto real = read_dwg_file(real_path);
    ASSERT_TRUE(real.has_value());
    ASSERT_EQ(real->document.version, CadVersion::AC1015);
    const auto r = test_support::write_and_read(real->document);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const auto theirs = text_flag_bytes(real_path);
    const auto ours = written_text_flag_bytes(r.bytes);
    std::size_t held_zero_points = 0;
    for (const auto& [handle, flags] : theirs) {
      SCOPED_TRACE(handle.value);
      const auto it = ours.find(handle);
      ASSERT_NE(it, ours.end());
      EXPECT_EQ(it->second, flags);
      const AttributeText* a = attribute_text(r.document, handle);
      if (a && (flags & kNoAlignmentPoint) == 0 && a->alignment_point == Vector3{}) {
        EXPECT_TRUE(a->zero_alignment_point_stored);
        ++held_zero_points;
      }
    }
    EXPECT_GE(theirs.size(), 4u);
    EXPECT_EQ(held_zero_points, 2u);
  }
}

struct AlignmentCase {
  const char* name;
  std::optional<Vector3> alignment;
  bool zero_stored;
  bool point_in_record;
  Vector3 read_back;
};

// A TEXT made in the program follows the rule of the record: no point or (0, 0, 0) is left out,
// any other point is written; only a text whose record held (0, 0) writes that point.
TEST(TextAlignmentPoint, NewTextsLeaveOutTheZeroPoint) {
  const AlignmentCase cases[] = {
      {"no point", std::nullopt, false, false, Vector3{}},
      {"zero point", Vector3{}, false, false, Vector3{}},
      {"other point", Vector3{1, 2, 0}, false, true, Vector3{1, 2, 0}},
      {"zero point held", Vector3{}, true, true, Vector3{}},
      {"held, no point", std::nullopt, true, true, Vector3{}},
  };
  for (const CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    for (const AlignmentCase& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(static_cast<int>(version));
      Document d = Document::with_version(version);
      Text text;
      text.value = "A";
      text.insertion_point = {5, 6, 0};
      text.horizontal_alignment = 1;
      text.alignment_point = c.alignment;
      text.zero_alignment_point_stored = c.zero_stored;
      const Handle h = *d.add_entity(text);
      const auto r = test_support::write_and_read(d);
      test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
      const auto flags = written_text_flag_bytes(r.bytes);
      ASSERT_TRUE(flags.contains(h));
      EXPECT_EQ((flags.at(h) & kNoAlignmentPoint) == 0, c.point_in_record);
      const Text* back = r.document.get_entity_as<Text>(h);
      ASSERT_NE(back, nullptr);
      ASSERT_TRUE(back->alignment_point.has_value());
      EXPECT_EQ(*back->alignment_point, c.read_back);
      EXPECT_EQ(back->zero_alignment_point_stored, c.point_in_record && c.read_back == Vector3{});
    }
  }
}

}  // namespace text_alignment_point_test
}  // namespace zaruziru
