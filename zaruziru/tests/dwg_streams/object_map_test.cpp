/*
 * Feeds hand-made bytes to read_object_map and compares the decoded handles and offsets. A page
 * starts with a two-byte size, high byte first, that counts itself; pairs of handle and offset
 * deltas follow, then two more bytes the size leaves out. The map ends at a page with nothing in
 * it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {
namespace {

using Entries = std::vector<std::pair<std::uint64_t, std::int64_t>>;

// Sorting frees the comparison from the order in which the map yields its entries.
Entries sorted(const ObjectMap& map) {
  Entries out;
  for (const auto& [h, offset] : map) out.emplace_back(h.value, offset);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ObjectMap, DecodesPages) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    Entries entries;
  };
  // In the first case size 6 leaves 4 bytes: 1 and 16, then 1 + 2 = 3 and 16 + 4 = 20.
  const Case cases[] = {
      {"two entries, then an empty page", {0x00, 0x06, 0x01, 0x10, 0x02, 0x04, 0xAA, 0xBB, 0x00, 0x02, 0xCC, 0xDD},
       {{1, 16}, {3, 20}}},
      {"bit 6 of the last offset byte is the sign", {0x00, 0x08, 0x01, 0x10, 0x01, 0x41, 0x01, 0x41, 0, 0},
       {{1, 16}, {2, 15}, {3, 14}}},
      {"a second page starts again from handle 0 and offset 0",
       {0x00, 0x04, 0x05, 0x20, 0, 0, 0x00, 0x04, 0x06, 0x08, 0, 0}, {{5, 32}, {6, 8}}},
      {"the same handle twice keeps the later offset", {0x00, 0x06, 0x05, 0x20, 0x00, 0x01, 0, 0}, {{5, 33}}},
      {"a page size of 0 ends the map", {0x00, 0x00, 0x01, 0x10}, {}},
      {"a page size above 2048 ends it after the pages before", {0x00, 0x04, 0x01, 0x02, 0, 0, 0x08, 0x01, 0x02, 0x03},
       {{1, 2}}},
      {"multi-byte deltas", {0x00, 0x06, 0x81, 0x01, 0x80, 0x01, 0, 0}, {{129, 128}}},
      {"a page that runs past the end is read up to it", {0x00, 0x40, 0x01, 0x02, 0x01, 0x03}, {{1, 2}, {2, 5}}},
      {"a handle delta that ends with the section gives offset delta 0", {0x00, 0x40, 0x01, 0x02, 0x01},
       {{1, 2}, {2, 2}}},
      {"too short for a page size", {0x00}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(sorted(read_object_map(c.bytes)), c.entries) << c.what;
}

TEST(ObjectMap, LongRunsOfContinuationBytesDoNotOverflow) {
  // Size 32 covers itself, 28 continuation bytes, the 0x01 that ends the handle delta and a
  // one-byte offset delta, so one entry results.
  std::vector<std::uint8_t> bytes = {0x00, 0x20};
  for (int i = 0; i < 28; ++i) bytes.push_back(0xFF);
  bytes.push_back(0x01);
  bytes.push_back(0x7F);
  EXPECT_EQ(DwgObjectReader::read_object_map(bytes).size(), 1u);
}

}  // namespace
}  // namespace zaruziru
