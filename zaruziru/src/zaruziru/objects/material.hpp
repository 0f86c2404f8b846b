#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/objects/cad_object.hpp"

namespace zaruziru {

// A colour of a material or of a wood or marble map.
struct MaterialColor {
  std::uint8_t method = 0;            // 0 use the current colour, 1 override with `value`
  double factor = 1.0;
  std::optional<std::int32_t> value;  // the colour value, present only when the file gave one
  bool operator==(const MaterialColor&) const = default;
};

struct ProceduralEntry;
using ProceduralTable = std::vector<ProceduralEntry>;

// The value of a generic procedural map: nothing, a boolean (291), a 16-bit integer (271), a real
// (469), a colour (62 and/or 420), a text (301) or a table of named procedural maps (300 ...).
struct ProceduralValue {
  enum class Kind : std::uint8_t { None, Bool, Int, Real, ColorValue, Text, Table };

  std::variant<std::monostate, bool, std::int16_t, double, Color, std::string, ProceduralTable> value;

  Kind kind() const { return static_cast<Kind>(value.index()); }
  bool operator==(const ProceduralValue&) const = default;
};

// A texture that a procedure makes instead of an image file (a map whose source is 2).
struct ProceduralMap {
  std::int16_t kind = 0;  // 277: 0 wood, 1 marble, 2 generic
  MaterialColor color1;   // wood 278/460/95, marble 280/465/97
  MaterialColor color2;   // wood 279/461/96, marble 281/466/98
  ProceduralValue value;  // generic maps only
  bool table_end = false;  // 292 after the entries of a table
  bool operator==(const ProceduralMap&) const = default;
};

struct ProceduralEntry {
  std::string name;  // 300
  ProceduralMap value;
  bool operator==(const ProceduralEntry&) const = default;
};

// One texture map of a material with its mapper.
struct MaterialMap {
  std::string file_name;
  std::optional<ProceduralMap> procedural;
  double blend_factor = 1.0;
  // The mapper matrix, elements in the order the file gives them.
  std::array<double, 16> transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::uint8_t projection = 2;
  std::uint8_t tiling = 1;
  std::uint8_t auto_transform = 1;
  std::uint8_t source = 0;  // 2: procedural
  bool operator==(const MaterialMap&) const = default;
};

// MATERIAL: a render material.
//
// The advanced values are read from the record itself (codes 270-273, 290, 293, 460-465) and again
// from the "ADVMATERIAL" record of the material's extension dictionary
// (Document::apply_advanced_materials, which stores 460 to 463 divided by 100).
class Material : public ObjectRecord<ObjectKind::Material, Material> {
 public:
  std::string name;         // 1
  std::string description;  // 2

  MaterialColor ambient;   // 70, 40, 90
  MaterialColor diffuse;   // 71, 41, 91
  MaterialColor specular;  // 76, 45, 92
  double gloss = 0.5;              // 44
  double opacity = 1.0;            // 140
  double refraction_index = 1.0;   // 145
  double translucence = 0.0;       // 148
  double self_illumination = 0.0;  // 149, or 90 as an integer
  double reflectivity = 0.0;       // 468
  std::int32_t illumination_model = 0;  // 93
  std::int32_t channel_flags = 127;     // 94
  std::int32_t mode = 0;                // 282

  MaterialMap diffuse_map;
  MaterialMap specular_map;
  MaterialMap reflection_map;
  MaterialMap opacity_map;
  MaterialMap bump_map;
  MaterialMap refraction_map;
  MaterialMap normal_map;  // the diffuse map's codes after the first advanced value

  // Advanced values.
  bool has_advanced_data = false;
  std::int16_t advanced_setting_270 = 0;  // luminance mode
  std::int16_t normal_map_method = 0;     // 271
  std::int16_t advanced_setting_272 = 0;  // global illumination
  std::int16_t advanced_setting_273 = 0;  // final gather
  bool advanced_flag_290 = false;         // two sided
  bool advanced_flag_293 = false;         // anonymous
  double advanced_real_460 = 1.0;         // colour bleed scale
  double advanced_real_461 = 1.0;         // indirect bump scale
  double advanced_real_462 = 1.0;         // reflectance scale
  double advanced_real_463 = 1.0;         // transmittance scale
  double advanced_real_464 = 0.0;         // luminance
  double normal_map_strength = 1.0;       // 465

  std::string_view dxf_name() const override { return "MATERIAL"; }

  // True when an advanced value differs from its default (exact comparisons), the record carried
  // an advanced block, or the normal map is not the default map: then the advanced block is written.
  bool has_advanced_properties() const;
};

}  // namespace zaruziru
