#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "keelspan/geom2d/vector.hpp"

namespace keelspan {

// How nurbs_interpolate spaces the parameters of its points.
enum class KnotParameterization : std::uint8_t { Uniform = 0, Centripetal = 1, ChordLength = 2 };

// A planar rational B-spline. Built only by create() and nurbs_interpolate(), which guarantee
// 1 <= degree < control count, exactly control count + degree + 1 finite non-decreasing knots and
// one weight per control point; the evaluators rely on that.
class NurbsCurve2d {
 public:
  // None when degree is 0 or not below the control-point count. A knot list of the wrong length, or
  // one that decreases or holds a non-finite knot, is replaced by the clamped uniform knots; weights
  // are used only when there is one per control point and each is > 0, else every weight is 1.
  static std::optional<NurbsCurve2d> create(std::uint32_t degree, std::vector<Vector2> control_points,
                                            std::vector<double> knots,
                                            std::optional<std::vector<double>> weights = std::nullopt);

  // The curve point at knot-domain parameter u (clamped to the domain).
  Vector2 point(double u) const;
  // dC/du at u (clamped), not normalised.
  Vector2 derivative(double u) const;
  // Whether the two ends of the domain lie less than 1e-9 apart.
  bool is_closed() const;
  // The normalised parameter in [0, 1] of the curve point nearest to q (sampled, then refined).
  double closest_param(const Vector2& q) const;

  const std::vector<double>& knots() const { return knots_; }
  const std::vector<Vector2>& control_points() const { return control_points_; }
  const std::vector<double>& weights() const { return weights_; }
  std::uint32_t degree() const { return degree_; }
  // The knot domain [knots[degree], knots[control count]].
  double domain_start() const { return knots_[degree_]; }
  double domain_end() const { return knots_[control_points_.size()]; }

  bool operator==(const NurbsCurve2d&) const = default;

 private:
  friend std::optional<NurbsCurve2d> nurbs_interpolate(std::span<const Vector2>, std::optional<Vector2>,
                                                       std::optional<Vector2>, KnotParameterization);
  NurbsCurve2d(std::vector<double> knots, std::vector<Vector2> control_points, std::vector<double> weights,
               std::uint32_t degree)
      : knots_(std::move(knots)), control_points_(std::move(control_points)), weights_(std::move(weights)),
        degree_(degree) {}

  std::vector<double> knots_;
  std::vector<Vector2> control_points_;
  std::vector<double> weights_;
  std::uint32_t degree_;
};

// The knots of a clamped uniform B-spline of degree p with n > p control points.
std::vector<double> clamped_uniform_knot_vector(std::uint32_t degree, std::size_t control_count);

// A C2 cubic through the points, in piecewise Bezier form; none for fewer than two points. A tangent
// is used as the derivative at its end when its squared length exceeds 1e-18, else that end is free.
std::optional<NurbsCurve2d> nurbs_interpolate(std::span<const Vector2> points, std::optional<Vector2> start_tangent,
                                              std::optional<Vector2> end_tangent,
                                              KnotParameterization parameterization);

}  // namespace keelspan
