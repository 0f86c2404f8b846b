// Associative objects written in every version and both forms and read back by our reader: actions,
// networks, variables, dependencies and action parameters come back with the record they had, and
// typed values come back as the reader reads them, whatever group code they were stored with.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <set>

#include "assoc_test_support.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/entities/records/modeler.hpp"

namespace zaruziru {
namespace {

using assoc_writer_test::assoc_object;
using assoc_writer_test::assoc_read_back;

// UNKNOWN stands for the versions before AC1012.
constexpr std::array kAssocVersions = {CadVersion::Unknown, CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                                       CadVersion::AC1024,  CadVersion::AC1027, CadVersion::AC1032};

// Keeps the handle literals below short. The numbers are arbitrary but differ within a record, so
// a handle read into the wrong field is noticed.
Handle assoc_h(std::uint64_t v) { return Handle{v}; }

// A real, a text and a 32-bit integer, each with its own handle. The typed value test replaces the
// middle one, so that it has a neighbour on both sides whose position can be checked.
AssocValueParam assoc_sample_value_param() {
  AssocValueParam p;
  p.int32_1 = 3;
  p.name = "Distance";
  p.int32_2 = -4;
  p.values = {AssocValueEntry{AssocValue{40, 12.75}, assoc_h(0x301)},
              AssocValueEntry{AssocValue{1, std::string("d1 + 2")}, assoc_h(0x302)},
              AssocValueEntry{AssocValue{90, std::int32_t{-9}}, assoc_h(0x303)}};
  p.soft_pointer = assoc_h(0x304);
  return p;
}

// Below version 2 the owned handles and value parameters stay empty because the writer leaves them
// out there. Filling them would make the record differ after reading. The second value parameter
// has no name and no values, so the shortest form is covered along with a full one.
AssocAction assoc_sample_action(std::int16_t version) {
  AssocAction a;
  a.version = version;
  a.int32_1 = 0x10;
  a.soft_pointer = assoc_h(0x311);
  a.hard_owner = assoc_h(0x312);
  a.int32_2 = 5;
  a.int32_3 = 6;
  a.refs = {{assoc_h(0x313), true}, {assoc_h(0x314), false}, {assoc_h(0x315), true}};
  if (version >= 2) {
    a.owned_handles = {assoc_h(0x316), assoc_h(0x317)};
    a.value_params = {assoc_sample_value_param(), AssocValueParam{1, "", 0, {}, assoc_h(0x318)}};
  }
  return a;
}

// With named false the optional name stays unset, which is a different record from one whose name
// is an empty text. Callers cover the empty text by overwriting the name afterwards.
AssocDependency assoc_sample_dependency(bool named) {
  AssocDependency d;
  d.dependency_version = 2;
  d.int32_1 = 11;
  d.flag_1 = true;
  d.flag_3 = true;
  d.int32_2 = std::numeric_limits<std::int32_t>::max();
  d.soft_pointer_1 = assoc_h(0x321);
  if (named) d.name = "Edge dependency";
  d.soft_pointer_2 = assoc_h(0x322);
  d.soft_pointer_3 = assoc_h(0x323);
  d.hard_owner = assoc_h(0x324);
  d.int32_3 = 7;
  return d;
}

AssocActionParam assoc_sample_param(std::string name) { return AssocActionParam{2, 8, std::move(name)}; }

// Fills the common single dependency part for whichever type is asked for. The type-specific
// integer goes into kind_int32 if T has such a member and into object_int32 otherwise. The choice
// is made at compile time, so the branch naming a member that T lacks is not instantiated.
template <class T>
T assoc_single(std::int32_t own) {
  T p;
  p.param = assoc_sample_param("Edge");
  p.single_int32 = 4;
  p.single_pointer = assoc_h(0x331);
  if constexpr (requires { p.kind_int32; })
    p.kind_int32 = own;
  else
    p.object_int32 = own;
  return p;
}

// The argument selects the trailer. A negative value gives none, 0 gives one with its later fields
// null or zero, and a positive value fills them all. For 4 the tail is 3, 4, 0x343, 0x344, 9 and
// 0x345. The fields must stay empty for 0 because they are not written then and would be lost.
AssocCompoundActionParam assoc_sample_compound(int tail) {
  AssocCompoundActionParam c;
  c.compound_version = 1;
  c.compound_int16 = -2;
  c.params = {assoc_h(0x341), assoc_h(0x342)};
  if (tail >= 0) c.tail = AssocCompoundTail{3, tail, assoc_h(0x343), tail ? assoc_h(0x344) : Handle{}, tail ? 9 : 0,
                                            tail ? assoc_h(0x345) : Handle{}};
  c.param = assoc_sample_param("Path");
  return c;
}

struct AssocKindCase {
  const char* name;
  AssocData data;
};

// Most kinds occur once and those with optional parts several times. Both spellings of the type
// names are used, with and without the ACDB prefix, and the check expects each one back exactly as
// it was given.
std::vector<AssocKindCase> assoc_kind_cases() {
  std::vector<AssocKindCase> cases;
  cases.push_back({"ACDBASSOCACTION", assoc_sample_action(2)});
  cases.push_back({"ASSOCACTION", assoc_sample_action(1)});
  // A negative class version is kept as it is and, like version 1, comes without the later lists.
  cases.push_back({"ASSOCACTION", assoc_sample_action(-1)});
  AssocNetwork network;
  network.network_version = 1;
  network.network_int32 = 2;
  network.actions = {{assoc_h(0x351), true}, {assoc_h(0x352), false}};
  network.handles_330 = {assoc_h(0x353)};
  network.action = assoc_sample_action(2);
  cases.push_back({"ACDBASSOCNETWORK", network});
  AssocVariable variable;
  variable.int32_1 = 2;
  variable.text_1 = "d1";
  variable.text_2 = "12.5";
  variable.text_3 = "";
  // The line break cannot stand in an ASCII group as it is, so this text also tests that it is
  // escaped on writing and restored on reading.
  variable.text_4 = "a description\non two lines";
  variable.value = AssocValue{40, 12.5};
  variable.flag_1 = true;
  variable.text_5 = "extra";
  variable.flag_2 = true;
  variable.int32_2 = 3;
  variable.action = assoc_sample_action(2);
  cases.push_back({"ASSOCVARIABLE", variable});
  // With the flag off the extra text is not written, so it has to be cleared to match what comes
  // back. The value changes from a real to a text, which then stands directly behind the four
  // texts of the variable.
  variable.flag_1 = false;
  variable.text_5.clear();
  variable.value = AssocValue{1, std::string("text value")};
  cases.push_back({"ASSOCVARIABLE", variable});
  cases.push_back({"ACDBASSOCDEPENDENCY", assoc_sample_dependency(true)});
  cases.push_back({"ASSOCDEPENDENCY", assoc_sample_dependency(false)});
  AssocDependency empty_name = assoc_sample_dependency(true);
  empty_name.name = "";
  cases.push_back({"ASSOCDEPENDENCY", empty_name});
  cases.push_back({"ASSOCVALUEDEPENDENCY",
                   AssocValueDependency{assoc_sample_dependency(false), 4, "value", AssocValue{90, std::int32_t{77}}}});
  AssocGeomDependency geometry;
  geometry.dependency = assoc_sample_dependency(true);
  geometry.geom_int16 = 3;
  geometry.geom_flag = true;
  geometry.subent_text = "AcDbAssocSimplePersSubentId";
  geometry.subent_values = {0, -1003, 3};
  geometry.subent_flag = true;
  cases.push_back({"ACDBASSOCGEOMDEPENDENCY", geometry});
  cases.push_back({"ASSOCDIMDEPENDENCYBODY", AssocDimDependencyBody{1, 2, "dimension body", 3}});
  cases.push_back({"ASSOCACTIONPARAM", assoc_sample_param("Radius")});
  // The second number is 0, which files below AC1027 leave out. It must read as 0 whether or not
  // the group is present, and the empty name has to be kept.
  cases.push_back({"ASSOCACTIONPARAM", AssocActionParam{1, 0, ""}});
  auto edge = assoc_single<AssocEdgeActionParam>(5);
  edge.edge_int32 = 17;
  edge.curve_kind = 2;
  edge.edge_pointer = assoc_h(0x361);
  edge.edge_flag = true;
  cases.push_back({"ACDBASSOCEDGEACTIONPARAM", edge});
  cases.push_back({"ASSOCOBJECTACTIONPARAM", assoc_single<AssocObjectActionParam>(6)});
  auto face = assoc_single<AssocFaceActionParam>(7);
  face.face_int32 = -3;
  cases.push_back({"ASSOCFACEACTIONPARAM", face});
  auto vertex = assoc_single<AssocVertexActionParam>(8);
  // Coordinates with many digits, compared exactly, so the ASCII form may not round them.
  vertex.vertex_point = Vector3{-54.05474532926735, 11789.64909083308, 0.25};
  cases.push_back({"ACDBASSOCVERTEXACTIONPARAM", vertex});
  auto body = assoc_single<AssocAsmbodyActionParam>(9);
  // Text that is not valid SAT must come back unchanged, including its line breaks and the one at
  // the end.
  body.body.sat_text = "not a SAT header\nsecond line\n";
  cases.push_back({"ASSOCASMBODYACTIONPARAM", body});
  cases.push_back({"ASSOCASMBODYACTIONPARAM", assoc_single<AssocAsmbodyActionParam>(0)});
  // The index in this array is stored as view_param_kind, so names and kinds have to stay in step.
  // The integers differ per kind as well: kind 2 gives 12 and -22.
  constexpr std::array<const char*, 4> view_names = {"ASSOCVIEWBORDERACTIONPARAM", "ASSOCVIEWREPACTIONPARAM",
                                                     "ASSOCVIEWSYMBOLACTIONPARAM", "ASSOCVIEWSTYLEACTIONPARAM"};
  for (std::uint8_t kind = 0; kind < view_names.size(); ++kind) {
    auto view = assoc_single<AssocViewRepActionParam>(10 + kind);
    view.view_int16 = static_cast<std::int16_t>(-20 - kind);
    view.view_param_kind = kind;
    cases.push_back({view_names[kind], view});
  }
  auto hatch = assoc_single<AssocViewRepHatchActionParam>(14);
  hatch.hatch_int16 = 3;
  hatch.hatch_point = Vector3{1.5, -2.5, 3.5};
  hatch.hatch_int32_1 = 21;
  hatch.hatch_int32_2 = -22;
  cases.push_back({"ASSOCVIEWREPHATCHACTIONPARAM", hatch});
  auto label = assoc_single<AssocViewLabelActionParam>(15);
  label.label_int16_1 = 1;
  label.label_int16_2 = 2;
  label.label_real_1 = 0.125;
  label.label_real_2 = -7.5;
  // The value exceeds the signed 8-bit range despite the field's name, so it would turn negative
  // if it were read as signed.
  label.label_int8 = 200;
  cases.push_back({"ASSOCVIEWLABELACTIONPARAM", label});
  cases.push_back({"ASSOCCOMPOUNDACTIONPARAM", assoc_sample_compound(-1)});
  cases.push_back({"ASSOCCOMPOUNDACTIONPARAM", assoc_sample_compound(0)});
  cases.push_back({"ASSOCPOINTREFACTIONPARAM", AssocPointRefActionParam{assoc_sample_compound(4)}});
  cases.push_back({"ACDBASSOCOSNAPPOINTREFACTIONPARAM",
                   AssocOsnapPointRefActionParam{assoc_sample_compound(1), 2, 250, -1.0}});
  cases.push_back({"ACDBASSOCPATHACTIONPARAM", AssocPathActionParam{assoc_sample_compound(-1), 6}});
  AssocViewRepHatchManager manager;
  manager.compound = assoc_sample_compound(0);
  manager.manager_int16 = 4;
  // The two ends of the 64-bit range, each in a different field, show that neither is narrowed to
  // 32 bits or passed through a double on the way.
  manager.hatch_entries = {{std::numeric_limits<std::int64_t>::min(), 5, 6, assoc_h(0x371)},
                           {7, std::numeric_limits<std::int64_t>::max(), -8, assoc_h(0x372)}};
  cases.push_back({"ASSOCVIEWREPHATCHMANAGER", manager});
  // A default manager has no compound parameters, no tail and no hatch entries, so every count in
  // it is zero.
  cases.push_back({"ASSOCVIEWREPHATCHMANAGER", AssocViewRepHatchManager{}});
  return cases;
}

TEST(AssocWriterRoundTrip, EveryKindComesBackWithItsRecord) {
  for (const AssocKindCase& c : assoc_kind_cases()) {
    AssociativeObject object = assoc_object(c.name, c.data);
    // Two reactors, one of them also the owner, check that the reactor list keeps its order and is
    // not merged with the owner handle.
    object.reactors = {objects_test::kRoot, assoc_h(0x381)};
    object.xdictionary_handle = assoc_h(0x382);
    for (CadVersion version : kAssocVersions) {
      for (bool binary : {false, true}) {
        const std::string where = std::string(c.name) + " kind " + std::to_string(c.data.index()) + " " +
                                  std::string(code_text(version)) + (binary ? " binary" : " ASCII");
        const auto got = assoc_read_back(object, version, binary, where);
        // When nothing usable comes back this combination is left and the loop goes on with the
        // remaining versions and kinds.
        if (!got) continue;
        EXPECT_EQ(got->dxf_type_name, object.dxf_type_name) << where;
        EXPECT_EQ(got->owner_handle, objects_test::kRoot) << where;
        EXPECT_EQ(got->reactors, object.reactors) << where;
        EXPECT_EQ(got->xdictionary_handle, object.xdictionary_handle) << where;
        EXPECT_EQ(got->data.index(), object.data.index()) << where;
        EXPECT_TRUE(got->data == object.data) << where;
      }
    }
  }
}

// A stored value and the value the reader gives back for it. The code of no value is the code of
// the group the reader stands at: the value handle's 330 in a value parameter, the flag's 290 in a
// variable, none at the end of a value dependency.
struct AssocTypedValueCase {
  const char* what;
  AssocValue stored;
  AssocValue back;  // code -1: no value, under the code of the context
};

// A value keeps its code when that code can carry its type. Otherwise it comes back under the
// default for the type: 40 for reals, 90 for 32-bit and 70 for 16-bit integers, 280 for bytes, 1
// for text and 320 for handles. So 0.5 stored under 90 returns under 40, and a handle stored under
// 5 returns under 320. The value itself does not change in any row.
const AssocTypedValueCase kAssocTypedValueCases[] = {
    {"real under its code", {42, 1.5}, {42, 1.5}},
    {"real without a code", {0, -2.25}, {40, -2.25}},
    {"32-bit under its code", {91, std::int32_t{-7}}, {91, std::int32_t{-7}}},
    {"32-bit without a code", {0, std::int32_t{70}}, {90, std::int32_t{70}}},
    {"32-bit under a code the binary form cannot hold", {82, std::int32_t{3}}, {90, std::int32_t{3}}},
    {"32-bit under an extended-data code", {1071, std::int32_t{4}}, {90, std::int32_t{4}}},
    {"16-bit under 70 that names the handle code", {70, std::int16_t{330}}, {70, std::int16_t{330}}},
    {"16-bit under 70 that names the flag code", {70, std::int16_t{290}}, {70, std::int16_t{290}}},
    {"16-bit under 70 that names itself", {70, std::int16_t{70}}, {70, std::int16_t{70}}},
    {"16-bit under 70", {70, std::int16_t{-5}}, {70, std::int16_t{-5}}},
    {"16-bit under another code", {71, std::int16_t{330}}, {71, std::int16_t{330}}},
    {"16-bit without a code", {0, std::int16_t{290}}, {70, std::int16_t{290}}},
    {"byte under its code", {281, std::uint8_t{200}}, {281, std::uint8_t{200}}},
    {"byte without a code", {0, std::uint8_t{1}}, {280, std::uint8_t{1}}},
    {"text under its code", {300, std::string("caret ^ and\nbreak")}, {300, std::string("caret ^ and\nbreak")}},
    {"text without a code", {0, std::string("d1*2")}, {1, std::string("d1*2")}},
    {"text under a marker code", {100, std::string("AcDbX")}, {1, std::string("AcDbX")}},
    {"handle under an arbitrary-handle code", {321, Handle{0x1A}}, {321, Handle{0x1A}}},
    {"handle under a plot-style code", {390, Handle{0x1B}}, {390, Handle{0x1B}}},
    {"handle without a code", {0, Handle{0x1C}}, {320, Handle{0x1C}}},
    {"handle under a pointer code, behind its tag", {330, Handle{0x1D}}, {330, Handle{0x1D}}},
    {"handle under an owner code, behind its tag", {360, Handle{0x1D}}, {360, Handle{0x1D}}},
    {"handle under the record's handle code", {5, Handle{0x1E}}, {320, Handle{0x1E}}},
    {"handle under a real code", {40, Handle{0x1F}}, {320, Handle{0x1F}}},
    {"real under a 32-bit code", {90, 0.5}, {40, 0.5}},
    {"no value", {0, std::monostate{}}, {-1, std::monostate{}}},
    {"no value under a code", {290, std::monostate{}}, {-1, std::monostate{}}},
};

// Replaces the placeholder -1 by the code that stands next in the tested context. Rows with a real
// code are returned as they are, so one table serves all three places.
AssocValue assoc_expected(const AssocTypedValueCase& c, std::int16_t context_code) {
  AssocValue v = c.back;
  if (v.code == -1) v.code = context_code;
  return v;
}

TEST(AssocWriterRoundTrip, TypedValuesComeBackAsTheReaderReadsThem) {
  for (const AssocTypedValueCase& c : kAssocTypedValueCases) {
    AssocAction action = assoc_sample_action(2);
    // Puts the case between the real and the integer of the sample. If the reader took one group
    // too many or too few for it, the entries after it would shift and the comparison of the whole
    // action would fail.
    action.value_params[0].values[1].value = c.stored;
    AssocVariable variable;
    variable.text_4 = "last text";
    variable.value = c.stored;
    variable.flag_1 = false;
    // The groups after the value are set to non-zero numbers, so a flag or integer swallowed by
    // the value, or a value left unread, changes them.
    variable.flag_2 = true;
    variable.int32_2 = 12;
    AssocValueDependency dependency{assoc_sample_dependency(false), 4, "name", c.stored};
    for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1032}) {
      for (bool binary : {false, true}) {
        const std::string where =
            std::string(c.what) + " " + std::string(code_text(version)) + (binary ? " binary" : " ASCII");
        // In a value parameter, between two values.
        if (const auto got = assoc_read_back(assoc_object("ASSOCACTION", action), version, binary, where)) {
          AssocAction want = action;
          // Behind a value here comes its handle, so a missing value takes code 330.
          want.value_params[0].values[1].value = assoc_expected(c, 330);
          const auto* a = std::get_if<AssocAction>(&got->data);
          ASSERT_NE(a, nullptr) << where;
          EXPECT_EQ(a->value_params[0].values[1].value, want.value_params[0].values[1].value) << where;
          EXPECT_TRUE(*a == want) << where << ": the values around it moved";
        }
        // In a variable, before its flags.
        if (const auto got = assoc_read_back(assoc_object("ASSOCVARIABLE", variable), version, binary, where)) {
          AssocVariable want = variable;
          // In a variable the flag comes next, so a missing value takes code 290.
          want.value = assoc_expected(c, 290);
          const auto* v = std::get_if<AssocVariable>(&got->data);
          ASSERT_NE(v, nullptr) << where;
          EXPECT_EQ(v->value, want.value) << where;
          EXPECT_TRUE(*v == want) << where << ": the values after it moved";
        }
        // At the end of a value dependency.
        if (const auto got = assoc_read_back(assoc_object("ASSOCVALUEDEPENDENCY", dependency), version, binary, where)) {
          AssocValueDependency want = dependency;
          // Nothing follows a value dependency's value, so the context code is 0.
          want.value = assoc_expected(c, 0);
          const auto* d = std::get_if<AssocValueDependency>(&got->data);
          ASSERT_NE(d, nullptr) << where;
          EXPECT_EQ(d->value, want.value) << where;
          EXPECT_TRUE(*d == want) << where;
        }
      }
    }
  }
}

// A solid body parameter with the ACIS data of a solid of a test drawing: the text goes out in the
// form of the ACIS text writer, comes back as a model, and a second write gives the same text.
TEST(AssocWriterRoundTrip, SolidBodyParameterKeepsItsAcisText) {
  std::optional<AcisData> acis;
  for (const auto& path : test_support::all_dxf_files()) {
    // Only these two drawings are tried, in the order the listing gives them.
    if (path.filename() != "TS1.dxf" && path.filename() != "example_2000.dxf") continue;
    auto read = read_dxf_file(path);
    if (!read) continue;
    for (const auto& e : read->document.entities) {
      const auto* solid = e ? e->get_if<Solid3D>() : nullptr;
      // The solid must have text that the model parser accepts, because the test compares the text
      // after it has been through a model. The first one that qualifies ends both loops.
      if (solid && !solid->modeler.acis.sat_text.empty() && AcisModel::from_sat(solid->modeler.acis.sat_text)) {
        acis = solid->modeler.acis;
        break;
      }
    }
    if (acis) break;
  }
  // Having no such solid is a matter of the test data, so the test is skipped and not failed.
  if (!acis) GTEST_SKIP() << "no solid with ACIS text among the test drawings";
  auto param = assoc_single<AssocAsmbodyActionParam>(1);
  param.body = *acis;
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1024, CadVersion::AC1032}) {
    for (bool binary : {false, true}) {
      const std::string where = std::string(code_text(version)) + (binary ? " binary" : " ASCII");
      const auto once = assoc_read_back(assoc_object("ASSOCASMBODYACTIONPARAM", param), version, binary, where);
      ASSERT_NE(once, nullptr);
      const auto* first = std::get_if<AssocAsmbodyActionParam>(&once->data);
      ASSERT_NE(first, nullptr) << where;
      EXPECT_TRUE(AcisModel::from_sat(first->body.sat_text).has_value()) << where;
      // Only the part without the body is compared with the input. The SAT text may change its
      // form on the first write, so the original text is no valid expectation.
      EXPECT_EQ(static_cast<const AssocSingleDependencyParam&>(*first), static_cast<const AssocSingleDependencyParam&>(param))
          << where;
      // Writes what was just read. By now the text has the writer's own form, so a second pass
      // must leave the whole record equal, which was not required of the first.
      const auto twice = assoc_read_back(*once, version, binary, where);
      ASSERT_NE(twice, nullptr);
      EXPECT_TRUE(twice->data == once->data) << where;
    }
  }
}

// The kinds whose bodies the family's other body writers write.
bool assoc_body_written_elsewhere(const AssocData& data) {
  return std::holds_alternative<AssocPathBasedSurfaceActionBody>(data) ||
         std::holds_alternative<AssocActionBody>(data) || std::holds_alternative<AssocPersSubentManager>(data) ||
         std::holds_alternative<Assoc2dConstraintGroup>(data) ||
         std::holds_alternative<AssocArrayCommonParameters>(data) ||
         std::holds_alternative<AssocArrayActionBody>(data) ||
         std::holds_alternative<AssocArrayModifyActionBody>(data) || std::holds_alternative<DimAssoc>(data) ||
         std::holds_alternative<PersSubentManager>(data) || std::holds_alternative<AssocViewRepActionBody>(data);
}

TEST(AssocWriterRoundTrip, TestDrawingsKeepTheirAssociativeObjects) {
  std::size_t compared = 0;
  writer_test::round_trip_test_drawings([&](const writer_test::RoundTrip& r) {
    // A handle also used by a table record or an entity does not identify the object alone after
    // writing. Such objects are left out below, because looking them up by handle could miss them.
    const std::set<Handle> shared = writer_test::table_record_handles(r.original);
    for (const auto& [h, object] : r.original.objects) {
      const auto* assoc = object ? object->get_if<AssociativeObject>() : nullptr;
      if (!assoc || shared.contains(h) || r.original.get_entity(h)) continue;
      const std::string at = r.where + " " + h.to_hex() + " " + assoc->dxf_type_name;
      const auto* back = r.back.get_object_as<AssociativeObject>(h);
      ASSERT_NE(back, nullptr) << at;
      EXPECT_EQ(back->dxf_type_name, assoc->dxf_type_name) << at;
      EXPECT_EQ(back->owner_handle, assoc->owner_handle) << at;
      EXPECT_EQ(back->reactors, assoc->reactors) << at;
      EXPECT_EQ(back->xdictionary_handle, assoc->xdictionary_handle) << at;
      EXPECT_EQ(back->data.index(), assoc->data.index()) << at;
      // The head of these kinds has been checked by now. Only the data comparison is left out, and
      // they do not add to the count.
      if (assoc_body_written_elsewhere(assoc->data)) continue;
      // The expected data goes through dxf_form first, unlike the records built in code above,
      // which are compared directly with what was stored.
      EXPECT_TRUE(back->data == objects_test::dxf_form(assoc->data)) << at;
      ++compared;
    }
  });
  // Guards against a run in which every object was skipped and nothing was compared.
  EXPECT_GT(compared, 0u);
}

}  // namespace
}  // namespace zaruziru
