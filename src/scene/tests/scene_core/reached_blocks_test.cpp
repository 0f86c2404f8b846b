// The blocks a space's block cache converts: the names the document's INSERTs reach, in a fixed order
// whatever the number of threads, and the names placed more than once.

#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/mod/reached_blocks.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Document;
using zaruziru::Insert;

void add_block(Document& document, const std::string& name) {
  zaruziru::BlockRecord record(name);
  record.handle = document.allocate_handle();
  ASSERT_TRUE(document.block_records.add(std::move(record)));
}

void place(Document& document, const std::string& in_block, const std::string& placed, int rows = 1, int columns = 1) {
  Insert insert(placed, {0, 0, 0});
  insert.row_count = static_cast<std::uint16_t>(rows);
  insert.column_count = static_cast<std::uint16_t>(columns);
  if (in_block.empty())
    ASSERT_TRUE(document.add_entity(std::move(insert)).has_value());
  else
    ASSERT_TRUE(document.add_entity_to_block(std::make_shared<Insert>(std::move(insert)), in_block));
}

// The gathering as one walk on one thread, names hashed as spelt: what the list must equal.
ReachedBlocks gathered_one_by_one(const Document& document) {
  std::vector<std::string_view> reached;
  std::unordered_set<std::string_view> seen;
  std::unordered_map<std::string_view, std::uint64_t> placements;
  for (const auto& e : document.entities) {
    const auto* insert = e->get_if<Insert>();
    if (!insert) continue;
    const std::string_view name = insert->block_name.view();
    placements[name] += std::uint64_t{insert->row_count} * insert->column_count;
    if (seen.insert(name).second) reached.push_back(name);
  }
  std::vector<std::string_view> waiting = reached;
  while (!waiting.empty()) {
    const std::string_view name = waiting.back();
    waiting.pop_back();
    const zaruziru::BlockRecord* record = document.block_records.get(name);
    if (!record) continue;
    for (const std::string_view nested : convert::nested_block_names(document, *record))
      if (seen.insert(nested).second) {
        reached.push_back(nested);
        waiting.push_back(nested);
      }
  }
  ReachedBlocks out;
  out.names.assign(reached.begin(), reached.end());
  for (const auto& [name, count] : placements)
    if (count > 1) out.placed_more_than_once.emplace(name);
  return out;
}

TEST(ReachedBlocks, AreTheNamesOfOneWalkInItsOrderOnAnyNumberOfThreads) {
  Document document;
  for (const char* name : {"Door", "Frame", "Hinge", "Window", "Pane", "Loop1", "Loop2", "Alone", "Grid"}) add_block(document, name);
  // Spelt in other cases, a name of no block, loops, a grid, a block placed from two blocks.
  place(document, "", "Door");
  place(document, "", "DOOR");
  place(document, "", "Window");
  place(document, "", "Missing");
  place(document, "", "Missing");
  place(document, "", "Grid", 2, 3);
  place(document, "", "Loop1");
  place(document, "Door", "Frame");
  place(document, "Door", "hinge");
  place(document, "Frame", "Hinge");
  place(document, "Frame", "Hinge");
  place(document, "Window", "Pane");
  place(document, "Window", "Frame");
  place(document, "Window", "NotThere");
  place(document, "Pane", "Window");
  place(document, "Loop1", "Loop2");
  place(document, "Loop2", "LOOP1");
  place(document, "Loop2", "Loop1");
  place(document, "Grid", "Pane");
  // A chain longer than a pool's task, each block placing the next.
  for (int i = 0; i < 3000; ++i) add_block(document, "Chain" + std::to_string(i));
  place(document, "", "Chain0");
  for (int i = 0; i + 1 < 3000; ++i) place(document, "Chain" + std::to_string(i), "Chain" + std::to_string(i + 1));

  const ReachedBlocks expected = gathered_one_by_one(document);
  // Counted by the name as spelt, from the blocks' INSERTs too: "Door" and "DOOR" once each.
  EXPECT_EQ(expected.placed_more_than_once,
            (std::unordered_set<std::string>{"Loop1", "Hinge", "Frame", "Grid", "Window", "Pane", "Missing"}));
  ASSERT_GT(expected.names.size(), 3000u);
  for (const int threads : {1, 3, 8}) {
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    const ReachedBlocks reached = reached_blocks(document);
    EXPECT_EQ(reached.names, expected.names) << threads << " threads";
    EXPECT_EQ(reached.placed_more_than_once, expected.placed_more_than_once) << threads << " threads";
  }
}

}  // namespace
}  // namespace vorn::scene
