/*
 * Decodes the bodies of text-bearing records, value by value in stream order, into plain structs.
 * TEXT, ATTRIB and ATTDEF share one text data reader with two layouts, and the readers of whole
 * records add the style handle, which comes later in the stream. Most layout differences follow
 * the family, but AC1032 shares a family with AC1024, so its additions are tested on the version.
 * Values that are not kept are still read, because the next one starts where the last one ended.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/text_entities.hpp"

#include <algorithm>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_counts.hpp"

namespace zaruziru {

namespace {

// MTEXT background flag bits.
constexpr std::uint32_t kBackgroundFill = 1;
// Counts only together with the version test in has_background_data.
constexpr std::uint32_t kBackgroundTextFrame = 16;  // AC1032
// The one column type that can store a height for each column.
constexpr std::int16_t kDynamicColumnsWithHeights = 2;
// ATTRIB and ATTDEF types from 2 on carry a multi-line text block.
constexpr std::uint8_t kMultilineAttribute = 2;

// From AC1015: a flag byte leaves out the values that take their defaults, and the alignment point
// is stored against the insertion point.
DwgTextData read_text_data_compact(DwgObjectReader& r) {
  using namespace text_data_flag;
  BitReader& d = r.data;
  DwgTextData t;
  // A set bit means absent: with 0xFF only the insertion x and y, extrusion, thickness, height and
  // text are read, and the rest keep their defaults, such as a width factor of 1.
  const std::uint8_t flags = d.read_raw_char();
  if (!(flags & kNoElevation)) t.elevation = d.read_raw_double();
  t.insertion_point.x = d.read_raw_double();
  t.insertion_point.y = d.read_raw_double();
  t.alignment_point_stored = !(flags & kNoAlignmentPoint);
  if (t.alignment_point_stored) {
    // The insertion coordinate is the default here, so it must be read first; an alignment x equal
    // to the insertion x needs no value of its own in the record.
    t.alignment_point.x = d.read_default_double(t.insertion_point.x);
    t.alignment_point.y = d.read_default_double(t.insertion_point.y);
  }
  // The record holds one elevation for both points. The alignment point gets it even when its x
  // and y were left out.
  t.insertion_point.z = t.elevation;
  t.alignment_point.z = t.elevation;
  t.extrusion = d.read_extrusion();
  t.thickness = d.read_thickness();
  if (!(flags & kNoObliqueAngle)) t.oblique_angle = d.read_raw_double();
  if (!(flags & kNoRotation)) t.rotation = d.read_raw_double();
  // No flag bit covers the height, so it is read unconditionally.
  t.height = d.read_raw_double();
  if (!(flags & kNoWidthFactor)) t.width_factor = d.read_raw_double();
  t.value = r.read_text();
  if (!(flags & kNoGenerationFlags)) t.generation_flags = d.read_bit_short();
  if (!(flags & kNoHorizontalAlignment)) t.horizontal_alignment = d.read_bit_short();
  if (!(flags & kNoVerticalAlignment)) t.vertical_alignment = d.read_bit_short();
  return t;
}

// The layout before AC1015 leaves nothing out. alignment_point_stored stays false although the
// point is read, so that member tells something only for the compact layout.
DwgTextData read_text_data_full(DwgObjectReader& r) {
  BitReader& d = r.data;
  DwgTextData t;
  t.elevation = d.read_bit_double();
  const Vector2 insertion = d.read_raw_point2();
  const Vector2 alignment = d.read_raw_point2();
  t.insertion_point = {insertion.x, insertion.y, t.elevation};
  t.alignment_point = {alignment.x, alignment.y, t.elevation};
  t.extrusion = d.read_point3();
  t.thickness = d.read_bit_double();
  t.oblique_angle = d.read_bit_double();
  t.rotation = d.read_bit_double();
  t.height = d.read_bit_double();
  t.width_factor = d.read_bit_double();
  t.value = r.read_text();
  t.generation_flags = d.read_bit_short();
  t.horizontal_alignment = d.read_bit_short();
  t.vertical_alignment = d.read_bit_short();
  return t;
}

// Tells whether the three background values follow. Flags of 16 bring them in AC1032 but not in
// AC1018; flags of 1 bring them in both.
bool has_background_data(std::uint32_t flags, CadVersion version) {
  return (flags & kBackgroundFill) != 0 || (version >= CadVersion::AC1032 && (flags & kBackgroundTextFrame) != 0);
}

// Call only when has_background_data holds, otherwise this consumes values that belong to the next
// part of the record.
void read_background(DwgObjectReader& r, DwgMText& m) {
  m.background_scale = r.data.read_bit_double();
  m.background_color = r.read_cmc_color();
  m.background_transparency = r.data.read_bit_long();
}

// The column block of AC1032 records, after its leading bit.
void read_column_block(DwgObjectReader& r, DwgMText& m) {
  BitReader& d = r.data;
  // Everything up to the column type is read and dropped. The doubles can't be skipped by a fixed
  // distance, since the length of a bit double depends on its prefix.
  d.read_bit_short();
  d.read_bit();
  r.read_handle();
  d.read_bit_long();
  for (int i = 0; i < 10; ++i) d.read_bit_double();
  MTextColumns& c = m.columns;
  c.type = d.read_bit_short_signed();
  // Type 0 ends the block here; no count, width or heights follow.
  if (c.type == 0) return;
  const std::int32_t count = d.read_bit_long_signed();
  // A stored count of -1 becomes 0. The unclamped count is kept for sizing the heights below.
  c.count = std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(kMaxListCount));
  c.width = d.read_bit_double();
  c.gutter = d.read_bit_double();
  c.auto_height = d.read_bit();
  c.flow_reversed = d.read_bit();
  if (c.type == kDynamicColumnsWithHeights && !c.auto_height) {
    // Bounded by the data as well as by the maximum, so heights may hold fewer entries than count
    // says.
    c.heights.resize(d.bounded_count(count, kMaxListCount, kMinBdBits));
    for (auto& h : c.heights) h = d.read_bit_double();
  }
}

void read_column_block_bit(DwgObjectReader& r, DwgMText& m) {
  const bool has_columns = r.data.read_bit();
  // Stored inverted, so that the default of false also fits older records, which have no such bit.
  m.no_column_block = !has_columns;
  if (has_columns) read_column_block(r, m);
}

// ATTRIB and ATTDEF up to their lock-position bit.
DwgAttribute read_attribute_common(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  DwgAttribute a;
  BitReader& d = r.data;
  // Leaves the style handle empty; both callers fill it after their own remaining values.
  a.text = read_text_data(r, family);
  if (since(family, R2010)) a.version = d.read_raw_char();
  if (version >= CadVersion::AC1032) {
    a.type = d.read_raw_char();
    if (a.type >= kMultilineAttribute) {
      DwgMText block = read_embedded_mtext(r, CadVersion::AC1032);
      // The block's text replaces the plain value unless it is empty. It is copied here because
      // the next line moves the block away.
      if (!block.text.empty()) a.text.value = block.text;
      a.multiline_text = std::move(block);
      // Annotative data: its bytes, a handle and a short, none of them kept.
      const std::int16_t size = d.read_bit_short_signed();
      // With a size of 0 or less, the handle and the short are absent too.
      if (size > 0) {
        const std::size_t bytes = d.bounded_count(size, static_cast<std::size_t>(size), kRcBits);
        // Positions count bits, so 12 bytes move the reader 96 bits on.
        d.set_position(d.position() + static_cast<std::int64_t>(bytes) * 8);
        r.read_handle();
        d.read_bit_short();
      }
    }
  }
  a.tag = r.read_text();
  a.field_length = d.read_bit_short();
  a.flags = d.read_raw_char();
  if (since(family, R2007)) a.lock_position = d.read_bit();
  return a;
}

}  // namespace

// Leaves style unset, because its handle sits elsewhere in each record: right after this data in
// TEXT, after the lock position in ATTRIB and after the prompt in ATTDEF.
DwgTextData read_text_data(DwgObjectReader& r, std::uint8_t family) {
  return since(family, R2000) ? read_text_data_compact(r) : read_text_data_full(r);
}

DwgTextData read_text_entity(DwgObjectReader& r, std::uint8_t family) {
  DwgTextData t = read_text_data(r, family);
  t.style = r.read_handle();
  return t;
}

DwgAttribute read_attribute(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  DwgAttribute a = read_attribute_common(r, family, version);
  a.text.style = r.read_handle();
  return a;
}

DwgAttribute read_attribute_definition(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  DwgAttribute a = read_attribute_common(r, family, version);
  // This byte is not kept, but it stands before the prompt from AC1024 on.
  if (since(family, R2010)) r.data.read_raw_char();
  a.prompt = r.read_text();
  a.text.style = r.read_handle();
  return a;
}

// The family and version must belong to the same file: the family decides on the rectangle height,
// line spacing and background flags, the version on the frame bit and the column block.
DwgMText read_mtext(DwgObjectReader& r, std::uint8_t family, CadVersion version) {
  DwgMText m;
  BitReader& d = r.data;
  m.insertion_point = d.read_point3();
  m.extrusion = d.read_point3();
  m.x_axis_direction = d.read_point3();
  m.rectangle_width = d.read_bit_double();
  if (since(family, R2007)) m.rectangle_height = d.read_bit_double();
  m.text_height = d.read_bit_double();
  m.attachment = d.read_bit_short();
  m.drawing_direction = d.read_bit_short();
  m.extents_height = d.read_bit_double();
  m.extents_width = d.read_bit_double();
  m.text = r.read_text();
  m.style = r.read_handle();
  // AC1012 and AC1014 store no line spacing.
  if (since(family, R2000)) {
    m.line_spacing_style = d.read_bit_short();
    m.line_spacing_factor = d.read_bit_double();
    m.flag_bit = d.read_bit();
  }
  if (since(family, R2004)) {
    m.background_flags = d.read_bit_long();
    // Without background data the scale stays at its default of 1.5.
    if (has_background_data(m.background_flags, version)) read_background(r, m);
  }
  if (version >= CadVersion::AC1032) read_column_block_bit(r, m);
  return m;
}

// Unlike read_mtext, this has one fixed layout. The version only affects the background test;
// rectangle height, line spacing and the column bit are read whatever it is.
DwgMText read_embedded_mtext(DwgObjectReader& r, CadVersion version) {
  DwgMText m;
  BitReader& d = r.data;
  // Only a code of 0 is followed by a handle. Nothing read before the insertion point is kept.
  if (d.read_2bits() == 0) r.read_handle();
  d.read_bit_long();
  d.read_2bits();
  d.read_bit_short();
  d.read_bit_double();
  // Skips 17 bits, not bytes.
  d.set_position(d.position() + 17);
  d.read_bit_short();
  d.read_raw_char();
  r.read_handle();
  m.insertion_point = d.read_point3();
  m.extrusion = d.read_point3();
  m.x_axis_direction = d.read_point3();
  m.rectangle_width = d.read_bit_double();
  m.rectangle_height = d.read_bit_double();
  m.text_height = d.read_bit_double();
  m.attachment = d.read_bit_short();
  m.drawing_direction = d.read_bit_short();
  // The extents values come in the reverse order of MTEXT's.
  m.extents_width = d.read_bit_double();
  m.extents_height = d.read_bit_double();
  m.text = r.read_text();
  m.style = r.read_handle();
  m.line_spacing_style = d.read_bit_short();
  m.line_spacing_factor = d.read_bit_double();
  m.flag_bit = d.read_bit();
  m.background_flags = d.read_bit_long();
  if (has_background_data(m.background_flags, version)) read_background(r, m);
  read_column_block_bit(r, m);
  return m;
}

// One layout serves all versions, so no family is needed. The flags are kept as read, without
// interpreting them.
DwgRText read_rtext(DwgObjectReader& r) {
  DwgRText t;
  BitReader& d = r.data;
  t.insertion_point = d.read_point3();
  t.extrusion = d.read_point3();
  t.rotation = d.read_bit_double();
  t.height = d.read_bit_double();
  t.flags = d.read_bit_short_signed();
  t.contents = r.read_text();
  t.style = r.read_handle();
  return t;
}

// Also a single layout for all versions. The style and fonts are stored as names rather than
// handles, and the only handle, that of the arc, comes last.
ArcAlignedTextData read_arc_aligned_text(DwgObjectReader& r) {
  ArcAlignedTextData t;
  BitReader& d = r.data;
  t.text_height = d.read_bit_double();
  t.width_factor = d.read_bit_double();
  t.character_spacing = d.read_bit_double();
  t.style_name = r.read_text();
  t.font_name = r.read_text();
  t.big_font_name = r.read_text();
  t.text = r.read_text();
  t.offset_from_arc = d.read_bit_double();
  t.right_offset = d.read_bit_double();
  t.left_offset = d.read_bit_double();
  t.center = d.read_point3();
  t.arc_radius = d.read_bit_double();
  t.start_angle = d.read_bit_double();
  t.end_angle = d.read_bit_double();
  t.normal = d.read_point3();
  t.color_value = d.read_bit_long_signed();
  t.character_set = d.read_bit_short_signed();
  t.pitch_and_family = d.read_bit_short_signed();
  // The yes/no values are stored as shorts, not single bits; any non-zero value counts as true.
  t.shx_font = d.read_bit_short() != 0;
  t.bold = d.read_bit_short() != 0;
  t.italic = d.read_bit_short() != 0;
  t.underline = d.read_bit_short() != 0;
  t.alignment = d.read_bit_short_signed();
  t.reversed_character_order = d.read_bit_short() != 0;
  t.wizard_flag = d.read_bit_short() != 0;
  t.side = d.read_bit_short_signed();
  t.direction = d.read_bit_short_signed();
  t.arc_handle = r.read_handle();
  return t;
}

}  // namespace zaruziru
