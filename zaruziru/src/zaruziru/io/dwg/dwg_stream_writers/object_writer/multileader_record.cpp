// The MULTILEADER record: the entity's style overrides around its annotation context.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/multileader_record.hpp"

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

// Line weights as a BL: ByLayer -1, ByBlock -2, Default -3, else hundredths of a millimetre.
std::int32_t line_weight_number(LineWeight weight) {
  // The three named weights return from inside the switch and only Tag::Value breaks out of it, so
  // weight.value is read for that tag alone. A weight tagged ByBlock gives -2 whatever its value
  // field holds.
  switch (weight.tag) {
    case LineWeight::Tag::ByLayer: return -1;
    case LineWeight::Tag::ByBlock: return -2;
    case LineWeight::Tag::Default: return -3;
    case LineWeight::Tag::Value: break;
  }
  return weight.value;
}

// The count comes first and each segment is a start and an end point, so an empty list is a lone
// zero.
void write_breaks(BitWriter& d, const std::vector<BreakSegment>& breaks) {
  d.write_bit_long(static_cast<std::int32_t>(breaks.size()));
  for (const BreakSegment& b : breaks) {
    d.write_3bit_double(b.start);
    d.write_3bit_double(b.end);
  }
}

// Values go to the record's data stream and handles to its handle stream. The two advance
// separately, so the order of writes within each one is the layout to keep.
void write_leader_line(DwgObjectWriter& w, const MLeaderLine& line) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  d.write_bit_long(static_cast<std::int32_t>(line.vertices.size()));
  for (const Vector3& v : line.vertices) d.write_3bit_double(v);
  // The break groups: the line's own, else the single group a read left (its pairs, or only a
  // count that says there was one).
  if (!line.break_groups.empty()) {
    // Each group puts its own index before its pairs. Two groups with one and two segments give 2,
    // index, 1, pair, index, 2, pair, pair.
    d.write_bit_long(static_cast<std::int32_t>(line.break_groups.size()));
    for (const LineBreakGroup& g : line.break_groups) {
      d.write_bit_long(g.index);
      write_breaks(d, g.segments);
    }
  } else if (!line.first_breaks.empty() || line.break_group_count > 0) {
    // The count is 1 whatever break_group_count holds, because exactly one index and one list
    // follow. With break_group_count 3 and no pairs this gives 1, the index and 0.
    d.write_bit_long(1);
    d.write_bit_long(line.first_break_index);
    write_breaks(d, line.first_breaks);
  } else {
    // A line without breaks still needs its zero, or the line index that follows would be read as
    // the group count.
    d.write_bit_long(0);
  }
  d.write_bit_long(line.index);
  if (since(w.family(), R2010)) {
    d.write_bit_short(static_cast<std::int16_t>(line.leader_type));
    d.write_cmc_color(line.color);
    // An absent line type or arrowhead goes out as a null handle instead of being left out, which
    // keeps the later handles of the stream in their places.
    h.write_handle(5, line.line_type.value_or(Handle{}));
    d.write_bit_long(line_weight_number(line.line_weight));
    d.write_bit_double(line.arrow_size);
    h.write_handle(5, line.arrowhead.value_or(Handle{}));
    d.write_bit_long(line.integer_93);
  }
}

void write_root(DwgObjectWriter& w, const MLeaderBranch& root) {
  BitWriter& d = w.record().data;
  // The two flags do not gate the points after them: the connection point and the dogleg vector
  // are written in either case, so the root's layout does not depend on the flags.
  d.write_bit(root.has_connection_point);
  d.write_bit(root.has_dogleg_vector);
  d.write_3bit_double(root.connection_point);
  d.write_3bit_double(root.dogleg_vector);
  write_breaks(d, root.breaks);
  d.write_bit_long(root.branch_index);
  d.write_bit_double(root.dogleg_length);
  d.write_bit_long(static_cast<std::int32_t>(root.lines.size()));
  for (const MLeaderLine& line : root.lines) write_leader_line(w, line);
  // The direction follows all lines of the root, not its other fixed fields, and exists only from
  // R2010.
  if (since(w.family(), R2010)) d.write_bit_short(static_cast<std::int16_t>(root.direction_271));
}

void write_text_content(DwgObjectWriter& w, const MLeaderContext& c) {
  BitWriter& d = w.record().data;
  // The context has no handle of its own to pass with its text, so a null one is given; the
  // attribute texts in write_multileader_body pass the handle of the multileader.
  w.write_text(c.text_contents, Handle{});
  d.write_3bit_double(c.text_normal);
  w.record().handles.write_handle(5, c.text_style.value_or(Handle{}));
  d.write_3bit_double(c.text_location);
  d.write_3bit_double(c.text_direction);
  d.write_bit_double(c.text_rotation);
  d.write_bit_double(c.text_width);
  d.write_bit_double(c.text_boundary_height);
  d.write_bit_double(c.line_spacing_factor);
  d.write_bit_short(c.line_spacing_style);
  d.write_cmc_color(c.text_color);
  d.write_bit_short(c.text_attachment);
  d.write_bit_short(c.flow_direction);
  d.write_cmc_color(c.background_color);
  d.write_bit_double(c.background_scale);
  d.write_bit_long(c.background_transparency);
  d.write_bit(c.background_color_on);
  d.write_bit(c.background_fill_on);
  d.write_bit_short(c.column_type);
  d.write_bit(c.auto_height);
  d.write_bit_double(c.column_width);
  d.write_bit_double(c.column_gutter);
  d.write_bit(c.column_flow_reversed);
  // The heights are the only part of the text content with a variable length, so they carry a
  // count; the word-break and extra flags follow them directly.
  d.write_bit_long(static_cast<std::int32_t>(c.column_heights.size()));
  for (double height : c.column_heights) d.write_bit_double(height);
  d.write_bit(c.word_break);
  d.write_bit(c.extra_text_flag);
}

void write_block_content(DwgObjectWriter& w, const MLeaderContext& c) {
  BitWriter& d = w.record().data;
  // Code 4 marks a soft pointer, where the other handles of this record use 5, a hard pointer.
  w.record().handles.write_handle(4, c.block_content.value_or(Handle{}));
  d.write_3bit_double(c.block_normal);
  d.write_3bit_double(c.block_position);
  d.write_3bit_double(c.block_scale);
  d.write_bit_double(c.block_rotation);
  d.write_cmc_color(c.block_color);
  // The matrix goes out without a count, so the number of elements in block_matrix is itself part
  // of the record layout.
  for (double v : c.block_matrix) d.write_bit_double(v);
}

}  // namespace

void write_multileader_context(DwgObjectWriter& w, const MLeaderContext& c) {
  w.record().data.write_bit_long(static_cast<std::int32_t>(c.leaders.size()));
  write_multileader_context_after_count(w, c);
}

// The caller must already have written the number of roots, and it has to equal c.leaders.size(),
// since every root in the list is written here.
void write_multileader_context_after_count(DwgObjectWriter& w, const MLeaderContext& c) {
  BitWriter& d = w.record().data;
  for (const MLeaderBranch& root : c.leaders) write_root(w, root);
  d.write_bit_double(c.content_scale);
  d.write_3bit_double(c.content_base_point);
  d.write_bit_double(c.text_height);
  d.write_bit_double(c.arrowhead_size);
  d.write_bit_double(c.landing_gap);
  d.write_bit_short(c.left_attachment);
  d.write_bit_short(c.right_attachment);
  d.write_bit_short(c.text_align);
  d.write_bit_short(c.kind_177);
  // Text takes precedence over a block. With has_text set, neither the has_block bit nor the block
  // content is written, even if has_block is set too; without text the has_block bit is always
  // present, and a 0 there means no content at all.
  d.write_bit(c.has_text);
  if (c.has_text) {
    write_text_content(w, c);
  } else {
    d.write_bit(c.has_block);
    if (c.has_block) write_block_content(w, c);
  }
  d.write_3bit_double(c.plane_origin);
  d.write_3bit_double(c.plane_x_axis);
  d.write_3bit_double(c.plane_y_axis);
  d.write_bit(c.plane_normal_reversed);
  if (since(w.family(), R2010)) {
    d.write_bit_short(c.top_attachment);
    d.write_bit_short(c.bottom_attachment);
  }
}

void write_multileader_body(DwgObjectWriter& w, const MultiLeader& m) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  // From R2010 the version comes before the context, so the root count is no longer the first
  // value of the body.
  if (since(w.family(), R2010)) d.write_bit_short(m.version);
  write_multileader_context(w, m.context);
  h.write_handle(5, m.leader_style.value_or(Handle{}));
  d.write_bit_long(m.property_override_flags);
  d.write_bit_short(m.leader_line_type);
  d.write_cmc_color(m.leader_line_color);
  h.write_handle(5, m.leader_line_type_handle.value_or(Handle{}));
  d.write_bit_long(line_weight_number(m.leader_line_weight));
  d.write_bit(m.enable_landing);
  d.write_bit(m.enable_dogleg);
  d.write_bit_double(m.dogleg_length);
  h.write_handle(5, m.arrowhead.value_or(Handle{}));
  d.write_bit_double(m.arrowhead_size);
  d.write_bit_short(m.content_type);
  h.write_handle(5, m.text_style.value_or(Handle{}));
  d.write_bit_short(m.text_left_attachment);
  d.write_bit_short(m.text_right_attachment);
  d.write_bit_short(m.text_angle_type);
  d.write_bit_short(m.text_alignment_type);
  d.write_cmc_color(m.text_color);
  d.write_bit(m.enable_frame_text);
  h.write_handle(5, m.block_content.value_or(Handle{}));
  d.write_cmc_color(m.block_content_color);
  d.write_3bit_double(m.block_content_scale);
  d.write_bit_double(m.block_content_rotation);
  d.write_bit_short(m.block_content_connection_type);
  d.write_bit(m.enable_annotation_scale);
  // Files up to AC1021 carry the arrowhead list.
  if (w.version() <= CadVersion::AC1021) {
    // In later versions the list is absent altogether, count included, and the block attributes
    // follow the annotation-scale flag directly.
    d.write_bit_long(static_cast<std::int32_t>(m.arrowheads.size()));
    for (const MLeaderArrowhead& a : m.arrowheads) {
      d.write_bit(a.index_is_zero);
      h.write_handle(5, a.handle.value_or(Handle{}));
    }
  }
  d.write_bit_long(static_cast<std::int32_t>(m.block_attributes.size()));
  for (const MLeaderBlockAttribute& a : m.block_attributes) {
    // Handle and text are matched by position: the attribute's handle goes to the handle stream,
    // its text, index and width to the others.
    h.write_handle(5, a.handle.value_or(Handle{}));
    w.write_text(a.text, m.handle());
    d.write_bit_short(a.index);
    d.write_bit_double(a.width);
  }
  d.write_bit(m.text_direction_negative);
  d.write_bit_short(m.text_align_in_ipe);
  d.write_bit_short(m.text_attachment_point);
  d.write_bit_double(m.scale);
  if (since(w.family(), R2010)) {
    d.write_bit_short(m.text_attachment_direction);
    d.write_bit_short(m.text_bottom_attachment);
    d.write_bit_short(m.text_top_attachment);
  }
  // This bit starts at AC1027, later than the R2010 fields above, so an AC1024 body ends with the
  // top attachment.
  if (w.version() >= CadVersion::AC1027) d.write_bit(m.extended_to_text);
}

}  // namespace zaruziru
