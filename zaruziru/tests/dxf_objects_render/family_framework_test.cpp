// The object family framework: the dispatch of names to families, the gathering of an object's
// common data by each family's rules, and how the OBJECTS section stores what the readers return.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/record_reads.hpp"
#include "zaruziru/io/dxf/reader/objects/families/family_gathering.hpp"
#include "zaruziru/io/dxf/reader/objects/families/family_readers.hpp"
#include "zaruziru/io/dxf/reader/objects/families/render/render_builders.hpp"
#include "zaruziru/io/dxf/reader/objects/object_store.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru::object_test {

using namespace test_support;
using object_reading::FamilyCommonData;
using object_reading::FamilyRules;
using object_reading::ObjectFamily;

namespace {

// Checks how an object name is turned into a family, how that family's rules split the object's
// pairs, and how the results land in the document. A name first selects a family; the gathering
// then takes handle, owner, reactors and extension dictionary out of the pairs and passes the rest
// to a callback with the marker they stood under. The object store finally files each object by
// handle and gives fresh handles to those that came without one, which happens when the section is
// finished.
struct FamilyCase {
  const char* name;
  ObjectFamily family;
};

const FamilyCase kFamilyCases[] = {
    {"ACDBASSOCNETWORK", ObjectFamily::Associative},
    {"ASSOCACTION", ObjectFamily::Associative},
    {"acdbassocaction", ObjectFamily::Associative},
    // The associative test comes first: both names of the persistent subentity manager go there.
    {"ACDBPERSSUBENTMANAGER", ObjectFamily::Associative},
    {"PERSUBENTMGR", ObjectFamily::Associative},
    {"ACDBDIMASSOC", ObjectFamily::Associative},
    {"SUN", ObjectFamily::RenderAndViewRep},
    {"IBL_BACKGROUND", ObjectFamily::RenderAndViewRep},
    {"ACDBVIEWREP", ObjectFamily::RenderAndViewRep},
    // The render names are compared exactly as read.
    {"sun", ObjectFamily::None},
    {"BLOCKVISIBILITYPARAMETER", ObjectFamily::DynamicBlock},
    {"ACSH_SWEEP_CLASS", ObjectFamily::DynamicBlock},
    {"blockxygrip", ObjectFamily::None},
    // Linestyle names in any letter case.
    {"LSDEFINITION", ObjectFamily::Linestyle},
    {"LsStrokePatternComponent", ObjectFamily::Linestyle},
    {"LAYOUTPRINTCONFIG", ObjectFamily::None},
    {"DICTIONARY", ObjectFamily::None},
};

TEST(ObjectFamilies, NamesChooseTheirFamilyInDispatchOrder) {
  for (const auto& c : kFamilyCases)
    EXPECT_EQ(object_reading::object_family_of(c.name), c.family) << c.name;
}

struct Gathered {
  FamilyCommonData common;
  std::vector<std::tuple<std::string, int, std::string>> stored;  // marker, code, text
};

// Runs the gathering over one record and notes each pair that reaches the callback, so a test can
// see both what was taken as common data and what was passed on. The final check makes sure that
// gathering stops at the next record and leaves it for the following read.
Gathered gather(const PairList& pairs, FamilyRules rules) {
  Snippet s(record_text(pairs));
  Gathered out;
  auto common = object_reading::gather_family_pairs(s.stream, rules, [&](std::string_view marker, const DxfPair& p) {
    out.stored.emplace_back(std::string(marker), p.raw_code, p.text());
  });
  EXPECT_TRUE(common.has_value());
  if (common) out.common = std::move(*common);
  s.expect_next_record();
  return out;
}

struct RuleCase {
  const char* what;
  PairList pairs;
  Handle render_handle, dynamic_handle, assoc_handle;
  Handle render_owner, dynamic_owner, assoc_owner;
};

// For the handle pairs 1A and 2B, the render rules keep the first and the other two keep the last.
// An unreadable "zz" does not count as a first handle. For the owner, the dynamic block rules
// accept the D inside the {OTHER group, while the other two ignore it and take the E after the
// group; after a marker, only the render rules still accept an owner.
const RuleCase kRuleCases[] = {
    {"two handles", {{5, "1A"}, {5, "2B"}}, Handle{0x1A}, Handle{0x2B}, Handle{0x2B}, {}, {}, {}},
    {"first handle not a handle", {{5, "zz"}, {5, "2B"}}, Handle{0x2B}, Handle{0x2B}, Handle{0x2B}, {}, {}, {}},
    {"handle with blanks and a plus", {{5, "  +1f "}}, Handle{0x1F}, Handle{0x1F}, Handle{0x1F}, {}, {}, {}},
    {"owner after the first marker",
     {{100, "AcDbX"}, {330, "C"}}, {}, {}, {}, Handle{0xC}, {}, {}},
    {"owner inside another application group",
     {{102, "{OTHER"}, {330, "D"}, {102, "}"}, {330, "E"}}, {}, {}, {}, Handle{0xE}, Handle{0xD}, Handle{0xE}},
    {"reactor is never the owner",
     {{102, "{ACAD_REACTORS"}, {330, "F"}, {102, "}"}}, {}, {}, {}, {}, {}, {}},
};

TEST(ObjectFamilies, HandleAndOwnerRulesPerFamily) {
  for (const auto& c : kRuleCases) {
    auto render = gather(c.pairs, object_reading::kRenderFamilyRules);
    auto dynamic = gather(c.pairs, object_reading::kDynamicBlockFamilyRules);
    auto assoc = gather(c.pairs, object_reading::kAssocFamilyRules);
    EXPECT_EQ(render.common.handle, c.render_handle) << c.what;
    EXPECT_EQ(dynamic.common.handle, c.dynamic_handle) << c.what;
    EXPECT_EQ(assoc.common.handle, c.assoc_handle) << c.what;
    EXPECT_EQ(render.common.owner, c.render_owner) << c.what;
    EXPECT_EQ(dynamic.common.owner, c.dynamic_owner) << c.what;
    EXPECT_EQ(assoc.common.owner, c.assoc_owner) << c.what;
  }
}

TEST(ObjectFamilies, ReactorsDictionaryAndStoredPairs) {
  auto g = gather({{5, "10"},
                   {102, "{ACAD_REACTORS"},
                   {330, "1"},
                   {330, "zz"},
                   {102, "}"},
                   {102, "{ACAD_XDICTIONARY"},
                   {360, "7"},
                   {360, "8"},
                   {102, "}"},
                   {330, "2"},
                   {90, "  5"},
                   {5, "11"},
                   {100, "AcDbA"},
                   {360, "9"},
                   {1001, "APP"},
                   {1000, "x"}},
                  object_reading::kRenderFamilyRules);
  // The unreadable "zz" stays in the list as a null handle, so the reactors keep their number and
  // positions.
  EXPECT_EQ(g.common.reactors, (std::vector<Handle>{Handle{1}, Handle{0}}));
  // With two 360 pairs in the group, the later one wins: 8 replaces 7.
  EXPECT_EQ(g.common.xdictionary, Handle{8});
  EXPECT_EQ(g.common.owner, Handle{2});
  using Row = std::tuple<std::string, int, std::string>;
  // The second code 5 pair is passed on as data because the handle was already taken. Texts keep
  // their blanks, pairs ahead of the first marker carry an empty marker, and the 1001 and 1000
  // pairs stay under the last marker seen.
  EXPECT_EQ(g.stored, (std::vector<Row>{{"", 90, "  5"}, {"", 5, "11"}, {"AcDbA", 360, "9"}, {"AcDbA", 1001, "APP"},
                                        {"AcDbA", 1000, "x"}}));
}

TEST(ObjectFamilies, ObjectAtTheEndOfTheStreamIsBuilt) {
  // No further record follows these pairs, so the reader has to treat the end of the stream as the
  // end of the object and not as an error.
  Snippet s(dxf_text({{5, "3"}, {100, "AcDbSun"}, {90, "7"}}));
  auto object = object_reading::read_render_and_viewrep_objects(s.stream, "SUN");
  ASSERT_TRUE(object.has_value());
  EXPECT_EQ(object->handle, Handle{3});
  ASSERT_NE(object->value.data.get(), nullptr);
  EXPECT_EQ(object->value.data.get()->get_if<Sun>()->class_version, 7);
}

TEST(ObjectSection, ObjectsWithoutHandleGetFreshHandlesWithANote) {
  auto read = read_objects({{0, "SUN"}, {100, "AcDbSun"}, {90, "1"},
                            {0, "SUN"}, {100, "AcDbSun"}, {90, "2"},
                            {0, "SUN"}, {5, "40"}, {100, "AcDbSun"}, {90, "3"},
                            {0, "ENDSEC"}});
  ASSERT_TRUE(read.result.has_value());
  ASSERT_EQ(read.document.objects.size(), 3u);
  EXPECT_FALSE(read.document.objects.contains(Handle{}));
  std::vector<std::int32_t> versions;
  for (const auto& [handle, object] : read.document.objects)
    versions.push_back(object->get_if<MiscObjectRecord>()->value.data.get()->get_if<Sun>()->class_version);
  // The object with a handle keeps it; the two without follow it in file order.
  EXPECT_EQ(versions, (std::vector<std::int32_t>{3, 1, 2}));
  EXPECT_EQ(read.records, 3u);
  ASSERT_EQ(read.document.notifications.size(), 2u);
  // The number is one above 0x40, which appears later in the section than this object. Handing it
  // out as soon as the object was read could have collided with a handle still to come.
  EXPECT_EQ(read.document.notifications.entries()[0].message, "The SUN object has no handle; it was given handle 0x41");
}

TEST(ObjectSection, VisibilityParameterWithoutHandleIsListedUnderItsFreshHandle) {
  Document document;
  // A new document already holds objects of its own; without clearing them, begin() below might
  // not be the inserted parameter.
  document.objects.clear();
  object_reading::ReadObjectStore store(document);
  // Inserting reports 0 and finishing reports 1: an object without a handle waits until finish,
  // when the handles in use are known.
  EXPECT_EQ(store.insert(std::make_shared<BlockVisibilityParameter>()), 0u);
  EXPECT_EQ(store.finish(), 1u);
  ASSERT_EQ(document.objects.size(), 1u);
  const Handle fresh = document.objects.begin()->first;
  EXPECT_FALSE(fresh.is_null());
  // The fresh handle must reach three places: the key in objects, the data inside the parameter,
  // and the separate visibility_parameters map with its own copy of the handle.
  EXPECT_EQ(document.get_object_as<BlockVisibilityParameter>(fresh)->data.handle, fresh);
  ASSERT_TRUE(document.visibility_parameters.contains(fresh));
  EXPECT_EQ(document.visibility_parameters.at(fresh).handle, fresh);
}

TEST(ObjectSection, LaterObjectUnderTheSameHandleReplacesTheEarlier) {
  auto read = read_objects({{0, "SUN"}, {5, "40"}, {0, "SOLID_BACKGROUND"}, {5, "40"}, {0, "ENDSEC"}});
  ASSERT_EQ(read.document.objects.size(), 1u);
  EXPECT_EQ(read.document.objects.begin()->second->dxf_name(), "SOLID_BACKGROUND");
}

}  // namespace
}  // namespace zaruziru::object_test
