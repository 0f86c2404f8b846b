#pragma once

// Fills of an orthographic view: where the view shows a chord of a fill's boundary that lies
// on a circle or ellipse farther than kCurveDeviationPixels from the curve, the fill is drawn from its
// boundary re-sampled there on the curve, to the pieces and by the rule the wire reduction refines
// curves with. Chords whose curve piece lies off the view are left as they are: a fill zoomed into
// far keeps to the pieces the screen shows.

#include <array>
#include <optional>
#include <vector>

#include "vorn_core/geometry/hatch_model.hpp"
#include "scene/pipeline/wire_lod.hpp"

namespace vorn::pipeline {

// Most points the re-sampling adds to one fill's boundary; past it the fill keeps its stored chords.
inline constexpr std::size_t kMostRefinedFillPoints = std::size_t{1} << 17;

// The fill's boundary re-sampled for the view; none when the view refines no curves, the fill has
// none, or every chord the view shows lies close enough to its curve.
std::optional<std::vector<std::array<float, 2>>> refined_fill_boundary(const HatchModel& fill, const PlanScreenMap& map);

}  // namespace vorn::pipeline
