#pragma once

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

}  // namespace keelspan
