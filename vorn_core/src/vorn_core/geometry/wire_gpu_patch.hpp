#pragma once

// An incremental update of a space's wires for the GPU wire arena: which entities changed, their new
// wires, and how the slots of the wire list moved, so that the renderer can patch its arena by
// handle instead of uploading every wire again.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/wire_model.hpp"

namespace vorn {

enum class WireChangeKind : std::uint8_t { Added = 0, Removed = 1, Modified = 2 };

// One entity's slots in the wire list: where they start, how many there were and are, and whether
// they are drawn (blanked slots are not).
struct WireIndexEdit {
  zaruziru::Handle handle;
  std::uint64_t start = 0;
  std::uint64_t old_len = 0;
  std::uint64_t new_len = 0;
  bool visible = true;

  bool operator==(const WireIndexEdit&) const = default;
};

struct WireGpuPatch {
  std::shared_ptr<const std::vector<std::pair<zaruziru::Handle, WireChangeKind>>> changes;
  std::shared_ptr<const std::unordered_map<zaruziru::Handle, std::shared_ptr<const std::vector<WireModel>>>> runs;
  std::shared_ptr<const std::vector<WireIndexEdit>> index_edits;
  // No handle with wires that this patch did not add comes after one that it added.
  bool new_handles_are_suffix = false;
  // A changed entity had or now has fill triangles, or is a 3DFACE.
  bool face_pass_changed = false;
};

}  // namespace vorn
