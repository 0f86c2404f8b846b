#pragma once

// The fill primitive of a HATCH: its boundary paths sampled and chained into closed loops around a
// double-precision origin, the fill kind (solid, pattern line families or gradient), the colour, and
// the rotation and scale the renderer applies to catalogue patterns.

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "scene/geometry/geometry_notes.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "scene/convert/hatch/hatch_run_thinning.hpp"
#include "vorn_core/geometry/hatch_model.hpp"

namespace vorn::scene {

// A boundary past the cap is cut at a loop separator.
inline constexpr std::size_t kHatchBoundaryCap = 16384;

// The fill model of the hatch in that colour; none without a boundary that encloses an area. What
// the edge sampling had to leave out or simplify goes to `notes`.
std::optional<HatchModel> build_hatch_model(const zaruziru::Hatch& hatch, const std::array<float, 4>& color,
                                            entities::GeometryNotes* notes = nullptr);

// The kind and the invert flag of a gradient name ("INVSPHERICAL", "cylinder", ...).
std::pair<GradientKind, bool> gradient_name_kind(std::string_view name);

// The curve each chord of a run lies on (chord j from point j to point j + 1): an index into the
// fill's curves, or kNoCurve.
inline constexpr std::uint32_t kNoCurve = 0xffffffffu;
using ChordCurves = std::vector<std::uint32_t>;

struct ChainedLoop {
  std::vector<Point2d> points;
  ChordCurves chords;  // one per pair of neighbouring points
};

// The runs of one boundary path joined into one run: each next run is the nearest by its ends. With
// `chords` (one list per run), the loop's chords keep the curves of the runs' chords; a chord that
// joins two runs lies on none.
ChainedLoop chain_point_runs(std::vector<std::vector<Point2d>> runs, std::vector<ChordCurves> chords = {});

}  // namespace vorn::scene
