#pragma once

// Splines that do not lie in a plane, evaluated in space: through their control points as a NURBS,
// or through their fit points as a cubic (open) or a Catmull-Rom loop (closed). Every piece of
// curve is sampled by the same rule: halved while the directions along it differ by more than the
// angle step.

#include <cstddef>
#include <span>
#include <vector>

#include "scene/geometry/geometry_notes.hpp"
#include "zaruziru/entities/records/curves.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// A cubic Hermite piece: ends p0, p1, derivatives m0, m1 (with respect to the spline parameter)
// and the parameter span h.
struct HermiteSegment {
  Vector3 p0, m0, p1, m1;
  double span = 1.0;
};

// A Catmull-Rom piece through q1 and q2, shaped by q0 and q3.
struct CatmullRomSegment {
  Vector3 q0, q1, q2, q3;
};

// The points of one piece from t = 0 to t = 1 in increasing t, by the kernel's adaptive sampler:
// the interval is halved twice, then while the largest angle between the derivatives at its nine
// eighths exceeds the step, at most 16 times. A step that is not a positive number becomes 7.5
// degrees; above a quarter turn it is a quarter turn. A piece whose derivatives vanish stops at
// the kernel's allowance of points per interval (sixteen times a full turn's pieces), with the
// PointBudget note. `tests_left`, when given, is what the spline's pieces may still examine; the
// piece spends from it.
std::vector<Vector3> hermite_segment_points(const HermiteSegment& segment, double angle_step,
                                            GeometryNotes* notes = nullptr, std::size_t* tests_left = nullptr);
std::vector<Vector3> catmull_rom_segment_points(const CatmullRomSegment& segment, double angle_step,
                                                GeometryNotes* notes = nullptr, std::size_t* tests_left = nullptr);

// The world points of a spline of at least two control points that does not lie in a plane: its
// NURBS (stored weights when there is one per control point, a weight of magnitude below 1e-12
// counting as 1) when 1 <= degree < control points and the knots can be evaluated, else the
// control polygon. A periodic spline stored by one period is evaluated round its whole period.
std::vector<Vector3> spline_points_3d(const zaruziru::Spline& spline, double angle_step, GeometryNotes* notes);

// The open cubic through the fit points (chord-length, square-root or uniform parameters by the
// knot parameterization; the stored end tangents when longer than 1e-9).
std::vector<Vector3> fit_spline_points_open(const zaruziru::Spline& spline, double angle_step, GeometryNotes* notes);
// The closed Catmull-Rom loop through the fit points, ending at the first again.
std::vector<Vector3> fit_spline_points_closed(const zaruziru::Spline& spline, double angle_step,
                                              GeometryNotes* notes);

}  // namespace vorn::entities
