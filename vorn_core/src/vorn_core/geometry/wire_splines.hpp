#pragma once

// The splines a wire's points sample, kept with the wire: a view that shows a chord of the samples
// farther from its spline than the wires' curve deviation draws that chord re-sampled on the spline
// at its own scale, so that a spline stays smooth however far it is zoomed into.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "keelspan/geom2d/curve.hpp"

namespace vorn {

// A spline in its plane with the normalised parameters of its samples and how far each chord
// between two neighbouring samples passes from it, in the plane's units. One record serves every
// placement of the spline (the copies of a block's content).
struct SplineSamples {
  keelspan::Curve2d curve;
  std::vector<double> params;
  std::vector<float> chord_gaps;  // by chord: from sample k to k + 1
  float widest_gap = 0.0f;

  bool operator==(const SplineSamples&) const = default;
};

// The spline whose samples are the wire points [first, first + params.size()), placed in the world
// by `frame` (origin + x x_axis + y y_axis; the axes of a placed copy need be neither unit nor
// square).
struct WireSpline {
  std::uint32_t first = 0;
  keelspan::PlaneFrame frame;
  std::shared_ptr<const SplineSamples> samples;

  bool operator==(const WireSpline& o) const {
    return first == o.first && frame == o.frame &&
           (samples == o.samples || (samples && o.samples && *samples == *o.samples));
  }
  // The world point of the spline at a normalised parameter.
  std::array<double, 3> point_at(double t) const;
};

// The splines of a wire, held through one pointer: most wires have none, and a drawing holds
// hundreds of thousands of wires. A copy of the wire copies the list; the samples stay shared.
class WireSplineList {
 public:
  WireSplineList() = default;
  WireSplineList(const WireSplineList& other)
      : list_(other.list_ ? std::make_unique<std::vector<WireSpline>>(*other.list_) : nullptr) {}
  WireSplineList(WireSplineList&&) noexcept = default;
  WireSplineList& operator=(const WireSplineList& other) {
    if (this != &other) list_ = other.list_ ? std::make_unique<std::vector<WireSpline>>(*other.list_) : nullptr;
    return *this;
  }
  WireSplineList& operator=(WireSplineList&&) noexcept = default;
  WireSplineList& operator=(std::vector<WireSpline> splines) {
    list_ = splines.empty() ? nullptr : std::make_unique<std::vector<WireSpline>>(std::move(splines));
    return *this;
  }

  bool empty() const { return !list_ || list_->empty(); }
  std::size_t size() const { return list_ ? list_->size() : 0; }
  const WireSpline* begin() const { return list_ ? list_->data() : nullptr; }
  const WireSpline* end() const { return list_ ? list_->data() + list_->size() : nullptr; }
  void push_back(WireSpline spline) {
    if (!list_) list_ = std::make_unique<std::vector<WireSpline>>();
    list_->push_back(std::move(spline));
  }

 private:
  std::unique_ptr<std::vector<WireSpline>> list_;
};

// The samples of a planar spline (`curve` a NURBS, `params` the normalised parameter of each of its
// sampled points, in order); none unless there are two samples or more with parameters in order.
std::optional<WireSpline> sampled_spline(const keelspan::PlanarCurve& curve, std::vector<double> params);

// The spline placed by an affine map of the world (a 3 x 4 matrix by rows: rotation, scale, shear
// and the offset in the last column), its samples starting at wire point `first`.
WireSpline placed_spline(const WireSpline& spline, const std::array<std::array<double, 4>, 3>& map, std::uint32_t first);

}  // namespace vorn
