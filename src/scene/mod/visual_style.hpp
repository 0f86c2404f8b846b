#pragma once

// A drawing's visual style (VISUALSTYLE object) as plain numbers and colours: how faces, edges and
// silhouettes of 3-D content are shown.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/objects/visual_style.hpp"
#include "scene/pipeline/mesh_material.hpp"

namespace vorn::scene {

using Rgba = std::array<float, 4>;

struct DecodedVisualStyle {
  std::optional<zaruziru::Handle> full_handle;
  std::optional<zaruziru::Handle> face_handle;
  std::optional<zaruziru::Handle> edge_handle;
  std::string description;
  std::int16_t style_type = 0;
  std::int16_t face_lighting_model = 0;
  std::int16_t face_lighting_quality = 0;
  std::int16_t face_color_mode = 0;
  std::int32_t face_modifier = 0;
  float face_opacity = 1.0f;
  float face_specular = 0.0f;
  std::optional<Rgba> mono_color;
  std::int32_t edge_model = 0;
  std::int32_t edge_style = 0;
  std::optional<Rgba> edge_color;
  float edge_opacity = 1.0f;
  float edge_width = 1.0f;
  std::int32_t edge_overhang = 0;
  std::int32_t edge_jitter = 0;
  std::optional<Rgba> silhouette_color;
  std::int32_t silhouette_width = 0;
  std::int32_t halo_gap = 0;
  std::int32_t isoline_count = 0;
  bool hide_precision = false;
  std::int32_t display_settings = 0;
  float brightness = 0.0f;
  std::int32_t shadow_type = 0;
  std::int16_t extended_lighting_model = 0;
  bool internal_use_only = false;

  bool operator==(const DecodedVisualStyle&) const = default;
};

// Never fails: missing or mistyped properties keep their defaults.
DecodedVisualStyle decode_render_properties(zaruziru::Handle handle, const zaruziru::VisualStyle& style);

// The part of a decoded style that the mesh batches read.
MeshVisualStyle mesh_visual_style(const DecodedVisualStyle& style);

}  // namespace vorn::scene
