// The LEADER and MLINE records.
#include <algorithm>
#include <cmath>

#include "zaruziru/basic_types/unicode_text.hpp"

#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/leader_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

// The stored plane origin, or the first vertex when none is stored (a NaN counts as stored).
Vector3 leader_plane_origin(const Leader& l) {
  const Vector3& p = l.plane_origin;
  if (!(p.x == 0.0 && p.y == 0.0 && p.z == 0.0)) return p;
  return l.vertices.empty() ? Vector3{} : l.vertices.front();
}

}  // namespace

void write_leader_body(DwgObjectWriter& w, const Leader& l) {
  BitWriter& d = w.record().data;
  d.write_bit(l.first_flag);
  d.write_bit_short(l.annotation_type);
  d.write_bit_short(l.spline_path ? 1 : 0);
  d.write_bit_long(static_cast<std::int32_t>(l.vertices.size()));
  for (const Vector3& v : l.vertices) d.write_3bit_double(v);
  d.write_3bit_double(leader_plane_origin(l));
  d.write_3bit_double(l.normal);
  d.write_3bit_double(l.horizontal_direction);
  d.write_3bit_double(l.block_offset);
  if (w.version() >= CadVersion::AC1014) d.write_3bit_double(l.annotation_offset);
  if (w.family() == R13) d.write_bit_double(l.dimension_gap);
  if (w.version() <= CadVersion::AC1021) {
    d.write_bit_double(l.text_height);
    d.write_bit_double(l.text_width);
  }
  d.write_bit(l.hookline_direction);
  d.write_bit(l.arrowhead_enabled);
  if (w.family() == R13) {
    // Before AC1015 the hookline flag is bit 3 of the arrowhead type.
    const auto type = static_cast<std::uint16_t>(l.arrowhead_type);
    d.write_bit_short(static_cast<std::int16_t>(l.has_hookline ? type | 8u : type & ~8u));
    d.write_bit_double(l.arrowhead_size);
    d.write_bit(l.r13_flags[0]);
    d.write_bit(l.r13_flags[1]);
    d.write_bit_short(l.extra_value);
    d.write_bit_short(l.by_block_color);
  } else {
    d.write_bit_short(l.extra_value);
  }
  d.write_bit(l.trailing_flags[0]);
  d.write_bit(l.trailing_flags[1]);
  BitWriter& h = w.record().handles;
  h.write_handle(5, l.annotation_handle);
  const DimStyle* style = w.document().dim_styles.get(l.dimension_style);
  h.write_handle(5, style ? style->handle : Handle{});
}

void write_mline_body(DwgObjectWriter& w, const MLine& m) {
  BitWriter& d = w.record().data;
  d.write_bit_double(m.scale);
  d.write_byte(m.justification);
  d.write_3bit_double(m.start_point);
  d.write_3bit_double(m.normal);
  // The record's open/closed word: 3 closed, 1 open. The other flag bits (has vertices, suppressed
  // caps) are no part of it.
  d.write_bit_short(static_cast<std::int16_t>((m.flags & 2) != 0 ? 3 : 1));
  // Every vertex carries as many lines as the record says; missing lists are empty.
  const std::size_t lines = static_cast<std::size_t>(std::clamp<std::int64_t>(m.style_element_count, 0, 255));
  d.write_byte(static_cast<std::uint8_t>(lines));
  d.write_bit_short(static_cast<std::int16_t>(m.vertices.size()));
  bool dropped = false;
  for (const MLineVertex& v : m.vertices) {
    d.write_3bit_double(v.position);
    d.write_3bit_double(v.direction);
    d.write_3bit_double(v.miter_direction);
    dropped = dropped || v.elements.size() > lines;
    for (std::size_t i = 0; i < lines; ++i) {
      static const MLineElement kEmpty;
      const MLineElement& e = i < v.elements.size() ? v.elements[i] : kEmpty;
      d.write_bit_short(static_cast<std::int16_t>(e.parameters.size()));
      for (double p : e.parameters) d.write_bit_double(p);
      d.write_bit_short(static_cast<std::int16_t>(e.area_fill_parameters.size()));
      for (double p : e.area_fill_parameters) d.write_bit_double(p);
    }
  }
  if (dropped) w.note(m.handle(), "multiline vertices with more lines than the record keep its count");
  Handle style = m.style_handle.value_or(Handle{});
  if (style.value == 0)
    for (const auto& [h, object] : w.document().objects)
      if (const auto* s = object->get_if<MLineStyle>(); s && ascii_iequals(s->name, m.style_name)) {
        style = h;
        break;
      }
  // A multiline without a style of its own is drawn in the drawing's current one.
  if (style.value == 0) style = w.document().header.current_mline_style_handle;
  w.record().handles.write_handle(5, style);
}

}  // namespace zaruziru
