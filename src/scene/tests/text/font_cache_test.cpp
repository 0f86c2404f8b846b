/*
 * Checks the budgeted LRU cache with plain integers, then the process-wide font notes that
 * release_font_caches empties. The notes are shared state, so the second test depends on the order
 * of its calls.
 */
#include <gtest/gtest.h>

#include "scene/text/font_cache.hpp"
#include "scene/text/font_notes.hpp"

namespace vorn::text {
namespace {

TEST(FontCache, EvictsLeastRecentlyUsedPastItsBudget) {
  LruByteCache<int, int> cache(100);
  for (int i = 0; i < 10; ++i) cache.insert(i, i * 10, 10);
  EXPECT_EQ(cache.bytes_used(), 100u);
  EXPECT_EQ(cache.find(0), 0);  // 0 is now the most recent
  // Ten entries of 10 bytes plus this one make 110. At most seven fit under 75, so 1 and 2, the
  // oldest once 0 was looked up, must go.
  cache.insert(10, 100, 10);    // over budget: down to three quarters
  EXPECT_LE(cache.bytes_used(), 75u);
  EXPECT_TRUE(cache.find(0));
  EXPECT_TRUE(cache.find(10));
  EXPECT_FALSE(cache.find(1));
  EXPECT_FALSE(cache.find(2));
  cache.insert(10, 7, 10);  // replacing keeps the count right
  EXPECT_EQ(cache.find(10), 7);
  EXPECT_TRUE(cache.insert_if_absent(11, 1, 1));
  EXPECT_FALSE(cache.insert_if_absent(11, 2, 1));
  EXPECT_EQ(cache.find(11), 1);
  cache.clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.bytes_used(), 0u);
}

TEST(FontCache, ClosingADrawingEmptiesTheFontCaches) {
  note_font_problem("a test note");
  EXPECT_FALSE(font_notes().empty());
  release_font_caches();
  EXPECT_TRUE(font_notes().empty());
  EXPECT_TRUE(note_font_problem("a test note"));
  EXPECT_FALSE(note_font_problem("a test note"));
}

}  // namespace
}  // namespace vorn::text
