/*
 * Class lists, object names and object records are checked in memory, without reading or writing a
 * drawing file. The class list tests cover lookup in any letter case, numbering from 500 and
 * copies that change independently. The visual style tests cover how defaults, a style's own
 * property list and its fixed fields combine, and how the 24-entry and 28-entry orders map to each
 * other. Most of the other tests pin default values, name tables and flags that callers depend on.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/objects/all_objects.hpp"

namespace zaruziru {
namespace {

TEST(DxfClassList, LooksNamesUpInAnyLetterCase) {
  DxfClassList list;
  list.add_if_absent(DxfClass::new_named("ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault"));
  ASSERT_NE(list.get("acdbdictionarywdflt"), nullptr);
  EXPECT_TRUE(list.contains("AcDbDictionaryWdflt"));
}

TEST(DxfClassList, AddIfAbsentKeepsTheFirstAndCopiesOnlyTheCount) {
  DxfClassList list;
  list.add_if_absent(DxfClass::new_named("LAYOUT", "AcDbLayout"));
  // The name matches in another letter case, so this adds no row. The count 7 is taken over, while
  // the class name and application name stay those of the first.
  DxfClass again = DxfClass::new_named("layout", "Other");
  again.instance_count = 7;
  again.application_name = "x";
  list.add_if_absent(again);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.classes()[0].cpp_class_name, "AcDbLayout");
  EXPECT_EQ(list.classes()[0].instance_count, 7);
  EXPECT_EQ(list.classes()[0].application_name, "ObjectDBX Classes");
}

TEST(DxfClassList, NumbersClassesFromFiveHundred) {
  DxfClassList list;
  list.add_if_absent(DxfClass::new_named("A", "a"));
  list.add_if_absent(DxfClass::new_named("B", "b"));
  list.add_if_absent(DxfClass::new_named("C", "c"));
  DxfClass numbered = DxfClass::new_named("D", "d");
  numbered.class_number = 600;
  list.add_if_absent(numbered);
  // A, B and C get 500, 501 and 502; a class that already has a number keeps it.
  EXPECT_EQ(list.get("C")->class_number, 502);
  EXPECT_EQ(list.get("D")->class_number, 600);
}

TEST(DxfClassList, PushKeepsBothRecordsAndIndexesTheLater) {
  DxfClassList list;
  DxfClass first = DxfClass::new_named("X", "first");
  first.class_number = 510;
  DxfClass second = DxfClass::new_named("x", "second");
  // Unlike add_if_absent, push neither merges equal names nor assigns a number, which is why the
  // second record still has 0. Lookup by name finds the record pushed last.
  list.push(first);
  list.push(second);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.get("X")->cpp_class_name, "second");
  EXPECT_EQ(list.classes()[0].class_number, 510);
  EXPECT_EQ(list.classes()[1].class_number, 0);
}

TEST(DxfClassList, DefaultClassesSkipNamesAlreadyListed) {
  DxfClassList list;
  list.add_default_classes();
  EXPECT_EQ(list.size(), 260u);
  // A second call finds all its names present, so the size stays at 260.
  list.add_default_classes();
  EXPECT_EQ(list.size(), 260u);
}

// A copy shares its original's classes until one of them changes: every change, of either side,
// leaves the other as it was, also for documents, which all start from the same list.
TEST(DxfClassList, ACopyAndItsOriginalChangeApart) {
  DxfClassList original;
  original.add_if_absent(DxfClass::new_named("LAYOUT", "AcDbLayout"));
  DxfClassList copy = original;
  DxfClass counted = DxfClass::new_named("layout", "AcDbLayout");
  counted.instance_count = 9;
  // An existing name changes only its count and push adds a row, so both kinds of change are made
  // on the copy while it may still share its classes.
  copy.add_if_absent(counted);
  copy.push(DxfClass::new_named("SCALE", "AcDbScale"));
  EXPECT_EQ(original.size(), 1u);
  EXPECT_EQ(original.get("LAYOUT")->instance_count, 0);
  EXPECT_FALSE(original.contains("SCALE"));
  EXPECT_EQ(copy.get("LAYOUT")->instance_count, 9);
  EXPECT_TRUE(copy.contains("scale"));

  // The roles are reversed here: the original changes through get_mut and clear, and the copy must
  // keep its count of 0 and its row.
  DxfClassList second = original;
  original.get_mut("layout")->instance_count = 4;
  original.clear();
  EXPECT_TRUE(original.empty());
  EXPECT_EQ(second.get("LAYOUT")->instance_count, 0);

  Document changed;
  // The size is taken before the changes, so it can be compared with that of a document created
  // afterwards.
  const std::size_t listed = changed.classes.size();
  changed.classes.push(DxfClass::new_named("OWNCLASS", "AcDbOwnClass"));
  // LAYOUT moves to the front here, while the new document still starts with ACDBDICTIONARYWDFLT.
  changed.classes.take_file_classes({DxfClass::new_named("LAYOUT", "AcDbLayout")});
  const Document fresh;
  EXPECT_EQ(fresh.classes.size(), listed);
  EXPECT_FALSE(fresh.classes.contains("OWNCLASS"));
  EXPECT_TRUE(changed.classes.contains("OWNCLASS"));
  EXPECT_EQ(fresh.classes.classes().front().dxf_name, "ACDBDICTIONARYWDFLT");
  EXPECT_EQ(changed.classes.classes().front().dxf_name, "LAYOUT");
}

// The file's rows first, numbered from 500 (a repeated name only updates the count, a row without
// a name is a row of its own), then the listed classes the file lacks, whatever their letter case,
// in list order, numbered on; a listed class of a name the file has is not listed twice.
TEST(DxfClassList, FileClassesComeFirstAndTheListedOnesTheFileLacksFollow) {
  DxfClassList list;
  list.push(DxfClass::new_named("Scale", "AcDbScale"));
  list.push(DxfClass::new_named("\xC3\xA9TAT", "AcDbEtat"));  // "ÉTAT"-like, not ASCII
  list.push(DxfClass::new_named("layout", "Listed"));
  list.push(DxfClass::new_named("", "Unnamed"));
  DxfClass counted = DxfClass::new_named("LAYOUT", "FromFile");
  counted.instance_count = 3;
  DxfClass repeated = DxfClass::new_named("Layout", "Again");
  repeated.instance_count = 5;
  // The rows from the file give three records, as "Layout" repeats "LAYOUT" and only raises its
  // count to 5. Of the listed classes, Scale and the unnamed one have no match and follow, which
  // makes five.
  list.take_file_classes({counted, DxfClass::new_named("", "FileUnnamed"), repeated,
                          DxfClass::new_named("\xC3\xA9tat", "FromFileToo")});
  ASSERT_EQ(list.size(), 5u);
  const std::vector<DxfClass>& c = list.classes();
  EXPECT_EQ(c[0].cpp_class_name, "FromFile");
  EXPECT_EQ(c[0].instance_count, 5);
  EXPECT_EQ(c[1].cpp_class_name, "FileUnnamed");
  // Both spellings share the bytes 0xC3 0xA9 and differ only in ASCII letters, so the listed class
  // counts as present.
  EXPECT_EQ(c[2].cpp_class_name, "FromFileToo");
  EXPECT_EQ(c[3].cpp_class_name, "AcDbScale");
  EXPECT_EQ(c[4].cpp_class_name, "Unnamed");
  for (std::size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i].class_number, static_cast<std::int16_t>(500 + i)) << i;
  // Comparing addresses shows that the name index points at the new positions, not at those from
  // before the merge.
  EXPECT_EQ(list.get("SCALE"), &c[3]);
  EXPECT_EQ(list.get("layout"), &c[0]);
}

// Classes below 500 take the numbers after the highest, in list order; a copy keeps its own.
TEST(DxfClassList, UnnumberedClassesTakeTheNextNumbersInListOrder) {
  DxfClassList list;
  // The first element fixes the pair type, so the others can be plain braces. B and D are below
  // 500 and count as unnumbered.
  for (const auto& [name, number] : {std::pair{"A", 510}, {"B", 0}, {"C", 700}, {"D", 499}}) {
    DxfClass c = DxfClass::new_named(name, name);
    c.class_number = static_cast<std::int16_t>(number);
    list.push(c);
  }
  const DxfClassList before = list;
  // The argument is the highest number in use and the result is the highest afterwards: B gets
  // 701, D gets 702. The gap after 510 is not filled.
  EXPECT_EQ(list.number_unnumbered(700), 702);
  EXPECT_EQ(list.get("B")->class_number, 701);
  EXPECT_EQ(list.get("D")->class_number, 702);
  EXPECT_EQ(list.get("A")->class_number, 510);
  EXPECT_EQ(before.get("B")->class_number, 0);
  // With nothing left to number, the argument comes back unchanged and D keeps 702.
  EXPECT_EQ(list.number_unnumbered(800), 800);
  EXPECT_EQ(list.get("d")->class_number, 702);
}

struct CanonicalRow {
  const char* in;
  const char* out;
};

TEST(ObjectNames, CanonicalObjectName) {
  // The AcDb prefix is dropped in any letter case and the rest is put in capitals. Some names need
  // more than that: the manager is shortened to PERSUBENTMGR, and ALIGNEDIM gains its second D.
  const CanonicalRow rows[] = {
      {"AcDbAssocNetwork", "ASSOCNETWORK"},      {"acdbassocaction", "ASSOCACTION"},
      {"AcDbPersSubentManager", "PERSUBENTMGR"}, {"ACDBASSOC", "ASSOC"},
      {"DIMASSOC", "DIMASSOC"},                  {"AcDbDimAssoc", "DIMASSOC"},
      {"ACDBASSOCALIGNEDIMACTIONBODY", "ASSOCALIGNEDDIMACTIONBODY"},
      {"layout", "LAYOUT"},                      {"", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(canonical_object_name(r.in), r.out) << r.in;
}

TEST(ObjectNames, AssociativeClassTable) {
  // Lookup accepts both the DXF spelling and the short form, and gives no value for a class
  // outside the table.
  EXPECT_EQ(assoc_class_name("ACDBASSOCALIGNEDIMACTIONBODY"), "AcDbAssocAlignedDimActionBody");
  EXPECT_EQ(assoc_class_name("DIMASSOC"), "AcDbDimAssoc");
  EXPECT_EQ(assoc_class_name("assocaction"), "AcDbAssocAction");
  EXPECT_FALSE(assoc_class_name("LAYOUT").has_value());
  EXPECT_TRUE(is_associative_class_name("AcDbAssoc3PointAngularDimActionBody"));
  // Having the ACDBASSOC prefix is not enough; the name must be in the table.
  EXPECT_FALSE(is_associative_class_name("ACDBASSOCSOMETHING"));
}

TEST(ObjectNames, KindsAndFamilies) {
  EXPECT_EQ(misc_object_dxf_name(MiscObjectKind::Other), "");
  EXPECT_EQ(misc_object_dxf_name(MiscObjectKind::SpatialIndex), "SPATIAL_INDEX");
  EXPECT_EQ(misc_object_dxf_name(MiscObjectKind::ViewRepModelSpaceSource), "ACDBVIEWREPMODELSPACESOURCE");
  EXPECT_EQ(object_kind_name(ObjectKind::UnknownObject), "UnknownObject");
  // Pins the enumerator's number, so this fails if inserting or removing a kind shifts it.
  EXPECT_EQ(static_cast<int>(ObjectKind::UnknownObject), 34);
  UnderlayDefinition dgn;
  // The DXF name of these two records follows from their kind field, so one record type covers
  // several names.
  dgn.underlay_kind = UnderlayKind::Dgn;
  EXPECT_EQ(dgn.dxf_name(), "DGNDEFINITION");
  ObjectContextData context;
  context.context_kind = ContextDataKind::HatchView;
  EXPECT_EQ(context.dxf_name(), "ACDB_HATCHVIEWCONTEXTDATA_CLASS");
}

TEST(ObjectRecords, CloneCopiesDeeply) {
  Dictionary d;
  d.handle = Handle{5};
  d.add_entry("A", Handle{6});
  ObjectPtr copy = d.clone();
  auto* c = copy->get_if<Dictionary>();
  ASSERT_NE(c, nullptr);
  // Changing the clone's entry must leave the original's at 6, which shows that the entries are
  // not shared.
  c->entries[0].handle = Handle{7};
  EXPECT_EQ(d.entries[0].handle, Handle{6});
  EXPECT_EQ(copy->handle, Handle{5});
  // Asking for a type the object does not have gives null.
  EXPECT_EQ(copy->get_if<Layout>(), nullptr);
}

TEST(SortEntitiesTable, SetSortHandleAppendsThenReplaces) {
  SortEntitiesTable t;
  EXPECT_EQ(t.source_version, 255);
  // The result tells whether an entry was replaced: false for the two new entities, true when
  // entity 1 gets another sort handle. Replacing keeps the entry's position.
  EXPECT_FALSE(t.set_sort_handle(Handle{1}, Handle{10}));
  EXPECT_FALSE(t.set_sort_handle(Handle{2}, Handle{11}));
  EXPECT_TRUE(t.set_sort_handle(Handle{1}, Handle{12}));
  ASSERT_EQ(t.entries.size(), 2u);
  EXPECT_EQ(t.entries[0].entity, Handle{1});
  EXPECT_EQ(t.entries[0].sort, Handle{12});
}

TEST(Scale, UnitScaleWithinOneTenBillionth) {
  // The tolerance lies between the two differences tested, 1e-11 and 1e-9.
  EXPECT_TRUE(Scale("1:1", 1.0, 1.0 + 1e-11).is_unit_scale);
  EXPECT_FALSE(Scale("1:1", 1.0, 1.0 + 1e-9).is_unit_scale);
}

TEST(SmallRecords, ConstructorDefaults) {
  DictionaryVar var("", "x");
  EXPECT_EQ(var.name, "");
  EXPECT_EQ(var.value, "x");
  EXPECT_EQ(var.schema, 0);
  PlotSettings ps("Setup");
  EXPECT_EQ(ps.plot.page_setup_name, "Setup");
  EXPECT_EQ(ps.plot.plot_type, 4);
  EXPECT_EQ(ps.plot.shade_plot_resolution, 2);
  EXPECT_EQ(ps.plot.shade_plot_dpi, 300);
  EXPECT_EQ(ps.plot.scale_numerator, 1.0);
  EXPECT_EQ(ps.plot.standard_scale_factor, 1.0);
  EXPECT_EQ(ps.plot.shade_plot_mode, 0);
  Layout layout("L");
  // A layout has the same plot fields as PlotSettings but other defaults: plot type 5 instead of 4
  // and resolution 0 instead of 2.
  EXPECT_EQ(layout.plot.plot_type, 5);
  EXPECT_EQ(layout.plot.shade_plot_resolution, 0);
  MLineStyle m("S");
  EXPECT_DOUBLE_EQ(m.start_angle, std::numbers::pi / 2);
  EXPECT_TRUE(m.elements.empty());
  MultiLeaderStyle ml("S");
  EXPECT_EQ(ml.landing_gap, 0.09);
  EXPECT_EQ(ml.dogleg_length, 0.36);
  EXPECT_EQ(ml.break_gap, 0.125);
  EXPECT_EQ(ml.leader_line_weight.to_number(), -2);
  Group g;
  g.entities = {Handle{3}, Handle{4}};
  EXPECT_TRUE(g.contains(Handle{4}));
  EXPECT_FALSE(g.contains(Handle{5}));
}

TEST(PlotFlags, RoundTripKeepsTheFlagsAndOtherBits) {
  // The values include single bits, all of the low 15 bits and the top bit of the 16, so bits
  // without a flag of their own must survive too.
  for (std::uint32_t v : {0u, 1u, 0x7FFFu, 0x8100u, 0xFFFFu, 640u}) EXPECT_EQ(PlotFlags::from_value(v).to_value(), v & 0xFFFF);
}

// The six fields hold different numbers, so a value found in the list shows which field it came
// from.
VisualStyle fixed_style() {
  VisualStyle s;
  s.face_lighting_model = 1;
  s.face_lighting_quality = 2;
  s.face_color_mode = 3;
  s.face_modifiers = 4;
  s.edge_style_model = 5;
  s.edge_style = 6;
  return s;
}

TEST(VisualStyleProperties, EmptyListGivesDefaultsWithTheFixedFields) {
  auto list = build_visual_style_properties(fixed_style());
  ASSERT_EQ(list.size(), 28u);
  // Position 2 takes face_color_mode and position 8 takes edge_style. Positions 4 and 6 show
  // defaults, as the style has no list of its own.
  EXPECT_EQ(list[2].value, VisualStylePropertyValue{std::int32_t{3}});
  EXPECT_EQ(list[8].value, VisualStylePropertyValue{std::int32_t{6}});
  EXPECT_EQ(list[4].value, VisualStylePropertyValue{0.6});
  EXPECT_EQ(list[6].value, VisualStylePropertyValue{Color::index(7)});
  EXPECT_EQ(list[18].value, VisualStylePropertyValue{std::int32_t{6}});
  for (const auto& p : list) EXPECT_EQ(p.flags, 1);
}

TEST(VisualStyleProperties, FixedFieldsWinOverTheOwnList) {
  VisualStyle s = fixed_style();
  s.properties = build_visual_style_properties(s);
  // Position 2 is backed by face_color_mode, so 99 gives way to 3. Position 5 has no fixed field,
  // so the list's 12.0 replaces the default.
  s.properties[2].value = VisualStylePropertyValue{std::int32_t{99}};
  s.properties[5].value = VisualStylePropertyValue{12.0};
  auto list = build_visual_style_properties(s);
  EXPECT_EQ(list[2].value, VisualStylePropertyValue{std::int32_t{3}});
  EXPECT_EQ(list[5].value, VisualStylePropertyValue{12.0});
}

// The older list holds its settings in the order of the DWG record: 175 (position 12 of the newer
// list) is its entry 19, after 174.
TEST(VisualStyleProperties, OlderListMapsIntoItsNewPlaces) {
  VisualStyle s = fixed_style();
  // Each entry holds 100 plus its position, so the results show where it came from: 119 at
  // position 12 is old entry 19, and 100 at position 4 is old entry 0.
  for (int i = 0; i < 24; ++i) s.properties.push_back({VisualStylePropertyValue{std::int32_t{100 + i}}, 1});
  auto list = build_visual_style_properties(s);
  EXPECT_EQ(list[12].value, VisualStylePropertyValue{std::int32_t{119}});
  EXPECT_EQ(list[13].value, VisualStylePropertyValue{std::int32_t{106}});
  EXPECT_EQ(list[24].value, VisualStylePropertyValue{std::int32_t{117}});
  EXPECT_EQ(list[25].value, VisualStylePropertyValue{std::int32_t{120}});
  EXPECT_EQ(list[4].value, VisualStylePropertyValue{std::int32_t{100}});
  // A list that already has 24 entries is returned as it is.
  EXPECT_EQ(older_visual_style_properties(s), s.properties);
}

TEST(VisualStyleProperties, OlderListFromANewerOne) {
  auto older = older_visual_style_properties(fixed_style());
  ASSERT_EQ(older.size(), 24u);
  // The comparison includes the stored type, so a 32-bit zero would not pass for this entry.
  EXPECT_EQ(older[18].value, VisualStylePropertyValue{std::int16_t{0}});
  EXPECT_EQ(older[19].value, VisualStylePropertyValue{std::int32_t{1}});
  EXPECT_EQ(older[23].value, VisualStylePropertyValue{0.0});
  // The same 0.6 stands at position 4 of the 28-entry list.
  EXPECT_EQ(older[0].value, VisualStylePropertyValue{0.6});
}

TEST(VisualStyleProperties, FurtherEntriesNeedFiftyEightProperties) {
  VisualStyle s;
  for (int i = 0; i < 58; ++i) s.properties.push_back({VisualStylePropertyValue{std::int32_t{i}}, 1});
  auto own = further_visual_style_properties(s);
  // 58 properties are the 28 of the newer list and 30 further ones, so the first further entry is
  // number 28.
  ASSERT_EQ(own.size(), 30u);
  EXPECT_EQ(own[0].value, VisualStylePropertyValue{std::int32_t{28}});
  // With 57 properties the style's own further entries are not used at all; the 30 come from the
  // defaults.
  s.properties.pop_back();
  auto defaults = further_visual_style_properties(s);
  ASSERT_EQ(defaults.size(), 30u);
  EXPECT_EQ(defaults[26].value, VisualStylePropertyValue{std::string("strokes_ogs.tif")});
  EXPECT_EQ(defaults[23].flags, 0);
  EXPECT_EQ(defaults[13].value, VisualStylePropertyValue{Color::rgb(0, 0, 0)});
}

}  // namespace
}  // namespace zaruziru
