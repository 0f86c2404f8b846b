#pragma once

// The lights of a shaded view: the drawing's own LIGHT entities, or default lights that follow the
// camera, with the ambient colour of the view and the shadow camera of the first light that casts
// shadows. The drawing's lights are collected once per space block and frozen-layer set; each frame
// only picks the ones still visible, places them relative to the eye and aims the shadow camera.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/camera.hpp"
#include "vorn_core/geometry/uniforms.hpp"
#include "scene/inspector/object_property.hpp"
#include "scene/mod/handle_hash.hpp"

namespace zaruziru {
class Document;
struct Light;
}  // namespace zaruziru

namespace vorn::scene {

class Scene;
struct ViewportRequest;

// One light of the drawing as the frames use it.
struct ViewLight {
  std::optional<std::string> layer;  // the colour comes from this layer (ByLayer, ByBlock, index 0)
  zaruziru::Handle handle;
  std::array<double, 3> position{};
  std::array<float, 8> web_profile{1, 1, 1, 1, 1, 1, 1, 1};
  float kind = 2.0f;  // 1 distant, 2 point, 3 spot
  std::array<float, 3> direction{0.0f, 0.0f, -1.0f};
  std::array<float, 3> color{1.0f, 1.0f, 1.0f};
  // The colour temperature's tint, multiplied into the layer's colour at upload (already in `color`).
  std::array<float, 3> layer_tint{1.0f, 1.0f, 1.0f};
  float intensity = 1.0f;
  float hotspot_cos = 1.0f;
  float falloff_cos = -1.0f;
  float attenuation = 0.0f;  // 0 none, 1 inverse linear, 2 inverse square
  std::array<float, 2> limits{0.0f, 0.0f};
  float softness = 0.0f;
  std::uint32_t shadow_map_size = 0;
  std::array<float, 3> web_rotation{};
  bool casts_shadows = false;
  bool has_web = false;
  bool sun = false;  // the SUN object rather than a LIGHT entity
};

// The lights of a space block without the frozen layers, by (block, frozen-set signature), valid for
// one document stamp.
struct ViewLightCache {
  std::uint64_t document_stamp = 0;
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<ViewLight>> lists;
};

// The ambient colour a VPORT gives: RGB / 255, an index colour's palette entry, else grey 0.18.
std::array<float, 3> vport_ambient_color(const zaruziru::Color& color);

// The XOR of h x 0x9E3779B97F4A7C15 over the layers; 0 for none.
std::uint64_t frozen_set_signature(const HandleSet* frozen_layers);

// The drawing's lights of the block (LIGHT entities that are on, outside the frozen layers), then the
// sun when it is on and above the horizon of the drawing's place.
std::vector<ViewLight> collect_view_lights(const Scene& scene, zaruziru::Handle block, const HandleSet* frozen_layers);

// The light of a LIGHT entity; `drawing_folder` is where its web file is looked for.
ViewLight view_light_of(zaruziru::Handle handle, const zaruziru::Light& light, std::string_view layer,
                        const std::optional<std::filesystem::path>& drawing_folder);

// The sun as a distant light: the first SUN that is on, over the first GEODATA that gives a place,
// both looked up by the handles the loader gathered.
std::optional<ViewLight> sun_view_light(const zaruziru::Document& document, const DocumentObjectData& objects);

// Fills the lighting fields of the uniform block of one viewport.
void view_materials_and_lights(const Scene& scene, ViewLightCache& cache, Uniforms& uniforms, zaruziru::Handle block,
                               const HandleSet* frozen_layers, const ViewportRequest& request,
                               const ViewCamera& camera);

}  // namespace vorn::scene
