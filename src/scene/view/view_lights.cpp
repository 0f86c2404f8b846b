/*
 * Fills the lighting and shadow uniforms of one view. It takes ambient colour and the
 * default-lighting switch from the viewport or tile, collects the block's lights and the sun into
 * a list cached per block and frozen-layer set, and then filters that list again for each call. At
 * most four lights go into the uniforms, the first shadow caster among them also setting the
 * shadow camera. When default lighting is on or no light is left, one or two lights fixed to the
 * camera take their place. Positions are written relative to the camera's eye.
 */
#include "scene/view/view_lights.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"
#include "scene/mod/current_layout.hpp"
#include "scene/mod/scene.hpp"
#include "scene/view/matrix_product.hpp"
#include "scene/view/photometric.hpp"
#include "scene/view/sun_light.hpp"
#include "scene/view/viewport_request.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

constexpr float kDefaultAmbient = 0.18f;
constexpr std::size_t kMaxLights = 4;

using Vec3d = std::array<double, 3>;

std::array<float, 3> palette_rgb(std::uint8_t index) {
  const auto& entry = zaruziru::aci_palette()[index];
  return {entry[0] / 255.0f, entry[1] / 255.0f, entry[2] / 255.0f};
}

// RGB or a non-zero index colour; none for ByLayer, ByBlock and index 0.
std::optional<std::array<float, 3>> stored_rgb(const zaruziru::Color& c) {
  if (c.is_rgb()) return std::array<float, 3>{c.payload[0] / 255.0f, c.payload[1] / 255.0f, c.payload[2] / 255.0f};
  if (c.is_index() && c.index_value() != 0) return palette_rgb(c.index_value());
  return std::nullopt;
}

Vec3d sub(const Vec3d& a, const Vec3d& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec3d& a, const Vec3d& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3d cross(const Vec3d& a, const Vec3d& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Gives none for a zero, NaN or infinite length, so each caller has to pick its own fallback
// direction.
std::optional<Vec3d> normalized(const Vec3d& v) {
  const double len = std::sqrt(dot(v, v));
  if (!(len > 1e-12) || !std::isfinite(len)) return std::nullopt;
  return Vec3d{v[0] / len, v[1] / len, v[2] / len};
}

// A right-handed view matrix from an eye looking along a direction.
Mat4f look_along(const Vec3d& eye, const Vec3d& forward, const Vec3d& up) {
  const Vec3d f = normalized(forward).value_or(Vec3d{0, 0, -1});
  // When forward and up are parallel the cross product is zero, and the X axis stands in as the
  // side vector. Since s and f are unit vectors at right angles, u needs no normalizing.
  const Vec3d s = normalized(cross(f, up)).value_or(Vec3d{1, 0, 0});
  const Vec3d u = cross(s, f);
  Mat4f m{};
  for (int i = 0; i < 3; ++i) {
    m[i][0] = static_cast<float>(s[i]);
    m[i][1] = static_cast<float>(u[i]);
    m[i][2] = static_cast<float>(-f[i]);
  }
  m[3] = {static_cast<float>(-dot(s, eye)), static_cast<float>(-dot(u, eye)), static_cast<float>(dot(f, eye)), 1.0f};
  return m;
}

// Right-handed projections with depth 0 to 1.
Mat4f orthographic(float half_width, float half_height, float near, float far) {
  Mat4f m{};
  m[0][0] = 1.0f / half_width;
  m[1][1] = 1.0f / half_height;
  // With the offset in m[3] this maps z = -near to 0 and z = -far to 1, as the view matrix looks
  // down its negative z axis.
  m[2][2] = 1.0f / (near - far);
  m[3] = {0.0f, 0.0f, near / (near - far), 1.0f};
  return m;
}
Mat4f perspective(float fov_y, float aspect, float near, float far) {
  const float f = 1.0f / std::tan(fov_y / 2.0f);
  Mat4f m{};
  m[0][0] = f / aspect;
  m[1][1] = f;
  m[2][2] = far / (near - far);
  // Copies -z into w, so the divide scales by distance. At z = -near the depth comes out as 0, at
  // z = -far as far / far = 1.
  m[2][3] = -1.0f;
  m[3] = {0.0f, 0.0f, near * far / (near - far), 0.0f};
  return m;
}

std::array<float, 3> to_f32(const Vec3d& v) {
  return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// The light still shows in this view: it exists, is visible, is not hidden, lies on a layer that is
// on and thawed (here too) and belongs to the block.
bool light_visible(const Scene& scene, const ViewLight& light, Handle block, const HandleSet* frozen_layers) {
  // The sun has no layer or owning block to test; it shows as long as its object exists.
  if (light.sun) return scene.document.get_object(light.handle) != nullptr;
  const auto* entity = scene.document.get_entity(light.handle);
  if (!entity || entity->kind() != zaruziru::EntityKind::Light || entity->common.invisible) return false;
  if (scene.is_skipped_handle(light.handle) || !scene.is_entity_shown(light.handle)) return false;
  // An unknown layer name hides nothing: the light then depends on the block test alone.
  if (const zaruziru::Layer* layer = scene.document.layers.get(entity->common.layer.view())) {
    if (layer->off || layer->frozen) return false;
    if (frozen_layers && frozen_layers->contains(layer->handle)) return false;
  }
  return scene.is_entity_in_block(light.handle, entity->common.owner_handle, block);
}

// A light without a colour of its own holds its layer's name, and the layer is looked up on each
// call. A missing layer or one without a usable colour counts as white. The photometric tint is
// multiplied in here for such lights only, because a stored colour already carries it.
std::array<float, 3> light_color(const Scene& scene, const ViewLight& light) {
  if (!light.layer) return light.color;
  const zaruziru::Layer* layer = scene.document.layers.get(*light.layer);
  std::array<float, 3> rgb{1.0f, 1.0f, 1.0f};
  if (layer) rgb = stored_rgb(layer->color).value_or(rgb);
  for (std::size_t i = 0; i < 3; ++i) rgb[i] *= light.layer_tint[i];
  return rgb;
}

// Where the ambient colour and the default-lighting switch come from; none: defaults only.
struct LightingSource {
  std::array<float, 3> ambient{kDefaultAmbient, kDefaultAmbient, kDefaultAmbient};
  bool default_lighting = true;
  std::int16_t default_type = 1;
};
// Looks in order at the layout's own viewport for a paper sheet, the requested viewport, and the
// active tiles of model space. A viewport supplies only the default-lighting fields, so its
// ambient stays at the default grey; a tile supplies ambient too. None comes back when the
// viewport is not found, or when another layout is current and no viewport is given.
std::optional<LightingSource> lighting_source(const Scene& scene, const ViewportRequest& request) {
  const zaruziru::Document& document = scene.document;
  Handle viewport = request.viewport;
  if (request.paper_sheet) viewport = layout_own_viewport(scene).value_or(Handle{});
  if (request.paper_sheet || !viewport.is_null()) {
    const auto* vp = document.get_entity_as<zaruziru::Viewport>(viewport);
    if (!vp) return std::nullopt;
    LightingSource s;
    s.default_lighting = vp->default_lighting_on;
    s.default_type = vp->default_lighting_type;
    return s;
  }
  if (scene.layout_name != kModelLayout) return std::nullopt;
  // Several entries may share the name *Active, one per tile, so the tile number counts matching
  // entries only. Tile 1 passes over the first match and uses the second; a number beyond the last
  // match ends in none.
  std::size_t skip = request.tile.value_or(0);
  for (const auto& entry : document.vports) {
    std::string lower = entry.name;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != "*active") continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    LightingSource s;
    s.ambient = vport_ambient_color(entry.ambient_color);
    s.default_lighting = entry.default_lighting;
    s.default_type = entry.default_lighting_type;
    return s;
  }
  return std::nullopt;
}

// The directions are given in camera space and turned into world space, so these lights follow the
// view. They point towards the light, whereas the uniforms hold the way the light travels, hence
// the minus signs. Type 0 sets one light of full intensity, any other type two of 0.6 and 0.4,
// which add up to 1.
void default_lights(Uniforms& u, std::int16_t type, const ViewCamera& camera) {
  const auto along = [&](const Vec3f& camera_space) -> std::array<float, 3> {
    const Vec3f w = camera.rotation.rotate(camera_space);
    const std::optional<Vec3d> n = normalized({w[0], w[1], w[2]});
    if (!n) return {0.0f, 0.0f, 0.0f};
    return {static_cast<float>(-(*n)[0]), static_cast<float>(-(*n)[1]), static_cast<float>(-(*n)[2])};
  };
  const auto set = [&](std::size_t i, const std::array<float, 3>& d, float intensity) {
    u.light_position_type[i] = {0.0f, 0.0f, 0.0f, 1.0f};
    u.light_direction_intensity[i] = {d[0], d[1], d[2], intensity};
    u.light_color_hotspot[i] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The slots are filled completely, with no limits, a full cone, a flat web profile and the web
    // switch at 0, so that nothing from an earlier use of the uniforms remains in them.
    u.light_attenuation[i] = {0.0f, 0.0f, 0.0f, -1.0f};
    u.light_web_profile_a[i] = {1.0f, 1.0f, 1.0f, 1.0f};
    u.light_web_profile_b[i] = {1.0f, 1.0f, 1.0f, 1.0f};
    u.light_web_rotation[i] = {0.0f, 0.0f, 0.0f, 0.0f};
  };
  if (type == 0) {
    u.lighting[0] = 1.0f;
    set(0, along({0.5f, 0.8f, 0.6f}), 1.0f);
  } else {
    u.lighting[0] = 2.0f;
    set(0, along({0.5f, 0.8f, 0.6f}), 0.6f);
    set(1, along({-0.7f, 0.3f, 0.4f}), 0.4f);
  }
}

// Works in coordinates relative to the eye, like the light positions, and light_relative must be
// given that way. The index must be the light's slot in the uniforms, as it is stored to tell
// which light the shadow belongs to.
void shadow_camera(Uniforms& u, const ViewLight& light, std::size_t index, const ViewCamera& camera,
                   const Vec3d& light_relative, const ViewportRequest& request) {
  const zaruziru::Vector3 eye = camera.eye_position();
  const Vec3d target{camera.target.x - eye.x, camera.target.y - eye.y, camera.target.z - eye.z};
  // The half extent to be covered grows with the view and the camera distance but never drops
  // below 1, which keeps the projection from collapsing.
  const double r = std::max({static_cast<double>(camera.view_half_height()), camera.distance * 0.25, 1.0});
  const Vec3d dir{light.direction[0], light.direction[1], light.direction[2]};
  Mat4f view{}, projection{};
  const auto up_for = [](const Vec3d& d) { return std::fabs(d[2]) > 0.95 ? Vec3d{0, 1, 0} : Vec3d{0, 0, 1}; };
  if (light.kind == 1.0f) {
    // A distant light has no position to look from, so the camera stands 2r before the target.
    // With a far plane at 5r it reaches about 3r past the target.
    const Vec3d at{target[0] - 2.0 * r * dir[0], target[1] - 2.0 * r * dir[1], target[2] - 2.0 * r * dir[2]};
    view = look_along(at, dir, up_for(dir));
    const float aspect = std::max(request.rect[2] / std::max(request.rect[3], 1.0f), 1.0f);
    projection = orthographic(static_cast<float>(r) * aspect, static_cast<float>(r), 0.01f, static_cast<float>(5.0 * r));
  } else {
    Vec3d forward = dir;
    float fov = 2.0f * 85.0f * std::numbers::pi_v<float> / 180.0f;
    if (light.kind == 2.0f) {
      // Kind 2 ignores the light's own direction and looks at the view's target with the 170
      // degree angle set above, since one map cannot cover all directions.
      forward = sub(target, light_relative);
    } else {
      const float c = std::clamp(light.falloff_cos, -0.99f, 0.99f);
      // falloff_cos is the cosine of the half angle, so doubling the acos gives back the full
      // cone: a 60 degree falloff is stored as cos 30 and returns 60. A light without falloff
      // holds -1, which ends at the upper bound of 170 degrees.
      const float full = std::clamp(2.0f * std::acos(c), 5.0f * std::numbers::pi_v<float> / 180.0f,
                                    170.0f * std::numbers::pi_v<float> / 180.0f);
      fov = full;
    }
    view = look_along(light_relative, forward, up_for(normalized(forward).value_or(Vec3d{0, 0, -1})));
    // An end limit close to zero means there is none, and 5r is used. The floor of 0.02 keeps far
    // beyond the near plane at 0.01, as equal planes would divide by zero.
    const float far = light.limits[1] > 0.01f ? light.limits[1] : static_cast<float>(5.0 * r);
    projection = perspective(fov, 1.0f, 0.01f, std::max(far, 0.02f));
  }
  u.shadow_view_proj = matrix_product(projection, view);
  // The second shadow value shrinks as the map grows: a size of 1024 gives about 0.00195. Sizes
  // under 256, including the 0 of an unset size, count as 256, whose 0.0078 is cut to 0.004.
  u.shadow_params = {1.0f,
                     std::clamp(2.0f / static_cast<float>(std::max<std::uint32_t>(light.shadow_map_size, 256)), 0.0002f,
                                0.004f),
                     std::clamp(light.softness, 0.0f, 2.0f), static_cast<float>(index)};
}

// The web's rotation: Rx(x) Ry(y) Rz(z), the angles in radians, applied to a direction.
Vec3d rotate_by_web(const Vec3d& d, const std::array<double, 3>& angles) {
  const auto rx = [](const Vec3d& v, double a) {
    return Vec3d{v[0], std::cos(a) * v[1] - std::sin(a) * v[2], std::sin(a) * v[1] + std::cos(a) * v[2]};
  };
  const auto ry = [](const Vec3d& v, double a) {
    return Vec3d{std::cos(a) * v[0] + std::sin(a) * v[2], v[1], -std::sin(a) * v[0] + std::cos(a) * v[2]};
  };
  const auto rz = [](const Vec3d& v, double a) {
    return Vec3d{std::cos(a) * v[0] - std::sin(a) * v[1], std::sin(a) * v[0] + std::cos(a) * v[1], v[2]};
  };
  // The z turn acts first and the x turn last; the turns do not commute, so the nesting must stay
  // as it is.
  return rx(ry(rz(d, angles[2]), angles[1]), angles[0]);
}

// The lamp's size by its shape: 1 linear, 2 rectangular, 3 disk; negative sizes count as 0.
double lamp_size(const zaruziru::LightExtendedProperties& p) {
  const double length = std::max(p.values_46[0], 0.0);
  const double width = std::max(p.values_46[1], 0.0);
  const double radius = std::max(p.values_46[2], 0.0);
  switch (p.values_70[3]) {
    case 1: return length;
    case 2: return std::max(length, width);
    case 3: return 2.0 * radius;
    default: return 0.0;
  }
}

// A light with photometric data: its intensity from the lamp's output, the tint of its colour
// temperature, the size of its lamp and, when its web file can be read, its distribution.
void apply_photometric(ViewLight& v, const zaruziru::Light& light, const zaruziru::LightExtendedProperties& p,
                       const std::optional<std::filesystem::path>& drawing_folder) {
  double solid_angle = 4.0 * std::numbers::pi;
  // Type 3 shines into a cone, the others into the full sphere of 4 pi. A falloff of 180 degrees
  // gives 2 pi, and the floor keeps a very narrow cone from dividing by zero below.
  if (light.light_type == 3 && light.falloff_angle > 0.0)
    solid_angle = std::max(2.0 * std::numbers::pi * (1.0 - std::cos(light.falloff_angle / 2.0)), 1e-6);
  const double physical = p.values_40[0];
  const double alternative = p.values_46[3];
  double base = physical > 0.0 ? physical : alternative > 0.0 ? alternative : 0.0;
  switch (p.values_70[0]) {
    case 1: base /= solid_angle; break;
    case 2: {
      const double d = std::max(p.values_40[1], 1e-6);
      base *= d * d;
      break;
    }
    default: break;
  }
  // A missing or non-finite output counts as a scale of 1, leaving the light's plain intensity.
  // Otherwise 100 in mode 2 at distance 3 becomes 900 and then 0.6, by which the light's intensity
  // is multiplied.
  const double scale = std::isfinite(base) && base != 0.0 ? base / 1500.0 : 1.0;
  v.intensity = static_cast<float>(scale * std::max(light.intensity, 0.0));
  const std::array<float, 3> tint = colour_temperature_tint(p.values_40[2]);
  // The layer's colour is not known yet, so the tint is put aside for light_color; a stored colour
  // takes it at once.
  if (v.layer) {
    v.layer_tint = tint;
  } else {
    for (std::size_t i = 0; i < 3; ++i) v.color[i] *= tint[i];
  }
  v.softness += static_cast<float>(lamp_size(p));
  v.attenuation = 2.0f;
  // Replaces limits set by view_light_of, so the shadow camera of such a light falls back to a far
  // plane of 5r.
  v.limits = {0.0f, 0.0f};
  // The light names a web file only while its web switch is on; a name kept with the switch off is
  // not read.
  if (!p.flag) return;
  // If no profile comes back, the direction stays unturned and has_web is not set here, while the
  // intensity and tint above still hold.
  if (const std::optional<std::array<float, 8>> profile = photometric_file_profile(p.file_name, drawing_folder)) {
    const std::array<double, 3> angles{p.vector.x, p.vector.y, p.vector.z};
    const Vec3d turned = rotate_by_web({v.direction[0], v.direction[1], v.direction[2]}, angles);
    v.direction = to_f32(normalized(turned).value_or(Vec3d{0.0, 0.0, -1.0}));
    v.web_profile = *profile;
    v.web_rotation = to_f32({angles[0], angles[1], angles[2]});
    v.has_web = true;
  }
}

}  // namespace

// Differs from stored_rgb in its fallback: a colour without a usable value becomes the default
// grey instead of none.
std::array<float, 3> vport_ambient_color(const zaruziru::Color& color) {
  if (color.is_rgb()) return {color.payload[0] / 255.0f, color.payload[1] / 255.0f, color.payload[2] / 255.0f};
  if (color.is_index() && color.index_value() >= 1) return palette_rgb(color.index_value());
  return {kDefaultAmbient, kDefaultAmbient, kDefaultAmbient};
}

// XOR makes the result independent of the order in which the set is walked. A null set and an
// empty one both give 0, which fits collect_view_lights, where both freeze nothing.
std::uint64_t frozen_set_signature(const HandleSet* frozen_layers) {
  std::uint64_t s = 0;
  if (frozen_layers)
    for (const Handle h : *frozen_layers) s ^= h.value * 0x9E3779B97F4A7C15ull;
  return s;
}

// Lights that are switched off are dropped here, while invisible or hidden ones stay in the list
// and are left out later by light_visible. Handle order makes the choice of the first four
// repeatable.
std::vector<ViewLight> collect_view_lights(const Scene& scene, Handle block, const HandleSet* frozen_layers) {
  std::vector<ViewLight> out;
  const zaruziru::Document& document = scene.document;
  for (const Handle h : scene.object_data.light_handles.handles()) {
    const zaruziru::AnyEntity* entity = document.get_entity(h);
    const auto* light = entity ? entity->get_if<zaruziru::Light>() : nullptr;
    if (!light) continue;
    if (frozen_layers && !frozen_layers->empty())
      if (const zaruziru::Layer* layer = document.layers.get(entity->common.layer.view()))
        if (frozen_layers->contains(layer->handle)) continue;
    if (!scene.is_entity_in_block(entity->handle(), entity->common.owner_handle, block) || !light->status) continue;
    out.push_back(view_light_of(entity->handle(), *light, entity->common.layer.view(), scene.drawing_dir));
  }
  // The light list keeps the order the lights were met in: they go by handle.
  std::sort(out.begin(), out.end(), [](const ViewLight& a, const ViewLight& b) { return a.handle < b.handle; });
  // The sun goes in after the sort and so stands last: four visible lights before it use up the
  // slots, and it is not shown.
  if (std::optional<ViewLight> sun = sun_view_light(document, scene.object_data)) out.push_back(std::move(*sun));
  return out;
}

// Turns a LIGHT entity into the form the uniforms need, with unit direction and cosines of half
// angles. A target equal to the position gives a light pointing down. The photometric step has to
// come last, because it overwrites intensity, attenuation and limits and tints the colour set
// here.
ViewLight view_light_of(Handle handle, const zaruziru::Light& light, std::string_view layer,
                        const std::optional<std::filesystem::path>& drawing_folder) {
  ViewLight v;
  v.handle = handle;
  v.position = {light.position.x, light.position.y, light.position.z};
  v.kind = static_cast<float>(light.light_type);
  v.direction = to_f32(normalized(sub({light.target.x, light.target.y, light.target.z}, v.position))
                           .value_or(Vec3d{0.0, 0.0, -1.0}));
  if (const auto rgb = stored_rgb(light.color)) {
    v.color = *rgb;
  } else {
    v.layer = std::string(layer);
  }
  v.intensity = static_cast<float>(std::max(light.intensity, 0.0));
  v.attenuation = static_cast<float>(light.attenuation_type);
  if (light.use_attenuation_limits)
    v.limits = {static_cast<float>(light.attenuation_start), static_cast<float>(light.attenuation_end)};
  // A 90 degree hotspot gives cos 45, about 0.707. An angle of 0 or less gives 1 for the hotspot
  // and -1 for the falloff, the widest cone.
  v.hotspot_cos = light.hotspot_angle > 0.0 ? static_cast<float>(std::cos(light.hotspot_angle / 2.0)) : 1.0f;
  v.falloff_cos = light.falloff_angle > 0.0 ? static_cast<float>(std::cos(light.falloff_angle / 2.0)) : -1.0f;
  v.softness = static_cast<float>(light.shadow_softness) / 255.0f;
  v.shadow_map_size = light.shadow_map_size >= 1 ? static_cast<std::uint32_t>(light.shadow_map_size) : 0;
  v.casts_shadows = light.cast_shadows;
  if (light.has_extended_properties && light.extended_properties)
    apply_photometric(v, light, *light.extended_properties, drawing_folder);
  return v;
}

// Only the first SUN that is on is tried: if it is below the horizon there is no sunlight, even
// when another SUN follows. GEODATA without a usable place is passed over until one gives a place.
std::optional<ViewLight> sun_view_light(const zaruziru::Document& document, const DocumentObjectData& objects) {
  // Both lists go by handle: the first SUN that is on and the first usable GEODATA.
  const zaruziru::Sun* sun = nullptr;
  Handle sun_handle;
  for (const Handle h : *objects.sun_handles) {
    const auto* record = document.get_object_as<zaruziru::MiscObjectRecord>(h);
    const zaruziru::RenderViewRepData* data = record ? record->value.data.get() : nullptr;
    if (const auto* s = data ? data->get_if<zaruziru::Sun>() : nullptr; s && s->status) {
      sun = s;
      sun_handle = h;
      break;
    }
  }
  std::optional<SunPlace> place;
  for (const Handle h : *objects.geo_data_handles) {
    if (const auto* geo = document.get_object_as<zaruziru::GeoData>(h)) place = sun_place(*geo);
    if (place) break;
  }
  if (!sun || !place) return std::nullopt;
  const std::optional<std::array<double, 3>> direction = sunlight_direction(*sun, *place);
  if (!direction) return std::nullopt;
  ViewLight v;
  v.handle = sun_handle;
  v.sun = true;
  v.kind = 1.0f;
  v.direction = to_f32(*direction);
  v.color = stored_rgb(sun->color).value_or(std::array<float, 3>{1.0f, 1.0f, 1.0f});
  v.intensity = static_cast<float>(std::max(sun->intensity, 0.0));
  v.softness = static_cast<float>(sun->shadow_softness) / 255.0f;
  v.shadow_map_size = sun->shadow_map_size >= 1 ? static_cast<std::uint32_t>(sun->shadow_map_size) : 0;
  v.casts_shadows = sun->shadows;
  return v;
}

// Writes the whole light state for one view and may refill the cache, so the cache must belong to
// this scene's views. The defaults are set first, which leaves every early return with shadows off
// and an ambient colour.
void view_materials_and_lights(const Scene& scene, ViewLightCache& cache, Uniforms& u, Handle block,
                               const HandleSet* frozen_layers, const ViewportRequest& request,
                               const ViewCamera& camera) {
  u.lighting = {0.0f, kDefaultAmbient, kDefaultAmbient, kDefaultAmbient};
  u.shadow_params = {0.0f, 0.0f, 0.0f, 0.0f};
  const std::optional<LightingSource> source = lighting_source(scene, request);
  if (!source) {
    default_lights(u, 1, camera);
    return;
  }
  u.lighting[1] = source->ambient[0];
  u.lighting[2] = source->ambient[1];
  u.lighting[3] = source->ambient[2];

  // A new stamp drops the lists of all blocks, since any of them may hold lights that have changed
  // or gone.
  if (cache.document_stamp != scene.document_stamp) {
    cache.lists.clear();
    cache.document_stamp = scene.document_stamp;
  }
  const std::pair<std::uint64_t, std::uint64_t> key{block.value, frozen_set_signature(frozen_layers)};
  auto found = cache.lists.find(key);
  if (found == cache.lists.end()) {
    found = cache.lists.emplace(key, collect_view_lights(scene, block, frozen_layers)).first;
    // The Scene keeps which LIGHT entities the list holds, so that deleting one of them takes it off
    // the drawing's light list.
    std::vector<Handle>& handles = scene.light_cache[key];
    handles.clear();
    for (const ViewLight& light : found->second)
      if (!light.sun) handles.push_back(light.handle);
  }
  // These pointers reach into the cached list, so the cache must not be changed before the loop
  // below has finished.
  std::vector<const ViewLight*> kept;
  for (const ViewLight& light : found->second) {
    if (kept.size() == kMaxLights) break;
    if (light_visible(scene, light, block, frozen_layers)) kept.push_back(&light);
  }
  // An empty selection also takes the default lights, so a view whose lights are all hidden is
  // still lit.
  if (source->default_lighting || kept.empty()) {
    default_lights(u, source->default_type, camera);
    return;
  }

  const zaruziru::Vector3 eye = camera.eye_position();
  std::optional<std::size_t> shadow;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const ViewLight& l = *kept[i];
    // The subtraction is done in double before the narrowing to float, which keeps small distances
    // exact enough when drawing coordinates are large.
    const Vec3d relative{l.position[0] - eye.x, l.position[1] - eye.y, l.position[2] - eye.z};
    const std::array<float, 3> color = light_color(scene, l);
    u.light_position_type[i] = {static_cast<float>(relative[0]), static_cast<float>(relative[1]),
                                static_cast<float>(relative[2]), l.kind};
    u.light_direction_intensity[i] = {l.direction[0], l.direction[1], l.direction[2], l.intensity};
    u.light_color_hotspot[i] = {color[0], color[1], color[2], l.hotspot_cos};
    u.light_attenuation[i] = {l.attenuation, l.limits[0], l.limits[1], l.falloff_cos};
    u.light_web_profile_a[i] = {l.web_profile[0], l.web_profile[1], l.web_profile[2], l.web_profile[3]};
    u.light_web_profile_b[i] = {l.web_profile[4], l.web_profile[5], l.web_profile[6], l.web_profile[7]};
    u.light_web_rotation[i] = {l.web_rotation[0], l.web_rotation[1], l.web_rotation[2], l.has_web ? 1.0f : 0.0f};
    // There is one set of shadow uniforms, so only the first caster in list order gets a shadow;
    // later ones light without it.
    if (!shadow && l.casts_shadows) {
      shadow = i;
      shadow_camera(u, l, i, camera, relative, request);
    }
  }
  u.lighting[0] = static_cast<float>(kept.size());
}

}  // namespace vorn::scene
