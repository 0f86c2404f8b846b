#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace keelspan {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr double kHalfPi = 1.5707963267948966;
// The step that replaces a requested angle step that is not a positive finite number (7.5 degrees).
inline constexpr double kDefaultAngleStep = 0.1308996938995747;
// The finest angle step any sampler takes: a full turn in at most 65,536 pieces, the same bound as
// the adaptive refinement's depth limit. A subnormal or zero step from a setting would otherwise
// make segment counts saturate and allocations fail.
inline constexpr double kMinAngleStep = kTwoPi / 65536.0;
// Smallest positive normal double: products of lengths at or below it count as zero.
inline constexpr double kMinNormal = 2.2250738585072014e-308;

// Any finite angle into [0, 2 pi).
inline double norm_angle(double a) { return std::fmod(std::fmod(a, kTwoPi) + kTwoPi, kTwoPi); }

// Counter-clockwise sweep from start to end in (0, 2 pi]; equal angles give a full turn.
inline double arc_sweep(double start_angle, double end_angle) {
  double s = norm_angle(end_angle) - norm_angle(start_angle);
  if (s <= 0.0) s += kTwoPi;
  return s;
}

// The angle step every sampler works with: a positive finite request capped at a quarter turn and
// floored at kMinAngleStep; anything else (0, negative, NaN, infinite) becomes kDefaultAngleStep.
inline double angle_step_rule(double step) {
  if (!(step > 0.0) || !std::isfinite(step)) return kDefaultAngleStep;
  if (step > kHalfPi) return kHalfPi;
  if (step < kMinAngleStep) return kMinAngleStep;
  return step;
}

// max(1, ceil(x)) as a count, saturating at the largest 64-bit value; NaN gives 1.
inline std::uint64_t segment_count(double x) {
  double c = std::ceil(x);
  if (!(c >= 1.0)) return 1;
  if (c >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<std::uint64_t>(c);
}

// Whether some pair of the tangents encloses an angle above `step`. A pair whose length product
// is not above the smallest normal double (or not finite) counts as a half turn; a NaN angle
// counts as nothing. Equivalent to "the largest pairwise angle exceeds step", answered without an
// arc cosine wherever the cosine alone decides.
template <class V, std::size_t N>
bool tangent_turn_exceeds(const std::array<V, N>& tangents, double step) {
  std::array<double, N> lengths;
  for (std::size_t i = 0; i < N; ++i) lengths[i] = tangents[i].length();
  const bool half_turn_exceeds = kPi > step;
  const double cos_step = std::cos(step);
  constexpr double kMargin = 1e-12;
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      double product = lengths[i] * lengths[j];
      if (!(product > kMinNormal) || !std::isfinite(product)) {
        if (half_turn_exceeds) return true;
        continue;
      }
      double c = tangents[i].dot(tangents[j]) / product;
      if (c < cos_step - kMargin) return true;
      if (c > cos_step + kMargin) continue;
      if (c < -1.0) c = -1.0;
      if (c > 1.0) c = 1.0;
      if (std::acos(c) > step) return true;
    }
  }
  return false;
}

}  // namespace keelspan
