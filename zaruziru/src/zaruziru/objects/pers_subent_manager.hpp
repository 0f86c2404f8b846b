#pragma once

// The persistent subentity manager's record, a kind of both the associative family and the render
// and view-representation family.

#include <cstdint>
#include <vector>

namespace zaruziru {

struct PersSubentManager {
  std::int32_t class_version = 0;
  std::int32_t reserved_1 = 0;
  std::int32_t reserved_2 = 0;
  std::int32_t steps_declared = 0;
  std::int32_t subentities_declared = 0;
  std::vector<std::int32_t> steps;
  std::vector<std::int32_t> subentities;
  bool operator==(const PersSubentManager&) const = default;
};

}  // namespace zaruziru
