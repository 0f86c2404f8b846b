/*
 * Turns a multiline into one point path per element of its style, with the square end caps added
 * as further paths. The style is looked up first and reduced to parallel lists of offsets,
 * linetypes and colours; ElementOffsets then gives the distance of an element from the multiline
 * at each vertex. Each element is walked segment by segment, and a flag handed from one segment to
 * the next decides whether the run goes on or a break point starts a new one. Caps take their
 * offsets from the same rule, so they end on the outermost elements.
 */
#include "scene/convert/mline/mline_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vorn_core/geometry/wire_points.hpp"
#include "zaruziru/objects/style_objects.hpp"

namespace vorn::entities {

namespace {

constexpr std::uint8_t kClosedFlag = 2;
// The two cap bits are tested on the style's flags, while kClosedFlag is tested on the multiline's
// own.
constexpr std::int32_t kStartSquareCap = 16;
constexpr std::int32_t kEndSquareCap = 256;

bool same_ascii_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// A handle that leads to nothing, to a null object or to another object type is no error: the
// search by name follows. The result points into the document's objects and is null when neither
// way finds a style.
const zaruziru::MLineStyle* find_style(const zaruziru::MLine& mline, const zaruziru::Document& document) {
  if (mline.style_handle) {
    const auto it = document.objects.find(*mline.style_handle);
    if (it != document.objects.end() && it->second) {
      if (const auto* style = it->second->get_if<zaruziru::MLineStyle>()) return style;
    }
  }
  for (const auto& [handle, object] : document.objects) {
    if (!object) continue;
    const auto* style = object->get_if<zaruziru::MLineStyle>();
    if (style && same_ascii_name(style->name, mline.style_name)) return style;
  }
  return nullptr;
}

bool closed(const zaruziru::MLine& m) { return (m.flags & kClosedFlag) != 0; }

// Where the multiline's vertices put the element: the vertex's first parameter for it when it has
// one, otherwise the style offset shifted by the justification and scaled.
class ElementOffsets {
 public:
  // The shift moves the largest offset to zero for justification 0, leaves the offsets alone for 1
  // and moves the smallest to zero for other values. With offsets 0.5 and -0.5, justification 0
  // and scale 2, the shift is -0.5 and the elements lie at 0 and -2.
  ElementOffsets(const zaruziru::MLine& mline, const MLineElements& elements) : mline_(mline), elements_(elements) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (double o : elements.offsets) {
      if (std::isnan(o)) continue;
      lo = std::min(lo, o);
      hi = std::max(hi, o);
    }
    // Without a single usable offset the bounds are still infinite, and so would be the shift.
    if (lo > hi) lo = hi = 0.0;
    shift_ = mline.justification == 0 ? -hi : mline.justification == 1 ? 0.0 : -lo;
  }

  // A parameter stored at the vertex is used as it stands, with neither shift nor scale applied.
  // The fallback indexes the style offsets, so the element must be below their count.
  double at(std::size_t element, std::size_t vertex) const {
    const auto& v = mline_.vertices[vertex];
    if (element < v.elements.size() && !v.elements[element].parameters.empty()) {
      return v.elements[element].parameters[0];
    }
    return (elements_.offsets[element] + shift_) * mline_.scale;
  }

 private:
  // Both are held by reference and must outlive this object.
  const zaruziru::MLine& mline_;
  const MLineElements& elements_;
  double shift_ = 0.0;
};

Vector3 offset_point(const zaruziru::MLineVertex& v, double offset) { return v.position + v.miter_direction * offset; }

// The pieces of element e along the segment from vertex i: the stretches between the vertex's break
// parameters, clamped to the segment.
void append_segment(const zaruziru::MLine& m, const ElementOffsets& offsets, std::size_t e, std::size_t i,
                    MLineElementPath& path, bool& ended_at_end) {
  // The modulo leads the last segment of a closed multiline back to vertex 0.
  const std::size_t n = m.vertices.size(), j = (i + 1) % n;
  const Vector3 s = offset_point(m.vertices[i], offsets.at(e, i));
  const Vector3 end = offset_point(m.vertices[j], offsets.at(e, j));
  const double length = (end - s).length();
  // NaN would pass the length test below, so it is caught first. The run is cut here, and the next
  // segment starts a new one.
  if (std::isnan(length)) {
    ended_at_end = false;
    return;
  }
  // A segment without length leaves ended_at_end as it was, so a run carries on across coinciding
  // points.
  if (length < 1e-12) return;
  const Vector3 d = (end - s) / length;
  static const std::vector<double> kNone;
  const auto& params = e < m.vertices[i].elements.size() ? m.vertices[i].elements[e].parameters : kNone;
  const bool continues = ended_at_end;
  bool first = true;
  ended_at_end = false;
  // Adds the stretch from a to b, measured from the segment's start. It extends the previous run
  // only if that run reached the end of its segment and this first piece begins at the start of
  // the new one; otherwise a break point goes in between.
  auto add_piece = [&](double a, double b) {
    a = std::clamp(a, 0.0, length);
    b = std::clamp(b, 0.0, length);
    // Drops reversed pieces and those that clamping has shrunk to nothing, without counting them
    // as the first piece.
    if (!(b - a > 1e-9)) return;
    if (first && continues && a <= 1e-9 && !path.points.empty()) {
      // The start is already in the path as the last point of the previous segment.
      path.points.push_back(s + d * b);
    } else {
      if (!path.points.empty()) path.points.push_back(kBreakPoint);
      path.points.push_back(s + d * a);
      path.points.push_back(s + d * b);
    }
    first = false;
    ended_at_end = b >= length - 1e-9;
  };
  // The first parameter is the offset, so fewer than two means that no breaks are stored and the
  // whole segment is drawn.
  if (params.size() < 2) {
    add_piece(0.0, length);
    return;
  }
  // From index 1 on, the parameters alternate between the start and the end of a piece, and a
  // start without an end runs to the segment's end. With 0.5, 0, 3, 5 and length 10, the pieces
  // are 0 to 3 and 5 to 10.
  for (std::size_t k = 0; k + 1 < params.size(); k += 2) {
    add_piece(params[k + 1], k + 2 < params.size() ? params[k + 2] : length);
  }
}

}  // namespace

MLineElements mline_elements(const zaruziru::MLine& mline, const zaruziru::Document& document) {
  MLineElements out;
  if (const zaruziru::MLineStyle* style = find_style(mline, document)) {
    out.style_found = true;
    out.start_square_cap = (style->flags & kStartSquareCap) != 0;
    out.end_square_cap = (style->flags & kEndSquareCap) != 0;
    for (const auto& element : style->elements) {
      out.offsets.push_back(element.offset);
      out.linetypes.push_back(element.linetype);
      out.colors.push_back(element.color);
    }
  }
  // A style without elements gets the default pair too, but keeps style_found and its cap flags.
  // The three lists must stay equally long, since mline_geometry reads them with one index.
  if (out.offsets.empty()) {
    out.offsets = {0.5, -0.5};
    out.linetypes = {"ByLayer", "ByLayer"};
    out.colors = {zaruziru::Color::by_layer(), zaruziru::Color::by_layer()};
  }
  return out;
}

void mline_cap_segment(const zaruziru::MLine& mline, const MLineElements& elements, std::size_t v,
                       std::vector<MLineElementPath>& paths) {
  const ElementOffsets offsets(mline, elements);
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (std::size_t e = 0; e < elements.offsets.size(); ++e) {
    const double o = offsets.at(e, v);
    if (std::isnan(o)) continue;
    lo = std::min(lo, o);
    hi = std::max(hi, o);
  }
  // If all offsets were NaN, the difference is minus infinity, so this test covers that case as
  // well.
  if (!(hi - lo > 1e-9)) return;
  const auto& vertex = mline.vertices[v];
  paths.push_back({{offset_point(vertex, lo), offset_point(vertex, hi)}, "ByLayer", zaruziru::Color::by_layer()});
}

std::vector<MLineElementPath> mline_geometry(const zaruziru::MLine& m, const zaruziru::Document& document) {
  std::vector<MLineElementPath> paths;
  const std::size_t n = m.vertices.size();
  // Must come before the segment count, where n - 1 would wrap around for zero vertices.
  if (n == 0) return paths;
  const MLineElements elements = mline_elements(m, document);
  const ElementOffsets offsets(m, elements);
  const std::size_t segments = closed(m) ? n : n - 1;
  for (std::size_t e = 0; e < elements.offsets.size(); ++e) {
    MLineElementPath path{{}, elements.linetypes[e], elements.colors[e]};
    // Starts anew with each element, so no run is carried over from one element to the next.
    bool ended_at_end = false;
    for (std::size_t i = 0; i < segments; ++i) append_segment(m, offsets, e, i, path, ended_at_end);
    if (path.points.size() > 1) paths.push_back(std::move(path));
  }
  // A closed multiline has no ends to cap, and a single vertex has no segment.
  if (n != 1 && elements.style_found && !closed(m)) {
    if (elements.start_square_cap) mline_cap_segment(m, elements, 0, paths);
    if (elements.end_square_cap) mline_cap_segment(m, elements, n - 1, paths);
  }
  return paths;
}

convert::EntityGeometry mline_vertex_marks(const zaruziru::MLine& mline) {
  convert::EntityGeometry g;
  for (const auto& v : mline.vertices) {
    g.snap_points.push_back(convert::snap_point(v.position, SnapPointKind::Node));
    g.key_vertices.push_back(v.position);
  }
  return g;
}

}  // namespace vorn::entities
