// DIMENSION records of the seven classic kinds, ARC_DIMENSION and LARGE_RADIAL_DIMENSION. The head
// is the common entity head; the dimension's block and style are named, not referenced by handle;
// style overrides travel in the extended data that follows the record.
#include <array>
#include <cmath>
#include <type_traits>
#include <variant>

#include "zaruziru/entities/records/dimensions.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"

namespace zaruziru {

namespace {

// Record name and the dimension type of group 70, by the kind's place in DimensionKindData.
struct DimensionKindRow {
  std::string_view record_name;
  std::int16_t type;
};
constexpr std::array<DimensionKindRow, std::variant_size_v<DimensionKindData>> kDimensionKinds = {{
    {"DIMENSION", 1},               // aligned
    {"DIMENSION", 0},               // linear (rotated)
    {"DIMENSION", 4},               // radius
    {"DIMENSION", 3},               // diameter
    {"DIMENSION", 2},               // angular from two lines
    {"DIMENSION", 5},               // angular from three points
    {"DIMENSION", 6},               // ordinate
    {"ARC_DIMENSION", 8},           //
    {"LARGE_RADIAL_DIMENSION", 4},  //
}};

constexpr std::int16_t kOrdinateTypeX = 64;
constexpr std::int16_t kBlockOfItsOwn = 32;
constexpr std::int16_t kUserTextPosition = 128;

// A NaN counts as within every tolerance of this record.
bool beyond(double deviation, double tolerance) { return std::abs(deviation) > tolerance; }

// The AcDbDimension data shared by all kinds.
void write_dimension_data(DxfStreamWriter& w, const DimensionBase& d, std::string_view block_name, std::int16_t type) {
  w.write_string(100, "AcDbDimension");
  w.write_string(2, block_name);
  w.write_point3(10, d.definition_point);
  w.write_point3(11, d.text_middle_point);
  w.write_i16(70, static_cast<std::int16_t>(type | (d.block_of_its_own ? kBlockOfItsOwn : 0) |
                                            (d.user_text_position ? kUserTextPosition : 0)));
  // Where the text hangs from its middle point, how its lines are spaced, and the value measured:
  // other programs place and show the text by them.
  w.write_i16(71, d.attachment_point);
  if (d.line_spacing_style != 1) w.write_i16(72, static_cast<std::int16_t>(d.line_spacing_style));
  w.write_double(42, d.measurement);
  w.write_double(53, d.text_rotation * kDegreesPerRadian);
  w.write_string(3, d.style.view());
  if (const std::string text = d.saved_text(); !text.empty()) w.write_string(1, text);
  if (beyond(d.scale - 1.0, 1e-10)) w.write_double(44, d.scale);
  if (beyond(d.normal.x, 1e-12) || beyond(d.normal.y, 1e-12) || beyond(d.normal.z - 1.0, 1e-12))
    w.write_point3(210, d.normal);
}

void write_oblique(DxfStreamWriter& w, double oblique_angle) {
  if (beyond(oblique_angle, 1e-12)) w.write_double(52, oblique_angle * kDegreesPerRadian);
}

void write_kind(DxfStreamWriter& w, const AlignedDimension& k) {
  w.write_string(100, "AcDbAlignedDimension");
  w.write_point3(13, k.first_point);
  w.write_point3(14, k.second_point);
  write_oblique(w, k.oblique_angle);
}

void write_kind(DxfStreamWriter& w, const LinearDimension& k) {
  w.write_string(100, "AcDbAlignedDimension");
  w.write_point3(13, k.first_point);
  w.write_point3(14, k.second_point);
  w.write_double(50, k.rotation * kDegreesPerRadian);
  write_oblique(w, k.oblique_angle);
  w.write_string(100, "AcDbRotatedDimension");
}

void write_center_chord(DxfStreamWriter& w, std::string_view marker, const CenterChordDimension& k) {
  w.write_string(100, marker);
  w.write_point3(15, k.chord_point);
  w.write_double(40, k.leader_length);
}

void write_kind(DxfStreamWriter& w, const RadiusDimension& k) { write_center_chord(w, "AcDbRadialDimension", k); }

void write_kind(DxfStreamWriter& w, const DiameterDimension& k) {
  write_center_chord(w, "AcDbDiametricDimension", k);
}

void write_kind(DxfStreamWriter& w, const Angular2LineDimension& k) {
  w.write_string(100, "AcDb2LineAngularDimension");
  w.write_point3(13, k.first_line_start);
  w.write_point3(14, k.first_line_end);
  w.write_point3(15, k.second_line_point);
  w.write_point3(16, k.arc_point);
}

void write_kind(DxfStreamWriter& w, const Angular3PointDimension& k) {
  w.write_string(100, "AcDb3PointAngularDimension");
  w.write_point3(13, k.first_point);
  w.write_point3(14, k.second_point);
  w.write_point3(15, k.angle_vertex);
}

void write_kind(DxfStreamWriter& w, const OrdinateDimension& k) {
  w.write_string(100, "AcDbOrdinateDimension");
  w.write_point3(13, k.feature_location);
  w.write_point3(14, k.leader_endpoint);
}

void write_kind(DxfStreamWriter& w, const ArcDimension& k) {
  w.write_string(100, "AcDbArcDimension");
  w.write_point3(13, k.first_point);
  w.write_point3(14, k.second_point);
  w.write_point3(15, k.arc_center);
  w.write_i16(70, k.is_partial ? 1 : 0);
  w.write_double(40, k.start_angle);
  w.write_double(41, k.end_angle);
  w.write_i16(71, k.has_leader ? 1 : 0);
  w.write_point3(16, k.leader_point1);
  w.write_point3(17, k.leader_point2);
}

void write_kind(DxfStreamWriter& w, const LargeRadialDimension& k) {
  w.write_string(100, "AcDbRadialDimensionLarge");
  w.write_point3(13, k.override_center);
  w.write_point3(14, k.jog_point);
  w.write_point3(15, k.chord_point);
  w.write_double(40, k.jog_angle);
}

}  // namespace

void write_entity_record(DxfSectionWriter& s, const Dimension& e, Handle owner) {
  const DimensionKindRow& row = kDimensionKinds[e.data.index()];
  write_record_start(s, row.record_name, e, owner);
  std::visit(
      [&](const auto& kind) {
        std::int16_t type = row.type;
        if constexpr (std::is_same_v<std::decay_t<decltype(kind)>, OrdinateDimension>)
          if (kind.ordinate_type_x) type |= kOrdinateTypeX;
        write_dimension_data(s.writer, kind, s.dimension_block_name(e, kind.block_name), type);
        write_kind(s.writer, kind);
      },
      e.data);
}

}  // namespace zaruziru
