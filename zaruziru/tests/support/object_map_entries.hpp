#pragma once

// Lookups and changes of a DWG handle map in tests: the map keeps one entry a handle, in ascending
// order of handle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"

namespace zaruziru::test_support {

// The entry of the handle; the map's end when it has none.
inline ObjectMap::const_iterator find_entry(const ObjectMap& map, Handle h) {
  const auto it = std::lower_bound(map.begin(), map.end(), h, [](const auto& entry, Handle key) { return entry.first < key; });
  return it != map.end() && it->first == h ? it : map.end();
}

// The offset the map gives the handle; a failed check and -1 when it gives none.
inline std::int64_t offset_of(const ObjectMap& map, Handle h) {
  const auto it = find_entry(map, h);
  if (it == map.end()) {
    ADD_FAILURE() << "no entry for handle " << h.value;
    return -1;
  }
  return it->second;
}

// Gives the handle the offset, replacing its entry or adding one in its place.
inline void set_offset(ObjectMap& map, Handle h, std::int64_t offset) {
  const auto it = std::lower_bound(map.begin(), map.end(), h, [](const auto& entry, Handle key) { return entry.first < key; });
  if (it != map.end() && it->first == h)
    it->second = offset;
  else
    map.insert(it, {h, offset});
}

}  // namespace zaruziru::test_support
