// The layouts' thumbnails in the data-storage section and the has-DS-data bit of their records
// (from AC1027): a save in the drawing's own version writes the section it was read with and sets
// the bit of each record the section holds data for, as the real files do.
#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "../support/object_map_entries.hpp"
#include "zaruziru/io/dwg/container/data_storage_sab.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/layout_objects.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace data_storage_layouts_test {

// The has-DS-data bit of every layout record of a file's sections.
std::map<Handle, bool> layout_bits(const test_support::DwgSections& s, const Document& d) {
  const ObjectsSection section{s.objects, DwgObjectReader::read_object_map(s.handles), s.encoding(), s.version};
  std::map<Handle, bool> out;
  for (const auto& [handle, object] : d.objects) {
    if (!object || !object->get_if<Layout>()) continue;
    const auto at = test_support::find_entry(section.object_map, handle);
    if (at == section.object_map.end()) continue;
    auto frame = DwgObjectReader::read_record_frame(section, at->second);
    if (!frame) continue;
    out[handle] = frame->reader.read_common_object_data(section, frame->type_code).has_ds_data;
  }
  return out;
}

// The model layout's thumbnail (0x22) is the section's record in each file, and gh109_1.dwg holds one
// of its first paper layout too; before, a save wrote no section and every bit clear.
TEST(DataStorageLayouts, AnOwnVersionSaveKeepsTheThumbnailsAndTheLayoutBits) {
  struct Case {
    const char* name;
    std::size_t layouts_with_data;
  };
  for (const Case& c : {Case{"peer-a/2013/Arc.dwg", 1}, Case{"peer-a/2013/gh109_1.dwg", 2}, Case{"peer-a/2018/Arc.dwg", 1},
                        Case{"peer-a/sample_2018.dwg", 1}, Case{"peer-a/example_2018.dwg", 1}}) {
    SCOPED_TRACE(c.name);
    const auto path = test_support::testdata() / c.name;
    const auto original = test_support::read_drawing(path);
    const auto original_sections = test_support::drawing_sections(path);
    ASSERT_TRUE(original && original_sections);
    ASSERT_TRUE(original->data_storage_raw);
    const auto r = test_support::write_and_read(*original);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    ASSERT_TRUE(r.document.data_storage_raw);
    EXPECT_EQ(*r.document.data_storage_raw, *original->data_storage_raw);
    const auto written_sections = test_support::drawing_sections_of_bytes(r.bytes, "data-storage-layouts.dwg");
    ASSERT_TRUE(written_sections);
    const std::map<Handle, bool> before = layout_bits(*original_sections, *original);
    const std::map<Handle, bool> after = layout_bits(*written_sections, r.document);
    EXPECT_EQ(after, before);
    std::size_t set = 0;
    for (const auto& [handle, bit] : after) {
      set += bit ? 1 : 0;
      // Each set bit names a record of the section.
      if (bit) EXPECT_TRUE(data_storage_record_handles(*r.document.data_storage_raw).contains(handle));
    }
    EXPECT_EQ(set, c.layouts_with_data);
  }
}

// Saved in another version, or from a drawing that gives no section, no thumbnail travels: the
// file holds no section for the layouts and their bits stay clear.
TEST(DataStorageLayouts, OtherSavesWriteTheBitClear) {
  auto drawing = test_support::read_drawing(test_support::testdata() / "peer-a/2013/Arc.dwg");
  ASSERT_TRUE(drawing);
  drawing->version = CadVersion::AC1032;
  const auto r = test_support::write_and_read(*drawing);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  EXPECT_FALSE(r.document.data_storage_raw);
  const auto sections = test_support::drawing_sections_of_bytes(r.bytes, "data-storage-other.dwg");
  ASSERT_TRUE(sections);
  const std::map<Handle, bool> bits = layout_bits(*sections, r.document);
  EXPECT_EQ(bits.size(), 3u);
  for (const auto& [handle, bit] : bits) EXPECT_FALSE(bit);
}

}  // namespace data_storage_layouts_test
}  // namespace zaruziru
