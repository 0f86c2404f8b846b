#pragma once

// Small helpers the geometry tests share (one definition: the test sources compile in batches).

#include <cmath>

#include "document/geometry.hpp"

namespace vorn::entities::testing {

// The point between two runs of a point list.
inline bool is_break(const zaruziru::Vector3& p) { return std::isnan(p.x) && std::isnan(p.y) && std::isnan(p.z); }

}  // namespace vorn::entities::testing
