#pragma once

// The fill primitive of a hatch or solid: boundary loops in single precision around a
// double-precision origin, the fill kind, the colour and the pattern's rotation and scale.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"

namespace vorn {

// One family of parallel pattern lines.
struct PatFamily {
  float angle_deg = 0.0f;  // direction of the lines
  float x0 = 0.0f;         // a point of the family's first line
  float y0 = 0.0f;
  float dx = 0.0f;  // step from one line to the next, along the line and across it
  float dy = 0.0f;
  std::vector<float> dashes;  // > 0 a dash, < 0 a gap, 0 a dot; empty for continuous lines

  bool operator==(const PatFamily&) const = default;
};

enum class GradientKind : std::uint8_t { Linear = 0, Cylinder = 1, Spherical = 2, Hemispherical = 3, Curved = 4 };

struct HatchFillKind {
  struct Solid {
    bool operator==(const Solid&) const = default;
  };
  struct Pattern {
    std::vector<PatFamily> families;
    bool operator==(const Pattern&) const = default;
  };
  struct Gradient {
    float angle_deg = 0.0f;
    std::array<float, 4> color2{};
    GradientKind kind = GradientKind::Linear;
    bool invert = false;
    bool operator==(const Gradient&) const = default;
  };

  std::variant<Solid, Pattern, Gradient> fill;

  bool operator==(const HatchFillKind&) const = default;
};

// The interior of a fill's boundary loops under the boundary test's even-odd rule, three
// fill-local points per triangle, cut ahead of the frame so that drawing the fill only copies the
// triangles. It holds the boundary it was cut from: a copy of the fill whose boundary was replaced
// no longer matches it and is cut again.
struct FillInterior {
  std::shared_ptr<const std::vector<std::array<float, 2>>> boundary;
  std::vector<std::array<float, 2>> triangles;
};

// A circle or ellipse of a fill's boundary, fill-local: the points centre + cos(t) axis_p + sin(t) axis_q
// (two conjugate half-diameters, so that the curve stays one under any affine placement).
struct BoundaryCurve {
  std::array<double, 2> center{};
  std::array<double, 2> axis_p{};
  std::array<double, 2> axis_q{};
};

// The boundary chords that are chords of one curve: from point `first` to point `last` of the
// boundary, every chord between neighbours lies on `curve`.
struct BoundaryCurveRun {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::uint32_t curve = 0;
};

// Where a fill's boundary runs on circles and ellipses, for the boundary it was found on: a copy of
// the fill whose boundary was replaced (a clipped block's fill) has none.
struct BoundaryCurves {
  std::shared_ptr<const std::vector<std::array<float, 2>>> boundary;
  std::vector<BoundaryCurve> curves;
  std::vector<BoundaryCurveRun> runs;
};

struct HatchModel {
  std::array<double, 2> world_origin{};
  // Points relative to world_origin; a point with a NaN coordinate separates two loops.
  std::shared_ptr<const std::vector<std::array<float, 2>>> boundary;
  std::shared_ptr<const std::vector<zaruziru::Vector3>> boundary_wcs;
  HatchFillKind pattern;
  std::string name;
  std::array<float, 4> color{};
  std::uint8_t aci = 0;
  float line_weight_px = 1.0f;
  float angle_offset = 0.0f;  // radians
  float scale = 1.0f;
  float draw_depth = 0.0f;
  std::shared_ptr<const FillInterior> interior;  // none until cut
  std::shared_ptr<const BoundaryCurves> curves;    // none for a boundary of straight edges only
};

// One pattern segment (start, end) in the boundary's coordinates; a dot drawn as a point has equal ends.
using PatternSegment = std::array<zaruziru::Vector2, 2>;

// The dash segments of a pattern fill's line families clipped to the boundary (at most about 200,000);
// empty for a fill that is not a pattern, a pattern without families or a boundary without edges.
std::vector<PatternSegment> hatch_pattern_segments(const HatchModel& hatch, bool dots_as_points);

}  // namespace vorn
