/*
 * Builds the wires that draw a multiline, at least one for each element path that has points. An
 * element whose linetype calls for it is laid out as text primitives; if that gives no wires, it
 * becomes one plain wire with a dash pattern. Selected multilines skip both linetype steps and are
 * drawn in the selection colour. The snap points and key vertices belong to the whole multiline
 * and go onto the first wire only.
 */
#include <algorithm>
#include <cmath>

#include "zaruziru/entities/records/planar.hpp"
#include "scene/convert/complex_linetype.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/geometry_services.hpp"
#include "scene/convert/tessellate.hpp"

namespace vorn::convert {

namespace {

struct ElementColor {
  Rgba color;
  std::uint8_t aci = 0;
};

// Selection replaces the colour but not the index, which is 0 for colours that are not an index.
// ByLayer and ByBlock take the colour of the request, and outside selection the alpha comes from
// there in every case.
ElementColor element_color(const zaruziru::Color& c, const TessellateRequest& request) {
  ElementColor out;
  out.aci = c.is_index() ? c.index_value() : 0;
  if (request.selected) {
    out.color = kSelectionColor;
    return out;
  }
  const float alpha = request.color[3];
  switch (c.tag) {
    case zaruziru::Color::Tag::ByLayer:
    case zaruziru::Color::Tag::ByBlock:
      out.color = {request.color[0], request.color[1], request.color[2], alpha};
      break;
    case zaruziru::Color::Tag::Index:
    case zaruziru::Color::Tag::Rgb: {
      const DecodedColor d = decode_color(c);
      out.color = {d.rgb[0], d.rgb[1], d.rgb[2], alpha};
      break;
    }
    default:
      out.color = {1.0f, 1.0f, 1.0f, alpha};
      break;
  }
  return out;
}

bool holds_text_item(const ComplexLinetype& items) {
  for (const auto& item : items) {
    if (std::holds_alternative<ComplexLinetypeItem::Text>(item.value)) return true;
  }
  return false;
}

}  // namespace

std::vector<WireModel> mline_wires(const TessellateRequest& request, const zaruziru::MLine& mline,
                                   const std::string& name) {
  std::vector<WireModel> out;
  const std::vector<MLineElementPath> elements = entities::mline_geometry(mline, *request.params.document);
  if (elements.empty() || mline.vertices.empty()) return out;
  const EntityGeometry marks = entities::mline_vertex_marks(mline);

  // The length is that of the line through the vertices, without a closing segment. It serves all
  // elements alike, even where an offset makes an element longer or shorter.
  float total = 0.0f;
  double length = 0.0;
  for (std::size_t i = 1; i < mline.vertices.size(); ++i) {
    length += (mline.vertices[i].position - mline.vertices[i - 1].position).length();
  }
  total = static_cast<float>(length);
  std::vector<std::array<double, 3>> keys;
  for (const Vector3& v : marks.key_vertices) keys.push_back({v.x, v.y, v.z});
  const float k = static_cast<float>(mline.common.linetype_scale) * static_cast<float>(request.params.document->header.ltscale);
  const Vector3 origin = mline.vertices.front().position;
  // Set once the marks are on a wire; without it every element would repeat the same snap points.
  bool carried = false;

  for (const MLineElementPath& element : elements) {
    if (element.points.empty()) continue;
    const ElementColor color = element_color(element.color, request);
    std::vector<WireModel> produced;

    if (!request.selected) {
      std::optional<ComplexLinetype> items = build_complex_linetype(*request.params.document, element.linetype);
      // A linetype found in the document is laid out here only if it holds text; otherwise the
      // dash pattern below handles it. The built-in linetypes are asked only when the document
      // gives none, and are then used whatever items they hold.
      bool use = items && holds_text_item(*items);
      if (!items) {
        items = builtin_complex_linetype(element.linetype, request.params.document);
        use = items.has_value();
      }
      if (use) {
        // The path is taken relative to the first vertex before it is narrowed to float, because
        // large coordinates would lose their fine digits. translate_wire moves the finished wires
        // back.
        std::vector<Point3f> path;
        path.reserve(element.points.size());
        for (const auto& p : element.points) {
          path.push_back({static_cast<float>(p.x - origin.x), static_cast<float>(p.y - origin.y),
                          static_cast<float>(p.z - origin.z)});
        }
        produced = layout_text_primitives(name, path, *items, std::max(k, 1e-4f), color.color, false,
                                          request.line_weight_px, 1, total);
        for (auto& wire : produced) {
          wire.aci = color.aci;
          translate_wire(wire, origin);
        }
      }
    }

    // Reached for selected multilines, for linetypes not laid out above and when that layout gave
    // no wires.
    if (produced.empty()) {
      WireModel wire;
      wire.name = name;
      wire.selected = request.selected;
      wire.color = color.color;
      wire.aci = color.aci;
      wire.line_weight_px = request.line_weight_px;
      wire.plinegen = false;
      if (!request.selected) {
        const DashPattern dash = linetype_dash_pattern(request.params.document->linetypes, element.linetype, k);
        WireDash wire_dash{.pattern = dash.pattern, .pattern_length = dash.pattern_length};
        const float p = dash.pattern_length;
        // Alignment applies only to a pattern that begins with a dash followed by a gap, on a line
        // longer than one period.
        if (p > 1e-6f && dash.pattern[0] > 0.0f && total > p && dash.pattern[1] < 0.0f) {
          // Fits a whole number of periods and shares what is left between the two ends. With a
          // dash of 2, a gap of 1 and a length of 10, n is round(8 / 3) = 3 and the offset is (10
          // - 9 + 2) / 2 = 1.5.
          float n = std::round((total - dash.pattern[0]) / p);
          n = std::max(n, 1.0f);
          const float offset = (total - n * p + dash.pattern[0]) * 0.5f;
          // The offset can turn negative when n was rounded up and the first dash is short, hence
          // the lower bound.
          wire_dash.align_end = std::max(offset, 1e-4f);
        }
        wire.dash = wire_dash;
      }
      SplitWirePoints split = split_wire_points(element.points);
      // Both parts of the split belong to the same points and have to be stored together.
      wire.points = std::move(split.high);
      wire.points_low = std::move(split.low);
      produced.push_back(std::move(wire));
    }

    if (!carried && !produced.empty()) {
      produced.front().snap_pts = marks.snap_points;
      produced.front().key_vertices = keys;
      carried = true;
    }
    for (auto& wire : produced) out.push_back(std::move(wire));
  }
  return out;
}

}  // namespace vorn::convert
