#pragma once

namespace vorn::convert {

// The angle step (radians) with which curves are sampled: the scene's switch VQS_TESS_ANGLE in
// degrees when it reads, untrimmed, as a finite number above 0 and at most 90, else pi / 16. Read
// once, on first use.
double tessellation_angle();

}  // namespace vorn::convert
