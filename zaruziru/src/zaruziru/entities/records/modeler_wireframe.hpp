#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// The placement a wire of the modeler's display data may carry with it.
struct ModelerWireTransform {
  Vector3 x_axis{1, 0, 0};
  Vector3 y_axis{0, 1, 0};
  Vector3 z_axis{0, 0, 1};
  Vector3 translation;
  Vector3 scale{1, 1, 1};
  bool has_rotation = false;
  bool has_reflection = false;
  bool has_shear = false;

  bool operator==(const ModelerWireTransform&) const = default;
};

// A wire of the modeler's display data.
struct ModelerWire {
  std::uint8_t type = 0;
  std::int32_t selection_marker = 0;
  std::int16_t color = 0;
  std::int32_t acis_index = 0;
  std::vector<Vector3> points;
  std::optional<ModelerWireTransform> transform;

  bool operator==(const ModelerWire&) const = default;
};

struct ModelerSilhouette {
  std::int32_t viewport_id = 0;
  Vector3 view_target;
  Vector3 view_direction{0, 0, 1};
  Vector3 up_direction{0, 1, 0};
  std::vector<ModelerWire> wires;
  bool perspective = false;
  // The record says the silhouette has wires and lists none.
  bool empty_wire_list = false;

  bool operator==(const ModelerSilhouette&) const = default;
};

struct ModelerMaterial {
  std::uint32_t index = 0;
  std::string name;
  std::int32_t second_value = 0;     // the record's value after the index
  std::optional<Handle> material;

  bool operator==(const ModelerMaterial&) const = default;
};

// The wireframe a DWG record of modeler data keeps after the ACIS data, in the record's own terms:
// whether it is there, its reference point, isolines, silhouettes and the material indexes.
struct ModelerWireframe {
  bool present = false;
  bool point_present = false;
  Vector3 point;
  std::uint32_t isoline_count = 0;
  bool isolines_present = false;
  std::vector<ModelerWire> wires;
  std::vector<ModelerSilhouette> silhouettes;
  std::vector<ModelerMaterial> materials;

  bool operator==(const ModelerWireframe&) const = default;
};

// The revision identifier and end marker of a modeler record from AC1027.
struct ModelerRevision {
  bool guid_present = false;
  std::uint32_t guid_first = 0;
  std::uint16_t guid_second = 0;
  std::uint16_t guid_third = 0;
  std::array<std::uint8_t, 8> guid_last{};
  std::uint32_t end_marker = 0;

  bool operator==(const ModelerRevision&) const = default;
};

}  // namespace zaruziru
