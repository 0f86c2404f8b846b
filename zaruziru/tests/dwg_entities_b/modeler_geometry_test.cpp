/*
 * Checks how read_modeler_geometry decodes the ACIS data of a record and the wireframe, materials,
 * revision and second payload that may follow it. The helpers write single pieces into a record's
 * data stream, and each test strings them together in the order its version stores them. Which
 * pieces exist depends on the version, the format number and flags read earlier, so a piece
 * misread early shifts what comes after it. Most cases therefore also check that reading ended
 * exactly at the end of the data.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "zaruziru/embedded/acis/acis_model.hpp"
#include "entity_body_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_entity;
using testing_support::dwg_sat_bytes;
using testing_support::BitPacker;
using testing_support::EntityBody;

constexpr std::uint16_t k3dSolid = 38;

// Gets real SAB bytes by parsing a one-body SAT text and writing the model back in binary. The
// stream has to be well formed because in some records the parser must find where it ends.
std::vector<std::uint8_t> sab_stream() {
  auto model = parse_sat("700 0 1 0\n@1 a @1 b @1 c\n1 1e-6\nbody $-1 -1 $-1 $-1 $-1 #\nEnd-of-ACIS-data\n");
  EXPECT_TRUE(model.has_value());
  return write_sab(*model);
}

// Each block is a BL byte count followed by that many bytes, and a count of 0 ends the list. An
// empty block among `blocks` would therefore end the list early.
void put_sat_blocks(BitPacker& data, const std::vector<std::vector<std::uint8_t>>& blocks) {
  for (const auto& block : blocks) data.bl(static_cast<std::int32_t>(block.size())).bytes_of(block);
  data.bl(0);
}

// A presence bit, the GUID as one BL, two BS and eight bytes, then the end marker. The bytes
// differ from each other so that a shifted read shows: the last one, 8, must arrive in
// guid_last[7].
void put_revision(BitPacker& data) { data.bit(true).bl(0x01020304).bs(5).bs(6).bytes_of({1, 2, 3, 4, 5, 6, 7, 8}).bl(9); }

// Takes family and version from the body itself, so the layout read is the one that was built; a
// test chooses only whether the data storage holds the data and whether a second payload may
// follow.
auto decode_modeler(const EntityBody& b, bool data_storage, bool second_payload) {
  return decode_entity(b, k3dSolid, [&](DwgObjectReader& r) {
    return read_modeler_geometry(r, b.family(), b.version, data_storage, second_payload, false);
  });
}

TEST(ModelerGeometry, SatBlocksInTheDwgCharacterCoding) {
  // 0x21 decodes to "~" and a blank stays a blank; the end-of-data line and what follows it go.
  const std::vector<std::uint8_t> first{0x21, 0x20, dwg_sat_bytes("A")[0]};
  // Starts with the line break that completes the first block's text, so the blocks must be joined
  // before the end-of-data line is looked for: "~ A" plus this gives "~ A\n" once that line and
  // "rest" are cut.
  const std::vector<std::uint8_t> second = dwg_sat_bytes("\nEnd-of-ACIS-data\nrest");
  for (CadVersion v : {CadVersion::AC1014, CadVersion::AC1018, CadVersion::AC1024}) {
    EntityBody b(v);
    // The first bit is the empty flag, 0 because ACIS data follows. The BS is the format: 1 for
    // SAT text in blocks, 2 for a SAB stream.
    b.data.bit(false).bit(false).bs(1);
    put_sat_blocks(b.data, {first, second});
    b.data.bit(false).bit(true);   // no wireframe, end flag
    if (v >= CadVersion::AC1021) b.data.bl(0);  // format 1: the material count's place
    auto got = decode_modeler(b, false, false);
    EXPECT_EQ(got.value.sat_text, "~ A\n") << display_text(v);
    EXPECT_EQ(got.value.format_version, 1);
    EXPECT_FALSE(got.value.binary);
    EXPECT_TRUE(got.value.end_flag);
    EXPECT_TRUE(got.ends_exactly) << display_text(v);
    EXPECT_FALSE(got.ran_over);
  }
  EXPECT_EQ(decode_dwg_sat_bytes(std::vector<std::uint8_t>{0x21, 0x20, 0x0A}), "~ \n");
}

TEST(ModelerGeometry, SatBlockLargerThanTheRecordEndsTheList) {
  EntityBody b(CadVersion::AC1018);
  // One good block of three 0x21 bytes (159 - 33 = 126, "~"), then a block size far beyond the
  // record. The good block is kept, the list ends there, and the text is still given a closing
  // line break that no block stores.
  b.data.bit(false).bit(false).bs(1).bl(3).bytes_of({0x21, 0x21, 0x21}).bl(40'000'000);
  auto got = decode_modeler(b, false, false);
  EXPECT_EQ(got.value.sat_text, "~~~\n");
}

TEST(ModelerGeometry, Ac1027KeepsItsDataInTheDataStorage) {
  for (bool data_storage : {true, false}) {
    EntityBody b(CadVersion::AC1027);
    // The record opens with the wireframe bit: neither an empty flag nor a format is stored here.
    b.data.bit(false);  // no wireframe: no end flag
    b.data.bl(0);       // the material count's place
    put_revision(b.data);
    auto got = decode_modeler(b, data_storage, false);
    const DwgModelerGeometryData& m = got.value;
    // With no empty flag in the record, emptiness follows from the argument alone. With data
    // storage the result is marked as binary of format 2 although it carries no bytes, so binary
    // does not imply that sab_bytes is filled.
    EXPECT_EQ(m.empty, !data_storage);
    EXPECT_EQ(m.format_version, data_storage ? 2 : 0);
    EXPECT_EQ(m.binary, data_storage);
    EXPECT_TRUE(m.sab_bytes.empty());
    EXPECT_TRUE(m.sat_text.empty());
    EXPECT_TRUE(m.revision.guid_present);
    EXPECT_EQ(m.revision.guid_first, 0x01020304u);
    EXPECT_EQ(m.revision.guid_last[7], 8);
    EXPECT_EQ(m.revision.end_marker, 9u);
    EXPECT_TRUE(got.ends_exactly);
  }
}

TEST(ModelerGeometry, SabStreams) {
  const std::vector<std::uint8_t> sab = sab_stream();
  {
    // AC1021: a stream that runs to one bit before the handle stream is all the record holds.
    EntityBody b(CadVersion::AC1021);
    // No wireframe bit, end flag or material count is written after the stream, and the reader
    // must not look for them.
    b.data.bit(false).bit(false).bs(2).bytes_of(sab);
    auto got = decode_modeler(b, false, false);
    EXPECT_EQ(got.value.sab_bytes, sab);
    EXPECT_TRUE(got.value.binary);
    EXPECT_FALSE(got.value.wireframe_present);
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
  {
    // AC1018: the parser finds the stream's end; the wireframe data follows it.
    EntityBody b(CadVersion::AC1018);
    // After the stream come the wireframe bit, the point's presence bit and the point, the isoline
    // count 4, a 0 bit for no wires, a silhouette count of 0 and the end flag. If the stream's end
    // were found one byte off, all of these would be wrong.
    b.data.bit(false).bit(false).bs(2).bytes_of(sab).bit(true).bit(true).p3({1, 2, 3}).bl(4).bit(false).bl(0).bit(true);
    auto got = decode_modeler(b, false, false);
    EXPECT_EQ(got.value.sab_bytes, sab);
    EXPECT_TRUE(got.value.point_present);
    EXPECT_EQ(got.value.point, (Vector3{1, 2, 3}));
    EXPECT_EQ(got.value.isoline_count, 4);
    EXPECT_TRUE(got.value.end_flag);
    EXPECT_TRUE(got.ends_exactly);
  }
  {
    // AC1024 with materials (format 2, no data storage).
    EntityBody b(CadVersion::AC1024);
    b.data.bit(false).bit(false).bs(2).bytes_of(sab).bit(false).bit(true);
    // One material: its count, then two BL values. The handle is written through the body, not
    // through the data stream, and the reader must pair it with this entry.
    b.data.bl(1).bl(3).bl(4);
    b.handle(0x99);
    auto got = decode_modeler(b, false, false);
    ASSERT_EQ(got.value.materials.size(), 1u);
    EXPECT_EQ(got.value.materials[0].material, std::optional<Handle>(Handle{0x99}));
    EXPECT_TRUE(got.ends_exactly);
  }
}

// Writes one wire with two points. Its type must be read as 0, and the callers' exact-end checks
// rely on the optional transform being present only when its bit is set.
void put_wire(BitPacker& data, CadVersion v, std::uint32_t color, bool transform) {
  data.byte(7).bl(11);  // type 7 is out of range
  // The colour is a BS up to AC1015 and a BL from AC1018 on.
  if (v <= CadVersion::AC1015) data.bs(static_cast<std::uint16_t>(color));
  else data.bl(static_cast<std::int32_t>(color));
  data.bl(12).bl(2).p3({1, 0, 0}).p3({2, 0, 0}).bit(transform);
  // Five vectors and three flags. The third vector is the Z axis, and the flags are rotation,
  // reflection and shear in that order; 1, 0, 1 makes a swap with the middle one visible.
  if (transform) data.p3({0, 1, 0}).p3({1, 0, 0}).p3({0, 0, -1}).p3({5, 5, 5}).p3({2, 2, 2}).bit(true).bit(false).bit(true);
}

TEST(ModelerGeometry, WireColoursAndTransforms) {
  struct Case {
    CadVersion version;
    std::uint32_t color;
    Color expected;
  };
  // 256 must be recognised before the value is reduced to its low byte: 263 becomes 263 - 256 = 7,
  // but 256 reduced the same way would be 0, which means by block instead of by layer.
  const Case cases[] = {{CadVersion::AC1018, 0, Color::by_block()}, {CadVersion::AC1018, 256, Color::by_layer()},
                        {CadVersion::AC1018, 7, Color::index(7)},   {CadVersion::AC1018, 263, Color::index(7)},
                        {CadVersion::AC1015, 256, Color::by_layer()}, {CadVersion::AC1015, 3, Color::index(3)}};
  for (const auto& c : cases) {
    EntityBody b(c.version);
    // Only colour 7 gets a transform; the other wires must report a scale of 1 on each axis, which
    // the record does not store.
    put_wire(b.data, c.version, c.color, c.color == 7);
    auto got = decode_entity(b, k3dSolid, [&](DwgObjectReader& r) { return read_modeler_wire(r, c.version); });
    EXPECT_EQ(got.value.color, c.expected) << c.color;
    EXPECT_EQ(got.value.type, 0);
    EXPECT_EQ(got.value.points.size(), 2u);
    EXPECT_EQ(got.value.transform_present, c.color == 7);
    if (c.color == 7) {
      EXPECT_EQ(got.value.axis_z, (Vector3{0, 0, -1}));
      EXPECT_TRUE(got.value.rotation && !got.value.reflection && got.value.shear);
    } else {
      EXPECT_EQ(got.value.scale, (Vector3{1, 1, 1}));
    }
    EXPECT_TRUE(got.ends_exactly);
  }
}

TEST(ModelerGeometry, WireframeWithSilhouettes) {
  struct Case {
    std::int32_t silhouettes;
    std::size_t expected;
    bool ran_over;
  };
  // A negative count reads as none. The last case claims 200,000 silhouettes but writes one, so
  // the list must be bounded by the record's size and the overrun reported.
  for (const Case& c : {Case{-5, 0, false}, Case{1, 1, false}, Case{200'000, 1, true}}) {
    EntityBody b(CadVersion::AC1018);
    b.data.bit(true);  // empty: a record without ACIS data
    // The wireframe follows the empty flag directly, with no format in between: no point, 2
    // isolines, then a set bit and the count of the one wire.
    b.data.bit(true).bit(false).bl(2).bit(true).bl(1);
    put_wire(b.data, b.version, 1, false);
    b.data.bl(c.silhouettes);
    if (c.silhouettes > 0) {
      // The viewport id needs more than 32 bits, so a reader that kept only a BL's worth would
      // fail. The second of the two bits says that wires follow, here one.
      b.data.bll(0x1122334455).p3({0, 0, 0}).p3({0, 0, 1}).p3({0, 1, 0}).bit(false).bit(true).bl(1);
      put_wire(b.data, b.version, 2, true);
    }
    // The end flag is left out of the overrunning case, since the reader never gets past the
    // claimed silhouettes to reach it.
    if (!c.ran_over) b.data.bit(true);
    auto got = decode_modeler(b, false, false);
    EXPECT_TRUE(got.value.empty);
    EXPECT_EQ(got.value.isoline_wires.size(), 1u);
    if (c.ran_over) {
      // As many as the record's bits could hold, far fewer than claimed.
      EXPECT_LT(got.value.silhouettes.size(), 100u);
    } else {
      ASSERT_EQ(got.value.silhouettes.size(), c.expected) << c.silhouettes;
    }
    if (c.expected > 0) {
      EXPECT_EQ(got.value.silhouettes[0].viewport_id, 0x1122334455u);
      EXPECT_EQ(got.value.silhouettes[0].wires.size(), 1u);
    }
    EXPECT_EQ(got.ran_over, c.ran_over) << c.silhouettes;
    if (!c.ran_over) {
      EXPECT_TRUE(got.ends_exactly);
    }
  }
}

TEST(ModelerGeometry, SecondPayloadOfSurfaces) {
  const std::vector<std::uint8_t> sab = sab_stream();
  std::vector<std::uint8_t> asm_sab(sab);
  const std::string_view asm_header = "ASM BinaryFile4";
  // Replaces the first 15 bytes and leaves the length and the remaining bytes as they were, so the
  // two streams differ only in their header.
  std::copy(asm_header.begin(), asm_header.end(), asm_sab.begin());
  struct Case {
    const char* name;
    int format;  // of the payload; 0: none follows
    bool taken;
  };
  // A newer modeler's stream is taken as an older one's: what the record holds after it follows it.
  for (const Case& c : {Case{"SAT", 1, true}, Case{"SAB", 2, true}, Case{"ASM SAB", 3, true}, Case{"none", 0, false}}) {
    EntityBody b(CadVersion::AC1018);
    b.data.bit(false).bit(false).bs(1);
    put_sat_blocks(b.data, {dwg_sat_bytes("x")});
    b.data.bit(false).bit(false);  // no wireframe, end flag 0: a payload may follow
    if (c.format == 1) {
      // The payload starts like the record did, with a bit and a format, but no wireframe or end
      // flag comes after its data.
      b.data.bit(false).bs(1);
      put_sat_blocks(b.data, {dwg_sat_bytes("second")});
    } else if (c.format >= 2) {
      // Both binary cases store format 2; the 3 only tells this test which bytes to write.
      b.data.bit(false).bs(2).bytes_of(c.format == 2 ? sab : asm_sab);
    }
    auto got = decode_entity(b, 0xFFFB, [&](DwgObjectReader& r) {
      auto m = read_modeler_geometry(r, b.family(), b.version, false, true, false);
      return std::pair{m, r.data.position()};
    });
    const DwgModelerGeometryData& m = got.value.first;
    EXPECT_EQ(m.sat_text, "x\n") << c.name;
    EXPECT_FALSE(m.end_flag) << c.name;
    ASSERT_EQ(m.second_payload.has_value(), c.taken) << c.name;
    if (c.format == 1) {
      EXPECT_EQ(m.second_payload->sat_text, "second\n");
    }
    if (c.format >= 2) {
      EXPECT_EQ(m.second_payload->sab_bytes, c.format == 2 ? sab : asm_sab);
      EXPECT_TRUE(m.second_payload->binary);
    }
    // Skipped for "none", where only the absence of a payload and of an overrun is required.
    if (c.taken) {
      EXPECT_TRUE(got.ends_exactly) << c.name;
    }
    EXPECT_FALSE(got.ran_over) << c.name;
  }
}

}  // namespace
}  // namespace zaruziru
