/*
 * Collects the name pairs of node-length blocks, then the insertion points of other blocks
 * carrying one of those names. Two passes over the document are needed, since a named block may
 * come before the pair that mentions it. Names are matched ignoring ASCII case but stored as
 * written.
 */
#include "previewer/circuit/node_length_links.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "previewer/path/path_records.hpp"

namespace vorn::previewer::circuit {
namespace {

// The first attribute whose trimmed tag equals the word ignoring ASCII case.
const zaruziru::AttributeEntity* first_tagged(const zaruziru::Insert& insert, std::string_view word) {
  for (const auto& attribute : insert.attributes)
    if (zaruziru::ascii_iequals(zaruziru::trim_unicode_whitespace(attribute.tag), word)) return &attribute;
  return nullptr;
}

// A missing attribute reads the same as a blank one, so callers test only for empty.
std::string_view trimmed_value(const zaruziru::AttributeEntity* attribute) {
  return attribute ? zaruziru::trim_unicode_whitespace(attribute->value) : std::string_view{};
}

bool block_named(const zaruziru::Insert& insert, std::string_view name) {
  return zaruziru::ascii_iequals(zaruziru::trim_unicode_whitespace(insert.block_name), name);
}

}  // namespace

void insert_pair_names(const std::vector<NodeLengthPair>& pairs, std::unordered_set<std::string>& names) {
  // Two names per pair is the upper limit; shared names take less.
  names.reserve(names.size() + pairs.size() * 2);
  for (const NodeLengthPair& pair : pairs) {
    names.insert(zaruziru::ascii_upper(pair.e1));
    names.insert(zaruziru::ascii_upper(pair.e2));
  }
}

NodeLengthLinks collect_node_length_links(const zaruziru::Document& document) {
  NodeLengthLinks links;
  for (const auto& entity : document.iter_entities()) {
    const auto* insert = entity ? entity->get_if<zaruziru::Insert>() : nullptr;
    if (!insert || !block_named(*insert, path::kNodeLengthBlock) || insert->attributes.empty()) continue;
    const std::string_view e1 = trimmed_value(first_tagged(*insert, "E1"));
    const std::string_view e2 = trimmed_value(first_tagged(*insert, "E2"));
    // A pair needs both ends; repeated pairs are kept.
    if (e1.empty() || e2.empty()) continue;
    links.pairs.push_back({std::string(e1), std::string(e2)});
  }
  if (links.pairs.empty()) return links;
  std::unordered_set<std::string> names;
  insert_pair_names(links.pairs, names);
  for (const auto& entity : document.iter_entities()) {
    const auto* insert = entity ? entity->get_if<zaruziru::Insert>() : nullptr;
    if (!insert) continue;
    // A block with a filled line number never gives a position, even when its name matches.
    if (!trimmed_value(first_tagged(*insert, path::kTagLineNumber)).empty()) continue;
    if (insert->attributes.empty() || block_named(*insert, path::kNodeLengthBlock)) continue;
    std::string_view name = trimmed_value(first_tagged(*insert, path::kTagPosition));
    // E1 is used only when the position attribute is missing or blank.
    if (name.empty()) name = trimmed_value(first_tagged(*insert, "E1"));
    if (name.empty() || !names.contains(zaruziru::ascii_upper(name))) continue;
    // The first block with a given spelling keeps its point. The key is case-sensitive, so "a1"
    // and "A1" become two entries, both matching a pair end "A1".
    const auto [it, inserted] = links.positions.try_emplace(std::string(name), insert->insertion_point);
    // Added only on a real insertion, so the order lists each key of the map once.
    if (inserted) links.position_order.push_back(it->first);
  }
  return links;
}

}  // namespace vorn::previewer::circuit
