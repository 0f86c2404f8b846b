/*
 * Reads line-number blocks out of a drawing as records and ties them to ends of graph edges. A
 * first scan maps the id of each usable link point to the handle and end of the nearest edge; a
 * second scan turns inserts into records and uses that map where a block has no branch handle of
 * its own. Both scans follow document order, which decides between duplicate ids and fixes the
 * sequence numbers. Two helpers for the letter endings of circuit numbers work on plain text,
 * apart from the drawing.
 */
#include "previewer/circuit/line_number_records.hpp"

#include <tuple>
#include <unordered_map>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "previewer/circuit/node_grid.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/text_rules.hpp"

namespace vorn::previewer::circuit {
namespace {

using LinkPointMap = std::unordered_map<std::int32_t, std::pair<std::string, std::string_view>>;

bool is_marker(const zaruziru::AnyEntity& entity) {
  return entity.kind() == zaruziru::EntityKind::Block || entity.kind() == zaruziru::EntityKind::BlockEnd;
}

// The first edge of the first boundary path stands for the whole hatch. Edges are two-dimensional,
// so the hatch elevation supplies z.
std::optional<zaruziru::Vector3> hatch_position(const zaruziru::Hatch& hatch) {
  if (hatch.boundary_paths.empty() || hatch.boundary_paths.front().edges.empty()) return std::nullopt;
  const auto at = [&](double x, double y) { return zaruziru::Vector3{x, y, hatch.elevation}; };
  return std::visit(
      [&](const auto& edge) -> std::optional<zaruziru::Vector3> {
        using Edge = std::decay_t<decltype(edge)>;
        if constexpr (std::is_same_v<Edge, zaruziru::HatchLineEdge>) {
          return at(edge.start.x, edge.start.y);
        } else if constexpr (std::is_same_v<Edge, zaruziru::HatchCircularArcEdge> ||
                             std::is_same_v<Edge, zaruziru::HatchEllipticArcEdge>) {
          return at(edge.center.x, edge.center.y);
        } else if constexpr (std::is_same_v<Edge, zaruziru::HatchSplineEdge>) {
          // Fit points are preferred, and control points are used when there are none; a spline
          // with neither has no position.
          if (!edge.fit_points.empty()) return at(edge.fit_points.front().x, edge.fit_points.front().y);
          if (!edge.control_points.empty()) return at(edge.control_points.front().x, edge.control_points.front().y);
          return std::nullopt;
        } else {
          if (edge.vertices.empty()) return std::nullopt;
          return at(edge.vertices.front().x, edge.vertices.front().y);
        }
      },
      hatch.boundary_paths.front().edges.front());
}

// Which graph edge ends a link point sits at: node index to the (edge index, is end) pairs there.
struct NodeIncidence {
  // Runs parallel to the node list. A polyline whose two ends share a node is listed there twice,
  // once for each end.
  std::vector<std::vector<std::pair<std::size_t, bool>>> by_node;
  NodeGrid grid;
};

NodeIncidence index_edge_ends(const std::vector<zaruziru::Vector3>& nodes, const std::vector<CircuitEdge>& edges) {
  NodeIncidence index;
  index.by_node.resize(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) index.grid.file(nodes[i], i);
  for (std::size_t e = 0; e < edges.size(); ++e) {
    // Edges that refer to a node beyond the list are left out here, so the lookup cannot index
    // past by_node.
    if (edges[e].start < nodes.size()) index.by_node[edges[e].start].push_back({e, false});
    if (edges[e].end < nodes.size()) index.by_node[edges[e].end].push_back({e, true});
  }
  return index;
}

// The end a link point is tied to: the nearest within 1.0, then the smaller edge handle, then the
// end before the start of one edge. Looking only at the nodes filed around the point finds the
// same end as comparing the point with both ends of every edge.
std::optional<std::pair<std::size_t, bool>> nearest_edge_end(const NodeIncidence& index,
                                                             const std::vector<zaruziru::Vector3>& nodes,
                                                             const std::vector<CircuitEdge>& edges,
                                                             const zaruziru::Vector3& point) {
  std::optional<std::tuple<double, std::uint64_t, int, std::size_t>> best;
  std::optional<std::pair<std::size_t, bool>> chosen;
  index.grid.for_each_near(point, [&](std::uint64_t node) {
    const double d2 = squared_distance(nodes[node], point);
    // The grid just offers candidates, and this test sets the real limit. Squared distance 1.0
    // equals distance 1.0, so the limit itself still counts, and the negated form also turns away
    // a NaN distance.
    if (!(d2 <= 1.0)) return;
    for (const auto& [edge, is_end] : index.by_node[node]) {
      // Tuples compare from left to right, so 0 for an end sorts before 1 for a start. A squared
      // distance of 0.25 beats 0.64 whatever the handles are, and handle 42 beats 48 at equal
      // distance. The edge index settles edges with the same handle.
      const auto key = std::make_tuple(d2, edges[edge].handle.value, is_end ? 0 : 1, edge);
      if (!best || key < *best) {
        best = key;
        chosen = std::pair{edge, is_end};
      }
    }
  });
  return chosen;
}

LinkPointMap collect_link_points(const zaruziru::Document& document, const std::vector<zaruziru::Vector3>& nodes,
                                 const std::vector<CircuitEdge>& edges) {
  LinkPointMap map;
  // Without edges there is nothing to tie to, so the scan of the drawing is saved.
  if (edges.empty()) return map;
  const NodeIncidence index = index_edge_ends(nodes, edges);
  for (const auto& entity : document.iter_entities()) {
    if (!entity || is_marker(*entity)) continue;
    const auto id = link_id(*entity, path::kLinkPointApplication);
    // The first link point that can be tied claims the id. One without a position or without an
    // edge end nearby claims nothing, so a later one with the same id still gets its turn.
    if (!id || map.contains(*id)) continue;
    const auto position = link_point_position(*entity);
    if (!position) continue;
    const auto end = nearest_edge_end(index, nodes, edges, *position);
    if (!end) continue;
    // The map stores views of the end names; they refer to string literals, which live as long as
    // the program.
    map.emplace(*id, std::pair{path::handle_text(edges[end->first].handle),
                               end->second ? std::string_view("END") : std::string_view("START")});
  }
  return map;
}

// The returned pointer refers into the insert and is valid as long as its attribute list is
// unchanged. Of several matching tags the first counts.
const zaruziru::AttributeEntity* first_trimmed_tag(const zaruziru::Insert& insert, std::string_view word) {
  for (const auto& attribute : insert.attributes)
    if (zaruziru::ascii_iequals(zaruziru::trim_unicode_whitespace(attribute.tag), word)) return &attribute;
  return nullptr;
}

// Accepts a block that carries no link data when both its line number and its position hold more
// than whitespace. The node-length and branch-point blocks are excluded by name even if they have
// such attributes.
bool is_plain_line_number_block(const zaruziru::Insert& insert) {
  const auto* line = first_trimmed_tag(insert, path::kTagLineNumber);
  const auto* position = first_trimmed_tag(insert, path::kTagPosition);
  if (!line || zaruziru::trim_unicode_whitespace(line->value).empty()) return false;
  if (!position || zaruziru::trim_unicode_whitespace(position->value).empty()) return false;
  const std::string_view name = zaruziru::trim_unicode_whitespace(insert.block_name);
  return !zaruziru::ascii_iequals(name, path::kNodeLengthBlock) && !zaruziru::ascii_iequals(name, path::kBranchPointBlock);
}

// The circuit is the part before the first full stop: "W12.3" gives "W12". If that part is blank,
// as in ".5", the whole trimmed text is used.
std::string circuit_of_line_number(std::string_view line) {
  const std::size_t stop = line.find('.');
  if (stop != std::string_view::npos) {
    const std::string_view before = zaruziru::trim_unicode_whitespace(line.substr(0, stop));
    if (!before.empty()) return std::string(before);
  }
  return std::string(zaruziru::trim_unicode_whitespace(line));
}

}  // namespace

// The id is the second 32-bit integer of the record, with values of other kinds passed over:
// integer 5, a text, integer 17 gives 17. A record with fewer than two such integers has no id.
std::optional<std::int32_t> link_id(const zaruziru::AnyEntity& entity, std::string_view application) {
  const auto* record = path::find_application_record(entity, application);
  if (!record) return std::nullopt;
  int seen = 0;
  for (const auto& value : record->values)
    if (const auto* integer = value.as_int32(); integer && value.kind == zaruziru::ExtendedDataKind::Integer32)
      if (++seen == 2) return *integer;
  return std::nullopt;
}

// Reduces an entity to one reference point so that it can be compared with edge ends. Kinds not
// listed, and a polyline without vertices, give none and so cannot serve as link points.
std::optional<zaruziru::Vector3> link_point_position(const zaruziru::AnyEntity& entity) {
  using zaruziru::EntityKind;
  switch (entity.kind()) {
    case EntityKind::Point: return entity.get_if<zaruziru::Point>()->location;
    case EntityKind::Line: return entity.get_if<zaruziru::Line>()->start;
    case EntityKind::Circle: return entity.get_if<zaruziru::Circle>()->center;
    case EntityKind::Arc: return entity.get_if<zaruziru::Arc>()->center;
    case EntityKind::LwPolyline: {
      const auto& line = *entity.get_if<zaruziru::LwPolyline>();
      if (line.vertices.size() == 0) return std::nullopt;
      const zaruziru::LwVertex first = line.vertices[0];
      return zaruziru::Vector3{first.x, first.y, line.elevation};
    }
    case EntityKind::Hatch: return hatch_position(*entity.get_if<zaruziru::Hatch>());
    case EntityKind::Insert: return entity.get_if<zaruziru::Insert>()->insertion_point;
    default: return std::nullopt;
  }
}

std::vector<LineNumberRecord> collect_line_number_records(const zaruziru::Document& document,
                                                          const std::vector<zaruziru::Vector3>& nodes,
                                                          const std::vector<CircuitEdge>& edges) {
  // This needs a scan of its own before the blocks are read, because a link point may come after
  // its block in the drawing.
  const LinkPointMap link_points = collect_link_points(document, nodes, edges);
  std::vector<LineNumberRecord> records;
  for (const auto& entity : document.iter_entities()) {
    const auto* insert = entity ? entity->get_if<zaruziru::Insert>() : nullptr;
    if (!insert) continue;
    const bool line_link = path::find_application_record(*entity, path::kLineLinkApplication) != nullptr;
    const bool tagged = line_link || path::has_path_record(*entity);
    // Blocks with link data or a path record are taken without further checks; others must pass
    // the plain block test.
    if (!tagged && !is_plain_line_number_block(*insert)) continue;
    LineNumberRecord record;
    for (const auto& attribute : insert->attributes) {
      const std::string_view tag = attribute.tag;
      if (zaruziru::ascii_iequals(tag, path::kTagLineNumber)) {
        record.line_number = attribute.value;
      } else if (zaruziru::ascii_iequals(tag, path::kTagPosition)) {
        // The position is kept just for plain blocks. trace_named_routes skips records with an
        // empty position, so tagged blocks take no part in the named routes.
        if (!tagged) record.position = std::string(zaruziru::trim_unicode_whitespace(attribute.value));
      } else if (zaruziru::ascii_iequals(tag, path::kTagCircuitNumber)) {
        record.circuit_number = attribute.value;
      } else if (zaruziru::ascii_iequals(tag, path::kTagBaseline)) {
        // The baseline attribute fills the circuit number just for line-linked blocks. If such a
        // block has both attributes, the later one in the list stays.
        if (line_link) record.circuit_number = attribute.value;
      } else if (zaruziru::ascii_iequals(tag, path::kTagBranchHandle)) {
        record.branch_handle = attribute.value;
      } else if (zaruziru::ascii_iequals(tag, path::kTagBranchEnd)) {
        record.branch_end = attribute.value;
      }
    }
    // For a plain block the circuit follows from the line number and replaces what a circuit
    // attribute said. This has to wait until the loop is done, since the line number may be the
    // last attribute.
    if (!tagged) record.circuit_number = circuit_of_line_number(record.line_number);
    // A branch handle written in the attributes takes precedence, and the link id is used when
    // that text is empty. If the id is unknown, the record is still kept, just without a branch.
    if (line_link && record.branch_handle.empty()) {
      if (const auto id = link_id(*entity, path::kLineLinkApplication)) {
        if (const auto it = link_points.find(*id); it != link_points.end()) {
          record.branch_handle = it->second.first;
          record.branch_end = std::string(it->second.second);
        }
      }
    }
    record.handle_text = path::handle_text(entity->handle());
    // Counts from 1 over the accepted blocks, so skipped entities leave no gaps.
    record.seq = records.size() + 1;
    record.insertion_point = insert->insertion_point;
    records.push_back(std::move(record));
  }
  return records;
}

// Takes off the last character whatever it is, then one more if what remains does not end in a
// digit: "W12A" and "W12AB" both give "W12", but "W12" gives "W1". has_removable_suffix tells
// whether a text has such a letter ending.
std::string strip_circuit_number_suffix(std::string_view number) {
  // remove_suffix on an empty view is undefined, so the empty text has to leave here.
  if (number.empty()) return {};
  number.remove_suffix(1);
  if (!number.empty() && !(number.back() >= '0' && number.back() <= '9')) number.remove_suffix(1);
  return std::string(number);
}

// True for one or two ASCII letters right after a digit: "W12A" and "W12AB" pass, while "W12",
// "W12ABC" and "AB" do not. The size tests come first so that the indexing stays inside the text.
bool has_removable_suffix(std::string_view n) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  const std::size_t size = n.size();
  if (size < 2 || !letter(n[size - 1])) return false;
  if (digit(n[size - 2])) return true;
  return size >= 3 && letter(n[size - 2]) && digit(n[size - 3]);
}

}  // namespace vorn::previewer::circuit
