/*
 * Checks how a record name selects an extended entity class and what the reader takes from the
 * pairs of that record, with the proxy entity covered in most detail. Most tests call
 * read_extended, which builds a stream, reads one record and returns the whole entity, so common
 * data and class data can be checked together. Tests of names that are refused and of input that
 * ends early call the reader directly, because they look at the stream afterwards. The proxy tests
 * follow binary data from its size pair through the hexadecimal lines into graphics, entity data
 * or a registered class.
 */
#include <gtest/gtest.h>

#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"
#include "../support/dxf_snippets.hpp"

namespace zaruziru {
namespace {

using namespace entity_reading;
using test_support::hex_text;
using test_support::RecordStream;

// Reports a failure and returns a default entity when none is read, so the test goes on without
// dereferencing an empty result. A std::get on that default may still throw if it holds another
// alternative.
ExtendedEntity read_extended(std::string_view name, const RecordStream::Pairs& pairs) {
  RecordStream records(pairs);
  auto entity = read_extended_entity(records.section, name);
  EXPECT_TRUE(entity.has_value());
  if (!entity || !*entity) {
    ADD_FAILURE() << "no entity for " << name;
    return ExtendedEntity{};
  }
  records.expect_next_record();
  // The entity is moved out, since the local result is not needed any more.
  return std::move(**entity);
}

TEST(ExtendedEntityReader, NamesSelectTheirClassInAnyLetterCase) {
  struct Case {
    std::string_view name;
    std::string_view type_name;
  };
  // Several names lead to one class, and class_name gives a single spelling for it:
  // GEOPOSITIONMARKER comes back as POSITIONMARKER. Letter case does not matter at this level,
  // although the dispatch test expects "Camera" in a whole file to be an unknown entity.
  const Case cases[] = {
      {"CAMERA", "CAMERA"},
      {"Camera", "CAMERA"},
      {"camera", "CAMERA"},
      {"GEOPOSITIONMARKER", "POSITIONMARKER"},
      {"NavisWorksModel", "COORDINATION_MODEL"},
      {"POINTCLOUD", "ACDBPOINTCLOUD"},
      {"acdbpointcloudex", "ACDBPOINTCLOUDEX"},
      {"Format", "Format"},
      {"FORMAT", "Format"},
      {"endrep", "ENDREP"},
      {"LOAD", "LOAD"},
      {"XYGRIPENTITY", "XYGRIPENTITY"},
      {"VisibilityParameterEntity", "VISIBILITYPARAMETERENTITY"},
      {"BLOCKANGULARCONSTRAINTPARAMETERENTITY", "BLOCKANGULARCONSTRAINTPARAMETERENTITY"},
      {"LAYOUTPRINTCONFIG", "LAYOUTPRINTCONFIG"},
      {"OLEFRAME", "OLEFRAME"},
      {"RTEXT", "RTEXT"},
      {"ARCALIGNEDTEXT", "ARCALIGNEDTEXT"},
      {"SECTIONOBJECT", "SECTIONOBJECT"},
      {"ACAD_PROXY_ENTITY", "ACAD_PROXY_ENTITY"},
  };
  for (const auto& c : cases) {
    ExtendedEntity e = read_extended(c.name, {{8, "L"}});
    EXPECT_EQ(e.class_name(), c.type_name) << c.name;
    // The layer shows that the common pairs are read for each of the classes in the list.
    EXPECT_EQ(e.common.layer, "L") << c.name;
  }
}

TEST(ExtendedEntityReader, OtherNamesGiveNoEntityAndReadNothing) {
  // A name has to match as a whole, so a trailing space or an extra letter is enough to refuse it.
  for (std::string_view name : {"CAMERA ", "CAMERAS", "", "LINE", "WALL", "DYNAMICBLOCKENTITY"}) {
    RecordStream records({{8, "L"}});
    auto entity = read_extended_entity(records.section, name);
    // An unknown name is a successful read without an entity, not an error.
    ASSERT_TRUE(entity);
    EXPECT_FALSE(*entity) << name;
    // The first pair must still be waiting in the stream, so that another reader could take the
    // record from its start.
    auto next = records.stream.read_pair();
    ASSERT_TRUE(next && *next);
    EXPECT_EQ((*next)->raw_code, 8);
  }
}

TEST(ExtendedEntityReader, CommonPairRules) {
  struct Case {
    std::string value;
    Color expected;
  };
  // A negative number counts by its absolute value, so -20 is index 20. 300 is outside the index
  // range and becomes index 7, text that is not a number becomes by-layer, and 0 and 256 are
  // by-block and by-layer.
  const Case cases[] = {{"300", Color::index(7)}, {"-20", Color::index(20)}, {"text", Color::by_layer()},
                        {"0", Color::by_block()}, {"256", Color::by_layer()}};
  for (const auto& c : cases) {
    ExtendedEntity e = read_extended("CAMERA", {{62, c.value}});
    EXPECT_EQ(e.common.color, c.expected) << c.value;
  }
  ExtendedEntity e = read_extended("CAMERA", {{5, "1F"}, {370, "-2"}, {6, "DASHED"}, {999, "comment"}});
  EXPECT_EQ(e.common.handle, Handle{0x1F});
  EXPECT_EQ(e.common.line_weight, LineWeight::by_block());
  EXPECT_EQ(e.common.linetype, "DASHED");
}

TEST(ExtendedEntityReader, CameraViewHandle) {
  ExtendedEntity good = read_extended("CAMERA", {{100, "AcDbCamera"}, {340, "2AB"}});
  EXPECT_EQ(std::get<CameraData>(good.data).view_handle, Handle{0x2AB});
  // Text that is not hexadecimal leaves the handle empty and does not fail the read.
  ExtendedEntity bad = read_extended("CAMERA", {{340, "XYZ"}});
  EXPECT_EQ(std::get<CameraData>(bad.data).view_handle, Handle{});
}

TEST(ExtendedEntityReader, GripEntityKeepsOnlyCommonData) {
  // The 8 comes after the subclass marker and still sets the layer, while the grip pairs 1010, 40
  // and 300 are passed over.
  ExtendedEntity e = read_extended("FLIPGRIPENTITY",
                                   {{5, "3C"}, {100, "AcDbBlockGripExpr"}, {8, "Grips"}, {1010, "1.0"}, {40, "2.5"},
                                    {300, "name"}});
  const auto& data = std::get<DynamicBlockEntityData>(e.data);
  EXPECT_EQ(data.kind, DynamicBlockKind::FlipGrip);
  EXPECT_FALSE(data.angular_constraint);
  EXPECT_EQ(e.common.layer, "Grips");
  EXPECT_EQ(e.common.handle, Handle{0x3C});
}

TEST(ExtendedEntityReader, LayoutPrintConfig) {
  struct Case {
    std::string value;
    std::int16_t expected;
  };
  // 70000 does not fit in 16 bits and gives 0; plain truncation would have given 70000 - 65536 =
  // 4464.
  for (const auto& c : {Case{"12", 12}, Case{"70000", 0}, Case{"x", 0}}) {
    ExtendedEntity e = read_extended("LAYOUTPRINTCONFIG", {{100, "CAcLayoutPrintConfig"}, {93, c.value}});
    const auto& data = std::get<LayoutPrintConfigData>(e.data);
    EXPECT_EQ(data.value_93, c.expected);
    EXPECT_EQ(data.value, 0);
  }
}

TEST(ExtendedEntityReader, FormatKeepsItsPairs) {
  // The common pairs are used twice: they set the layer and the color, and they also stay in the
  // list, in file order.
  ExtendedEntity e = read_extended("FORMAT", {{100, "mcsDbObjectFormat"}, {8, "L"}, {1, "some text"}, {62, "2"}});
  const auto& data = std::get<FormatData>(e.data);
  EXPECT_EQ(data.pairs, (std::vector<FormatPair>{{100, "mcsDbObjectFormat"}, {8, "L"}, {1, "some text"}, {62, "2"}}));
  EXPECT_EQ(e.common.layer, "L");
  EXPECT_EQ(e.common.color, Color::index(2));
  // No pair sets these three fields, so they show their fixed defaults.
  EXPECT_EQ(data.all_bits, ~std::uint64_t{0});
  EXPECT_EQ(data.zero, 0u);
  EXPECT_EQ(data.byte_255, 255);
}

TEST(ExtendedEntityReader, FormatListsApplicationGroupOpenersButNotTheirMembers) {
  // A group is listed by its opening pair alone. The 330 inside the reactors group goes to the
  // common data, and neither it nor the closing brace is listed. In the same way 1001 is listed
  // and the 1000 under it is not.
  ExtendedEntity e = read_extended("Format", {{102, "{ACAD_REACTORS"}, {330, "1A"}, {102, "}"}, {1001, "APP"},
                                              {1000, "x"}});
  const auto& data = std::get<FormatData>(e.data);
  EXPECT_EQ(data.pairs, (std::vector<FormatPair>{{102, "{ACAD_REACTORS"}, {1001, "APP"}}));
  EXPECT_EQ(e.common.extra().reactors, (std::vector<Handle>{Handle{0x1A}}));
}

TEST(ExtendedEntityReader, SequenceSteps) {
  {
    // A negative target is replaced by 0.
    ExtendedEntity e = read_extended("JUMP", {{90, "-5"}});
    EXPECT_EQ(std::get<JumpStep>(std::get<SequenceStep>(e.data)).target, 0);
  }
  {
    ExtendedEntity e = read_extended("JUMP", {{90, "7"}, {40, "1.5"}});
    EXPECT_EQ(std::get<JumpStep>(std::get<SequenceStep>(e.data)).target, 7);
  }
  {
    ExtendedEntity e = read_extended("ENDREP", {});
    const auto& step = std::get<EndRepeatStep>(std::get<SequenceStep>(e.data));
    EXPECT_EQ(step.value_70, 0);
    EXPECT_EQ(step.value_71, 0);
    EXPECT_EQ(step.value_40, 0.0);
    EXPECT_EQ(step.value_41, 0.0);
  }
  {
    ExtendedEntity e = read_extended("ENDREP", {{70, "3"}, {71, "4"}, {40, "0.5"}, {41, "x"}});
    const auto& step = std::get<EndRepeatStep>(std::get<SequenceStep>(e.data));
    EXPECT_EQ(step.value_70, 3);
    EXPECT_EQ(step.value_71, 4);
    EXPECT_EQ(step.value_40, 0.5);
    EXPECT_EQ(step.value_41, 0.0);
  }
  {
    // The 90 is not used by this step, so its value stays 0 and not 3.
    ExtendedEntity e = read_extended("load", {{100, "AcDbLoad"}, {1, "script.scr"}, {90, "3"}});
    const auto& step = std::get<LoadStep>(std::get<SequenceStep>(e.data));
    EXPECT_EQ(step.value, 0);
    EXPECT_EQ(step.text, "script.scr");
  }
  {
    ExtendedEntity e = read_extended("REPEAT", {{1, "x"}});
    EXPECT_TRUE(std::holds_alternative<RepeatStep>(std::get<SequenceStep>(e.data)));
  }
}

TEST(ExtendedEntityReader, EndOfStreamReturnsTheEntity) {
  // With false the stream has no further record after the pairs, so the data ends inside the
  // entity. read_extended is not used because it expects a next record.
  RecordStream records({{8, "L"}, {340, "5"}}, false);
  auto entity = read_extended_entity(records.section, "CAMERA");
  ASSERT_TRUE(entity && *entity);
  EXPECT_EQ(std::get<CameraData>((*entity)->data).view_handle, Handle{5});
  auto next = records.stream.read_pair();
  ASSERT_TRUE(next);
  // A successful read without a pair marks the end of the stream.
  EXPECT_FALSE(*next);
}

// --- ACAD_PROXY_ENTITY -------------------------------------------------------------------------------

ProxyEntityData proxy_of(const ExtendedEntity& e) { return std::get<ProxyEntityData>(e.data); }

TEST(ProxyEntityReader, GraphicsWithoutSizeAreDropped) {
  // The first 310 has no 92 before it, so its bytes are dropped. The 93 gives the size in bits, 32
  // for four bytes, and sends the second 310 to the entity data.
  ExtendedEntity e = read_extended("ACAD_PROXY_ENTITY", {{100, "AcDbProxyEntity"}, {310, "01020304"}, {93, "32"},
                                                         {310, "AABBCCDD"}});
  auto proxy = proxy_of(e);
  EXPECT_EQ(proxy.graphics.total_bit_count, 0u);
  EXPECT_TRUE(proxy.graphics.chunks.empty());
  EXPECT_EQ(join_binary_chunks(proxy.entity_data), (std::vector<std::uint8_t>{0xAA, 0xBB, 0xCC, 0xDD}));
  EXPECT_EQ(proxy.entity_data.total_bit_count, 32u);
  EXPECT_EQ(proxy.entity_data.data_flag, 1);
  EXPECT_EQ(proxy.further_data.data_flag, 1);
  EXPECT_EQ(proxy.class_id, 498u);
}

TEST(ProxyEntityReader, GraphicsSizeSendsLaterLinesToTheEntityData) {
  // The 92 counts bytes, while the stored size is in bits: 4 * 8 = 32. The first 310 uses up those
  // four bytes, so the next two lines go to the entity data, even without a 93, and are joined
  // into one chunk of eight bytes.
  ExtendedEntity e = read_extended("ACAD_PROXY_ENTITY", {{100, "AcDbProxyEntity"}, {92, "4"}, {310, "01020304"},
                                                         {310, "05060708"}, {310, "090A0B0C"}});
  auto proxy = proxy_of(e);
  EXPECT_EQ(proxy.graphics.total_bit_count, 32u);
  EXPECT_EQ(proxy.graphics.data_flag, 0);
  EXPECT_EQ(join_binary_chunks(proxy.graphics), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  ASSERT_EQ(proxy.entity_data.chunks.size(), 1u);
  EXPECT_EQ(proxy.entity_data.chunks[0].bytes, (std::vector<std::uint8_t>{5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(ProxyEntityReader, ReferencesAfterTheEntityData) {
  // The 330 before the marker is the owner, and the one after the 93 is a reference. The second
  // number of each reference follows its code: 330, 340, 350 and 360 give 1, 2, 3 and 4. A 93 of 0
  // is enough to begin this part.
  ExtendedEntity e = read_extended("ACAD_PROXY_ENTITY", {{330, "1F"}, {100, "AcDbProxyEntity"}, {93, "0"},
                                                         {330, "A"}, {340, "B"}, {350, "C"}, {360, "D"}});
  EXPECT_EQ(e.common.owner_handle, Handle{0x1F});
  EXPECT_EQ(proxy_of(e).object_ids, (std::vector<ObjectIdReference>{{Handle{0xA}, 1}, {Handle{0xB}, 2},
                                                                    {Handle{0xC}, 3}, {Handle{0xD}, 4}}));
}

TEST(ProxyEntityReader, ClassIdAndVersions) {
  struct Case {
    RecordStream::Pairs pairs;
    std::uint32_t class_id;
    std::uint32_t drawing_format;
    std::uint32_t format_version;
    std::uint32_t maintenance_version;
  };
  // The 95 packs two numbers: 327705 = 5 * 65536 + 25 gives format version 25 and maintenance
  // version 5. A 71 and a 97 replace them, and the packed value is rebuilt as 2 * 65536 + 3 =
  // 131075. -2147483647 has the bits 0x80000001, whose upper half is sign-extended to 0xFFFF8000.
  // A class number of -1 wraps to 0xFFFFFFFF, while 5000000000 does not fit and leaves 498.
  const Case cases[] = {
      {{{90, "x"}}, 498, 0, 0, 0},
      {{{90, "5000000000"}}, 498, 0, 0, 0},
      {{{90, "-1"}}, 0xFFFFFFFFu, 0, 0, 0},
      {{{90, "499"}, {95, "327705"}}, 499, 327705, 25, 5},
      {{{95, "327705"}, {71, "3"}, {97, "2"}}, 498, 131075, 3, 2},
      {{{95, "-2147483647"}}, 498, 0x80000001u, 1, 0xFFFF8000u},
  };
  for (const auto& c : cases) {
    // proxy_of returns a copy, so the result stays valid after the temporary entity is gone.
    auto proxy = proxy_of(read_extended("ACAD_PROXY_ENTITY", c.pairs));
    EXPECT_EQ(proxy.class_id, c.class_id);
    EXPECT_EQ(proxy.drawing_format, c.drawing_format);
    EXPECT_EQ(proxy.format_version, c.format_version);
    EXPECT_EQ(proxy.maintenance_version, c.maintenance_version);
  }
}

TEST(ProxyEntityReader, EntitySubclassGraphicsBecomeTheCommonProxyGraphics) {
  std::vector<std::uint8_t> sixteen(16);
  for (std::size_t i = 0; i < sixteen.size(); ++i) sixteen[i] = static_cast<std::uint8_t>(i);
  // Under AcDbEntity the 92 and 310 belong to the common graphics and not to the proxy. The line
  // holds sixteen bytes, and the size of 10 cuts it to the first ten.
  ExtendedEntity ten = read_extended("ACAD_PROXY_ENTITY", {{100, "AcDbEntity"}, {92, "10"}, {310, hex_text(sixteen)},
                                                           {100, "AcDbProxyEntity"}, {70, "1"}});
  ASSERT_TRUE(ten.common.extra().proxy_graphics);
  EXPECT_EQ(*ten.common.extra().proxy_graphics, std::vector<std::uint8_t>(sixteen.begin(), sixteen.begin() + 10));
  EXPECT_TRUE(proxy_of(ten).data_in_dxf_form);

  // A size of 0 leaves the graphics absent, not present and empty.
  ExtendedEntity zero = read_extended("ACAD_PROXY_ENTITY", {{100, "AcDbEntity"}, {92, "0"}, {310, hex_text(sixteen)}});
  EXPECT_FALSE(zero.common.extra().proxy_graphics);
}

TEST(ProxyEntityReader, HexadecimalTextRules) {
  struct Case {
    std::string text;
    std::vector<std::uint8_t> bytes;
  };
  // Digits are read in pairs. "0G" is skipped as a pair and 1F is kept, the odd last digit of
  // "ABC" is dropped, and spaces around the digits do not count.
  const Case cases[] = {{"0G1f", {0x1F}}, {"ABC", {0xAB}}, {"  ab  ", {0xAB}}, {"", {}}};
  for (const auto& c : cases) {
    auto proxy = proxy_of(read_extended("ACAD_PROXY_ENTITY", {{93, "64"}, {310, c.text}}));
    std::vector<std::uint8_t> got;
    // Joining the chunks makes the check independent of how many there are, which includes none
    // for the empty text.
    for (const auto& chunk : proxy.entity_data.chunks) got.insert(got.end(), chunk.bytes.begin(), chunk.bytes.end());
    EXPECT_EQ(got, c.bytes) << c.text;
  }
}

TEST(ProxyEntityReader, RegisteredClassPayloadBecomesItsClass) {
  std::vector<RegisteredClassEntry> entries{{"AcDbWall", 40, 2.5}, {"AcDbWall", 1, std::string("brick")}};
  // The payload is built by the encoder, so this test covers writing and reading together. Its bit
  // count goes into the 93 below.
  ChunkedData payload = encode_registered_class_payload("WALL", "PtDbWall", entries, ChunkedData{});
  std::vector<std::uint8_t> bytes = join_binary_chunks(payload);
  RecordStream::Pairs pairs{{8, "Walls"}, {100, "AcDbProxyEntity"}, {92, "2"}, {310, "0102"},
                            {93, std::to_string(payload.total_bit_count)}};
  pairs.emplace_back(310, hex_text(bytes));
  pairs.emplace_back(340, "2F");
  ExtendedEntity e = read_extended("ACAD_PROXY_ENTITY", pairs);
  ASSERT_TRUE(std::holds_alternative<RegisteredClassData>(e.data));
  const auto& data = std::get<RegisteredClassData>(e.data);
  EXPECT_EQ(data.payload.first_name, "WALL");
  EXPECT_EQ(data.payload.second_name, "PtDbWall");
  EXPECT_EQ(data.payload.entries, entries);
  EXPECT_EQ(data.object_ids, (std::vector<ObjectIdReference>{{Handle{0x2F}, 2}}));
  // The two bytes announced by the 92 are kept as common graphics, because the registered class
  // replaces the proxy data that would have held them.
  EXPECT_EQ(e.common.extra().proxy_graphics, (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(e.common.layer, "Walls");
  // The class name now comes from the payload and is no longer ACAD_PROXY_ENTITY.
  EXPECT_EQ(e.class_name(), "WALL");

  // The same data with one byte of the marker changed stays a proxy.
  bytes[0] ^= 0x01;
  // Index 5 is the 310 with the payload, the first pair added after the initial five. A pair
  // inserted before it would make this line change the wrong value.
  pairs[5].second = hex_text(bytes);
  ExtendedEntity proxy = read_extended("ACAD_PROXY_ENTITY", pairs);
  EXPECT_TRUE(std::holds_alternative<ProxyEntityData>(proxy.data));
}

}  // namespace
}  // namespace zaruziru
