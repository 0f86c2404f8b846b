// Lights with photometric data, their web files, and the sun over the drawing's place.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"
#include "scene/inspector/object_property_list.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/photometric.hpp"
#include "scene/view/sun_light.hpp"
#include "scene/view/view_lights.hpp"
#include "scene/view/viewport_request.hpp"

namespace vorn::scene {
namespace {

namespace fs = std::filesystem;
using zaruziru::Color;
using zaruziru::Handle;

// Three vertical angles (0, 90, 180) with 100, 50 and 0 candela: the samples fall by 1/7 a step.
constexpr std::string_view kFallingWeb =
    "IESNA:LM-63-2002\r\n[TEST] falling\r\ntilt=none\r\n1 1000 1 3 1 1 2 0 0 0\r\n1 1 100\r\n0 90 180\r\n0\r\n100 50 0\r\n";

TEST(PhotometricProfile, FilesAndTheirFaults) {
  struct Case {
    const char* what;
    std::string text;
    bool usable;
  };
  // The two usable files differ in line ends, in the letter case of the tilt line and in commas
  // between the numbers. Each of the others has a single fault and must give no profile at all,
  // not a partly filled one.
  const Case cases[] = {
      {"a plain file", std::string(kFallingWeb), true},
      {"tilt data in the file", "TILT=INCLUDE\n1 2 0 90 1 1\n1 1000 1 3 1 1 2 0 0 0 1 1 100\n0,90,180\n0\n100 50 0\n",
       true},
      {"a tilt file", "TILT=lamp.tlt\n1 1000 1 3 1 1 2 0 0 0 1 1 100\n0 90 180\n0\n100 50 0\n", false},
      {"numbers missing", "TILT=NONE\n1 1000 1 3 1 1 2 0 0 0 1 1 100\n0 90 180\n0\n100 50\n", false},
      {"no tilt line", "1 1000 1 3 1 1 2 0 0 0 1 1 100\n0 90 180\n0\n100 50 0\n", false},
      {"one vertical angle", "TILT=NONE\n1 1000 1 1 1 1 2 0 0 0 1 1 100\n0\n0\n100\n", false},
      {"no light", "TILT=NONE\n1 1000 1 3 1 1 2 0 0 0 1 1 100\n0 90 180\n0\n0 0 0\n", false},
  };
  for (const Case& c : cases) {
    const std::optional<std::array<float, 8>> profile = photometric_profile(c.text);
    ASSERT_EQ(profile.has_value(), c.usable) << c.what;
    if (!profile) continue;
    // The eight samples are spread evenly over 0 to 180 degrees and divided by the peak. Sample 1
    // stands at 25.7 degrees, where 100 - 25.7 * 50 / 90 = 85.7 candela, or 6/7 of the peak.
    for (std::size_t l = 0; l < 8; ++l) EXPECT_NEAR((*profile)[l], 1.0f - static_cast<float>(l) / 7.0f, 1e-5f) << c.what;
  }
}

TEST(PhotometricProfile, ColourTemperatureTints) {
  struct Case {
    double kelvin;
    std::array<float, 3> tint;
  };
  // 999 kelvin leaves the light white although 3000 already makes it orange, so so low a value
  // gives no tint.
  const Case cases[] = {
      {999.0, {1.0f, 1.0f, 1.0f}},
      {6600.0, {1.0f, 1.0f, 1.0f}},
      {3000.0, {1.0f, 177.0f / 255.0f, 110.0f / 255.0f}},
  };
  for (const Case& c : cases) {
    const std::array<float, 3> got = colour_temperature_tint(c.kelvin);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.tint[i], 1.0f / 255.0f) << c.kelvin << " " << i;
  }
}

// Builds a white light shining along +X with its own intensity of 2. The zero vector means no
// turn; tests of web files set it themselves.
zaruziru::Light photometric_light(std::int16_t units, double physical_intensity) {
  zaruziru::Light light;
  light.color = Color::rgb(255, 255, 255);
  light.intensity = 2.0;
  light.position = {0, 0, 0};
  light.target = {1, 0, 0};
  light.has_extended_properties = true;
  zaruziru::LightExtendedProperties p;
  p.values_70[0] = units;
  p.values_40[0] = physical_intensity;
  p.vector = {0, 0, 0};
  light.extended_properties = p;
  return light;
}

TEST(PhotometricLights, IntensityFromTheLampsOutput) {
  struct Case {
    std::int16_t units;
    double physical;
    float intensity;
  };
  // The lamp's output scales the light's own intensity of 2, with 1500 as the neutral value: 3000
  // doubles it to 4. Unit 1 also divides by the sphere's 4 pi, which gives about 0.159. An output
  // of 0 counts as not given and does not put the light out.
  const Case cases[] = {
      // Flux over the whole sphere.
      {1, 1500.0, static_cast<float>(2.0 / (4.0 * std::numbers::pi))},
      // Any other unit takes the value as it is.
      {0, 1500.0, 2.0f},
      {5, 3000.0, 4.0f},
      // Nothing given: the LIGHT's own intensity.
      {0, 0.0, 2.0f},
  };
  for (const Case& c : cases) {
    const ViewLight v = view_light_of(Handle{7}, photometric_light(c.units, c.physical), "0", std::nullopt);
    EXPECT_NEAR(v.intensity, c.intensity, 1e-6f) << c.units << " " << c.physical;
    EXPECT_EQ(v.attenuation, 2.0f);
    EXPECT_FALSE(v.has_web);
  }
}

TEST(PhotometricLights, WarmLampsAndTheirShapes) {
  zaruziru::Light light = photometric_light(0, 1500.0);
  // This value is the colour temperature: 3000 gives the green of 177/255 from the tint test
  // above.
  light.extended_properties->values_40[2] = 3000.0;
  light.extended_properties->values_70[3] = 2;  // rectangular
  light.extended_properties->values_46 = {0.5, 1.5, 0.0, 0.0};
  light.shadow_softness = 51;
  const ViewLight v = view_light_of(Handle{7}, light, "0", std::nullopt);
  EXPECT_NEAR(v.color[1], 177.0f / 255.0f, 1.0f / 255.0f);
  // The softness adds the lamp's size to the shadow setting: 1.5 is the larger of the two sides,
  // and 51 / 255 = 0.2.
  EXPECT_NEAR(v.softness, 1.5f + 0.2f, 1e-6f);
}

// The web file lies in the Web folder and not beside the drawing, so a light finds it only if that
// folder is searched too. The process id keeps the directories of parallel runs apart.
class WebFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorn_webs_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "Web");
    std::ofstream(dir_ / "Web" / "lamp.ies", std::ios::binary) << kFallingWeb;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(WebFiles, AWebFileInTheWebFolderShapesAndTurnsTheLight) {
  zaruziru::Light light = photometric_light(0, 1500.0);
  light.extended_properties->flag = true;
  // The folder of this path does not exist here: the file is found by its last component, parted
  // by backslashes.
  light.extended_properties->file_name = "C:\\Lamps\\lamp.ies";
  light.extended_properties->vector = {0.0, 0.0, std::numbers::pi / 2.0};
  const ViewLight v = view_light_of(Handle{7}, light, "0", dir_);
  ASSERT_TRUE(v.has_web);
  // The first sample is the peak, 100 / 100, and the last is the 0 candela at 180 degrees.
  EXPECT_NEAR(v.web_profile[0], 1.0f, 1e-6f);
  EXPECT_NEAR(v.web_profile[7], 0.0f, 1e-6f);
  // Shining along +X, turned a quarter about Z: along +Y.
  EXPECT_NEAR(v.direction[0], 0.0f, 1e-6f);
  EXPECT_NEAR(v.direction[1], 1.0f, 1e-6f);
  EXPECT_NEAR(v.web_rotation[2], std::numbers::pi_v<float> / 2.0f, 1e-6f);

  // The web switch off: the same file is not read.
  light.extended_properties->flag = false;
  const ViewLight switched_off = view_light_of(Handle{7}, light, "0", dir_);
  EXPECT_FALSE(switched_off.has_web);
  // The vector still holds the quarter turn, but the turn belongs to the web: without one the
  // light keeps shining along +X.
  EXPECT_EQ(switched_off.direction[0], 1.0f);

  // A web file named by an address is looked for by its file name, as any other.
  light.extended_properties->flag = true;
  light.extended_properties->file_name = "https://example.invalid/webs/lamp.ies";
  EXPECT_TRUE(view_light_of(Handle{7}, light, "0", dir_).has_web);

  light.extended_properties->file_name = "missing.ies";
  // A missing file acts like the switch being off: no turn, and a profile of 1, where the falling
  // web would give 4/7 at this sample.
  const ViewLight without = view_light_of(Handle{7}, light, "0", dir_);
  EXPECT_FALSE(without.has_web);
  EXPECT_EQ(without.direction[0], 1.0f);
  EXPECT_EQ(without.web_profile[3], 1.0f);
}

// A Julian day begins at noon and the time counts on from there: 0 milliseconds is noon, and
// 43,200,000, twelve hours later, is midnight.
zaruziru::Sun sun_at(std::int32_t julian_day, std::int32_t milliseconds) {
  zaruziru::Sun sun;
  sun.status = true;
  sun.intensity = 1.5;
  sun.julian_day = julian_day;
  sun.time = milliseconds;
  sun.color = Color::rgb(255, 255, 255);
  return sun;
}

TEST(SunLight, WhereTheSunStands) {
  zaruziru::GeoData geo;
  geo.coordinate_type = 3;
  const std::optional<SunPlace> place = sun_place(geo);
  ASSERT_TRUE(place);
  // Noon of the first day of 2000 on the equator at Greenwich: high in the south, the light falling
  // northwards and down.
  const auto noon = sunlight_direction(sun_at(2451545, 0), *place);
  ASSERT_TRUE(noon);
  // The vector points the way the light travels, with x to the east, y to the north and z up. At
  // the start of January the sun stands about 23 degrees south of the equator, so y is sin 23 =
  // 0.39 and z is -cos 23 = -0.92.
  EXPECT_NEAR((*noon)[0], 0.0, 0.02);
  EXPECT_NEAR((*noon)[1], 0.39, 0.02);
  EXPECT_NEAR((*noon)[2], -0.92, 0.02);
  // Midnight: below the horizon.
  EXPECT_FALSE(sunlight_direction(sun_at(2451545, 43'200'000), *place));
  // Dates before the usable days give none.
  EXPECT_FALSE(sunlight_direction(sun_at(999'999, 0), *place));
  // A turned north turns the light with it.
  geo.north_direction = {1.0, 0.0};
  // The place must be taken again from the changed geo, as the earlier one was made before north
  // was turned. With north along +X the northward 0.39 moves from y to x.
  const auto turned = sunlight_direction(sun_at(2451545, 0), *sun_place(geo));
  ASSERT_TRUE(turned);
  EXPECT_NEAR((*turned)[0], 0.39, 0.02);
  // Places out of range, or of another coordinate type, give no place.
  geo.latitude = 91.0;
  EXPECT_FALSE(sun_place(geo));
  // The latitude is put back first, so that the coordinate type alone is the reason for the next
  // refusal.
  geo.latitude = 0.0;
  geo.coordinate_type = 2;
  EXPECT_FALSE(sun_place(geo));
}

// Runs the sun through the whole way to the renderer: add_sun stores it in the document and
// refreshes the scene's lists, and lit fills the Uniforms from them. SetUp gives the document a
// place, which the sun needs to have a direction.
class SunnyModel : public ::testing::Test {
 protected:
  void SetUp() override {
    zaruziru::VPort active("*Active");
    // With default lighting off the drawing's own lights are used; the default ones come back when
    // there are none, as the last test shows.
    active.default_lighting = false;
    scene_.document.vports.insert(active);
    request_.tile = 0;
    request_.rect = {0, 0, 800, 600};
    zaruziru::GeoData geo;
    geo.handle = Handle{0x900};
    geo.coordinate_type = 3;
    scene_.document.insert_object(geo);
  }

  void add_sun(const zaruziru::Sun& sun) {
    zaruziru::MiscObjectRecord record;
    // The fixed handle lets a second call take the place of the first sun, which the night case
    // relies on.
    record.handle = Handle{0x901};
    zaruziru::RenderViewRepData data{sun};
    // The kind is the index of the variant's alternative, so it is read while data still holds the
    // sun, before the move into the box.
    record.value.kind = static_cast<zaruziru::MiscObjectKind>(data.value.index());
    record.value.data = zaruziru::RenderViewRepDataBox(std::move(data));
    scene_.document.insert_object(std::move(record));
    // The drawing as a load gives it: the lights, suns and places listed from its objects.
    scene_.object_data = object_property_list(scene_.document);
    // The cache lives on between calls of lit, so the change has to be announced for the next call
    // to take up the new sun.
    scene_.mark_document_changed();
  }

  Uniforms lit() {
    // Cleared to zero, so that a field which is not filled in reads as 0.
    Uniforms u{};
    view_materials_and_lights(scene_, cache_, u, scene_.model_space_block_handle().value_or(Handle{}), nullptr,
                              request_, camera_);
    return u;
  }

  Scene scene_;
  ViewLightCache cache_;
  ViewportRequest request_;
  ViewCamera camera_;
};

TEST_F(SunnyModel, TheSunShinesByDayAfterTheLights) {
  auto lamp = std::make_shared<zaruziru::Light>();
  lamp->position = {0, 0, 10};
  lamp->target = {0, 0, 0};
  lamp->color = Color::rgb(255, 0, 0);
  ASSERT_TRUE(scene_.add_entity(lamp));
  add_sun(sun_at(2451545, 0));
  const Uniforms day = lit();
  // The first number of lighting is the count of lights. The lamp takes index 0 and the sun
  // follows at index 1.
  ASSERT_EQ(day.lighting[0], 2.0f);
  EXPECT_EQ(day.light_position_type[1][3], 1.0f);  // distant
  EXPECT_NEAR(day.light_direction_intensity[1][2], -0.92f, 0.02f);
  EXPECT_NEAR(day.light_direction_intensity[1][3], 1.5f, 1e-6f);
  EXPECT_EQ(day.light_color_hotspot[1][0], 1.0f);

  // At night only the lamp is left.
  add_sun(sun_at(2451545, 43'200'000));
  const Uniforms night = lit();
  EXPECT_EQ(night.lighting[0], 1.0f);
  // No green means that the light left is the red lamp and not the white sun.
  EXPECT_EQ(night.light_color_hotspot[0][1], 0.0f);
}

TEST_F(SunnyModel, WithoutAPlaceThereIsNoSun) {
  // The place goes before add_sun, because add_sun lists the scene's places anew from the
  // document.
  scene_.document.remove_object(Handle{0x900});
  add_sun(sun_at(2451545, 0));
  const Uniforms u = lit();
  // No drawing light is left: the default lights shine.
  EXPECT_EQ(u.lighting[0], 2.0f);
  // A count of 2 alone would not rule out a sun; the intensity of 0.6, where the sun has 1.5,
  // shows that these are the default lights.
  EXPECT_NEAR(u.light_direction_intensity[0][3], 0.6f, 1e-6f);
}

}  // namespace
}  // namespace vorn::scene
