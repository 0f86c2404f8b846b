#pragma once

// Views and wires for the picking tests.

#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"
#include "scene/pick/interaction_layer.hpp"
#include "scene/pick/pick_view.hpp"

namespace vorn::pick::test {

// The layer of items, built as the program builds a layer of keyed records: each item's key is its
// payload, and its box (already in single precision) comes back unchanged.
inline InteractionLayer layer_of_items(std::span<const InteractionItem> items) {
  std::vector<KeyedBox> records;
  records.reserve(items.size());
  for (const InteractionItem& item : items) records.push_back({item.payload, widened_box(item.box)});
  return build_bvh(records);
}
inline InteractionLayer layer_of_items(std::initializer_list<InteractionItem> items) {
  return layer_of_items(std::span<const InteractionItem>(items.begin(), items.size()));
}

// A layer's items in their order, whichever form the layer keeps them in.
inline std::vector<InteractionItem> items_of(const InteractionLayer& layer) {
  std::vector<InteractionItem> out;
  out.reserve(layer.item_count());
  for (std::size_t i = 0; i < layer.item_count(); ++i) {
    InteractionItem item;
    item.box = layer.item_box(i);
    item.payload = layer.item_payload(i);
    out.push_back(item);
  }
  return out;
}

// A plan view of a width x height viewport at `scale` pixels per unit, the world point `centre` in the
// middle of the window: window x = width / 2 + scale (x - cx), window y = height / 2 - scale (y - cy).
inline PickView plan_view(float width, float height, float scale, std::array<double, 3> centre = {0.0, 0.0, 0.0}) {
  PickView view;
  view.matrix = {2.0f * scale / width, 0, 0, 0, 0, 2.0f * scale / height, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0.5f, 1.0f};
  view.origin = centre;
  view.viewport = {0.0f, 0.0f, width, height};
  return view;
}

// A perspective view looking down -z from `eye` (the origin of the view) with a 90 degree opening.
inline PickView perspective_view(float width, float height, std::array<double, 3> eye) {
  PickView view;
  const float aspect = width / height;
  // clip = (x / aspect, y, -z * a + b, -z): w is the distance in front of the eye.
  view.matrix = {1.0f / aspect, 0, 0, 0, 0, 1.0f, 0, 0, 0, 0, -0.5f, -1.0f, 0, 0, 0.5f, 0};
  view.origin = eye;
  view.viewport = {0.0f, 0.0f, width, height};
  return view;
}

inline void add_point(WireModel& wire, std::array<double, 3> p) {
  const auto x = split_high_low(p[0]), y = split_high_low(p[1]), z = split_high_low(p[2]);
  wire.points.push_back({x.high, y.high, z.high});
  wire.points_low.push_back({x.low, y.low, z.low});
}

inline void add_break(WireModel& wire) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  wire.points.push_back({nan, nan, nan});
  wire.points_low.push_back({0, 0, 0});
}

// The box of the finite points, as conversion sets it.
inline void set_box(WireModel& wire) {
  std::array<float, 4> b{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                         -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
  auto widen = [&](const Point3f& p) {
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return;
    b = {std::min(b[0], p[0]), std::min(b[1], p[1]), std::max(b[2], p[0]), std::max(b[3], p[1])};
  };
  for (const auto& p : wire.points) widen(p);
  for (const auto& p : wire.fill_tris) widen(p);
  for (const auto& p : wire.pick_tris) widen(p);
  for (const auto& v : wire.text_verts) widen(v.pos);
  if (b[0] <= b[2]) wire.aabb = b;
}

inline WireModel polyline(std::string name, std::vector<std::array<double, 3>> points) {
  WireModel wire;
  wire.name = std::move(name);
  for (const auto& p : points) add_point(wire, p);
  set_box(wire);
  return wire;
}

template <class List>
void add_triangle(List& tris, std::array<double, 3> a, std::array<double, 3> b, std::array<double, 3> c) {
  for (const auto& p : {a, b, c}) tris.push_back({static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])});
}

// One glyph quad of the rectangle (x0, y0)-(x1, y1) as two triangles: 0 1 2 and 3 4 5 with 0 1 2 5
// its outline.
inline void add_glyph(WireModel& wire, float x0, float y0, float x1, float y1, float z = 0.0f) {
  const std::array<Point3f, 6> corners{Point3f{x0, y0, z}, Point3f{x1, y0, z}, Point3f{x1, y1, z},
                                       Point3f{x0, y0, z}, Point3f{x1, y1, z}, Point3f{x0, y1, z}};
  for (const auto& c : corners) {
    TextVertex v;
    v.pos = c;
    wire.text_verts.push_back(v);
  }
}

}  // namespace vorn::pick::test
