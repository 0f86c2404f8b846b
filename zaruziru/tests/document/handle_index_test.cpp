#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "zaruziru/document/handle_index.hpp"

namespace zaruziru {
namespace {

// Key patterns a file may give: dense runs, runs with gaps, regular strides that fall into one slot
// of every group, strides of the table size, and keys with high bits set.
struct KeyPattern {
  const char* name;
  std::uint64_t (*key)(std::uint64_t i);
};
const KeyPattern kPatterns[] = {
    {"dense", [](std::uint64_t i) -> std::uint64_t { return 0x30 + i; }},
    {"stride 8", [](std::uint64_t i) -> std::uint64_t { return (i + 1) * 8; }},
    {"stride 2^20", [](std::uint64_t i) -> std::uint64_t { return (i + 1) << 20; }},
    {"high bits", [](std::uint64_t i) -> std::uint64_t { return (i + 1) * 0x9000000100000001ull; }},
    {"largest values", [](std::uint64_t i) -> std::uint64_t { return UINT64_MAX - i; }},
};

// Random inserts, overwrites and erases, checked against a std::map after every step; once in a table
// that grows from empty, once in one reserved to a size that is no power of two (probes wrap around
// its end, and erasing shifts entries back across it).
TEST(HandleIndex, BehavesAsAMapForEveryKeyPattern) {
  for (const auto& pattern : kPatterns)
  for (const std::size_t reserved : {std::size_t{0}, std::size_t{1000}}) {
    SCOPED_TRACE(pattern.name);
    SCOPED_TRACE(reserved);
    HandleIndex index;
    index.reserve(reserved);
    std::map<std::uint64_t, std::size_t> model;
    std::mt19937_64 random(7);
    constexpr std::uint64_t kKeys = 3000;
    for (std::size_t step = 0; step < 20000; ++step) {
      const Handle h{pattern.key(random() % kKeys)};
      switch (random() % 4) {
        case 0: {
          const bool added = index.insert(h, step);
          EXPECT_EQ(added, !model.contains(h.value));
          model.try_emplace(h.value, step);
          break;
        }
        case 1:
          index.insert_or_assign(h, step);
          model[h.value] = step;
          break;
        default:
          EXPECT_EQ(index.erase(h), model.erase(h.value) == 1);
          break;
      }
    }
    EXPECT_EQ(index.size(), model.size());
    for (std::uint64_t i = 0; i < kKeys; ++i) {
      const std::uint64_t key = pattern.key(i);
      auto it = model.find(key);
      const auto found = index.find(Handle{key});
      ASSERT_EQ(found.has_value(), it != model.end()) << key;
      if (found) {
        EXPECT_EQ(*found, it->second) << key;
      }
    }
  }
}

TEST(HandleIndex, HandleZeroIsAKeyLikeAnyOther) {
  HandleIndex index;
  EXPECT_FALSE(index.contains(Handle{}));
  EXPECT_TRUE(index.insert(Handle{}, 4));
  EXPECT_FALSE(index.insert(Handle{}, 5));
  EXPECT_EQ(index.find(Handle{}), std::optional<std::size_t>(4));
  index.insert_or_assign(Handle{}, 6);
  EXPECT_EQ(index.find(Handle{}), std::optional<std::size_t>(6));
  EXPECT_EQ(index.size(), 1u);
  EXPECT_TRUE(index.erase(Handle{}));
  EXPECT_FALSE(index.erase(Handle{}));
  EXPECT_EQ(index.size(), 0u);
}

TEST(HandleIndex, ReserveAndClearKeepTheMappings) {
  HandleIndex index;
  for (std::uint64_t h = 1; h <= 100; ++h) index.insert_or_assign(Handle{h}, h * 2);
  index.reserve(100000);
  for (std::uint64_t h = 1; h <= 100; ++h) EXPECT_EQ(index.find(Handle{h}), std::optional<std::size_t>(h * 2));
  index.clear();
  EXPECT_EQ(index.size(), 0u);
  EXPECT_FALSE(index.contains(Handle{1}));
  EXPECT_TRUE(index.insert(Handle{1}, 9));
}

}  // namespace
}  // namespace zaruziru
