#pragma once

#include <array>
#include <cstdint>

namespace zaruziru {

// Colour of an entity or table entry: a one-byte tag and three payload bytes.
struct Color {
  enum class Tag : std::uint8_t { ByLayer = 0, None = 1, ByBlock = 2, Index = 3, Rgb = 4 };

  Tag tag = Tag::ByLayer;
  // Index: payload[0] is the palette index. Rgb: red, green, blue.
  std::array<std::uint8_t, 3> payload{};

  static constexpr Color by_layer() { return Color{}; }
  static constexpr Color none() { return Color{Tag::None, {}}; }
  static constexpr Color by_block() { return Color{Tag::ByBlock, {}}; }
  static constexpr Color index(std::uint8_t i) { return Color{Tag::Index, {i, 0, 0}}; }
  static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return Color{Tag::Rgb, {r, g, b}}; }
  // A true colour as DXF group 420 gives it: red in bits 16-23, green 8-15, blue 0-7.
  static constexpr Color from_true_color(std::uint32_t v) {
    return rgb(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v));
  }

  constexpr bool is_rgb() const { return tag == Tag::Rgb; }
  constexpr bool is_index() const { return tag == Tag::Index; }
  constexpr std::uint8_t index_value() const { return payload[0]; }
  constexpr std::uint8_t r() const { return payload[0]; }
  constexpr std::uint8_t g() const { return payload[1]; }
  constexpr std::uint8_t b() const { return payload[2]; }
  // The 24-bit number of an RGB colour, packed as group 420 writes it.
  constexpr std::uint32_t true_color_value() const {
    return (std::uint32_t{payload[0]} << 16) | (std::uint32_t{payload[1]} << 8) | payload[2];
  }

  static Color from_aci(std::int16_t aci);
  std::int16_t to_aci() const;

  constexpr bool operator==(const Color&) const = default;
};

using RgbTriple = std::array<std::uint8_t, 3>;

// The 256-entry ACI palette, entry i for ACI number i.
const std::array<RgbTriple, 256>& aci_palette();

// Palette entry 1-255 nearest to the colour (squared distance, lowest index wins ties).
std::uint8_t nearest_aci(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// Line weight: a tag word and the number as read.
struct LineWeight {
  enum class Tag : std::int16_t { ByLayer = 0, ByBlock = 1, Default = 2, Value = 3 };

  Tag tag = Tag::ByLayer;
  std::int16_t value = -1;

  static constexpr LineWeight by_layer() { return LineWeight{Tag::ByLayer, -1}; }
  static constexpr LineWeight by_block() { return LineWeight{Tag::ByBlock, -2}; }
  static constexpr LineWeight default_weight() { return LineWeight{Tag::Default, -3}; }
  // From a DXF 370 or DWG number: -1, -2, -3 are the three special kinds, anything else a value.
  static constexpr LineWeight from_number(std::int16_t n) {
    switch (n) {
      case -1: return LineWeight{Tag::ByLayer, n};
      case -2: return LineWeight{Tag::ByBlock, n};
      case -3: return LineWeight{Tag::Default, n};
      default: return LineWeight{Tag::Value, n};
    }
  }
  constexpr std::int16_t to_number() const {
    switch (tag) {
      case Tag::ByBlock: return -2;
      case Tag::Default: return -3;
      case Tag::Value: return value;
      default: return -1;
    }
  }

  constexpr bool operator==(const LineWeight&) const = default;
};

}  // namespace zaruziru
