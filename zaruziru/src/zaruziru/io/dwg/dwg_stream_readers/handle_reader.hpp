#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// Where each record of the objects data starts: (handle, byte offset) entries in ascending order of
// handle, one entry a handle.
using ObjectMap = std::vector<std::pair<Handle, std::int64_t>>;

// Entries of a handle that the section lists again further on: the handle and its earlier offset,
// in section order.
using RepeatedHandles = std::vector<std::pair<Handle, std::int64_t>>;

// Decodes the AcDb:Handles section: pages of (handle delta, offset delta) pairs, each page starting
// again from handle 0 and offset 0. Never fails; bad data ends the map early with the entries read
// so far. A handle that appears twice keeps its later offset; the earlier one goes to `repeated`
// when given, in the order the later entries come in the section. Offsets are not checked here.
ObjectMap read_object_map(std::span<const std::uint8_t> section, RepeatedHandles* repeated = nullptr);

}  // namespace zaruziru
