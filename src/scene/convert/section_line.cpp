/*
 * Builds the strokes and filled triangles of a section line flat in the XY plane, at z 0. The
 * sizes come from the style, or from the section's own end values when there is no style. The
 * arrow direction is looked for through the view representations, and a perpendicular of the line
 * replaces it when any link is missing. Both ends then go through one loop that appends to two
 * shared lists, runs and fills, where break points separate the strokes, and the lists become one
 * or two wire models at the end.
 */
#include "scene/convert/section_line.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/convert/dimension/arrowheads.hpp"
#include "vorn_core/geometry/camera.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/single_line_text.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::convert {

namespace {

// The defaults hold where no style is given: arrows and extensions are drawn, the line between the
// points is not. An empty label_offset makes the label gap follow the label height.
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

// A style's sizes are taken as they are, with no lower limit, while the sizes derived without a
// style have one. Both branches set the shape, which must be built from the final arrow size.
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
  // The larger end value sets the scale. End values 10 and -4 give m = 10, so arrow size 6.6,
  // offset 10 and label height 10; two zeros give the minimums 2.5, 5 and 2.5.
  const double m = std::max(std::fabs(section.start_value), std::fabs(section.end_value));
  sizes.arrow_size = std::max(0.66 * m, 2.5);
  sizes.arrow_offset = std::max(m, 5.0);
  sizes.label_height = std::max(m, 2.5);
  sizes.shape = ArrowheadShape::closed(static_cast<float>(sizes.arrow_size));
  return sizes;
}

// The links of model documentation are the handle lists of the view representations: a view
// representation's handle gives its list (the drawing views and related records it ties together).
const std::vector<zaruziru::Handle>* linked_handles(const zaruziru::Document& document, zaruziru::Handle h) {
  const auto it = document.view_rep_handles.find(h);
  return it == document.view_rep_handles.end() ? nullptr : &it->second;
}

// The view representations, in handle order: where a section line looks for its section view.
std::vector<zaruziru::Handle> view_handles(const zaruziru::Document& document) {
  std::vector<zaruziru::Handle> out;
  out.reserve(document.view_rep_handles.size());
  for (const auto& [h, links] : document.view_rep_handles) out.push_back(h);
  return out;
}

struct ViewDirection {
  Vector3 direction;
  double twist = 0.0;  // radians
};

// The viewing direction and twist of the VIEW table entry that has the handle.
std::optional<ViewDirection> view_record(const zaruziru::Document& document, zaruziru::Handle h) {
  // Without this check a null handle would match a table entry whose own handle is null.
  if (h.is_null()) return std::nullopt;
  for (const zaruziru::View& view : document.views)
    if (view.handle == h) return ViewDirection{view.direction, view.twist};
  return std::nullopt;
}

// The view reference (DXF 340 of the border) of the first drawing view in the list that has one.
std::optional<zaruziru::Handle> first_view_reference(const zaruziru::Document& document,
                                                     const std::vector<zaruziru::Handle>& list, std::size_t* at) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto* view = document.get_entity_as<zaruziru::DrawingView>(list[i]);
    if (!view || view->handle_b.is_null()) continue;
    // The index lets the caller go on searching behind the entry found; a caller that does not
    // need it passes null.
    if (at) *at = i;
    return view->handle_b;
  }
  return std::nullopt;
}

// The direction the arrows look: from the parent view's screen axes and the section view's viewing
// direction when the line's link (DXF 340 of its view symbol) leads to both, else none.
std::optional<Vector3> linked_view_direction(const zaruziru::Document& document, zaruziru::Handle link) {
  // Each step that fails returns none, so the caller needs just one replacement direction for all
  // the cases.
  if (link.is_null()) return std::nullopt;
  const std::vector<zaruziru::Handle>* links = linked_handles(document, link);
  if (!links) return std::nullopt;
  std::size_t parent_at = 0;
  const std::optional<zaruziru::Handle> parent_view = first_view_reference(document, *links, &parent_at);
  if (!parent_view) return std::nullopt;
  const std::vector<zaruziru::Handle> views = view_handles(document);
  const auto is_view = [&](zaruziru::Handle h) { return std::find(views.begin(), views.end(), h) != views.end(); };
  // The section's representation is preferably the next one listed after the parent's drawing
  // view: with that view at index 1 the search starts at 2. If the list names none, the first
  // representation in the document other than the link itself is taken.
  std::optional<zaruziru::Handle> second;
  for (std::size_t i = parent_at + 1; i < links->size() && !second; ++i)
    if ((*links)[i] != link && is_view((*links)[i])) second = (*links)[i];
  for (std::size_t i = 0; i < views.size() && !second; ++i)
    if (views[i] != link) second = views[i];
  if (!second) return std::nullopt;
  const std::vector<zaruziru::Handle>* section_links = linked_handles(document, *second);
  if (!section_links) return std::nullopt;
  const std::optional<zaruziru::Handle> section_view = first_view_reference(document, *section_links, nullptr);
  if (!section_view) return std::nullopt;
  const auto parent = view_record(document, *parent_view);
  const auto section = view_record(document, *section_view);
  if (!parent || !section) return std::nullopt;

  std::array<float, 3> n{static_cast<float>(parent->direction.x), static_cast<float>(parent->direction.y),
                         static_cast<float>(parent->direction.z)};
  const float n_length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A parent direction of zero or non-finite length is read as a plan view along +Z. The section
  // direction below has no such default, because without it there is nothing to project.
  if (n_length > 0.0f && std::isfinite(n_length)) {
    for (float& c : n) c /= n_length;
  } else {
    n = {0.0f, 0.0f, 1.0f};
  }
  const Vector3& raw_s = section->direction;
  const double s_length = std::sqrt(raw_s.x * raw_s.x + raw_s.y * raw_s.y + raw_s.z * raw_s.z);
  // The negated comparison also rejects NaN, which a plain test for <= 0 would let through.
  if (!(s_length > 0.0) || !std::isfinite(s_length)) return std::nullopt;
  const Vector3 sv = raw_s / s_length;

  // A vertical direction has no heading, so the azimuth is set to 0. For n = (0, 0, 1) the formula
  // would compute atan2(0, -0), which is pi, and turn the screen axes by half a turn.
  const float azimuth = std::fabs(n[0]) < 1e-6f && std::fabs(n[1]) < 1e-6f ? 0.0f : std::atan2(n[0], -n[1]);
  // Rounding in the normalisation can leave n[2] slightly above 1, where asin would return NaN.
  const float elevation = std::asin(std::clamp(n[2], -1.0f, 1.0f));
  const Quat q = quat_from_euler(azimuth, elevation, static_cast<float>(-parent->twist));
  const Vec3f a = q.rotate({1.0f, 0.0f, 0.0f});
  const Vec3f b = q.rotate({0.0f, 1.0f, 0.0f});
  // The section direction is projected on the parent's screen axes a and b and reversed. With a
  // and b along world X and Y, a section direction of (0, -1, 0) makes the arrows point to (0, 1,
  // 0).
  const double hx = -(sv.x * a[0] + sv.y * a[1] + sv.z * a[2]);
  const double hy = -(sv.x * b[0] + sv.y * b[1] + sv.z * b[2]);
  const double length = std::hypot(hx, hy);
  // A section direction along the parent's line of sight leaves almost nothing in the screen
  // plane, and normalising that remainder would give an arbitrary arrow direction.
  if (!(length > 1e-6) || !std::isfinite(length)) return std::nullopt;
  return Vector3{hx / length, hy / length, 0.0};
}

}  // namespace

std::vector<WireModel> convert_section_line(const zaruziru::Document& document, const zaruziru::SectionLine& section,
                                            const zaruziru::SectionLineStyle* style, zaruziru::Handle handle,
                                            const Rgba& color, bool selected, float line_weight_px) {
  const Vector3 v{section.start_point.x, section.start_point.y, 0.0};
  const Vector3 w{section.end_point.x, section.end_point.y, 0.0};
  const Vector3 d = v - w;
  // The lower limit keeps the divisions below finite when both points coincide.
  const double length = std::max(std::hypot(d.x, d.y), 1e-9);
  const Vector3 u = d / length;
  // The replacement is the line direction, from end to start, turned clockwise by 90 degrees. A
  // start at (10, 0) and an end at (0, 0) give u = (1, 0) and h = (0, -1).
  const Vector3 h = linked_view_direction(document, section.view_handle_a)
                        .value_or(Vector3{d.y / length, -d.x / length, 0.0});
  const SectionSizes sizes = section_sizes(document, section, style);

  std::vector<Vector3> runs;
  std::vector<Vector3> fills;
  if (sizes.line) runs.insert(runs.end(), {w, v});
  const std::string_view label = section.label;
  const bool has_label = sizes.label_height > 1e-6 && !trim_text(label).empty();
  for (int end = 0; end < 2; ++end) {
    const Vector3 p = end == 0 ? v : w;
    const double s = std::fabs(end == 0 ? section.start_value : section.end_value);
    // u points from the end to the start, so the sign makes o point outward at both ends. With the
    // start at (10, 0), the end at (0, 0) and a start value of 3, t is (13, 0).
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
      // The shaft stops g short of the tip, where the head begins, so that it does not run through
      // the head. With an offset of 5 and g = 2.5 the shaft is 2.5 long.
      const double g = sizes.shape.kind == ArrowKind::Closed
                           ? static_cast<double>(sizes.shape.size) * sizes.shape.parameter
                           : sizes.arrow_size;
      runs.insert(runs.end(), {kRunBreak, t, t + h * sizes.arrow_offset - h * g});
      runs.push_back(kRunBreak);
      for (const auto& q : lines) {
        // A NaN x marks a break in the arrowhead's own list. It is replaced by the whole break
        // point, since copying it would leave a point with just one NaN coordinate.
        runs.push_back(std::isnan(q[0]) ? kRunBreak : Vector3{q[0], q[1], 0.0});
      }
      for (const auto& q : tris) fills.push_back({q[0], q[1], 0.0});
    }
    if (has_label) {
      const auto height = static_cast<float>(sizes.label_height);
      // The glyphs are laid out at the origin and moved by ax and ay in double, so large drawing
      // coordinates do not cost them float precision.
      const auto glyphs = layout_text_glyphs({0.0f, 0.0f}, height, 0.0f, 1.0f, 0.0f, 1.0f, "standard", label);
      const double c = static_cast<double>(std::max<std::size_t>(zaruziru::utf8_char_count(label), 1));
      const double f = sizes.label_offset && *sizes.label_offset > 1e-9 ? *sizes.label_offset : 0.35 * sizes.label_height;
      // The text width is estimated as 0.7 of the height per character, and half of it is taken
      // off to centre the label. One character of height 2.5 starts 0.875 to the left of p.
      const double ax = p.x - c * 0.7 * sizes.label_height * 0.5;
      // At the second end the baseline drops by a whole text height, so the gap is measured from
      // the top of the text. On a vertical line with height 2.5 and gap 0.875, t.y = 10 at the
      // start puts the baseline at 10.875, and t.y = 0 at the end puts it at -3.375.
      const double ay = t.y + o.y * f - (sigma < 0.0 ? sizes.label_height : 0.0);
      runs.push_back(kRunBreak);
      // The break before the label already separates its first stroke, so further breaks go only
      // between strokes that are drawn.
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
  SplitWirePoints split = split_wire_points(runs);
  line.points = std::move(split.high);
  line.points_low = std::move(split.low);
  // Copied, not moved, because the fill model still reads the name from it.
  out.push_back(line);
  // Filled heads get a second model with the same name, colour and selection; the line model comes
  // first in the result.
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
