#pragma once

// The product of two column-major 4 x 4 matrices in single precision, as the views combine camera,
// cube and projection matrices.

#include "vorn_core/geometry/uniforms.hpp"

namespace vorn::scene {

inline Mat4f matrix_product(const Mat4f& a, const Mat4f& b) {
  Mat4f out{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[k][r] * b[c][k];
      out[c][r] = sum;
    }
  return out;
}

}  // namespace vorn::scene
