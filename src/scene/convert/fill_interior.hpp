#pragma once

// The interior triangles of hatch and solid fills. The fills of a drawing being opened are cut on
// the file-open worker's pool, and a fill an edit or an undo makes again is cut with it, so that the
// upload of a frame only copies them. Fills made on the way to a frame (those inside block
// references, or copies moved by a drag) are cut by the upload, on the pool, unless a fill of the
// block has the same boundary points and lends its interior (scene/mod/block_fill_interiors).

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "vorn_core/geometry/hatch_model.hpp"

namespace vorn::convert {

// The interior of the boundary's loops under the even-odd rule, fill-local, three points per
// triangle; empty when the loops enclose nothing or cannot be tessellated.
std::vector<std::array<float, 2>> interior_triangles(const HatchModel& model);
// The interior of fill-local boundary loops (a non-finite point between two), as above.
std::vector<std::array<float, 2>> boundary_interior_triangles(std::span<const std::array<float, 2>> boundary);

// Cuts the fill's interior from its boundary and keeps it with the fill.
void cut_interior(HatchModel& model);

// The fill's interior: the one cut from its current boundary, or, for a fill made without it or whose
// boundary was replaced since, one cut now.
std::shared_ptr<const FillInterior> interior_of(const HatchModel& model);

}  // namespace vorn::convert
