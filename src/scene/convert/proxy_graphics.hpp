#pragma once

// The proxy-graphics byte stream that stands in for the appearance of an entity of an unknown kind:
// its drawing commands decoded into coloured point runs and texts.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"

namespace vorn::convert {

// Colour codes: the low byte is the kind (0 the entity's own colour, 1 index colour with the index in
// the second byte, 2 true colour with red, green and blue in the next three bytes).
struct ProxyWire {
  std::vector<zaruziru::Vector3> points;
  std::uint32_t color = 0;
  std::int16_t line_weight = -1;
};

struct ProxyText {
  std::string text;
  std::string font;
  zaruziru::Vector3 position;
  double height = 0.0;
  double rotation = 0.0;
  double width_factor = 1.0;
  double oblique = 0.0;  // radians
  std::uint32_t color = 0;
};

// Filled areas (polygons and shell faces drawn while the fill is on): three points a triangle.
struct ProxyFill {
  std::vector<zaruziru::Vector3> triangles;
  std::uint32_t color = 0;
};

struct ProxyGraphics {
  std::vector<ProxyWire> wires;
  std::vector<ProxyText> texts;
  std::vector<ProxyFill> fills;
};

// Most commands a stream may hold, and most points one entity's graphics may make.
inline constexpr std::uint32_t kMaxProxyCommands = 1'000'000;
inline constexpr std::size_t kProxyPointBudget = 2'000'000;

ProxyGraphics proxy_graphics_primitives(std::span<const std::uint8_t> bytes);

}  // namespace vorn::convert
