#pragma once

// The interior triangles of hatch and solid fills. A fill's loops are cut into triangles when the
// fill is made (on the file-open worker's pool for the fills of a drawing being opened, on the edit's
// thread for a changed one), so that the upload of a frame only copies them.

#include <array>
#include <memory>
#include <vector>

#include "geometry/hatch_model.hpp"

namespace vorn::pipeline {

// The interior of the boundary's loops under the even-odd rule, fill-local, three points per
// triangle; empty when the loops enclose nothing or cannot be tessellated.
std::vector<std::array<float, 2>> interior_triangles(const HatchModel& model);

// Cuts the fill's interior from its boundary and keeps it with the fill.
void cut_interior(HatchModel& model);

// The fill's interior: the one cut from its current boundary, or, for a fill made without it or whose
// boundary was replaced since, one cut now.
std::shared_ptr<const FillInterior> interior_of(const HatchModel& model);

}  // namespace vorn::pipeline
