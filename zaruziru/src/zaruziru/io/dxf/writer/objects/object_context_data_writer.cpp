// Object context data: the geometry an annotative entity takes at one annotation scale, one record
// per scale, each opened by the two subclasses every kind shares.
#include <array>

#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/mleader_context.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/dxf/writer/records/record_values.hpp"

namespace zaruziru {

namespace {

using dxf_record_values::kDegreesPerRadian;

// Writes one context data record: the head, the two shared subclasses with the class version,
// default flag and scale handle, then a body picked by the type the data variant holds. Larger
// bodies have their own helpers, and the multi-line text and hatch runs serve two kinds each.
// Dimensions go through a table whose row gives the record's class, the last subclass marker and
// the point codes, so name and body agree. The order of the write calls is the order of the groups
// in the file.
struct DimensionContextRow {
  ContextDataKind kind;  // whose class name the record takes
  std::string_view marker;
  std::int32_t first_code;
  std::int32_t second_code;  // 0: the kind has one point
};

// By DimensionContextKind.
constexpr std::array<DimensionContextRow, 6> kDimensionRows = {{
    {ContextDataKind::AlignedDimension, "AcDbAlignedDimensionObjectContextData", 11, 0},
    {ContextDataKind::AngularDimension, "AcDbAngularDimensionObjectContextData", 11, 0},
    {ContextDataKind::DiametricDimension, "AcDbDiametricDimensionObjectContextData", 11, 12},
    {ContextDataKind::RadialDimension, "AcDbRadialDimensionObjectContextData", 11, 0},
    {ContextDataKind::RadialDimensionLarge, "AcDbRadialDimensionLargeObjectContextData", 12, 13},
    {ContextDataKind::OrdinateDimension, "AcDbOrdinateDimensionObjectContextData", 11, 12},
}};

// The enum value is the row index, so the table must keep the order of DimensionContextKind. A
// value outside the table, such as 6, falls back to row 0, the aligned dimension, instead of
// reading past the end.
const DimensionContextRow& dimension_row(DimensionContextKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return kDimensionRows[i < kDimensionRows.size() ? i : 0];
}

// The shared run of a multi-line text context and of the text embedded in an attribute's context.
void write_mtext_context(DxfStreamWriter& w, const MTextContextData& m) {
  w.write_i16(70, static_cast<std::int16_t>(m.attachment));
  w.write_point3(10, m.location);
  w.write_point3(11, m.direction);
  w.write_double(40, m.defined_width);
  w.write_double(41, m.defined_height);
  w.write_double(42, m.extents_width);
  w.write_double(43, m.extents_height);
  // Missing columns count as type 0, which ends the run right after group 71. The dereference
  // below is therefore reached only when columns are present.
  const std::int32_t column_type = m.columns ? m.columns->column_type : 0;
  w.write_i16(71, static_cast<std::int16_t>(column_type));
  if (column_type == 0) return;
  const ContextTextColumns& c = *m.columns;
  w.write_i16(72, static_cast<std::int16_t>(c.count));
  w.write_double(44, c.width);
  w.write_double(45, c.gutter);
  w.write_i16(73, c.auto_height ? 1 : 0);
  w.write_i16(74, c.flow_reversed ? 1 : 0);
  // Single heights go out, one group 46 each, only for column type 2 without automatic height.
  // Other column types end at group 74.
  if (column_type == 2 && !c.auto_height)
    for (double h : c.heights) w.write_double(46, h);
}

void write_hatch_context_data(DxfStreamWriter& w, const HatchContextData& h) {
  w.write_string(100, "AcDbHatchObjectContextData");
  // Counts are nested: 78 gives the number of lines, and each line gives its own number of dashes
  // in 79. Two lines with two dashes and none write 78 = 2, then the first line with 79 = 2 and
  // two 49s, then the second with 79 = 0 and no 49.
  w.write_i16(78, static_cast<std::int16_t>(h.pattern_lines.size()));
  for (const HatchPatternLine& line : h.pattern_lines) {
    w.write_double(53, line.angle * kDegreesPerRadian);
    w.write_double(43, line.base_point.x);
    w.write_double(44, line.base_point.y);
    w.write_double(45, line.offset.x);
    w.write_double(46, line.offset.y);
    w.write_i16(79, static_cast<std::int16_t>(line.dash_lengths.size()));
    for (double d : line.dash_lengths) w.write_double(49, d);
  }
  w.write_double(40, h.number_40);
  w.write_point3(10, h.point_10);
  // The count and the values share code 90, so the count must come first. The values 5, 6, 7 are
  // written as 90 four times: 3, 5, 6, 7.
  w.write_i32(90, static_cast<std::int32_t>(h.integers_90.size()));
  for (std::int32_t v : h.integers_90) w.write_i32(90, v);
  w.write_bool(290, h.flag_290);
}

void write_dimension(DxfStreamWriter& w, const DimensionContextData& d) {
  w.write_string(100, "AcDbDimensionObjectContextData");
  w.write_handle(2, d.block);
  w.write_bool(293, d.flag_293);
  w.write_point2(10, d.text_location);
  // The text location is a 2D point, so its third coordinate is written separately as a fixed 0.
  w.write_double(30, 0.0);
  w.write_bool(294, d.flag_294);
  w.write_double(140, d.real_140);
  w.write_bool(298, d.flag_298);
  w.write_bool(291, d.flag_291);
  // Groups 70 and 71 are 16-bit integer codes, so these two flags go out as 1 or 0 and not through
  // write_bool like those in the 290 range.
  w.write_i16(70, d.flag_70 ? 1 : 0);
  w.write_bool(292, d.flag_292);
  w.write_i16(71, d.flag_71 ? 1 : 0);
  w.write_i16(280, d.byte_280);
  w.write_bool(295, d.flag_295);
  w.write_bool(296, d.flag_296);
  w.write_bool(297, d.flag_297);
  // The kind's own subclass follows the shared dimension groups. A large radial dimension writes
  // its points under 12 and 13; an aligned one writes the first under 11, and its second point is
  // not written.
  const DimensionContextRow& row = dimension_row(d.sub_kind);
  w.write_string(100, row.marker);
  w.write_point3(row.first_code, d.first_point);
  if (row.second_code != 0) w.write_point3(row.second_code, d.second_point);
}

void write_mtext_attribute(DxfStreamWriter& w, const MTextAttributeContextData& a) {
  w.write_i16(70, a.horizontal_mode);
  w.write_double(50, a.rotation * kDegreesPerRadian);
  w.write_point2(10, a.insertion_point);
  w.write_point2(11, a.alignment_point);
  w.write_bool(290, a.has_mtext);
  // The embedded text needs both the flag and the data; when either is absent the attribute's body
  // ends at group 290.
  if (!a.has_mtext || !a.mtext) return;
  const EmbeddedMTextContext& m = *a.mtext;
  // The embedded text repeats the two shared subclasses with its own class version, default flag
  // and scale handle, which are separate from those of the enclosing record.
  w.write_string(101, "Embedded Object");
  w.write_string(100, "AcDbObjectContextData");
  w.write_i16(70, m.class_version);
  w.write_bool(290, m.is_default);
  w.write_string(100, "AcDbAnnotScaleObjectContextData");
  w.write_handle(340, m.scale_handle);
  write_mtext_context(w, m.text);
}

void write_leader(DxfStreamWriter& w, const LeaderContextData& l) {
  w.write_string(100, "AcDbLeaderObjectContextData");
  // The vertex count precedes the points, one group 10 point for each vertex; an empty leader
  // writes 0 and goes straight on to the direction.
  w.write_i16(70, static_cast<std::int16_t>(l.vertices.size()));
  for (const Vector3& p : l.vertices) w.write_point3(10, p);
  w.write_point3(11, l.x_direction);
  w.write_bool(290, l.flag_290);
  w.write_point3(12, l.point_12);
  w.write_point3(13, l.point_13);
}

// The body after the two shared subclasses, by the payload the record holds.
void write_context_body(DxfStreamWriter& w, CadVersion version, const ContextData& data) {
  // The lambda is instantiated once for each payload type, and if constexpr keeps only the branch
  // of that type, so a branch can use members the other types lack. A type without a branch writes
  // nothing here.
  std::visit(
      [&](const auto& d) {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, BlockReferenceContextData>) {
          w.write_string(100, "AcDbBlkRefObjectContextData");
          w.write_double(50, d.rotation);
          w.write_point3(10, d.insertion_point);
          w.write_double(41, d.scale.x);
          w.write_double(42, d.scale.y);
          w.write_double(43, d.scale.z);
        } else if constexpr (std::is_same_v<T, TextContextData>) {
          w.write_string(100, "AcDbTextObjectContextData");
          w.write_i16(70, d.horizontal_mode);
          w.write_double(50, d.rotation);
          w.write_point2(10, d.insertion_point);
          w.write_point2(11, d.alignment_point);
        } else if constexpr (std::is_same_v<T, MTextContextData>) {
          w.write_string(100, "AcDbMTextObjectContextData");
          write_mtext_context(w, d);
        } else if constexpr (std::is_same_v<T, DimensionContextData>) {
          write_dimension(w, d);
        } else if constexpr (std::is_same_v<T, MLeaderContext>) {
          w.write_string(100, "AcDbMLeaderObjectContextData");
          // This is the one body that depends on the file version, which is why the version is
          // passed down to the visitor.
          write_mleader_context_data(w, version, d, AbsentLineHandles::LeftOut);
        } else if constexpr (std::is_same_v<T, MTextAttributeContextData>) {
          write_mtext_attribute(w, d);
        } else if constexpr (std::is_same_v<T, LeaderContextData>) {
          write_leader(w, d);
        } else if constexpr (std::is_same_v<T, FcfContextData>) {
          w.write_string(100, "AcDbFcfObjectContextData");
          w.write_point3(10, d.location);
          w.write_point3(11, d.x_direction);
        } else if constexpr (std::is_same_v<T, HatchContextData>) {
          write_hatch_context_data(w, d);
        } else if constexpr (std::is_same_v<T, HatchViewContextData>) {
          // A hatch view record is a hatch record with one more subclass, so the whole hatch part
          // goes first and the view's marker and groups follow.
          write_hatch_context_data(w, d.hatch);
          w.write_string(100, "AcDbHatchViewContextData");
          w.write_handle(330, d.view_handle);
          w.write_point3(10, d.view_point);
          w.write_double(51, d.angle * kDegreesPerRadian);
          w.write_bool(290, d.flag_290);
        }
        // The annotation-scale kind and the kinds without a name of their own end after the scale.
      },
      data);
}

}  // namespace

void write_object_record(ObjectSection& o, const ObjectContextData& c) {
  DxfStreamWriter& w = o.w;
  // A dimension's record is named after the kind of its dimension.
  const auto* dimension = std::get_if<DimensionContextData>(&c.data);
  // The name comes from the same table row that later gives the marker and point codes, fallback
  // included. Other payloads use the object's own type name.
  const std::string_view name =
      dimension ? context_data_dxf_name(dimension_row(dimension->sub_kind).kind) : c.dxf_name();
  // This head form writes the reactor group but no extension dictionary.
  o.head(name, c, ObjectHead::ReactorsOnly);
  w.write_string(100, "AcDbObjectContextData");
  w.write_i16(70, c.class_version);
  w.write_bool(290, c.is_default);
  w.write_string(100, "AcDbAnnotScaleObjectContextData");
  w.write_handle(340, c.scale_handle);
  write_context_body(w, o.section.version, c.data);
}

}  // namespace zaruziru
