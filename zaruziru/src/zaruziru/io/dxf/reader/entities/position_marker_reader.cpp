// POSITIONMARKER (GEOPOSITIONMARKER) records: the marker's values in AcDbGeoPositionMarker and its
// optional label text in AcDbMTextObjectEmbedded. The same codes mean different fields in the two.
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"

namespace zaruziru::entity_reading {

namespace {

// Pairs go through one callback that remembers the latest group 100 text and hands each pair to
// the taker of that subclass. A taker answers false for a code it does not know, which passes the
// pair on to the common data. Coordinates gather axis by axis in MarkerState and become points
// after the loop, when missing axes can be judged.
constexpr std::string_view kMarkerSubclass = "AcDbGeoPositionMarker";
constexpr std::string_view kLabelSubclass = "AcDbMTextObjectEmbedded";

// The two counters tell repeated codes apart by order of arrival, so they have to live across the
// whole record.
struct MarkerState {
  std::string subclass;
  bool label_present = false;
  int count_40 = 0;
  int count_290 = 0;
  PointAccumulator position;
  PointAccumulator label_insertion;
  PointAccumulator label_normal;
};

bool take_marker_code(MarkerState& state, PositionMarkerData& data, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 1: data.notes.assign(pair.value_text()); return true;
    case 10: case 20: case 30: return point_axis_of_code(state.position, pair), true;
    // The first 40 is the scale and a later one the landing gap: 40=2.5 then 40=0.1 gives scale
    // 2.5 and gap 0.1.
    case 40:
      (state.count_40++ == 0 ? data.scale : data.landing_gap) = real_or(pair);
      return true;
    case 90: data.type = int32_or_zero(pair); return true;
    // Keeps the low byte, so 257 gives 1 and -1 gives 255.
    case 280: data.text_alignment = static_cast<std::uint8_t>(int16_or_zero(pair) & 0xFF); return true;
    case 290:
      (state.count_290++ == 0 ? data.first_flag : data.second_flag) = bool_or_false(pair);
      return true;
    default: return false;
  }
}

bool take_label_code(MarkerState& state, MText& label, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 1: label.value.assign(pair.value_text()); return true;
    case 7: label.style = ShortString(pair.value_text()); return true;
    case 10: case 20: case 30: return point_axis_of_code(state.label_insertion, pair), true;
    case 40: label.height = real_or(pair); return true;
    case 41: label.rectangle_width = real_or(pair); return true;
    case 210: case 220: case 230: return point_axis_of_code(state.label_normal, pair), true;
    default: return false;
  }
}

}  // namespace

CadResult<ExtendedEntity> read_position_marker(DxfSectionReader& section) {
  CommonEntityData common;
  PositionMarkerData data;
  MText label;
  MarkerState state;
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) {
    if (pair.raw_code == 100) {
      state.subclass.assign(pair.value_text());
      // The marker alone makes a label, even when no label code follows it.
      if (state.subclass == kLabelSubclass) state.label_present = true;
      return true;
    }
    if (state.subclass == kMarkerSubclass) return take_marker_code(state, data, pair);
    if (state.subclass == kLabelSubclass) return take_label_code(state, label, pair);
    return false;
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // Has to come before the label, whose insertion point falls back to this position when its own x
  // or y is missing.
  data.position = point_or_zero(state.position);
  if (state.label_present) {
    label.insertion_point = point_or(state.label_insertion, data.position);
    label.normal = point_or(state.label_normal, Vector3{0, 0, 1});
    data.label.ensure() = std::move(label);
  }
  ExtendedEntity entity{ExtendedEntityData{std::move(data)}};
  entity.common = std::move(common);
  return entity;
}

}  // namespace zaruziru::entity_reading
