#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "zaruziru/basic_types/short_string.hpp"
#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

// The data every dimension kind shares. The common entity data of a dimension is the `common`
// of the Dimension entity that holds it.
struct DimensionBase {
  std::string text;                  // DXF 1; "<>" stands for the measurement
  // A text the user set in place of the measurement; it wins over `text`, and a blank one hides
  // the dimension's text. Absent unless set.
  std::optional<std::string> replacement_text;
  ShortString style{"Standard"};     // DXF 3
  std::string block_name;            // DXF 2, the anonymous block of the graphics
  Vector3 definition_point;          // DXF 10
  Vector3 text_middle_point;         // DXF 11
  Vector3 insertion_point;           // DXF 12 (kept for writing back)
  Vector3 normal{0, 0, 1};           // DXF 210
  double text_rotation = 0.0;        // DXF 53, radians
  double horizontal_direction = 0.0; // DXF 51, radians
  double measurement = 0.0;          // DXF 42
  double scale = 1.0;                // DXF 44 (line spacing factor)
  Vector3 insertion_scale{1, 1, 1};
  double insertion_rotation = 0.0;
  std::optional<Handle> style_handle;
  std::uint16_t line_spacing_style = 1;  // DXF 72
  bool user_text_position = false;   // adds 128 to DXF 70
  bool block_of_its_own = false;     // adds 32 to DXF 70: the block is this dimension's alone
  bool extra_flag = false;           // the DWG record's flag before the arrow flips, from AC1021
  bool flip_arrow1 = false;
  bool flip_arrow2 = false;
  // The DWG record's flag byte as read; its bit 0 is set for a text at its default position and
  // follows `user_text_position` when written.
  std::uint8_t dwg_flags = 0;
  std::uint8_t dwg_version = 0;      // the DWG record's version byte, from AC1024
  std::uint8_t attachment_point = 5; // DXF 71, 5 middle centre
  // Low bits of DXF 70: 0 linear, 1 aligned, 2 angular, 3 diameter, 4 radius, 5 angular 3-point,
  // 6 ordinate; 8 arc length and 9 large radial for their own record names.
  std::uint8_t dimension_type = 0;

  DimensionBase() = default;
  explicit DimensionBase(std::uint8_t type) : dimension_type(type) {}

  // The user text a file stores (DXF 1), where the replacement text has no place of its own: the
  // replacement text when one is set, written as one space when it is blank (the files' form of a
  // hidden text), otherwise `text`.
  std::string saved_text() const;
};

// ALIGNED and LINEAR: measured between the origins of two extension lines.
struct ExtensionLineDimension : DimensionBase {
  Vector3 first_point;            // DXF 13, first extension line
  Vector3 second_point;           // DXF 14, second extension line
  Vector3 definition_point_copy;  // the third point
  double oblique_angle = 0.0;     // DXF 52

 protected:
  explicit ExtensionLineDimension(std::uint8_t type) : DimensionBase(type) {}
  // The measurement is the distance between the two points.
  ExtensionLineDimension(std::uint8_t type, const Vector3& first, const Vector3& second);
};

struct AlignedDimension : ExtensionLineDimension {
  AlignedDimension() : ExtensionLineDimension(1) {}
  AlignedDimension(const Vector3& first, const Vector3& second) : ExtensionLineDimension(1, first, second) {}
};

struct LinearDimension : ExtensionLineDimension {
  double rotation = 0.0;  // DXF 50

  LinearDimension() : ExtensionLineDimension(0) {}
  LinearDimension(const Vector3& first, const Vector3& second) : ExtensionLineDimension(0, first, second) {}
};

// RADIUS and DIAMETER: measured from the centre to a point on the curve.
struct CenterChordDimension : DimensionBase {
  Vector3 center;              // the definition point copy
  Vector3 chord_point;         // DXF 15, on the curve
  double leader_length = 0.0;  // DXF 40

 protected:
  explicit CenterChordDimension(std::uint8_t type) : DimensionBase(type) {}
  // The measurement is the distance between the two points times `radii` (1 radius, 2 diameter).
  CenterChordDimension(std::uint8_t type, const Vector3& centre, const Vector3& point, double radii);
};

struct RadiusDimension : CenterChordDimension {
  RadiusDimension() : CenterChordDimension(4) {}
  RadiusDimension(const Vector3& centre, const Vector3& point) : CenterChordDimension(4, centre, point, 1.0) {}
};

struct DiameterDimension : CenterChordDimension {
  DiameterDimension() : CenterChordDimension(3) {}
  DiameterDimension(const Vector3& centre, const Vector3& point) : CenterChordDimension(3, centre, point, 2.0) {}
};

struct Angular2LineDimension : DimensionBase {
  Vector3 definition_point_copy;  // the first point
  Vector3 first_line_start;       // DXF 13
  Vector3 first_line_end;         // DXF 14
  Vector3 second_line_point;      // DXF 15
  Vector3 arc_point;              // DXF 16

  Angular2LineDimension() : DimensionBase(2) {}
};

struct Angular3PointDimension : DimensionBase {
  Vector3 definition_point_copy;  // the first point
  Vector3 first_point;            // DXF 13
  Vector3 second_point;           // DXF 14
  Vector3 angle_vertex;           // DXF 15

  Angular3PointDimension() : DimensionBase(5) {}
};

struct OrdinateDimension : DimensionBase {
  Vector3 definition_point_copy;  // the first point
  Vector3 feature_location;       // DXF 13
  Vector3 leader_endpoint;        // DXF 14
  bool ordinate_type_x = false;   // adds 64 to DXF 70

  OrdinateDimension() : DimensionBase(6) {}
};

struct ArcDimension : DimensionBase {
  Vector3 definition_point_copy;  // the first point
  Vector3 first_point;            // DXF 13
  Vector3 second_point;           // DXF 14
  Vector3 arc_center;             // DXF 15
  double start_angle = 0.0;       // DXF 40
  double end_angle = 0.0;         // DXF 41
  Vector3 leader_point1;          // DXF 16
  Vector3 leader_point2;          // DXF 17
  bool is_partial = false;        // DXF 70
  bool has_leader = false;        // DXF 71

  ArcDimension() : DimensionBase(8) {}
};

struct LargeRadialDimension : DimensionBase {
  Vector3 definition_point_copy;  // the first point
  Vector3 chord_point;            // DXF 15
  double jog_angle = 0.0;         // DXF 40
  Vector3 jog_point;              // DXF 14
  Vector3 override_center;        // DXF 13

  LargeRadialDimension() : DimensionBase(9) {}
};

// The dimension kinds in their fixed order.
using DimensionKindData = std::variant<AlignedDimension, LinearDimension, RadiusDimension, DiameterDimension,
                                       Angular2LineDimension, Angular3PointDimension, OrdinateDimension,
                                       ArcDimension, LargeRadialDimension>;

// DIMENSION, ARC_DIMENSION and LARGE_RADIAL_DIMENSION: one of the dimension kinds.
struct Dimension : EntityRecord<EntityKind::Dimension, Dimension> {
  DimensionKindData data;

  Dimension() = default;
  template <class K>
    requires std::is_base_of_v<DimensionBase, K>
  explicit Dimension(K kind_data) : data(std::move(kind_data)) {}

  DimensionBase& base() { return std::visit([](DimensionBase& b) -> DimensionBase& { return b; }, data); }
  const DimensionBase& base() const {
    return std::visit([](const DimensionBase& b) -> const DimensionBase& { return b; }, data);
  }
  template <class K>
  K* get_kind() { return std::get_if<K>(&data); }
  template <class K>
  const K* get_kind() const { return std::get_if<K>(&data); }

  // The measured value of the kind from its own points and angles (degrees for the angular kinds).
  double measurement() const;
};

}  // namespace zaruziru
