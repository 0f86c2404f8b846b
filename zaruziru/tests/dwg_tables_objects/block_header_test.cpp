/*
 * Builds block records in memory and checks what read_block_header makes of them. decode_block
 * writes the data, texts and handles of one BlockCase in the order its version family stores them,
 * and decode_object frames the record and runs the reader. Data and handles are separate streams,
 * and ends_exactly compares the data position alone, so a handle read too many or too few shows up
 * in the handle checks instead. The cases use AC1014 for family 0, AC1015 for 1, AC1018 for 2 and
 * AC1021 or later for 3 and up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/block_header.hpp"
#include "table_writers.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;

struct BlockCase {
  CadVersion version;
  bool xref = false;
  // Written as it stands, so -2 stores a negative count and no owned handles. For an external
  // reference neither the count nor the handles are written.
  std::int32_t owned = 0;
  // One insert handle follows per byte, whatever its value: {1, 5} gives the two handles 0xA0 and
  // 0xA1, not six. The bytes must not be zero, as a zero ends the list for the reader.
  std::vector<std::uint8_t> insert_bytes{};  // the zero byte that ends them is written too
  // Kept apart from preview_written so that a record can claim a size its bytes do not back, such
  // as 50,000 with 4 written, or a negative one.
  std::int32_t preview_size = 0;
  std::size_t preview_written = 0;  // bytes written for the preview
};

// Handles: 0x81 first, 0x82 BLOCK, 0x83 and 0x84 first and last entity, 0x90.. owned entities,
// 0x85 ENDBLK, 0xA0.. inserts, 0x86 layout.
Decoded<DwgBlockHeader> decode_block(const BlockCase& c) {
  ObjectBody b(c.version);
  const std::uint8_t family = b.family();
  put_entry_head(b, "Door");
  b.data.bit(false).bit(true).bit(c.xref).bit(false);
  if (family >= 1) b.data.bit(true);
  if (family >= 2 && !c.xref) b.data.bl(c.owned);
  b.data.p3({1, 2, 0});
  b.text(c.xref ? "door.dwg" : "");
  if (family >= 1) {
    for (std::uint8_t byte : c.insert_bytes) b.data.byte(byte);
    b.data.byte(0);
    b.text("a door");
    b.data.bl(c.preview_size);
    for (std::size_t i = 0; i < c.preview_written; ++i) b.data.byte(static_cast<std::uint8_t>(i));
  }
  // Last in the data, so a reader that takes the wrong number of preview bytes gets these three
  // values wrong.
  if (family >= 3) b.data.bs(4).bit(true).byte(1);
  b.handle(0x81).handle(0x82);
  // Up to family 1 a block names its first and last entity; from family 2 a counted list takes
  // their place.
  if (family <= 1 && !c.xref) b.handle(0x83).handle(0x84);
  for (std::int32_t i = 0; i < c.owned && family >= 2 && !c.xref; ++i) b.handle(0x90 + i);
  b.handle(0x85);
  if (family >= 1) {
    for (std::size_t i = 0; i < c.insert_bytes.size(); ++i) b.handle(0xA0 + i);
    b.handle(0x86);
  }
  return decode_object(b, dwg::object_kind::kBlockHeader,
                       [&](DwgObjectReader& r) { return read_block_header(r, family); });
}

TEST(BlockHeader, Ac1014ReadsNoLaterValuesAndSkipsTheEntityRange) {
  auto got = decode_block({CadVersion::AC1014});
  const DwgBlockHeader& h = got.value;
  EXPECT_EQ(h.name, "Door");
  EXPECT_TRUE(h.has_attributes);
  EXPECT_FALSE(h.loaded.has_value());
  EXPECT_FALSE(h.owned_count.has_value());
  EXPECT_FALSE(h.preview_size.has_value());
  EXPECT_FALSE(h.layout.has_value());
  EXPECT_EQ(h.base_point, (Vector3{1, 2, 0}));
  EXPECT_EQ(h.first_handle, Handle{0x81});
  EXPECT_EQ(h.block_entity, Handle{0x82});
  // The reader has to step over 0x83 and 0x84 to arrive at 0x85, although it reports neither.
  EXPECT_EQ(h.endblk_entity, Handle{0x85});
  EXPECT_FALSE(h.explodable_and_scaling_present);
  EXPECT_TRUE(got.ends_exactly);
  EXPECT_FALSE(got.ran_over);
}

TEST(BlockHeader, Ac1015ReadsInsertsDescriptionPreviewAndLayout) {
  auto got = decode_block({CadVersion::AC1015, false, 0, {0x01, 0x05}, 3, 3});
  const DwgBlockHeader& h = got.value;
  EXPECT_EQ(h.loaded, true);
  EXPECT_FALSE(h.owned_count.has_value());
  EXPECT_EQ(h.insert_count_bytes, (std::vector<std::uint8_t>{1, 5}));
  EXPECT_EQ(h.description, "a door");
  EXPECT_EQ(h.preview_size, 3u);
  EXPECT_EQ(h.preview_data, (std::vector<std::uint8_t>{0, 1, 2}));
  EXPECT_EQ(h.endblk_entity, Handle{0x85});
  EXPECT_EQ(h.inserts, (std::vector<Handle>{Handle{0xA0}, Handle{0xA1}}));
  EXPECT_EQ(h.layout, Handle{0x86});
  EXPECT_TRUE(got.ends_exactly);
  EXPECT_FALSE(got.ran_over);
}

TEST(BlockHeader, OwnedEntitiesFromAc1018UnlessExternal) {
  auto own = decode_block({CadVersion::AC1018, false, 3});
  EXPECT_EQ(own.value.owned_count, 3u);
  EXPECT_EQ(own.value.owned_entities, (std::vector<Handle>{Handle{0x90}, Handle{0x91}, Handle{0x92}}));
  EXPECT_EQ(own.value.endblk_entity, Handle{0x85});
  EXPECT_TRUE(own.ends_exactly);

  auto xref = decode_block({CadVersion::AC1018, true, 3});
  EXPECT_TRUE(xref.value.is_xref);
  EXPECT_EQ(xref.value.xref_path, "door.dwg");
  EXPECT_FALSE(xref.value.owned_count.has_value());
  EXPECT_TRUE(xref.value.owned_entities.empty());
  EXPECT_EQ(xref.value.endblk_entity, Handle{0x85});
  EXPECT_TRUE(xref.ends_exactly);
  EXPECT_FALSE(xref.ran_over);

  auto negative = decode_block({CadVersion::AC1024, false, -2});
  EXPECT_EQ(negative.value.owned_count, 0u);
  // No owned handle was written for the count -2, so ENDBLK comes right after 0x82; treating the
  // count as anything but zero would shift it.
  EXPECT_EQ(negative.value.endblk_entity, Handle{0x85});
}

TEST(BlockHeader, Ac1021ReadsUnitsExplodableAndScalingAfterThePreview) {
  for (CadVersion v : {CadVersion::AC1021, CadVersion::AC1032}) {
    auto got = decode_block({v, false, 1, {7}, -1, 0});
    const DwgBlockHeader& h = got.value;
    EXPECT_EQ(h.preview_size, 0u);
    EXPECT_TRUE(h.preview_data.empty());
    EXPECT_EQ(h.insert_units, 4);
    EXPECT_TRUE(h.explodable);
    EXPECT_EQ(h.block_scaling, 1);
    EXPECT_TRUE(h.explodable_and_scaling_present);
    EXPECT_EQ(h.inserts, (std::vector<Handle>{Handle{0xA0}}));
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
}

TEST(BlockHeader, APreviewLongerThanTheCapIsPassedOverWhole) {
  // The values after the preview are read after it, not from its bytes.
  auto got = decode_block({CadVersion::AC1021, false, 0, {}, 100'003, 100'003});
  const DwgBlockHeader& h = got.value;
  // The claimed size is kept although no bytes are, so an empty preview_data does not mean that
  // the drawing had no preview.
  EXPECT_EQ(h.preview_size, 100'003u);
  EXPECT_TRUE(h.preview_data.empty());
  EXPECT_EQ(h.insert_units, 4);
  EXPECT_TRUE(h.explodable);
  EXPECT_EQ(h.block_scaling, 1);
  EXPECT_TRUE(got.ends_exactly);
  EXPECT_FALSE(got.ran_over);

  // Exactly 100,000 bytes are still stored; the limit itself is inside the allowed range.
  auto at_cap = decode_block({CadVersion::AC1018, false, 0, {}, 100'000, 100'000});
  EXPECT_EQ(at_cap.value.preview_data.size(), 100'000u);
  EXPECT_TRUE(at_cap.ends_exactly);
}

TEST(BlockHeader, APreviewClaimingMoreThanTheRecordRunsOver) {
  auto got = decode_block({CadVersion::AC1018, false, 0, {}, 50'000, 4});
  EXPECT_LE(got.value.preview_data.size(), 64u);
  EXPECT_TRUE(got.ran_over);
}

}  // namespace
}  // namespace zaruziru
