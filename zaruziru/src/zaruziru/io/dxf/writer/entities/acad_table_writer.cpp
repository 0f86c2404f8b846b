// ACAD_TABLE: the block reference, the table geometry, the table-wide overrides that four flag
// words select, and one run of groups per cell.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "zaruziru/entities/records/table_entity.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"
#include "zaruziru/io/dxf/writer/records/shared_value_records.hpp"
#include "zaruziru/io/dxf/writer/text_value.hpp"

namespace zaruziru {

namespace {

// Cell texts go out in pieces of at most this many bytes: 2 for each but the last, 1 for that.
constexpr std::size_t kCellTextPiece = 250;
// The cell type whose content is a block handle (340) and which also carries a block scale (144).
constexpr std::uint8_t kBlockCell = 2;
// The content kind that AC1021 and later write as a CELL_VALUE run in place of plain text groups.
constexpr std::uint8_t kValueContent = 1;

// The words of groups 93 (table overrides), 94 (border colours), 95 (border line weights) and 96
// (border visibility).
struct OverrideWords {
  // The same words are written to the record and then decide which override groups follow, so what
  // the flags announce and what is written agree.
  std::uint32_t overrides = 0;
  std::uint32_t border_colors = 0;
  std::uint32_t border_line_weights = 0;
  std::uint32_t border_visibilities = 0;
};

// An existing list brings its own flags, even when they are 0; the stored word counts only when
// the list is absent.
template <class T>
std::uint32_t flags_of(const std::optional<FlaggedList<T>>& list, std::uint8_t stored) {
  return list ? list->flags : stored;
}

// Each word is its block's flags, or the table's stored flag value when it has no such block.
OverrideWords table_override_flags(const TableEntity& t) {
  // The stored words stand in the order of the fields of OverrideWords: overrides, colours, line
  // weights, visibilities.
  const auto& stored = t.stored_override_flags;
  return {t.overrides ? t.overrides->override_flags : stored[0], flags_of(t.border_colors, stored[1]),
          flags_of(t.border_line_weights, stored[2]), flags_of(t.border_visibilities, stored[3])};
}

bool bit_set(std::uint32_t word, unsigned bit) { return ((word >> bit) & 1u) != 0; }

// The n-th entry of a list, or the fallback when the list is absent or shorter.
template <class T>
T entry_or(const std::vector<T>* list, std::size_t n, T fallback) {
  // A null list and a short one are treated alike, so a flag bit without a value behind it still
  // yields a group, holding the fallback.
  return list && n < list->size() ? (*list)[n] : fallback;
}

// One group per set bit of the three row-type bits from `first_bit`, the n-th taking the list's
// n-th entry.
template <class Write>
void for_row_type_bits(std::uint32_t word, unsigned first_bit, Write&& write) {
  // n counts the set bits, not the bit positions, because the lists hold entries just for the
  // flagged row types. With first_bit 5 and bits 5 and 7 set, bit 5 takes entry 0 and bit 7 takes
  // entry 1.
  std::size_t n = 0;
  for (unsigned bit = first_bit; bit < first_bit + 3; ++bit)
    if (bit_set(word, bit)) write(n++);
}

// One group per set bit 0 to 17 of a border word, with the bit number.
template <class Write>
void for_border_bits(std::uint32_t word, Write&& write) {
  // n picks the value and the bit picks the group code. If bit 8 is the sole one set, the call is
  // write(0, 8): the first list entry, under the code for 8 % 6 = 2, the bottom border.
  std::size_t n = 0;
  for (unsigned bit = 0; bit < 18; ++bit)
    if (bit_set(word, bit)) write(n++, bit);
}

// The flag word alone decides whether a group appears; the override block merely supplies its
// value. The calls run in rising bit order, which fixes the order of the groups in the record.
void write_table_overrides(DxfStreamWriter& w, const TableEntity& t, const OverrideWords& words) {
  // Null when the table has just its stored flag words. The flagged groups are still written then,
  // with the defaults given in each call.
  const TableOverrides* o = t.overrides ? &*t.overrides : nullptr;
  const std::uint32_t word = words.overrides;
  if (bit_set(word, 0)) w.write_byte(280, o && o->suppress_title.value_or(false) ? 1 : 0);
  if (bit_set(word, 1)) w.write_byte(281, o && o->suppress_header.value_or(false) ? 1 : 0);
  if (bit_set(word, 2)) w.write_i16(70, o ? o->flow_direction.value_or(0) : 0);
  if (bit_set(word, 3)) w.write_double(40, o ? o->horizontal_margin.value_or(0.0) : 0.0);
  if (bit_set(word, 4)) w.write_double(41, o ? o->vertical_margin.value_or(0.0) : 0.0);
  // Six runs of three bits follow, starting at bits 5, 8, 11, 14, 17 and 20: content colour, fill
  // flag, background colour, alignment, text style and text height.
  for_row_type_bits(word, 5, [&](std::size_t n) {
    w.write_color(64, entry_or(o ? &o->content_colors : nullptr, n, Color::by_block()));
  });
  for_row_type_bits(word, 8, [&](std::size_t n) {
    w.write_byte(283, entry_or(o ? &o->fill_flags : nullptr, n, false) ? 1 : 0);
  });
  for_row_type_bits(word, 11, [&](std::size_t n) {
    w.write_color(63, entry_or(o ? &o->background_colors : nullptr, n, Color::by_block()));
  });
  for_row_type_bits(word, 14, [&](std::size_t n) {
    w.write_i16(170, entry_or(o ? &o->alignments : nullptr, n, std::int16_t{0}));
  });
  for_row_type_bits(word, 17, [&](std::size_t n) {
    const std::string_view name = o && n < o->text_styles.size() ? std::string_view(o->text_styles[n]) : "";
    // A flagged style that is missing from the list or has an empty name goes out as "Standard",
    // so group 7 is not left blank.
    w.write_string(7, name.empty() ? "Standard" : name);
  });
  for_row_type_bits(word, 20, [&](std::size_t n) {
    w.write_double(140, entry_or(o ? &o->text_heights : nullptr, n, 0.0));
  });

  // Border colours by bit number modulo 6: top, inside horizontal, bottom, left, inside vertical, right.
  static constexpr std::array<std::int32_t, 6> kBorderColorCodes = {64, 65, 66, 63, 68, 69};
  // The three border lists are independent: each is walked by its own word and counts its own
  // entries, so entry 2 of the colours and entry 2 of the weights can belong to different borders.
  const auto* colors = t.border_colors ? &t.border_colors->values : nullptr;
  for_border_bits(words.border_colors, [&](std::size_t n, unsigned bit) {
    w.write_color(kBorderColorCodes[bit % 6], entry_or(colors, n, Color::by_block()));
  });
  const auto* weights = t.border_line_weights ? &t.border_line_weights->values : nullptr;
  for_border_bits(words.border_line_weights, [&](std::size_t n, unsigned bit) {
    // Codes 274 to 279 in the same border order as the colours. Bit 9 gives 9 % 6 = 3, the left
    // border: 277 here, 63 for its colour and 287 for its visibility.
    w.write_i16(274 + static_cast<std::int32_t>(bit % 6), entry_or(weights, n, LineWeight{}).to_number());
  });
  const auto* visibilities = t.border_visibilities ? &t.border_visibilities->values : nullptr;
  for_border_bits(words.border_visibilities, [&](std::size_t n, unsigned bit) {
    // A flagged border without an entry counts as visible.
    w.write_byte(284 + static_cast<std::int32_t>(bit % 6), entry_or(visibilities, n, true) ? 1 : 0);
  });
}

// 2 for each full piece that more text follows, then 1 with the rest; no piece ends inside a character.
void write_cell_text(DxfStreamWriter& w, std::string_view text) {
  std::size_t start = 0;
  // Strictly greater, so a text of exactly 250 bytes is a single group 1. ASCII text of 600 bytes
  // gives two groups 2 of 250 bytes and a group 1 of 100; an empty text gives one empty group 1.
  // The loop ends because every piece has to move start forward.
  while (text.size() - start > kCellTextPiece) {
    const std::size_t end = utf8_piece_end(text, start, kCellTextPiece);
    w.write_string(2, text.substr(start, end - start));
    start = end;
  }
  w.write_string(1, text.substr(start));
}

// The first three branches exclude one another, while the CELL_VALUE run and the attributes come
// in addition. A current value cell with a field therefore gets both its field handle and its
// value.
void write_cell_content(DxfStreamWriter& w, CadVersion version, const TableCell& cell, const CellContent& c) {
  const bool current = version >= CadVersion::AC1021;
  if (cell.cell_type == kBlockCell) {
    // A block cell without a handle writes nothing here and does not fall through to the text
    // branch.
    if (c.block_handle) w.write_handle(340, *c.block_handle);
  } else if (c.field_handle) {
    w.write_handle(344, *c.field_handle);
  } else if (!(current && c.kind == kValueContent)) {
    // Reached by older versions and by content of other kinds. The value's text wins; value_text
    // steps in when that is empty.
    write_cell_text(w, c.value.text.empty() ? c.value.value_text : c.value.text);
  }
  // Groups 301 and 304 bracket the value, so write_acvalue has to stay between them.
  if (current && c.kind == kValueContent) {
    w.write_string(301, "CELL_VALUE");
    write_acvalue(w, version, acvalue_fields(c.value));
    w.write_string(304, "ACVALUE_END");
  }
  if (!c.attributes.empty()) {
    w.write_i16(179, static_cast<std::int16_t>(std::min<std::size_t>(c.attributes.size(), INT16_MAX)));
    for (const ContentAttribute& a : c.attributes) {
      w.write_handle(331, a.handle);
      w.write_string(300, a.text);
    }
  }
}

// Border groups: colour, line weight and the flag that shows the border (1 shown, 0 hidden).
void write_cell_border(DxfStreamWriter& w, const TableEntityCellBorder& b, std::int32_t color_code,
                       std::int32_t weight_code, std::int32_t visibility_code) {
  w.write_color(color_code, b.color);
  w.write_i16(weight_code, b.line_weight.to_number());
  w.write_byte(visibility_code, b.visible ? 1 : 0);
}

// The text style is left out when unnamed; the other groups are written whatever their value.
void write_cell_style(DxfStreamWriter& w, const TableEntityCellStyle& style) {
  if (!style.text_style.empty()) w.write_string(7, style.text_style);
  w.write_double(140, style.text_height);
  w.write_i16(170, style.alignment);
  w.write_color(64, style.content_color);
  w.write_color(63, style.fill_color);
  w.write_byte(283, style.fill_enabled ? 1 : 0);
  // The borders are stored as top, right, bottom, left, and the codes of a border end in the same
  // digit apart from the colour: right is 65, 275, 285. These are not the table-wide codes
  // throughout: left is 68, 278, 288 here, but 63, 277, 287 there.
  write_cell_border(w, style.borders[0], 69, 279, 289);  // top
  write_cell_border(w, style.borders[1], 65, 275, 285);  // right
  write_cell_border(w, style.borders[2], 66, 276, 286);  // bottom
  write_cell_border(w, style.borders[3], 68, 278, 288);  // left
}

void write_table_cell(DxfStreamWriter& w, CadVersion version, const TableCell& cell) {
  w.write_i16(171, cell.cell_type);
  w.write_i16(172, cell.flags);
  w.write_i16(173, static_cast<std::int16_t>(cell.merged_value));
  w.write_i16(174, cell.autofit ? 1 : 0);
  w.write_i16(175, static_cast<std::int16_t>(cell.border_width));
  w.write_i16(176, static_cast<std::int16_t>(cell.border_height));
  // The version decides the width of the override flags: 32 bits in group 91 from AC1021 on, the
  // low 16 bits in group 177 before it. Group 92 exists in the newer form alone.
  if (version >= CadVersion::AC1021) {
    w.write_i32(91, cell.override_flags);
    w.write_i32(92, cell.flags_92);
  } else {
    w.write_i16(177, static_cast<std::int16_t>(cell.override_flags));
  }
  w.write_i16(178, cell.virtual_edge);
  w.write_double(145, cell.rotation);
  if (cell.cell_type == kBlockCell) w.write_double(144, cell.block_scale);
  // One content is written per cell, the first; a cell without contents goes straight on to its
  // style.
  if (!cell.contents.empty()) write_cell_content(w, version, cell, cell.contents.front());
  if (cell.style) write_cell_style(w, *cell.style);
}

}  // namespace

void write_entity_record(DxfSectionWriter& s, const TableEntity& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "ACAD_TABLE", e, owner);
  w.write_string(100, "AcDbBlockReference");
  // The table's own block name comes first, then the name found through the owner block handle. If
  // neither gives one, group 2 is omitted. The view points into the entity or into s.block_names,
  // so neither may change before it is written.
  std::string_view block_name = e.block_name;
  if (block_name.empty() && e.owner_block_handle)
    if (auto it = s.block_names.find(*e.owner_block_handle); it != s.block_names.end()) block_name = it->second;
  if (!block_name.empty()) w.write_string(2, block_name);
  w.write_point3(10, e.insertion_point);
  w.write_point3(210, e.normal);
  w.write_string(100, "AcDbTable");
  if (e.table_style_handle) w.write_handle(342, *e.table_style_handle);
  if (e.owner_block_handle) w.write_handle(343, *e.owner_block_handle);
  w.write_byte(280, static_cast<std::uint8_t>(e.data_version));
  w.write_point3(11, e.direction);
  w.write_i32(90, static_cast<std::int32_t>(e.table_value_flags));
  // Clamped before the cast, so that a huge count cannot turn negative.
  w.write_i32(91, static_cast<std::int32_t>(std::min<std::size_t>(e.rows.size(), INT32_MAX)));
  w.write_i32(92, static_cast<std::int32_t>(std::min<std::size_t>(e.columns.size(), INT32_MAX)));
  // Computed once and used twice, for groups 93 to 96 and for the groups they announce.
  const OverrideWords words = table_override_flags(e);
  // The cast keeps the bit pattern, so a word with bit 31 set shows as a negative number.
  w.write_i32(93, static_cast<std::int32_t>(words.overrides));
  w.write_i32(94, static_cast<std::int32_t>(words.border_colors));
  w.write_i32(95, static_cast<std::int32_t>(words.border_line_weights));
  w.write_i32(96, static_cast<std::int32_t>(words.border_visibilities));
  write_table_overrides(w, e, words);
  // Row heights and column widths come before the cells, in table order.
  for (const TableRow& row : e.rows) w.write_double(141, row.height);
  for (const TableColumn& column : e.columns) w.write_double(142, column.width);
  // Cells run row by row, and no group names a cell's row or column: its place in the run is its
  // only address. Changing the loop order would move contents to other cells.
  for (const TableRow& row : e.rows)
    for (const TableCell& cell : row.cells) write_table_cell(w, s.version, cell);
}

}  // namespace zaruziru
