#pragma once

// The background, fog and environment picture of a view: a viewport's BACKGROUND object (solid,
// gradient, image, ground plane, sky or image-based lighting) and the drawing's render environment,
// turned into the colours and parameters the background pass and the mesh shader read.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "zaruziru/document/document.hpp"
#include "vorn_core/geometry/uniforms.hpp"
#include "scene/model/image_model.hpp"
#include "scene/mod/visual_style.hpp"

namespace vorn::scene {

struct ViewBackground {
  Vec4f viewport_background{};
  Vec4f background_top{};
  Vec4f background_middle{};
  Vec4f background_bottom{};
  Vec4f background_aux0{};
  Vec4f background_aux1{};
  Vec4f background_params{};  // x: kind (0 none, 1 solid, 2 gradient, 3 ground plane, 4 image, 5 environment, 6 sky)
  Vec4f background_image_params{};
  Vec4f background_image_transform{0.0f, 0.0f, 1.0f, 1.0f};
  Vec4f environment_params{0.0f, 0.0f, 0.25f, 0.35f};
  Vec4f fog_color{0.0f, 0.0f, 0.0f, 1.0f};
  Vec4f fog_params{};
  Vec4f fog_distances{0.0f, 1.0f, 0.0f, 0.0f};
  std::optional<DecodedImage> background_image;
  std::optional<DecodedImage> environment_image;
};

struct ViewEnvironment {
  std::optional<DecodedVisualStyle> visual_style;
  ViewBackground background;
  std::array<float, 2> tone{};  // brightness and contrast, each -1..1
};

// The defaults every background kind starts from.
ViewBackground default_background(const Vec4f& default_color);

// Handle 0, an unknown object or a chain of image-based-lighting backgrounds five deep give the
// defaults.
ViewBackground build_background(const zaruziru::Document& document, zaruziru::Handle handle,
                                const Vec4f& default_color, int depth,
                                const std::optional<std::filesystem::path>& drawing_folder);

// Fog and the environment picture of the drawing's render environment and render settings.
void resolve_view_environment(const zaruziru::Document& document, ViewBackground& background,
                              const std::optional<std::filesystem::path>& drawing_folder);

ViewEnvironment build_view_environment(const zaruziru::Document& document, const Vec4f& default_color,
                                       zaruziru::Handle visual_style, double brightness, double contrast,
                                       zaruziru::Handle background,
                                       const std::optional<std::filesystem::path>& drawing_folder);

}  // namespace vorn::scene
