/*
 * Tests a material for anything that calls for an advanced block.
 */
#include "zaruziru/objects/material.hpp"

namespace zaruziru {

bool Material::has_advanced_properties() const {
  // The literals repeat the member defaults of the header, so a changed default must change here
  // too.
  return advanced_real_460 != 1.0 || advanced_real_461 != 1.0 || advanced_real_462 != 1.0 ||
         advanced_real_463 != 1.0 || normal_map_strength != 1.0 || advanced_real_464 != 0.0 ||
         advanced_setting_270 != 0 || normal_map_method != 0 || advanced_setting_272 != 0 ||
         advanced_setting_273 != 0 || advanced_flag_290 || advanced_flag_293 || has_advanced_data ||
         !(normal_map == MaterialMap{});
}

}  // namespace zaruziru
