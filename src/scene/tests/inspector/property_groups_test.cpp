/*
 * Feeds hand-built documents to object_property_groups and checks the titles, rows and exact text
 * it returns. The Drawing summary comes first, so the first object's group is at index 1, and the
 * groups after it follow handle order. The limits are tested by going past them: four groups per
 * title, 64 light entries, 1024 characters of coordinate system text, 256 standard object rows and
 * 128 line style definitions. Fields that a test leaves unset show the defaults as they are
 * printed.
 */
#include <gtest/gtest.h>

#include <string>

#include "scene/inspector/object_property_groups.hpp"
#include "scene/inspector/object_property_list.hpp"
#include "inspector_fixtures.hpp"

namespace vorn::scene {
namespace {

using namespace zaruziru;
using test_support::empty_document;
using test_support::insert_object;
using test_support::insert_render_object;

std::vector<std::string> titles(const ObjectPropertyList& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups) out.push_back(g.title);
  return out;
}

// Gives the first row with this label, or null when there is none. The pointer refers into the
// group passed in, so that group must outlive it.
const ObjectProperty* row(const ObjectPropertyGroup& group, std::string_view label) {
  for (const auto& p : group.properties)
    if (p.label == label) return &p;
  return nullptr;
}

TEST(ObjectPropertyGroups, AnEmptyDrawingGivesOnlyItsSummary) {
  Document document = empty_document();
  document.version = CadVersion::Unknown;
  const ObjectPropertyList groups = object_property_groups(document);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].title, "Drawing");
  // Whole rows are compared in order, so this also fixes the order of the summary rows. The
  // section field is left at its default.
  const std::vector<ObjectProperty> expected{
      {"Version", "Unknown"}, {"Entities", "0"}, {"Objects", "0"}, {"Layers", "0"}, {"Blocks", "0"}};
  EXPECT_EQ(groups[0].properties, expected);
}

TEST(ObjectPropertyGroups, TheSummaryCountsTheDrawing) {
  Document document;  // a new drawing: its standard tables, blocks and objects
  document.version = CadVersion::AC1018;
  // front() refers into a temporary list, so the group is copied into a local; the pointers from
  // row would dangle otherwise.
  const ObjectPropertyGroup drawing = object_property_groups(document).front();
  EXPECT_EQ(row(drawing, "Version")->value, "AC1018");
  // The expected counts are read from the document itself, so the test holds however many standard
  // objects a new drawing starts with.
  EXPECT_EQ(row(drawing, "Objects")->value, std::to_string(document.objects.size()));
  EXPECT_EQ(row(drawing, "Layers")->value, std::to_string(document.layers.size()));
  EXPECT_EQ(row(drawing, "Blocks")->value, std::to_string(document.block_records.size()));
}

TEST(ObjectPropertyGroups, KeepsFourGroupsPerTitleAndCountsTheRest) {
  Document document = empty_document();
  // Six suns and five backgrounds pass the limit of four by two and by one, the numbers the
  // closing report must give. The suns are inserted out of order, and all their handles lie below
  // those of the backgrounds, so the sun groups come first.
  for (std::uint64_t h : {0x60, 0x10, 0x50, 0x20, 0x40, 0x30}) insert_render_object(document, h, Sun{});
  for (std::uint64_t h : {0x70, 0x71, 0x72, 0x73, 0x74}) insert_render_object(document, h, SolidBackground{});
  const ObjectPropertyList groups = object_property_groups(document);
  const std::vector<std::string> expected{"Drawing", "Sun", "Sun", "Sun", "Sun", "Solid Background", "Solid Background",
                                          "Solid Background", "Solid Background", "Additional Standard Objects"};
  EXPECT_EQ(titles(groups), expected);
  // The four kept suns are those of the lowest handles; the report lists titles byte by byte.
  const std::vector<ObjectProperty> report{{"Solid Background", "1 more records"}, {"Sun", "2 more records"}};
  EXPECT_EQ(groups.back().properties, report);
}

TEST(ObjectPropertyGroups, ListsObjectsInHandleOrderAcrossKinds) {
  Document document = empty_document();
  // Insertion order is 2A, 1F, 30 but the groups must come out as 1F, 2A, 30. Grouping by kind or
  // keeping insertion order would put the geographic location first or break the sequence.
  insert_object(document, 0x2A, GeoData{});
  insert_object(document, 0x1F, RasterVariables{});
  insert_object(document, 0x30, WipeoutVariables{});
  const std::vector<std::string> expected{"Drawing", "Raster Settings", "Geographic Location", "Wipeout Settings"};
  EXPECT_EQ(titles(object_property_groups(document)), expected);
}

TEST(ObjectPropertyGroups, WritesTheGeographicLocation) {
  Document document = empty_document();
  GeoData geo;
  geo.version = 2;
  geo.coordinate_type = 1;
  geo.design_point = {1.5, -2.0, 0.0};
  geo.north_direction = {0.0, 1.0};
  geo.horizontal_units = 6;
  geo.horizontal_unit_scale = 1.0;
  geo.vertical_units = 6;
  geo.vertical_unit_scale = 0.5;
  geo.user_scale_factor = 1.0;
  geo.sea_level_correction = true;
  geo.sea_level_elevation = 12.25;
  // 1500 characters is past the limit, so the row keeps the first 1024, then adds an ellipsis and
  // the full length, 1500. The reader can thus tell that text was cut and how much there was.
  geo.coordinate_system = std::string(1500, 'c');
  geo.text_303 = "WGS84";
  geo.text_304 = "GEOGCS";
  geo.mesh_points.resize(3);
  geo.mesh_faces.resize(1);
  geo.observation_from_tag = "a";
  geo.observation_to_tag = "b";
  geo.observation_coverage_tag = "c";
  geo.geo_rss_tag = "rss";
  insert_object(document, 0x2A, std::move(geo));
  // Index 0 is the Drawing summary. The group is copied so that the pointers from row stay valid
  // after the temporary list is gone.
  const ObjectPropertyGroup group = object_property_groups(document)[1];
  ASSERT_EQ(group.title, "Geographic Location");
  ASSERT_EQ(group.properties.size(), 13u);
  EXPECT_EQ(row(group, "Version")->value, "2");
  EXPECT_EQ(row(group, "Design Point")->value, "1.50000000, -2.00000000, 0.00000000");
  EXPECT_EQ(row(group, "North")->value, "0.00000000, 1.00000000");
  // The up direction is not set above, so this is the default of GeoData, the Z axis.
  EXPECT_EQ(row(group, "Up")->value, "0.00000000, 0.00000000, 1.00000000");
  // Scales are printed with twelve decimals, while points and elevations use eight. The two unit
  // numbers appear as plain integers, not as unit names.
  EXPECT_EQ(row(group, "Units / Scale")->value,
            "horizontal 6 \u00d7 1.000000000000; vertical 6 \u00d7 0.500000000000; user 1.000000000000");
  EXPECT_EQ(row(group, "Sea Level")->value, "enabled true; elevation 12.25000000; radius 0.00000000");
  EXPECT_EQ(row(group, "Coordinate System")->value, std::string(1024, 'c') + "\u2026 (1500 chars)");
  EXPECT_EQ(row(group, "Datum")->value, "WGS84");
  EXPECT_EQ(row(group, "WKT")->value, "GEOGCS");
  // The counts are the sizes of the mesh vectors, and the wording stays plural even for one face.
  EXPECT_EQ(row(group, "Transformation Mesh")->value, "3 points; 1 faces");
  EXPECT_EQ(row(group, "Observation")->value, "a \u2192 b; coverage c; RSS rss");
}

TEST(ObjectPropertyGroups, WritesRasterAndWipeoutSettings) {
  Document document = empty_document();
  RasterVariables raster;
  raster.class_version = 1;
  raster.display_frame = 1;
  raster.display_quality = 1;
  raster.units = 5;
  insert_object(document, 0x10, raster);
  WipeoutVariables wipeout;
  // A negative value must reach the row with its sign, which an unsigned conversion would lose.
  wipeout.display_frame = -1;
  insert_object(document, 0x11, wipeout);
  const ObjectPropertyList groups = object_property_groups(document);
  const std::vector<ObjectProperty> raster_rows{
      {"Version", "1"}, {"Display Frame", "1"}, {"Quality", "1"}, {"Units", "5"}};
  EXPECT_EQ(groups[1].properties, raster_rows);
  EXPECT_EQ(groups[2].properties, (std::vector<ObjectProperty>{{"Display Frame", "-1"}}));
}

TEST(ObjectPropertyGroups, LimitsTheLightListEntries) {
  Document document = empty_document();
  LightList list;
  list.class_version = 1;
  // The handles run from 100 to 145 in hex. With 64 entries kept, the last one shown is L63 at
  // 0x100 + 63 = 13F, and 70 - 64 leaves the closing +6.
  for (std::uint64_t i = 0; i < 70; ++i) list.lights.push_back({Handle{0x100 + i}, "L" + std::to_string(i)});
  insert_render_object(document, 0x40, list);
  const ObjectPropertyGroup group = object_property_groups(document)[1];
  ASSERT_EQ(group.title, "Light List");
  // The Lights row gives the full count, untouched by the limit on the entries.
  EXPECT_EQ(row(group, "Lights")->value, "70");
  const std::string& entries = row(group, "Entries")->value;
  EXPECT_TRUE(entries.starts_with("L0=100; L1=101; "));
  EXPECT_TRUE(entries.ends_with("; L63=13F; \u2026 +6"));
}

TEST(ObjectPropertyGroups, WritesSunAndRenderSettings) {
  Document document = empty_document();
  Sun sun;
  sun.class_version = 1;
  sun.status = true;
  sun.color = Color::index(5);
  sun.intensity = 1.0;
  sun.julian_day = 2451545;
  sun.time = 43200000;
  sun.shadows = true;
  sun.shadow_type = 1;
  sun.shadow_map_size = 256;
  sun.shadow_softness = 1;
  // The four objects take rising handles from 0x10 to 0x13, which fixes their groups at indexes 1
  // to 4.
  insert_render_object(document, 0x10, sun);
  RenderSettings settings;
  settings.class_version = 1;
  settings.name = "Draft";
  settings.description = "Fast";
  settings.fog_enabled = true;
  settings.display_index = 3;
  insert_render_object(document, 0x11, settings);
  RenderEnvironment environment;
  environment.fog_color = {255, 0, 128};
  environment.fog_density_far = 100.0;
  environment.environment_image_file_name = "sky.png";
  insert_render_object(document, 0x12, environment);
  RenderGlobal global;
  global.image_width = 1920;
  global.image_height = 1080;
  global.save_file_name = "out.png";
  insert_render_object(document, 0x13, global);

  const ObjectPropertyList groups = object_property_groups(document);
  // The time is printed as raw milliseconds, so 43200000, twelve hours, is not turned into a clock
  // time. The daylight saving flag is unset and reads false.
  const std::vector<ObjectProperty> sun_rows{
      {"Version", "1"},
      {"On", "true"},
      {"Color", "Index(5)"},
      {"Intensity", "1.000000"},
      {"Date / Time", "Julian 2451545; 43200000 ms; DST false"},
      {"Shadows", "enabled true; type 1; map 256; softness 1"},
  };
  EXPECT_EQ(groups[1].properties, sun_rows);
  // The environment image has no name here, yet its row stays with an empty value. Rows are not
  // dropped for being empty, so a group of this kind keeps its shape.
  const std::vector<ObjectProperty> settings_rows{
      {"Version", "1"},
      {"Name", "Draft"},
      {"Description", "Fast"},
      {"Flags", "fog true; fog background false; backfaces false; environment false"},
      {"Environment Image", ""},
      {"Display", "index 3; predefined false"},
  };
  EXPECT_EQ(groups[2].properties, settings_rows);
  EXPECT_EQ(groups[3].title, "Render Environment");
  // Only the color and the far density are set; the flags and the distances show defaults. Color
  // channels are integers, densities and distances have four decimals.
  EXPECT_EQ(row(groups[3], "Fog")->value,
            "false; background false; color [255, 0, 128]; density 0.0000..100.0000; distance 0.0000..0.0000");
  EXPECT_EQ(row(groups[3], "Environment Image")->value, "false \u00b7 sky.png");
  EXPECT_EQ(groups[4].title, "Render Output");
  EXPECT_EQ(row(groups[4], "Image")->value, "1920\u00d71080; save false \u00b7 out.png");
}

TEST(ObjectPropertyGroups, WritesMentalRayAndRapidRtPresets) {
  Document document = empty_document();
  MentalRayRenderSettings mr;
  // The preset name and the shared state sit in base, which carries a class version of its own.
  // Setting base to 1 and the outer record to 2 shows that the Version row does not mix them up.
  mr.base.name = "High";
  mr.base.class_version = 1;
  mr.class_version = 2;
  mr.sampling_min = -1;
  mr.sampling_max = 2;
  mr.filter_width = 3.0;
  mr.filter_height = 3.0;
  mr.sampling_contrast = {0.1, 0.1, 0.1, 0.1};
  mr.ray_trace_depth_reflections = 5;
  mr.ray_trace_depth_refractions = 5;
  mr.ray_trace_depth_max = 10;
  mr.fg_sample_radius_in_pixels = true;
  mr.fg_sample_radius_max = 1.5;
  insert_render_object(document, 0x10, mr);
  RapidRTRenderSettings rt;
  rt.base.name = "Rapid";
  rt.class_version = 1;
  rt.render_target = 1;
  rt.render_level = 2;
  rt.render_time = 30;
  rt.filter_width = 1.0;
  rt.filter_height = 2.0;
  insert_render_object(document, 0x11, rt);
  const ObjectPropertyList groups = object_property_groups(document);
  ASSERT_EQ(groups[1].title, "Mental Ray");
  ASSERT_EQ(groups[1].properties.size(), 9u);
  EXPECT_EQ(row(groups[1], "Version")->value, "base 1; mental ray 2");
  // Nothing but the name and version of base was set, so this is the default state. Empty texts
  // appear as a pair of quotes, which keeps them visible inside the longer line.
  EXPECT_EQ(row(groups[1], "Preset State")->value,
            "description ''; display 0; predefined false; fog false/false; backfaces false; environment false ''");
  // The filter size has a fixed four decimals, but the contrast values are written in short form,
  // 0.1 and not 0.1000. In the radius list below, a whole number keeps one decimal, as in 0.0.
  EXPECT_EQ(row(groups[1], "Sampling")->value, "-1..2; filter 0 3.0000\u00d73.0000; contrast [0.1, 0.1, 0.1, 0.1]");
  EXPECT_EQ(row(groups[1], "Ray Tracing")->value, "false; depth [5, 5, 10]; shadows 0 / maps false");
  EXPECT_EQ(row(groups[1], "Final Gather")->value, "false; rays 0; state [false, false, true]; radius [0.0, 1.5]");
  ASSERT_EQ(groups[2].title, "Rapid RT");
  // The base version was never set for this preset, so it reads 0 beside the preset's own version
  // 1.
  const std::vector<ObjectProperty> rt_rows{
      {"Preset", "Rapid"},
      {"Version", "base 0; Rapid RT 1"},
      {"Preset State",
       "description ''; display 0; predefined false; fog false/false; backfaces false; environment false ''"},
      {"Target / Level / Time", "1 / 2 / 30"},
      {"Lighting / Filter", "0 / 0 1.0000\u00d72.0000"},
  };
  EXPECT_EQ(groups[2].properties, rt_rows);
}

TEST(ObjectPropertyGroups, SortsAndLimitsTheStandardObjectRows) {
  Document document = empty_document();
  for (std::uint64_t i = 0; i < 300; ++i) {
    DatabaseRecord record;
    record.record_kind = DatabaseRecordKind::Dummy;
    // Handles fall by three from 0x1000 to 0x1000 - 897 = C7F, so the records go in from highest
    // to lowest. All 300 share one group, so the limit of four groups per title does not come into
    // play.
    insert_object(document, 0x1000 - i * 3, record);
  }
  const ObjectPropertyList groups = object_property_groups(document);
  ASSERT_EQ(groups.size(), 2u);
  const ObjectPropertyGroup& standard = groups[1];
  EXPECT_EQ(standard.title, "Standard Object Data");
  // 256 object rows and one closing row; 300 - 256 gives the 44 omitted.
  ASSERT_EQ(standard.properties.size(), 257u);
  // The order is that of the label text, not of the handle number: DUMMY 1000 sorts before DUMMY
  // C7F. The closing row is left out of the check because it is no object.
  EXPECT_TRUE(std::is_sorted(standard.properties.begin(), standard.properties.end() - 1,
                             [](const auto& a, const auto& b) { return a.label < b.label; }));
  EXPECT_EQ(standard.properties.back(), (ObjectProperty{"More Standard Objects", "44 omitted"}));
}

TEST(ObjectPropertyGroups, AddsNoStandardGroupForObjectsWithoutSummaries) {
  Document document;
  for (auto it = document.objects.begin(); it != document.objects.end();) {
    const ObjectKind kind = it->second->kind();
    // erase returns the iterator after the removed element, so the loop never steps from an
    // invalid one.
    it = kind == ObjectKind::Dictionary || kind == ObjectKind::Layout ? std::next(it) : document.objects.erase(it);
  }
  // Without a dictionary or layout left over, the test would pass without testing anything.
  ASSERT_FALSE(document.objects.empty());
  EXPECT_EQ(titles(object_property_groups(document)), std::vector<std::string>{"Drawing"});
}

TEST(ObjectPropertyGroups, ListsTheDgnLinestylesInHandleOrder) {
  Document document = empty_document();
  // The map keys rise with i while the handles inside the definitions fall from 0x500, so the two
  // possible orders are opposites. The expected rows follow the inner handle.
  for (std::uint64_t i = 0; i < 130; ++i)
    document.dgn_linestyle_definitions[Handle{0x1000 + i}] = {"LS" + std::to_string(i), Handle{0x500 - i}, Handle{}};
  document.dgn_linestyle_components[Handle{0x9}] = {Handle{0x9}, "LSSTROKEPATTERNCOMPONENT"};
  document.dgn_linestyle_components[Handle{0xA}] = {Handle{0xA}, "LSSYMBOLCOMPONENT"};
  const ObjectPropertyList groups = object_property_groups(document);
  ASSERT_EQ(groups.size(), 2u);
  ASSERT_EQ(groups[1].title, "DGN Line Styles");
  ASSERT_EQ(groups[1].properties.size(), 129u);
  // LS129 has the lowest inner handle, 0x500 - 129 = 47F. The null root is written as None, and
  // the 2 matches the two entries in the component map.
  EXPECT_EQ(groups[1].properties.front(), (ObjectProperty{"LS129", "handle 47F; root None; components 2"}));
  // 128 definitions are kept, LS129 down to LS2, which leaves LS1 and LS0 as the 2 omitted.
  EXPECT_EQ(groups[1].properties[127].label, "LS2");
  EXPECT_EQ(groups[1].properties.back(), (ObjectProperty{"More Definitions", "2 omitted"}));
}

TEST(ObjectPropertyGroups, AKindWithoutAGroupAddsNothing) {
  Document document = empty_document();
  // A render object that holds no data must be passed over, leaving just the summary.
  insert_render_object(document, 0x10, std::monostate{});
  EXPECT_EQ(object_property_groups(document).size(), 1u);
}

}  // namespace
}  // namespace vorn::scene
