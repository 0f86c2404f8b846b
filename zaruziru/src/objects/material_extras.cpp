/*
 * Tells whether extended material values differ from the defaults, which it takes from a
 * default-constructed set, so changing a member initialiser in the header changes the answer.
 */
#include "objects/material_extras.hpp"

namespace zaruziru {

bool material_has_custom_extras(const MaterialExtendedValues& v) {
  const MaterialExtendedValues d;
  // Doubles are compared exactly, without tolerance. A member added to the struct needs its own
  // comparison in this chain.
  if (v.value_468 != d.value_468 || v.indirect_bump_scale != d.indirect_bump_scale) return true;
  if (v.reflectance_scale != d.reflectance_scale || v.transmittance_scale != d.transmittance_scale) return true;
  if (v.luminance != d.luminance) return true;
  if (v.value_94 != d.value_94) return true;
  if (v.luminance_mode != d.luminance_mode || v.normal_map_method != d.normal_map_method) return true;
  if (!(v.normal_map == d.normal_map)) return true;
  if (v.value_282 != d.value_282 || v.further_byte_a != d.further_byte_a || v.further_byte_b != d.further_byte_b)
    return true;
  return v.normal_map_strength != d.normal_map_strength;
}

}  // namespace zaruziru
