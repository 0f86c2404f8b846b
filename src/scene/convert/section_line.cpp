#include "scene/convert/section_line.hpp"

#include <algorithm>
#include <cmath>

#include "document/unicode_text.hpp"
#include "entities/dimension/arrowheads.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/single_line_text.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::convert {

namespace {

struct SectionSizes {
  double arrow_size = 2.5;
  double arrow_offset = 5.0;
  double label_height = 2.5;
  std::optional<double> label_offset;
  bool arrows = true;
  bool line = false;
  bool extensions = true;
  ArrowheadShape shape;
};

SectionSizes section_sizes(const zaruziru::Document& document, const zaruziru::SectionLine& section,
                           const zaruziru::SectionLineStyle* style) {
  SectionSizes sizes;
  if (style) {
    sizes.arrow_size = style->arrow_size;
    sizes.arrow_offset = style->arrow_extension;
    sizes.label_height = style->identifier_height;
    sizes.label_offset = style->identifier_offset;
    sizes.arrows = !style->no_arrow_symbols;
    sizes.line = style->flag_value_2;
    sizes.extensions = style->flag_value_8;
    const auto size = static_cast<float>(sizes.arrow_size);
    sizes.shape = style->arrow_start_symbol.is_null()
                      ? ArrowheadShape::closed(size)
                      : entities::arrowhead_primitives(document, style->arrow_start_symbol, size, false);
    return sizes;
  }
  const double m = std::max(std::fabs(section.start_value), std::fabs(section.end_value));
  sizes.arrow_size = std::max(0.66 * m, 2.5);
  sizes.arrow_offset = std::max(m, 5.0);
  sizes.label_height = std::max(m, 2.5);
  sizes.shape = ArrowheadShape::closed(static_cast<float>(sizes.arrow_size));
  return sizes;
}

}  // namespace

std::vector<WireModel> convert_section_line(const zaruziru::Document& document, const zaruziru::SectionLine& section,
                                            const zaruziru::SectionLineStyle* style, zaruziru::Handle handle,
                                            const Rgba& color, bool selected, float line_weight_px) {
  const Vector3 v{section.start_point.x, section.start_point.y, 0.0};
  const Vector3 w{section.end_point.x, section.end_point.y, 0.0};
  const Vector3 d = v - w;
  const double length = std::max(std::hypot(d.x, d.y), 1e-9);
  const Vector3 u = d / length;
  // The document keeps no links between section lines and their views, so the arrows look along the
  // line's perpendicular.
  const Vector3 h{d.y / length, -d.x / length, 0.0};
  const SectionSizes sizes = section_sizes(document, section, style);

  std::vector<Vector3> runs;
  std::vector<Vector3> fills;
  if (sizes.line) runs.insert(runs.end(), {w, v});
  const std::string_view label = section.label;
  const bool has_label = sizes.label_height > 1e-6 && !trim_text(label).empty();
  for (int end = 0; end < 2; ++end) {
    const Vector3 p = end == 0 ? v : w;
    const double s = std::fabs(end == 0 ? section.start_value : section.end_value);
    const double sigma = end == 0 ? 1.0 : -1.0;
    const Vector3 o = u * sigma;
    const Vector3 t = p + o * s;
    if (s > 1e-9 && sizes.extensions) runs.insert(runs.end(), {kRunBreak, p, t});
    if (sizes.arrows) {
      std::vector<Point3f> lines, tris;
      const Vector3 tip = t + h * sizes.arrow_offset;
      arrowhead_vertices({lines, tris},
                         {static_cast<float>(tip.x), static_cast<float>(tip.y), 0.0f},
                         {static_cast<float>(-h.x), static_cast<float>(-h.y), 0.0f}, sizes.shape);
      const double g = sizes.shape.kind == ArrowKind::Closed
                           ? static_cast<double>(sizes.shape.size) * sizes.shape.parameter
                           : sizes.arrow_size;
      runs.insert(runs.end(), {kRunBreak, t, t + h * sizes.arrow_offset - h * g});
      runs.push_back(kRunBreak);
      for (const auto& q : lines) {
        runs.push_back(std::isnan(q[0]) ? kRunBreak : Vector3{q[0], q[1], 0.0});
      }
      for (const auto& q : tris) fills.push_back({q[0], q[1], 0.0});
    }
    if (has_label) {
      const auto height = static_cast<float>(sizes.label_height);
      const auto glyphs = layout_text_glyphs({0.0f, 0.0f}, height, 0.0f, 1.0f, 0.0f, 1.0f, "standard", label);
      const double c = static_cast<double>(std::max<std::size_t>(zaruziru::utf8_char_count(label), 1));
      const double f = sizes.label_offset && *sizes.label_offset > 1e-9 ? *sizes.label_offset : 0.35 * sizes.label_height;
      const double ax = p.x - c * 0.7 * sizes.label_height * 0.5;
      const double ay = t.y + o.y * f - (sigma < 0.0 ? sizes.label_height : 0.0);
      runs.push_back(kRunBreak);
      bool first = true;
      for (const auto& stroke : glyphs.strokes) {
        if (stroke.size() < 2) continue;
        if (!first) runs.push_back(kRunBreak);
        first = false;
        for (const auto& q : stroke) runs.push_back({static_cast<double>(q[0]) + ax, static_cast<double>(q[1]) + ay, 0.0});
      }
    }
  }

  std::vector<WireModel> out;
  WireModel line;
  line.name = handle_name(handle);
  line.color = color;
  line.selected = selected;
  line.line_weight_px = line_weight_px;
  SplitPoints split = split_points_high_low(runs);
  line.points = std::move(split.high);
  line.points_low = std::move(split.low);
  out.push_back(line);
  if (!fills.empty()) {
    WireModel fill;
    fill.name = line.name;
    fill.color = color;
    fill.selected = selected;
    fill.line_weight_px = line_weight_px;
    SplitPoints tri = split_points_high_low(fills);
    fill.fill_tris = std::move(tri.high);
    fill.fill_tris_low = std::move(tri.low);
    out.push_back(std::move(fill));
  }
  return out;
}

}  // namespace vorn::convert
