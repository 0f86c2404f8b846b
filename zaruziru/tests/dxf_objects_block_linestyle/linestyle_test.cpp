// LSDEFINITION and the linestyle components: the take order, the kept values and the kinds.
#include <gtest/gtest.h>

#include "../support/record_reads.hpp"
#include "zaruziru/io/dxf/reader/objects/families/linestyle/linestyle_reader.hpp"

namespace zaruziru::object_test {

using namespace test_support;
namespace {

// Returns a reference into the object, so the object must outlive it and callers keep what they
// read in a named variable. On a mismatch the static default is returned, which makes the
// reference valid in any case.
const LSComponent& component_of(const LineStyleObject& object) {
  static const LSComponent none;
  const auto* c = std::get_if<LSComponent>(&object.data);
  if (!c) ADD_FAILURE() << "not a component";
  return c ? *c : none;
}

// Goes through component_of, so an object that is no component is reported there first; the kind
// is then looked up in the default component.
template <class Kind>
const Kind& kind_of(const LineStyleObject& object) {
  static const Kind none;
  const auto* k = std::get_if<Kind>(&component_of(object).kind);
  if (!k) ADD_FAILURE() << "component of another kind";
  return k ? *k : none;
}

LineStyleObject read_ls(std::string_view name, const PairList& pairs) { return read_one<LineStyleObject>(name, pairs); }

// The list is taken by value, so adding the marker in front leaves the caller's list unchanged.
// The internal component test relies on this when it puts one pattern under two markers.
PairList under(std::string marker, PairList pairs) {
  pairs.insert(pairs.begin(), {100, std::move(marker)});
  return pairs;
}

std::vector<std::int32_t> codes_of(const std::vector<MarkedGroupValue>& values) {
  std::vector<std::int32_t> out;
  for (const auto& v : values) out.push_back(v.group_code);
  return out;
}

}  // namespace

// The type number follows from the kind held in the variant, not from the file. It is not simply
// the index plus one, since index 4 has number 6, so a new kind needs its own number.
TEST(LinestyleObjects, ComponentKindsAndTheirTypeNumbers) {
  struct Case {
    const char* name;
    const char* marker;
    std::size_t kind_index;
    std::int32_t type_number;
  };
  const Case cases[] = {
      {"LSSYMBOLCOMPONENT", "AcDbLSSymbolComponent", 0, 1},
      {"LSCOMPOUNDCOMPONENT", "AcDbLSCompoundComponent", 1, 2},
      {"LSSTROKEPATTERNCOMPONENT", "AcDbLSStrokePatternComponent", 2, 3},
      {"LSPOINTCOMPONENT", "AcDbLSPointComponent", 3, 4},
      {"LSINTERNALCOMPONENT", "AcDbLSInternalComponent", 4, 6},
  };
  for (const auto& c : cases) {
    // A written type number that disagrees with the name changes nothing and is never kept.
    auto object = read_ls(c.name, under(c.marker, {{5, "2A"}, {1, "n"}, {91, "99"}}));
    const LSComponent& component = component_of(object);
    EXPECT_EQ(component.kind.index(), c.kind_index) << c.name;
    EXPECT_EQ(ls_component_type_number(component.kind), c.type_number) << c.name;
    EXPECT_EQ(component.text, "n") << c.name;
    EXPECT_TRUE(component.remaining_values.empty()) << c.name;
    EXPECT_EQ(object.handle, Handle{0x2A}) << c.name;
    EXPECT_EQ(object.class_name, c.name);
  }
}

TEST(LinestyleObjects, NamesAreMatchedInAnyLetterCase) {
  for (const char* name : {"LSDEFINITION", "lsdefinition", "LsDefinition"}) {
    auto object = read_ls(name, under("AcDbLSDefinition", {{1, "dash dot"}}));
    ASSERT_TRUE(std::holds_alternative<LSDefinition>(object.data)) << name;
    EXPECT_EQ(std::get<LSDefinition>(object.data).text, "dash dot") << name;
    // Whatever case the name was written in, the class name is the upper-case form.
    EXPECT_EQ(object.class_name, "LSDEFINITION") << name;
  }
  EXPECT_TRUE(object_reading::is_linestyle_object_name("lsPointComponent"));
  // The whole name has to match; one extra letter at the end is enough to reject it.
  EXPECT_FALSE(object_reading::is_linestyle_object_name("LSPOINTCOMPONENTS"));
}

TEST(LinestyleObjects, DefinitionTakesFirstValuesAndKeepsTheRest) {
  auto object = read_ls("LSDEFINITION", {{5, "10"},
                                         {330, "1F"},
                                         {90, "-3"},
                                         {100, "AcDbLSDefinition"},
                                         {90, "7"},
                                         {90, "8"},
                                         {340, "AB"},
                                         {292, "1"},
                                         {1001, "APP"},
                                         {1000, "x"}});
  const auto& d = std::get<LSDefinition>(object.data);
  // Only values under AcDbLSDefinition count. The -3 came before any marker, so the 7 is the first
  // candidate, and the 8 after it is kept aside.
  EXPECT_EQ(d.int_90, 7);
  EXPECT_EQ(d.handle_340, Handle{0xAB});
  EXPECT_TRUE(d.flag_292);
  // Neither real has a pair in this record, so both show the definition's default of 0.0. The
  // reals of a symbol component start at 1.0 instead.
  EXPECT_EQ(d.real_40, 0.0);
  EXPECT_EQ(d.real_41, 0.0);
  EXPECT_EQ(object.owner_handle, Handle{0x1F});
  // Before the marker and the second 90 of the marker, in file order; the extended data is the
  // object's own.
  EXPECT_EQ(codes_of(d.remaining_values), (std::vector<std::int32_t>{90, 90}));
  EXPECT_EQ(d.remaining_values[0].text, "");
  EXPECT_EQ(std::get<std::int32_t>(d.remaining_values[1].value), 8);
}

// Object names are matched in any letter case, but markers must match exactly.
TEST(LinestyleObjects, OtherMarkersAreNotRead) {
  // The marker in capitals, and component values under the definition's marker.
  auto component = read_ls("LSSYMBOLCOMPONENT", {{100, "ACDBLSSYMBOLCOMPONENT"}, {41, "2.5"}, {100, "AcDbLSDefinition"}, {1, "t"}});
  // The 41 stands under a marker in the wrong case, so the field keeps its default of 1.0 and the
  // 2.5 is not used.
  EXPECT_EQ(kind_of<LSSymbolComponent>(component).real_41, 1.0);
  EXPECT_EQ(component_of(component).text, "");
  // Values that no field took are not lost; they stay in file order across both markers.
  EXPECT_EQ(codes_of(component_of(component).remaining_values), (std::vector<std::int32_t>{41, 1}));
}

TEST(LinestyleObjects, DefaultsOfAnEmptyObject) {
  // The value has to be copied out, because the object that was read is a temporary and a
  // reference into it would dangle after this line.
  auto definition = std::get<LSDefinition>(read_ls("LSDEFINITION", {}).data);
  // An object without pairs equals a default-constructed one, so the defaults written in the type
  // are also the reader's answer for missing values.
  EXPECT_EQ(definition, LSDefinition{});
  auto symbol = read_ls("LSSYMBOLCOMPONENT", {});
  EXPECT_EQ(component_of(symbol).real_40, 1.0);
  EXPECT_EQ(kind_of<LSSymbolComponent>(symbol).real_41, 1.0);
  EXPECT_EQ(kind_of<LSSymbolComponent>(symbol).real_42, 1.0);
  EXPECT_TRUE(component_of(symbol).remaining_values.empty());
}

TEST(LinestyleObjects, IdentifierIsSixteenBytes) {
  struct Case {
    const char* hex;
    std::vector<std::uint8_t> first;
  };
  // Twenty bytes are cut after the sixteenth, which is hex 10. Three bytes fill the front and the
  // other thirteen stay zero.
  const Case cases[] = {
      {"0102030405060708090A0B0C0D0E0F1011121314",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"AABBCC", {0xAA, 0xBB, 0xCC}},
      {nullptr, {}},
  };
  for (const auto& c : cases) {
    PairList pairs;
    // A null pointer stands for a record without a 310 pair, which is a different case from a pair
    // with short text.
    if (c.hex) pairs.push_back({310, c.hex});
    auto object = read_ls("LSDEFINITION", under("AcDbLSDefinition", pairs));
    LinestyleIdentifier want{};
    std::copy(c.first.begin(), c.first.end(), want.begin());
    EXPECT_EQ(std::get<LSDefinition>(object.data).identifier, want) << (c.hex ? c.hex : "none");
  }
}

TEST(LinestyleObjects, Code281KeepsItsTwoLowBits) {
  // The result is the value masked with 3: 6 is binary 110 and gives 2, 4 is 100 and gives 0, and
  // 255 gives 3.
  const std::pair<const char*, std::uint8_t> cases[] = {{"6", 2}, {"7", 3}, {"4", 0}, {"3", 3}, {"255", 3}};
  for (const auto& [text, want] : cases) {
    auto object = read_ls("LSSTROKEPATTERNCOMPONENT", under("AcDbLSStrokePatternComponent", {{281, text}}));
    EXPECT_EQ(kind_of<LSStrokePatternComponent>(object).pattern.byte_281, want) << text;
  }
}

// Each code forms its own list and stroke i takes entry i of each, so how the codes are mixed in
// the file does not matter. The 292 values 1, 0, 1 go to strokes 0, 1 and 2 although the second
// stands before its length.
TEST(LinestyleObjects, StrokesPairTheIthValueOfEachCode) {
  auto object = read_ls("LSSTROKEPATTERNCOMPONENT",
                        under("AcDbLSStrokePatternComponent",
                              {{93, "3"}, {43, "0.5"}, {292, "1"}, {94, "4"}, {292, "0"}, {43, "0.25"}, {292, "1"}}));
  const auto& strokes = kind_of<LSStrokePatternComponent>(object).pattern.strokes;
  ASSERT_EQ(strokes.size(), 3u);
  EXPECT_EQ(strokes[0].length, 0.5);
  EXPECT_TRUE(strokes[0].is_dash);
  EXPECT_EQ(strokes[0].int_94, 4);
  EXPECT_EQ(strokes[1].length, 0.25);
  EXPECT_FALSE(strokes[1].is_dash);
  // Only two lengths were given for three strokes, so the last gets 0.0 but still has its own dash
  // flag.
  EXPECT_EQ(strokes[2].length, 0.0);
  EXPECT_TRUE(strokes[2].is_dash);
  EXPECT_TRUE(component_of(object).remaining_values.empty());
}

TEST(LinestyleObjects, StrokeCountDecidesAndPerStrokeValuesAlwaysLeave) {
  struct Case {
    const char* what;
    PairList pairs;
    std::size_t strokes;
  };
  // Code 93 alone sets the number: one stroke from three lengths, and none when it is missing or
  // negative. The huge count is cut to 2, the number of per-stroke values present, one 43 and one
  // 44.
  const Case cases[] = {
      {"count 1, three lengths", {{93, "1"}, {43, "1"}, {43, "2"}, {43, "3"}}, 1},
      {"no count", {{43, "1"}, {292, "1"}, {95, "2"}}, 0},
      {"negative count", {{93, "-5"}, {43, "1"}, {45, "1"}}, 0},
      // The count asks for far more strokes than the object has values: bounded by those values.
      {"huge count", {{93, "2147483647"}, {43, "1"}, {44, "1"}}, 2},
  };
  for (const auto& c : cases) {
    auto object = read_ls("LSSTROKEPATTERNCOMPONENT", under("AcDbLSStrokePatternComponent", c.pairs));
    EXPECT_EQ(kind_of<LSStrokePatternComponent>(object).pattern.strokes.size(), c.strokes) << c.what;
    // Per-stroke values are taken out even when no stroke uses them, such as the second and third
    // length of the first case. Otherwise they would turn up among the remaining values.
    EXPECT_TRUE(component_of(object).remaining_values.empty()) << c.what;
  }
}

TEST(LinestyleObjects, InternalComponentReadsThePatternThenItsOwnValues) {
  const PairList pattern = {{290, "1"}, {92, "5"}, {41, "2.0"}, {93, "1"}, {43, "0.75"}};
  auto internal = read_ls("LSINTERNALCOMPONENT", under("AcDbLSInternalComponent", pattern));
  auto stroke = read_ls("LSSTROKEPATTERNCOMPONENT", under("AcDbLSStrokePatternComponent", pattern));
  const auto& k = kind_of<LSInternalComponent>(internal);
  // The same pairs under the two markers must give equal patterns, so a change to how patterns are
  // read has to reach both kinds.
  EXPECT_EQ(k.pattern, kind_of<LSStrokePatternComponent>(stroke).pattern);
  // The pattern's values do not touch the component's own fields, which stay at their defaults
  // until 96 to 98 and 297 appear.
  EXPECT_EQ(k.int_96, 0);
  EXPECT_FALSE(k.flag_297);
  auto full = read_ls("LSINTERNALCOMPONENT",
                      under("AcDbLSInternalComponent", {{96, "1"}, {97, "2"}, {297, "1"}, {98, "3"}}));
  const auto& f = kind_of<LSInternalComponent>(full);
  EXPECT_EQ((std::array{f.int_96, f.int_97, f.int_98}), (std::array{1, 2, 3}));
  EXPECT_TRUE(f.flag_297);
}

// No count is involved here: the longer of the handle list and the number list sets the length,
// and the shorter one is filled up. Three handles with one number give 0.0 in the last entry, and
// two numbers without handles give null handles.
TEST(LinestyleObjects, CompoundEntriesFollowTheLongerList) {
  auto three = read_ls("LSCOMPOUNDCOMPONENT",
                       under("AcDbLSCompoundComponent", {{340, "A"}, {41, "0.5"}, {340, "B"}, {340, "C"}}));
  const auto& e = kind_of<LSCompoundComponent>(three).entries;
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0], (LSCompoundEntry{Handle{0xA}, 0.5}));
  EXPECT_EQ(e[2], (LSCompoundEntry{Handle{0xC}, 0.0}));
  auto two = read_ls("LSCOMPOUNDCOMPONENT", under("AcDbLSCompoundComponent", {{41, "1"}, {41, "2"}}));
  EXPECT_EQ(kind_of<LSCompoundComponent>(two).entries,
            (std::vector<LSCompoundEntry>{{Handle{}, 1.0}, {Handle{}, 2.0}}));
}

// Here 93 sets the number again, so the third 341 makes no entry. Values pair up by index, so the
// single 96 goes to entry 0 and entry 1 gets 0.
TEST(LinestyleObjects, PointEntriesByCount) {
  auto counted = read_ls("LSPOINTCOMPONENT", under("AcDbLSPointComponent", {{93, "2"},
                                                                         {340, "5"},
                                                                         {341, "A"},
                                                                         {341, "B"},
                                                                         {341, "C"},
                                                                         {295, "1"},
                                                                         {42, "1.5"},
                                                                         {96, "9"}}));
  const auto& p = kind_of<LSPointComponent>(counted);
  EXPECT_EQ(p.handle_340, Handle{5});
  ASSERT_EQ(p.entries.size(), 2u);
  EXPECT_EQ(p.entries[1].handle_341, Handle{0xB});
  EXPECT_TRUE(p.entries[0].flag_295);
  EXPECT_EQ(p.entries[0].real_42, 1.5);
  EXPECT_EQ(p.entries[0].real_41, 0.0);
  EXPECT_EQ(p.entries[0].int_96, 9);
  EXPECT_EQ(p.entries[1].int_96, 0);
  // The surplus handle C has left the remaining values too, as surplus stroke values do.
  EXPECT_TRUE(component_of(counted).remaining_values.empty());

  auto uncounted = read_ls("LSPOINTCOMPONENT", under("AcDbLSPointComponent", {{340, "5"}, {341, "A"}, {43, "1"}}));
  // Without a 93 there are no entries, although a 341 and a 43 are present. The 340 belongs to the
  // component as a whole and is read regardless.
  EXPECT_TRUE(kind_of<LSPointComponent>(uncounted).entries.empty());
  EXPECT_EQ(kind_of<LSPointComponent>(uncounted).handle_340, Handle{5});
  EXPECT_TRUE(component_of(uncounted).remaining_values.empty());
}

TEST(LinestyleObjects, TakesRemoveInFileOrder) {
  using object_reading::take_all_group_values;
  using object_reading::take_first_group_value;
  std::vector<MarkedGroupValue> values = {
      {"M", 1, std::string("a")}, {"m", 1, std::string("b")}, {"M", 2, std::int32_t{3}}, {"M", 1, std::string("c")}};
  auto first = take_first_group_value(values, "M", 1);
  ASSERT_TRUE(first);
  EXPECT_EQ(std::get<std::string>(*first), "a");
  // A miss returns an empty optional and removes nothing, as the codes left at the end confirm.
  EXPECT_FALSE(take_first_group_value(values, "M", 5));
  auto all = take_all_group_values(values, "M", 1);
  // The first take has already removed "a", so taking all finds only "c". The order of takes
  // therefore matters: a field that wants the first value must be read before one that collects
  // the rest.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(std::get<std::string>(all[0]), "c");
  // The value under "m" survives because markers are compared with their case, and those left
  // behind keep their order.
  EXPECT_EQ(codes_of(values), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(values[0].text, "m");
}

}  // namespace zaruziru::object_test
