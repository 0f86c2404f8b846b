#pragma once

// MATERIAL records: the colours, maps and optical values that rendering applies to faces.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgMaterialColor {
  std::uint8_t method = 0;
  double factor = 1.0;
  std::optional<std::uint32_t> value;  // present only when the method is 1

  bool operator==(const DwgMaterialColor&) const = default;
};

struct DwgProceduralEntry;

// A named list of procedural textures and the flag after it.
struct DwgProceduralList {
  std::vector<DwgProceduralEntry> entries;
  bool flag = false;

  bool operator==(const DwgProceduralList&) const = default;
};

// The typed value of a generic procedural texture (type 2): none, bool, short, double, colour,
// text or a named list.
using DwgProceduralValue = std::variant<std::monostate, bool, std::int16_t, double, Color, std::string, DwgProceduralList>;

struct DwgProceduralTexture {
  std::int16_t type = 0;  // 0 and 1 carry two colours, 2 one value, any other type nothing
  DwgMaterialColor first_color;
  DwgMaterialColor second_color;
  DwgProceduralValue value;

  bool operator==(const DwgProceduralTexture&) const = default;
};

struct DwgProceduralEntry {
  std::string name;
  DwgProceduralTexture texture;

  bool operator==(const DwgProceduralEntry&) const = default;
};

struct DwgMaterialMap {
  double blend_factor = 0.0;
  std::uint8_t projection = 0;
  std::uint8_t tiling = 0;
  std::uint8_t auto_transform = 0;
  std::array<double, 16> transform{};  // in reading order
  std::uint8_t source = 0;             // 1 file, 2 procedural
  std::string file_name;               // source 1
  std::optional<DwgProceduralTexture> procedural;  // source 2

  bool operator==(const DwgMaterialMap&) const = default;
};

struct DwgMaterial {
  std::string name;
  std::string description;
  DwgMaterialColor ambient_color;
  DwgMaterialColor diffuse_color;
  DwgMaterialColor specular_color;
  DwgMaterialMap diffuse_map;
  DwgMaterialMap specular_map;
  DwgMaterialMap reflection_map;
  DwgMaterialMap opacity_map;
  DwgMaterialMap bump_map;
  DwgMaterialMap refraction_map;
  double gloss = 0.5;
  double opacity = 1.0;
  double refraction_index = 1.0;
  double translucence = 0.0;       // from AC1021
  double self_illumination = 0.0;  // from AC1021
  double reflectivity = 0.0;       // from AC1021
  std::int32_t illumination_model = 0;  // from AC1021
  std::int32_t channel_flags = 127;     // from AC1021
  std::int32_t mode = 0;                // from AC1021
};

// Named lists nest at most this deep: a list at this depth is not read and becomes none.
inline constexpr int kMaxProceduralDepth = 8;

DwgMaterial read_material(DwgObjectReader& r, std::uint8_t family);
DwgMaterialMap read_material_map(DwgObjectReader& r);
DwgProceduralTexture read_procedural_texture(DwgObjectReader& r, int depth);

}  // namespace zaruziru
