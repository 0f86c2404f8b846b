#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"

#include <algorithm>

#include "zaruziru/io/dwg/dwg_stream_readers/modular_char.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

namespace {

// Pages hold at most this many bytes, their size word included.
constexpr std::size_t kMaxPageSize = 2048;

// Byte-aligned variable-length numbers over the section bytes, stopping at the end of the section.
struct ByteCursor {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;

  bool at_end() const { return position >= bytes.size(); }

  std::uint64_t read_unsigned() { return read_modular_char(bytes, position); }

  // MC: as UMC, but the last byte gives only 6 bits and its bit 6 is the sign.
  std::int64_t read_signed() {
    std::uint64_t value = 0;
    unsigned shift = 0;
    bool negative = false;
    while (!at_end()) {
      const std::uint8_t b = bytes[position++];
      if ((b & 0x80) == 0) {
        if (shift < 64) value |= std::uint64_t{b & 0x3Fu} << shift;
        negative = (b & 0x40) != 0;
        break;
      }
      if (shift < 64) value |= std::uint64_t{b & 0x7Fu} << shift;
      shift += 7;
    }
    const auto magnitude = static_cast<std::int64_t>(value & 0x7FFFFFFFFFFFFFFFull);
    return negative ? -magnitude : magnitude;
  }
};

// Puts entries that came out of order in handle order. Of the entries of one handle the last one
// stays; each earlier one goes to `repeated` at the place in the section of the entry that replaced
// it, as a reader of one entry after another would have met it.
void settle_entries(ObjectMap& map, RepeatedHandles* repeated) {
  struct Placed {
    Handle handle;
    std::int64_t offset;
    std::size_t place;
  };
  std::vector<Placed> placed;
  placed.reserve(map.size());
  for (std::size_t i = 0; i < map.size(); ++i) placed.push_back({map[i].first, map[i].second, i});
  std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.handle < b.handle; });
  std::vector<Placed> replaced;
  map.clear();
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (i + 1 < placed.size() && placed[i + 1].handle == placed[i].handle) {
      replaced.push_back({placed[i].handle, placed[i].offset, placed[i + 1].place});
      continue;
    }
    map.emplace_back(placed[i].handle, placed[i].offset);
  }
  if (!repeated) return;
  std::sort(replaced.begin(), replaced.end(), [](const Placed& a, const Placed& b) { return a.place < b.place; });
  for (const Placed& entry : replaced) repeated->emplace_back(entry.handle, entry.offset);
}

}  // namespace

ObjectMap read_object_map(std::span<const std::uint8_t> section, RepeatedHandles* repeated) {
  ObjectMap map;
  // An entry takes at least two bytes; drawings written by the usual programs take about five.
  map.reserve(section.size() / 4);
  ByteCursor cursor{section};
  // Writers list the handles in ascending order, page after page: the entries are then in place as
  // read, and only a map that is not needs sorting.
  bool ascending = true;
  while (section.size() - cursor.position >= 2) {
    const std::size_t page_start = cursor.position;
    const std::size_t page_size = (std::size_t{section[page_start]} << 8) | section[page_start + 1];
    if (page_size < 2 || page_size > kMaxPageSize) break;
    const std::size_t page_end = std::min(page_start + page_size, section.size());
    cursor.position = page_start + 2;
    std::uint64_t handle = 0;
    std::uint64_t offset = 0;  // unsigned, so that bad deltas wrap instead of overflowing
    while (cursor.position < page_end) {
      handle += cursor.read_unsigned();
      offset += static_cast<std::uint64_t>(cursor.read_signed());
      if (!map.empty() && !(map.back().first < Handle{handle})) ascending = false;
      map.emplace_back(Handle{handle}, static_cast<std::int64_t>(offset));
    }
    // The page's check value is skipped unread.
    if (section.size() - std::min(cursor.position, section.size()) < 2) break;
    cursor.position += 2;
  }
  if (!ascending) settle_entries(map, repeated);
  return map;
}

ObjectMap DwgObjectReader::read_object_map(std::span<const std::uint8_t> section) {
  return zaruziru::read_object_map(section);
}

}  // namespace zaruziru
