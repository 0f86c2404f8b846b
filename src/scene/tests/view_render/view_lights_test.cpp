/*
 * Checks the light data a view hands to its shaders: the ambient colour, a signature over a handle
 * set, and the lights and shadow values that view_materials_and_lights writes. The fixture sets up
 * a scene with one active viewport record and a fixed request; a test adds or deletes lights and
 * then calls lit(), which fills a zeroed Uniforms. One ViewLightCache serves all lit() calls of a
 * test, so tests that write to the document directly call mark_document_changed() before they
 * light the view again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zaruziru/entities/records.hpp"
#include "scene/inspector/object_property_list.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/view_lights.hpp"
#include "scene/view/viewport_request.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Color;
using zaruziru::Handle;

TEST(ViewLights, AmbientColourOfAVport) {
  struct Case {
    Color color;
    std::array<float, 3> want;
  };
  // Channels are scaled by 1/255, so 51 becomes 0.2. Index 0 and by-layer give no colour of their
  // own here and end as the grey 0.18.
  const Case cases[] = {
      {Color::rgb(255, 0, 51), {1.0f, 0.0f, 0.2f}},
      {Color::index(1), {1.0f, 0.0f, 0.0f}},
      {Color::index(0), {0.18f, 0.18f, 0.18f}},
      {Color::by_layer(), {0.18f, 0.18f, 0.18f}},
  };
  for (const Case& c : cases) {
    const std::array<float, 3> got = vport_ambient_color(c.color);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-6f);
  }
}

TEST(ViewLights, FrozenSetSignatureIgnoresOrder) {
  HandleSet a{Handle{3}, Handle{9}};
  HandleSet b{Handle{9}, Handle{3}};
  EXPECT_EQ(frozen_set_signature(&a), frozen_set_signature(&b));
  EXPECT_EQ(frozen_set_signature(nullptr), 0u);
  // Pins the formula and not just the symmetry: each handle value times the constant, wrapping
  // modulo 2^64, joined by XOR. XOR does not depend on order, which is why {3, 9} and {9, 3}
  // agree.
  EXPECT_EQ(frozen_set_signature(&a), (3ull * 0x9E3779B97F4A7C15ull) ^ (9ull * 0x9E3779B97F4A7C15ull));
}

class LitModel : public ::testing::Test {
 protected:
  void SetUp() override {
    zaruziru::VPort active("*Active");
    // Off, so that the drawing's own lights count; with it on they are ignored.
    active.default_lighting = false;
    // Comes back as lighting[1] to lighting[3]: 51, 102 and 153 over 255 give 0.2, 0.4 and 0.6.
    active.ambient_color = Color::rgb(51, 102, 153);
    scene_.document.vports.insert(active);
    request_.tile = 0;
    request_.rect = {0, 0, 800, 600};
  }

  // Adds through the scene and not the document, because it is the scene's edit path that also
  // enters the light in object_data.light_handles.
  Handle add_light(const zaruziru::Vector3& position, const zaruziru::Vector3& target, bool shadows = false) {
    auto light = std::make_shared<zaruziru::Light>();
    light->position = position;
    light->target = target;
    light->color = Color::rgb(255, 255, 255);
    light->cast_shadows = shadows;
    return *scene_.add_entity(light);
  }

  Uniforms lit() {
    Uniforms u{};
    // cache_ is kept from call to call, so a second lit() in the same test also checks that an
    // edit gets past what the first one cached.
    view_materials_and_lights(scene_, cache_, u, scene_.model_space_block_handle().value_or(Handle{}), nullptr,
                              request_, camera_);
    return u;
  }

  Scene scene_;
  ViewLightCache cache_;
  ViewportRequest request_;
  ViewCamera camera_;
};

TEST_F(LitModel, WithoutLightsTheDefaultLightsShine) {
  const Uniforms u = lit();
  EXPECT_EQ(u.lighting[0], 2.0f);
  EXPECT_NEAR(u.lighting[1], 0.2f, 1e-6f);
  EXPECT_NEAR(u.lighting[3], 0.6f, 1e-6f);
  // Light 0 shines along -(0.5, 0.8, 0.6) normalised, the camera looking down Z unturned.
  const float n = std::sqrt(0.25f + 0.64f + 0.36f);
  EXPECT_NEAR(u.light_direction_intensity[0][0], -0.5f / n, 1e-5f);
  EXPECT_NEAR(u.light_direction_intensity[0][1], -0.8f / n, 1e-5f);
  // The two default lights share an intensity of 1.0 as 0.6 and 0.4.
  EXPECT_NEAR(u.light_direction_intensity[0][3], 0.6f, 1e-6f);
  EXPECT_NEAR(u.light_direction_intensity[1][3], 0.4f, 1e-6f);
  EXPECT_EQ(u.shadow_params[0], 0.0f);
}

TEST_F(LitModel, FiveLightsUseTheFirstFourAndALightOnItsTargetShinesDown) {
  // Position and target coincide, so there is no direction to normalise; the expected fallback is
  // (0, 0, -1).
  const Handle first = add_light({1, 2, 3}, {1, 2, 3});
  // These stand at x = 0, 1, 2, 3, which makes five lights with the one above. Only four fit, so
  // the last is left out until the first is deleted.
  for (int i = 0; i < 4; ++i) add_light({double(i), 0, 10}, {double(i), 0, 0});
  const Uniforms u = lit();
  EXPECT_EQ(u.lighting[0], 4.0f);
  EXPECT_EQ(u.light_direction_intensity[0][0], 0.0f);
  EXPECT_EQ(u.light_direction_intensity[0][2], -1.0f);
  // Positions are relative to the eye.
  const zaruziru::Vector3 eye = camera_.eye_position();
  EXPECT_NEAR(u.light_position_type[0][2], 3.0 - eye.z, 1e-4);
  EXPECT_EQ(u.light_position_type[0][3], 2.0f);  // a point light
  // Deleting the first makes room for the fifth.
  scene_.delete_entities({first});
  EXPECT_FALSE(scene_.document.get_entity(first));
  const Uniforms after = lit();
  EXPECT_EQ(after.lighting[0], 4.0f);
  // The slots close up after the delete: slot i now holds the light at x = i, less the eye's x.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(after.light_position_type[i][0], i - eye.x, 1e-4) << i;
}

// The lights are the ones the loader listed (and the edits since): a LIGHT the list does not name is
// not looked for among the entities, and a listed one shines.
TEST_F(LitModel, LightsComeFromTheLoadersList) {
  zaruziru::Light light;
  light.position = {0, 0, 10};
  light.color = Color::rgb(255, 255, 255);
  // Goes straight into the document, past the scene, so the light list does not learn of it.
  const Handle h = *scene_.document.add_entity(light);
  scene_.mark_document_changed();
  EXPECT_EQ(lit().lighting[0], 2.0f) << "the default lights";
  // Builds the list from the document, as a load would, and now the light is named in it.
  scene_.object_data = object_property_list(scene_.document);
  ASSERT_EQ(scene_.object_data.light_handles.handles(), std::vector<Handle>{h});
  scene_.mark_document_changed();
  const Uniforms u = lit();
  EXPECT_EQ(u.lighting[0], 1.0f);
  EXPECT_EQ(u.light_position_type[0][3], 2.0f);
}

// A light that a frame lit the view with and that is then deleted leaves the drawing's light list;
// the others keep their places.
TEST_F(LitModel, DeletingALightTakesItOffTheLightList) {
  const Handle a = add_light({0, 0, 10}, {0, 0, 0});
  const Handle b = add_light({5, 0, 10}, {5, 0, 0});
  const Handle c = add_light({9, 0, 10}, {9, 0, 0});
  ASSERT_EQ(scene_.object_data.light_handles.handles(), (std::vector<Handle>{a, b, c}));
  EXPECT_EQ(lit().lighting[0], 3.0f);
  scene_.delete_entities({b});
  EXPECT_EQ(scene_.object_data.light_handles.handles(), (std::vector<Handle>{a, c}));
  EXPECT_EQ(lit().lighting[0], 2.0f);
  // An edit of a line touches no light: the list stays.
  const Handle line = *scene_.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{1, 0, 0}));
  scene_.delete_entities({line});
  EXPECT_EQ(scene_.object_data.light_handles.handles(), (std::vector<Handle>{a, c}));
  scene_.delete_entities({a});
  EXPECT_EQ(scene_.object_data.light_handles.handles(), (std::vector<Handle>{c}));
}

TEST_F(LitModel, DefaultLightingOnIgnoresTheDrawingsLights) {
  add_light({0, 0, 10}, {0, 0, 0});
  zaruziru::VPort active("*Active");
  active.default_lighting = true;
  // Type 0 gives a single default light at full intensity, where the record from SetUp gives two.
  active.default_lighting_type = 0;
  scene_.document.vports.insert(active);
  scene_.mark_document_changed();
  const Uniforms u = lit();
  EXPECT_EQ(u.lighting[0], 1.0f);
  EXPECT_NEAR(u.light_direction_intensity[0][3], 1.0f, 1e-6f);
}

TEST_F(LitModel, TheFirstShadowCasterAimsTheShadowCamera) {
  add_light({0, 0, 10}, {0, 0, 0});
  // The second light is the first one that casts shadows; the light before it must be passed over.
  add_light({5, 0, 10}, {5, 0, 0}, true);
  const Uniforms u = lit();
  EXPECT_EQ(u.shadow_params[0], 1.0f);
  EXPECT_EQ(u.shadow_params[3], 1.0f);
  EXPECT_NEAR(u.shadow_params[1], 0.004f, 1e-7f);  // 2 / 256, at most 0.004
  // lit() starts from zeroed uniforms, so one nonzero entry shows that a matrix was written. Its
  // values are not checked.
  bool any = false;
  for (const auto& column : u.shadow_view_proj)
    for (const float v : column) any = any || v != 0.0f;
  EXPECT_TRUE(any);
}

}  // namespace
}  // namespace vorn::scene
