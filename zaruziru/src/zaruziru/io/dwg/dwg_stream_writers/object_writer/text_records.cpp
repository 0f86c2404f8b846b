// TEXT, MTEXT, ATTRIB and ATTDEF bodies, and INSERT with its attributes and SEQEND.
#include <cmath>

#include <fmt/format.h>

#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/text_records.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"

namespace zaruziru {

namespace {

// Common input of write_text_fields, filled from a TEXT or an attribute. The value is a view, so
// the string behind it has to outlive the call. Attributes have no thickness to hand over and
// leave it at 0.
struct TextFields {
  Vector3 insertion;
  std::optional<Vector3> alignment;
  Vector3 normal;
  double thickness = 0.0;
  double oblique = 0.0;
  double rotation = 0.0;
  double height = 0.0;
  double width_factor = 1.0;
  std::string_view value;
  std::int16_t generation = 0;
  std::int16_t horizontal = 0;
  std::int16_t vertical = 0;
  // Keeps a stored alignment point of (0, 0, 0) from being taken for a missing one.
  bool zero_alignment_stored = false;
};

void write_text_fields(DwgObjectWriter& w, const TextFields& t, Handle owner) {
  BitWriter& d = w.record().data;
  // The R13 family has no flag byte: every field is written, defaults included, and a missing
  // alignment point goes out as the origin. The elevation comes before the two 2D points.
  if (w.family() == R13) {
    const Vector3 a = t.alignment.value_or(Vector3{});
    d.write_bit_double(t.insertion.z);
    d.write_raw_point2(t.insertion.x, t.insertion.y);
    d.write_raw_point2(a.x, a.y);
    d.write_3bit_double(t.normal);
    d.write_bit_double(t.thickness);
    d.write_bit_double(t.oblique);
    d.write_bit_double(t.rotation);
    d.write_bit_double(t.height);
    d.write_bit_double(t.width_factor);
    w.write_text(t.value, owner);
    d.write_bit_short(t.generation);
    d.write_bit_short(t.horizontal);
    d.write_bit_short(t.vertical);
    return;
  }
  // A point of (0, 0, 0) is left out, unless the record it was read from held it.
  const bool no_alignment = (!t.alignment || *t.alignment == Vector3{}) && !t.zero_alignment_stored;
  // A set bit means the field is left out because it has its default. A text at elevation 0 with a
  // rotation of 0.5 and all else at its default gives 0xF7: only bit 0x08 is clear, so of the
  // eight optional fields just the rotation is written. The byte must come first, as a reader
  // cannot tell otherwise which fields follow.
  std::uint8_t flags = 0;
  if (t.insertion.z == 0.0) flags |= 0x01;
  if (no_alignment) flags |= 0x02;
  if (t.oblique == 0.0) flags |= 0x04;
  if (t.rotation == 0.0) flags |= 0x08;
  if (t.width_factor == 1.0) flags |= 0x10;
  if (t.generation == 0) flags |= 0x20;
  if (t.horizontal == 0) flags |= 0x40;
  if (t.vertical == 0) flags |= 0x80;
  d.write_byte(flags);
  if (!(flags & 0x01)) d.write_raw_double(t.insertion.z);
  d.write_raw_double(t.insertion.x);
  d.write_raw_double(t.insertion.y);
  if (!no_alignment) {
    const Vector3 a = t.alignment.value_or(Vector3{});
    // Each coordinate is coded against that of the insertion point, so one that equals it takes no
    // full double. A reader needs the insertion point first, which is why it is written before.
    // Only x and y go out.
    d.write_bit_double_with_default(a.x, t.insertion.x);
    d.write_bit_double_with_default(a.y, t.insertion.y);
  }
  d.write_extrusion(t.normal);
  d.write_thickness(t.thickness);
  if (!(flags & 0x04)) d.write_raw_double(t.oblique);
  if (!(flags & 0x08)) d.write_raw_double(t.rotation);
  d.write_raw_double(t.height);
  if (!(flags & 0x10)) d.write_raw_double(t.width_factor);
  w.write_text(t.value, owner);
  if (!(flags & 0x20)) d.write_bit_short(t.generation);
  if (!(flags & 0x40)) d.write_bit_short(t.horizontal);
  if (!(flags & 0x80)) d.write_bit_short(t.vertical);
}

// An empty or unknown style name ends as the null handle unless the document has a style of that
// name; the callers write the handle in either case.
Handle text_style_handle(const DwgObjectWriter& w, std::string_view name) {
  const TextStyle* s = w.document().text_styles.get(name);
  return s ? s->handle : Handle{};
}

// The x-axis direction: the stored one when the rotation is its angle exactly, else the rotation's.
Vector3 mtext_x_axis(const MText& m) {
  // The comparison is exact on purpose of keeping the stored vector bit for bit, its length
  // included. A direction of (2, 0, 0) with rotation 0 is kept; once the rotation is changed to 1,
  // the result is (cos 1, sin 1, 0) and the old direction is ignored.
  if (m.x_direction && std::atan2(m.x_direction->y, m.x_direction->x) == m.rotation) return *m.x_direction;
  return Vector3{std::cos(m.rotation), std::sin(m.rotation), 0.0};
}

// The redundant block of AC1032 multi-line texts, with its columns.
void write_mtext_column_block(DwgObjectWriter& w, const MText& m, double extents_width, double extents_height) {
  BitWriter& d = w.record().data;
  const MTextColumns& c = m.columns;
  d.write_bit_short(4);
  d.write_bit(true);
  w.record().handles.write_handle(5, Handle{});
  d.write_bit_long(m.attachment_point);
  d.write_3bit_double(mtext_x_axis(m));
  d.write_3bit_double(m.insertion_point);
  d.write_bit_double(m.rectangle_width);
  d.write_bit_double(m.defined_height.value_or(0.0));
  d.write_bit_double(extents_width);
  d.write_bit_double(extents_height);
  d.write_bit_short(c.type);
  // Type 0 has no columns, and the block ends with the type itself.
  if (c.type == 0) return;
  // One number serves two purposes. With type 2 and no automatic height it is the number of
  // heights that follow, so three heights write 3 and later three doubles. Otherwise it is the
  // column count, and no heights follow.
  const bool heights = c.type == 2 && !c.auto_height;
  d.write_bit_long(heights ? static_cast<std::int32_t>(c.heights.size()) : c.count);
  d.write_bit_double(c.width);
  d.write_bit_double(c.gutter);
  d.write_bit(c.auto_height);
  d.write_bit(c.flow_reversed);
  if (heights)
    for (double h : c.heights) d.write_bit_double(h);
}

}  // namespace

// An MTEXT inside another record: a short head of entity properties, then the MTEXT fields with the
// extents width before the height.
void write_embedded_mtext(DwgObjectWriter& w, const MText& m) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  // From here to the layer handle are the entity properties in a fixed short form, in place of the
  // head that write_common_entity_data gives a record of its own. The constants hold the places of
  // properties that are not taken from the MTEXT.
  d.write_2bits(0);
  h.write_handle(4, Handle{});
  d.write_bit_long(0);
  d.write_bit(true);
  d.write_bit(false);
  const Color color = m.color();
  // A true colour has no number to fit this short, so 256 is written for it and the RGB value is
  // not kept here.
  d.write_bit_short(color.is_rgb() ? 256 : dwg_color_number(color));
  d.write_bit_double(m.common.linetype_scale);
  d.write_2bits(0);
  d.write_2bits(0);
  d.write_2bits(0);
  d.write_byte(m.common.shadow_flags);
  d.write_bit(false);
  d.write_bit(false);
  d.write_bit(false);
  d.write_bit_short(m.common.invisible ? 1 : 0);
  d.write_byte(entity_line_weight_index(m.common));
  h.write_handle(5, w.layer_handle(m.common.layer));
  d.write_3bit_double(m.insertion_point);
  d.write_3bit_double(m.normal);
  d.write_3bit_double(mtext_x_axis(m));
  d.write_bit_double(m.rectangle_width);
  d.write_bit_double(m.defined_height.value_or(0.0));
  d.write_bit_double(m.height);
  d.write_bit_short(m.attachment_point);
  d.write_bit_short(m.drawing_direction);
  d.write_bit_double(m.horizontal_width);
  d.write_bit_double(m.vertical_height);
  // The text has no record of its own to belong to, so the null handle is passed as its owner,
  // where write_mtext_body passes the MTEXT's handle.
  w.write_text(m.value, Handle{});
  h.write_handle(5, text_style_handle(w, m.style));
  d.write_bit_short(m.line_spacing_style);
  d.write_bit_double(m.line_spacing_factor);
  d.write_bit(false);
  d.write_bit_long(m.background_flags);
  const auto flags = static_cast<std::uint32_t>(m.background_flags);
  // Either bit brings in the background values. There is no version test as in write_mtext_body,
  // because the attribute code reaches this function only from AC1032 on.
  if ((flags & 1) != 0 || (flags & 16) != 0) {
    d.write_bit_double(m.background_scale);
    d.write_cmc_color(m.background_color);
    d.write_bit_long(m.background_transparency);
  }
  // A text that is not annotative repeats its frame, with its columns.
  d.write_bit(!m.annotative);
  if (!m.annotative) write_mtext_column_block(w, m, m.horizontal_width, m.vertical_height);
}

namespace {

// The AC1032 attribute kind and, for a multi-line attribute, its MTEXT.
void write_multiline_attribute_block(DwgObjectWriter& w, const AttributeText& a, std::string_view value) {
  BitWriter& d = w.record().data;
  // An attribute with neither a kind nor an MTEXT is a single-line one: the byte 1 is the whole
  // block.
  if (!a.multiline_kind && !a.multiline_text) {
    d.write_byte(1);
    return;
  }
  // Stored kinds from 3 up are kept, and everything else becomes 2: a kind of 4 stays 4, while a
  // kind of 1 or a missing kind beside an MTEXT gives 2. The byte 1 must not appear here, since an
  // MTEXT follows.
  d.write_byte(a.multiline_kind && *a.multiline_kind >= 3 ? *a.multiline_kind : 2);
  if (a.multiline_text) {
    write_embedded_mtext(w, *a.multiline_text);
  } else {
    // A kind without a stored MTEXT still needs one in the record, so it is made from the
    // attribute's value and placement. It lives only for this call.
    MText made = MText::from_text(std::string(value), a.insertion_point);
    made.normal = a.normal;
    made.rotation = a.rotation;
    made.height = a.height;
    made.style = a.style;
    write_embedded_mtext(w, made);
  }
  d.write_bit_short(0);  // no annotative data
}

// Serves both attribute types. The prompt tells them apart: a definition passes a pointer to it,
// an attribute entity passes null and so writes neither the prompt nor the byte before it.
void write_attribute_body(DwgObjectWriter& w, const AttributeText& a, std::string_view value, Handle handle,
                          const std::string* prompt) {
  BitWriter& d = w.record().data;
  TextFields t;
  t.insertion = a.insertion_point;
  t.alignment = a.alignment_point;
  t.normal = a.normal;
  t.oblique = a.oblique_angle;
  t.rotation = a.rotation;
  t.height = a.height;
  t.width_factor = a.width_factor;
  t.value = value;
  t.generation = a.generation_flags;
  t.horizontal = a.horizontal_alignment;
  t.vertical = a.vertical_alignment;
  t.zero_alignment_stored = a.zero_alignment_point_stored;
  write_text_fields(w, t, handle);
  if (since(w.family(), R2010)) d.write_byte(0);
  // The block sits between the text fields and the tag, and it is given the same value as the text
  // fields, so both forms of the text agree when the MTEXT is made here.
  if (w.version() >= CadVersion::AC1032) write_multiline_attribute_block(w, a, value);
  w.write_text(a.tag, handle);
  d.write_bit_short(a.field_length);
  // The bits are independent and add up: an invisible, preset attribute writes 1 + 8 = 9. The lock
  // position is not among them and has a bit of its own from R2007.
  const std::uint8_t flags = (a.invisible ? 1 : 0) | (a.constant ? 2 : 0) | (a.verify ? 4 : 0) | (a.preset ? 8 : 0) |
                             (a.flag_16 ? 16 : 0) | (a.flag_128 ? 128 : 0);
  d.write_byte(flags);
  if (since(w.family(), R2007)) d.write_bit(a.lock_position);
  if (prompt) {
    if (since(w.family(), R2010)) d.write_byte(0);
    w.write_text(*prompt, handle);
  }
  w.record().handles.write_handle(5, text_style_handle(w, a.style));
}

// From AC1015 a 2-bit form says which scale factors follow.
void write_insert_scale(BitWriter& d, double x, double y, double z) {
  // The order of the tests matters, as a scale of (1, 1, 1) would match the next two forms as
  // well. Further examples: (1, 2, 1) takes form 1 and writes y and z; (2, 2, 2) takes form 2 and
  // writes one double; (2, 3, 2) takes form 0, with y and z coded against x.
  if (x == 1.0 && y == 1.0 && z == 1.0) {
    d.write_2bits(3);
  } else if (x == 1.0) {
    d.write_2bits(1);
    d.write_bit_double_with_default(y, 1.0);
    d.write_bit_double_with_default(z, 1.0);
  } else if (y == x && z == x) {
    d.write_2bits(2);
    d.write_raw_double(x);
  } else {
    d.write_2bits(0);
    d.write_raw_double(x);
    d.write_bit_double_with_default(y, x);
    d.write_bit_double_with_default(z, x);
  }
}

}  // namespace

// Hands all fields over to write_text_fields, thickness included, and adds the style handle, which
// the shared function does not write.
void write_text_body(DwgObjectWriter& w, const Text& text) {
  TextFields t;
  t.insertion = text.insertion_point;
  t.alignment = text.alignment_point;
  t.normal = text.normal;
  t.thickness = text.thickness;
  t.oblique = text.oblique_angle;
  t.rotation = text.rotation;
  t.height = text.height;
  t.width_factor = text.width_factor;
  t.value = text.value;
  t.generation = text.generation_flags;
  t.horizontal = text.horizontal_alignment;
  t.vertical = text.vertical_alignment;
  t.zero_alignment_stored = text.zero_alignment_point_stored;
  write_text_fields(w, t, text.handle());
  w.record().handles.write_handle(5, text_style_handle(w, text.style));
}

void write_mtext_body(DwgObjectWriter& w, const MText& m) {
  BitWriter& d = w.record().data;
  d.write_3bit_double(m.insertion_point);
  d.write_3bit_double(m.normal);
  d.write_3bit_double(mtext_x_axis(m));
  d.write_bit_double(m.rectangle_width);
  if (since(w.family(), R2007)) d.write_bit_double(m.defined_height.value_or(0.0));
  d.write_bit_double(m.height);
  d.write_bit_short(m.attachment_point);
  d.write_bit_short(m.drawing_direction);
  // Height before width, the reverse of write_embedded_mtext. The two layouts are close enough to
  // be confused, so a change to one should not be copied to the other unchecked.
  d.write_bit_double(m.vertical_height);
  d.write_bit_double(m.horizontal_width);
  w.write_text(m.value, m.handle());
  w.record().handles.write_handle(5, text_style_handle(w, m.style));
  if (since(w.family(), R2000)) {
    d.write_bit_short(m.line_spacing_style);
    d.write_bit_double(m.line_spacing_factor);
    d.write_bit(false);
  }
  if (since(w.family(), R2004)) {
    d.write_bit_long(m.background_flags);
    const auto flags = static_cast<std::uint32_t>(m.background_flags);
    // Bit 16 brings in the background values only from AC1032. In older versions the flag word is
    // still written in full, but the bit alone adds nothing after it.
    if ((flags & 1) != 0 || (w.version() >= CadVersion::AC1032 && (flags & 16) != 0)) {
      d.write_bit_double(m.background_scale);
      d.write_cmc_color(m.background_color);
      d.write_bit_long(m.background_transparency);
    }
  }
  // From AC1032 a text that is not annotative repeats its frame after the background, with its
  // columns, as the drawings of other programs hold it.
  if (w.version() >= CadVersion::AC1032) {
    d.write_bit(!m.annotative);
    if (!m.annotative) write_mtext_column_block(w, m, m.horizontal_width, m.vertical_height);
  }
}

// The prompt's address is not null even for an empty prompt, so a definition writes its prompt in
// any case.
void write_attribute_definition_body(DwgObjectWriter& w, const AttributeDefinition& a) {
  write_attribute_body(w, a, a.default_value, a.handle(), &a.prompt);
}

void write_attribute_entity_body(DwgObjectWriter& w, const AttributeEntity& a) {
  write_attribute_body(w, a, a.value, a.handle(), nullptr);
}

// Writes several records: the INSERT, then each attribute, then the SEQEND. Without attributes it
// is the INSERT alone. The handles of the later records are settled first, because the INSERT
// refers to them before they are written.
void write_insert_records(DwgObjectWriter& w, const Insert& insert, std::uint16_t insert_type, std::uint16_t minsert_type) {
  const Document& d = w.document();
  // Either count above 1 makes an array, and the flag makes one even of a single row and column.
  const bool minsert = insert.column_count > 1 || insert.row_count > 1 || insert.flag;
  // The attributes and the SEQEND take handles of their own; ones the drawing lacks are given out.
  std::vector<Handle> attribute_handles;
  Handle seqend;
  if (!insert.attributes.empty()) {
    for (const AttributeEntity& a : insert.attributes)
      attribute_handles.push_back(w.inner_record_handle(&a, a.handle()));
    seqend = w.inner_record_handle(&insert.seqend_handle, insert.seqend_handle.value_or(Handle{}));
  }
  // A view-representation block reference (of a drawing view) is an INSERT of its own class that
  // names its representation after the block.
  const std::optional<Handle>& view_representation = insert.reference_handles[0];
  std::uint16_t type = minsert ? minsert_type : insert_type;
  // Replaces the type chosen just above. If the drawing lacks the class, the plain INSERT type is
  // used.
  if (view_representation) type = w.class_number("ACDBVIEWREPBLOCKREFERENCE").value_or(insert_type);
  w.write_common_entity_data(type, insert, insert.common.owner_handle);
  BitWriter& data = w.record().data;
  BitWriter& handles = w.record().handles;
  data.write_3bit_double(insert.insertion_point);
  if (w.family() == R13)
    data.write_3bit_double(Vector3{insert.x_scale, insert.y_scale, insert.z_scale});
  else
    write_insert_scale(data, insert.x_scale, insert.y_scale, insert.z_scale);
  data.write_bit_double(insert.rotation);
  data.write_3bit_double(insert.normal);
  data.write_bit(!insert.attributes.empty());
  // From R2004 each attribute's handle is listed, so the reader needs their number; the older form
  // names just two handles and goes without it.
  if (since(w.family(), R2004) && !insert.attributes.empty())
    data.write_bit_long(static_cast<std::int32_t>(insert.attributes.size()));
  const BlockRecord* block = d.block_records.get(insert.block_name);
  handles.write_handle(5, block ? block->handle : Handle{});
  if (view_representation) handles.write_handle(4, *view_representation);
  if (minsert) {
    // A count of 0 goes out as 1. This can happen when only the flag made the insert an array.
    data.write_bit_short(static_cast<std::int16_t>(std::max<std::uint16_t>(insert.column_count, 1)));
    data.write_bit_short(static_cast<std::int16_t>(std::max<std::uint16_t>(insert.row_count, 1)));
    data.write_bit_double(insert.column_spacing);
    data.write_bit_double(insert.row_spacing);
  }
  if (!insert.attributes.empty()) {
    // Before R2004 only the first and last attribute are named, and the ones between are found
    // through the links set in the loop below. With a single attribute both handles are the same.
    if (before(w.family(), R2004)) {
      handles.write_handle(4, attribute_handles.front());
      handles.write_handle(4, attribute_handles.back());
    } else {
      for (Handle h : attribute_handles) handles.write_handle(3, h);
    }
    handles.write_handle(3, seqend);
  }
  // The INSERT has to be finished here, since the attributes below write through w.record() as
  // well.
  w.finish_record(insert.handle());
  if (insert.attributes.empty()) return;

  ObjectWriterState& s = w.state();
  // The links belong to the INSERT's own neighbours. The loop and write_seqend overwrite them, so
  // they are put back at the end for whatever entity is written next.
  const auto saved_prev = s.prev_entity;
  const auto saved_next = s.next_entity;
  for (std::size_t i = 0; i < insert.attributes.size(); ++i) {
    // A copy, because the insert is const and the handle settled above has to be set on the
    // attribute before it is written.
    AttributeEntity a = insert.attributes[i];
    a.set_handle(attribute_handles[i]);
    // The attribute may have got a new handle, so its extension dictionary is told to name that
    // one as its owner.
    if (const auto& x = a.common.extra().xdictionary_handle; x && x->value != 0)
      s.owner_overrides[*x] = attribute_handles[i];
    // The attributes form a chain of their own. Of three, the first has no previous link, the
    // second points to the first and third, and the last has no next link.
    s.prev_entity = i > 0 ? std::optional<Handle>(attribute_handles[i - 1]) : std::nullopt;
    s.next_entity = i + 1 < attribute_handles.size() ? std::optional<Handle>(attribute_handles[i + 1]) : std::nullopt;
    w.write_common_entity_data(dwg::object_kind::kAttrib, a, insert.handle());
    write_attribute_entity_body(w, a);
    w.finish_record(a.handle());
  }
  write_seqend(w, seqend, insert);
  s.prev_entity = saved_prev;
  s.next_entity = saved_next;
}

// Builds a SEQEND on the spot with the layer and colour of its owner and writes it as a record of
// its own. It clears the writer's entity links and does not restore them, so a caller that still
// needs them has to save them first.
void write_seqend(DwgObjectWriter& w, Handle handle, const AnyEntity& owner) {
  Seqend seqend;
  seqend.set_handle(handle);
  seqend.common.layer = owner.common.layer;
  seqend.common.color = owner.common.color;
  // As in the files of other programs, the SEQEND links to neither the last sub-record nor beyond.
  w.state().prev_entity.reset();
  w.state().next_entity.reset();
  w.write_common_entity_data(dwg::object_kind::kSeqend, seqend, owner.handle());
  w.finish_record(handle);
}

}  // namespace zaruziru
