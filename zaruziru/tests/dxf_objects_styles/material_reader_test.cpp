#include <array>

#include <gtest/gtest.h>

#include "../support/record_reads.hpp"

namespace zaruziru::style_tests {

using namespace test_support;
namespace {

const Material& material(ObjectRecordRead& r) { return r.object<Material>(); }

constexpr std::array<double, 16> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST(MaterialReader, NameOnlyRecordHasStartValues) {
  ObjectRecordRead r("MATERIAL", record_text(dxf_text({{1, "Global"}})));
  const auto& m = material(r);
  EXPECT_EQ(m.name, "Global");
  EXPECT_EQ(m.gloss, 0.5);
  EXPECT_EQ(m.opacity, 1.0);
  EXPECT_EQ(m.refraction_index, 1.0);
  EXPECT_EQ(m.channel_flags, 127);
  for (const MaterialColor* c : {&m.ambient, &m.diffuse, &m.specular}) EXPECT_EQ(*c, MaterialColor{});
  EXPECT_EQ(MaterialColor{}.factor, 1.0);
  for (const MaterialMap* map : {&m.diffuse_map, &m.specular_map, &m.reflection_map, &m.opacity_map, &m.bump_map,
                                 &m.refraction_map, &m.normal_map}) {
    EXPECT_EQ(map->transform, kIdentity);
    EXPECT_EQ(map->blend_factor, 1.0);
    EXPECT_EQ(map->projection, 2);
    EXPECT_EQ(map->tiling, 1);
    EXPECT_EQ(map->auto_transform, 1);
    EXPECT_EQ(map->source, 0);
    EXPECT_EQ(map->file_name, "");
    EXPECT_FALSE(map->procedural.has_value());
  }
  EXPECT_FALSE(m.has_advanced_data);
  EXPECT_EQ(m.advanced_real_460, 1.0);
  EXPECT_EQ(m.normal_map_strength, 1.0);
}

TEST(MaterialReader, TransformTakesSixteenElementsPerMap) {
  std::string pairs;
  for (int i = 0; i < 18; ++i) pairs += dxf_text({{43, std::to_string(i + 2)}});
  ObjectRecordRead eighteen("MATERIAL", record_text(pairs));
  std::array<double, 16> expected{};
  for (int i = 0; i < 16; ++i) expected[i] = i + 2;
  EXPECT_EQ(material(eighteen).diffuse_map.transform, expected);

  std::string twelve_pairs;
  for (int i = 0; i < 12; ++i) twelve_pairs += dxf_text({{147, "7"}});
  ObjectRecordRead twelve("MATERIAL", record_text(twelve_pairs));
  const auto& t = material(twelve).refraction_map.transform;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(t[i], 7.0);
  EXPECT_EQ(t[12], 0.0);
  EXPECT_EQ(t[14], 0.0);
  EXPECT_EQ(t[15], 1.0);
}

// The meaning changes at the first advanced value: the diffuse codes name the normal map and 270 to
// 273 the advanced lighting numbers.
TEST(MaterialReader, MeaningChangesAtTheFirstAdvancedCode) {
  ObjectRecordRead r("MATERIAL", record_text(dxf_text({{3, "diffuse.png"}, {43, "2"}, {270, "4"}, {271, "0"}, {272, "0"},
                                           {273, "2"}, {465, "2.5"} /* skipped before */, {460, "50"},
                                           {3, "normal.png"}, {43, "3"}, {42, "0.5"}, {270, "4"}, {271, "1"},
                                           {272, "2"}, {273, "3"}, {465, "0.75"}})));
  const auto& m = material(r);
  EXPECT_EQ(m.diffuse_map.file_name, "diffuse.png");
  EXPECT_EQ(m.diffuse_map.transform[0], 2.0);
  EXPECT_EQ(m.diffuse_map.blend_factor, 1.0);
  EXPECT_EQ(m.bump_map.projection, 4);
  EXPECT_EQ(m.bump_map.tiling, 0);
  EXPECT_EQ(m.bump_map.auto_transform, 0);
  EXPECT_EQ(m.refraction_map.source, 2);  // no 277 follows: no procedural data
  EXPECT_FALSE(m.refraction_map.procedural.has_value());
  EXPECT_TRUE(m.has_advanced_data);
  EXPECT_EQ(m.advanced_real_460, 50.0);
  EXPECT_EQ(m.normal_map.file_name, "normal.png");
  EXPECT_EQ(m.normal_map.transform[0], 3.0);  // the normal map counts its own elements
  EXPECT_EQ(m.normal_map.blend_factor, 0.5);
  EXPECT_EQ(m.advanced_setting_270, 4);  // luminance mode
  EXPECT_EQ(m.normal_map_method, 1);
  EXPECT_EQ(m.advanced_setting_272, 2);
  EXPECT_EQ(m.advanced_setting_273, 3);
  EXPECT_EQ(m.normal_map_strength, 0.75);
}

TEST(MaterialReader, EveryAdvancedValueStartsTheAdvancedPart) {
  const std::pair<int, const char*> starters[] = {{290, "1"}, {293, "0"}, {460, "1"}, {461, "1"},
                                                  {462, "1"}, {463, "1"}, {464, "0"}};
  for (const auto& [code, value] : starters) {
    ObjectRecordRead r("MATERIAL", record_text(dxf_text({{code, value}, {3, "n.png"}, {270, "4"}})));
    EXPECT_TRUE(material(r).has_advanced_data) << code;
    EXPECT_EQ(material(r).normal_map.file_name, "n.png") << code;
    EXPECT_EQ(material(r).advanced_setting_270, 4) << code;
    EXPECT_EQ(material(r).bump_map.projection, 2) << code;
  }
  ObjectRecordRead flags("MATERIAL", record_text(dxf_text({{290, "1"}, {293, "1"}, {461, "2"}, {462, "3"}, {463, "4"},
                                               {464, "5"}})));
  const auto& m = material(flags);
  EXPECT_TRUE(m.advanced_flag_290);
  EXPECT_TRUE(m.advanced_flag_293);
  EXPECT_EQ(m.advanced_real_461, 2.0);
  EXPECT_EQ(m.advanced_real_462, 3.0);
  EXPECT_EQ(m.advanced_real_463, 4.0);
  EXPECT_EQ(m.advanced_real_464, 5.0);
}

TEST(MaterialReader, AmbientValueAndSelfIllumination) {
  ObjectRecordRead override_on("MATERIAL", record_text(dxf_text({{70, "1"}, {40, "0.5"}, {90, "255"}, {90, "77"}})));
  EXPECT_EQ(material(override_on).ambient, (MaterialColor{1, 0.5, 255}));
  EXPECT_EQ(material(override_on).self_illumination, 77.0);

  ObjectRecordRead override_off("MATERIAL", record_text(dxf_text({{90, "255"}, {90, "77"}})));
  EXPECT_EQ(material(override_off).ambient.value, std::nullopt);
  EXPECT_EQ(material(override_off).self_illumination, 77.0);

  ObjectRecordRead real("MATERIAL", record_text(dxf_text({{90, "3"}, {149, "2.5"}})));
  EXPECT_EQ(material(real).self_illumination, 2.5);
}

TEST(MaterialReader, ColoursMapsAndScalars) {
  ObjectRecordRead r("MATERIAL",
                  record_text(dxf_text({{2, "Desc"}, {5, "+2a"}, {330, "1"}, {330, "2"}, {71, "1"}, {41, "0.25"},
                              {91, "16711680"}, {76, "258"}, {45, "x"}, {92, "notanumber"}, {44, "0.9"},
                              {140, "0.3"}, {145, "1.5"}, {148, "0.1"}, {468, "0.2"}, {93, "2"}, {94, "63"},
                              {282, "1"}, {4, "spec.png"}, {46, "0.4"}, {77, "1"}, {78, "3"}, {79, "2"}, {170, "0"},
                              {6, "refl.png"}, {48, "0.6"}, {49, "5"}, {171, "1"}, {172, "4"}, {173, "3"},
                              {174, "0"}, {7, "op.png"}, {141, "0.7"}, {142, "6"}, {175, "1"}, {176, "1"},
                              {177, "2"}, {178, "0"}, {8, "bump.png"}, {143, "0.8"}, {144, "8"}, {179, "1"},
                              {9, "refr.png"}, {146, "0.9"}, {274, "3"}, {275, "3"}, {276, "0"}})));
  const auto& m = material(r);
  EXPECT_EQ(m.description, "Desc");
  EXPECT_EQ(m.handle, Handle{0x2A});
  EXPECT_EQ(m.owner_handle, Handle{2});
  EXPECT_EQ(m.diffuse, (MaterialColor{1, 0.25, 16711680}));
  EXPECT_EQ(m.specular.method, 2);   // low 8 bits of 258
  EXPECT_EQ(m.specular.factor, 0.0);  // not a number gives 0
  EXPECT_EQ(m.specular.value, std::nullopt);
  EXPECT_EQ(m.gloss, 0.9);
  EXPECT_EQ(m.opacity, 0.3);
  EXPECT_EQ(m.refraction_index, 1.5);
  EXPECT_EQ(m.translucence, 0.1);
  EXPECT_EQ(m.reflectivity, 0.2);
  EXPECT_EQ(m.illumination_model, 2);
  EXPECT_EQ(m.channel_flags, 63);
  EXPECT_EQ(m.mode, 1);
  EXPECT_EQ(m.specular_map.file_name, "spec.png");
  EXPECT_EQ(m.specular_map.blend_factor, 0.4);
  EXPECT_EQ(m.specular_map.source, 1);
  EXPECT_EQ(m.specular_map.projection, 3);
  EXPECT_EQ(m.specular_map.tiling, 2);
  EXPECT_EQ(m.specular_map.auto_transform, 0);
  EXPECT_EQ(m.reflection_map.file_name, "refl.png");
  EXPECT_EQ(m.reflection_map.blend_factor, 0.6);
  EXPECT_EQ(m.reflection_map.transform[0], 5.0);
  EXPECT_EQ(m.reflection_map.source, 1);
  EXPECT_EQ(m.reflection_map.projection, 4);
  EXPECT_EQ(m.reflection_map.tiling, 3);
  EXPECT_EQ(m.reflection_map.auto_transform, 0);
  EXPECT_EQ(m.opacity_map.file_name, "op.png");
  EXPECT_EQ(m.opacity_map.blend_factor, 0.7);
  EXPECT_EQ(m.opacity_map.transform[0], 6.0);
  EXPECT_EQ(m.opacity_map.tiling, 2);
  EXPECT_EQ(m.bump_map.file_name, "bump.png");
  EXPECT_EQ(m.bump_map.blend_factor, 0.8);
  EXPECT_EQ(m.bump_map.transform[0], 8.0);
  EXPECT_EQ(m.bump_map.source, 1);
  EXPECT_EQ(m.refraction_map.file_name, "refr.png");
  EXPECT_EQ(m.refraction_map.blend_factor, 0.9);
  EXPECT_EQ(m.refraction_map.projection, 3);
  EXPECT_EQ(m.refraction_map.auto_transform, 0);
}

TEST(MaterialReader, ApplicationGroups) {
  ObjectRecordRead r("MATERIAL", record_text(dxf_text({{102, "{ACAD_REACTORS"}, {330, "1F"}, {102, "}"}, {102, "{ACAD_XDICTIONARY"},
                                           {360, "20"}, {102, "}"}, {102, "{OTHER"}, {1, "M"}})));
  const auto& m = material(r);
  EXPECT_EQ(m.reactors, (std::vector<Handle>{Handle{0x1F}}));
  EXPECT_EQ(m.owner_handle, Handle{0});
  EXPECT_EQ(m.xdictionary_handle, Handle{0x20});
  EXPECT_EQ(m.name, "M");
}

TEST(MaterialReader, ProceduralSourceReadsItsMap) {
  ObjectRecordRead r("MATERIAL", record_text(dxf_text({{72, "258"}, {277, "1"}, {280, "1"}, {465, "0.5"}, {97, "9"},
                                           {281, "0"}, {466, "0.25"}, {1, "After"}})));
  const auto& m = material(r);
  EXPECT_EQ(m.diffuse_map.source, 2);
  ASSERT_TRUE(m.diffuse_map.procedural.has_value());
  EXPECT_EQ(m.diffuse_map.procedural->kind, 1);
  EXPECT_EQ(m.diffuse_map.procedural->color1, (MaterialColor{1, 0.5, 9}));
  EXPECT_EQ(m.diffuse_map.procedural->color2, (MaterialColor{0, 0.25, std::nullopt}));
  // The marble colour's 465 belongs to the map, not to the normal map strength.
  EXPECT_FALSE(m.has_advanced_data);
  EXPECT_EQ(m.name, "After");
}

}  // namespace
}  // namespace zaruziru::style_tests
