/*
 * Decodes the two style records field by field into plain structs. The records carry no field
 * tags, so the order of the reads is the layout, and a read that is dropped or moved shifts the
 * fields behind it. Bit-coded numbers and flags come straight from `r.data`, while texts, colours
 * and handles go through `r`.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/style_objects.hpp"

namespace zaruziru {

DwgMLineStyle read_mline_style(DwgObjectReader& r, CadVersion version) {
  BitReader& d = r.data;
  DwgMLineStyle s;
  s.name = r.read_text();
  s.description = r.read_text();
  s.flags = d.read_bit_short_signed();
  s.fill_color = r.read_cmc_color();
  s.start_angle = d.read_bit_double();
  s.end_angle = d.read_bit_double();
  s.elements.resize(d.read_raw_char());  // a byte: at most 255 elements
  for (DwgMLineStyleElement& e : s.elements) {
    e.offset = d.read_bit_double();
    e.color = r.read_cmc_color();
    // Just one of the two reads takes place, as the conditional evaluates a single branch. The
    // result is 64 bits wide, so a handle value fits and a negative index keeps its sign.
    e.linetype = version >= CadVersion::AC1032 ? static_cast<std::int64_t>(r.read_handle().value)
                                               : d.read_bit_short_signed();
  }
  return s;
}

DwgMLeaderStyle read_mleader_style(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  BitReader& d = r.data;
  DwgMLeaderStyle s;
  // Read although the value is dropped, because content_type would otherwise be taken from these
  // bits.
  if (since(family, R2010)) d.read_bit_short();  // the object's version, not kept
  s.content_type = d.read_bit_short_signed();
  s.draw_mleader_order = d.read_bit_short_signed();
  s.draw_leader_order = d.read_bit_short_signed();
  s.max_leader_points = d.read_bit_long_signed();
  s.first_segment_angle = d.read_bit_double();
  s.second_segment_angle = d.read_bit_double();
  s.leader_type = d.read_bit_short_signed();
  s.leader_line_color = r.read_cmc_color();
  s.leader_linetype = r.read_handle();
  s.leader_line_weight = d.read_bit_long_signed();
  s.enable_landing = d.read_bit();
  s.landing_gap = d.read_bit_double();
  s.enable_dogleg = d.read_bit();
  s.landing_distance = d.read_bit_double();
  s.description = r.read_text();
  s.arrow_head_block = r.read_handle();
  s.arrow_head_size = d.read_bit_double();
  s.default_text = r.read_text();
  s.text_style = r.read_handle();
  s.left_attachment = d.read_bit_short_signed();
  s.right_attachment = d.read_bit_short_signed();
  s.text_angle_type = d.read_bit_short_signed();
  s.text_alignment_type = d.read_bit_short_signed();
  s.text_color = r.read_cmc_color();
  s.text_height = d.read_bit_double();
  s.text_frame = d.read_bit();
  s.always_align_text_left = d.read_bit();
  s.align_space = d.read_bit_double();
  s.block_content = r.read_handle();
  s.block_color = r.read_cmc_color();
  s.block_scale = d.read_point3();
  s.enable_block_scale = d.read_bit();
  s.block_rotation = d.read_bit_double();
  s.enable_block_rotation = d.read_bit();
  s.block_connection_type = d.read_bit_short_signed();
  s.scale = d.read_bit_double();
  // Annotative before overwrite property value, as the record is written (see the writer).
  s.annotative = d.read_bit();
  s.overwrite_property_value = d.read_bit();
  s.break_gap_size = d.read_bit_double();
  // Older records end with the break gap size; for them the three attachment fields keep their
  // starting value of 0.
  if (since(family, R2010)) {
    s.attachment_direction = d.read_bit_short_signed();
    s.bottom_attachment = d.read_bit_short_signed();
    s.top_attachment = d.read_bit_short_signed();
  }
  // Depends on `version` and not on `family`, which is why the function takes both.
  if (version >= CadVersion::AC1027) s.unnamed_flag = d.read_bit();
  return s;
}

}  // namespace zaruziru
