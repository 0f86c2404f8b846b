/*
 * Builds linestyle records and checks how read_linestyle_object decodes them. A record starts with
 * the head from put_head; a component then has two common values and the body that put_component
 * writes for its type number. The reader picks a component's layout by that stored number, while a
 * definition is picked by its class name. The later tests look at single layouts, above all at how
 * counts in the data match up with the handles, and at counts that are negative or far too large.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/linestyle_objects.hpp"
#include "object_record.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_object;
using testing_support::EntityBody;
using testing_support::kAllVersions;

// The head common to definitions and components. The type argument selects a component's layout,
// but in a definition it is kept as a plain value, int_91.
void put_head(EntityBody& b, std::int32_t type) {
  b.text("dash");
  b.data.bl(90).bl(type);
  // Bytes 0xA0 to 0xAF, so the last one, identifier[15], is 0xA0 + 15 = 0xAF.
  for (int i = 0; i < 16; ++i) b.data.byte(static_cast<std::uint8_t>(0xA0 + i));
}

// Shared by the stroke pattern component and the internal component, which adds its own fields
// after it. The last two bits of the first line form byte_281 with the high bit first: true, false
// gives 2.
void put_stroke_pattern(EntityBody& b, int strokes) {
  b.data.bit(true).bit(false).bl(92).bd(0.5).bd(0.25).bit(true).bit(false);  // 281 = 2
  b.data.bl(strokes);
  for (int i = 0; i < strokes; ++i) {
    b.data.bit(true).bit(false).bit(false).bit(true).bit(false);
    // The first double grows with the index: 0 for the first stroke, 1.5 for the second.
    b.data.bd(1.5 * i).bd(0.0).bd(1.0).bl(94).bl(95);
  }
}

// The component data of a type, after the head and the two common values.
void put_component(EntityBody& b, std::int32_t type) {
  // The numbers follow the stored types, which skip 5. A type without a case writes nothing.
  switch (type) {
    case 1: b.data.bd(0.1).bd(0.2).bit(true).bit(false); b.handle(0x80); break;
    // The three doubles come first and the three handles after them, so entry i takes double i and
    // handle i.
    case 2: b.data.bl(3).bd(10).bd(20).bd(30); b.handle(0x81).handle(0x82).handle(0x83); break;
    case 3: put_stroke_pattern(b, 2); break;
    case 4:
      b.data.bl(1);
      b.data.bit(true).bit(false).bit(false).bit(false).bit(false).bit(true).bl(92).bl(94).bl(95);
      b.data.bd(41).bd(42).bd(43).bl(96);
      // The first handle belongs to the component, the second to its single entry.
      b.handle(0x84).handle(0x85);
      break;
    case 6: put_stroke_pattern(b, 1); b.data.bl(96).bl(97).bit(true).bl(98); break;
    default: break;
  }
}

TEST(LinestyleObjects, ComponentKindsAreTheStoredTypeNumbers) {
  // The kind follows the type number in the record, whatever the class name says.
  struct Case {
    const char* class_name;
    std::int32_t type;
    // Empty when the type number has no component kind; the reader then returns no object.
    std::optional<std::size_t> kind;  // the index in LSComponentKind
  };
  // The last five rows separate name from number. LSSYMBOLCOMPONENT with type 3 gives a stroke
  // pattern, and types 0, 5 and 7 give nothing even under a valid component name.
  const Case cases[] = {
      {"LSSYMBOLCOMPONENT", 1, 0},
      {"LSCOMPOUNDCOMPONENT", 2, 1},
      {"LSSTROKEPATTERNCOMPONENT", 3, 2},
      {"LSPOINTCOMPONENT", 4, 3},
      {"LSINTERNALCOMPONENT", 6, 4},
      {"LSSYMBOLCOMPONENT", 3, 2},
      {"LSPOINTCOMPONENT", 1, 0},
      {"LSINTERNALCOMPONENT", 5, std::nullopt},
      {"LSSTROKEPATTERNCOMPONENT", 0, std::nullopt},
      {"LSSYMBOLCOMPONENT", 7, std::nullopt},
  };
  for (CadVersion v : kAllVersions) {
    for (const Case& c : cases) {
      EntityBody b(v);
      put_head(b, c.type);
      // With an unknown type the record is just the head. Since ends_exactly is checked for those
      // rows too, the reader must have consumed the head before giving up.
      if (c.kind) {
        b.data.bd(0.75).byte(0x28);
        put_component(b, c.type);
      }
      auto got = decode_object(b, [&](DwgObjectReader& r) { return read_linestyle_object(r, c.class_name); });
      ASSERT_EQ(got.value.has_value(), c.kind.has_value()) << c.class_name << " type " << c.type;
      EXPECT_TRUE(got.ends_exactly) << c.class_name << " type " << c.type;
      EXPECT_FALSE(got.ran_over);
      // No object to look into, so the remaining checks do not apply.
      if (!c.kind) continue;
      const auto& component = std::get<LSComponent>(*got.value);
      EXPECT_EQ(component.kind.index(), *c.kind);
      // The way back from kind to stored number is not simply index plus one: index 3 is type 4,
      // but index 4 is type 6.
      EXPECT_EQ(ls_component_type_number(component.kind), c.type);
      EXPECT_EQ(component.text, "dash");
      EXPECT_EQ(component.int_90, 90);
      EXPECT_EQ(component.identifier[15], 0xAF);
      EXPECT_EQ(component.real_40, 0.75);
      EXPECT_EQ(component.byte_280, 0x28);
      EXPECT_TRUE(component.remaining_values.empty());
    }
  }
}

// Type number 5 has no component kind, yet the definition is read, because its class name decides.
// The second spelling shows that case does not matter.
TEST(LinestyleObjects, DefinitionWhateverItsTypeNumber) {
  for (const char* name : {"LSDEFINITION", "lsDefinition"}) {
    EntityBody b(CadVersion::AC1027);
    put_head(b, 5);
    b.data.bit(true).bd(2.0).bd(3.0).bl(92).bit(false).bit(true).bit(false).bit(true);
    b.handle(0x90);
    auto got = decode_object(b, [&](DwgObjectReader& r) { return read_linestyle_object(r, name); });
    ASSERT_TRUE(got.value.has_value());
    const auto& d = std::get<LSDefinition>(*got.value);
    EXPECT_EQ(d.int_91, 5);
    EXPECT_TRUE(d.flag_290);
    EXPECT_EQ(d.real_40, 2.0);
    EXPECT_EQ(d.real_41, 3.0);
    EXPECT_EQ(d.int_92, 92);
    // Compared as one array so that flags swapped in the reading order show up; the written order
    // is false, true, false, true.
    EXPECT_EQ((std::array<bool, 4>{d.flag_291, d.flag_292, d.flag_293, d.flag_294}),
              (std::array<bool, 4>{false, true, false, true}));
    EXPECT_EQ(d.handle_340, Handle{0x90});
    EXPECT_TRUE(d.remaining_values.empty());
    EXPECT_TRUE(got.ends_exactly);
  }
}

// Entry 0 must hold 0x81 with 10 and entry 2 must hold 0x83 with 30. This fails if the handles are
// attached in another order than the doubles.
TEST(LinestyleObjects, CompoundPairsDoublesWithHandlesInOrder) {
  EntityBody b(CadVersion::AC1018);
  put_head(b, 2);
  b.data.bd(0).byte(0);
  put_component(b, 2);
  auto got = decode_object(b, [](DwgObjectReader& r) { return read_linestyle_object(r, "LSCOMPOUNDCOMPONENT"); });
  const auto& c = std::get<LSComponent>(*got.value);
  const auto& members = std::get<LSCompoundComponent>(c.kind).entries;
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].handle_340, Handle{0x81});
  EXPECT_EQ(members[0].real_41, 10.0);
  EXPECT_EQ(members[2].handle_340, Handle{0x83});
  EXPECT_EQ(members[2].real_41, 30.0);
}

// The component's own handle does not depend on the entry count, so it must be read even when the
// count is 0.
TEST(LinestyleObjects, PointComponentWithoutEntriesStillReadsItsHandle) {
  EntityBody b(CadVersion::AC1024);
  put_head(b, 4);
  b.data.bd(0).byte(0).bl(0);
  b.handle(0x99);
  auto got = decode_object(b, [](DwgObjectReader& r) { return read_linestyle_object(r, "LSPOINTCOMPONENT"); });
  const auto& p = std::get<LSPointComponent>(std::get<LSComponent>(*got.value).kind);
  EXPECT_TRUE(p.entries.empty());
  EXPECT_EQ(p.handle_340, Handle{0x99});
}

// With one entry, 0x84 goes to the component and 0x85 to the entry. Reading the entry's handle
// first would swap them.
TEST(LinestyleObjects, PointEntryHandlesFollowTheSharedHandle) {
  EntityBody b(CadVersion::AC1018);
  put_head(b, 4);
  b.data.bd(0).byte(0);
  put_component(b, 4);
  auto got = decode_object(b, [](DwgObjectReader& r) { return read_linestyle_object(r, "LSPOINTCOMPONENT"); });
  const auto& p = std::get<LSPointComponent>(std::get<LSComponent>(*got.value).kind);
  ASSERT_EQ(p.entries.size(), 1u);
  EXPECT_EQ(p.handle_340, Handle{0x84});
  const LSPointEntry& e = p.entries[0];
  EXPECT_EQ(e.handle_341, Handle{0x85});
  EXPECT_EQ((std::array<bool, 6>{e.flag_290, e.flag_291, e.flag_292, e.flag_293, e.flag_294, e.flag_295}),
            (std::array<bool, 6>{true, false, false, false, false, true}));
  EXPECT_EQ(e.int_92, 92);
  EXPECT_EQ(e.int_95, 95);
  EXPECT_EQ(e.real_43, 43.0);
  EXPECT_EQ(e.int_96, 96);
}

// The internal component's own integers come after the strokes, so a stroke read too short or too
// long would also spoil int_96 to int_98.
TEST(LinestyleObjects, StrokesOfTheInternalComponent) {
  EntityBody b(CadVersion::AC1018);
  put_head(b, 6);
  b.data.bd(0).byte(0);
  put_component(b, 6);
  auto got = decode_object(b, [](DwgObjectReader& r) { return read_linestyle_object(r, "LSINTERNALCOMPONENT"); });
  ASSERT_TRUE(got.value.has_value());
  const auto& internal = std::get<LSInternalComponent>(std::get<LSComponent>(*got.value).kind);
  EXPECT_TRUE(internal.pattern.flag_290);
  EXPECT_EQ(internal.pattern.int_92, 92);
  EXPECT_EQ(internal.pattern.real_42, 0.25);
  EXPECT_EQ(internal.pattern.byte_281, 2);
  ASSERT_EQ(internal.pattern.strokes.size(), 1u);
  const LSStroke& s = internal.pattern.strokes[0];
  EXPECT_TRUE(s.is_dash);
  EXPECT_TRUE(s.flag_295);
  EXPECT_FALSE(s.flag_296);
  EXPECT_EQ(s.real_45, 1.0);
  EXPECT_EQ(s.int_94, 94);
  EXPECT_EQ(s.int_95, 95);
  EXPECT_EQ(internal.int_96, 96);
  EXPECT_EQ(internal.int_97, 97);
  EXPECT_TRUE(internal.flag_297);
  EXPECT_EQ(internal.int_98, 98);
  EXPECT_TRUE(got.ends_exactly);
}

// Bad counts must not break the reader: a negative one gives no strokes, and a huge one stops
// where the data ends.
TEST(LinestyleObjects, StrokePatternCountsAreBounded) {
  EntityBody b(CadVersion::AC1018);
  put_head(b, 3);
  b.data.bd(0).byte(0);
  // The bits false, true before the count give byte_281 = 1, the counterpart of the 2 in
  // put_stroke_pattern. The count itself is -4.
  b.data.bit(false).bit(false).bl(0).bd(0).bd(0).bit(false).bit(true).bl(-4);
  auto got = decode_object(b, [](DwgObjectReader& r) { return read_linestyle_object(r, "LSSTROKEPATTERNCOMPONENT"); });
  const auto& p = std::get<LSStrokePatternComponent>(std::get<LSComponent>(*got.value).kind).pattern;
  EXPECT_TRUE(p.strokes.empty());
  EXPECT_EQ(p.byte_281, 1);
  EXPECT_TRUE(got.ends_exactly);

  EntityBody big(CadVersion::AC1018);
  put_head(big, 2);
  // Claims two billion entries with no data behind them.
  big.data.bd(0).byte(0).bl(2'000'000'000);
  auto claimed = decode_object(big, [](DwgObjectReader& r) { return read_linestyle_object(r, "LSCOMPOUNDCOMPONENT"); });
  EXPECT_TRUE(claimed.ran_over);
  // The object is still returned, with at most a few entries from the end of the record instead of
  // the claimed number.
  EXPECT_LT(std::get<LSCompoundComponent>(std::get<LSComponent>(*claimed.value).kind).entries.size(), 32u);
}

// Names are compared whole and without regard to case. A prefix, an extra letter at either end or
// the bare LS is not enough.
TEST(LinestyleObjects, FamilyNames) {
  for (const char* name : {"LSDEFINITION", "LSSYMBOLCOMPONENT", "LSCOMPOUNDCOMPONENT", "LSSTROKEPATTERNCOMPONENT",
                           "LSPOINTCOMPONENT", "LSINTERNALCOMPONENT", "lspointcomponent"})
    EXPECT_TRUE(is_linestyle_class_name(name)) << name;
  for (const char* name : {"LS", "LSDEFINITIONS", "LSCOMPONENT", "XLSDEFINITION", ""})
    EXPECT_FALSE(is_linestyle_class_name(name)) << name;
}

}  // namespace
}  // namespace zaruziru
