// Render, background, light and index objects known only through their class, written as DWG and
// read back by our own reader with every field.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/class_record_values.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"

namespace zaruziru {
namespace named_class_records_test {

// The preset flag has a place in the record's head from AC1027 only.
RenderSettings settings(std::string name, CadVersion version) {
  RenderSettings s;
  s.class_version = 2;
  s.name = std::move(name);
  s.fog_enabled = true;
  s.backfaces_enabled = true;
  s.environment_image_file_name = "sky.png";
  s.description = "preset";
  s.display_index = 3;
  // The value follows the version because the test compares whole objects: a true set for AC1024
  // would have no place in the record and the comparison would fail. AC1024 therefore gets false
  // and AC1027 gets true.
  s.predefined = version >= CadVersion::AC1027;
  return s;
}

// Collects sample values as variants, whose active alternative later decides the object kind. The
// entity handle stands in wherever a record refers to another object, so it must belong to an
// object of the document being written.
std::vector<RenderViewRepVariant> kinds(Handle entity, CadVersion version) {
  std::vector<RenderViewRepVariant> out;
  out.push_back(SpatialIndex{2459000, 43200000, {0, 0, 0, 10, 20, 0}, {entity}});
  out.push_back(LayerFilter{{"0", "Walls"}});
  // The second light has a null handle, so the list covers an entry with a reference and one
  // without.
  out.push_back(LightList{1, {LightListEntry{entity, "Spot"}, LightListEntry{Handle{}, "Point"}}});
  {
    Sun s;
    s.class_version = 7;
    s.status = true;
    s.color = Color::from_aci(2);
    s.intensity = 1.5;
    s.shadows = true;
    s.julian_day = 2455000;
    s.time = 36000000;
    s.shadow_type = 1;
    s.shadow_map_size = 256;
    s.shadow_softness = 3;
    out.push_back(s);
  }
  out.push_back(settings("Draft", version));
  {
    MentalRayRenderSettings m;
    // The render settings shared by the presets sit in a nested base, which has its own class
    // version next to the one set on the next line.
    m.base = settings("High", version);
    m.class_version = 2;
    // A negative minimum checks that the sign survives, which a field read as unsigned would lose.
    m.sampling_min = -1;
    m.sampling_max = 2;
    m.sampling_filter_type = 1;
    m.filter_width = 2.5;
    m.filter_height = 3.5;
    m.sampling_contrast = {0.1, 0.2, 0.3, 0.4};
    m.shadow_mode = 2;
    m.ray_tracing_enabled = true;
    m.ray_trace_depth_reflections = 5;
    m.ray_trace_depth_refractions = 6;
    m.ray_trace_depth_max = 7;
    m.gi_sample_count = 500;
    m.gi_sample_radius = 1.25;
    m.gi_photons_per_light = 10000;
    m.photon_trace_depth_max = 9;
    m.final_gathering_enabled = true;
    m.fg_ray_count = 200;
    m.fg_sample_radius_in_pixels = true;
    m.fg_sample_radius_min = 0.5;
    m.fg_sample_radius_max = 1.5;
    m.light_luminance_scale = 1500;
    m.diagnostic_grid_size = 10;
    m.diagnostic_bsp_mode = 1;
    m.mr_description = "mental";
    m.tile_size = 32;
    m.tile_order = 2;
    m.memory_limit = 1048;
    m.diagnostic_samples_mode = true;
    m.energy_multiplier = 1.0;
    out.push_back(m);
  }
  {
    RapidRTRenderSettings r;
    r.base = settings("Rapid", version);
    // This overrides the flag that settings() derived from the version. For AC1015 settings()
    // gives false, yet this record must come back with true, so here the flag is expected in every
    // version under test.
    r.base.predefined = true;
    r.class_version = 2;
    r.render_target = 1;
    r.render_level = 5;
    r.render_time = 60;
    r.lighting_model = 2;
    r.filter_type = 3;
    r.filter_width = 1.5;
    r.filter_height = 2.5;
    out.push_back(r);
  }
  // The three colours and three reals all differ, so two fields exchanged between writer and
  // reader would show up in the comparison.
  out.push_back(GradientBackground{1, 0x00FF0000, 0x0000FF00, 0x000000FF, 0.3, 0.4, 0.5});
  out.push_back(GroundPlaneBackground{1, 1, 2, 3, 4, 5, 6});
  out.push_back(IBLBackground{1, true, "studio", 0.5, true, entity});
  out.push_back(ImageBackground{1, "back.jpg", true, false, true, 0.1, 0.2, 1.5, 2.5});
  out.push_back(SkyBackground{1, entity});
  out.push_back(SolidBackground{1, 0x00123456});
  {
    RenderEnvironment e;
    e.class_version = 1;
    e.fog_enabled = true;
    e.fog_color = {10, 20, 30};
    e.fog_density_near = 0.1;
    e.fog_density_far = 0.9;
    e.near_distance = 5;
    e.far_distance = 50;
    e.environment_image_enabled = true;
    e.environment_image_file_name = "env.hdr";
    out.push_back(e);
  }
  out.push_back(RenderGlobal{1, 2, 3, true, "out.png", 640, 480, true, true});
  out.push_back(PointCloudDefReactor{4});
  out.push_back(PointCloudDefReactorEx{5});
  out.push_back(AcMeCommandHistory{1});
  out.push_back(AcMeScope{2});
  out.push_back(AcMeStateMgr{3});
  // A value left entirely at its defaults checks that the kind itself comes back even when no
  // field was set.
  out.push_back(ViewRepOrientationDef{});
  return out;
}

// The index, section, study, data and view-style kinds.
std::vector<RenderViewRepVariant> more_kinds(Handle entity) {
  std::vector<RenderViewRepVariant> out;
  // The same kind goes in twice, first empty and then with one entry, so that a count of zero and
  // a filled list are both read.
  out.push_back(PartialViewingIndex{});
  out.push_back(PartialViewingIndex{true, {PartialViewingEntry{Vector3{0, 0, 0}, Vector3{1, 2, 3}, entity}}});
  // A null handle after a real one must keep its place in the list and not be dropped.
  out.push_back(SectionManager{true, {entity, Handle{}}});
  {
    SectionGeometrySettings g;
    g.first_value = 1;
    g.second_value = 2;
    g.third_value = 3;
    g.color = Color::from_aci(3);
    g.layer = "Cut";
    g.linetype = "Dashed";
    g.first_double = 1.5;
    g.text_value = "Normal";
    g.line_weight = 25;
    g.first_short = 10;
    g.second_short = 20;
    g.third_short = 1;
    g.name = "ANSI31";
    g.second_double = 0.25;
    g.third_double = 2;
    g.fourth_double = 0.5;
    // The same geometry settings are listed twice. The second copy comes back right only if the
    // reader stops exactly at the end of the first one.
    SectionTypeSettings t{1, 2, {entity}, Handle{}, "out.dwg", {g, g}};
    out.push_back(SectionSettings{1, {t}});
  }
  {
    SunStudy s;
    s.class_version = 1;
    s.setup_name = "Noon";
    s.description = "one day";
    s.output_type = 0;
    s.use_subset = true;
    s.sheet_set_name = "Set";
    s.sheet_subset_name = "Sub";
    s.select_dates_from_calendar = true;
    s.dates = {SunStudyDate{2455000, 1000}, SunStudyDate{2455001, 2000}};
    s.select_range_of_dates = true;
    s.start_time = 1;
    s.end_time = 2;
    s.interval = 3;
    s.hours = {true, false, true};
    s.shade_plot_type = 1;
    s.views_per_page = 4;
    s.view_rows = 2;
    s.view_columns = 2;
    s.spacing = 0.5;
    s.lock_viewports = true;
    s.view = entity;
    // The variant takes a copy, so the changes to s below make a second case and leave this one as
    // it is.
    out.push_back(s);
    // Another output has no sheet-set group and no range.
    s.output_type = 1;
    // These fields are cleared because the record of this output does not hold them. Left filled,
    // they would come back as defaults and the whole-object comparison would fail.
    s.use_subset = false;
    s.sheet_set_name.clear();
    s.sheet_subset_name.clear();
    s.select_range_of_dates = false;
    s.start_time = s.end_time = s.interval = 0;
    out.push_back(s);
  }
  {
    RenderEntry e;
    e.class_version = 1;
    e.image_file_name = "a.png";
    e.preset_name = "Draft";
    e.view_name = "Front";
    e.dimension_x = 640;
    e.dimension_y = 480;
    e.start_time = DateTimeStamp{2024, 1, 2, 3, 4, 5, 6};
    // The end differs from the start in minutes, seconds and the last part, so the two stamps
    // cannot be mistaken for each other.
    e.end_time = DateTimeStamp{2024, 1, 2, 3, 5, 0, 7};
    e.render_time = 55.5;
    e.memory_amount = 1;
    e.material_count = 2;
    e.light_count = 3;
    e.triangle_count = 4;
    e.display_index = 5;
    out.push_back(e);
  }
  out.push_back(MotionPath{1, entity, Handle{}, Handle{}, 30, 24, true});
  out.push_back(CurvePath{1, entity});
  out.push_back(PointPath{1, Vector3{1, 2, 3}});
  out.push_back(TvDeviceProperties{1, 4, 5, 6, 7, 8, 9, 0.5, 0.25});
  out.push_back(PointCloudDef{{1, "scan.rcp", true, 1000, Vector3{0, 0, 0}, Vector3{1, 2, 3}}});
  out.push_back(PointCloudDefEx{{2, "scan.rcs", false, 5, Vector3{-1, -1, -1}, Vector3{1, 1, 1}}});
  // One ramp has two names and the other has none, which covers both a filled and an empty list
  // inside a nested list.
  out.push_back(PointCloudColorMap{1, "Intensity", "Elevation", "Class", {PointCloudColorRamp{1, {"a", "b"}}},
                                   {PointCloudColorRamp{2, {}}}});
  out.push_back(NavisworksModelDef{1, "model.nwd", true, Vector3{0, 0, 0}, Vector3{5, 5, 5}, true});
  out.push_back(ContextDataManager{entity, {ContextDataSubManager{entity, {ContextDataEntry{entity, "1:1"}}}}});
  // Each column has two cells, and the number that opens the column goes with the cell field that
  // is filled: 1 with the integer, 2 with the real, 3 with the string and 6 with the handle.
  // Column 4 fills integer, real and string together. The last cell of column 6 is left at its
  // defaults, so a null handle is covered.
  out.push_back(DataTable{0, 2, "Parts",
                          {DataTableColumn{1, "count", {DataTableCell{5, 0, "", {}}, DataTableCell{6, 0, "", {}}}},
                           DataTableColumn{2, "length", {DataTableCell{0, 1.5, "", {}}, DataTableCell{0, 2.5, "", {}}}},
                           DataTableColumn{3, "name", {DataTableCell{0, 0, "a", {}}, DataTableCell{0, 0, "b", {}}}},
                           DataTableColumn{4, "any", {DataTableCell{7, 0.5, "x", {}}, DataTableCell{8, 1.5, "y", {}}}},
                           DataTableColumn{6, "part", {DataTableCell{0, 0, "", entity}, DataTableCell{}}}}});
  {
    DataLink l;
    l.data_adapter = "AcExcel";
    l.description = "sheet";
    l.tooltip = "tip";
    l.connection_string = "a.xlsx!Sheet1";
    l.option = 1;
    l.update_option = 2;
    l.flags = 3;
    l.update_time = DateTimeStamp{2020, 5, 6, 7, 8, 9, 10};
    l.path_option = 1;
    l.update_status = 4;
    l.update_status_message = "ok";
    l.custom_data = {CustomDataEntry{"cell", entity}};
    out.push_back(l);
  }
  out.push_back(PersSubentManager{1, 0, 0, 2, 1, {1, 2}, {3}});
  out.push_back(GeomapImage{1, Vector3{1, 2, 3}, Vector2{4, 5}, 1, true, 50, 60, 70});
  {
    DetailViewStyle s;
    // The display name stays empty and the flags stay 0 because this value is compared whole in
    // all versions, and older records have no place for them. ViewStyleNamesFromAc1032 covers the
    // filled case.
    s.base = ModelDocViewStyle{1, "detail", true, "", 0};
    s.flags = 3;
    s.identifier_style = entity;
    s.identifier_color = Color::from_aci(1);
    s.identifier_height = 5;
    s.identifier_excluded = "IOQ";
    s.identifier_offset = 2;
    s.identifier_placement = 1;
    s.arrow_color = Color::from_aci(2);
    s.arrow_size = 3;
    s.boundary_line_weight = 25;
    s.boundary_color = Color::from_aci(4);
    s.label_color = Color::from_aci(5);
    s.label_height = 3.5;
    s.label_attachment = 1;
    s.label_offset = 6;
    s.label_alignment = 2;
    s.label_pattern = "%<\\AcVar ViewDetailId>%";
    s.version = 1;
    s.connection_line_weight = 13;
    s.connection_color = Color::from_aci(6);
    s.border_line_weight = 18;
    s.border_color = Color::from_aci(7);
    s.model_edge = 2;
    out.push_back(s);
  }
  {
    SectionViewStyle s;
    // Name and flags are left blank here for the same reason as in the detail style above.
    s.base = ModelDocViewStyle{1, "section", false, "", 0};
    s.flags = 5;
    s.identifier_color = Color::from_aci(1);
    s.identifier_height = 5;
    s.arrow_end_symbol = entity;
    s.arrow_color = Color::from_aci(2);
    s.arrow_size = 3;
    s.identifier_excluded = "IOQSXZ";
    s.arrow_extension = 1.25;
    s.identifier_placement = 1;
    s.identifier_offset = 4;
    s.arrow_placement = 2;
    s.plane_line_weight = 35;
    s.plane_color = Color::from_aci(3);
    s.bend_line_weight = 50;
    s.bend_color = Color::from_aci(4);
    s.bend_length = 7;
    s.end_overshoot = 0.5;
    s.end_length = 8;
    s.label_color = Color::from_aci(5);
    s.label_height = 2.5;
    s.label_pattern = "SECTION";
    s.hatch_color = Color::from_aci(6);
    s.hatch_background = Color::from_aci(7);
    s.hatch_pattern = "ANSI31";
    s.hatch_scale = 2;
    s.hatch_transparency = 10;
    s.hatch_angles = {0, 90};
    s.version = 1;
    s.first_flag = true;
    out.push_back(s);
  }
  out.push_back(CsacDocumentOptions{0, {1, 2, 3}});
  out.push_back(ViewRepSourceMgr{true, entity, 3});
  out.push_back(ViewRepStandard{{1, 2, 3, 4, 5, 6}});
  out.push_back(ViewRepOrientation{Vector3{0, 0, 10}, Vector3{0, 0, 0}, Vector3{0, 0, 1}});
  out.push_back(ViewRepSectionDefinition{1, 2.5, {3, 4}});
  out.push_back(ViewRepModelSpaceViewSelSet{1, {entity}});
  {
    ViewRepModelSpaceSource s;
    s.enabled = true;
    s.values = {1, 2, 3, 4, 5, 6};
    // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix stored as one run of 16 numbers.
    s.transform[0] = s.transform[5] = s.transform[10] = s.transform[15] = 1;
    s.source_version = 2;
    s.status = 1;
    s.model = entity;
    s.guid = Guid{0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    s.references = {entity, Handle{}};
    s.tail = {7, 8};
    out.push_back(s);
  }
  {
    ViewRep v;
    v.header_values = {1, 2, 3, 4, 5};
    v.name = "Base";
    v.scale = 1;
    v.status = 2;
    v.description = "front";
    // This number needs more than 32 bits: cut to 32 it would become 0x23456789, so the check
    // shows that the full width is kept.
    v.source_id = 0x123456789;
    v.source_enabled = true;
    v.source_version = 3;
    v.source_model = 42;
    v.source_guid = Guid{1, 2, 3, {9, 8, 7, 6, 5, 4, 3, 2}};
    v.geometry_marker = 7;
    v.transform[0] = 1;
    v.transform_version = 1;
    v.database_id = 99;
    v.geometry_version = 2;
    v.geometry_marker_id = 3;
    // This sketch carries no geometry and is the base for the three below. Its common fields must
    // be complete before the copies are made, since later changes would not reach them.
    ViewRepSketch plain;
    plain.leading_values = {1, 2};
    plain.members = {SketchMember{entity, true}};
    plain.middle_value = 4;
    plain.first_flag = true;
    plain.last_flag = true;
    ViewRepSketch three = plain;
    three.geometry = SketchThreePoints{11, {Vector3{1, 2, 3}, Vector3{4, 5, 6}, Vector3{7, 8, 9}}, {1, 2, 3, 4}};
    ViewRepSketch two = plain;
    two.geometry = SketchTwoPoints{23, Vector3{1, 1, 1}, Vector3{2, 2, 2}};
    ViewRepSketch lists = plain;
    SketchCountedLists c;
    c.flags = {true, false};
    c.value = 3;
    c.real_value = 0.5;
    // The first number of a counted list matches the length of its items: 2 for {0, 1} here, 0 for
    // the empty list below and 1 for the single point. Keep the two in step when changing the
    // items.
    c.first_reals = CountedList<double>{2, 5, 6, {0, 1}};
    c.second_reals = CountedList<double>{0, 0, 0, {}};
    c.points = CountedList<Vector3>{1, 1, 2, {Vector3{3, 4, 5}}};
    lists.geometry = c;
    // The sketch without geometry comes first and each geometry form follows once, so every form
    // is read after a record part of a different length.
    v.sketches = {plain, three, two, lists};
    v.related = {entity, Handle{}};
    v.position = Vector2{10, 20};
    v.rotation = 0.5;
    v.active = true;
    v.projection = 1;
    // The two paths have one and two handles, so the inner count has to be read anew for each
    // path.
    v.section_paths = {SectionPath{"A", {entity}}, SectionPath{"B", {entity, Handle{}}}};
    v.mode = 1;
    v.action = Handle{};
    v.has_parent = true;
    v.tail_version = 1;
    v.tail_state = 2;
    v.tail_id = 3;
    v.path_count = 1;
    v.block_path_version = 2;
    v.block_path_id = 4;
    v.block_path_enabled = true;
    v.block_path = BlockPath{"path", 5, {BlockPathEntry{1, 2, entity}}};
    out.push_back(v);
  }
  return out;
}

// Puts all sample values into one drawing per version, writes and reads it once, and then compares
// object by object. One file for all of them also means that a record of the wrong length can
// disturb its neighbours and be noticed.
TEST(NamedClassRecords, EveryWrittenKindComesBack) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                             CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    // The line is added first because the sample values need the handle of an entity that exists
    // in the document.
    const Handle entity = *d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 1, 0}));
    std::vector<RenderViewRepVariant> cases = kinds(entity, version);
    for (RenderViewRepVariant& v : more_kinds(entity)) cases.push_back(std::move(v));
    std::vector<Handle> handles;
    for (const RenderViewRepVariant& value : cases) {
      MiscObjectRecord object;
      object.handle = d.allocate_handle();
      // The kind is taken from the position of the alternative in the variant, so MiscObjectKind
      // must list its values in the same order. An alternative added in the middle of one needs
      // the same place in the other, or objects are written under the wrong class.
      object.value.kind = static_cast<MiscObjectKind>(value.index());
      object.value.data = RenderViewRepDataBox(RenderViewRepData{value});
      // Handles are stored in the order of the cases, so handles[i] belongs to cases[i] in the
      // loop below.
      handles.push_back(object.handle);
      d.insert_object(std::make_shared<MiscObjectRecord>(object));
    }
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(misc_object_dxf_name(static_cast<MiscObjectKind>(cases[i].index()))));
      // The reader takes the persistent subentity manager with the associative objects.
      if (const auto* manager = std::get_if<PersSubentManager>(&cases[i])) {
        const auto* assoc = r.document.get_object_as<AssociativeObject>(handles[i]);
        ASSERT_NE(assoc, nullptr);
        const auto* data = std::get_if<PersSubentManager>(&assoc->data);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(*data, *manager);
        // The comparison for this kind is finished. Going on would look for a MiscObjectRecord
        // where the reader has made an AssociativeObject.
        continue;
      }
      const auto* back = r.document.get_object_as<MiscObjectRecord>(handles[i]);
      ASSERT_NE(back, nullptr);
      ASSERT_NE(back->value.data.get(), nullptr);
      // Comparing variants checks the alternative as well as all its fields. A sample value must
      // therefore hold nothing that the version being written cannot store.
      EXPECT_EQ(back->value.data.get()->value, cases[i]);
    }
  }
}

// The view styles carry their display name and flags from AC1032 only.
TEST(NamedClassRecords, ViewStyleNamesFromAc1032) {
  for (CadVersion version : {CadVersion::AC1027, CadVersion::AC1032}) {
    Document d = Document::with_version(version);
    DetailViewStyle s;
    // Both passes write the same name and flags, and only the expectation changes: AC1027 gives
    // back an empty name and 0, AC1032 gives back Shown and 4.
    s.base = ModelDocViewStyle{1, "detail", true, "Shown", 4};
    MiscObjectRecord object;
    object.handle = d.allocate_handle();
    object.value.kind = MiscObjectKind::DetailViewStyle;
    object.value.data = RenderViewRepDataBox(RenderViewRepData{s});
    d.insert_object(std::make_shared<MiscObjectRecord>(object));
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const auto* back = r.document.get_object_as<MiscObjectRecord>(object.handle);
    ASSERT_NE(back, nullptr);
    const auto* style = back->value.data.get()->get_if<DetailViewStyle>();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->base.display_name, version == CadVersion::AC1032 ? "Shown" : "");
    EXPECT_EQ(style->base.base_flags, version == CadVersion::AC1032 ? 4 : 0);
  }
}

// A VBA project has no record before AC1015 (a note tells); from AC1015 it comes back whole.
TEST(NamedClassRecords, VbaProjectFromAc1015) {
  for (CadVersion version : {CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5};
    MiscObjectRecord object;
    object.handle = d.allocate_handle();
    object.value.kind = MiscObjectKind::VbaProject;
    // Five bytes are too few for the header of a real compound file. What is tested is that the
    // bytes are carried through unchanged, not that a project can be understood.
    object.value.data = RenderViewRepDataBox(RenderViewRepData{VbaProject{CompoundFile::parse(bytes)}});
    d.insert_object(std::make_shared<MiscObjectRecord>(object));
    const auto r = test_support::write_and_read(d);
    // The read must be clean in AC1014 too: leaving the object out may cause a note but must not
    // damage the drawing.
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    if (version < CadVersion::AC1015) {
      EXPECT_EQ(r.document.get_object(object.handle), nullptr);
      // Asserting exactly one note guards the access to entry 0 below and shows that nothing else
      // was reported.
      ASSERT_EQ(r.report.notes.entries().size(), 1u);
      EXPECT_NE(r.report.notes.entries()[0].message.find(
                    "MiscObject objects of class VBA_PROJECT are not written to DWG in AC1014"),
                std::string::npos);
      continue;
    }
    // The reader keeps a project record as it is, with the project it read from it.
    const auto* back = r.document.get_object_as<UnknownObject>(object.handle);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type_name, "VBA_PROJECT");
    ASSERT_NE(back->dwg_values, nullptr);
    // The project sits two variants deep, first the named class object and then its form. Each
    // pointer is asserted before use, so a wrong alternative ends the test with a failure instead
    // of a crash.
    const auto* named = std::get_if<NamedClassObject>(&back->dwg_values->value);
    ASSERT_NE(named, nullptr);
    const auto* project = std::get_if<DwgVbaProject>(&named->form);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->project.to_bytes(), bytes);
  }
}

// An object that keeps no data gives no record and a note; one without any class name too.
TEST(NamedClassRecords, KindWithoutWriterIsLeftOutWithANote) {
  Document d = Document::with_version(CadVersion::AC1018);
  MiscObjectRecord object;
  object.handle = d.allocate_handle();
  // Sun objects with data are written in this version, as the first test shows. Here just the kind
  // is set, so the missing data is what keeps the record out.
  object.value.kind = MiscObjectKind::Sun;
  const Handle h = object.handle;
  d.insert_object(std::make_shared<MiscObjectRecord>(object));
  const auto r = test_support::write_and_read(d);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  EXPECT_EQ(r.document.get_object(h), nullptr);
  std::string notes;
  // All messages are joined so that the search does not depend on their order, and so that the
  // whole text can be printed on failure.
  for (const auto& n : r.report.notes.entries()) notes += n.message + "\n";
  EXPECT_NE(notes.find("MiscObject objects of class SUN are not written to DWG in AC1018"), std::string::npos) << notes;

  MiscObjectRecord nameless;
  nameless.handle = d.allocate_handle();
  nameless.value.data = RenderViewRepDataBox(RenderViewRepData{});
  // The document still holds the Sun from above, so the second write can report on both objects.
  // The check therefore searches for its message and does not count notes.
  d.insert_object(std::make_shared<MiscObjectRecord>(nameless));
  const auto again = test_support::write_and_read(d);
  test_support::expect_clean_read(again, test_support::verify_checksums(again.bytes));
  EXPECT_EQ(again.document.get_object(nameless.handle), nullptr);
  // Without this the messages of the first write would stay in the string and mix with those of
  // the second.
  notes.clear();
  for (const auto& n : again.report.notes.entries()) notes += n.message + "\n";
  EXPECT_NE(notes.find("a MiscObject object without any class name was left out"), std::string::npos) << notes;
}

}  // namespace named_class_records_test
}  // namespace zaruziru
