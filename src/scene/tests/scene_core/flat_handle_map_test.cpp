// The flat handle table behind the draw-depth index: after any mix of insertions and deletions it
// answers as a standard map does, also where probe runs wrap around the end of the table.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>

#include "vorn_core/geometry/flat_handle_map.hpp"

namespace vorn::convert {
namespace {

using zaruziru::Handle;

void expect_same_entries(const FlatHandleMap<std::uint64_t>& table, const std::map<std::uint64_t, std::uint64_t>& model,
                         std::uint64_t largest_handle) {
  ASSERT_EQ(table.size(), model.size());
  for (std::uint64_t h = 0; h <= largest_handle; ++h) {
    const auto expected = model.find(h);
    const auto found = table.find(Handle{h});
    ASSERT_EQ(found != table.end(), expected != model.end()) << "handle " << h;
    if (found != table.end()) { EXPECT_EQ(found->second, expected->second) << "handle " << h; }
  }
  std::size_t visited = 0;
  for (const auto& [h, value] : table) {
    ++visited;
    EXPECT_EQ(model.at(h.value), value);
  }
  EXPECT_EQ(visited, model.size());
}

TEST(FlatHandleMap, RandomInsertionsAndDeletionsMatchAStandardMap) {
  // Few distinct handles in a small table keep the probe runs long and wrapping.
  for (const std::uint64_t largest_handle : {std::uint64_t{40}, std::uint64_t{5000}}) {
    std::mt19937_64 random(largest_handle);
    FlatHandleMap<std::uint64_t> table;
    std::map<std::uint64_t, std::uint64_t> model;
    for (int step = 0; step < 20000; ++step) {
      const std::uint64_t h = random() % (largest_handle + 1);
      if (random() % 3 == 0) {
        EXPECT_EQ(table.erase(Handle{h}), model.erase(h)) << "erase " << h;
      } else {
        table[Handle{h}] = step;
        model[h] = step;
      }
      if (step % 997 == 0) expect_same_entries(table, model, largest_handle);
    }
    expect_same_entries(table, model, largest_handle);
    const FlatHandleMap<std::uint64_t> copy = table;
    expect_same_entries(copy, model, largest_handle);
  }
}

TEST(FlatHandleMap, EmptyTableListInitialisationAndMissingHandles) {
  FlatHandleMap<int> empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.find(Handle{0}), empty.end());
  EXPECT_FALSE(empty.contains(Handle{7}));
  EXPECT_EQ(empty.erase(Handle{7}), 0u);
  EXPECT_THROW((void)empty.at(Handle{7}), std::out_of_range);

  const FlatHandleMap<int> listed{{Handle{0}, 1}, {Handle{0x500}, 2}, {Handle{0x500}, 3}};
  EXPECT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed.at(Handle{0}), 1);
  EXPECT_EQ(listed.at(Handle{0x500}), 2);
  EXPECT_FALSE(listed.contains(Handle{1}));
}

}  // namespace
}  // namespace vorn::convert
