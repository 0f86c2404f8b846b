#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zaruziru {

// The map of a material's normal map (DXF 42, 72, 3, 73, 74, 75, 43).
struct MaterialNormalMap {
  double blend_factor = 1.0;
  std::int16_t source = 2;
  std::string file_name;
  std::int16_t projection = 2;
  std::int16_t tiling = 1;
  std::int16_t auto_transform = 1;
  std::array<double, 16> transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  bool operator==(const MaterialNormalMap&) const = default;
};

// The extended values of a MATERIAL object that the writers emit only when one differs from its
// default, by DXF group code.
struct MaterialExtendedValues {
  double value_468 = 1.0;
  double indirect_bump_scale = 1.0;  // 461
  double reflectance_scale = 1.0;    // 462
  double transmittance_scale = 0.0;  // 463
  double luminance = 1.0;            // 464
  std::int32_t value_94 = 0;
  std::int16_t luminance_mode = 0;     // 270
  std::int16_t normal_map_method = 0;  // 271
  MaterialNormalMap normal_map;
  std::uint8_t value_282 = 0;
  std::uint8_t further_byte_a = 0;
  std::uint8_t further_byte_b = 0;
  double normal_map_strength = 1.0;  // 465

  bool operator==(const MaterialExtendedValues&) const = default;
};

// True when the writers must write the extended MATERIAL block (DXF 460 to 273).
bool material_has_custom_extras(const MaterialExtendedValues& values);

}  // namespace zaruziru
