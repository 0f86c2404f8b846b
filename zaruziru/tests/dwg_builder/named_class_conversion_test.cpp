// Render, background, point cloud, data link, map image and view representation records of a DWG
// file become the document's typed records with the values the DXF form of the same object gives;
// a record whose values the document kind cannot hold keeps its bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "zaruziru/io/dwg/dwg_document_builder/class_record_values.hpp"
#include "object_records.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {
namespace {

using builder_test::kR2004;
using builder_test::object_parts;
using builder_test::ObjectRecordRun;
using testing_support::DwgRecordParts;

// One row of the table: the registered class name, a writer for the fields that follow the common
// object start, and the value the conversion must produce.
struct NamedRecordCase {
  std::string_view class_name;
  std::function<void(DwgRecordParts&)> body;
  // The index of the alternative held here is compared with the kind stored in the record, so the
  // variant's alternatives and the kind enumeration must stay in the same order.
  RenderViewRepVariant expected;
};

RapidRTRenderSettings expected_rapid_rt() {
  RapidRTRenderSettings s;
  // The members follow the order of the record except for the closing true, which is written after
  // the RapidRT fields.
  s.base = RenderSettings{4, "Draft", true, false, true, false, "sky.png", "Quick", 7, true};
  s.class_version = 1;
  s.render_target = 2;
  s.render_level = 3;
  s.render_time = 600;
  s.lighting_model = 1;
  s.filter_type = 4;
  s.filter_width = 1.5;
  s.filter_height = 2.5;
  return s;
}

RenderEntry expected_render_entry() {
  RenderEntry e;
  e.class_version = 1;
  e.image_file_name = "out.png";
  e.preset_name = "Medium";
  e.view_name = "Front";
  e.dimension_x = 640;
  e.dimension_y = 480;
  // The two times differ from the hour's minutes onward, so a swapped start and end would be
  // noticed.
  e.start_time = DateTimeStamp{2024, 5, 6, 7, 8, 9, 10};
  e.end_time = DateTimeStamp{2024, 5, 6, 7, 9, 1, 2};
  e.render_time = 52.5;
  e.memory_amount = 1000;
  e.material_count = 3;
  e.light_count = 2;
  e.triangle_count = 900;
  e.display_index = 5;
  return e;
}

DataLink expected_data_link() {
  DataLink d;
  d.data_adapter = "AcExcel";
  d.description = "Parts";
  d.tooltip = "tip";
  d.connection_string = "parts.xlsx!Sheet1";
  d.option = 1;
  d.update_option = 2;
  d.flags = 3;
  d.update_time = DateTimeStamp{2023, 1, 2, 3, 4, 5, 6};
  d.path_option = 1;
  d.update_status = 4;
  d.update_status_message = "ok";
  // An entry is put together from two streams: its name comes from the data and its handle from
  // the handle stream, matched by position.
  d.custom_data = {CustomDataEntry{"first", Handle{0x2A1}}, CustomDataEntry{"second", Handle{0x2A2}}};
  d.hard_owner = Handle{0x2A3};
  return d;
}

ViewRepModelSpaceSource expected_model_space_source() {
  ViewRepModelSpaceSource s;
  s.enabled = true;
  s.values = {1, 2, 3, 4, 5, 6};
  // Entries 0, 5, 10 and so on are 1.0 and the others a quarter of their index, for example 0.25
  // at 1 and 1.75 at 7, so values read in the wrong order do not pass as a plain identity matrix.
  for (std::size_t i = 0; i < s.transform.size(); ++i)
    s.transform[i] = i % 5 == 0 ? 1.0 : 0.25 * static_cast<double>(i);
  s.source_version = 2;
  s.status = 3;
  s.model = Handle{0x2B0};
  // The last eight bytes run downwards from 08 because the record stores them as one little-endian
  // number, 0x0102030405060708, whose lowest byte comes first.
  s.guid = Guid{0x11223344, 0x5566, 0x7788, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}};
  s.references = {Handle{0x2B1}, Handle{0x2B2}};
  s.tail = {9, 10};
  s.orientation = Handle{0x2B3};
  return s;
}

// The order of the chained calls is the field order of the record, so moving one call shifts
// whatever is read after it. Data and handles are separate streams: order matters within each, not
// between them.
const NamedRecordCase kCases[] = {
    {"RAPIDRTRENDERSETTINGS",
     [](DwgRecordParts& p) {
       // The common part reads no preset flag: the RapidRT part's last bit is it.
       p.data.bl(4).tv("Draft").bit(true).bit(false).bit(true).bit(false).tv("sky.png").tv("Quick").bl(7);
       p.data.bl(1).bl(2).bl(3).bl(600).bl(1).bl(4).bd(1.5).bd(2.5).bit(true);
     },
     expected_rapid_rt()},
    {"RENDERGLOBAL",
     [](DwgRecordParts& p) {
       // The last bit is the high information level, the DXF form's third 290.
       p.data.bl(2).bl(1).bl(0).bit(true).tv("render.png").bl(800).bl(600).bit(false).bit(true);
     },
     RenderGlobal{2, 1, 0, true, "render.png", 800, 600, false, true}},
    {"RENDERENVIRONMENT",
     [](DwgRecordParts& p) {
       // The three bytes are read as one colour, {10, 20, 30}, and not as separate numbers.
       p.data.bl(1).bit(true).bit(false).byte(10).byte(20).byte(30);
       p.data.bd(0.5).bd(0.75).bd(2).bd(90).bit(true).tv("env.hdr");
     },
     RenderEnvironment{1, true, false, {10, 20, 30}, 0.5, 0.75, 2, 90, true, "env.hdr"}},
    {"RENDERENTRY",
     [](DwgRecordParts& p) {
       p.data.bl(1).tv("out.png").tv("Medium").tv("Front").bl(640).bl(480);
       // Fourteen shorts make two time stamps of seven: the first seven are the start time and the
       // rest the end time.
       for (std::uint16_t v : {2024, 5, 6, 7, 8, 9, 10, 2024, 5, 6, 7, 9, 1, 2}) p.data.bs(v);
       p.data.bd(52.5).bl(1000).bl(3).bl(2).bl(900).bl(5);
     },
     expected_render_entry()},
    {"SOLID_BACKGROUND",
     [](DwgRecordParts& p) { p.data.bl(1).bl(static_cast<std::int32_t>(0xC2112233u)); },
     SolidBackground{1, static_cast<std::int32_t>(0xC2112233u)}},
    {"GROUND_PLANE_BACKGROUND",
     [](DwgRecordParts& p) { p.data.bl(1).bl(11).bl(12).bl(13).bl(14).bl(15).bl(16); },
     GroundPlaneBackground{1, 11, 12, 13, 14, 15, 16}},
    {"IMAGE_BACKGROUND",
     [](DwgRecordParts& p) { p.data.bl(1).tv("back.jpg").bit(false).bit(true).bit(true).bd(0.5).bd(-0.5).bd(2).bd(3); },
     ImageBackground{1, "back.jpg", false, true, true, 0.5, -0.5, 2, 3}},
    {"SKYLIGHT_BACKGROUND",
     [](DwgRecordParts& p) {
       p.data.bl(1);
       // The handle goes to the handle stream and leaves no trace in the data, which holds nothing
       // but the class version.
       p.handles.handle(5, 0x2C0);
     },
     SkyBackground{1, Handle{0x2C0}}},
    {"IBL_BACKGROUND",
     [](DwgRecordParts& p) {
       p.data.bl(2).bit(true).tv("studio.exr").bd(45).bit(true);
       p.handles.handle(5, 0x2C1);
     },
     IBLBackground{2, true, "studio.exr", 45, true, Handle{0x2C1}}},
    {"ACDBPOINTCLOUDDEFEX",
     [](DwgRecordParts& p) {
       // The value needs more than 32 bits, so a reader that took just four of the eight bytes
       // would get 0x23456789.
       p.data.bl(1).tv("scan.rcp").bit(true).le(0x123456789ull, 8).p3({1, 2, 3}).p3({4, 5, 6});
     },
     PointCloudDefEx{PointCloudDefFields{1, "scan.rcp", true, 0x123456789, {1, 2, 3}, {4, 5, 6}}}},
    {"POINTCLOUDDEF_REACTOR", [](DwgRecordParts& p) { p.data.bl(3); }, PointCloudDefReactor{3}},
    {"ACDBPOINTCLOUDCOLORMAP",
     [](DwgRecordParts& p) {
       p.data.bs(1).tv("Intensity").tv("Elevation").tv("Classes");
       // One ramp follows, made of the value 2, a count of 2 and that many names. The ramp value
       // and the name count happen to be equal but have different widths.
       p.data.bl(1).bs(2).bl(2).tv("red").tv("blue");
       // The second list of ramps has a count of zero and must come out empty.
       p.data.bl(0);
     },
     PointCloudColorMap{1, "Intensity", "Elevation", "Classes", {PointCloudColorRamp{2, {"red", "blue"}}}, {}}},
    {"NAVISWORKSMODELDEF",
     [](DwgRecordParts& p) { p.data.bs(2).tv("site.nwd").bit(true).p3({0, 0, 0}).p3({10, 20, 30}).bit(true); },
     NavisworksModelDef{2, "site.nwd", true, {0, 0, 0}, {10, 20, 30}, true}},
    {"DATALINK",
     [](DwgRecordParts& p) {
       p.data.tv("AcExcel").tv("Parts").tv("tip").tv("parts.xlsx!Sheet1").bl(1).bl(2).bl(3);
       for (std::uint16_t v : {2023, 1, 2, 3, 4, 5, 6}) p.data.bs(v);
       // The 2 before the names is the number of custom entries, and it also tells how many
       // handles belong to them.
       p.data.bs(1).bl(4).tv("ok").bl(2).tv("first").tv("second");
       // The first two handles go to the entries "first" and "second" in that order, and the one
       // left over is the hard owner. A wrong entry count would therefore also give a wrong owner.
       p.handles.handle(3, 0x2A1).handle(3, 0x2A2).handle(3, 0x2A3);
     },
     expected_data_link()},
    {"GEOMAPIMAGE",
     [](DwgRecordParts& p) {
       p.data.bl(1).rd(1.5).rd(2.5).rd(0).rd(640).rd(480).bs(3).bit(true).byte(50).byte(60).byte(70);
     },
     GeomapImage{1, {1.5, 2.5, 0}, {640, 480}, 3, true, 50, 60, 70}},
    {"ACDBVIEWREPMODELSPACESOURCE",
     [](DwgRecordParts& p) {
       // The values and the transform are written from the expected record itself, so the two
       // sides cannot drift apart.
       const ViewRepModelSpaceSource s = expected_model_space_source();
       p.data.bit(true);
       for (std::int32_t v : s.values) p.data.bl(v);
       for (double v : s.transform) p.data.bd(v);
       // This handle is written into the data stream, between the status and the GUID, unlike the
       // references and the orientation, which are in the handle stream.
       p.data.bl(2).bl(3).handle(0, 0x2B0);
       p.data.bl(0x11223344).bs(0x5566).bs(0x7788).le(0x0102030405060708ull, 8);
       p.data.bl(9).bl(10);
       // The two references come before the orientation, and the data holds no count for them.
       p.handles.handle(4, 0x2B1).handle(4, 0x2B2).handle(2, 0x2B3);
     },
     expected_model_space_source()},
    {"ACDBVIEWREPSECTIONDEFINITION", [](DwgRecordParts& p) { p.data.bl(1).bd(2.5).bl(3).bl(4); },
     ViewRepSectionDefinition{1, 2.5, {3, 4}}},
    {"ACDBSYMODELSPACEVIEWSELSET",
     [](DwgRecordParts& p) {
       // The 1 is kept as a value of the record. The 2 is the number of handles that follow and
       // shows up only as the length of the list.
       p.data.bl(1).bl(2);
       p.handles.handle(4, 0x2D0).handle(4, 0x2D1);
     },
     ViewRepModelSpaceViewSelSet{1, {Handle{0x2D0}, Handle{0x2D1}}}},
};

TEST(DwgNamedClassConversion, RecordsTakeTheirDocumentKinds) {
  std::uint16_t class_number = 600;
  std::uint64_t handle = 0x1000;
  // Each case gets its own run, class number and handle, so no record can be resolved through a
  // class registered for another case.
  for (const NamedRecordCase& c : kCases) {
    ObjectRecordRun run;
    run.add_class(class_number, std::string(c.class_name));
    DwgRecordParts p = object_parts(kR2004, class_number, handle);
    c.body(p);
    const auto* record = run.convert_as<MiscObjectRecord>(p, handle);
    ASSERT_TRUE(record) << c.class_name;
    EXPECT_EQ(static_cast<std::size_t>(record->value.kind), c.expected.index()) << c.class_name;
    // Asserted before the data is dereferenced in the comparison below, so a record without data
    // ends the test with the class name instead of a crash.
    ASSERT_TRUE(record->value.data.get()) << c.class_name;
    EXPECT_TRUE(*record->value.data.get() == RenderViewRepData{c.expected}) << c.class_name;
    ++class_number;
    ++handle;
  }
}

TEST(DwgNamedClassConversion, MentalRaySettingsTakeTheDxfOrderOfTheirFlagsAndDepths) {
  ObjectRecordRun run;
  run.add_class(650, "MENTALRAYRENDERSETTINGS");
  DwgRecordParts p = object_parts(kR2004, 650, 0x1100);
  // This common part has the same shape as that of the RapidRT record: version, name, four flags,
  // two texts and the display index, here 3.
  p.data.bl(2).tv("High").bit(false).bit(false).bit(false).bit(false).tv("").tv("").bl(3);
  p.data.bl(1).bl(-1).bl(2).bs(1).bd(3).bd(3).bd(0.1).bd(0.2).bd(0.3).bd(0.4).bs(2).bit(true).bit(false);
  // Both groups of depths keep their maximum last: 5, 6 and 11 for ray tracing, then 7, 8 and 15
  // for photons. The photon count of 10000 stands directly before the second group.
  p.data.bl(5).bl(6).bl(11).bit(true).bl(500).bit(false).bd(1.25).bl(10000).bl(7).bl(8).bl(15);
  // The one false flag here is the middle of the three bits after 200 and must land in the maximum
  // radius flag, with the minimum flag and the pixel flag on either side staying true.
  p.data.bit(true).bl(200).bit(true).bit(false).bit(true).bd(0.5).bd(5).bd(1500);
  // Four shorts stand around the real 10, and the last of them, 4, is the BSP mode. The differing
  // values expose a read that is off by one field.
  p.data.bs(1).bs(2).bd(10).bs(3).bs(4).bit(true).tv("mr").bl(32).bs(5).bl(1048).bit(true).bd(2);
  const auto* record = run.convert_as<MiscObjectRecord>(p, 0x1100);
  ASSERT_TRUE(record);
  const auto* s = record->value.data.get()->get_if<MentalRayRenderSettings>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->base.name, "High");
  EXPECT_EQ(s->base.display_index, 3);
  EXPECT_EQ(s->sampling_min, -1);
  EXPECT_EQ(s->sampling_contrast, (std::array<double, 4>{0.1, 0.2, 0.3, 0.4}));
  EXPECT_EQ(s->ray_trace_depth_reflections, 5);
  EXPECT_EQ(s->ray_trace_depth_refractions, 6);
  EXPECT_EQ(s->ray_trace_depth_max, 11);
  EXPECT_EQ(s->gi_photons_per_light, 10000);
  EXPECT_EQ(s->photon_trace_depth_max, 15);
  EXPECT_TRUE(s->fg_sample_radius_min_enabled);
  EXPECT_FALSE(s->fg_sample_radius_max_enabled);
  EXPECT_TRUE(s->fg_sample_radius_in_pixels);
  EXPECT_EQ(s->light_luminance_scale, 1500);
  EXPECT_EQ(s->diagnostic_bsp_mode, 4);
  EXPECT_EQ(s->mr_description, "mr");
  EXPECT_EQ(s->memory_limit, 1048);
  EXPECT_TRUE(s->diagnostic_samples_mode);
  EXPECT_EQ(s->energy_multiplier, 2);
}

// A view representation with one sketch whose curve is of type `curve_type` (42: three counted
// lists, 7: a type the document has no curve for).
DwgRecordParts view_rep_parts(std::uint16_t type, std::uint64_t handle, std::int32_t curve_type) {
  DwgRecordParts p = object_parts(kR2004, type, handle);
  p.data.bl(1).bl(2).bl(3).bl(4).bl(5).tv("Base").bl(1).bl(0).tv("").bll(0x55).bit(true).bl(2).bll(0x66);
  p.data.bl(0x11223344).bs(0x5566).bs(0x7788).le(0x0102030405060708ull, 8).byte(9);
  // Writes a 4 by 4 identity matrix: the indices divisible by 5, namely 0, 5, 10 and 15, are its
  // diagonal.
  for (int i = 0; i < 16; ++i) p.data.bd(i % 5 == 0 ? 1.0 : 0.0);
  p.data.bl(1).bll(0x77).bl(2).bl(3);
  p.data.bl(1);                   // one sketch
  p.data.bl(10).bl(11).bl(1);     // with one member
  // The member's handle is in the handle stream while its flag, the first bit on the next line, is
  // in the data. Together they form one sketch member.
  p.handles.handle(4, 0x3A0);
  p.data.bit(true).bl(12).bit(false).bl(curve_type);
  // Type 42 alone gets a curve body. For another type the record goes straight on to the sketch's
  // last flag.
  if (curve_type == 42) {
    p.data.bit(true).bit(false).bs(3).bd(0.5);
    // A counted list starts with its count and two further numbers, followed by the items: 2, then
    // 20 and 21, then the reals 0 and 1.
    p.data.bl(2).bl(20).bl(21).bd(0).bd(1);
    // A list with a count of zero still carries its two numbers. Skipping them would shift the
    // points and everything after them.
    p.data.bl(0).bl(22).bl(23);
    p.data.bl(1).bl(24).bl(25).p3({1, 2, 3});
  }
  p.data.bit(true);
  // Seven handles in a row: the first two become the related pair and the last two the optional
  // pair, with three others between them.
  for (std::uint64_t h : {0x3A1, 0x3A2, 0x3A3, 0x3A4, 0x3A5, 0x3A6, 0x3A7}) p.handles.handle(4, h);
  p.data.rd(12.5).rd(-3).bd(0.25);
  p.handles.handle(5, 0x3A8);
  p.data.bit(true).bs(1);
  p.handles.handle(4, 0x3A9).handle(4, 0x3AA);
  // One section path named "Cut". Its two handles are written next and come after 0x3A9 and 0x3AA
  // in the handle stream.
  p.data.bl(1).tv("Cut").bs(1);
  p.handles.handle(4, 0x3AB).handle(4, 0x3AC);
  p.data.bl(0).bit(false);
  // The null handle still takes up a place in the handle stream. Without it the style written at
  // the end would be read too early.
  p.handles.handle(4, 0);
  p.data.bl(1).bl(2).bll(0x88).bl(0).bl(3).bll(0x99).bit(false);
  p.handles.handle(5, 0x3AD);
  return p;
}

TEST(DwgNamedClassConversion, ViewRepresentationSketchesTakeTheDocumentsCurves) {
  ObjectRecordRun run;
  // The class is registered once and serves both conversions below, which use different object
  // handles.
  run.add_class(660, "ACDBVIEWREP", "AcDbViewRep");
  const auto* record = run.convert_as<MiscObjectRecord>(view_rep_parts(660, 0x1200, 42), 0x1200);
  ASSERT_TRUE(record);
  const auto* v = record->value.data.get()->get_if<ViewRep>();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->name, "Base");
  EXPECT_EQ(v->source_id, 0x55);
  EXPECT_EQ(v->source_model, 0x66);
  // The bytes come out as 8 down to 1 because the number was written lowest byte first.
  EXPECT_EQ(v->source_guid.data4, (std::array<std::uint8_t, 8>{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(v->geometry_marker, 9);
  EXPECT_EQ(v->database_id, 0x77);
  ASSERT_EQ(v->sketches.size(), 1u);
  const ViewRepSketch& sketch = v->sketches[0];
  EXPECT_EQ(sketch.leading_values, (std::array<std::int32_t, 2>{10, 11}));
  EXPECT_EQ(sketch.members, (std::vector<SketchMember>{{Handle{0x3A0}, true}}));
  EXPECT_EQ(sketch.middle_value, 12);
  ASSERT_TRUE(sketch.geometry.has_value());
  const auto* lists = std::get_if<SketchCountedLists>(&*sketch.geometry);
  ASSERT_TRUE(lists);
  EXPECT_EQ(lists->flags, (std::array<bool, 2>{true, false}));
  EXPECT_EQ(lists->value, 3);
  EXPECT_EQ(lists->first_reals, (CountedList<double>{2, 20, 21, {0, 1}}));
  // The empty list keeps 22 and 23 although it has no items, so the two numbers survive a round
  // through the document.
  EXPECT_EQ(lists->second_reals, (CountedList<double>{0, 22, 23, {}}));
  EXPECT_EQ(lists->points, (CountedList<Vector3>{1, 24, 25, {{1, 2, 3}}}));
  EXPECT_TRUE(sketch.last_flag);
  EXPECT_EQ(v->related, (std::array<Handle, 2>{Handle{0x3A1}, Handle{0x3A2}}));
  // Handles six and seven of the run of seven, so this check fails if one of the handles between
  // the two pairs is skipped.
  EXPECT_EQ(v->optional, (std::array<Handle, 2>{Handle{0x3A6}, Handle{0x3A7}}));
  EXPECT_EQ(v->position, (Vector2{12.5, -3}));
  EXPECT_EQ(v->orientation, Handle{0x3A8});
  EXPECT_EQ(v->section_paths, (std::vector<SectionPath>{{"Cut", {Handle{0x3AB}, Handle{0x3AC}}}}));
  EXPECT_FALSE(v->action.has_value());
  EXPECT_EQ(v->tail_id, 0x88);
  EXPECT_EQ(v->path_count, 0);
  EXPECT_EQ(v->block_path_id, 0x99);
  // The style is the last handle written, so a correct value here also shows that the handles
  // before it were consumed in the right number.
  EXPECT_EQ(v->style, Handle{0x3AD});

  // The document has no curve of type 7: the record keeps its bytes beside the decoded values.
  const auto* kept = run.convert_as<UnknownObject>(view_rep_parts(660, 0x1201, 7), 0x1201);
  // The conversion must give an UnknownObject and not fail altogether: one curve that cannot be
  // held turns the whole record into a kept one, not just its sketch.
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->type_name, "ACDBVIEWREP");
  EXPECT_TRUE(kept->raw_bytes.has_value());
  // The decoded values are kept as well as the bytes, so the object can still be inspected
  // although it has no typed form.
  EXPECT_TRUE(kept->dwg_values);
}

}  // namespace
}  // namespace zaruziru
