#include "scene/mod/reached_blocks.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "zaruziru/entities/records.hpp"
#include "scene/convert/block_cache.hpp"

namespace vorn::scene {

namespace {

constexpr std::uint32_t kNoBlock = std::numeric_limits<std::uint32_t>::max();

struct PlacedName {
  std::string_view name;
  std::uint32_t block = kNoBlock;  // its place in the block table
};

// The names met so far, each as spelled: a block's first spelling is kept by its place, other
// spellings and names of no block by name (equal names always find the same block).
class MetNames {
 public:
  explicit MetNames(std::size_t blocks) : met_(blocks, 0), spelling_(blocks) {}

  // True when the name is met for the first time.
  bool meet(const PlacedName& n) {
    if (n.block != kNoBlock) {
      if (!met_[n.block]) {
        met_[n.block] = 1;
        spelling_[n.block] = n.name;
        return true;
      }
      if (spelling_[n.block] == n.name) return false;
    }
    return others_.insert(n.name).second;
  }
  // Whether the (met) name is its block's first spelling.
  bool first_spelling(const PlacedName& n) const { return n.block != kNoBlock && spelling_[n.block] == n.name; }
  std::string_view spelling(std::uint32_t block) const { return spelling_[block]; }

 private:
  std::vector<std::uint8_t> met_;
  std::vector<std::string_view> spelling_;
  std::unordered_set<std::string_view> others_;
};

}  // namespace

ReachedBlocks reached_blocks(const zaruziru::Document& document) {
  const std::vector<zaruziru::BlockRecord>& records = document.block_records.entries();
  const std::size_t block_count = records.size();
  const auto block_of = [&](std::string_view name) {
    const zaruziru::BlockRecord* record = document.block_records.get(name);
    return record ? static_cast<std::uint32_t>(record - records.data()) : kNoBlock;
  };
  // The lookups by name, each a case folding and a search of the block table, on the pool: for the
  // block of every INSERT, and for every block, the blocks it brings in.
  const std::vector<zaruziru::EntityPtr>& entities = document.entities;
  std::vector<std::uint32_t> insert_block(entities.size(), kNoBlock);
  std::vector<std::vector<PlacedName>> brought_in(block_count);
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, entities.size(), 1024), [&](const tbb::blocked_range<std::size_t>& range) {
    for (std::size_t i = range.begin(); i != range.end(); ++i)
      if (const auto* insert = entities[i]->get_if<zaruziru::Insert>()) insert_block[i] = block_of(insert->block_name.view());
  });
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, block_count, 256), [&](const tbb::blocked_range<std::size_t>& range) {
    for (std::size_t b = range.begin(); b != range.end(); ++b)
      for (const std::string_view nested : convert::nested_block_names(document, records[b]))
        brought_in[b].push_back(PlacedName{nested, block_of(nested)});
  });

  // The order, on one thread, by places.
  MetNames met(block_count);
  std::vector<PlacedName> reached;
  std::vector<std::uint64_t> placements(block_count, 0);
  std::unordered_map<std::string_view, std::uint64_t> other_placements;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const auto* insert = entities[i]->get_if<zaruziru::Insert>();
    if (!insert) continue;
    const PlacedName placed{insert->block_name.view(), insert_block[i]};
    if (met.meet(placed)) reached.push_back(placed);
    const std::uint64_t cells = std::uint64_t{insert->row_count} * insert->column_count;
    if (met.first_spelling(placed))
      placements[placed.block] += cells;
    else
      other_placements[placed.name] += cells;
  }
  std::vector<PlacedName> waiting = reached;
  while (!waiting.empty()) {
    const PlacedName current = waiting.back();
    waiting.pop_back();
    if (current.block == kNoBlock) continue;
    for (const PlacedName& nested : brought_in[current.block]) {
      if (!met.meet(nested)) continue;
      reached.push_back(nested);
      waiting.push_back(nested);
    }
  }

  ReachedBlocks out;
  out.names.reserve(reached.size());
  for (const PlacedName& n : reached) out.names.emplace_back(n.name);
  for (std::uint32_t b = 0; b < block_count; ++b)
    if (placements[b] > 1) out.placed_more_than_once.emplace(met.spelling(b));
  for (const auto& [name, count] : other_placements)
    if (count > 1) out.placed_more_than_once.emplace(name);
  return out;
}

}  // namespace vorn::scene
