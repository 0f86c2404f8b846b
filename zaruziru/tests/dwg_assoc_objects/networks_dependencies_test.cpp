// Networks, variables, dependencies, dimension associations and persistent sub-entity managers.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "assoc_part_writers.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;

// Writes bodies of associative objects, decodes them by class name into the expected type, and
// checks the values and that reading ends exactly with the data. The cases centre on fields whose
// presence depends on something else: a flag, a count, a point type, the version or simply whether
// data remains. Types with an action or dependency part get it first from put_action_data or
// put_dependency_data, and their own fields follow. The last test builds a whole record instead
// and calls the reader directly, because it has to alter the record's size field.
TEST(AssocNetwork, ReadsItsActionsAndHandles) {
  for (CadVersion v : kAllVersions) {
    EntityBody body(v);
    put_action_data(body, 2, {{true, 0x60}});
    // The long 5 is network_int32 and the 2 counts the actions. The bit after it already belongs
    // to the first action: each one is a flag followed by a handle.
    body.data.bs(1).bl(5).bl(2).bit(true);
    body.handle(0x61);
    body.data.bit(false);
    body.handle(0x62);
    // A count of zero for the last handle list, which must come back empty.
    body.data.bl(0);
    auto n = decode_assoc_as<AssocNetwork>(body, "ACDBASSOCNETWORK");
    EXPECT_TRUE(n.ends_exactly && !n.ran_over) << static_cast<int>(v);
    EXPECT_EQ(n.value.action.refs.size(), 1u);
    EXPECT_EQ(n.value.network_int32, 5);
    EXPECT_EQ(n.value.actions, (std::vector<AssocHandleRef>{{Handle{0x61}, true}, {Handle{0x62}, false}}));
    EXPECT_TRUE(n.value.handles_330.empty());
  }
}

TEST(AssocVariable, ReadsItsLastValueOnlyWhenTheDataHoldsIt) {
  for (const bool with_last : {false, true}) {
    // The two optional fields are independent, so all four combinations are tried.
    for (const bool with_fifth : {false, true}) {
      EntityBody body(CadVersion::AC1024);
      put_action_data(body, 1);
      body.data.bl(3);
      body.text("d1").text("expr").text("").text("");
      // The code 40 makes the value a double; the bit after it tells whether a fifth text is
      // present.
      body.data.bs(40).bd(2.0).bit(with_fifth);
      if (with_fifth) body.text("note");
      body.data.bit(true);
      // No flag announces this long. The reader can know of it only from the data left after
      // flag_2, and must give 0 when none is left.
      if (with_last) body.data.bl(300);
      auto out = decode_assoc_as<AssocVariable>(body, "ACDBASSOCVARIABLE");
      EXPECT_TRUE(out.ends_exactly && !out.ran_over);
      EXPECT_EQ(out.value.text_1, "d1");
      EXPECT_EQ(out.value.text_2, "expr");
      EXPECT_EQ(out.value.value, (AssocValue{40, 2.0}));
      EXPECT_EQ(out.value.flag_1, with_fifth);
      EXPECT_EQ(out.value.text_5, with_fifth ? "note" : "");
      EXPECT_TRUE(out.value.flag_2);
      EXPECT_EQ(out.value.int32_2, with_last ? 300 : 0);
    }
  }
}

TEST(AssocDependency, ReadsItsNameOnlyWhenFlagged) {
  for (const std::string_view name : {"", "dep"}) {
    EntityBody body(CadVersion::AC1021);
    put_dependency_data(body, name);
    auto out = decode_assoc_as<AssocDependency>(body, "ACDBASSOCDEPENDENCY");
    EXPECT_TRUE(out.ends_exactly && !out.ran_over);
    // The name is an optional, so a dependency without one is told apart from one with an empty
    // text.
    EXPECT_EQ(out.value.name.has_value(), !name.empty());
    // The expected flags alternate, so two neighbours read in the wrong order would show.
    EXPECT_EQ((std::array<bool, 4>{out.value.flag_1, out.value.flag_2, out.value.flag_3, out.value.flag_4}),
              (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(out.value.hard_owner, Handle{0x43});
    EXPECT_EQ(out.value.int32_3, 9);
  }
}

TEST(AssocValueDependency, ReadsAValueAfterTheDependency) {
  EntityBody body(CadVersion::AC1018);
  put_dependency_data(body);
  body.data.bl(4);
  body.text("v");
  // The value code 70 selects a 16-bit value, so the expected alternative is std::int16_t and not
  // a 32-bit integer.
  body.data.bs(70).bs(12);
  auto out = decode_assoc_as<AssocValueDependency>(body, "ASSOCVALUEDEPENDENCY");
  EXPECT_TRUE(out.ends_exactly && !out.ran_over);
  EXPECT_EQ(out.value.value_int32, 4);
  EXPECT_EQ(out.value.value, (AssocValue{70, std::int16_t{12}}));
}

// The sub-entity id: before AC1027 a class name and its values, from AC1027 a flag and its values
// (the first telling the class); the second flag is the record's last bit.
TEST(AssocGeomDependency, ReadsTheSubEntityIdUpToTheLastBit) {
  for (CadVersion v : kVersionsFrom2000) {
    for (const int values : {0, 3}) {
      EntityBody body(v);
      put_dependency_data(body);
      body.data.bs(0).bit(true);
      if (v >= CadVersion::AC1027) body.data.bit(false).bl(5);
      else body.text("AcDbAssocSimplePersSubentId");
      // No count precedes these values, so the reader must stop by the data left, keeping one bit
      // for the flag. With three values the list is 0, -1003, 2; the negative one in the middle
      // must not end it.
      for (int i = 0; i < values; ++i) body.data.bl(i == 1 ? -1003 : i);
      body.data.bit(true);
      auto out = decode_assoc_as<AssocGeomDependency>(body, "ACDBASSOCGEOMDEPENDENCY");
      EXPECT_TRUE(out.ends_exactly && !out.ran_over) << static_cast<int>(v);
      std::vector<std::int32_t> expected;
      for (int i = 0; i < values; ++i) expected.push_back(i == 1 ? -1003 : i);
      // The document keeps the id: from AC1027 the number that stands for its class, then its values.
      EXPECT_EQ(out.value.subent_class_code,
                v >= CadVersion::AC1027 ? std::optional<std::int32_t>(5) : std::nullopt) << static_cast<int>(v);
      EXPECT_EQ(out.value.subent_values, expected) << static_cast<int>(v);
      EXPECT_EQ(out.value.subent_text, v >= CadVersion::AC1027 ? "" : "AcDbAssocSimplePersSubentId");
      EXPECT_TRUE(out.value.geom_flag);
      EXPECT_TRUE(out.value.subent_flag);
    }
  }
}

// The body starts directly with its own fields, with no call to put_dependency_data. The layout is
// that of the ACDBBLOCKPARAMDEPENDENCYBODY row in the dynamic-block table.
TEST(AssocDimDependencyBody, HasNoDependencyPart) {
  EntityBody body(CadVersion::AC1018);
  body.data.bs(1).bs(2);
  body.text("body");
  body.data.bs(3);
  auto out = decode_assoc_as<AssocDimDependencyBody>(body, "ACDBASSOCDIMDEPENDENCYBODY");
  EXPECT_TRUE(out.ends_exactly && !out.ran_over);
  EXPECT_EQ(out.value, (AssocDimDependencyBody{1, 2, "body", 3}));
}

// One point reference: class name, point type, one first handle, the rest by the point type.
void put_point_ref(EntityBody& b, std::uint8_t point_type, bool more_follows) {
  b.text("AcDbOsnapPointRef");
  b.data.byte(point_type).bl(1);
  b.handle(0xB0);
  // Type 0 has none of these fields; the other types read back one entry in main_xrefs.
  if (point_type != 0) {
    b.data.bl(11).bl(12).bl(1);
    b.text("first");
  }
  // The first double is near_param, the other three are the point (2, 3, 4).
  b.data.bd(1.0).bd(2.0).bd(3.0).bd(4.0);
  // Only types 6 and 11 go on to an intersecting object; type 7, for instance, stops before it.
  if (point_type == 6 || point_type == 11) {
    b.data.bl(1);
    b.handle(0xB1);
    b.data.bl(21).bl(22).bl(0);
  }
  // References form a chain within a slot: while this bit is set, another one follows. The last
  // reference must write false, or the reader would go on.
  b.data.bit(more_follows);
}

TEST(DimAssoc, ReadsTheSlotsItsFlagsSelect) {
  struct Case {
    // Bits 0 to 3 select the four slots. 5 is binary 0101, so slots 0 and 2 are read, and chains
    // of 1 and 2 give the sizes 1, 0, 2, 0.
    std::int32_t flags;
    std::vector<int> chain_lengths;  // per selected slot
    std::array<std::size_t, 4> expected;
  };
  const Case cases[] = {
      {0, {}, {0, 0, 0, 0}},
      {5, {1, 2}, {1, 0, 2, 0}},
      {15, {1, 1, 1, 1}, {1, 1, 1, 1}},
      // Six references in the first slot: nothing more is read for the others.
      {3, {6}, {6, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EntityBody body(CadVersion::AC1018);
    body.data.bl(c.flags).bit(true).byte(2);
    body.handle(0xA0);
    // Types 6 and 0 alternate along a chain, so long and short references follow each other. A
    // chain of 2 is a type 6 with the bit set, then a type 0 with it clear.
    for (int length : c.chain_lengths)
      for (int i = 0; i < length; ++i) put_point_ref(body, static_cast<std::uint8_t>(i % 2 == 0 ? 6 : 0), i + 1 < length);
    auto out = decode_assoc_as<DimAssoc>(body, "DIMASSOC");
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << c.flags;
    for (std::size_t slot = 0; slot < 4; ++slot) EXPECT_EQ(out.value.point_refs[slot].size(), c.expected[slot]) << c.flags;
    EXPECT_EQ(out.value.dimension, Handle{0xA0});
  }
}

TEST(DimAssoc, ThePointTypeSelectsTheValuesOfAReference) {
  for (const std::uint8_t type : {0, 6, 7, 11}) {
    EntityBody body(CadVersion::AC1015);
    // Flags of 1 select the first slot alone, so the single reference is the whole rest of the
    // body.
    body.data.bl(1).bit(false).byte(0);
    body.handle(0xA0);
    put_point_ref(body, type, false);
    auto out = decode_assoc_as<DimAssoc>(body, "ACDBDIMASSOC");
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << int{type};
    ASSERT_EQ(out.value.point_refs[0].size(), 1u);
    const OsnapPointRef& ref = out.value.point_refs[0][0];
    EXPECT_EQ(ref.near_param, 1.0);
    EXPECT_EQ(ref.osnap_point, (Vector3{2, 3, 4}));
    EXPECT_EQ(ref.main_xrefs.size(), type == 0 ? 0u : 1u);
    EXPECT_EQ(ref.intersect_objects.size(), type == 6 || type == 11 ? 1u : 0u);
  }
}

TEST(PersSubentManagers, ReadTheirOpenListsWhileTheDataLasts) {
  for (const int tail : {0, 3}) {
    EntityBody full(CadVersion::AC1024);
    // Four longs, the count 2 with 10 and 11, then 5 for int32_5. The list written next has no
    // count.
    full.data.bl(1).bl(2).bl(3).bl(4).bl(2).bl(10).bl(11).bl(5);
    for (int i = 0; i < tail; ++i) full.data.bl(100 + i);
    // The flag is the last bit, so the open list must end just before it, also when it is empty.
    full.data.bit(true);
    auto m = decode_assoc_as<AssocPersSubentManager>(full, "ACDBASSOCPERSSUBENTMANAGER");
    EXPECT_TRUE(m.ends_exactly && !m.ran_over);
    EXPECT_EQ(m.value.values_1, (std::vector<std::int32_t>{10, 11}));
    EXPECT_EQ(m.value.int32_5, 5);
    EXPECT_EQ(m.value.values_2.size(), static_cast<std::size_t>(tail));
    EXPECT_TRUE(m.value.flag_1);

    EntityBody brief(CadVersion::AC1018);
    brief.data.bl(1).bl(2).bl(3).bl(4).bl(5).bl(1).bl(7);
    // With no tail even the count of the second list is absent; the reader must then return no
    // subentities without running over.
    if (tail > 0) brief.data.bl(1).bl(8);
    auto s = decode_assoc_as<PersSubentManager>(brief, "ACDBPERSSUBENTMANAGER");
    EXPECT_TRUE(s.ends_exactly && !s.ran_over);
    EXPECT_EQ(s.value.steps, (std::vector<std::int32_t>{7}));
    EXPECT_EQ(s.value.subentities.size(), tail > 0 ? 1u : 0u);
  }
}

// The object size of an AC1018 record puts its data end far beyond the record: the open list ends
// with the record's bytes.
TEST(PersSubentManagers, AnOpenListEndsWithTheRecordWhateverItsSizeClaims) {
  DwgRecordParts p;
  p.version = CadVersion::AC1018;
  p.type = kClassNumber;
  put_common_object_data(p);
  // The 0 leaves the counted list empty and 5 is int32_5, so 6 and 7 are the real values of the
  // open list.
  p.data.bl(1).bl(2).bl(3).bl(4).bl(0).bl(5).bl(6).bl(7).bit(true);
  std::vector<std::uint8_t> record = build_dwg_record(p);
  // After the 2-byte size and the 18 bits of the type code: the object size in bits, 0x7FFFFFF0.
  BitPacker patched;
  patched.bytes = record;
  patched.count = static_cast<std::uint32_t>(record.size() * 8);
  // A raw long is stored low byte first, hence the swap. The offset is right only while the class
  // number takes the full 18-bit form of the type code.
  patched.set_bits(16 + 18, __builtin_bswap32(0x7FFFFFF0u), 32);
  // Must follow the patch, since it works on the altered bytes, and come before the section is
  // built from them.
  reseal_dwg_record(patched.bytes);
  ObjectsSection section = objects_section_of(CadVersion::AC1018, {patched.bytes});
  auto frame = DwgObjectReader::read_record_frame(section, 0);
  ASSERT_TRUE(frame.has_value());
  DwgObjectReader& r = frame->reader;
  // The common data lies ahead of the object's own fields, so it has to be read first.
  r.read_common_object_data(section, kClassNumber);
  auto object = read_associative_object(r, "ACDBASSOCPERSSUBENTMANAGER", r.family(), r.version);
  ASSERT_TRUE(object.has_value());
  const auto& m = std::get<AssocPersSubentManager>(object->data);
  // A long takes at least 2 bits in the stream, so a byte yields at most four. This bounds the
  // list by the record's real length rather than by the claimed size.
  EXPECT_LE(m.values_2.size(), patched.bytes.size() * 4);
  // The values 6 and 7 must be there; bits after them may be read as further values, so the exact
  // count is left open.
  EXPECT_GE(m.values_2.size(), 2u);
}

}  // namespace
}  // namespace zaruziru
