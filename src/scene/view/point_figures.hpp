#pragma once

// POINT figures whose size the drawing gives relative to the view (a display mode other than the
// dot with a size of 0 or below: 0 is 5 % of the view height, a negative size that many percent).
// The space's build draws them at a fixed half size of one unit; a viewport shows them scaled about
// each point to its own height. Sizes follow the view in steps of an eighth of an octave, so that a
// continuous zoom makes a new list now and then rather than every frame.

#include <cstdint>
#include <memory>
#include <optional>

#include "zaruziru/document/document.hpp"
#include "scene/view/frame_data.hpp"

namespace vorn::scene {

// The half size the build gives a view-relative figure.
inline constexpr double kBuiltPointHalfSize = 1.0;

// The half size of the drawing's view-relative figures in a view of that world height, or none when
// the drawing's point size is absolute or its figure a dot.
std::optional<double> view_point_half_size(const zaruziru::HeaderVariables& header, double view_height);

// The half size rounded to its step, and the step's number.
struct PointSizeStep {
  std::int32_t step = 0;
  double half_size = 0.0;
};
PointSizeStep point_size_step(double half_size);

// The wires with every figure of a top-level POINT entity scaled about its point from the built half
// size to `half_size`; none when no wire belongs to such a POINT.
std::shared_ptr<const WireList> scale_point_figures(const zaruziru::Document& document, const WireList& wires,
                                                    double half_size);

}  // namespace vorn::scene
