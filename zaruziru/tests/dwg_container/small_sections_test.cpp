// Summary information, preview sections and the data-storage SAB pass on bytes built here.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <tuple>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/io/dwg/codec/siphash.hpp"
#include "zaruziru/io/dwg/container/data_storage_sab.hpp"
#include "zaruziru/io/dwg/container/preview.hpp"
#include "zaruziru/io/dwg/container/summary_info.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds summary, preview and data-storage sections byte by byte and checks what their readers
// make of them, above all where lengths, counts or addresses do not fit the bytes. The summary
// tests follow a cursor through strings that carry a length, the preview tests turn
// section-relative image positions into file addresses, and the storage tests hand binary blobs to
// solids waiting for them. The small builders keep the layouts in one place, so a test states only
// what is unusual about its input.
void put_string(Bytes& out, std::string_view text, std::uint16_t length) {
  out.push_back(static_cast<std::uint8_t>(length));
  out.push_back(static_cast<std::uint8_t>(length >> 8));
  out.insert(out.end(), text.begin(), text.end());
}

TEST(SummaryInfo, strings_narrow_and_wide) {
  struct Case {
    Bytes bytes;
    bool wide;
    std::string expected;
    std::size_t end;
  };
  // The length counts characters, not bytes. A closing zero is consumed but not returned, so the
  // second case ends at 8. The wide case announces three characters and has bytes for two and a
  // half: it gives AB and ends at 7. A single byte cannot hold a length and gives an empty string,
  // and the narrow byte 0xFF becomes the replacement character.
  const Case cases[] = {
      {{5, 0, 'T', 'i', 't', 'l', 'e'}, false, "Title", 7},
      {{6, 0, 'T', 'i', 't', 'l', 'e', 0}, false, "Title", 8},
      {{3, 0, 'A', 0, 'B', 0, 'C'}, true, "AB", 7},
      {{1}, false, "", 1},
      {{2, 0, 0xFF, 'x'}, false, "\xEF\xBF\xBDx", 4},
  };
  for (const auto& c : cases) {
    SummaryCursor cursor{c.bytes};
    EXPECT_EQ(read_summary_string(cursor, c.wide), c.expected);
    EXPECT_EQ(cursor.position, c.end);
  }
}

TEST(SummaryInfo, fields_and_properties) {
  Bytes section;
  for (const char* field : {"t", "s", "a", "k", "c", "l", "r", "h"}) put_string(section, field, 1);
  // These 24 bytes lie between the eight strings and the property count and must be stepped over.
  section.resize(section.size() + 24, 0);
  // Low byte first: 0x2C + 0x01 * 256 = 300.
  section.push_back(0x2C);  // 300 properties announced
  section.push_back(0x01);
  for (int i = 0; i < 300; ++i) {
    const std::string name = "n" + std::to_string(i);
    put_string(section, name, static_cast<std::uint16_t>(name.size()));
    put_string(section, "v", 1);
  }
  SummaryInfo info = read_summary_info(section, false);
  EXPECT_EQ(info.title, "t");
  EXPECT_EQ(info.hyperlink_base, "h");
  // Only the first 256 of the 300 properties are kept.
  EXPECT_EQ(info.custom_properties.size(), 256u);

  Bytes stop;
  for (int i = 0; i < 8; ++i) put_string(stop, "", 0);
  stop.resize(stop.size() + 24, 0);
  stop.push_back(20);
  stop.push_back(0);
  for (int i = 0; i < 10; ++i) {
    put_string(stop, "n", 1);
    put_string(stop, "v", 1);
  }
  // An empty name with an empty value ends the list, although 20 properties were announced and a
  // further name follows.
  put_string(stop, "", 0);
  put_string(stop, "", 0);
  put_string(stop, "n", 1);
  EXPECT_EQ(read_summary_info(stop, false).custom_properties.size(), 10u);
  // One byte is too short even for the first length; the fields stay empty and nothing fails.
  EXPECT_EQ(read_summary_info(Bytes{3}, true).title, "");
}

Bytes preview_section(std::uint64_t address,
                      const std::vector<std::tuple<std::uint8_t, std::uint32_t, std::uint32_t>>& entries,
                      std::size_t body) {
  Bytes s = {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28, 0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B};
  // 20 bytes of head, one count byte, 9 bytes for each entry, then the image area filled with
  // 0xAB.
  s.resize(20 + 1 + 9 * entries.size() + body, 0xAB);
  // The stored size leaves out the first 20 bytes, which include this field.
  store_u32le(s.data() + 16, static_cast<std::uint32_t>(s.size() - 20));
  s[20] = static_cast<std::uint8_t>(entries.size());
  for (std::size_t j = 0; j < entries.size(); ++j) {
    auto [code, start, size] = entries[j];
    s[21 + 9 * j] = code;
    // Callers give the start relative to the section; the entry stores it as an address in the
    // file.
    store_u32le(s.data() + 22 + 9 * j, start + static_cast<std::uint32_t>(address));
    store_u32le(s.data() + 26 + 9 * j, size);
  }
  return s;
}

TEST(Preview, first_usable_image_wins) {
  const std::uint64_t address = 0x200;
  // Three entries make the head 21 + 27 = 48 bytes, so the first image starts right behind it. The
  // entry with code 1 is passed over, and code 2 wins with its 20 bytes before code 6 is reached.
  const Bytes s = preview_section(address, {{1, 48, 10}, {2, 60, 20}, {6, 80, 20}}, 100);
  auto image = read_preview_section(s, address);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->kind, PreviewImageKind::Bmp);
  EXPECT_EQ(image->bytes.size(), 20u);
  // An entry before the section's start ends the search.
  EXPECT_FALSE(read_preview_section(preview_section(address, {{2, 0, 0}, {6, 60, 5}}, 100), address + 1));
  // Images running past the section are skipped.
  EXPECT_FALSE(read_preview_section(preview_section(address, {{6, 60, 500}}, 100), address));
  // 19 bytes are one short of the 20-byte head.
  EXPECT_FALSE(check_preview_sentinel(Bytes(19, 0)).valid);

  Bytes file(address, 0);
  Bytes big = preview_section(address, {{6, 60, 20}}, 100);
  // The section claims 67108864 bytes in a file of 642. The preview is refused without a note.
  store_u32le(big.data() + 16, 0x4000000);
  file.insert(file.end(), big.begin(), big.end());
  DwgReader reader;
  reader.data = file;
  EXPECT_FALSE(read_preview(reader, static_cast<std::uint32_t>(address)));
  // An address of 0 means there is no preview, and the cursor must stay where the caller left it.
  reader.cursor = 7;
  EXPECT_FALSE(read_preview(reader, 0));
  EXPECT_EQ(reader.cursor, 7u);
  EXPECT_TRUE(reader.notifications.entries().empty());
  // An address past 2 GiB is unsigned and beyond this small file: no preview, and a note says why.
  EXPECT_FALSE(read_preview(reader, 0x80000010u));
  ASSERT_EQ(reader.notifications.entries().size(), 1u);
  EXPECT_EQ(reader.notifications.entries()[0].message,
            fmt::format("Preview address 2147483664 lies beyond the end of the file ({} bytes); the drawing is read "
                        "without its preview",
                        file.size()));
}

// The blob has 15 + 10 + 16 = 41 bytes, and the tag in the middle tells one blob from another.
Bytes sab_blob(char tag) {
  std::string s = "ACIS BinaryFile";
  s += std::string(10, tag);
  s += "End-of-ACIS-data";
  return Bytes(s.begin(), s.end());
}

TEST(DataStorage, end_markers_and_blob_scan) {
  // The literal is split because a letter such as E or d right after a hex escape would be read as
  // part of it. The length is given explicitly and counts all 20 bytes.
  const std::string token("\x0E\x03" "End\x0E\x02" "of\x0E\x03" "ASM\x0D\x04" "data", 20);
  // Holds both end markers. The earlier one decides, so the marker length is 20 here and 16 when
  // the text form comes first.
  const std::string both = "ACIS BinaryFile xx" + token + "End-of-ACIS-data";
  auto end = find_acis_data_end(Bytes(both.begin(), both.end()), 0, both.size());
  ASSERT_TRUE(end);
  EXPECT_EQ(end->second, 20u);
  const std::string text_first = "ACIS BinaryFile xxEnd-of-ACIS-data" + token;
  EXPECT_EQ(find_acis_data_end(Bytes(text_first.begin(), text_first.end()), 0, text_first.size())->second, 16u);

  Bytes section = sab_blob('a');
  const Bytes second = sab_blob('b');
  // Loose bytes between two blobs belong to neither of them.
  section.insert(section.end(), {1, 2, 3});
  section.insert(section.end(), second.begin(), second.end());
  const auto blobs = scan_sab_blobs(section);
  ASSERT_EQ(blobs.size(), 2u);
  EXPECT_EQ(blobs[1], second);
}

TEST(DataStorage, pending_handles_take_blobs_in_order) {
  Document document;
  for (std::uint64_t h : {0x2A, 0x2B}) {
    Solid3D solid;
    solid.set_handle(Handle{h});
    solid.common.has_ds_data = true;
    solid.modeler.wireframe_point = Vector3{0, 0, 1};
    ASSERT_TRUE(document.add_entity(solid));
  }
  // Blobs are handed out in the order of this list: the first goes to 0x2A, the second to 0x2B.
  document.acis_storage_order = {Handle{0x2A}, Handle{0x2B}};
  Bytes section = sab_blob('a');
  // Makes three blobs for two handles. The third finds no taker, so the count returned is 2.
  for (char t : {'b', 'c'}) {
    const Bytes b = sab_blob(t);
    section.insert(section.end(), b.begin(), b.end());
  }
  EXPECT_EQ(attach_data_storage_sab(document, section), 2u);
  EXPECT_TRUE(document.acis_storage_order.empty());
  const auto* first = document.get_entity_as<Solid3D>(Handle{0x2A});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->modeler.acis.sab_bytes, sab_blob('a'));
  EXPECT_EQ(first->modeler.acis.format_version, 2);
  EXPECT_TRUE(first->modeler.acis.binary);
  // Attaching the blob must leave the rest of the modeler data as it was set above.
  EXPECT_EQ(first->modeler.wireframe_point, (Vector3{0, 0, 1}));
  ASSERT_EQ(document.data_storage_fingerprints.size(), 2u);
  EXPECT_EQ(document.data_storage_fingerprints[0].handle, 0x2Au);
  EXPECT_EQ(document.data_storage_fingerprints[0].sab_length, sab_blob('a').size());
  ASSERT_TRUE(document.data_storage_raw);
  // The section is kept whole, including the blob that no entity took.
  EXPECT_EQ(*document.data_storage_raw, section);
}

TEST(DataStorage, blob_segment_heads_are_left_out) {
  const Bytes blob = sab_blob('a');
  Bytes head(80, 0);
  // Split after the second escape, since the b that follows is a hex digit too.
  std::copy_n("\xAC\xD5" "blob01", 8, head.begin());
  store_u32le(head.data() + 12, 1);
  store_u64le(head.data() + 16, 48);
  store_u64le(head.data() + 40, 0x5555555555555555ull);
  // The 80-byte head is put in after the blob's twentieth byte, so it has to be cut out of the
  // middle and the two parts joined again.
  Bytes with_head(blob.begin(), blob.begin() + 20);
  with_head.insert(with_head.end(), head.begin(), head.end());
  with_head.insert(with_head.end(), blob.begin() + 20, blob.end());
  AcisData acis;
  acis.sat_text = "old";
  set_sab_from_acds(acis, with_head);
  EXPECT_EQ(acis.sab_bytes, blob);
  // Setting the binary form drops the text form, so the two cannot disagree.
  EXPECT_TRUE(acis.sat_text.empty());
}

TEST(DataStorage, fingerprint_hash_covers_the_length) {
  // SipHash-1-3 reference value for the key 00..0F over the empty message.
  EXPECT_EQ(siphash13(kDataStorageHashKey0, kDataStorageHashKey1, {}), 0xABAC0158050FC4DCull);
  // The hashed message is the length as eight bytes, low byte first, followed by the data: 3,
  // seven zeros, then 1 2 3.
  const Bytes message{3, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3};
  EXPECT_EQ(data_storage_hash(Bytes{1, 2, 3}), siphash13(kDataStorageHashKey0, kDataStorageHashKey1, message));
  EXPECT_NE(data_storage_hash(Bytes{1, 2, 3}), data_storage_hash(Bytes{1, 2, 3, 0}));
}

}  // namespace
}  // namespace zaruziru
