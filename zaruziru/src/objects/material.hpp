#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "objects/cad_object.hpp"

namespace zaruziru {

// MATERIAL: a render material. The advanced values come from the "ADVMATERIAL" record of the
// material's extension dictionary (Document::apply_advanced_materials).
class Material : public ObjectRecord<ObjectKind::Material, Material> {
 public:
  std::string name;         // 1
  std::string description;  // 2

  bool has_advanced_data = false;
  std::int16_t advanced_setting_270 = 0;
  std::int16_t advanced_setting_272 = 0;
  std::int16_t advanced_setting_273 = 0;
  bool advanced_flag_290 = false;
  bool advanced_flag_293 = false;
  // Codes 460 to 463, stored divided by 100.
  double advanced_real_460 = 0.0;
  double advanced_real_461 = 0.0;
  double advanced_real_462 = 0.0;
  double advanced_real_463 = 0.0;
  // Code 464, stored as it is.
  double advanced_real_464 = 0.0;

  std::string_view dxf_name() const override { return "MATERIAL"; }
};

}  // namespace zaruziru
