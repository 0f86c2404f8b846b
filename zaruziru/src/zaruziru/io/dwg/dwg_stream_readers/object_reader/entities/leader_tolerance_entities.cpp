/*
 * Decodes leader and tolerance bodies in stored order, where a wrongly included or skipped field
 * would misplace all that follow. The family separates the early layout from later ones, and the
 * leader also needs the exact version for differences the family does not show.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/leader_tolerance_entities.hpp"

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_counts.hpp"

namespace zaruziru {

DwgLeader read_leader(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  DwgLeader l;
  BitReader& d = r.data;
  l.leading_flag = d.read_bit();
  l.annotation_type = d.read_bit_short_signed();
  l.path_type = d.read_bit_short_signed();
  // Sizes the list to the bounded count first; the loop then fills each slot.
  l.vertices.resize(d.bounded_count(d.read_bit_long_signed(), kMaxListCount, kMin3BdBits));
  for (auto& v : l.vertices) v = d.read_point3();
  l.end_point_projection = d.read_point3();
  l.normal = d.read_point3();
  l.horizontal_direction = d.read_point3();
  l.block_offset = d.read_point3();
  if (version >= CadVersion::AC1014) l.annotation_offset = d.read_point3();
  const bool early = family == R13;
  if (early) l.dimension_gap = d.read_bit_double();
  // The upper bound is inclusive; later versions leave both sizes at 0.
  if (version <= CadVersion::AC1021) {
    l.text_height = d.read_bit_double();
    l.text_width = d.read_bit_double();
  }
  l.hook_line_on_x_direction = d.read_bit();
  l.arrowhead_on = d.read_bit();
  // The short after the flags is the arrowhead type in AC1012 and AC1014 only.
  const std::int16_t short_after_flags = d.read_bit_short_signed();
  if (early) {
    l.arrowhead_type = short_after_flags;
    l.arrowhead_size = d.read_bit_double();
    l.further_flags[0] = d.read_bit();
    l.further_flags[1] = d.read_bit();
    l.further_shorts[0] = d.read_bit_short_signed();
    l.further_shorts[1] = d.read_bit_short_signed();
  } else {
    // Later records hold one short here, so further_shorts[1] stays 0 and further_flags[0] and [1]
    // stay false.
    l.further_shorts[0] = short_after_flags;
  }
  // Read in every version, always into slots 2 and 3, so an index means the same field whichever
  // branch ran.
  l.further_flags[2] = d.read_bit();
  l.further_flags[3] = d.read_bit();
  l.annotation = r.read_handle();
  l.dimension_style = r.read_handle();
  return l;
}

DwgTolerance read_tolerance(DwgObjectReader& r, std::uint8_t family) {
  DwgTolerance t;
  BitReader& d = r.data;
  // Other families store none of these three, so the height stays 0.18 and the gap 0.09.
  if (family == R13) {
    t.leading_short = d.read_bit_short_signed();
    t.text_height = d.read_bit_double();
    t.dimension_gap = d.read_bit_double();
  }
  t.insertion_point = d.read_point3();
  t.x_direction = d.read_point3();
  t.normal = d.read_point3();
  t.text = r.read_text();
  t.dimension_style = r.read_handle();
  return t;
}

}  // namespace zaruziru
