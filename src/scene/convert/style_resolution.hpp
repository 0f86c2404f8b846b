#pragma once

// One drawn style per entity: colour with opacity, dash pattern, line weight in pixels and the index
// colour number, from the entity, its layer, the layer's per-viewport overrides and the block
// references around it.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/any_entity.hpp"

namespace vorn::convert {

using Rgba = std::array<float, 4>;
using Rgb = std::array<float, 3>;

struct ResolvedStyle {
  std::array<float, 8> pattern{};
  Rgba color{1.0f, 1.0f, 1.0f, 1.0f};
  float pattern_length = 0.0f;
  float line_weight_px = 2.0f;
  std::uint8_t aci = 0;

  bool operator==(const ResolvedStyle&) const = default;
};

// What the entities of a block take from the reference that placed them: ByLayer properties of
// entities on layer "0" from `layer_zero`, ByBlock properties from `by_block`.
struct InheritedStyle {
  ResolvedStyle layer_zero;
  ResolvedStyle by_block;

  bool operator==(const InheritedStyle&) const = default;
};

enum class LayerOverrideKind : int { Alpha = 0, Color = 1, Linetype = 2, LineWeight = 3 };

// A colour as drawn (each byte / 255) and its index number (0 when not an index colour). ByLayer,
// ByBlock and the remaining tag decode to white.
struct DecodedColor {
  Rgb rgb{1.0f, 1.0f, 1.0f};
  std::uint8_t aci = 0;
};
DecodedColor decode_color(const zaruziru::Color& color);

// 1 + t / -255 in single precision.
float alpha_from_transparency(std::uint8_t transparency);
// The pixel width class of a line weight value; ByLayer, ByBlock and Default give 2.
float line_weight_pixels(const zaruziru::LineWeight& weight);
// The pixel width of a weight in millimetres (upper bounds inclusive, 11 never produced).
float line_weight_mm_pixels(double millimetres);

// True for "0" and for names whose part after the last "|" is exactly "0".
bool is_layer_zero(std::string_view layer_name);

const zaruziru::Layer* find_layer(const zaruziru::Document& document, std::string_view name);

// The layer's override value of that kind for the viewport; none without a viewport (or viewport 0).
std::optional<zaruziru::GroupValue> layer_viewport_override(const zaruziru::Document& document,
                                                            std::string_view layer_name,
                                                            std::optional<zaruziru::Handle> viewport,
                                                            LayerOverrideKind kind);

std::string_view resolve_linetype_name(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                                       std::optional<zaruziru::Handle> viewport);
ResolvedStyle resolve_entity_style(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                                   std::optional<zaruziru::Handle> viewport);
ResolvedStyle resolve_display_style(const zaruziru::Document& document, std::string_view layer_name,
                                    std::optional<zaruziru::Handle> viewport);
ResolvedStyle resolve_inherited_style(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                                      const InheritedStyle& inherited, std::optional<zaruziru::Handle> viewport);

// True when the entity's colour is a colour-book colour: its colour handle names a DBCOLOR object.
bool has_book_color(const zaruziru::Document& document, const zaruziru::AnyEntity& entity);

// The index of the layer's own colour when it is an index colour, else 0 (also for a missing layer).
std::uint8_t layer_color_index(const zaruziru::Document& document, std::string_view layer_name);

// Near-white turns black on a light background, near-black white on a dark one; alpha stays.
Rgba contrast_color(const Rgba& color, const Rgb& background);
// Halfway to the background when the entity's layer is locked.
Rgba fade_if_locked(const zaruziru::Document& document, const zaruziru::AnyEntity& entity, const Rgba& color,
                    const Rgba& background);

inline Rgb rgb_of(const Rgba& c) { return {c[0], c[1], c[2]}; }

// The selection colour of converted wires and fills.
inline constexpr Rgba kSelectionColor{0.15f, 0.55f, 1.0f, 1.0f};

}  // namespace vorn::convert
