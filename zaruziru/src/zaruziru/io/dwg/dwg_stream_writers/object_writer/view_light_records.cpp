// Records of fixed layout around views and lighting: LIGHT, SECTIONLINE (the section symbol),
// DRAWINGVIEW (the view border), OLE2FRAME and a free-standing SEQEND.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/view_light_records.hpp"

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

// DWG fields carry no tags, so a reader finds each one by its position; adding, dropping or
// reordering a write shifts everything after it. The name goes through the object writer with the
// light's handle, not straight to the bit stream.
void write_light_body(DwgObjectWriter& w, const Light& l) {
  BitWriter& d = w.record().data;
  d.write_bit_long(l.version);
  w.write_text(l.name, l.handle());
  d.write_bit_long(l.light_type);
  d.write_bit(l.status);
  d.write_cmc_color(l.color);
  d.write_bit(l.plot_glyph);
  d.write_bit_double(l.intensity);
  d.write_3bit_double(l.position);
  d.write_3bit_double(l.target);
  d.write_bit_long(l.attenuation_type);
  d.write_bit(l.use_attenuation_limits);
  d.write_bit_double(l.attenuation_start);
  d.write_bit_double(l.attenuation_end);
  d.write_bit_double(l.hotspot_angle);
  d.write_bit_double(l.falloff_angle);
  d.write_bit(l.cast_shadows);
  d.write_bit_long(l.shadow_type);
  d.write_bit_short(l.shadow_map_size);
  d.write_byte(l.shadow_softness);
  // The photometric section is the light's own; without it the record ends here.
  if (!l.has_extended_properties) return;
  // The record can end in three ways: no presence bit, a 0 bit alone, or a 1 bit followed by the
  // fields below. The optional is read only after the bit is known to be set.
  const bool present = l.extended_properties.has_value();
  d.write_bit(present);
  if (!present) return;
  const LightExtendedProperties& x = *l.extended_properties;
  d.write_bit(x.flag);
  w.write_text(x.file_name, l.handle());
  // The arrays interleave in the record: values_70 is used at indices 0, 1, 2, 3, then 4 to 6,
  // then 7, with reals between. Looping over one array at a time would break the layout.
  d.write_bit_short(x.values_70[0]);
  d.write_bit_double(x.values_40[0]);
  d.write_bit_double(x.values_40[1]);
  d.write_bit_short(x.values_70[1]);
  d.write_bit_double(x.values_40[2]);
  d.write_bit_short(x.values_70[2]);
  d.write_bit_double(x.vector.x);
  d.write_bit_double(x.vector.y);
  d.write_bit_double(x.vector.z);
  d.write_bit_short(x.values_70[3]);
  d.write_bit_double(x.values_46[0]);
  d.write_bit_double(x.values_46[1]);
  d.write_bit_double(x.values_46[2]);
  for (std::size_t i = 4; i < 7; ++i) d.write_bit_short(x.values_70[i]);
  d.write_bit_double(x.values_46[3]);
  for (double v : x.values_50) d.write_bit_double(v);
  d.write_bit_short(x.values_70[7]);
}

void write_section_line_body(DwgObjectWriter& w, const SectionLine& s) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  d.write_bit_short(s.view_flags[0]);
  // Handles go to a stream of their own, so their place among the data writes is free, but
  // view_handle_a must precede view_handle_b.
  h.write_handle(5, s.view_handle_a);
  d.write_bit_double(s.view_real);
  h.write_handle(4, s.view_handle_b);
  d.write_bit_short(s.view_flags[1]);
  d.write_bit_short(s.symbol_flags);
  for (std::int32_t value : s.counts) d.write_bit_long(value);
  // The segments follow without a count of their own.
  for (const SectionLineVertex& v : s.vertices) {
    d.write_3bit_double(v.point);
    d.write_bit_double(v.value);
    w.write_text(v.label, s.handle());
    d.write_3bit_double(v.second_point);
    d.write_byte(v.flag);
  }
}

void write_drawing_view_body(DwgObjectWriter& w, const DrawingView& v) {
  BitWriter& d = w.record().data;
  w.record().handles.write_handle(4, v.handle_a);
  w.record().handles.write_handle(5, v.handle_b);
  d.write_bit_short(v.flags);
  // Eight raw doubles of 8 bytes each, 64 bytes in all, whatever their values; a bit double would
  // shorten 0.0 and 1.0.
  for (double value : {v.first_corner.x, v.first_corner.y, v.second_corner.x, v.second_corner.y, v.reals[0], v.reals[1],
                       v.anchor_point.x, v.anchor_point.y})
    d.write_raw_double(value);
}

void write_ole2frame_body(DwgObjectWriter& w, const Ole2Frame& f) {
  BitWriter& d = w.record().data;
  d.write_bit_short(static_cast<std::int16_t>(f.object_type));
  // Any nonzero tile mode is stored as 1, so 2 becomes 1; older families have no such field.
  if (since(w.family(), R2000)) d.write_bit_short(f.tile_mode != 0 ? 1 : 0);
  // The length and the bytes come from one local buffer, so they agree; empty data writes length
  // 0.
  const std::vector<std::uint8_t> bytes = f.binary_data();
  d.write_bit_long(static_cast<std::int32_t>(bytes.size()));
  d.write_bytes(bytes);
  if (since(w.family(), R2000)) d.write_byte(f.flag);
}

}  // namespace zaruziru
