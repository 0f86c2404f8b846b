/*
 * Works out how an entity or a layer is drawn, choosing the source of colour, opacity, dash
 * pattern and line weight separately, so that one entity can mix its own values with those of its
 * layer. A value usually comes from the entity, then from the layer's override for the viewport,
 * then from the layer, and last from a fixed default when the layer is not found.
 * resolve_inherited_style starts from the result of resolve_entity_style and replaces the parts
 * that depend on the block reference around the entity. The functions keep no state between calls,
 * and the closing ones adjust a finished colour to its background.
 */
#include "scene/convert/style_resolution.hpp"

#include <cmath>

#include "zaruziru/objects/basic_objects.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::convert {

using zaruziru::Color;
using zaruziru::Document;
using zaruziru::GroupValue;
using zaruziru::Handle;
using zaruziru::LineWeight;

DecodedColor decode_color(const Color& color) {
  DecodedColor out;
  if (color.tag == Color::Tag::Index) {
    const std::uint8_t i = color.index_value();
    // Index 0 keeps the default white and number 0, so a result of 0 in aci stands for no index
    // colour.
    if (i == 0) return out;
    const auto& entry = zaruziru::aci_palette()[i];
    out.rgb = {static_cast<float>(entry[0]) / 255.0f, static_cast<float>(entry[1]) / 255.0f,
               static_cast<float>(entry[2]) / 255.0f};
    out.aci = i;
  } else if (color.tag == Color::Tag::Rgb) {
    out.rgb = {static_cast<float>(color.r()) / 255.0f, static_cast<float>(color.g()) / 255.0f,
               static_cast<float>(color.b()) / 255.0f};
  }
  return out;
}

// Transparency runs opposite to alpha: 0 gives 1 (opaque), 51 gives 0.8 and 255 gives 0.
float alpha_from_transparency(std::uint8_t transparency) {
  const float part = static_cast<float>(static_cast<double>(transparency) / -255.0);
  return 1.0f + part;
}

float line_weight_mm_pixels(double millimetres) {
  // The width is compared in single precision, so that 0.53 mm and 1.06 mm (whose doubles lie just
  // above the single-precision bounds) fall in their own classes.
  static constexpr std::array<std::pair<float, float>, 11> kClasses{{{0.15f, 1.0f},
                                                                     {0.25f, 2.0f},
                                                                     {0.40f, 3.0f},
                                                                     {0.53f, 4.0f},
                                                                     {0.70f, 5.0f},
                                                                     {0.80f, 6.0f},
                                                                     {1.06f, 7.0f},
                                                                     {1.20f, 8.0f},
                                                                     {1.40f, 9.0f},
                                                                     {1.58f, 10.0f},
                                                                     {2.00f, 12.0f}}};
  const auto width = static_cast<float>(millimetres);
  // The first bound not below the width decides, so the table has to stay in ascending order. A
  // width of 0.30 passes 0.15 and 0.25 and gives 3 pixels; zero and negative widths give 1, and
  // widths above 2.00 give 13.
  for (const auto& [bound, pixels] : kClasses) {
    if (width <= bound) return pixels;
  }
  return 13.0f;
}

float line_weight_pixels(const LineWeight& weight) {
  if (weight.tag != LineWeight::Tag::Value) return 2.0f;
  // The value counts hundredths of a millimetre: 25 becomes 0.25, which meets its bound exactly
  // and gives 2 pixels.
  const float mm = static_cast<float>(static_cast<double>(weight.value) / 100.0);
  return line_weight_mm_pixels(static_cast<double>(mm));
}

bool is_layer_zero(std::string_view name) {
  // Looks for the last bar, so "A|B|0" counts as layer zero while "0|A" and "A|10" do not. A name
  // without a bar is compared whole.
  const auto bar = name.rfind('|');
  const std::string_view last = bar == std::string_view::npos ? name : name.substr(bar + 1);
  return last == "0";
}

const zaruziru::Layer* find_layer(const Document& document, std::string_view name) {
  return document.layers.get(name);
}

std::optional<GroupValue> layer_viewport_override(const Document& document, std::string_view layer_name,
                                                  std::optional<Handle> viewport, LayerOverrideKind kind) {
  if (!viewport || viewport->is_null()) return std::nullopt;
  const zaruziru::Layer* layer = find_layer(document, layer_name);
  if (!layer) return std::nullopt;
  // The number of the kind is passed on as the look-up key, so the values of LayerOverrideKind
  // must not be renumbered. The first entry for the viewport wins.
  for (const auto& [vp, value] : document.xdictionary_entry_by_kind(layer->handle, static_cast<int>(kind))) {
    if (vp == *viewport) return value;
  }
  return std::nullopt;
}

namespace {

// An integer override value: 8-bit zero-extended, 16-bit and 32-bit sign-extended.
std::optional<std::int32_t> override_integer(const GroupValue& v) {
  if (const auto* b = v.as_byte()) return static_cast<std::int32_t>(*b);
  if (const auto* s = v.as_int16()) return static_cast<std::int32_t>(*s);
  if (const auto* i = v.as_int32()) return *i;
  // A value of another type counts as no override, and the callers fall back to the layer.
  return std::nullopt;
}

std::optional<Color> color_override(const Document& d, std::string_view layer, std::optional<Handle> vp) {
  auto v = layer_viewport_override(d, layer, vp, LayerOverrideKind::Color);
  if (!v) return std::nullopt;
  auto i = override_integer(*v);
  if (!i) return std::nullopt;
  // Unsigned, so that the shifts work on plain bits also for a negative value. Red is in bits 16
  // to 23, green in 8 to 15 and blue in 0 to 7; the top byte is ignored. 0x00FF8000 gives 255,
  // 128, 0.
  const auto u = static_cast<std::uint32_t>(*i);
  return Color::rgb(static_cast<std::uint8_t>((u >> 16) & 255), static_cast<std::uint8_t>((u >> 8) & 255),
                    static_cast<std::uint8_t>(u & 255));
}

std::optional<std::uint8_t> alpha_override(const Document& d, std::string_view layer, std::optional<Handle> vp) {
  auto v = layer_viewport_override(d, layer, vp, LayerOverrideKind::Alpha);
  if (!v) return std::nullopt;
  auto i = override_integer(*v);
  if (!i) return std::nullopt;
  const auto u = static_cast<std::uint32_t>(*i);
  // The mask leaves out the lowest bit of the top byte, so 0x02 and 0x03 both pass. The low byte
  // is an opacity and is turned round: 0x020000CC holds 204 and gives a transparency of 51.
  if ((u & 0xFE000000u) == 0x02000000u) return static_cast<std::uint8_t>(255 - (u & 255));
  // Another top byte still counts as an override, an opaque one, and so hides the layer's own
  // transparency.
  return std::uint8_t{0};
}

std::optional<LineWeight> weight_override(const Document& d, std::string_view layer, std::optional<Handle> vp) {
  auto v = layer_viewport_override(d, layer, vp, LayerOverrideKind::LineWeight);
  if (!v) return std::nullopt;
  auto i = override_integer(*v);
  if (!i) return std::nullopt;
  // Keeps the low 16 bits and reads them as signed, so that a negative code survives being stored
  // in a wider integer: 0xFFFFFFFD gives -3.
  return LineWeight::from_number(static_cast<std::int16_t>(static_cast<std::uint32_t>(*i) & 0xFFFF));
}

std::optional<std::string_view> linetype_override(const Document& d, std::string_view layer,
                                                  std::optional<Handle> vp) {
  auto v = layer_viewport_override(d, layer, vp, LayerOverrideKind::Linetype);
  if (!v) return std::nullopt;
  const Handle* h = v->as_handle();
  if (!h) return std::nullopt;
  for (const auto& lt : d.linetypes.entries()) {
    // The result is a view and not a copy, so it must not outlive the line type entry it refers
    // to.
    if (lt.handle == *h) return std::string_view(lt.name);
  }
  return std::nullopt;
}

// Null when the entity has no colour handle, when the handle is null, or when it does not lead to
// a colour-book object.
const zaruziru::BookColor* book_color(const Document& document, const zaruziru::AnyEntity& entity) {
  const auto& handle = entity.common.extra().color_book_handle;
  if (!handle || handle->is_null()) return nullptr;
  return document.get_object_as<zaruziru::BookColor>(*handle);
}

void apply_pattern(ResolvedStyle& style, const Document& document, std::string_view linetype, float scale) {
  const DashPattern dash = linetype_dash_pattern(document.linetypes, linetype, scale);
  style.pattern = dash.pattern;
  style.pattern_length = dash.pattern_length;
}

}  // namespace

bool has_book_color(const Document& document, const zaruziru::AnyEntity& entity) {
  return book_color(document, entity) != nullptr;
}

std::uint8_t layer_color_index(const Document& document, std::string_view layer_name) {
  const zaruziru::Layer* layer = find_layer(document, layer_name);
  if (!layer || !layer->color.is_index()) return 0;
  return layer->color.index_value();
}

std::string_view resolve_linetype_name(const Document& document, const zaruziru::AnyEntity& entity,
                                       std::optional<Handle> viewport) {
  const std::string_view own = entity.common.linetype;
  // Any other name wins at once, "ByBlock" included. That one is returned as it stands, and
  // resolve_inherited_style puts the pattern of the block reference in its place.
  if (!own.empty() && !equals_ascii_ci(own, "ByLayer")) return own;
  const std::string_view layer_name = entity.common.layer;
  if (auto name = linetype_override(document, layer_name, viewport)) return *name;
  const zaruziru::Layer* layer = find_layer(document, layer_name);
  return layer ? std::string_view(layer->linetype) : std::string_view("Continuous");
}

ResolvedStyle resolve_entity_style(const Document& document, const zaruziru::AnyEntity& entity,
                                   std::optional<Handle> viewport) {
  ResolvedStyle style;
  const std::string_view layer_name = entity.common.layer;
  const zaruziru::Layer* layer = find_layer(document, layer_name);
  const Color layer_color = layer ? layer->color : Color::index(7);

  Color chosen;
  if (const auto* book = book_color(document, entity)) {
    // A book colour goes before the entity's own colour. When it is itself ByLayer, the layer's
    // colour is taken directly, without asking for a viewport override.
    chosen = book->color.tag == Color::Tag::ByLayer ? layer_color : book->color;
  } else if (entity.common.color.tag != Color::Tag::ByLayer) {
    // A ByBlock colour also lands here and decodes to white, which stands until
    // resolve_inherited_style replaces it.
    chosen = entity.common.color;
  } else if (auto over = color_override(document, layer_name, viewport)) {
    chosen = *over;
  } else {
    chosen = layer_color;
  }
  const DecodedColor decoded = decode_color(chosen);

  std::uint8_t transparency = entity.common.transparency;
  // Zero counts as not set on the entity, so the override and then the layer are asked. Any other
  // value is used as it is.
  if (transparency == 0) {
    if (auto over = alpha_override(document, layer_name, viewport)) {
      transparency = *over;
    } else if (layer) {
      transparency = layer->transparency;
    }
  }
  style.color = {decoded.rgb[0], decoded.rgb[1], decoded.rgb[2], alpha_from_transparency(transparency)};
  style.aci = decoded.aci;

  const float scale = static_cast<float>(entity.common.linetype_scale) * static_cast<float>(document.header.ltscale);
  apply_pattern(style, document, resolve_linetype_name(document, entity, viewport), scale);

  LineWeight weight = entity.common.line_weight;
  // ByBlock takes the layer's weight without asking for an override; ByLayer and Default ask for
  // the override first.
  if (weight.tag == LineWeight::Tag::ByBlock) {
    weight = layer ? layer->line_weight : LineWeight::default_weight();
  } else if (weight.tag != LineWeight::Tag::Value) {
    if (auto over = weight_override(document, layer_name, viewport)) {
      weight = *over;
    } else {
      weight = layer ? layer->line_weight : LineWeight::default_weight();
    }
  }
  style.line_weight_px = line_weight_pixels(weight);
  return style;
}

// The style of a layer by itself, with no entity to ask: for each drawn property the viewport
// override goes before the layer's own value.
ResolvedStyle resolve_display_style(const Document& document, std::string_view layer_name,
                                    std::optional<Handle> viewport) {
  ResolvedStyle style;
  const zaruziru::Layer* layer = find_layer(document, layer_name);
  const Color layer_color = layer ? layer->color : Color::index(7);
  const Color chosen = color_override(document, layer_name, viewport).value_or(layer_color);
  const DecodedColor decoded = decode_color(chosen);
  std::uint8_t transparency = layer ? layer->transparency : 0;
  if (auto over = alpha_override(document, layer_name, viewport)) transparency = *over;
  style.color = {decoded.rgb[0], decoded.rgb[1], decoded.rgb[2], alpha_from_transparency(transparency)};
  // The number stays that of the layer's own colour even when an override changes the colour
  // drawn, since override colours are RGB and have no index.
  style.aci = layer && layer->color.is_index() ? layer->color.index_value() : 0;

  std::string_view linetype = layer ? std::string_view(layer->linetype) : std::string_view("Continuous");
  if (auto over = linetype_override(document, layer_name, viewport)) linetype = *over;
  apply_pattern(style, document, linetype, static_cast<float>(document.header.ltscale));

  LineWeight weight = layer ? layer->line_weight : LineWeight::default_weight();
  if (auto over = weight_override(document, layer_name, viewport)) weight = *over;
  style.line_weight_px = line_weight_pixels(weight);
  return style;
}

// Replaces only what the entity leaves to its surroundings: ByBlock properties, and ByLayer
// properties when its layer is layer zero. On other layers a ByLayer property keeps the value
// resolved from that layer.
ResolvedStyle resolve_inherited_style(const Document& document, const zaruziru::AnyEntity& entity,
                                      const InheritedStyle& inherited, std::optional<Handle> viewport) {
  const ResolvedStyle local = resolve_entity_style(document, entity, viewport);
  const bool zero = is_layer_zero(entity.common.layer);
  ResolvedStyle out = local;

  const Color own = entity.common.color;
  if (book_color(document, entity)) {
    // The colour-book colour stays as resolved.
  } else if (own.tag == Color::Tag::ByBlock) {
    // Takes the alpha of the reference along with the colour, whatever the entity's own
    // transparency.
    out.color = inherited.by_block.color;
  } else if (own.tag == Color::Tag::ByLayer && zero) {
    // Here the entity's own transparency is respected: a value of 51 keeps its alpha of 0.8 under
    // the inherited colour, and 0 takes the inherited alpha.
    const float alpha = entity.common.transparency == 0 ? inherited.layer_zero.color[3] : local.color[3];
    out.color = {inherited.layer_zero.color[0], inherited.layer_zero.color[1], inherited.layer_zero.color[2], alpha};
  }

  const std::string_view linetype = entity.common.linetype;
  const LineWeight weight = entity.common.line_weight;
  const bool weight_by_block = weight.tag == LineWeight::Tag::ByBlock;
  // Default is treated like ByLayer. Weight and line type are judged separately, so both branches
  // below apply the same rules to the weight.
  const bool weight_by_layer = weight.tag == LineWeight::Tag::ByLayer || weight.tag == LineWeight::Tag::Default;
  if (equals_ascii_ci(linetype, "ByBlock")) {
    out.pattern = inherited.by_block.pattern;
    out.pattern_length = inherited.by_block.pattern_length;
    if (weight_by_block) {
      out.line_weight_px = inherited.by_block.line_weight_px;
    } else if (weight_by_layer && zero) {
      out.line_weight_px = inherited.layer_zero.line_weight_px;
    }
  } else {
    if ((linetype.empty() || equals_ascii_ci(linetype, "ByLayer")) && zero) {
      // Pattern and length belong together and are copied as a pair.
      out.pattern = inherited.layer_zero.pattern;
      out.pattern_length = inherited.layer_zero.pattern_length;
    }
    if (weight_by_block) {
      out.line_weight_px = inherited.by_block.line_weight_px;
    } else if (zero && weight_by_layer) {
      out.line_weight_px = inherited.layer_zero.line_weight_px;
    }
  }
  // The number stays the entity's own, also where the colour came from the reference.
  out.aci = local.aci;
  return out;
}

Rgba contrast_color(const Rgba& c, const Rgb& background) {
  // Weighted brightness of the background, where green counts most. Exactly 0.5 counts as dark.
  // The colour limits are strict and must hold for all three channels, so a pure red or a middle
  // grey is returned unchanged.
  const float l = 0.299f * background[0] + 0.587f * background[1] + 0.114f * background[2];
  if (c[0] > 0.95f && c[1] > 0.95f && c[2] > 0.95f && l > 0.5f) return {0.0f, 0.0f, 0.0f, c[3]};
  if (c[0] < 0.05f && c[1] < 0.05f && c[2] < 0.05f && l <= 0.5f) return {1.0f, 1.0f, 1.0f, c[3]};
  return c;
}

Rgba fade_if_locked(const Document& document, const zaruziru::AnyEntity& entity, const Rgba& color,
                    const Rgba& background) {
  const zaruziru::Layer* layer = find_layer(document, entity.common.layer);
  // An unknown layer counts as unlocked. For a locked one, red (1, 0, 0) on black becomes (0.5, 0,
  // 0) and keeps its alpha.
  if (!layer || !layer->locked) return color;
  return {0.5f * color[0] + 0.5f * background[0], 0.5f * color[1] + 0.5f * background[1],
          0.5f * color[2] + 0.5f * background[2], color[3]};
}

}  // namespace vorn::convert
