// The named-class kinds of point clouds, referenced models, map images, view representations, view
// styles and data objects: each, filled with values away from its defaults, is written in every
// version and both forms and read back to the same record; the drawings of the test set keep theirs.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>

#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "object_test_support.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {
namespace {

using objects_test::kRoot;

// Crossed with the ASCII and binary forms, these seven entries give fourteen files for each case
// of the list. AC1027 and AC1032 lie on either side of the one difference the expected records
// know, the display name and flags of the view styles.
constexpr std::array kNamedBodyVersions = {CadVersion::Unknown, CadVersion::AC1015, CadVersion::AC1018,
                                           CadVersion::AC1021,  CadVersion::AC1024, CadVersion::AC1027,
                                           CadVersion::AC1032};

// Wraps a record as an object without handle or owner; the callers set both before inserting it
// into a document. The kind is not passed in but follows from the alternative the variant holds.
MiscObjectRecord named_body_object(RenderViewRepVariant value) {
  MiscObjectRecord object;
  // The cast holds only while the alternatives of RenderViewRepVariant stand in the same order as
  // the enumerators of MiscObjectKind. The index has to be taken before the next line moves the
  // value away.
  object.value.kind = static_cast<MiscObjectKind>(value.index());
  object.value.data = RenderViewRepDataBox(RenderViewRepData{std::move(value)});
  return object;
}

// ---------------------------------------------------------------------------------------------
// Filled records

PointCloudDefFields named_body_cloud_fields() {
  PointCloudDefFields d;
  d.version = 3;
  d.file = "C:\\scans\\site.rcp";
  d.loaded = true;
  // 2 to the 40th is 1099511627776, too large for 32 bits, so a count narrowed anywhere between
  // write and read comes back different. It is written under group 160.
  d.point_count = std::int64_t{1} << 40;
  d.extents_min = {-1.5, -2.5, -3.5};
  d.extents_max = {100.25, 200.5, 300.75};
  return d;
}

PointCloudColorMap named_body_color_map() {
  PointCloudColorMap c;
  c.version = 2;
  c.default_intensity = "Intensity ramp";
  c.default_elevation = "Elevation ramp";
  c.default_classification = "Classes";
  // The ramp without entries stands between two filled ones: after its count of 0 the reader must
  // start the next ramp at once, or the third ramp is lost or shifted.
  c.ramps = {{1, {"red", "green", "blue"}}, {-4, {}}, {3, {"grey"}}};
  c.classification_ramps = {{7, {"ground", "vegetation"}}};
  return c;
}

NavisworksModelDef named_body_navisworks() {
  NavisworksModelDef d;
  d.flags = 5;
  d.path = "models/plant.nwd";
  d.status = true;
  d.extents_min = {1, 2, 3};
  d.extents_max = {4, 5, 6};
  d.host_visible = true;
  return d;
}

GeomapImage named_body_geomap() {
  GeomapImage g;
  g.class_version = 2;
  g.origin = {1000.5, 2000.25, 0.0};
  g.size = {640.0, 480.5};
  g.display_properties = 15;
  g.clipping_enabled = true;
  g.brightness = 50;
  // 200 and 255 lie above 127, so reading them as signed bytes would give -56 and -1 and fail the
  // comparison.
  g.contrast = 200;
  g.fade = 255;
  return g;
}

// Used by both the view representation and the model-space source. The negative parts test the
// sign of the 90 and 70 groups, and the last byte, 255, tests that bytes come back unsigned.
Guid named_body_guid() {
  Guid g;
  g.data1 = -123456;
  g.data2 = 4660;
  g.data3 = -2;
  g.data4 = {1, 2, 3, 4, 5, 6, 7, 255};
  return g;
}

// Fills the lists and switches on the optional parts, the counterpart of the plain record below.
// Several values are picked so that ViewRepresentations can find them by code and text, so
// changing one here means changing the expected groups there.
ViewRep named_body_view_rep() {
  ViewRep v;
  v.header_values = {1, 2, 3, -4, 5};
  v.name = "Front view";
  v.scale = 48;
  v.status = 3;
  v.description = "Base view of the housing";
  // 34359738368, beyond 32 bits, as are database_id and tail_id below; each needs a 64-bit group
  // to survive.
  v.source_id = std::int64_t{1} << 35;
  v.source_enabled = true;
  v.source_version = 2;
  v.source_model = -77;
  v.source_guid = named_body_guid();
  v.geometry_marker = 9;
  // Gives -1, -0.5, 0, 0.5 and so on, a different value in each place, so an exchanged or dropped
  // element shows in the comparison. Halves are exact in binary and lose nothing as text.
  for (std::size_t i = 0; i < v.transform.size(); ++i) v.transform[i] = 0.5 * static_cast<double>(i) - 1.0;
  v.transform_version = 4;
  v.database_id = 99999999999;
  v.geometry_version = 6;
  v.geometry_marker_id = 7;

  // The four sketches differ in geometry: none, two points, three points, counted lists. This
  // first one leaves geometry at its default, which is written as 90 = 0.
  ViewRepSketch none;
  none.leading_values = {10, 11};
  none.members = {{Handle{0x51}, true}, {Handle{0x52}, false}};
  none.middle_value = 12;
  none.first_flag = true;
  none.last_flag = true;
  // Starts as a copy, so it keeps the leading values, the middle value 12 and the first flag, and
  // changes only the members, the geometry and the last flag.
  ViewRepSketch two = none;
  two.members = {};
  two.geometry = SketchTwoPoints{23, {1, 2, 3}, {4, 5, 6}};
  two.last_flag = false;
  ViewRepSketch three;
  three.geometry = SketchThreePoints{11, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.25, 0.5, 0.75, 1.0}};
  ViewRepSketch curve;
  SketchCountedLists lists;
  lists.flags = {true, false};
  lists.value = 8;
  lists.real_value = 2.5;
  // The leading number of each of the three lists equals the length of its last part: 2 for two
  // reals, 0 for the empty second list, 1 for the single point.
  lists.first_reals = {2, 30, 31, {0.1, 0.2}};
  lists.second_reals = {0, 32, 33, {}};
  lists.points = {1, 34, 35, {{7, 8, 9}}};
  curve.geometry = lists;
  // The sketch without geometry must stay first: the group test searches for its middle value 12,
  // which the second sketch repeats, and takes the first match.
  v.sketches = {none, two, three, curve};

  v.related = {Handle{0x60}, Handle{0x61}};
  v.source_manager = Handle{0x62};
  v.owned = {Handle{0x63}, Handle{0x64}};
  // A null handle stands first here and last in linked, so a null that is dropped instead of
  // written as 0 would shift or shorten the list.
  v.optional = {Handle{}, Handle{0x65}};
  v.position = {12.5, -7.25};
  v.rotation = 0.785;
  v.orientation = Handle{0x66};
  v.active = true;
  v.projection = 2;
  v.linked = {Handle{0x67}, Handle{}};
  v.section_paths = {{"A-A", {Handle{0x70}, Handle{0x71}, Handle{0x72}}}, {"B-B", {Handle{0x73}}}};
  // In this record the action link follows the mode as a 360 group; the plain record, with mode 0
  // and no action, has no such group.
  v.mode = 1;
  v.action = Handle{0x68};
  v.has_parent = true;
  v.parent = Handle{0x69};
  v.tail_version = 3;
  v.tail_state = -1;
  v.tail_id = 1234567890123;
  v.path_count = 2;
  v.block_path_version = 5;
  v.block_path_id = -5;
  // With this flag set the block path stands between the tail's flag and the style; with it clear,
  // as in the plain record, the style follows the flag directly.
  v.block_path_enabled = true;
  v.block_path = BlockPath{"*U12", 17, {{1, 2, Handle{0x80}}, {200, 0, Handle{0x81}}}};
  v.style = Handle{0x6A};
  return v;
}

// The smallest view representation: no lists, no optional parts.
ViewRep named_body_plain_view_rep() {
  ViewRep v;
  v.name = "Top";
  // has_parent stays false while the parent is set: the handle is written all the same, as 290 = 0
  // followed by 330 = 69.
  v.parent = Handle{0x69};
  v.style = Handle{0x6A};
  return v;
}

ViewRepModelSpaceSource named_body_model_space_source() {
  ViewRepModelSpaceSource s;
  s.enabled = true;
  s.values = {1, 2, 3, 4, 5, -6};
  // Indices 0, 5, 10 and so on get 1.0, the others an eighth of their index, so 1 gives 0.125 and
  // 7 gives 0.875. Eighths are exact in binary, so their text form reads back to the same double.
  for (std::size_t i = 0; i < s.transform.size(); ++i) s.transform[i] = i % 5 == 0 ? 1.0 : 0.125 * i;
  s.source_version = 2;
  s.status = 1;
  s.model = Handle{0x1F};
  s.guid = named_body_guid();
  s.references = {Handle{0x90}, Handle{0x91}};
  // Two different numbers, so that their order shows: they are written as 90 = 7 and then 90 = 5,
  // just before the orientation handle.
  s.tail = {7, 5};
  s.orientation = Handle{0x92};
  return s;
}

// The part shared by the detail and the section style. Its display name and flags come back only
// from AC1032 on, which is why both styles need an expected record of their own.
ModelDocViewStyle named_body_style_base() {
  ModelDocViewStyle b;
  b.base_version = 1;
  b.description = "Imperial24";
  b.modified = true;
  b.display_name = "Imperial 24";
  b.base_flags = 3;
  return b;
}

DetailViewStyle named_body_detail_style() {
  DetailViewStyle s;
  s.base = named_body_style_base();
  s.flags = 3;
  s.identifier_style = Handle{0x11};
  s.identifier_color = Color::from_aci(1);
  s.identifier_height = 0.24;
  s.arrow_symbol = Handle{0x12};
  // Colour index 256 means by layer and 0, used for the label, means by block; both must come back
  // as such and not as a plain palette colour.
  s.arrow_color = Color::from_aci(256);
  s.arrow_size = 0.18;
  s.identifier_excluded = "IOQSXZ";
  s.identifier_offset = 0.36;
  s.identifier_placement = 3;
  s.boundary_linetype = Handle{0x16};
  s.boundary_line_weight = 25;
  s.boundary_color = Color::from_aci(2);
  s.label_style = Handle{0x13};
  s.label_color = Color::from_aci(0);
  s.label_height = 0.3;
  s.label_attachment = 1;
  s.label_offset = 0.75;
  s.label_alignment = 2;
  // The doubled backslashes are C++ escapes; the stored text has single ones, as in \AcVar and
  // \PSCALE. It must pass through as plain text, without the field or formatting codes being acted
  // on.
  s.label_pattern = "%<\\AcVar ViewType>%\\PSCALE";
  s.version = 1;
  s.connection_linetype = Handle{0x17};
  s.connection_line_weight = 13;
  s.connection_color = Color::from_aci(3);
  s.border_linetype = Handle{0x18};
  s.border_line_weight = 50;
  s.border_color = Color::from_aci(4);
  s.model_edge = 2;
  return s;
}

SectionViewStyle named_body_section_style() {
  SectionViewStyle s;
  s.base = named_body_style_base();
  s.flags = 102;
  s.identifier_style = Handle{0x11};
  s.identifier_color = Color::from_aci(1);
  s.identifier_height = 0.24;
  s.arrow_start_symbol = Handle{0x12};
  s.arrow_end_symbol = Handle{0x14};
  s.arrow_color = Color::from_aci(5);
  s.arrow_size = 0.18;
  s.identifier_excluded = "IOQ";
  s.arrow_extension = 0.12;
  s.identifier_placement = 1;
  s.identifier_offset = 0.5;
  s.arrow_placement = 2;
  s.plane_linetype = Handle{0x16};
  s.plane_line_weight = 35;
  s.plane_color = Color::from_aci(6);
  s.bend_linetype = Handle{0x17};
  s.bend_line_weight = 18;
  s.bend_color = Color::from_aci(7);
  s.bend_length = 0.4;
  s.end_overshoot = 0.05;
  s.end_length = 0.2;
  s.label_style = Handle{0x13};
  s.label_color = Color::from_aci(8);
  s.label_height = 0.3;
  s.label_attachment = 1;
  s.label_offset = 0.75;
  s.label_alignment = 3;
  s.label_pattern = "SECTION %<\\AcVar ViewSectionStartId>%";
  s.hatch_color = Color::from_aci(9);
  s.hatch_background = Color::from_aci(257);
  s.hatch_pattern = "ANSI31";
  s.hatch_scale = 2.0;
  s.hatch_transparency = 40;
  // The count is written before the angles, as 90 = 3 and then three 40 groups. The middle angle
  // needs its 17 digits to read back to the same double, and the group test expects exactly that
  // text.
  s.hatch_angles = {0.0, 1.5707963267948966, 3.0};
  s.version = 2;
  // The two flags differ because they are written next to each other under the same code, 290;
  // equal values would hide an exchange.
  s.first_flag = true;
  s.second_flag = false;
  return s;
}

DataTable named_body_data_table() {
  DataTable t;
  t.flags = 3;
  // Must equal the number of cells in each column. The cells are written without a count of their
  // own, so the row count is what tells a reader where a column ends.
  t.row_count = 3;
  t.name = "Bolts";
  // Each cell has a type, a number and a text, and both values are written whatever the type. The
  // last cell of the second column fills both, so neither can be dropped unnoticed.
  t.columns = {{1, "Size", {{1, 0.0, "M6"}, {1, 0.0, "M8"}, {1, 0.0, "M10"}}},
               {2, "Mass", {{2, 0.5, ""}, {2, 1.25, ""}, {2, -2.0, "heavy"}}}};
  return t;
}

DataLink named_body_data_link() {
  DataLink d;
  d.data_adapter = "AcExcel";
  d.description = "Parts list";
  d.tooltip = "Linked from parts.xlsx";
  d.connection_string = "parts.xlsx!Sheet1!A1:D20";
  d.option = 1;
  d.update_option = 1179649;
  d.flags = 2;
  d.update_time = {2024, 5, 17, 13, 45, 30, 250};
  d.path_option = 1;
  d.update_status = -2;
  d.update_status_message = "Updated";
  // The order of the two entries matters for the comparison. In the file the handle comes first
  // and the key after it, the reverse of the order here.
  d.custom_data = {{"ACEXCEL_UPDATEOPTIONS", Handle{0x30}}, {"ACEXCEL_CONNECTION", Handle{0x31}}};
  d.hard_owner = Handle{0x32};
  return d;
}

TvDeviceProperties named_body_device() {
  TvDeviceProperties t;
  t.flags = 0x1F;
  t.max_regen_threads = 4;
  t.palette_highlight_91 = 7;
  // 8589934592, which does not fit in 32 bits; the negative value below tests the sign of its
  // neighbour.
  t.palette_highlight_160 = std::int64_t{1} << 33;
  t.palette_highlight_161 = -9;
  t.geometry_shader = 2;
  t.blending = 1;
  t.antialiasing = 3.0;
  t.reserved = 0.125;
  return t;
}

ContextDataManager named_body_context_manager() {
  ContextDataManager c;
  c.object_context = Handle{0x40};
  // The sub-manager without entries stands in the middle, so that reading must go from its count
  // of 0 straight to the handle of the next one.
  c.sub_managers = {{Handle{0x41}, {{Handle{0x42}, "ACDB_ANNOTATIONSCALES"}, {Handle{0x43}, "1:2"}}},
                    {Handle{0x44}, {}},
                    {Handle{0x45}, {{Handle{0x46}, "1:10"}}}};
  return c;
}

// One kind's record as the write should bring it back: the view styles keep their display name and
// flags from AC1032 on only.
using NamedBodyExpected = std::function<RenderViewRepVariant(CadVersion)>;

// One entry of the list below. The name appears only in failure messages; a third member given as
// {} leaves the function empty, and the test then compares with the value itself in each version.
struct NamedBodyCase {
  std::string name;
  RenderViewRepVariant value;
  NamedBodyExpected expected;  // empty: the value itself
};

template <class Style>
NamedBodyExpected named_body_style_expected(Style style) {
  // The style is captured by value because the function outlives this call: it is stored in the
  // case and called once for each version and form.
  return [style](CadVersion version) -> RenderViewRepVariant {
    Style s = style;
    // For AC1027 a display name of "Imperial 24" is expected back as an empty string and flags of
    // 3 as 0; the description and the modified flag are expected in each version.
    if (version < CadVersion::AC1032) {
      s.base.display_name.clear();
      s.base.base_flags = 0;
    }
    return s;
  };
}

// The persistent sub-entity manager is left out because it reads back as an AssociativeObject,
// which the loop over these cases would not find; it has its own test. A new kind whose write
// loses something in some version needs a function as its third member.
std::vector<NamedBodyCase> named_body_cases() {
  return {
      {"point cloud definition", PointCloudDef{named_body_cloud_fields()}, {}},
      {"extended point cloud definition", PointCloudDefEx{named_body_cloud_fields()}, {}},
      {"point cloud reactor", PointCloudDefReactor{-3}, {}},
      {"extended point cloud reactor", PointCloudDefReactorEx{4}, {}},
      {"point cloud colour map", named_body_color_map(), {}},
      {"empty point cloud colour map", PointCloudColorMap{}, {}},
      {"coordination model", named_body_navisworks(), {}},
      {"map image", named_body_geomap(), {}},
      {"view representation", named_body_view_rep(), {}},
      {"plain view representation", named_body_plain_view_rep(), {}},
      {"view representation source manager", ViewRepSourceMgr{true, Handle{0x33}, 4}, {}},
      {"view representation standard", ViewRepStandard{{1, -2, 3, 4, 5, 6}}, {}},
      {"view representation orientation", ViewRepOrientation{{1, 2, 3}, {4, 5, 6}, {0, 0, 1}}, {}},
      {"view representation section definition", ViewRepSectionDefinition{3, 12.5, {{5, -6}}}, {}},
      {"model space selection set", ViewRepModelSpaceViewSelSet{2, {Handle{0x20}, Handle{0x21}, Handle{0x22}}}, {}},
      {"model space source", named_body_model_space_source(), {}},
      {"detail view style", named_body_detail_style(), named_body_style_expected(named_body_detail_style())},
      {"section view style", named_body_section_style(), named_body_style_expected(named_body_section_style())},
      {"data table", named_body_data_table(), {}},
      {"data link", named_body_data_link(), {}},
      {"data link without custom data", DataLink{}, {}},
      {"motion path", MotionPath{1, Handle{0x34}, Handle{0x35}, Handle{0x36}, -3, 30, true}, {}},
      {"curve path", CurvePath{2, Handle{0x37}}, {}},
      {"point path", PointPath{-1, {1.5, 2.5, 3.5}}, {}},
      {"device properties", named_body_device(), {}},
      {"context data manager", named_body_context_manager(), {}},
  };
}

// Writes each case into a document of its own, so 26 cases in seven versions and two forms make
// 364 round trips, and one object cannot disturb another.
TEST(NamedClassBodyRoundTrip, EveryKindReadsBackAsWritten) {
  for (const NamedBodyCase& c : named_body_cases()) {
    for (CadVersion version : kNamedBodyVersions) {
      for (bool binary : {false, true}) {
        // The loops share the same assertions, so this text is what tells which case, version and
        // form failed.
        const std::string where = c.name + " " + std::string(code_text(version)) + (binary ? " binary" : " ASCII");
        Document d = Document::with_version(version);
        MiscObjectRecord object = named_body_object(c.value);
        // The handle comes from the document and must be set before the insert; the same handle
        // finds the object again in the document read back.
        object.handle = d.allocate_handle();
        object.owner_handle = kRoot;
        object.reactors = {kRoot};
        d.insert_object(object);
        auto back = read_dxf_bytes(writer_test::file_bytes(d, binary));
        // A failed ASSERT leaves the test at once, which is needed here because the next line
        // dereferences the result. The EXPECT checks further down let the remaining cases run.
        ASSERT_TRUE(back) << where;
        const auto* got = back->document.get_object_as<MiscObjectRecord>(object.handle);
        ASSERT_NE(got, nullptr) << where;
        EXPECT_EQ(got->owner_handle, kRoot) << where;
        EXPECT_EQ(got->reactors, object.reactors) << where;
        EXPECT_EQ(got->value.kind, object.value.kind) << where;
        // Checked before the comparison below, which dereferences the pointer.
        ASSERT_NE(got->value.data.get(), nullptr) << where;
        const RenderViewRepVariant want = c.expected ? c.expected(version) : c.value;
        // The comparison covers the alternative held as well as its values. EXPECT_TRUE reports no
        // more than false, so a failure does not show which field differs.
        EXPECT_TRUE(got->value.data.get()->value == want) << where;
      }
    }
  }
}

// The persistent sub-entity manager is read with the associative family, into the same record.
TEST(NamedClassBodyRoundTrip, PersistentSubentityManagerReadsBackWithTheAssociativeFamily) {
  PersSubentManager m;
  m.class_version = 1;
  m.reserved_1 = 2;
  m.reserved_2 = 3;
  // The declared counts disagree with the lists on purpose of the check: 5 against two steps, 0
  // against three sub-entities. They must come back as stored and not be recomputed from the list
  // lengths.
  m.steps_declared = 5;
  m.subentities_declared = 0;
  m.steps = {10, 20};
  m.subentities = {7, 8, 9};
  for (bool binary : {false, true}) {
    Document d = Document::with_version(CadVersion::AC1027);
    MiscObjectRecord object = named_body_object(m);
    object.handle = d.allocate_handle();
    object.owner_handle = kRoot;
    d.insert_object(object);
    auto back = read_dxf_bytes(writer_test::file_bytes(d, binary));
    ASSERT_TRUE(back);
    // Written from a MiscObjectRecord but looked up as an AssociativeObject, since the reader
    // assigns this class to the other family. The record inside is of the same type, so it can be
    // compared directly.
    const auto* got = back->document.get_object_as<AssociativeObject>(object.handle);
    ASSERT_NE(got, nullptr);
    const auto* read = std::get_if<PersSubentManager>(&got->data);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*read, m);
  }
}

// An object whose record is missing, or of another kind, is written with its kind's shape and the
// kind's empty values.
TEST(NamedClassBodyRoundTrip, ObjectWithoutItsRecordIsWrittenWithEmptyValues) {
  const std::array kinds = {MiscObjectKind::PointCloudDef,
                            MiscObjectKind::PointCloudColorMap,
                            MiscObjectKind::GeomapImage,
                            MiscObjectKind::ViewRep,
                            MiscObjectKind::ViewRepModelSpaceSource,
                            MiscObjectKind::DetailViewStyle,
                            MiscObjectKind::SectionViewStyle,
                            MiscObjectKind::DataTable,
                            MiscObjectKind::DataLink,
                            MiscObjectKind::ContextDataManager,
                            MiscObjectKind::PersSubentManager,
                            MiscObjectKind::PointPath};
  for (MiscObjectKind kind : kinds) {
    // Without another record the data pointer stays null; with one it holds a LayerFilter, which
    // belongs to none of the kinds above. Both must give the same empty body.
    for (bool other_record : {false, true}) {
      Document d = Document::with_version(CadVersion::AC1032);
      MiscObjectRecord object;
      // The kind is set by hand because named_body_object would derive it from the record, and
      // here the two have to be absent or in conflict.
      object.value.kind = kind;
      if (other_record) object.value.data = RenderViewRepDataBox(RenderViewRepData{LayerFilter{{"0", "WALLS"}}});
      object.handle = d.allocate_handle();
      object.owner_handle = kRoot;
      d.insert_object(object);
      const std::string where = std::string(misc_object_dxf_name(kind)) + (other_record ? " other record" : " none");
      auto back = read_dxf_bytes(writer_test::file_bytes(d));
      ASSERT_TRUE(back) << where;
      // Fetched as the general object first, because the type it holds depends on the kind; the
      // class name can then be checked for both families.
      const CadObject* got = back->document.get_object(object.handle);
      ASSERT_NE(got, nullptr) << where;
      EXPECT_EQ(got->dxf_name(), misc_object_dxf_name(kind)) << where;
      if (kind == MiscObjectKind::PersSubentManager) {
        // Read with the associative family, into the same record.
        const auto* assoc = got->get_if<AssociativeObject>();
        ASSERT_NE(assoc, nullptr) << where;
        const auto* manager = std::get_if<PersSubentManager>(&assoc->data);
        ASSERT_NE(manager, nullptr) << where;
        EXPECT_EQ(*manager, PersSubentManager{}) << where;
        // The checks below expect a MiscObjectRecord, which this kind does not read back as.
        continue;
      }
      const auto* misc = got->get_if<MiscObjectRecord>();
      ASSERT_NE(misc, nullptr) << where;
      ASSERT_NE(misc->value.data.get(), nullptr) << where;
      // Builds the expected record from the one read: the copy takes over its alternative, and the
      // visit resets that alternative to its default. A colour map, for example, is thus compared
      // with PointCloudColorMap{}, without a table of empty records by kind.
      RenderViewRepData empty;
      empty.value = misc->value.data.get()->value;
      std::visit([](auto& v) { v = std::decay_t<decltype(v)>{}; }, empty.value);
      EXPECT_TRUE(*misc->value.data.get() == empty) << where;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The groups of the records

using objects_test::Pairs;

// The body of the document's one record of that name: the pairs after its first subclass marker.
Pairs named_body_pairs(const MiscObjectRecord& object, CadVersion version = CadVersion::AC1032) {
  // The object is written alone into a new document, as a copy with a fresh handle and the root as
  // owner, so the argument stays unchanged and its own handle plays no part.
  Document d = Document::with_version(version);
  MiscObjectRecord copy = object;
  copy.handle = d.allocate_handle();
  copy.owner_handle = kRoot;
  d.insert_object(copy);
  const auto records = objects_test::records_named(objects_test::written_objects(d), object.dxf_name());
  // Zero or several records of the name give an empty list, and so does a record without a marker.
  // Callers that index into the result or take its front check its size first.
  if (records.size() != 1) return {};
  const Pairs& record = records.front();
  // Only the first marker is cut off with what stands before it. A record with a second marker
  // keeps it, so the body of a model-space source starts with a 100 group.
  for (std::size_t i = 0; i < record.size(); ++i)
    if (record[i].first == 100) return objects_test::trimmed(Pairs(record.begin() + i + 1, record.end()));
  return {};
}

// Lets the tests pass a record directly, since each record type converts to the variant; the kind
// then follows from it.
Pairs named_body_pairs(RenderViewRepVariant value, CadVersion version = CadVersion::AC1032) {
  return named_body_pairs(named_body_object(std::move(value)), version);
}

// The pairs from the first with this code and text on, `count` of them.
Pairs named_body_slice(const Pairs& pairs, int code, std::string_view text, std::size_t count) {
  // Takes the first match only, so the code and text searched for must not occur earlier in the
  // body. Handles are matched in their written form, upper-case hex such as 6A. Near the end the
  // slice is shorter than asked for, and without a match it is empty.
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (pairs[i].first == code && pairs[i].second == text)
      return Pairs(pairs.begin() + i, pairs.begin() + std::min(pairs.size(), i + count));
  return {};
}

TEST(NamedClassBodyGroups, PointCloudsModelsAndMapImages) {
  // The plain and the extended definition differ in name and marker only.
  MiscObjectRecord plain = named_body_object(PointCloudDef{named_body_cloud_fields()});
  MiscObjectRecord extended = named_body_object(PointCloudDefEx{named_body_cloud_fields()});
  EXPECT_EQ(named_body_pairs(plain), named_body_pairs(extended));
  // Checks the order of the codes alone: the loaded flag goes under 280, the point count under
  // 160, and each corner of the extents as three groups.
  EXPECT_EQ(writer_test::codes_of(named_body_pairs(plain)),
            (std::vector<int>{90, 1, 280, 160, 10, 20, 30, 11, 21, 31}));
  EXPECT_EQ(named_body_pairs(PointCloudDefReactorEx{4}), (Pairs{{90, "4"}}));

  // A map without ramps: the three scheme names, then 90 = 0 for each list.
  EXPECT_EQ(named_body_pairs(PointCloudColorMap{3, "I", "E", "C", {}, {}}),
            (Pairs{{70, "3"}, {1, "I"}, {1, "E"}, {1, "C"}, {90, "0"}, {90, "0"}}));
  // A ramp without entries: its 70 and 90 = 0, then the next ramp at once.
  PointCloudColorMap map;
  map.ramps = {{5, {}}, {6, {"x"}}};
  // The last 90 = 0 is the count of the empty classification list. The version and the three names
  // are at their defaults and are still written, as 0 and as empty strings.
  EXPECT_EQ(named_body_pairs(map), (Pairs{{70, "0"},
                                          {1, ""},
                                          {1, ""},
                                          {1, ""},
                                          {90, "2"},
                                          {70, "5"},
                                          {90, "0"},
                                          {70, "6"},
                                          {90, "1"},
                                          {1, "x"},
                                          {90, "0"}}));

  EXPECT_EQ(writer_test::codes_of(named_body_pairs(named_body_navisworks())),
            (std::vector<int>{70, 1, 290, 10, 20, 30, 11, 21, 31, 290}));
  // The map image's size has two values, 13 and 23.
  EXPECT_EQ(named_body_pairs(named_body_geomap()), (Pairs{{90, "2"},
                                                          {10, "1000.5"},
                                                          {20, "2000.25"},
                                                          {30, "0.0"},
                                                          {13, "640.0"},
                                                          {23, "480.5"},
                                                          {70, "15"},
                                                          {280, "1"},
                                                          {281, "50"},
                                                          {282, "200"},
                                                          {283, "255"}}));
}

TEST(NamedClassBodyGroups, ViewRepresentations) {
  const Pairs full = named_body_pairs(named_body_view_rep());
  // Section paths: 70 is the index of the last handle.
  EXPECT_EQ(named_body_slice(full, 1, "A-A", 5), (Pairs{{1, "A-A"}, {70, "2"}, {330, "70"}, {330, "71"}, {330, "72"}}));
  // A single handle gives 70 = 0, since the group holds the last index and not the count.
  EXPECT_EQ(named_body_slice(full, 1, "B-B", 3), (Pairs{{1, "B-B"}, {70, "0"}, {330, "73"}}));
  // The optional link follows the mode, the block path the tail's flag.
  EXPECT_EQ(named_body_slice(full, 360, "68", 3), (Pairs{{360, "68"}, {290, "1"}, {330, "69"}}));
  // 91 = 2 is the number of entries in the block path, which follow after it.
  EXPECT_EQ(named_body_slice(full, 1, "*U12", 3), (Pairs{{1, "*U12"}, {90, "17"}, {91, "2"}}));
  EXPECT_EQ(full.back(), (std::pair<int, std::string>{340, "6A"}));
  // The GUID: 90, 70, 70 and one 280 per byte, in order.
  const Pairs guid = named_body_slice(full, 90, "-123456", 11);
  // Eleven pairs: three numbers and eight bytes. Text is compared here, so the last byte must
  // appear as 255 and not as -1.
  EXPECT_EQ(guid, (Pairs{{90, "-123456"},
                         {70, "4660"},
                         {70, "-2"},
                         {280, "1"},
                         {280, "2"},
                         {280, "3"},
                         {280, "4"},
                         {280, "5"},
                         {280, "6"},
                         {280, "7"},
                         {280, "255"}}));
  // A sketch without geometry writes 90 = 0 where its geometry stands, then its last flag.
  EXPECT_EQ(named_body_slice(full, 90, "12", 4), (Pairs{{90, "12"}, {290, "1"}, {90, "0"}, {290, "1"}}));

  // Without the link and the block path: the mode goes straight to the flag, the tail's flag to
  // the style.
  ViewRep plain = named_body_plain_view_rep();
  plain.section_paths = {{"C-C", {}}};
  const Pairs p = named_body_pairs(plain);
  const Pairs tail(p.end() - 4, p.end());
  EXPECT_EQ(tail, (Pairs{{90, "0"}, {160, "0"}, {290, "0"}, {340, "6A"}}));
  // A path without handles still writes 70 = 0 and one null handle, which keeps the rule that a
  // handle stands at the last index. After it come mode 0, the parent flag 0 and the parent's
  // handle.
  EXPECT_EQ(named_body_slice(p, 1, "C-C", 6),
            (Pairs{{1, "C-C"}, {70, "0"}, {330, "0"}, {90, "0"}, {290, "0"}, {330, "69"}}));

  // The model-space source: its second marker, the model under group 5, the tail's halves.
  const Pairs source = named_body_pairs(named_body_model_space_source());
  // Stops the test if no body was found, since front() on an empty list is undefined.
  ASSERT_FALSE(source.empty());
  EXPECT_EQ(source.front(), (std::pair<int, std::string>{100, "AcDbViewRepModelSpaceSource"}));
  EXPECT_EQ(named_body_slice(source, 5, "1F", 2), (Pairs{{5, "1F"}, {90, "-123456"}}));
  EXPECT_EQ(Pairs(source.end() - 3, source.end()), (Pairs{{90, "7"}, {90, "5"}, {350, "92"}}));

  EXPECT_EQ(named_body_pairs(ViewRepSectionDefinition{3, 12.5, {{5, -6}}}),
            (Pairs{{100, "AcDbViewRepSectionDefinition"}, {90, "3"}, {40, "12.5"}, {90, "5"}, {90, "-6"}}));
  // The first two vectors repeat the codes 10, 20 and 30, so only their order tells them apart;
  // the third has 210, 220 and 230 to itself.
  EXPECT_EQ(named_body_pairs(ViewRepOrientation{{1, 2, 3}, {4, 5, 6}, {0, 0, 1}}), (Pairs{{10, "1.0"},
                                                                                          {20, "2.0"},
                                                                                          {30, "3.0"},
                                                                                          {10, "4.0"},
                                                                                          {20, "5.0"},
                                                                                          {30, "6.0"},
                                                                                          {210, "0.0"},
                                                                                          {220, "0.0"},
                                                                                          {230, "1.0"}}));
  EXPECT_EQ(named_body_pairs(ViewRepModelSpaceViewSelSet{2, {Handle{0x20}}}),
            (Pairs{{90, "2"}, {90, "1"}, {330, "20"}}));
}

TEST(NamedClassBodyGroups, ViewStylesNameThemselvesFromAC1032On) {
  // The last version without the two extra groups and the first with them; the same bodies are
  // checked for both.
  for (CadVersion version : {CadVersion::AC1027, CadVersion::AC1032}) {
    for (const Pairs& body : {named_body_pairs(named_body_detail_style(), version),
                              named_body_pairs(named_body_section_style(), version)}) {
      // The checks below read the pairs up to index 5, so a shorter or empty body has to end the
      // test here.
      ASSERT_GE(body.size(), 6u);
      const Pairs head(body.begin(), body.begin() + 3);
      EXPECT_EQ(head, (Pairs{{70, "1"}, {3, "Imperial24"}, {290, "1"}}));
      if (version == CadVersion::AC1032) {
        // From AC1032 the display name and the flags stand between the base values and the next
        // marker, which moves from index 3 to index 5.
        EXPECT_EQ(body[3], (std::pair<int, std::string>{300, "Imperial 24"}));
        EXPECT_EQ(body[4], (std::pair<int, std::string>{90, "3"}));
        EXPECT_EQ(body[5].first, 100);
      } else {
        EXPECT_EQ(body[3].first, 100);
      }
      // The section numbers 0 to 4, in order, whatever the values.
      EXPECT_EQ(writer_test::values_of(body, 71), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    }
  }
  // A default style writes the same five section numbers, so they do not depend on which values
  // are set.
  EXPECT_EQ(writer_test::values_of(named_body_pairs(DetailViewStyle{}), 71),
            (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  const Pairs section = named_body_pairs(named_body_section_style());
  EXPECT_EQ(Pairs(section.end() - 6, section.end()),
            (Pairs{{290, "1"}, {290, "0"}, {90, "3"}, {40, "0.0"}, {40, "1.5707963267948966"}, {40, "3.0"}}));
}

TEST(NamedClassBodyGroups, DataObjects) {
  // Columns of three cells each: the cells follow the column's name without a count.
  const Pairs table = named_body_pairs(named_body_data_table());
  // After four groups for the table, each column has its type and name and then three groups per
  // cell: 4 + 2 * (2 + 3 * 3) = 26 codes. Each cell writes both its number and its text.
  EXPECT_EQ(writer_test::codes_of(table), (std::vector<int>{70, 90, 91, 1, 92, 2,  93, 40, 3,  93, 40, 3,  93,
                                                            40, 3,  92, 2, 93, 40, 3,  93, 40, 3,  93, 40, 3}));
  EXPECT_EQ(Pairs(table.begin(), table.begin() + 4), (Pairs{{70, "3"}, {90, "2"}, {91, "3"}, {1, "Bolts"}}));

  // Even without custom data the map's begin and end texts are written, followed by the hard owner
  // as a null handle.
  const Pairs link = named_body_pairs(DataLink{});
  EXPECT_EQ(Pairs(link.end() - 6, link.end()),
            (Pairs{{304, ""}, {94, "0"}, {305, "CUSTOMDATA"}, {1, "DATAMAP_BEGIN"}, {309, "DATAMAP_END"}, {360, "0"}}));
  const Pairs linked = named_body_pairs(named_body_data_link());
  // Seven pairs: the begin text, a handle and a key for each of the two entries, the end text and
  // the hard owner. Each handle precedes its key.
  EXPECT_EQ(named_body_slice(linked, 1, "DATAMAP_BEGIN", 7), (Pairs{{1, "DATAMAP_BEGIN"},
                                                                    {330, "30"},
                                                                    {304, "ACEXCEL_UPDATEOPTIONS"},
                                                                    {330, "31"},
                                                                    {304, "ACEXCEL_CONNECTION"},
                                                                    {309, "DATAMAP_END"},
                                                                    {360, "32"}}));

  EXPECT_EQ(named_body_pairs(PointPath{-1, {1, 2, 3}}), (Pairs{{90, "-1"}, {10, "1.0"}, {20, "2.0"}, {30, "3.0"}}));
  EXPECT_EQ(named_body_pairs(MotionPath{1, Handle{0x34}, Handle{0x35}, Handle{0x36}, -3, 30, true}),
            (Pairs{{90, "1"}, {340, "34"}, {340, "35"}, {340, "36"}, {90, "-3"}, {90, "30"}, {290, "1"}}));

  // The declared counts stand beside the lists' own lengths.
  PersSubentManager m;
  m.steps_declared = 5;
  m.steps = {10, 20};
  // The fourth 90 is the declared 5, while the sixth, 2, is the length of the list and is followed
  // by the steps 10 and 20. The final 0 is the length of the empty sub-entity list.
  EXPECT_EQ(
      named_body_pairs(m),
      (Pairs{{90, "0"}, {90, "0"}, {90, "0"}, {90, "5"}, {90, "0"}, {90, "2"}, {90, "10"}, {90, "20"}, {90, "0"}}));

  // A sub-manager without entries: its 340 and 91 = 0, then the next at once.
  const Pairs manager = named_body_pairs(named_body_context_manager());
  EXPECT_EQ(named_body_slice(manager, 340, "44", 3), (Pairs{{340, "44"}, {91, "0"}, {340, "45"}}));
}

// In binary DXF every value takes the width of its group code.
TEST(NamedClassBodyGroups, BinaryWidthsFollowTheGroupCodes) {
  PointPath path{-1, {1, 2, 3}};
  Document d = Document::with_version(CadVersion::AC1032);
  MiscObjectRecord object = named_body_object(path);
  object.handle = d.allocate_handle();
  object.owner_handle = kRoot;
  d.insert_object(object);
  // Searched as raw bytes and not read back, because a reader and a writer that agreed on the same
  // wrong width would still pass a round trip.
  const std::string bytes = writer_test::file_bytes(d, true);
  // Marker, then 90 as a 4-byte -1.
  const std::string marker = std::string("AcDbPointPath") + '\0' + std::string("\x5A\x00\xFF\xFF\xFF\xFF", 6);
  // The bytes 5A 00 are group code 90 as a two-byte little-endian number, and four FF bytes are -1
  // in 32 bits. The explicit length 6 in the marker is needed because the zero byte would
  // otherwise end the string early.
  EXPECT_NE(bytes.find(marker), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The test drawings

bool named_body_kind_is_ours(MiscObjectKind kind) {
  using K = MiscObjectKind;
  // Selects the objects of the drawings that the last test compares; other kinds are passed over.
  // A kind added to the round-trip cases has to be added here as well to be compared in the
  // drawings.
  switch (kind) {
    case K::PointCloudDef:
    case K::PointCloudDefEx:
    case K::PointCloudDefReactor:
    case K::PointCloudDefReactorEx:
    case K::PointCloudColorMap:
    case K::NavisworksModelDef:
    case K::GeomapImage:
    case K::ViewRepSourceManager:
    case K::ViewRepStandard:
    case K::ViewRepOrientation:
    case K::ViewRepSectionDefinition:
    case K::ModelSpaceViewSelectionSet:
    case K::ViewRep:
    case K::ViewRepModelSpaceSource:
    case K::DetailViewStyle:
    case K::SectionViewStyle:
    case K::DataTable:
    case K::DataLink:
    case K::MotionPath:
    case K::CurvePath:
    case K::PointPath:
    case K::TvDeviceProperties:
    case K::ContextDataManager:
    case K::PersSubentManager: return true;
    default: return false;
  }
}

TEST(NamedClassBodyRoundTrip, TestDrawingsKeepTheirRecords) {
  // Counts the objects compared. The loop skips whatever does not qualify, so without the check at
  // the end the test would also pass if it had compared nothing.
  std::size_t compared = 0;
  writer_test::round_trip_test_drawings([&](const writer_test::RoundTrip& r) {
    // An object that shares its handle with a table record or an entity is written under another.
    std::set<Handle> shared = writer_test::table_record_handles(r.original);
    for (const auto& e : r.original.entities)
      if (e) shared.insert(e->handle());
    for (const auto& [h, object] : r.original.objects) {
      // Null for an empty entry and for objects of other types; the next line skips both before
      // the kind is read.
      const auto* misc = object ? object->get_if<MiscObjectRecord>() : nullptr;
      if (!misc || !named_body_kind_is_ours(misc->value.kind) || shared.contains(h)) continue;
      const std::string at = r.where + " object " + h.to_hex() + " " + std::string(misc->dxf_name());
      const CadObject* b = r.back.get_object(h);
      // Inside the lambda a failed ASSERT returns from the lambda only: the rest of this round
      // trip is skipped, but the test goes on.
      ASSERT_NE(b, nullptr) << at;
      const auto* got = b->get_if<MiscObjectRecord>();
      ASSERT_NE(got, nullptr) << at;
      EXPECT_EQ(got->owner_handle, misc->owner_handle) << at;
      EXPECT_EQ(got->reactors, misc->reactors) << at;
      EXPECT_EQ(got->xdictionary_handle, misc->xdictionary_handle) << at;
      // Compares the kind and the record together, with the original as read from the drawing as
      // the expected value.
      EXPECT_EQ(got->value, misc->value) << at;
      ++compared;
    }
  });
  EXPECT_GT(compared, 0u);
}

}  // namespace
}  // namespace zaruziru
