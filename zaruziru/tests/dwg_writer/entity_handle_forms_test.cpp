// Entity records name their owner and their neighbours as the original file does: relative to the
// record's own handle when the distance is the smaller number, else absolute. A drawing of the test
// data saved in its own version gives each entity's handle stream the codes of the original.

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

struct Reference {
  std::uint8_t code = 0;  // the code of its first byte: 6, 8, 10 and 12 are relative
  Handle target;          // the handle it names, relative forms resolved
  bool operator==(const Reference&) const = default;
};

// Every reference of each entity record's handle stream, in order. From AC1015, where the handle
// stream is a stream of its own and holds references only.
std::map<Handle, std::vector<Reference>> entity_references(const test_support::DwgSections& s, const Document& document) {
  const ObjectsSection section{s.objects, DwgObjectReader::read_object_map(s.handles), s.encoding(), s.version};
  std::map<Handle, std::vector<Reference>> out;
  for (const auto& [handle, offset] : section.object_map) {
    if (document.get_entity(handle) == nullptr) continue;
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame || !frame->reader.handles) continue;
    BitReader handles = *frame->reader.handles;
    std::vector<Reference> refs;
    while (handles.bits_left() >= 8) {
      BitReader first_byte = handles;
      const auto code = static_cast<std::uint8_t>(first_byte.read_raw_char() >> 4);
      const HandleReference ref = handles.read_handle_reference(handle);
      if (handles.ran_over()) break;
      refs.push_back({code, ref.handle});
    }
    out[handle] = std::move(refs);
  }
  return out;
}

std::optional<test_support::DwgSections> own_version_save(const fs::path& path, Document& source) {
  source.version = *source.source_version;
  auto bytes = write_dwg_bytes(source);
  if (!bytes) return std::nullopt;
  return test_support::drawing_sections_of_bytes(*bytes, "entities-" + path.filename().string());
}

bool is_relative(std::uint8_t code) { return code == 6 || code == 8 || code == 10 || code == 12; }

struct FormComparison {
  std::size_t compared = 0;         // references compared
  std::size_t relative = 0;         // of them, relative in the original
  std::size_t absolute_owners = 0;  // of them, first references (owners) absolute to a handle other than 0
};

// Compares the reference codes of each entity record of the drawing with those of its own-version
// save, where the record names the same handles; a differing code is a test failure.
FormComparison compare_entity_reference_codes(const char* name) {
  FormComparison out;
  const fs::path path = test_support::testdata() / "peer-a" / name;
  std::optional<Document> source = test_support::read_drawing(path);
  EXPECT_TRUE(source.has_value());
  if (!source) return out;
  const auto original_sections = test_support::drawing_sections(path);
  const auto written_sections = own_version_save(path, *source);
  EXPECT_TRUE(original_sections && written_sections);
  if (!original_sections || !written_sections) return out;
  const auto original = entity_references(*original_sections, *source);
  const auto back = entity_references(*written_sections, *source);
  for (const auto& [handle, refs] : original) {
    const auto found = back.find(handle);
    if (found == back.end() || found->second.size() != refs.size()) continue;
    // Only where the same handles are named: a record whose references differ is another matter.
    bool same_targets = true;
    for (std::size_t i = 0; i < refs.size(); ++i) same_targets = same_targets && refs[i].target == found->second[i].target;
    if (!same_targets) continue;
    for (std::size_t i = 0; i < refs.size(); ++i) {
      ++out.compared;
      out.relative += is_relative(refs[i].code) ? 1 : 0;
      out.absolute_owners += i == 0 && refs[i].code == 4 && refs[i].target.value != 0 ? 1 : 0;
      EXPECT_EQ(found->second[i].code, refs[i].code)
          << fmt::format("entity 0x{:X}, reference {} to 0x{:X}", handle.value, i, refs[i].target.value);
    }
  }
  return out;
}

// Drawings whose entities have owners (blocks, attributes) and, before AC1018, neighbour links.
constexpr const char* kDrawings[] = {"2000/TS1.dwg", "example_2000.dwg", "example_2018.dwg", "2013/gh109_1.dwg",
                                     "2010/Leader.dwg"};

TEST(EntityHandleForms, TakeTheFormOfTheOriginalFile) {
  for (const char* name : kDrawings) {
    SCOPED_TRACE(name);
    const FormComparison c = compare_entity_reference_codes(name);
    EXPECT_GT(c.compared, 10u);
    EXPECT_GT(c.relative, 5u);
  }
}

// Drawings whose program names every owner absolutely, also an entity's block one handle away; the
// AC1015 one still links its vertices to their neighbours relatively.
constexpr const char* kAbsoluteOwnerDrawings[] = {"2018/Arc.dwg", "2018/Leader.dwg", "2018/Constraints.dwg",
                                                  "2000/PolyLine2D.dwg"};

TEST(EntityHandleForms, KeepAbsoluteOwnersOfADrawingThatNamesThemSo) {
  for (const char* name : kAbsoluteOwnerDrawings) {
    SCOPED_TRACE(name);
    const FormComparison c = compare_entity_reference_codes(name);
    EXPECT_GT(c.compared, 5u);
    EXPECT_GE(c.absolute_owners, 2u);
  }
  EXPECT_GE(compare_entity_reference_codes("2000/PolyLine2D.dwg").relative, 4u);
}

}  // namespace
}  // namespace zaruziru
