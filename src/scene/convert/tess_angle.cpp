#include "scene/convert/tess_angle.hpp"

#include "scene/scene_switches.hpp"

namespace vorn::convert {

// The conversion samples with the scene's own angle step, so that a hatch's outline, its fill and
// every other curve follow one reading of the switch.
double tessellation_angle() { return scene::tess_angle(); }

}  // namespace vorn::convert
