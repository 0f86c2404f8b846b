/*
 * Builds object records bit by bit for each DWG version and checks that DwgObjectReader gets the
 * same values back. entity_values supplies what a version can hold, entity_record lays it out over
 * a data and a handle stream, build_dwg_record and objects_section_of wrap the result, and
 * frame_one turns it into a frame to read from. The streams have their own positions, so order
 * matters within a stream: the common data has to be read before a record's own fields. Reads past
 * the end give zeros, and ran_over reports them afterwards.
 */
#include <gtest/gtest.h>

#include <bit>
#include <deque>
#include <optional>
#include <vector>

#include "../support/dwg_record_builder.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {
namespace {

using testing_support::BitPacker;
using testing_support::build_dwg_record;
using testing_support::DwgRecordParts;
using testing_support::objects_section_of;

using testing_support::kAllVersions;

// Writes the record handle and the extended data as every version stores them.
void put_handle_and_eed(DwgRecordParts& p, const std::vector<EedBlock>& eed, std::uint64_t handle) {
  // These go into the data stream, since relative references in the handle stream can be resolved
  // once the record's own handle is known.
  p.data.handle(0, handle);
  for (const auto& block : eed) {
    p.data.bs(static_cast<std::uint16_t>(block.bytes.size()));
    p.data.handle(5, block.application.value);
    p.data.bytes_of(block.bytes);
  }
  // A size of 0 ends the list, so it is written even when there are no blocks.
  p.data.bs(0);
}

void put_handle(DwgRecordParts& p, Handle h) { p.handles.handle(4, h.value); }

struct MirrorOptions {
  std::optional<std::int32_t> reactor_count;  // the count written, when not the list's size
  bool ds_bit = true;                         // AC1027 and later: write the has-DS-data bit
};

// Writes the common entity data the way a file of the version holds it: the mirror of the layout
// in reading order. Colours are written as index colours.
DwgRecordParts entity_record(CadVersion v, const DwgEntityCommon& c, std::uint16_t type = 19,
                             MirrorOptions options = {}) {
  DwgRecordParts p;
  p.version = v;
  p.type = type;
  put_handle_and_eed(p, c.extended_data, c.handle.value);
  p.data.bit(c.graphics.has_value());
  if (c.graphics) {
    if (v >= CadVersion::AC1024) p.data.bll(c.graphics->size());
    else p.data.le(c.graphics->size(), 4);
    p.data.bytes_of(*c.graphics);
  }
  if (v <= CadVersion::AC1014) {
    // The zeros hold the place of the object size, which is known once the data is complete; its
    // bit position is noted because extended data and graphics of varying length come before it.
    p.object_size_at = p.data.count;
    p.data.le(0, 4);
  }
  p.data.bits(c.entity_mode, 2);
  // In another mode no owner is written, and a handle put here anyway would be taken for the next
  // field in the handle stream.
  if (c.entity_mode == 0) put_handle(p, c.owner);
  // The count sits in the data stream and the handles in the other one, so a forced count changes
  // the claim but not what is there.
  p.data.bl(options.reactor_count.value_or(static_cast<std::int32_t>(c.reactors.size())));
  for (auto h : c.reactors) put_handle(p, h);
  // Up to AC1015 a handle is written in either case, with null for none; later a set bit means
  // there is none and the handle is left out.
  if (v <= CadVersion::AC1015) {
    put_handle(p, c.extension_dictionary.value_or(Handle{}));
  } else {
    p.data.bit(!c.extension_dictionary);
    if (c.extension_dictionary) put_handle(p, *c.extension_dictionary);
  }
  if (v >= CadVersion::AC1027 && options.ds_bit) p.data.bit(c.has_ds_data);
  if (v <= CadVersion::AC1014) {
    put_handle(p, c.layer);
    // One bit here stands for the two flag bits of later versions, so flags 0, 1 and 2 come out
    // alike.
    p.data.bit(c.linetype_flags != 3);
    if (c.linetype_flags == 3) put_handle(p, *c.linetype);
  }
  if (v <= CadVersion::AC1015) {
    // A set bit means no links. The two handles go as a pair, so next_entity must have a value
    // whenever previous_entity has one.
    p.data.bit(!c.previous_entity);
    if (c.previous_entity) {
      put_handle(p, *c.previous_entity);
      put_handle(p, *c.next_entity);
    }
  }
  // Bit 0x4000 announces a colour handle: index 3 with a handle gives 0x4003, without one 3.
  const std::uint16_t color_word = static_cast<std::uint16_t>(c.color.index_value() | (c.color_handle ? 0x4000 : 0));
  p.data.bs(color_word);
  if (c.color_handle) put_handle(p, *c.color_handle);
  p.data.bd(c.linetype_scale);
  if (v <= CadVersion::AC1014) {
    // The layout ends here for AC1014 and earlier; entity_values leaves the later fields at their
    // defaults for these versions so that whole structs compare equal.
    p.data.bs(c.invisible ? 1 : 0);
    return p;
  }
  put_handle(p, c.layer);
  p.data.bits(c.linetype_flags, 2);
  // The value 3 promises a handle, so flags and handle have to be set together; material and plot
  // style work the same way.
  if (c.linetype_flags == 3) put_handle(p, *c.linetype);
  if (v >= CadVersion::AC1021) {
    p.data.bits(c.material_flags, 2);
    if (c.material_flags == 3) put_handle(p, *c.material);
    p.data.byte(c.shadow_flags);
  }
  p.data.bits(c.plot_style_flags, 2);
  if (c.plot_style_flags == 3) put_handle(p, *c.plot_style);
  if (v >= CadVersion::AC1024) {
    // Each style has its own bit before its handle, so an absent one costs a bit and the order
    // full, face, edge has to be kept.
    for (const auto& style : {c.full_visual_style, c.face_visual_style, c.edge_visual_style}) {
      p.data.bit(style.has_value());
      if (style) put_handle(p, *style);
    }
  }
  p.data.bs(c.invisible ? 1 : 0);
  p.data.byte(c.line_weight);
  return p;
}

// What a file of the version can hold of a full set of common entity values.
DwgEntityCommon entity_values(CadVersion v) {
  DwgEntityCommon c;
  c.handle = Handle{0x2A};
  c.extended_data = {{Handle{0x12}, {1, 2, 3}}, {Handle{0x13}, {0x70, 0, 1}}};
  c.graphics = std::vector<std::uint8_t>{9, 8, 7, 6};
  c.entity_mode = 0;
  c.owner = Handle{0x1F};
  c.reactors = {Handle{0x40}, Handle{0x41}};
  c.extension_dictionary = Handle{0x50};
  c.layer = Handle{0x10};
  c.linetype_flags = 3;
  c.linetype = Handle{0x14};
  c.color = Color::index(3);
  c.linetype_scale = 2.5;
  c.invisible = true;
  c.kind = 19;
  if (v <= CadVersion::AC1015) {
    c.previous_entity = Handle{0x60};
    c.next_entity = Handle{0x61};
  }
  if (v <= CadVersion::AC1014) return c;
  c.line_weight = 0x1D;
  c.plot_style_flags = 3;
  c.plot_style = Handle{0x70};
  if (v >= CadVersion::AC1018) c.color_handle = Handle{0x71};
  if (v >= CadVersion::AC1021) {
    c.material_flags = 3;
    c.material = Handle{0x72};
    c.shadow_flags = 0x05;
  }
  if (v >= CadVersion::AC1024) {
    // The face style stays unset, so one of the three bits is clear and a reader that expected
    // three handles would lose its place.
    c.full_visual_style = Handle{0x73};
    c.edge_visual_style = Handle{0x75};
  }
  if (v >= CadVersion::AC1027) c.has_ds_data = true;
  return c;
}

// A frame reads its section's bytes in place: the section is kept in `keep`, or else for the whole run.
RecordFrame frame_one(const std::vector<std::uint8_t>& record, CadVersion v, ObjectsSection* keep = nullptr) {
  // A deque does not move its elements when it grows at the end, so frames from earlier calls keep
  // reading valid sections.
  static std::deque<ObjectsSection> kept;
  ObjectsSection& section = keep ? *keep : kept.emplace_back();
  // The section is filled before framing and must not be changed or destroyed while the frame is
  // in use; callers that pass one declare it before the frame.
  section = objects_section_of(v, {record});
  auto frame = DwgObjectReader::read_record_frame(section, 0);
  EXPECT_TRUE(frame.has_value()) << (frame ? "" : frame.error().message());
  return std::move(*frame);
}

TEST(RecordFrame, RejectsOffsetsOutsideTheData) {
  ObjectsSection section = objects_section_of(CadVersion::AC1018, {std::vector<std::uint8_t>(10, 0)});
  auto frame = DwgObjectReader::read_record_frame(section, 10);
  ASSERT_FALSE(frame.has_value());
  EXPECT_EQ(frame.error().message(), "Parse error: Object offset 10 out of range (data len 10)");
  EXPECT_FALSE(DwgObjectReader::read_record_frame(section, -1).has_value());
  auto peek = peek_record_type(section, 12);
  ASSERT_FALSE(peek.has_value());
  EXPECT_EQ(peek.error().message(), "Parse error: Object offset 12 out of range (data len 10)");
}

TEST(RecordFrame, RejectsRecordsRunningPastTheData) {
  // An MS of 10 in the last 5 bytes of the data.
  std::vector<std::uint8_t> bytes(20, 0);
  // The size word takes bytes 15 and 16, so the record would have to reach byte 26, but the data
  // stops at 19.
  bytes[15] = 10;
  ObjectsSection section = objects_section_of(CadVersion::AC1018, {bytes});
  auto frame = DwgObjectReader::read_record_frame(section, 15);
  ASSERT_FALSE(frame.has_value());
  EXPECT_EQ(frame.error().message(), "Parse error: Object record extends past data: offset=15, size=10, data_len=20");
}

TEST(RecordFrame, ReadsTheTypeOfEveryVersion) {
  for (CadVersion v : kAllVersions) {
    for (std::uint16_t type : {std::uint16_t{19}, std::uint16_t{0x1F2}, std::uint16_t{0x234}}) {
      DwgRecordParts p;
      p.version = v;
      p.type = type;
      p.data.bits(0x5A, 8);
      auto record = build_dwg_record(p);
      ObjectsSection section = objects_section_of(v, {record}, nullptr, 3);
      auto frame = DwgObjectReader::read_record_frame(section, 3);
      ASSERT_TRUE(frame.has_value());
      EXPECT_EQ(frame->type_code, type) << display_text(v);
      EXPECT_EQ(peek_record_type(section, 3).value(), type) << display_text(v);
      // These two versions have the object size after the type, so the marker byte is not next in
      // the data.
      if (v != CadVersion::AC1015 && v != CadVersion::AC1018) {
        EXPECT_EQ(frame->reader.data.read_raw_char(), 0x5A) << display_text(v);  // right after the type
      }
    }
  }
}

TEST(RecordFrame, PeekNeedsATypePrefix) {
  ObjectsSection section = objects_section_of(CadVersion::AC1018, {std::vector<std::uint8_t>{0, 0, 7}});
  auto peek = peek_record_type(section, 0);
  ASSERT_FALSE(peek.has_value());
  EXPECT_EQ(peek.error().message(), "Parse error: Object record at 0 has no type prefix");
  // A size word at the very end: no byte follows it.
  ObjectsSection end = objects_section_of(CadVersion::AC1018, {std::vector<std::uint8_t>{5, 0}});
  EXPECT_FALSE(peek_record_type(end, 0).has_value());
}

TEST(RecordFrame, Ac1018DataStartsAtTheObjectSize) {
  // The data reader stands right after the type: the common data reads the RL again and drops it.
  DwgRecordParts p;
  p.version = CadVersion::AC1018;
  p.data.bits(0xAB, 8);
  RecordFrame f = frame_one(build_dwg_record(p), p.version);
  const std::uint32_t handles_start = f.reader.data.read_raw_long();
  EXPECT_EQ(static_cast<std::int64_t>(handles_start), f.reader.handles_start);
  EXPECT_EQ(f.reader.data_end, f.reader.handles_start);
  // Counted from the first bit of the type: the type takes 10 bits, the size field itself 32 and
  // the data 8, so the handles start at bit 50.
  EXPECT_EQ(handles_start, 10u + 32u + 8u);
  EXPECT_EQ(f.reader.handles->position(), f.reader.handles_start);
  EXPECT_FALSE(f.reader.strings.has_value());
}

TEST(RecordFrame, Ac1024HandleStreamStartsAtSizeMinusHandleBits) {
  DwgRecordParts p;
  p.version = CadVersion::AC1024;
  p.data.bits(1, 3);
  p.handles.handle(5, 0x77).handle(6, 0);
  const auto record = build_dwg_record(p);
  RecordFrame f = frame_one(record, p.version);
  // An MS of one word and a UMC of one byte before the record, its CRC after it.
  const std::int64_t size_bits = static_cast<std::int64_t>(record.size() - 5) * 8;
  // The start is found backwards from the end of the record's whole bytes, so the handle stream
  // size includes the padding bits after the last handle.
  EXPECT_EQ(f.reader.handles_start, size_bits - static_cast<std::int64_t>(f.reader.handle_stream_size));
  EXPECT_EQ(f.reader.handles_start, 10 + 3 + 1);  // OT, data, flag bit
  EXPECT_EQ(f.reader.handle_reader().read_handle_reference().handle.value, 0x77u);
}

TEST(CommonEntityData, EveryVersionReadsItsLayout) {
  for (CadVersion v : kAllVersions) {
    const DwgEntityCommon expected = entity_values(v);
    ObjectsSection section;
    RecordFrame f = frame_one(build_dwg_record(entity_record(v, expected)), v, &section);
    DwgObjectReader& r = f.reader;
    DwgEntityCommon got = r.read_common_entity_data(section, 19);
    EXPECT_EQ(got, expected) << display_text(v);
    EXPECT_EQ(r.record_handle, Handle{0x2A});
    EXPECT_FALSE(r.ran_over()) << display_text(v);
  }
}

TEST(CommonEntityData, Ac1012ReadsTheObjectSizeAfterTheGraphicsFlag) {
  DwgEntityCommon c = entity_values(CadVersion::AC1012);
  c.extended_data.clear();
  c.graphics.reset();
  auto parts = entity_record(CadVersion::AC1012, c);
  ObjectsSection section;
  RecordFrame f = frame_one(build_dwg_record(parts), CadVersion::AC1012, &section);
  EXPECT_EQ(f.reader.handles_start, 0);  // not known before the common data
  DwgEntityCommon got = f.reader.read_common_entity_data(section, 19);
  EXPECT_EQ(got.owner, Handle{0x1F});
  EXPECT_EQ(got, c);
  // data.count leaves out the type, whose 10 bits are added because the size is counted from
  // there.
  EXPECT_EQ(f.reader.handles_start, 10 + static_cast<std::int64_t>(parts.data.count));
  EXPECT_EQ(f.reader.data_end, f.reader.handles_start);
}

TEST(CommonEntityData, OwnerOnlyInEntityModeZero) {
  for (std::uint8_t mode : {1, 2, 3}) {
    DwgEntityCommon c = entity_values(CadVersion::AC1018);
    c.entity_mode = mode;
    // The owner from entity_values is cleared since these modes do not store it; the reactors
    // after it must still be read from the right handles.
    c.owner = Handle{};
    ObjectsSection section;
    RecordFrame f = frame_one(build_dwg_record(entity_record(CadVersion::AC1018, c)), CadVersion::AC1018, &section);
    EXPECT_EQ(f.reader.read_common_entity_data(section, 19), c);
  }
}

TEST(CommonEntityData, ExtensionDictionaryPresence) {
  // AC1015: a null handle means none. AC1018: the bit decides, and a null handle is still one.
  DwgEntityCommon old = entity_values(CadVersion::AC1015);
  // entity_record writes the unset dictionary as a null handle, which the reader has to turn back
  // into no value.
  old.extension_dictionary.reset();
  ObjectsSection s1;
  RecordFrame f1 = frame_one(build_dwg_record(entity_record(CadVersion::AC1015, old)), CadVersion::AC1015, &s1);
  EXPECT_FALSE(f1.reader.read_common_entity_data(s1, 19).extension_dictionary.has_value());

  DwgEntityCommon c = entity_values(CadVersion::AC1018);
  c.extension_dictionary = Handle{};
  ObjectsSection s2;
  RecordFrame f2 = frame_one(build_dwg_record(entity_record(CadVersion::AC1018, c)), CadVersion::AC1018, &s2);
  EXPECT_EQ(f2.reader.read_common_entity_data(s2, 19).extension_dictionary, std::optional<Handle>(Handle{}));
}

TEST(CommonEntityData, ReactorCounts) {
  struct Case {
    std::int32_t claimed;
    std::size_t handles_present;
    std::size_t read;
  };
  // A negative count reads nothing; a count above 100,000 reads 100,000 and leaves the rest unread.
  const Case cases[] = {{-5, 0, 0}, {3, 3, 3}, {250'000, 100'010, 100'000}};
  for (const auto& c : cases) {
    DwgEntityCommon values = entity_values(CadVersion::AC1018);
    values.reactors.clear();
    for (std::size_t i = 0; i < c.handles_present; ++i) values.reactors.push_back(Handle{0x100 + i});
    ObjectsSection section;
    RecordFrame f = frame_one(build_dwg_record(entity_record(CadVersion::AC1018, values, 19, {c.claimed})),
                              CadVersion::AC1018, &section);
    DwgEntityCommon got = f.reader.read_common_entity_data(section, 19);
    ASSERT_EQ(got.reactors.size(), c.read) << c.claimed;
    if (c.read > 0) { EXPECT_EQ(got.reactors.back(), Handle{0x100 + c.read - 1}); }
    EXPECT_FALSE(f.reader.ran_over()) << c.claimed;
  }
}

TEST(CommonEntityData, ReactorCountBeyondTheRecordAllocatesOnlyWhatItHolds) {
  DwgEntityCommon values = entity_values(CadVersion::AC1018);
  ObjectsSection section;
  RecordFrame f = frame_one(build_dwg_record(entity_record(CadVersion::AC1018, values, 19, {50'000'000})),
                            CadVersion::AC1018, &section);
  const std::uint64_t handle_bits = f.reader.handles->bits_left();
  DwgEntityCommon got = f.reader.read_common_entity_data(section, 19);
  // A handle takes at least one byte, so the bits in the stream divided by 8 bound the list,
  // however large the claimed count.
  EXPECT_LE(got.reactors.size(), handle_bits / 8);
  EXPECT_TRUE(f.reader.ran_over());
}

TEST(CommonEntityData, ExtendedDataBlocks) {
  DwgEntityCommon c = entity_values(CadVersion::AC1024);
  c.extended_data = {{Handle{0x12}, {1}}, {Handle{0x13}, {2, 3}}, {Handle{0x14}, std::vector<std::uint8_t>(300, 7)}};
  ObjectsSection section;
  RecordFrame f = frame_one(build_dwg_record(entity_record(CadVersion::AC1024, c)), CadVersion::AC1024, &section);
  auto got = f.reader.read_common_entity_data(section, 19);
  ASSERT_EQ(got.extended_data.size(), 3u);
  EXPECT_EQ(got.extended_data, c.extended_data);
}

TEST(CommonEntityData, GraphicsNeverStoreMoreThanTheRecordHolds) {
  DwgRecordParts p;
  p.version = CadVersion::AC1024;
  put_handle_and_eed(p, {}, 0x2A);
  p.data.bit(true).bll(0x7FFFFFFFFFFFull).bytes_of({1, 2, 3});
  ObjectsSection section;
  RecordFrame f = frame_one(build_dwg_record(p), p.version, &section);
  DwgEntityCommon got = f.reader.read_common_entity_data(section, 19);
  ASSERT_TRUE(got.graphics.has_value());
  EXPECT_LE(got.graphics->size(), 8u);
  EXPECT_EQ((*got.graphics)[0], 1);
  EXPECT_TRUE(f.reader.ran_over());
  EXPECT_EQ(got.layer, Handle{});  // everything after reads as zeros
}

TEST(CommonEntityData, TruncatedRecordReadsZerosAndSaysSo) {
  DwgEntityCommon c = entity_values(CadVersion::AC1018);
  auto parts = entity_record(CadVersion::AC1018, c);
  DwgRecordParts cut;
  cut.version = parts.version;
  // Copies the first 60 bits, highest bit of a byte first: bit 10 is in byte 1 at shift 5. The cut
  // falls inside the first extended data block, and no handles are copied, so the handle stream is
  // empty too.
  for (std::uint32_t k = 0; k < 60; ++k) cut.data.bit(((parts.data.bytes[k / 8] >> (7 - k % 8)) & 1u) != 0);
  ObjectsSection section;
  RecordFrame f = frame_one(build_dwg_record(cut), cut.version, &section);
  DwgEntityCommon got = f.reader.read_common_entity_data(section, 19);
  EXPECT_EQ(got.handle, Handle{0x2A});
  EXPECT_EQ(got.layer, Handle{});
  EXPECT_TRUE(f.reader.ran_over());

  // The full record reads without an overrun.
  ObjectsSection whole;
  RecordFrame g = frame_one(build_dwg_record(parts), parts.version, &whole);
  g.reader.read_common_entity_data(whole, 19);
  EXPECT_FALSE(g.reader.ran_over());
}

TEST(CommonEntityData, MultiLeaderProbeForTheDsBit) {
  // A MULTILEADER of AC1027 whose own data starts with its version BS 2: the probe finds the bit
  // when it is there and reads nothing when it is not.
  for (bool with_bit : {true, false}) {
    DwgEntityCommon c = entity_values(CadVersion::AC1027);
    c.kind = dwg::object_kind::kMultiLeader;
    c.has_ds_data = with_bit;
    MirrorOptions options;
    options.ds_bit = with_bit;
    // The record carries type 0x1F4, a class number, so the kind comes from the argument of the
    // read and not from the record.
    auto parts = entity_record(CadVersion::AC1027, c, 0x1F4, options);
    // Two values follow the common data: had the probe chosen wrongly or moved the position, both
    // would be read a bit off.
    parts.data.bs(2).bs(0x1234);
    ObjectsSection section;
    RecordFrame f = frame_one(build_dwg_record(parts), CadVersion::AC1027, &section);
    DwgEntityCommon got = f.reader.read_common_entity_data(section, dwg::object_kind::kMultiLeader);
    EXPECT_EQ(got, c) << with_bit;
    EXPECT_EQ(f.reader.data.read_bit_short(), 2) << with_bit;
    EXPECT_EQ(f.reader.data.read_bit_short(), 0x1234) << with_bit;
    EXPECT_FALSE(f.reader.ran_over()) << with_bit;
  }
}

TEST(CommonObjectData, EveryVersionReadsItsLayout) {
  for (CadVersion v : kAllVersions) {
    DwgRecordParts p;
    p.version = v;
    p.type = 42;
    put_handle_and_eed(p, {{Handle{0x12}, {5, 6}}}, 0x33);
    if (v <= CadVersion::AC1014) {
      p.object_size_at = p.data.count;
      p.data.le(0, 4);
    }
    put_handle(p, Handle{0x0C});
    p.data.bl(1);
    put_handle(p, Handle{0x0D});
    if (v <= CadVersion::AC1015) {
      put_handle(p, Handle{0x0E});
    } else {
      p.data.bit(false);
      put_handle(p, Handle{0x0E});
    }
    if (v >= CadVersion::AC1027) p.data.bit(true);
    // A marker for the record's own data; it reads as 77 when the common data took exactly its own
    // bits.
    p.data.bs(77);
    ObjectsSection section;
    RecordFrame f = frame_one(build_dwg_record(p), v, &section);
    DwgObjectCommon got = f.reader.read_common_object_data(section, dwg::object_kind::kDictionary);
    // The owner is an absolute soft pointer (code 4).
    DwgObjectCommon expected{Handle{0x33}, {{Handle{0x12}, {5, 6}}}, Handle{0x0C}, {Handle{0x0D}}, Handle{0x0E},
                             dwg::object_kind::kDictionary, 4};
    // From AC1027 the has-DS-data bit, set here.
    expected.has_ds_data = v >= CadVersion::AC1027;
    EXPECT_EQ(got, expected) << display_text(v);
    EXPECT_EQ(f.reader.data.read_bit_short(), 77) << display_text(v);
    EXPECT_FALSE(f.reader.ran_over()) << display_text(v);
  }
}

TEST(ObjectRecordTexts, ComeFromTheStringStreamFromAc1021) {
  for (CadVersion v : {CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1032}) {
    DwgRecordParts p;
    p.version = v;
    p.data.bd(4.5);
    p.strings = BitPacker{};
    p.strings->tu("ab").tu("cd");
    p.handles.handle(5, 0x99);
    RecordFrame f = frame_one(build_dwg_record(p), v);
    DwgObjectReader& r = f.reader;
    // Double, texts and handle come from three streams, so their order among each other is free,
    // while the two texts must be read in the order written.
    EXPECT_EQ(r.data.read_bit_double(), 4.5);
    EXPECT_EQ(r.read_text(), "ab");
    EXPECT_EQ(r.read_text(), "cd");
    EXPECT_EQ(r.read_handle(), Handle{0x99});
    // The texts did not move the data reader: after the double it stands at the end of the data,
    // before the string stream.
    EXPECT_EQ(r.data.position(), r.data_end);
    EXPECT_FALSE(r.ran_over()) << display_text(v);
  }
}

TEST(ObjectRecordTexts, WithoutAStringStreamAreEmpty) {
  DwgRecordParts p;
  p.version = CadVersion::AC1024;
  p.data.bd(4.5);
  p.handles.handle(5, 0x99);
  RecordFrame f = frame_one(build_dwg_record(p), p.version);
  DwgObjectReader& r = f.reader;
  EXPECT_TRUE(r.strings->has_no_string_stream());
  // The one bit in between is the flag that says whether strings are present.
  EXPECT_EQ(r.data_end, r.handles_start - 1);
  EXPECT_EQ(r.data.read_bit_double(), 4.5);
  // Asking for a text gives an empty one, takes no bits from the data and is not an overrun.
  EXPECT_EQ(r.read_text(), "");
  EXPECT_EQ(r.read_text(), "");
  EXPECT_EQ(r.read_handle(), Handle{0x99});
  EXPECT_FALSE(r.ran_over());
}

TEST(ObjectRecordTexts, BeforeAc1021ComeFromTheDataStream) {
  DwgRecordParts p;
  p.version = CadVersion::AC1015;
  p.data.tv("xy");
  RecordFrame f = frame_one(build_dwg_record(p), p.version);
  // Steps over the 32-bit object size, which the common data would otherwise read before the text.
  f.reader.data.read_raw_long();
  EXPECT_EQ(f.reader.read_text(), "xy");
}

TEST(ObjectRecordReader, TrueColourNamesFromTheTextSource) {
  DwgRecordParts p;
  p.version = CadVersion::AC1024;
  // The byte 1 says that a name follows in the text source; the 9 checks where the colour ends in
  // the data.
  p.data.bs(0).bl(static_cast<std::int32_t>(0xC8000000u)).byte(1).bs(9);
  p.strings = BitPacker{};
  p.strings->tu("name").tu("next");
  RecordFrame f = frame_one(build_dwg_record(p), p.version);
  EXPECT_EQ(f.reader.read_true_color(), Color::none());
  EXPECT_EQ(f.reader.data.read_bit_short(), 9);
  // Getting the second text proves that the colour's name was consumed although it does not show
  // up in the result.
  EXPECT_EQ(f.reader.read_text(), "next");
}

TEST(ObjectRecordReader, RelativeHandlesResolveAgainstTheRecordHandle) {
  DwgRecordParts p;
  p.version = CadVersion::AC1018;
  put_handle_and_eed(p, {}, 0x100);
  // Codes 6 and 8 mean one above and one below the record's handle; 10 and 12 add and subtract the
  // stored value, so from 0x100 the results are 0x101, 0xFF, 0x110 and 0xF0.
  p.handles.handle(6, 0).handle(8, 0).handle(10, 0x10).handle(12, 0x10);
  RecordFrame f = frame_one(build_dwg_record(p), p.version);
  // Has to come first, because it sets the record_handle that the references are resolved against.
  f.reader.read_record_handle_and_eed();
  EXPECT_EQ(f.reader.record_handle, Handle{0x100});
  EXPECT_EQ(f.reader.read_handle(), Handle{0x101});
  EXPECT_EQ(f.reader.read_handle(), Handle{0xFF});
  EXPECT_EQ(f.reader.read_handle(), Handle{0x110});
  EXPECT_EQ(f.reader.read_handle(), Handle{0xF0});
}

}  // namespace
}  // namespace zaruziru
