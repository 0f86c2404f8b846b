// Object context data: one object per annotation scale of an annotative entity.
//
// The record is read in two phases. First every pair goes into a subclass value map, except the
// common object codes and the multileader context block, which is read on the spot. Then the kind's
// values are taken from the map by (subclass marker, group code) in a fixed order, so that the
// records that put a kind's values under the annotation-scale marker are read as well.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/entities/mleader_context.hpp"
#include "zaruziru/io/dxf/reader/objects/dxf_subclass_map.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/style_object_readers.hpp"

namespace zaruziru::object_reading {

namespace {

constexpr std::string_view kObjectMarker = "AcDbObjectContextData";
constexpr std::string_view kAnnotScaleMarker = "AcDbAnnotScaleObjectContextData";
constexpr std::string_view kBlockReferenceMarker = "AcDbBlkRefObjectContextData";
constexpr std::string_view kTextMarker = "AcDbTextObjectContextData";
constexpr std::string_view kMTextMarker = "AcDbMTextObjectContextData";
constexpr std::string_view kMTextAttributeMarker = "AcDbMTextAttributeObjectContextData";
constexpr std::string_view kDimensionMarker = "AcDbDimensionObjectContextData";
constexpr std::string_view kLeaderMarker = "AcDbLeaderObjectContextData";
constexpr std::string_view kFcfMarker = "AcDbFcfObjectContextData";
constexpr std::string_view kHatchMarker = "AcDbHatchObjectContextData";
constexpr std::string_view kHatchViewMarker = "AcDbHatchViewContextData";

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr std::int32_t kMaxListValues = 100000;
constexpr std::int32_t kMaxHatchLines = 10000;

constexpr std::string_view kMLeaderName = "ACDB_MLEADEROBJECTCONTEXTDATA_CLASS";

struct ContextName {
  std::string_view name;
  ContextDataKind kind;
};

constexpr std::array<ContextName, 16> kContextNames = {{
    {"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::AlignedDimension},
    {"ACDB_FCFOBJECTCONTEXTDATA_CLASS", ContextDataKind::Fcf},
    {"ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::AngularDimension},
    {"ACDB_DMDIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::DiametricDimension},
    {"ACDB_RADIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::RadialDimension},
    {"ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::OrdinateDimension},
    {"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", ContextDataKind::Text},
    {"ACDB_HATCHSCALECONTEXTDATA_CLASS", ContextDataKind::HatchScale},
    {"ACDB_HATCHVIEWCONTEXTDATA_CLASS", ContextDataKind::HatchView},
    {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", ContextDataKind::MText},
    {"ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS", ContextDataKind::RadialDimensionLarge},
    {"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", ContextDataKind::BlockReference},
    {"ACDB_MLEADEROBJECTCONTEXTDATA_CLASS", ContextDataKind::MLeader},
    {"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", ContextDataKind::Leader},
    {"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", ContextDataKind::AnnotScale},
    {"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", ContextDataKind::MTextAttribute},
}};

// The kind of an upper-cased object name; Generic for a name no kind has.
ContextDataKind context_kind_of(std::string_view upper_name) {
  for (const auto& row : kContextNames)
    if (row.name.size() == upper_name.size() && row.name == upper_name) return row.kind;
  return ContextDataKind::Generic;
}

struct DimensionPoints {
  ContextDataKind kind;
  DimensionContextKind sub_kind;
  std::string_view marker;
  std::int32_t first_code;
  std::int32_t second_code;  // 0 when the sub-kind has one point
};

constexpr std::array<DimensionPoints, 6> kDimensionPoints = {{
    {ContextDataKind::AlignedDimension, DimensionContextKind::Aligned, "AcDbAlignedDimensionObjectContextData", 11, 0},
    {ContextDataKind::AngularDimension, DimensionContextKind::Angular, "AcDbAngularDimensionObjectContextData", 11, 0},
    {ContextDataKind::DiametricDimension, DimensionContextKind::Diametric, "AcDbDiametricDimensionObjectContextData",
     11, 12},
    {ContextDataKind::RadialDimension, DimensionContextKind::Radial, "AcDbRadialDimensionObjectContextData", 11, 0},
    {ContextDataKind::RadialDimensionLarge, DimensionContextKind::RadialLarge,
     "AcDbRadialDimensionLargeObjectContextData", 12, 13},
    {ContextDataKind::OrdinateDimension, DimensionContextKind::Ordinate, "AcDbOrdinateDimensionObjectContextData",
     11, 12},
}};

const DimensionPoints* dimension_points_of(ContextDataKind kind) {
  for (const auto& row : kDimensionPoints)
    if (row.kind == kind) return &row;
  return nullptr;
}

// Reads the values that the map holds under a marker.
struct MarkerValues {
  DxfSubclassMap& map;
  std::string_view marker;

  bool flag(std::int32_t code) const { return map.take_i32(marker, code) != 0; }
  double real(std::int32_t code) const { return map.take_f64(marker, code); }
  std::int16_t i16(std::int32_t code) const { return map.take_i16(marker, code); }
  std::int32_t i32(std::int32_t code) const { return map.take_i32(marker, code); }
  Handle handle(std::int32_t code) const { return map.take_handle(marker, code); }
  Vector3 point(std::int32_t code) const { return map.take_point3(marker, code); }
  Vector2 point2(std::int32_t x_code) const {
    Vector2 p;
    p.x = real(x_code);
    p.y = real(x_code + 10);
    return p;
  }
  bool has(std::int32_t code) const { return map.has_value(marker, code); }
  bool has_any(std::initializer_list<std::int32_t> codes) const {
    return std::any_of(codes.begin(), codes.end(), [&](std::int32_t c) { return has(c); });
  }
};

// A count from the file, within its limit; the list it sizes grows only while values are left.
std::int32_t clamp_count(std::int32_t count, std::int32_t limit) { return std::clamp(count, 0, limit); }

std::optional<ContextTextColumns> take_columns(const MarkerValues& v) {
  ContextTextColumns columns;
  columns.column_type = v.i32(71);
  if (columns.column_type == 0) return std::nullopt;
  columns.count = v.i32(72);
  columns.width = v.real(44);
  columns.gutter = v.real(45);
  columns.auto_height = v.flag(73);
  columns.flow_reversed = v.flag(74);
  if (columns.column_type == 2 && !columns.auto_height) {
    const std::int32_t n = clamp_count(columns.count, kMaxListValues);
    for (std::int32_t i = 0; i < n && v.has(46); ++i) columns.heights.push_back(v.real(46));
  }
  return columns;
}

MTextContextData take_mtext(const MarkerValues& v) {
  MTextContextData m;
  m.attachment = v.i32(70);
  m.location = v.point(10);
  m.direction = v.point(11);
  m.defined_width = v.real(40);
  m.defined_height = v.real(41);
  m.extents_width = v.real(42);
  m.extents_height = v.real(43);
  m.columns = take_columns(v);
  return m;
}

BlockReferenceContextData take_block_reference(DxfSubclassMap& map) {
  MarkerValues v{map, kBlockReferenceMarker};
  BlockReferenceContextData b;
  b.rotation = v.real(50);
  b.insertion_point = v.point(10);
  b.scale.x = v.real(41);
  b.scale.y = v.real(42);
  b.scale.z = v.real(43);
  return b;
}

TextContextData take_text(DxfSubclassMap& map) {
  MarkerValues v{map, kTextMarker};
  TextContextData t;
  t.horizontal_mode = v.i16(70);
  t.rotation = v.real(50);
  t.insertion_point = v.point2(10);
  t.alignment_point = v.point2(11);
  return t;
}

DimensionContextData take_dimension(DxfSubclassMap& map, const DimensionPoints& points) {
  MarkerValues v{map, kDimensionMarker};
  DimensionContextData d;
  d.block = v.handle(2);
  d.flag_293 = v.flag(293);
  d.text_location = v.point2(10);
  d.flag_294 = v.flag(294);
  d.real_140 = v.real(140);
  d.flag_298 = v.flag(298);
  d.flag_291 = v.flag(291);
  d.flag_70 = v.flag(70);
  d.flag_292 = v.flag(292);
  d.flag_71 = v.flag(71);
  d.byte_280 = static_cast<std::uint8_t>(v.i16(280));
  d.flag_295 = v.flag(295);
  d.flag_296 = v.flag(296);
  d.flag_297 = v.flag(297);
  d.sub_kind = points.sub_kind;
  MarkerValues sub{map, points.marker};
  d.first_point = sub.point(points.first_code);
  if (points.second_code != 0) d.second_point = sub.point(points.second_code);
  return d;
}

MTextAttributeContextData take_mtext_attribute(DxfSubclassMap& map) {
  MarkerValues annot{map, kAnnotScaleMarker};
  MarkerValues text{map, map.has_value(kTextMarker, 70) ? kTextMarker : kAnnotScaleMarker};
  MarkerValues embedded{map, map.has_value(kMTextAttributeMarker, 290) ? kMTextAttributeMarker : kAnnotScaleMarker};
  MarkerValues object{map, kObjectMarker};
  MTextAttributeContextData a;
  a.horizontal_mode = text.i16(70);
  a.rotation = text.real(50) * kRadiansPerDegree;
  a.insertion_point = text.point2(10);
  a.alignment_point = text.point2(11);
  a.has_mtext = embedded.flag(290);
  // The embedded text's own version, default flag and scale are the second values of those codes.
  if (a.has_mtext && object.has(70)) {
    EmbeddedMTextContext m;
    m.class_version = object.i16(70);
    m.is_default = object.flag(290);
    m.scale_handle = annot.handle(340);
    m.text = take_mtext(annot);
    a.mtext = std::move(m);
  }
  return a;
}

LeaderContextData take_leader(DxfSubclassMap& map) {
  MarkerValues v{map, map.has_value(kLeaderMarker, 70) ? kLeaderMarker : kAnnotScaleMarker};
  LeaderContextData l;
  const std::int32_t n = clamp_count(v.i32(70), kMaxListValues);
  for (std::int32_t i = 0; i < n && v.has_any({10, 20, 30}); ++i) {
    Vector3 p;
    p.x = v.real(10);
    p.y = v.real(20);
    p.z = v.real(30);
    l.vertices.push_back(p);
  }
  l.x_direction = v.point(11);
  l.flag_290 = v.flag(290);
  l.point_12 = v.point(12);
  l.point_13 = v.point(13);
  return l;
}

FcfContextData take_fcf(DxfSubclassMap& map) {
  MarkerValues v{map, kFcfMarker};
  FcfContextData f;
  f.location = v.point(10);
  f.x_direction = v.point(11);
  return f;
}

HatchViewContextData take_hatch_view(DxfSubclassMap& map) {
  HatchViewContextData h;
  h.hatch = read_hatch_context_data(map);
  MarkerValues v{map, kHatchViewMarker};
  h.view_handle = v.handle(330);
  h.view_point = v.point(10);
  h.angle = v.real(51) * kRadiansPerDegree;
  h.flag_290 = v.flag(290);
  return h;
}

ContextData take_context_data(ContextDataKind kind, DxfSubclassMap& map, MLeaderContext& mleader) {
  if (const DimensionPoints* points = dimension_points_of(kind)) return take_dimension(map, *points);
  switch (kind) {
    case ContextDataKind::MLeader: return std::move(mleader);
    case ContextDataKind::AnnotScale: return AnnotScaleContextData{};
    case ContextDataKind::BlockReference: return take_block_reference(map);
    case ContextDataKind::Text: return take_text(map);
    case ContextDataKind::MText: return take_mtext(MarkerValues{map, kMTextMarker});
    case ContextDataKind::MTextAttribute: return take_mtext_attribute(map);
    case ContextDataKind::Leader: return take_leader(map);
    case ContextDataKind::Fcf: return take_fcf(map);
    case ContextDataKind::HatchScale: return read_hatch_context_data(map);
    case ContextDataKind::HatchView: return take_hatch_view(map);
    default: return OtherContextData{};
  }
}

bool opens_mleader_context(const DxfPair& pair) {
  const std::string_view text = pair.value_text();
  return text.size() >= 12 && text.starts_with("CONTEXT_DATA");
}

}  // namespace

HatchContextData read_hatch_context_data(DxfSubclassMap& map) {
  MarkerValues v{map, kHatchMarker};
  HatchContextData h;
  const std::int32_t lines = clamp_count(v.i32(78), kMaxHatchLines);
  // Each line is taken whole before the next.
  for (std::int32_t i = 0; i < lines && v.has_any({53, 43, 44, 45, 46, 79}); ++i) {
    HatchPatternLine line;
    line.angle = v.real(53) * kRadiansPerDegree;
    line.base_point.x = v.real(43);
    line.base_point.y = v.real(44);
    line.offset.x = v.real(45);
    line.offset.y = v.real(46);
    const std::int32_t dashes = clamp_count(v.i32(79), kMaxHatchLines);
    for (std::int32_t d = 0; d < dashes && v.has(49); ++d) line.dash_lengths.push_back(v.real(49));
    h.pattern_lines.push_back(std::move(line));
  }
  h.number_40 = v.real(40);
  h.point_10 = v.point(10);
  const std::int32_t integers = v.i32(90);
  if (integers >= 1) {
    const std::int32_t n = std::min(integers, kMaxListValues);
    for (std::int32_t i = 0; i < n && v.has(90); ++i) h.integers_90.push_back(v.i32(90));
  }
  h.flag_290 = v.flag(290);
  return h;
}

CadResult<ObjectContextData> read_object_context_data(DxfStreamReader& stream, std::string_view name) {
  const std::string upper_name = ascii_upper(name);
  const bool is_mleader = upper_name == kMLeaderName;
  ObjectContextData object;
  DxfSubclassMap map;
  MLeaderContext mleader;
  std::string marker;
  std::optional<std::string> group;
  bool owner_taken = false;

  auto read = read_record_pairs(stream, [&](const DxfPair& pair) -> CadResult<void> {
    const std::int32_t code = pair.raw_code;
    if (code == 5 && object.handle.is_null()) {
      object.handle = parse_handle_text(pair.value_text());
    } else if (code == 100) {
      marker = pair.text();
    } else if (code == 102) {
      if (pair.value_text() == "}") group.reset();
      else group = pair.text();
    } else if (code == 330 && group == "{ACAD_REACTORS") {
      object.reactors.push_back(parse_handle_text(pair.value_text()));
    } else if (code == 330 && !group && !owner_taken) {
      object.owner_handle = parse_handle_text(pair.value_text());
      owner_taken = true;
    } else if (code == 360 && group == "{ACAD_XDICTIONARY") {
      object.xdictionary_handle = parse_handle_text(pair.value_text());
    } else if (code == 300 && is_mleader && opens_mleader_context(pair)) {
      auto context_read = read_mleader_context_data(stream, mleader);
      if (!context_read) return std::unexpected(std::move(context_read.error()));
    } else {
      // Only numbers and handles are taken from the map; padded numbers of the file must parse.
      map.push_value(marker, code, std::string(pair.trimmed_text()));
    }
    return {};
  });
  if (!read) return std::unexpected(std::move(read.error()));

  MarkerValues common{map, kObjectMarker};
  object.class_version = common.i16(70);
  object.is_default = common.flag(290);
  object.scale_handle = map.take_handle(kAnnotScaleMarker, 340);
  object.context_kind = context_kind_of(upper_name);
  object.data = take_context_data(object.context_kind, map, mleader);
  return object;
}

CadResult<ObjectPtr> read_object_context_data_record(ObjectReadContext& context) {
  return share_result(read_object_context_data(context.stream(), context.name));
}

}  // namespace zaruziru::object_reading
