// The evaluation graph and the other members: properties table, representation data, purge
// preventer, proxy node and parameter dependency body.
#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// Builds the records of the graph group and lists them in a table that ties an object name to its
// class name and builder. The family reader finds a row by name and calls its builder with the
// gathered pairs. The graph walks its pairs in file order, because nodes and edges reuse the same
// codes and only the position tells them apart. The other builders look values up by code or
// return a default record.
constexpr std::string_view kEvalGraph = "AcDbEvalGraph";

// Does no bounds check: the caller must first make sure that the list holds as many pairs from i
// on as there are codes. The index is a copy, so the caller's position does not move.
bool codes_at(const SubclassPairList& list, std::size_t i, std::initializer_list<std::int32_t> codes) {
  for (std::int32_t code : codes)
    if (list[i++].code != code) return false;
  return true;
}

// Unreadable text becomes 0, so a bad number does not break up the group it stands in.
std::int32_t i32_at(const SubclassPairList& list, std::size_t i) { return read_i32_value(list[i].text).value_or(0); }

DynamicBlockData eval_graph(const DynamicBlockInput& in) { return read_eval_graph(in.pairs); }

// The record is the default one, whatever pairs the object carries.
DynamicBlockData properties_table(const DynamicBlockInput&) { return BlockPropertiesTable{}; }

DynamicBlockData representation_data(const DynamicBlockInput& in) {
  return read_block_representation_data(in.pairs, "AcDbBlockRepresentationData");
}

DynamicBlockData purge_preventer(const DynamicBlockInput& in) {
  return read_block_representation_data(in.pairs, "AcDbDynamicBlockPurgePreventer");
}

DynamicBlockData proxy_node(const DynamicBlockInput& in) { return DynamicBlockProxyNode{read_eval_expr(in.pairs)}; }

DynamicBlockData dependency_body(const DynamicBlockInput& in) {
  return read_block_parameter_dependency_body(in.pairs);
}

// The rows have static storage, so spans and row pointers taken from them stay valid after the
// lookup returns.
constexpr DynamicBlockKindRow kGraphRows[] = {
    {"BLOCKPARAMDEPENDENCYBODY", "AcDbBlockParameterDependencyBody", dependency_body},
    {"ACDBBLOCKPARAMDEPENDENCYBODY", "AcDbBlockParameterDependencyBody", dependency_body},
    {"BLOCKPROPERTIESTABLE", "AcDbBlockPropertiesTable", properties_table},
    {"ACAD_EVALUATION_GRAPH", "AcDbEvalGraph", eval_graph},
    {"ACDB_DYNAMICBLOCKPROXYNODE", "AcDbDynamicBlockProxyNode", proxy_node},
    {"ACDB_BLOCKREPRESENTATION_DATA", "AcDbBlockRepresentationData", representation_data},
    {"ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", "AcDbDynamicBlockPurgePreventer", purge_preventer},
};

}  // namespace

// Node groups (91, 93, 95, 360 and four more pairs) and edge groups (92, 93, 94, 91, 91 and five
// more pairs) in file order; a pair that starts no complete group is passed over.
EvalGraph read_eval_graph(const DxfSubclassPairs& p) {
  EvalGraph g;
  if (const SubclassPairList* list = p.pairs_of(kEvalGraph)) {
    const std::size_t n = list->size();
    std::size_t i = 0;
    while (i < n) {
      // A node needs eight pairs: with n = 8 and i = 0, 7 < 8 holds, with n = 7 it fails. Adding
      // to i avoids the unsigned wrap that n - 7 would give on a short list. The test must come
      // before codes_at, which relies on it.
      if (i + 7 < n && codes_at(*list, i, {91, 93, 95, 360})) {
        EvalGraphNode node;
        node.node_id = i32_at(*list, i);
        node.value_93 = i32_at(*list, i + 1);
        node.value_95 = i32_at(*list, i + 2);
        node.object_handle = parse_handle_text((*list)[i + 3].text);
        // The codes of these pairs are not compared; position alone assigns them. The array size
        // has to agree with the bound above and the step of 8.
        for (std::size_t k = 0; k < node.values_92.size(); ++k) node.values_92[k] = i32_at(*list, i + 4 + k);
        g.nodes.push_back(node);
        i += 8;
      } else if (i + 9 < n && codes_at(*list, i, {92, 93, 94, 91, 91})) {
        EvalGraphEdge edge;
        edge.value_92 = i32_at(*list, i);
        edge.value_93 = i32_at(*list, i + 1);
        edge.value_94 = i32_at(*list, i + 2);
        edge.value_91 = i32_at(*list, i + 3);
        // Code 91 stands twice in an edge, so the two values are told apart by offsets 3 and 4.
        edge.second_91 = i32_at(*list, i + 4);
        for (std::size_t k = 0; k < edge.values_92.size(); ++k) edge.values_92[k] = i32_at(*list, i + 5 + k);
        g.edges.push_back(edge);
        i += 10;
      } else {
        // Moving by one pair lets the walk find a group right after stray pairs: with 96 and 97 in
        // front, a node is matched at index 2 and the walk goes on at 10.
        ++i;
      }
    }
  }
  // These two lookups do not depend on the walk and give 0 when the marker is absent.
  g.value_96 = last_i32(p, kEvalGraph, 96);
  g.value_97 = last_i32(p, kEvalGraph, 97);
  return g;
}

BlockParameterDependencyBody read_block_parameter_dependency_body(const DxfSubclassPairs& p) {
  constexpr std::string_view kDimBody = "AcDbImpAssocDimDependencyBodyBase";
  // Code 90 occurs under three markers, each filling its own field; the braces assign them by
  // position.
  return {last_low16(p, "AcDbAssocDependencyBody", 90), last_low16(p, kDimBody, 90),
          std::string(last_text(p, kDimBody, 1)), last_low16(p, "AcDbBlockParameterDependencyBody", 90)};
}

BlockRepresentationData read_block_representation_data(const DxfSubclassPairs& p, std::string_view marker) {
  return {last_i32(p, marker, 70), last_handle(p, marker, 340)};
}

std::span<const DynamicBlockKindRow> graph_kind_rows() { return kGraphRows; }

}  // namespace zaruziru::object_reading
