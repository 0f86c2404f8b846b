/*
 * Turns a visual style's positional property list into named numbers and colours, then narrows the
 * result to what a mesh batch needs. The length of the list alone chooses between two position
 * tables, and a reader bound to the list fetches entries by position, checking bounds and kind so
 * that a bad entry gives a fallback instead of an error. Fields that the style object holds
 * outside the list are copied straight across. The narrowing step works only on the decoded result
 * and does not go back to the list.
 */
#include "scene/mod/visual_style.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>

#include "zaruziru/basic_types/color.hpp"

namespace vorn::scene {

namespace {

using zaruziru::VisualStyleProperty;
using Kind = zaruziru::VisualStylePropertyValue::Kind;

// StylePositions of each property in the full list and in the legacy list of 24 entries.
struct StylePositions {
  // The two tables below fill these members by position, so a member added or moved here must be
  // added or moved in both. The twelfth, isoline_count, is entry 23 of the full list and entry 16
  // of the legacy one.
  std::size_t face_opacity, face_specular, mono_color, edge_color, edge_opacity, edge_width, edge_overhang,
      edge_jitter, silhouette_color, silhouette_width, halo_gap, isoline_count, hide_precision, display_settings,
      brightness, shadow_type;
};
constexpr StylePositions kFullLayout{4, 5, 6, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
constexpr StylePositions kLegacyLayout{0, 1, 2, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 23};
constexpr std::size_t kLegacyLength = 24;

// Keeps a reference to the list, not a copy, so a reader must not outlive the style it reads.
class PropertyReader {
 public:
  explicit PropertyReader(const std::vector<VisualStyleProperty>& list) : list_(list) {}

  // Integers sign-extended, 32-bit integers and doubles as they are; none for colours, texts and
  // missing entries.
  std::optional<double> number(std::size_t at) const {
    if (at >= list_.size()) return std::nullopt;
    const auto& v = list_[at].value.value;
    switch (list_[at].value.kind()) {
      case Kind::Int16: return static_cast<double>(std::get<std::int16_t>(v));
      case Kind::Int32: return static_cast<double>(std::get<std::int32_t>(v));
      case Kind::Real: return std::get<double>(v);
      case Kind::Int8: return static_cast<double>(std::get<std::int8_t>(v));
      default: return std::nullopt;
    }
  }
  float factor01(std::size_t at, float fallback) const {
    const std::optional<double> n = number(at);
    // A stored 1.7 becomes 1 and -0.2 becomes 0. A NaN becomes 0 too, because std::max returns its
    // first argument when the comparison is false, so the argument order matters.
    return n ? static_cast<float>(std::min(1.0, std::max(0.0, *n))) : fallback;
  }
  float at_least_zero(std::size_t at, float fallback) const {
    const std::optional<double> n = number(at);
    return n ? static_cast<float>(std::max(0.0, *n)) : fallback;
  }
  std::int32_t integer(std::size_t at) const {
    const std::optional<double> n = number(at);
    return n ? saturate(*n) : 0;
  }
  // The legacy shadow type: an 8-bit value is unsigned there.
  std::int32_t legacy_byte_integer(std::size_t at) const {
    // A stored 8-bit -1 gives 255 here but -1 through integer(); other kinds take the common path.
    if (at < list_.size() && list_[at].value.kind() == Kind::Int8)
      return static_cast<std::uint8_t>(std::get<std::int8_t>(list_[at].value.value));
    return integer(at);
  }
  std::optional<Rgba> color(std::size_t at) const {
    // An entry with zero flags counts as unset even when it holds a colour; number() does not look
    // at the flags.
    if (at >= list_.size() || list_[at].value.kind() != Kind::Colour || list_[at].flags == 0) return std::nullopt;
    const zaruziru::Color c = std::get<zaruziru::Color>(list_[at].value.value);
    switch (c.tag) {
      case zaruziru::Color::Tag::ByLayer:
      // These refer to a colour held elsewhere, so the result is the same as for an unset entry.
      case zaruziru::Color::Tag::ByBlock: return std::nullopt;
      case zaruziru::Color::Tag::Rgb: return Rgba{c.r() / 255.0f, c.g() / 255.0f, c.b() / 255.0f, 1.0f};
      case zaruziru::Color::Tag::Index: {
        // Index 0 is answered as white before the palette is consulted.
        if (c.index_value() == 0) return Rgba{1.0f, 1.0f, 1.0f, 1.0f};
        const zaruziru::RgbTriple& p = zaruziru::aci_palette()[c.index_value()];
        return Rgba{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
      }
      default: return Rgba{1.0f, 1.0f, 1.0f, 1.0f};
    }
  }

  // The range checks come before the cast because converting an out-of-range double to an integer
  // is undefined. NaN needs its own test, since it fails both comparisons. Fractions are cut
  // toward zero: -2.9 gives -2.
  static std::int32_t saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v < -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    if (v > 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(v));
  }

 private:
  const std::vector<VisualStyleProperty>& list_;
};

}  // namespace

DecodedVisualStyle decode_render_properties(zaruziru::Handle handle, const zaruziru::VisualStyle& style) {
  // Only a list of exactly 24 entries is read as legacy. A list of any other length uses the full
  // positions, and those past its end give fallbacks.
  const bool legacy = style.properties.size() == kLegacyLength;
  const StylePositions& at = legacy ? kLegacyLayout : kFullLayout;
  const PropertyReader read(style.properties);
  DecodedVisualStyle d;
  d.full_handle = handle;
  d.description = style.description;
  d.style_type = style.style_type;
  d.face_lighting_model = style.face_lighting_model;
  d.face_lighting_quality = style.face_lighting_quality;
  d.face_color_mode = style.face_color_mode;
  d.face_modifier = style.face_modifiers;
  d.face_opacity = read.factor01(at.face_opacity, 1.0f);
  d.face_specular = read.at_least_zero(at.face_specular, 0.0f);
  d.mono_color = read.color(at.mono_color);
  d.edge_model = style.edge_style_model;
  d.edge_style = style.edge_style;
  d.edge_color = read.color(at.edge_color);
  d.edge_opacity = read.factor01(at.edge_opacity, 1.0f);
  d.edge_width = read.at_least_zero(at.edge_width, 1.0f);
  d.edge_overhang = read.integer(at.edge_overhang);
  d.edge_jitter = read.integer(at.edge_jitter);
  d.silhouette_color = read.color(at.silhouette_color);
  d.silhouette_width = read.integer(at.silhouette_width);
  d.halo_gap = read.integer(at.halo_gap);
  d.isoline_count = read.integer(at.isoline_count);
  const std::optional<double> hide = read.number(at.hide_precision);
  // A missing entry gives false, and any number other than zero gives true, NaN included.
  d.hide_precision = hide && !(*hide == 0.0);
  d.display_settings = read.integer(at.display_settings);
  d.brightness = static_cast<float>(read.number(at.brightness).value_or(0.0));
  d.shadow_type = legacy ? read.legacy_byte_integer(at.shadow_type) : read.integer(at.shadow_type);
  d.extended_lighting_model = style.extended_lighting_model;
  d.internal_use_only = style.internal_use_only != 0;
  return d;
}

MeshVisualStyle mesh_visual_style(const DecodedVisualStyle& style) {
  MeshVisualStyle m;
  m.face_lighting_model = style.face_lighting_model;
  m.face_color_mode = style.face_color_mode;
  // An unset colour leaves the default of the mesh style in place, so the flag and the colour
  // change together.
  if (style.mono_color) m.mono_color = {true, *style.mono_color};
  if (style.edge_color) m.edge_color = {true, *style.edge_color};
  m.face_modifier = style.face_modifier;
  m.face_opacity = style.face_opacity;
  m.edge_model = style.edge_model;
  m.edge_opacity = style.edge_opacity;
  return m;
}

}  // namespace vorn::scene
