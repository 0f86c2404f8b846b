/*
 * Finds where blocks insert one another in a loop and words the result as a note. The INSERTs of
 * the document become a graph whose nodes are places in the block table; that graph is split into
 * groups of blocks that reach one another, and each group that holds a loop gives one shortest
 * loop, turned back into block names. The steps share those places, so the block table must not
 * change in between. The groups come sorted, and the loop search relies on it for both its start
 * and its membership test. The note is made from the names alone.
 */
#include "scene/convert/block_loops.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "zaruziru/entities/records.hpp"
#include "scene/convert/name_places.hpp"

namespace vorn::convert {

namespace {

// The blocks each block inserts, as places in the block table, each once and in the order met; the
// blocks read on the pool.
BlockGraph inserted_blocks(const zaruziru::Document& document) {
  const auto& records = document.block_records.entries();
  const std::size_t n = records.size();
  // Names are mostly written as the block table has them: those are found as written, without the
  // table's case-folded key, which costs a new string per look-up.
  std::vector<std::string_view> names(n);
  for (std::size_t i = 0; i < n; ++i) names[i] = records[i].name;
  const NamePlaces as_written(std::move(names));
  BlockGraph graph(n);
  // Each task writes only the lists graph[i] of its own range, so the blocks need no lock.
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 256), [&](const tbb::blocked_range<std::size_t>& range) {
    for (std::size_t i = range.begin(); i != range.end(); ++i) {
      for (zaruziru::Handle h : records[i].entity_handles) {
        const auto* insert = document.get_entity_as<zaruziru::Insert>(h);
        if (!insert) continue;
        std::size_t j = as_written.find(insert->block_name.view());
        if (j == NamePlaces::kNone) {
          const zaruziru::BlockRecord* target = document.block_records.get(insert->block_name.view());
          if (!target) continue;
          // The difference is a place only as long as the table's look-up returns an element of
          // this same records array.
          j = static_cast<std::size_t>(target - records.data());
        }
        // A block that inserts itself keeps the edge to its own place, by which a loop of one
        // block is recognised later.
        if (std::find(graph[i].begin(), graph[i].end(), j) == graph[i].end()) graph[i].push_back(j);
      }
    }
  });
  return graph;
}

}  // namespace

// Tarjan's algorithm: order numbers the blocks as they are met, low holds the smallest number
// known to be reachable among blocks still on the stack. With 0→1, 1→2 and 2→1, low[2] and then
// low[1] become 1, which closes {1, 2} before {0}. Every edge must be a valid place in the graph.
std::vector<std::vector<std::size_t>> reaching_groups(const BlockGraph& graph) {
  constexpr std::size_t kUnseen = std::numeric_limits<std::size_t>::max();
  const std::size_t n = graph.size();
  std::vector<std::size_t> order(n, kUnseen), low(n, 0);
  std::vector<char> on_stack(n, 0);
  std::vector<std::size_t> stack;
  std::vector<std::pair<std::size_t, std::size_t>> walk;  // block, next edge
  std::vector<std::vector<std::size_t>> groups;
  std::size_t counter = 0;
  for (std::size_t root = 0; root < n; ++root) {
    if (order[root] != kUnseen) continue;
    walk.emplace_back(root, 0);
    order[root] = low[root] = counter++;
    stack.push_back(root);
    on_stack[root] = 1;
    while (!walk.empty()) {
      auto& [v, next] = walk.back();
      if (next < graph[v].size()) {
        // The edge is advanced before anything is added to walk: growing it can invalidate both
        // references, v and next.
        const std::size_t w = graph[v][next++];
        if (order[w] == kUnseen) {
          order[w] = low[w] = counter++;
          stack.push_back(w);
          on_stack[w] = 1;
          walk.emplace_back(w, 0);
        } else if (on_stack[w]) {
          // A block off the stack belongs to a closed group that cannot lead back here, so its
          // number must not lower this one.
          low[v] = std::min(low[v], order[w]);
        }
        continue;
      }
      const std::size_t done = v;
      walk.pop_back();
      if (!walk.empty()) low[walk.back().first] = std::min(low[walk.back().first], low[done]);
      // Equal numbers mean nothing below reaches further up: done and all above it on the stack
      // form one group.
      if (low[done] != order[done]) continue;
      std::vector<std::size_t> group;
      for (;;) {
        const std::size_t w = stack.back();
        stack.pop_back();
        on_stack[w] = 0;
        group.push_back(w);
        if (w == done) break;
      }
      std::sort(group.begin(), group.end());
      groups.push_back(std::move(group));
    }
  }
  // In the order of their first places, put there by place: a block table of blocks that insert no
  // other has as many groups as blocks.
  std::vector<std::size_t> group_at(n, kUnseen);
  // Groups share no block, so no two claim the same slot.
  for (std::size_t i = 0; i < groups.size(); ++i) group_at[groups[i].front()] = i;
  std::vector<std::vector<std::size_t>> ordered;
  ordered.reserve(groups.size());
  for (const std::size_t i : group_at)
    if (i != kUnseen) ordered.push_back(std::move(groups[i]));
  return ordered;
}

namespace {

// The shortest way from the group's first block back to it, inside the group.
std::vector<std::size_t> shortest_loop(const BlockGraph& graph, const std::vector<std::size_t>& group) {
  const std::size_t start = group.front();
  std::vector<std::size_t> parent(graph.size(), std::numeric_limits<std::size_t>::max());
  std::vector<std::size_t> frontier{start};
  // Breadth first, so the first edge back to start closes a shortest loop; a self-insertion gives
  // start twice.
  for (std::size_t at = 0; at < frontier.size(); ++at) {
    const std::size_t v = frontier[at];
    for (std::size_t w : graph[v]) {
      if (w == start) {
        std::vector<std::size_t> loop{start};
        for (std::size_t u = v; u != start; u = parent[u]) loop.push_back(u);
        // The parents lead backwards: for 0→3→5→0 the list is 0, 5, 3 and becomes 0, 3, 5 before
        // start is added again.
        std::reverse(loop.begin() + 1, loop.end());
        loop.push_back(start);
        return loop;
      }
      if (parent[w] != std::numeric_limits<std::size_t>::max() || !std::binary_search(group.begin(), group.end(), w))
        continue;
      parent[w] = v;
      frontier.push_back(w);
    }
  }
  return {};
}

}  // namespace

std::vector<std::vector<std::string>> block_reference_loops(const zaruziru::Document& document) {
  const BlockGraph graph = inserted_blocks(document);
  const auto& records = document.block_records.entries();
  std::vector<std::vector<std::string>> loops;
  for (const auto& group : reaching_groups(graph)) {
    // A group of one block is a loop only when that block inserts itself.
    const bool looped = group.size() > 1 || std::find(graph[group.front()].begin(), graph[group.front()].end(),
                                                      group.front()) != graph[group.front()].end();
    if (!looped) continue;
    std::vector<std::string> names;
    for (std::size_t i : shortest_loop(graph, group)) names.push_back(records[i].name);
    loops.push_back(std::move(names));
  }
  return loops;
}

std::string block_loop_note(const std::vector<std::vector<std::string>>& loops) {
  if (loops.empty()) return {};
  constexpr std::size_t kNamedLoops = 5;
  constexpr std::size_t kNamedBlocks = 12;
  std::string named;
  for (std::size_t i = 0; i < loops.size() && i < kNamedLoops; ++i) {
    if (i > 0) named += "; ";
    const auto& loop = loops[i];
    for (std::size_t j = 0; j < loop.size(); ++j) {
      // A loop of 15 names shows 12, "(2 more)" and the last; one of 13 is written in full, as
      // nothing would be left out between.
      if (j == kNamedBlocks && loop.size() > kNamedBlocks + 1) {
        named += fmt::format(" \u2192 \u2026 ({} more) \u2192 \"{}\"", loop.size() - kNamedBlocks - 1, loop.back());
        break;
      }
      named += fmt::format("{}\"{}\"", j == 0 ? "" : " \u2192 ", loop[j]);
    }
  }
  if (loops.size() > kNamedLoops) named += fmt::format("; and {} more", loops.size() - kNamedLoops);
  return fmt::format("Blocks insert each other in {} ({}): each is drawn without the reference that comes back to "
                     "a block it is already in",
                     loops.size() == 1 ? std::string("a loop") : fmt::format("{} loops", loops.size()), named);
}

}  // namespace vorn::convert
