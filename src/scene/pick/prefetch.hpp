#pragma once

// Reading ahead in the candidate lists of a pick: the pieces near the pointer belong to wires spread
// over the whole wire list, so each test would otherwise wait for its wire and then for its points.
// A wire's record is asked for a few entries before its points are, and its points a few entries
// before they are tested.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "vorn_core/geometry/wire_model.hpp"
#include "scene/pick/layer_queries.hpp"

namespace vorn::pick {

inline constexpr std::size_t kPrefetchAhead = 16;

// The helpers are inlined by force: on its own, a function that only prefetches counts to the
// compiler as one without effects, and its calls are dropped.

// For entry i of a list of pieces (wire, part) whose elements part and part + 1 of one of the wire's
// lists (its points or its key vertices) are read.
template <class List>
const void* element_address(const List& list, std::size_t i) {
  return list.data() + i;
}
inline const void* element_address(const WirePointList& list, std::size_t i) { return list.address_of(i); }
template <class T>
const void* element_address(const PlanPointList<T>& list, std::size_t i) {
  return list.address_of(i);
}

template <class List>
[[gnu::always_inline]] inline void prefetch_pair_ahead(std::span<const WireModel> wires, std::span<const WirePart> pairs,
                                                       std::size_t i, List WireModel::*list) {
  if (i + 2 * kPrefetchAhead < pairs.size() && pairs[i + 2 * kPrefetchAhead].wire < wires.size()) {
    __builtin_prefetch(&(wires[pairs[i + 2 * kPrefetchAhead].wire].*list));
  }
  if (i + kPrefetchAhead < pairs.size()) {
    const WirePart& next = pairs[i + kPrefetchAhead];
    if (next.wire >= wires.size()) return;
    const List& elements = wires[next.wire].*list;
    if (std::size_t{next.part} + 1 < elements.size()) __builtin_prefetch(element_address(elements, next.part));
  }
}

// The same for segments, whose points have low parts beside them.
[[gnu::always_inline]] inline void prefetch_segment_ahead(std::span<const WireModel> wires,
                                                          std::span<const WirePart> pairs, std::size_t i) {
  prefetch_pair_ahead(wires, pairs, i, &WireModel::points);
  if (i + kPrefetchAhead < pairs.size()) {
    const WirePart& next = pairs[i + kPrefetchAhead];
    if (next.wire >= wires.size()) return;
    const WireModel& w = wires[next.wire];
    if (std::size_t{next.part} + 1 < w.points_low.size()) __builtin_prefetch(w.points_low.address_of(next.part));
  }
}

// For entry i of a list of wire numbers whose points and key vertices are looked at.
[[gnu::always_inline]] inline void prefetch_wire_ahead(std::span<const WireModel> wires,
                                                       std::span<const std::uint32_t> list, std::size_t i) {
  if (i + kPrefetchAhead < list.size() && list[i + kPrefetchAhead] < wires.size()) {
    const WireModel& w = wires[list[i + kPrefetchAhead]];
    __builtin_prefetch(&w.points);
    __builtin_prefetch(&w.key_vertices);
  }
}

}  // namespace vorn::pick
