#pragma once

// One entity of every kind with non-trivial geometry, and a numeric fingerprint of each record for
// comparisons with a tolerance.

#include <vector>

#include "zaruziru/entities/entity_visit.hpp"

namespace zaruziru::testing {

// Samples in kind order, one per kind. Coordinates are multiples of 1/4 so that moves are exact.
std::vector<EntityPtr> entity_samples();

// The numbers of an entity's geometry and orientation, in a fixed order per kind.
std::vector<double> geometry_numbers(const AnyEntity& e);

}  // namespace zaruziru::testing
