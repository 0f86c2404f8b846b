/*
 * Writes proxy entity records bit by bit for several versions and checks that read_proxy_entity
 * gives back what they hold. put_proxy lays down the fields a version has, in stream order, and
 * decode_entity runs the reader over the finished record. The result is a variant: plain data bits
 * come back as DwgProxyEntityData, and bits that encode a registered class payload as
 * DwgRegisteredProxy. Writer and reader must agree on the version limits, since one field more or
 * less moves the bits after it.
 */
#include <gtest/gtest.h>

#include "entity_body_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/proxy_entity.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_entity;
using testing_support::EntityBody;

constexpr std::uint16_t kProxy = 498;

struct ProxyCase {
  const char* name;
  CadVersion version;
  std::vector<bool> data_bits;
  std::uint32_t version_word;
};

void put_proxy(EntityBody& b, const ProxyCase& c) {
  b.data.bl(500);
  if (b.version >= CadVersion::AC1018) b.text("AcDbThing");
  // Up to AC1027 the version word is one signed BL. A word such as 0xFFFF0005 is written as a
  // negative number and must come back as the same unsigned value.
  if (b.version <= CadVersion::AC1027) b.data.bl(static_cast<std::int32_t>(c.version_word));
  else b.data.bl(30).bl(1);
  if (b.version >= CadVersion::AC1015) b.data.bit(true);
  // No length goes before the data bits. The reader has to take their count, 19 or 0, from where
  // the data end.
  for (bool bit : c.data_bits) b.data.bit(bit);
  // No field claims this text, so its bits must be kept as string_bits.
  if (b.version >= CadVersion::AC1021) b.text("tail");
  b.handles.handle(3, 0x70);  // hard owner
  // Code 6 means one above the record's own handle, which is why the reader is given
  // r.record_handle. The expected result is 0x2B.
  b.handles.handle(6, 0);     // the next handle: relative, kind none
}

TEST(ProxyEntity, KeepsEverythingItHolds) {
  // Packed from the highest bit down these are 10110010 11100001 101. The last three are filled up
  // with zeros, which gives the expected bytes 0xB2, 0xE1 and 0xA0.
  const std::vector<bool> nineteen{true, false, true, true, false, false, true, false, true, true,
                                   true, false, false, false, false, true, true, false, true};
  const ProxyCase cases[] = {
      {"AC1014 without text or format flag", CadVersion::AC1014, nineteen, 0x00020003},
      {"AC1018", CadVersion::AC1018, nineteen, 0xFFFF0005},
      {"AC1024 with string bits", CadVersion::AC1024, nineteen, 0x00010001},
      {"AC1027 data ending at once", CadVersion::AC1027, {}, 0x00010001},
      {"AC1032 two version values", CadVersion::AC1032, nineteen, 65'566},
  };
  const std::vector<std::uint8_t> graphics(300, 0x5A);
  for (const auto& c : cases) {
    EntityBody b(c.version);
    put_proxy(b, c);
    auto got = decode_entity(b, kProxy, [&](DwgObjectReader& r) {
      return read_proxy_entity(r, c.version, graphics, r.record_handle);
    });
    const auto* p = std::get_if<DwgProxyEntityData>(&got.value);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->class_id, 500u) << c.name;
    EXPECT_EQ(p->text, c.version >= CadVersion::AC1018 ? "AcDbThing" : "") << c.name;
    EXPECT_EQ(p->version_word, c.version_word) << c.name;
    EXPECT_EQ(p->data_format, c.version >= CadVersion::AC1015) << c.name;
    EXPECT_EQ(p->data_bits.total_bit_count, c.data_bits.size()) << c.name;
    EXPECT_EQ(p->data_bits.data_flag, 1);
    if (!c.data_bits.empty()) {
      ASSERT_EQ(p->data_bits.chunks.size(), 1u);
      EXPECT_EQ(p->data_bits.chunks[0].bytes, (std::vector<std::uint8_t>{0xB2, 0xE1, 0xA0})) << c.name;
    }
    // The 300 graphics bytes make 2400 bits, held in three chunks.
    EXPECT_EQ(p->graphics.total_bit_count, 2400u);
    EXPECT_EQ(p->graphics.chunks.size(), 3u);
    EXPECT_EQ(p->graphics.data_flag, 0);
    // From AC1021 the string stream's bits after the text read: the text "tail" (BS and 4 units).
    EXPECT_EQ(p->string_bits.total_bit_count, c.version >= CadVersion::AC1021 ? 10u + 64u : 0u) << c.name;
    const std::vector<DwgProxyHandleRef> refs{{Handle{0x70}, DwgProxyReferenceKind::HardOwner},
                                              {Handle{0x2B}, DwgProxyReferenceKind::None}};
    EXPECT_EQ(p->handle_references, refs) << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
    EXPECT_FALSE(got.ran_over) << c.name;
  }
  // AC1032: object version 30 and maintenance version 1 give the version word 65,566.
  EntityBody b(CadVersion::AC1032);
  put_proxy(b, cases[4]);
  auto got = decode_entity(b, kProxy, [&](DwgObjectReader& r) { return read_proxy_entity(r, b.version, {}, r.record_handle); });
  const auto& p = std::get<DwgProxyEntityData>(got.value);
  EXPECT_EQ(p.object_version, 30);
  EXPECT_EQ(p.maintenance_version, 1);
}

TEST(ProxyEntity, RegisteredClassPayloadComesBackAsItself) {
  const std::vector<RegisteredClassEntry> entries{{"x", 40, 2.5}, {"", 1, std::string("hello")}};
  const ChunkedData data = split_binary_chunks(std::vector<std::uint8_t>{1, 2, 3}, 24, 1);
  const ChunkedData encoded = encode_registered_class_payload("SOMECLASS", "AcDbSome", entries, data);
  const std::vector<std::uint8_t> bytes = join_binary_chunks(encoded);
  EntityBody b(CadVersion::AC1018);
  b.data.bl(500);
  b.text("");
  b.data.bl(0).bit(true);
  // Unpacks from the highest bit: for i = 9 this takes byte 1 and shifts it by 6. The bit count
  // ends the loop, not the byte count, so padding in a last byte would not be written.
  for (std::uint32_t i = 0; i < encoded.total_bit_count; ++i) b.data.bit(((bytes[i / 8] >> (7 - i % 8)) & 1) != 0);
  b.handles.handle(5, 0x71);
  auto got = decode_entity(b, kProxy, [&](DwgObjectReader& r) { return read_proxy_entity(r, b.version, {}, r.record_handle); });
  const auto* registered = std::get_if<DwgRegisteredProxy>(&got.value);
  ASSERT_NE(registered, nullptr);
  EXPECT_EQ(registered->payload.first_name, "SOMECLASS");
  EXPECT_EQ(registered->payload.entries, entries);
  EXPECT_EQ(registered->handle_references,
            (std::vector<DwgProxyHandleRef>{{Handle{0x71}, DwgProxyReferenceKind::HardPointer}}));
}

}  // namespace
}  // namespace zaruziru
