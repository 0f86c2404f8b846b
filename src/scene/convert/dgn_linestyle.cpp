/*
 * Resolves a linestyle name to a root component and reads that component's tree for dash lengths
 * and symbol blocks; separate helpers measure and place such a block and shift a path sideways.
 * Handles become objects through one lookup that gives null for anything unusable, so broken
 * references drop out quietly. The scale of a symbol reference is a divisor: measuring and placing
 * a block both divide by it and must treat values near zero alike. Entities are copied before they
 * are changed, so the document stays as it was.
 */
#include "scene/convert/dgn_linestyle.hpp"

#include <cmath>
#include <unordered_set>

#include "zaruziru/entities/records.hpp"
#include "vorn_core/geometry/block_transforms.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/linestyle_records.hpp"
#include "scene/convert/text_compare.hpp"
#include "scene/convert/walker_support.hpp"

namespace vorn::convert {

using zaruziru::Handle;

namespace {

// The first definition that matches in the container's order wins. Unequal lengths are ruled out
// before the comparison that ignores ASCII letter case.
std::optional<Handle> linestyle_root(const zaruziru::Document& document, std::string_view name) {
  for (const auto& [h, definition] : document.dgn_linestyle_definitions) {
    if (definition.name.size() == name.size() && equals_ascii_ci(definition.name, name)) return definition.root;
  }
  return std::nullopt;
}

// Gives null when the handle is not registered as a linestyle component or its object holds
// another kind of data. The pointer reaches into the document's object and is not owned by the
// caller.
const zaruziru::LSComponent* component(const zaruziru::Document& document, Handle h) {
  if (document.dgn_linestyle_components.empty() || !document.dgn_linestyle_components.contains(h)) return nullptr;
  const auto* object = document.get_object_as<zaruziru::LineStyleObject>(h);
  return object ? std::get_if<zaruziru::LSComponent>(&object->data) : nullptr;
}

// The sub-components of a container component (compound entries, point symbols).
std::vector<Handle> children(const zaruziru::LSComponent& c) {
  // One level only: handles are copied in entry order without being resolved, so callers pass each
  // through component() and skip nulls. Kinds other than the two containers give an empty list.
  std::vector<Handle> out;
  if (const auto* compound = std::get_if<zaruziru::LSCompoundComponent>(&c.kind)) {
    for (const auto& e : compound->entries) out.push_back(e.handle_340);
  } else if (const auto* point = std::get_if<zaruziru::LSPointComponent>(&c.kind)) {
    for (const auto& e : point->entries) out.push_back(e.handle_341);
  }
  return out;
}

bool is_container(const zaruziru::LSComponent& c) {
  return std::holds_alternative<zaruziru::LSCompoundComponent>(c.kind) ||
         std::holds_alternative<zaruziru::LSPointComponent>(c.kind);
}

// Walks the tree depth first in entry order. A symbol is picked up as the child of a container, so
// a root that is itself a symbol adds nothing.
void collect_symbol_components(const zaruziru::Document& document, Handle h, std::vector<SymbolRef>& refs,
                               std::unordered_set<Handle>& visited) {
  if (visited.contains(h) || document.dgn_linestyle_components.empty()) return;
  // Marked before descending, so a container that refers back to itself, directly or through
  // others, ends the recursion, and a shared container is read once.
  visited.insert(h);
  const zaruziru::LSComponent* c = component(document, h);
  if (!c || !is_container(*c)) return;
  for (Handle child : children(*c)) {
    const zaruziru::LSComponent* sub = component(document, child);
    if (!sub) continue;
    if (const auto* symbol = std::get_if<zaruziru::LSSymbolComponent>(&sub->kind)) {
      if (symbol->handle_340.is_null()) continue;
      bool known = false;
      // One reference is kept per block, with the scale met first: block A at 2.0 and later at 3.0
      // leaves just A at 2.0.
      for (const auto& r : refs) known = known || r.block == symbol->handle_340;
      if (!known) refs.push_back({symbol->handle_340, symbol->real_41});
    } else {
      collect_symbol_components(document, child, refs, visited);
    }
  }
}

}  // namespace

// Looks at the root's direct children and returns the first stroke pattern with at least two
// usable strokes. Dashes come out positive and gaps negative: a dash of 0.5 and a gap of 0.25 give
// {0.5, -0.25}. An empty result covers an unknown name as well as a style without such a pattern.
std::vector<double> dgn_stroke_lengths(const zaruziru::Document& document, std::string_view linetype) {
  const auto root = linestyle_root(document, linetype);
  if (!root || document.dgn_linestyle_components.empty()) return {};
  const zaruziru::LSComponent* r = component(document, *root);
  if (!r) return {};
  const std::vector<Handle> list = children(*r);
  for (Handle h : list) {
    const zaruziru::LSComponent* c = component(document, h);
    const auto* stroke = c ? std::get_if<zaruziru::LSStrokePatternComponent>(&c->kind) : nullptr;
    if (!stroke) continue;
    std::vector<double> out;
    for (const auto& s : stroke->pattern.strokes) {
      // Dropped before the count below, so a dash of 1 with a gap of 0 leaves one stroke and the
      // next child is tried.
      if (s.length == 0.0 || !std::isfinite(s.length)) continue;
      out.push_back(s.is_dash ? std::fabs(s.length) : -std::fabs(s.length));
    }
    if (out.size() > 1) return out;
  }
  return {};
}

std::vector<SymbolRef> dgn_symbol_refs(const zaruziru::Document& document, std::string_view linetype) {
  std::vector<SymbolRef> refs;
  const auto root = linestyle_root(document, linetype);
  if (!root) return refs;
  std::unordered_set<Handle> visited;
  collect_symbol_components(document, *root, refs, visited);
  return refs;
}

// Takes the largest XY distance from the base point over lines, circles, arcs and ellipses; other
// kinds count as zero. A line from the base to (3, 4) away reaches 5, and a scale of 2 makes that
// 2.5.
double symbol_block_reach(const zaruziru::Document& document, Handle block, double scale) {
  const zaruziru::BlockRecord* record = block_record_by_handle(document, block);
  if (!record) return 0.0;
  const zaruziru::Vector3 b = block_base_point(document, record->name);
  auto from_base = [&](const zaruziru::Vector3& p) { return std::hypot(p.x - b.x, p.y - b.y); };
  double reach = 0.0;
  for (Handle h : record->entity_handles) {
    const zaruziru::AnyEntity* e = document.get_entity(h);
    if (!e) continue;
    double r = 0.0;
    if (const auto* line = e->get_if<zaruziru::Line>()) {
      r = std::max(from_base(line->start), from_base(line->end));
    } else if (const auto* circle = e->get_if<zaruziru::Circle>()) {
      r = from_base(circle->center) + circle->radius;
    } else if (const auto* arc = e->get_if<zaruziru::Arc>()) {
      // An arc is measured as its full circle, so the result can exceed what the arc covers but
      // does not fall short of it.
      r = from_base(arc->center) + arc->radius;
    } else if (const auto* ellipse = e->get_if<zaruziru::Ellipse>()) {
      r = from_base(ellipse->center) + ellipse->major_axis.length();
    }
    if (r > reach) reach = r;
  }
  return reach / (std::fabs(scale) > 1e-9 ? scale : 1.0);
}

// Takes the stored vertices alone, with no closing segment. Lines keep their Z while both polyline
// kinds are laid at Z zero; other entities give an empty path.
std::vector<Vector3> dgn_path_points(const zaruziru::AnyEntity& entity) {
  std::vector<Vector3> raw;
  if (const auto* line = entity.get_if<zaruziru::Line>()) {
    raw = {line->start, line->end};
  } else if (const auto* lw = entity.get_if<zaruziru::LwPolyline>()) {
    for (const auto& v : lw->vertices) raw.push_back({v.x, v.y, 0.0});
  } else if (const auto* p = entity.get_if<zaruziru::Polyline2D>()) {
    for (const auto& v : p->vertices) raw.push_back({v.location.x, v.location.y, 0.0});
  }
  std::vector<Vector3> out;
  for (const auto& p : raw) {
    // Exact repeats in a row are merged, so successive points differ; a path that comes back to an
    // earlier point later keeps both.
    if (!out.empty() && out.back() == p) continue;
    out.push_back(p);
  }
  return out;
}

// Returns as many points as it gets, in the same order, or none for fewer than two; callers index
// the result by their own vertices. A positive distance moves to the left of travel. With (0,0),
// (10,0), (10,10) and distance 1, the corner directions (1,0) and (0,1) add to (1,1), so the
// corner lands at about (9.29, 0.71): it moves by the distance itself, not out to where the
// shifted segments would meet.
std::vector<std::array<double, 2>> offset_polyline_points(const std::vector<std::array<double, 2>>& p, double distance) {
  std::vector<std::array<double, 2>> out;
  const std::size_t n = p.size();
  if (n < 2) return out;
  out.reserve(n);
  auto unit = [](double x, double y) -> std::array<double, 2> {
    const double l = std::hypot(x, y);
    return l > 0.0 ? std::array<double, 2>{x / l, y / l} : std::array<double, 2>{0.0, 0.0};
  };
  for (std::size_t i = 0; i < n; ++i) {
    // The end points have one segment each, so it serves as both incoming and outgoing direction.
    const std::array<double, 2> b = i == 0 ? unit(p[1][0] - p[0][0], p[1][1] - p[0][1])
                                           : unit(p[i][0] - p[i - 1][0], p[i][1] - p[i - 1][1]);
    const std::array<double, 2> o = i + 1 == n ? b : unit(p[i + 1][0] - p[i][0], p[i + 1][1] - p[i][1]);
    std::array<double, 2> u{o[0] + b[0], o[1] + b[1]};
    double l = std::hypot(u[0], u[1]);
    if (!(l > 1e-12)) {
      // The path turns straight back here (or the segment has no length): the incoming normal.
      u = b;
      l = std::hypot(u[0], u[1]);
    }
    // Without any usable direction the point stays where it is, which keeps the output aligned
    // with the input.
    if (!(l > 0.0)) {
      out.push_back(p[i]);
      continue;
    }
    out.push_back({p[i][0] + distance * (-u[1] / l), p[i][1] + distance * (u[0] / l)});
  }
  return out;
}

// Copies the entity and moves only X and Y, so its other properties and Z remain. Null means an
// unsupported kind or a polyline with fewer than two distinct successive vertices.
zaruziru::EntityPtr offset_entity_path(const zaruziru::AnyEntity& entity, double distance) {
  if (const auto* lw = entity.get_if<zaruziru::LwPolyline>()) {
    auto copy = std::make_shared<zaruziru::LwPolyline>(*lw);
    std::vector<zaruziru::LwVertex> kept;
    for (const auto& v : lw->vertices) {
      // Compared with the last kept vertex, not the last one read, so a chain of tiny steps is
      // kept again once it adds up to more than 1e-9.
      if (!kept.empty() && std::fabs(v.x - kept.back().x) <= 1e-9 && std::fabs(v.y - kept.back().y) <= 1e-9) continue;
      kept.push_back(v);
    }
    if (kept.size() < 2) return nullptr;
    std::vector<std::array<double, 2>> xy;
    for (const auto& v : kept) xy.push_back({v.x, v.y});
    const auto moved = offset_polyline_points(xy, distance);
    copy->vertices = zaruziru::LwVertexList();
    for (std::size_t i = 0; i < kept.size(); ++i) {
      // Starting from the kept vertex preserves its other fields; in a merged run those of the
      // first vertex survive.
      zaruziru::LwVertex v = kept[i];
      v.x = moved[i][0];
      v.y = moved[i][1];
      copy->vertices.push_back(v);
    }
    return copy;
  }
  if (const auto* p = entity.get_if<zaruziru::Polyline2D>()) {
    auto copy = std::make_shared<zaruziru::Polyline2D>(*p);
    copy->vertices.clear();
    for (const auto& v : p->vertices) {
      if (!copy->vertices.empty() && std::fabs(v.location.x - copy->vertices.back().location.x) <= 1e-9 &&
          std::fabs(v.location.y - copy->vertices.back().location.y) <= 1e-9) {
        continue;
      }
      copy->vertices.push_back(v);
    }
    if (copy->vertices.size() < 2) return nullptr;
    std::vector<std::array<double, 2>> xy;
    for (const auto& v : copy->vertices) xy.push_back({v.location.x, v.location.y});
    const auto moved = offset_polyline_points(xy, distance);
    for (std::size_t i = 0; i < moved.size(); ++i) {
      copy->vertices[i].location.x = moved[i][0];
      copy->vertices[i].location.y = moved[i][1];
    }
    return copy;
  }
  if (const auto* line = entity.get_if<zaruziru::Line>()) {
    auto copy = std::make_shared<zaruziru::Line>(*line);
    // Two points go in, so two come out even for a line of no length, which then stays in place.
    const auto moved = offset_polyline_points({{line->start.x, line->start.y}, {line->end.x, line->end.y}}, distance);
    copy->start.x = moved[0][0];
    copy->start.y = moved[0][1];
    copy->end.x = moved[1][0];
    copy->end.y = moved[1][1];
    return copy;
  }
  return nullptr;
}

std::vector<WireModel> place_symbol_block(const zaruziru::Document& document, Handle block, double scale,
                                          const Vector3& position, const TessellateRequest& style) {
  std::vector<WireModel> out;
  const zaruziru::BlockRecord* record = block_record_by_handle(document, block);
  if (!record) return out;
  const double s = std::fabs(scale) > 1e-9 ? 1.0 / scale : 1.0;
  const zaruziru::Vector3 base = block_base_point(document, record->name);
  // Scaling has to come first, as the translation already allows for the scaled base. With base x
  // 1, scale 2 and position x 10, s is 0.5 and the shift 9.5, so the base lands on 0.5 + 9.5 = 10.
  const zaruziru::Matrix4 m = zaruziru::Matrix4::multiply(zaruziru::Matrix4::translation(position - base * s),
                                                          zaruziru::Matrix4::scaling({s, s, s}));
  for (Handle h : record->entity_handles) {
    const zaruziru::AnyEntity* e = document.get_entity(h);
    if (!e || e->kind() == zaruziru::EntityKind::Block || e->kind() == zaruziru::EntityKind::BlockEnd) continue;
    const zaruziru::EntityPtr copy = e->clone();
    copy->apply_transform(m);
    TessellateRequest request = style;
    // The request borrows the copy, which has to live until the tessellation below has finished.
    request.entity = copy.get();
    for (auto& wire : tessellate_entity(request)) out.push_back(std::move(wire));
  }
  return out;
}

}  // namespace vorn::convert
