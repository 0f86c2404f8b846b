// The index, filter, section, VBA and rendering kinds of the named-class family, filled away from
// their defaults, written in every version and both forms and read back by our reader: the record
// read is the record the document held, head and typed data alike. Several cases hold values that
// the reader takes where a plain record has none; they must come back too.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "zaruziru/embedded/compound_file/byte_chunk.hpp"
#include "object_test_support.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {
namespace {

// Unknown is tried as well: a document without a definite version must still give a file from
// which the record comes back whole.
constexpr std::array kNamedClassVersions = {CadVersion::Unknown, CadVersion::AC1015, CadVersion::AC1018,
                                            CadVersion::AC1021,  CadVersion::AC1024, CadVersion::AC1027,
                                            CadVersion::AC1032};

// The name serves only to tell in a failure message which case it was.
struct NamedClassCase {
  std::string name;
  RenderViewRepVariant value;
};

MiscObjectRecord named_class_record(RenderViewRepVariant value) {
  MiscObjectRecord record;
  // The index has to be read before the value is moved in the next statement. The cast relies on
  // the variant's alternatives having the same order as the enumeration's values.
  record.value.kind = static_cast<MiscObjectKind>(value.index());
  record.value.data = RenderViewRepDataBox(RenderViewRepData{std::move(value)});
  return record;
}

// The base shared by the plain, mental-ray and RapidRT settings. The preset flag is a parameter
// because its writing depends on it: before AC1027 the plain settings carry the flag only when it
// is set.
RenderSettings named_class_render_base(bool predefined) {
  RenderSettings s;
  s.class_version = 2;
  s.name = "Draft";
  s.fog_enabled = true;
  s.backfaces_enabled = true;
  s.environment_image_file_name = "sky.png";
  s.description = "Quick look";
  s.display_index = 4;
  s.predefined = predefined;
  return s;
}

std::vector<NamedClassCase> named_class_cases() {
  std::vector<NamedClassCase> cases;
  // The value is taken by copy, so a record can be added, changed and added again, as is done
  // below with the index and the sun study.
  auto add = [&](std::string name, RenderViewRepVariant value) {
    cases.push_back({std::move(name), std::move(value)});
  };

  SpatialIndex index;
  index.updated_day = 2460000;
  index.updated_ms = 43'200'000;
  add("spatial index", index);
  // Our reader takes extents and indexed objects after the second marker.
  index.updated_ms = 1;
  // The single millisecond set above tests the precision of the date, which is written as one
  // number. It is about 1.2e-8 of a day, while doubles near 2460000 lie about 4.7e-10 apart, so it
  // survives only if the text keeps enough digits.
  index.extents = {1, 2, 3, 4, 5, 6};
  index.indexed_objects = {Handle{0x20}, Handle{0x21}};
  add("spatial index with extents and objects", index);
  // The empty name at the end must come back as a third entry and not be dropped.
  add("layer filter", LayerFilter{{"Walls", "Doors", ""}});
  PartialViewingIndex partial;
  partial.has_entries = false;  // as stored, whatever the count
  partial.entries = {{{1, 2, 3}, {4, 5, 6}, Handle{0x30}}, {{-1, -2, -3}, {7, 8, 9}, Handle{0x31}}};
  add("partial viewing index", partial);
  std::vector<std::uint8_t> vba(300);
  // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a lost or swapped
  // chunk changes the content. The cast wraps the value: byte 36 is 253 and byte 37 is 260 - 256 =
  // 4.
  for (std::size_t i = 0; i < vba.size(); ++i) vba[i] = static_cast<std::uint8_t>(i * 7 + 1);
  add("VBA project", VbaProject{CompoundFile{split_byte_chunks(vba), {}, std::nullopt}});
  add("section manager", SectionManager{true, {Handle{0x40}, Handle{0x41}}});
  SectionSettings settings;
  settings.current_type = 2;
  SectionTypeSettings live;
  live.section_type = 1;
  live.second_value = 5;
  live.sources = {Handle{0x50}};
  live.destination_block = Handle{0x51};
  live.destination_file = "out.dwg";
  SectionGeometrySettings geometry;
  geometry.first_value = 1;
  geometry.second_value = 2;
  geometry.third_value = 3;
  geometry.color = Color::from_aci(3);
  geometry.layer = "Cut";
  geometry.linetype = "DASHED";
  geometry.first_double = 2.5;
  geometry.text_value = "Style";
  geometry.line_weight = 35;
  geometry.first_short = 10;
  geometry.second_short = 20;
  geometry.third_short = 1;
  geometry.name = "ANSI31";
  geometry.second_double = 0.5;
  geometry.third_double = 1.5;
  geometry.fourth_double = 3.5;
  // Two geometries that differ only in their name show whether both are read and whether their
  // order is kept.
  live.geometries = {geometry, geometry};
  live.geometries[1].name = "SOLID";
  // A type without sources or geometries follows a full one. The reader must see where the first
  // one ends and carry none of its values over into the second.
  SectionTypeSettings empty;
  empty.section_type = 2;
  empty.destination_file = "";
  settings.types = {live, empty};
  add("section settings", settings);

  add("light list", LightList{1, {{Handle{0x60}, "Spot"}, {Handle{0x61}, "Point"}}});
  Sun sun;
  sun.class_version = 1;
  sun.status = true;
  sun.color = Color::from_aci(7);
  sun.intensity = 1.25;
  sun.shadows = true;
  sun.julian_day = 2455826;
  sun.time = 54'000'000;  // kept in the unit it was read in (milliseconds in drawings we read)
  sun.daylight_saving = true;
  sun.shadow_type = 2;
  sun.shadow_map_size = 256;
  sun.shadow_softness = 3;
  add("sun", sun);
  add("render settings", named_class_render_base(false));
  // Our reader takes the preset flag in every version.
  add("render settings with its preset flag", named_class_render_base(true));
  MentalRayRenderSettings mental;
  // The flag is set because a set flag is written in every version, so its loss would show in the
  // older ones too.
  mental.base = named_class_render_base(true);
  mental.class_version = 2;
  // A negative value, so the sign has to survive the text form and the binary one.
  mental.sampling_min = -1;
  mental.sampling_max = 2;
  mental.sampling_filter_type = 3;
  mental.filter_width = 1.5;
  mental.filter_height = 2.5;
  // Four different values, so that a changed order shows.
  mental.sampling_contrast = {0.1, 0.2, 0.3, 0.4};
  mental.shadow_mode = 1;
  mental.shadow_maps_enabled = true;
  mental.ray_tracing_enabled = true;
  mental.ray_trace_depth_reflections = 5;
  mental.ray_trace_depth_refractions = 6;
  mental.ray_trace_depth_max = 7;
  mental.global_illumination_enabled = true;
  mental.gi_sample_count = 500;
  mental.gi_sample_radius_enabled = true;
  mental.gi_sample_radius = 1.75;
  mental.gi_photons_per_light = 10000;
  mental.photon_trace_depth_reflections = 8;
  mental.photon_trace_depth_refractions = 9;
  mental.photon_trace_depth_max = 10;
  mental.final_gathering_enabled = true;
  mental.fg_ray_count = 200;
  mental.fg_sample_radius_min_enabled = true;
  mental.fg_sample_radius_in_pixels = true;
  mental.fg_sample_radius_min = 0.125;
  mental.fg_sample_radius_max = 1.125;
  mental.light_luminance_scale = 1500.0;
  mental.diagnostic_mode = 1;
  mental.diagnostic_grid_mode = 2;
  mental.diagnostic_grid_size = 10.0;
  mental.diagnostic_photon_mode = 3;
  mental.diagnostic_bsp_mode = 4;
  mental.export_mi_enabled = true;
  mental.mr_description = "scene.mi";
  mental.tile_size = 128;
  mental.tile_order = 2;
  mental.memory_limit = 1048;
  mental.diagnostic_samples_mode = true;
  mental.energy_multiplier = 0.75;
  add("mental-ray render settings", mental);
  RapidRTRenderSettings rapid;
  rapid.base = named_class_render_base(true);
  // This differs from the base's class version, 2, so a mix-up of the two would be noticed.
  rapid.class_version = 3;
  rapid.render_target = 1;
  rapid.render_level = 5;
  rapid.render_time = 60;
  rapid.lighting_model = 1;
  rapid.filter_type = 2;
  rapid.filter_width = 3.0;
  rapid.filter_height = 4.0;
  add("RapidRT render settings", rapid);
  // The backgrounds are filled by position. Reordering the members of one of these structs can
  // still compile here while giving the values to other members.
  add("gradient background", GradientBackground{1, 0x112233, 0x445566, -1, 0.25, 0.5, 0.75});
  add("ground plane background", GroundPlaneBackground{1, 1, 2, 3, 4, 5, 6});
  add("IBL background", IBLBackground{1, true, "studio.hdr", 1.5, true, Handle{0x70}});
  add("image background", ImageBackground{1, "back.jpg", true, false, true, 0.1, 0.2, 1.5, 2.5});
  add("sky background", SkyBackground{1, Handle{0x71}});
  add("solid background", SolidBackground{1, 0x00FF8040});
  RenderEntry entry;
  entry.class_version = 1;
  entry.image_file_name = "render.png";
  entry.preset_name = "High";
  entry.view_name = "Front";
  entry.dimension_x = 1920;
  entry.dimension_y = 1080;
  // The seven parts all differ from each other, so two parts swapped in writing or reading make
  // the comparison fail.
  entry.start_time = {2024, 3, 4, 5, 6, 7, 800};
  entry.end_time = {2024, 3, 4, 5, 8, 9, 10};
  entry.render_time = 122.5;
  entry.memory_amount = 4096;
  entry.material_count = 3;
  entry.light_count = 2;
  entry.triangle_count = 123456;
  entry.display_index = 7;  // taken by our reader after the triangle count
  add("render entry", entry);
  RenderEnvironment environment;
  environment.class_version = 1;
  environment.fog_enabled = true;
  // Two parts are above 127, so a reader that took them as signed bytes would return negative
  // numbers.
  environment.fog_color = {10, 200, 255};
  environment.fog_density_near = 0.1;
  environment.fog_density_far = 0.9;
  environment.near_distance = 5.0;
  environment.far_distance = 50.0;
  environment.environment_image_enabled = true;
  environment.environment_image_file_name = "env.png";
  add("render environment", environment);
  add("render global", RenderGlobal{1, 2, 3, true, "out.png", 640, 480, true, false});

  SunStudy study;
  study.class_version = 1;
  study.setup_name = "Study";
  study.description = "Noon";
  // Output type 0 is needed for the sheet set and subset names to be written at all; with 1 they
  // could not come back.
  study.output_type = 0;
  study.use_subset = true;
  study.sheet_set_name = "Sheets";
  study.sheet_subset_name = "Subset";
  study.select_dates_from_calendar = true;
  // Two dates, the second at time 0, so that a zero time is kept as part of its date and not
  // skipped.
  study.dates = {{2455826, 43'200'000}, {2455827, 0}};
  study.select_range_of_dates = true;
  study.start_time = 8;
  study.end_time = 18;
  study.interval = 2;
  study.hours = {true, false, true};
  study.shade_plot_type = 1;
  study.views_per_page = 4;
  study.view_rows = 2;
  study.view_columns = 2;
  study.spacing = 0.5;
  study.lock_viewports = true;
  study.label_viewports = true;
  study.page_setup_wizard = Handle{0x80};
  study.view = Handle{0x81};
  study.visual_style = Handle{0x82};
  study.text_style = Handle{0x83};
  add("sun study", study);
  // The reader takes the time range whatever the range flag says.
  study.select_range_of_dates = false;
  add("sun study with a time range it does not use", study);
  // Only the output type and the hours are set. The sheet fields keep their defaults because this
  // output type does not write them, and a value there would be lost on the way.
  SunStudy sheets_elsewhere;
  sheets_elsewhere.output_type = 1;
  sheets_elsewhere.hours = {false, true};
  add("sun study without sheets", sheets_elsewhere);
  return cases;
}

TEST(NamedClassRoundTrip, EveryKindComesBackWithItsTypedRecord) {
  // Each case goes through seven versions in two forms, which makes 14 files for a case and 350
  // for the 25 cases.
  for (const NamedClassCase& c : named_class_cases()) {
    for (CadVersion version : kNamedClassVersions) {
      for (bool binary : {false, true}) {
        const std::string where = c.name + " " + std::string(code_text(version)) + (binary ? " binary" : " ASCII");
        Document d = Document::with_version(version);
        // The record is built anew for every file, since it is moved into the document below.
        MiscObjectRecord record = named_class_record(c.value);
        record.handle = d.allocate_handle();
        record.owner_handle = objects_test::kRoot;
        // The test creates no objects for handles 0x98 and 0x99. They must come back as they are,
        // without being dropped for lack of a target.
        record.reactors = {objects_test::kRoot, Handle{0x99}};
        record.xdictionary_handle = Handle{0x98};
        // The comparisons use the record held by the document, as the local one has been moved
        // from.
        const MiscObjectRecord& stored = d.insert_object(std::move(record));
        auto back = read_dxf_bytes(writer_test::file_bytes(d, binary));
        ASSERT_TRUE(back) << where;
        // Looking up by the old handle and by type also checks that the handle was kept and that
        // the object was read as a record of this family; otherwise the pointer is null.
        const auto* got = back->document.get_object_as<MiscObjectRecord>(stored.handle);
        ASSERT_NE(got, nullptr) << where;
        EXPECT_EQ(got->owner_handle, stored.owner_handle) << where;
        EXPECT_EQ(got->reactors, stored.reactors) << where;
        EXPECT_EQ(got->xdictionary_handle, stored.xdictionary_handle) << where;
        EXPECT_EQ(got->value.kind, stored.value.kind) << where;
        // The data is checked for null before both records are dereferenced.
        ASSERT_NE(got->value.data.get(), nullptr) << where;
        // The comparison has no tolerance, so a number such as 0.1 must be written with enough
        // digits to give the same double again.
        EXPECT_TRUE(*got->value.data.get() == *stored.value.data.get()) << where;
      }
    }
  }
}

// An object built without its typed record is written as its head; it reads back as its kind with
// the values of an empty record.
TEST(NamedClassRoundTrip, ObjectWithoutTypedRecordReadsBackAsItsKind) {
  // Four kinds that write a body when they have typed data. Here their records end after the first
  // marker, and the reader must accept that.
  for (MiscObjectKind kind : {MiscObjectKind::Sun, MiscObjectKind::SectionSettings, MiscObjectKind::SunStudy,
                              MiscObjectKind::MentalRayRenderSettings}) {
    Document d = Document::with_version(CadVersion::AC1032);
    MiscObjectRecord record;
    record.value.kind = kind;
    record.handle = d.allocate_handle();
    record.owner_handle = objects_test::kRoot;
    // Copied before the move, to find the object again in the document that was read.
    const Handle h = record.handle;
    d.insert_object(std::move(record));
    auto back = read_dxf_bytes(writer_test::file_bytes(d));
    ASSERT_TRUE(back);
    const auto* got = back->document.get_object_as<MiscObjectRecord>(h);
    ASSERT_NE(got, nullptr) << misc_object_dxf_name(kind);
    // The name and marker alone must be enough for the reader to recognise the kind.
    EXPECT_EQ(got->value.kind, kind);
  }
}

}  // namespace
}  // namespace zaruziru
