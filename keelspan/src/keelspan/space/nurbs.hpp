#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "keelspan/geom2d/sampling.hpp"
#include "keelspan/geom2d/vector.hpp"

namespace keelspan {

// A rational B-spline in space. Built only by create(), which guarantees 1 <= degree < control
// count, exactly control count + degree + 1 finite non-decreasing knots and one weight per control
// point.
class NurbsCurve3d {
 public:
  // None when degree is 0 or not below the control count, and when the knots cannot be evaluated
  // (non-finite or decreasing; the caller then draws the control polygon). Knots of the wrong length
  // are replaced by the clamped uniform knots; weights are used whatever their values when there is
  // one per control point, else every weight is 1.
  static std::optional<NurbsCurve3d> create(std::uint32_t degree, std::vector<Vector3> control_points,
                                            std::vector<double> knots,
                                            std::optional<std::vector<double>> weights = std::nullopt);

  // The point at knot-domain parameter u: clamped to the domain, or wrapped into it when periodic.
  Vector3 point(double u) const;
  // Central-difference derivative dC/du with step 1e-4 of the domain, kept one step inside it.
  Vector3 tangent(double u) const;

  const std::vector<double>& knots() const { return knots_; }
  const std::vector<Vector3>& control_points() const { return control_points_; }
  const std::vector<double>& weights() const { return weights_; }
  std::uint32_t degree() const { return degree_; }
  bool periodic() const { return periodic_; }
  double domain_start() const { return knots_[degree_]; }
  double domain_end() const { return knots_[control_points_.size()]; }

 private:
  NurbsCurve3d(std::vector<double> knots, std::vector<Vector3> control_points, std::vector<double> weights,
               std::uint32_t degree)
      : knots_(std::move(knots)), control_points_(std::move(control_points)), weights_(std::move(weights)),
        degree_(degree) {}

  std::vector<double> knots_;
  std::vector<Vector3> control_points_;
  std::vector<double> weights_;
  std::uint32_t degree_;
  bool periodic_ = false;
};

// Points of the curve from its start to its end: the knot spans refined until the tangent turns by at
// most the angle step within every piece (at least four pieces a span).
SampledPoints<Vector3> nurbs3d_sample(const NurbsCurve3d& curve, double step);

}  // namespace keelspan
