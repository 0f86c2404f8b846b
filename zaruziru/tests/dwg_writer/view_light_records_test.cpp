// LIGHT, SECTIONLINE, DRAWINGVIEW and OLE2FRAME records written in every version and read back.
#include <gtest/gtest.h>

#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/entities/records/views.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

constexpr CadVersion kViewVersions[] = {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                                        CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032};

void expect_clean_without_notes(const test_support::RoundTrip& r) {
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
}

// Lighting units "2": a drawing with photometric lighting.
void set_photometric_lighting(Document& d) {
  Dictionary* root = d.get_object_as_mut<Dictionary>(d.header.named_objects_dictionary_handle);
  ASSERT_NE(root, nullptr);
  DictionaryVar var("LIGHTINGUNITS", "2");
  var.handle = d.allocate_handle();
  var.owner_handle = root->handle;
  root->entries.push_back(NamedHandle{"LIGHTINGUNITS", var.handle});
  d.insert_object(std::make_shared<DictionaryVar>(var));
}

Light sample_light() {
  Light l;
  l.name = "Lamp";
  l.light_type = 3;
  l.color = Color::index(3);
  l.intensity = 2.5;
  l.position = {1, 2, 3};
  l.target = {4, 5, 6};
  l.attenuation_type = 1;
  l.use_attenuation_limits = true;
  l.attenuation_start = 0.5;
  l.attenuation_end = 10;
  l.hotspot_angle = 0.3;
  l.falloff_angle = 0.4;
  l.cast_shadows = true;
  l.shadow_type = 1;
  l.shadow_map_size = 256;
  l.shadow_softness = 3;
  return l;
}

// The photometric section follows the light's own flag, not the drawing's lighting units: a
// light without it ends after the softness even in a drawing whose lighting is photometric, and a
// light with it but no photometric data ends with one 0 bit.
TEST(ViewAndLightRecords, LightWithAndWithoutPhotometricData) {
  enum class Section : std::uint8_t { None, Empty, WithData };
  for (Section section : {Section::None, Section::Empty, Section::WithData}) {
    for (CadVersion version : kViewVersions) {
      SCOPED_TRACE(std::string(code_text(version)) + " section " + std::to_string(static_cast<int>(section)));
      Document d = Document::with_version(version);
      // The drawing's lighting units say the opposite of the light.
      if (section == Section::None) set_photometric_lighting(d);
      Light light = sample_light();
      light.has_extended_properties = section != Section::None;
      if (section == Section::WithData) {
        LightExtendedProperties x;
        x.flag = true;
        x.file_name = "web.ies";
        x.values_40 = {1500, 1.5, 6500};
        x.vector = {0.1, 0.2, 0.3};
        x.values_46 = {4, 5, 6, 7};
        x.values_50 = {8, 9, 10, 11, 12};
        x.values_70 = {1, 2, 3, 4, 5, 6, 7, 8};
        light.extended_properties = x;
      }
      const Handle h = *d.add_entity(light);
      const auto r = test_support::write_and_read(d);
      expect_clean_without_notes(r);
      const Light* back = r.document.get_entity_as<Light>(h);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->name, "Lamp");
      EXPECT_EQ(back->light_type, 3);
      EXPECT_EQ(back->color, light.color);
      EXPECT_EQ(back->target, light.target);
      EXPECT_EQ(back->attenuation_end, 10.0);
      EXPECT_EQ(back->shadow_map_size, 256);
      EXPECT_EQ(back->shadow_softness, 3);
      EXPECT_EQ(back->has_extended_properties, light.has_extended_properties);
      EXPECT_EQ(back->extended_properties, light.extended_properties);
    }
  }
}

// The spotlight of the example drawing: its DXF twin names the version first and the colour in its
// 32-bit form second, both under code 90. Written as DWG it holds the version and colour that the DWG
// the other program saved holds.
TEST(ViewAndLightRecords, LightOfADxfFileKeepsItsVersionAndColour) {
  const Handle spotlight{0x75E};
  const auto real = test_support::read_drawing(test_support::testdata() / "peer-a" / "example_2000.dwg");
  ASSERT_TRUE(real.has_value());
  const Light* expected = real->get_entity_as<Light>(spotlight);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(expected->version, 1);
  EXPECT_EQ(expected->color, Color::index(5));
  auto source = test_support::read_drawing(test_support::testdata() / "peer-a" / "example_2000.dxf");
  ASSERT_TRUE(source.has_value());
  for (CadVersion version : kViewVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    source->version = version;
    const auto r = test_support::write_and_read(*source);
    const Light* l = r.document.get_entity_as<Light>(spotlight);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->version, expected->version);
    EXPECT_EQ(l->color, expected->color);
    EXPECT_EQ(l->name, expected->name);
    EXPECT_EQ(l->light_type, expected->light_type);
    EXPECT_EQ(l->shadow_map_size, expected->shadow_map_size);
  }
}

TEST(ViewAndLightRecords, SectionLineViewBorderAndOleFrame) {
  for (CadVersion version : kViewVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    SectionLine s;
    s.view_flags = {1, 2};
    s.symbol_flags = 3;
    s.view_real = 2.5;
    // The segments have no count of their own: the third value is not theirs, and their flag is a byte.
    s.counts = {7, 8, 5};
    s.vertices = {SectionLineVertex{"A", {1, 2, 3}, 0.5, {4, 5, 6}, 3}, SectionLineVertex{"", {7, 8, 9}, 1.5, {1, 1, 1}, 0}};
    s.sync();
    const Handle sh = *d.add_entity(s);
    DrawingView v;
    v.flags = 5;
    v.first_corner = {1, 2};
    v.second_corner = {3, 4};
    v.reals = {0.25, 0.5, 0.0, 0.0};
    v.anchor_point = {5, 6};
    const Handle vh = *d.add_entity(v);
    Ole2Frame ole;
    ole.object_type = 2;
    ole.tile_mode = 1;
    ole.flag = 0x80;
    ole.ole_data.prefix = std::vector<std::uint8_t>{1, 2, 3, 4};
    const Handle oh = *d.add_entity(ole);

    const auto r = test_support::write_and_read(d);
    expect_clean_without_notes(r);
    const SectionLine* s_back = r.document.get_entity_as<SectionLine>(sh);
    ASSERT_NE(s_back, nullptr);
    EXPECT_EQ(s_back->vertices, s.vertices);
    EXPECT_EQ(s_back->view_flags, s.view_flags);
    EXPECT_EQ(s_back->counts, s.counts);
    EXPECT_EQ(s_back->symbol_flags, 3);
    EXPECT_EQ(s_back->view_real, 2.5);
    const DrawingView* v_back = r.document.get_entity_as<DrawingView>(vh);
    ASSERT_NE(v_back, nullptr);
    EXPECT_EQ(v_back->flags, 5);
    EXPECT_EQ(v_back->second_corner, v.second_corner);
    EXPECT_EQ(v_back->reals[1], 0.5);
    EXPECT_EQ(v_back->anchor_point, v.anchor_point);
    const Ole2Frame* o_back = r.document.get_entity_as<Ole2Frame>(oh);
    ASSERT_NE(o_back, nullptr);
    EXPECT_EQ(o_back->binary_data(), ole.binary_data());
    EXPECT_EQ(o_back->tile_mode, 1);
    EXPECT_EQ(o_back->flag, 0x80);
  }
}

}  // namespace
}  // namespace zaruziru
