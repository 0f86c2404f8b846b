/*
 * Turns a background object and the drawing's render settings into the colours, parameter vectors
 * and decoded pictures of a view. The background is built first, recursing when image-based
 * lighting names a secondary background. Fog and an environment picture are then added to that
 * same result, and a picture already set by the background is kept, so the two steps must run in
 * this order. Missing objects and pictures that fail to load are not errors: the values set so far
 * simply stay.
 */
#include "scene/view/background.hpp"

#include <algorithm>
#include <vector>

#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"
#include "scene/model/picture_search.hpp"

namespace vorn::scene {

namespace {

using zaruziru::Document;
using zaruziru::Handle;

// Ends the recursion even when image-based lighting backgrounds refer to each other in a circle.
// Depths 0 to 4 are read; depth 5 yields the defaults.
constexpr int kMaxBackgroundDepth = 5;

// A 24-bit RGB value (red in bits 16 to 23), alpha 1.
Vec4f packed_color(std::int32_t value) {
  // Unsigned, so that the shifts bring in no sign bits; the top byte is ignored. For example
  // 0xff8000 gives 1.0, about 0.502 and 0.0.
  const auto v = static_cast<std::uint32_t>(value);
  return {static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
          static_cast<float>(v & 0xff) / 255.0f, 1.0f};
}

const zaruziru::RenderViewRepData* render_data(const Document& document, Handle handle) {
  const auto* record = document.get_object_as<zaruziru::MiscObjectRecord>(handle);
  // The pointer is owned by the document's record and is valid only as long as that record is. It
  // is null for other object types and for a record without data.
  return record ? record->value.data.get() : nullptr;
}

std::optional<DecodedImage> load_background_picture(std::string_view stored, const std::optional<std::filesystem::path>& folder) {
  PictureLoad picture = load_texture_image(stored, folder.value_or(std::filesystem::path{}));
  if (!picture) return std::nullopt;
  return std::move(*picture);
}

float picture_aspect(const DecodedImage& image) {
  // A height of 0 is taken as 1 to avoid dividing by zero; 1920 by 1080 gives about 1.78.
  return static_cast<float>(image.width) / static_cast<float>(image.height == 0 ? 1 : image.height);
}

float fog_density(double stored) {
  // So 0.5 and 50 both give 0.5, exactly 1 means full density, and 250 is clamped to 1.
  const double v = stored > 1.0 ? stored / 100.0 : stored;  // above 1: a percentage
  return static_cast<float>(std::clamp(v, 0.0, 1.0));
}

}  // namespace

ViewBackground default_background(const Vec4f& default_color) {
  ViewBackground b;
  b.viewport_background = default_color;
  return b;
}

ViewBackground build_background(const Document& document, Handle handle, const Vec4f& default_color, int depth,
                                const std::optional<std::filesystem::path>& folder) {
  ViewBackground b = default_background(default_color);
  if (handle.is_null() || depth >= kMaxBackgroundDepth) return b;
  const zaruziru::RenderViewRepData* data = render_data(document, handle);
  if (!data) return b;
  if (const auto* solid = data->get_if<zaruziru::SolidBackground>()) {
    b.viewport_background = packed_color(solid->color);
    b.background_params = {1.0f, 0.0f, 0.0f, 0.0f};
  } else if (const auto* g = data->get_if<zaruziru::GradientBackground>()) {
    b.viewport_background = packed_color(g->color_middle);
    b.background_top = packed_color(g->color_top);
    b.background_middle = packed_color(g->color_middle);
    b.background_bottom = packed_color(g->color_bottom);
    b.background_params = {2.0f, static_cast<float>(g->horizon), static_cast<float>(g->height),
                           static_cast<float>(g->rotation)};
  } else if (const auto* ground = data->get_if<zaruziru::GroundPlaneBackground>()) {
    b.background_top = packed_color(ground->color_sky_zenith);
    b.background_middle = packed_color(ground->color_sky_horizon);
    b.background_bottom = packed_color(ground->color_underground_horizon);
    b.background_aux0 = packed_color(ground->color_underground_azimuth);
    b.background_aux1 = packed_color(ground->color_near);
    b.viewport_background = packed_color(ground->color_far);
    b.background_params = {3.0f, 0.0f, 0.0f, 0.0f};
  } else if (data->get_if<zaruziru::SkyBackground>()) {
    // The sky colours are constants; nothing is read from the object.
    b.background_params = {6.0f, 0.0f, 0.0f, 0.0f};
    b.background_top = {0.18f, 0.42f, 0.78f, 1.0f};
    b.background_bottom = {0.78f, 0.86f, 0.95f, 1.0f};
    b.viewport_background = b.background_bottom;
  } else if (const auto* image = data->get_if<zaruziru::ImageBackground>()) {
    // The kind is set only once the picture has loaded, so a failed load leaves kind 0 and the
    // default colour.
    if (std::optional<DecodedImage> picture = load_background_picture(image->file_name, folder)) {
      b.background_params = {4.0f, 0.0f, 0.0f, 0.0f};
      b.background_image_params = {image->fit_to_screen ? 1.0f : 0.0f, image->maintain_aspect_ratio ? 1.0f : 0.0f,
                                   image->use_tiling ? 1.0f : 0.0f, picture_aspect(*picture)};
      b.background_image_transform = {static_cast<float>(image->offset_x), static_cast<float>(image->offset_y),
                                      static_cast<float>(image->scale_x), static_cast<float>(image->scale_y)};
      b.background_image = std::move(picture);
    }
  } else if (const auto* ibl = data->get_if<zaruziru::IBLBackground>()) {
    // The secondary background replaces the whole result and stands alone when the lighting is
    // disabled or its picture fails to load.
    b = build_background(document, ibl->secondary_background, default_color, depth + 1, folder);
    if (ibl->enabled) {
      if (std::optional<DecodedImage> picture = load_background_picture(ibl->image_name, folder)) {
        const auto rotation = static_cast<float>(ibl->rotation);
        b.environment_params = {1.0f, rotation, 0.25f, 0.35f};
        if (ibl->display_image) {
          // Only the kind, rotation and aspect change here: the third parameter, the image flags
          // and the transform remain those of the secondary background.
          b.background_params = {5.0f, 0.0f, b.background_params[2], rotation};
          b.background_image_params[3] = picture_aspect(*picture);
          // A copy, because the same picture is moved into the environment image below; moving it
          // here would leave that one without its pixels.
          b.background_image = picture;
        }
        b.environment_image = std::move(picture);
      }
    }
  }
  return b;
}

void resolve_view_environment(const Document& document, ViewBackground& b,
                              const std::optional<std::filesystem::path>& folder) {
  // The drawing's render environment: the one with the smallest handle (objects iterate in handle
  // order).
  const zaruziru::RenderEnvironment* environment = nullptr;
  struct Candidate {
    bool second_switch;
    Handle handle;
    // A view into the document's own string, so the document must not change while the candidates
    // are in use.
    std::string_view file;
  };
  std::vector<Candidate> settings;
  for (const auto& [handle, object] : document.objects) {
    const zaruziru::RenderViewRepData* data = render_data(document, handle);
    if (!data) continue;
    // The first match wins; later render environments are ignored.
    if (const auto* env = data->get_if<zaruziru::RenderEnvironment>(); env && !environment) environment = env;
    const zaruziru::RenderSettings* base = nullptr;
    if (const auto* s = data->get_if<zaruziru::RenderSettings>()) base = s;
    // The derived settings types keep the common fields in a base member, so all three kinds are
    // checked through one pointer.
    if (const auto* s = data->get_if<zaruziru::MentalRayRenderSettings>()) base = &s->base;
    if (const auto* s = data->get_if<zaruziru::RapidRTRenderSettings>()) base = &s->base;
    if (base && base->environment_image_enabled && !base->environment_image_file_name.empty()) {
      settings.push_back({base->predefined, handle, base->environment_image_file_name});
    }
  }
  if (environment && environment->fog_enabled) {
    const std::array<std::uint8_t, 3>& c = environment->fog_color;
    b.fog_color = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f};
    b.fog_params = {1.0f, environment->fog_background_enabled ? 1.0f : 0.0f, fog_density(environment->fog_density_near),
                    fog_density(environment->fog_density_far)};
    // A negative near distance is raised to 0.
    const double near = std::max(environment->near_distance, 0.0);
    b.fog_distances = {static_cast<float>(near), static_cast<float>(std::max(environment->far_distance, near + 1e-6)),
                       0.0f, 0.0f};
  }
  // Order of preference: the background's own picture, the render environment's, then one from the
  // render settings. A failed load here falls through to the settings.
  if (!b.environment_image && environment && environment->environment_image_enabled) {
    if (std::optional<DecodedImage> picture = load_background_picture(environment->environment_image_file_name, folder)) {
      b.environment_image = std::move(picture);
      b.environment_params = {1.0f, 0.0f, 0.25f, 0.35f};
    }
  }
  if (!b.environment_image && !settings.empty()) {
    // Settings whose second switch is set first, then by handle; only that one candidate is tried.
    std::stable_sort(settings.begin(), settings.end(), [](const Candidate& a, const Candidate& c) {
      // With handle 0x10 unflagged and 0x20 flagged, 0x20 comes first; with equal flags 0x10 does.
      return a.second_switch != c.second_switch ? a.second_switch : a.handle < c.handle;
    });
    if (std::optional<DecodedImage> picture = load_background_picture(settings.front().file, folder)) {
      b.environment_image = std::move(picture);
      b.environment_params = {1.0f, 0.0f, 0.25f, 0.35f};
    }
  }
}

ViewEnvironment build_view_environment(const Document& document, const Vec4f& default_color, Handle visual_style,
                                       double brightness, double contrast, Handle background,
                                       const std::optional<std::filesystem::path>& folder) {
  ViewEnvironment env;
  if (!visual_style.is_null()) {
    if (const auto* style = document.get_object_as<zaruziru::VisualStyle>(visual_style)) {
      env.visual_style = decode_render_properties(visual_style, *style);
    }
  }
  // The recursion starts at depth 0.
  env.background = build_background(document, background, default_color, 0, folder);
  resolve_view_environment(document, env.background, folder);
  // Brightness and contrast are divided by 10 and then clamped: 5 gives 0.5, and -30 gives -1.
  env.tone = {static_cast<float>(std::clamp(brightness / 10.0, -1.0, 1.0)),
              static_cast<float>(std::clamp(contrast / 10.0, -1.0, 1.0))};
  return env;
}

}  // namespace vorn::scene
