// Annotation context-data records: one per annotation scale of an annotative entity. The head is
// shared; the rest follows the kind. Angles the document keeps in degrees go to the record in
// radians.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/context_data_record.hpp"

#include <numbers>

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/multileader_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
constexpr std::int32_t kColumnsWithHeights = 2;

void write_columns(BitWriter& d, const std::optional<ContextTextColumns>& columns) {
  const std::int32_t type = columns ? columns->column_type : 0;
  d.write_bit_long(type);
  if (type == 0) return;
  const ContextTextColumns& c = *columns;
  d.write_bit_long(type == kColumnsWithHeights && !c.auto_height ? static_cast<std::int32_t>(c.heights.size()) : c.count);
  d.write_bit_double(c.width);
  d.write_bit_double(c.gutter);
  d.write_bit(c.auto_height);
  d.write_bit(c.flow_reversed);
  if (type == kColumnsWithHeights && !c.auto_height)
    for (double h : c.heights) d.write_bit_double(h);
}

// The frame of a multi-line text context, in a record of its own as in the text embedded in an
// attribute's context: the x direction (the DXF form's 11) before the insertion point (its 10).
void write_mtext_frame(BitWriter& d, const MTextContextData& m) {
  d.write_bit_long(m.attachment);
  d.write_3bit_double(m.direction);
  d.write_3bit_double(m.location);
  d.write_bit_double(m.defined_width);
  d.write_bit_double(m.defined_height);
  d.write_bit_double(m.extents_width);
  d.write_bit_double(m.extents_height);
  write_columns(d, m.columns);
}

void write_text_part(BitWriter& d, std::int16_t horizontal_mode, double rotation_radians, const Vector2& insertion,
                     const Vector2& alignment) {
  d.write_bit_short(horizontal_mode);
  d.write_bit_double(rotation_radians);
  d.write_raw_point2(insertion.x, insertion.y);
  d.write_raw_point2(alignment.x, alignment.y);
}

void write_hatch_part(BitWriter& d, const HatchContextData& h) {
  d.write_bit_short(static_cast<std::int16_t>(h.pattern_lines.size()));
  for (const HatchPatternLine& line : h.pattern_lines) {
    d.write_bit_double(line.angle);
    d.write_2bit_double(line.base_point.x, line.base_point.y);
    d.write_2bit_double(line.offset.x, line.offset.y);
    d.write_bit_short(static_cast<std::int16_t>(line.dash_lengths.size()));
    for (double dash : line.dash_lengths) d.write_bit_double(dash);
  }
  d.write_bit_double(h.number_40);
  d.write_bit_double(h.point_10.x);
  d.write_bit_double(h.point_10.y);
  d.write_bit_double(h.point_10.z);
  d.write_bit_long(static_cast<std::int32_t>(h.integers_90.size()));
  for (std::int32_t v : h.integers_90) d.write_bit_long(v);
  d.write_bit(h.flag_290);
}

bool has_second_point(DimensionContextKind kind) {
  return kind == DimensionContextKind::Diametric || kind == DimensionContextKind::RadialLarge ||
         kind == DimensionContextKind::Ordinate;
}

// A multileader context in a context-data object. The object form counts its roots as a zero
// count, its five bits, then 1 for two roots, or 0 and then 1 for one or 0 for none; a context
// without roots always takes that form, as readers expect it there. A context read with a count of
// its own, or with more roots than the object form can count, keeps the count.
void write_object_form_context(DwgObjectWriter& w, const MLeaderContext& c) {
  const std::size_t roots = c.leaders.size();
  if (roots > 2 || (roots > 0 && !c.object_form)) {
    write_multileader_context(w, c);
    return;
  }
  BitWriter& d = w.record().data;
  d.write_bit_long(0);
  for (int i = 0; i < 5; ++i) d.write_bit(((c.object_form_bits >> i) & 1u) != 0);
  d.write_bit(roots == 2);
  if (roots < 2) d.write_bit(roots == 1);
  write_multileader_context_after_count(w, c);
}

}  // namespace

// A generic context is the head alone; any other kind needs the values of its tail.
bool context_data_writable(const ObjectContextData& context) {
  return context.context_kind == ContextDataKind::Generic || !std::holds_alternative<OtherContextData>(context.data);
}

void write_context_data_body(DwgObjectWriter& w, const ObjectContextData& c) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  d.write_bit_short(c.class_version);
  d.write_bit(c.is_default);
  h.write_handle(5, c.scale_handle);
  if (c.context_kind == ContextDataKind::Generic) return;
  std::visit(
      [&](const auto& in) {
        using T = std::decay_t<decltype(in)>;
        if constexpr (std::is_same_v<T, FcfContextData>) {
          d.write_3bit_double(in.location);
          d.write_3bit_double(in.x_direction);
        } else if constexpr (std::is_same_v<T, TextContextData>) {
          write_text_part(d, in.horizontal_mode, in.rotation * kRadiansPerDegree, in.insertion_point, in.alignment_point);
        } else if constexpr (std::is_same_v<T, MTextContextData>) {
          write_mtext_frame(d, in);
        } else if constexpr (std::is_same_v<T, BlockReferenceContextData>) {
          d.write_bit_double(in.rotation * kRadiansPerDegree);
          d.write_3bit_double(in.insertion_point);
          d.write_3bit_double(in.scale);
        } else if constexpr (std::is_same_v<T, LeaderContextData>) {
          d.write_bit_long(static_cast<std::int32_t>(in.vertices.size()));
          for (const Vector3& v : in.vertices) d.write_3bit_double(v);
          d.write_3bit_double(in.x_direction);
          d.write_bit(in.flag_290);
          d.write_3bit_double(in.point_12);
          d.write_3bit_double(in.point_13);
        } else if constexpr (std::is_same_v<T, DimensionContextData>) {
          d.write_raw_point2(in.text_location.x, in.text_location.y);
          d.write_bit(in.flag_294);
          d.write_bit_double(in.real_140);
          for (bool f : {in.flag_293, in.flag_298, in.flag_291, in.flag_70, in.flag_292, in.flag_71}) d.write_bit(f);
          d.write_byte(in.byte_280);
          for (bool f : {in.flag_295, in.flag_296, in.flag_297}) d.write_bit(f);
          d.write_3bit_double(in.first_point);
          if (has_second_point(in.sub_kind)) d.write_3bit_double(in.second_point);
          h.write_handle(5, in.block);
        } else if constexpr (std::is_same_v<T, MLeaderContext>) {
          write_object_form_context(w, in);
        } else if constexpr (std::is_same_v<T, MTextAttributeContextData>) {
          write_text_part(d, in.horizontal_mode, in.rotation, in.insertion_point, in.alignment_point);
          const bool embedded = in.has_mtext && in.mtext.has_value();
          d.write_bit(embedded);
          if (embedded) {
            const EmbeddedMTextContext& m = *in.mtext;
            d.write_bit_long(static_cast<std::int32_t>(m.reactors.size()));
            d.write_bit(!m.xdictionary_handle.has_value());
            if (w.version() >= CadVersion::AC1027) d.write_bit(m.data_storage_flag);
            d.write_bit_short(m.class_version);
            d.write_bit(m.is_default);
            write_mtext_frame(d, m.text);
            h.write_handle(4, m.owner_handle);
            for (Handle reactor : m.reactors) h.write_handle(4, reactor);
            if (m.xdictionary_handle) h.write_handle(3, *m.xdictionary_handle);
            h.write_handle(5, m.scale_handle);
          }
        } else if constexpr (std::is_same_v<T, HatchContextData>) {
          write_hatch_part(d, in);
        } else if constexpr (std::is_same_v<T, HatchViewContextData>) {
          write_hatch_part(d, in.hatch);
          d.write_bit_double(in.view_point.x);
          d.write_bit_double(in.view_point.y);
          d.write_bit_double(in.view_point.z);
          d.write_bit_double(in.angle);
          d.write_bit(in.flag_290);
          h.write_handle(2, in.view_handle);
        }
      },
      c.data);
}

}  // namespace zaruziru
