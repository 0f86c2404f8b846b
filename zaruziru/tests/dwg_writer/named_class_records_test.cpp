// Render, background, light and index objects known only through their class, written as DWG and
// read back by our own reader with every field.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entities/records/curves.hpp"
#include "objects/family_objects.hpp"
#include "objects/render_viewrep_records.hpp"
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
  s.predefined = version >= CadVersion::AC1027;
  return s;
}

std::vector<RenderViewRepVariant> kinds(Handle entity, CadVersion version) {
  std::vector<RenderViewRepVariant> out;
  out.push_back(SpatialIndex{2459000, 43200000, {0, 0, 0, 10, 20, 0}, {entity}});
  out.push_back(LayerFilter{{"0", "Walls"}});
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
    m.base = settings("High", version);
    m.class_version = 2;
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
  out.push_back(ViewRepOrientationDef{});
  return out;
}

TEST(NamedClassRecords, EveryWrittenKindComesBack) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                             CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle entity = *d.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 1, 0}));
    const std::vector<RenderViewRepVariant> cases = kinds(entity, version);
    std::vector<Handle> handles;
    for (const RenderViewRepVariant& value : cases) {
      MiscObjectRecord object;
      object.handle = d.allocate_handle();
      object.value.kind = static_cast<MiscObjectKind>(value.index());
      object.value.data = RenderViewRepDataBox(RenderViewRepData{value});
      handles.push_back(object.handle);
      d.insert_object(std::make_shared<MiscObjectRecord>(object));
    }
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(misc_object_dxf_name(static_cast<MiscObjectKind>(cases[i].index()))));
      const auto* back = r.document.get_object_as<MiscObjectRecord>(handles[i]);
      ASSERT_NE(back, nullptr);
      ASSERT_NE(back->value.data.get(), nullptr);
      EXPECT_EQ(back->value.data.get()->value, cases[i]);
    }
  }
}

// A kind without a writer yet, and an object that keeps no data, give no record and a note.
TEST(NamedClassRecords, KindWithoutWriterIsLeftOutWithANote) {
  Document d = Document::with_version(CadVersion::AC1018);
  MiscObjectRecord object;
  object.handle = d.allocate_handle();
  object.value.kind = MiscObjectKind::Sun;
  const Handle h = object.handle;
  d.insert_object(std::make_shared<MiscObjectRecord>(object));
  const auto r = test_support::write_and_read(d);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  EXPECT_EQ(r.document.get_object(h), nullptr);
  std::string notes;
  for (const auto& n : r.report.notes.entries()) notes += n.message + "\n";
  EXPECT_NE(notes.find("MiscObject objects of class SUN are not written to DWG yet"), std::string::npos) << notes;
}

}  // namespace named_class_records_test
}  // namespace zaruziru
