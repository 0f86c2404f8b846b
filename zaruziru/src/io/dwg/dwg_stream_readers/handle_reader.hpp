#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/handle.hpp"

namespace zaruziru {

// Where each record of the objects data starts: handle -> byte offset. Iteration order carries no
// meaning; users that need an order sort the handles.
using ObjectMap = std::unordered_map<Handle, std::int64_t>;

// Entries of a handle that the section lists again further on: the handle and its earlier offset,
// in section order.
using RepeatedHandles = std::vector<std::pair<Handle, std::int64_t>>;

// Decodes the AcDb:Handles section: pages of (handle delta, offset delta) pairs, each page starting
// again from handle 0 and offset 0. Never fails; bad data ends the map early with the entries read
// so far. A handle that appears twice keeps its later offset; the earlier one goes to `repeated`
// when given. Offsets are not checked here.
ObjectMap read_object_map(std::span<const std::uint8_t> section, RepeatedHandles* repeated = nullptr);

}  // namespace zaruziru
