/*
 * Builds DxfSubclassPairs maps from literal lists, so lookups and cursors can be tested without a
 * stream. Pairs are pushed in list order, on which occurrence counts and forward scans depend.
 */
#pragma once

// Pairs by marker for the tests of the associative kinds.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "zaruziru/io/dxf/reader/objects/families/subclass_pairs.hpp"

namespace zaruziru::assoc_test {

struct MarkedPair {
  std::string_view marker;
  int code;
  std::string_view text;
};

// Each pair names its own marker, so one map can mix several markers in any order.
inline object_reading::DxfSubclassPairs pairs_of(std::initializer_list<MarkedPair> pairs) {
  object_reading::DxfSubclassPairs map;
  for (const MarkedPair& p : pairs) map.push(p.marker, p.code, std::string(p.text));
  return map;
}

// Pairs all under one marker.
inline object_reading::DxfSubclassPairs under(std::string_view marker,
                                              std::initializer_list<std::pair<int, std::string_view>> pairs) {
  object_reading::DxfSubclassPairs map;
  for (const auto& [code, text] : pairs) map.push(marker, code, std::string(text));
  return map;
}

inline Handle h(std::uint64_t value) { return Handle{value}; }

}  // namespace zaruziru::assoc_test
