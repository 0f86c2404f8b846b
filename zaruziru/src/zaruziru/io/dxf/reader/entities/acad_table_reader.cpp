// ACAD_TABLE (and TABLE) records: the block reference, the table-wide values and the cells.
//
// The record is flat: a cell runs from its code 171 to the next 171 or the end of the record, and a
// value block inside a cell from its 301 to its 304. The same code means different things at table
// level, in a cell and in a value block. Cells are kept in reading order and put into rows at the end.
#include <algorithm>
#include <bit>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zaruziru/entities/records/table_entity.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_reader.hpp"
#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/io/dxf/reader/records/common_entity_codes.hpp"
#include "zaruziru/io/dxf/reader/records/application_groups.hpp"

namespace zaruziru {

namespace entity_reading {

namespace {

// Builds one table from a flat run of pairs. Each pair goes through take(), which tries proxy
// graphics first, then the codes that mean the same everywhere, and then either the open cell or
// the table level. The open cell is the switch: once the first 171 fills it, later pairs no longer
// reach the table-level code. Heights, widths, counts, points, cells and proxy bytes wait in
// members until finish() turns them into the columns, rows and values of the table, so finish()
// has to run once, after the last pair.
constexpr std::string_view kEntityMarker = "AcDbEntity";

// Border slots of a cell style.
enum BorderSlot : std::size_t { Top = 0, Right = 1, Bottom = 2, Left = 3 };

// Callers test the result and leave their target as it was when there is no handle.
std::optional<Handle> handle_of(const DxfPair& pair) { return Handle::from_hex(pair.value_text()); }

// A flag: a Bool value, or an integer that is not zero.
std::optional<bool> flag_of(const DxfPair& pair) {
  if (pair.value.is_bool()) return pair.value.boolean;
  if (pair.value.is_integer()) return pair.value.integer != 0;
  // Text and real values give no flag, which callers treat as "keep what is there" and not as
  // false.
  return std::nullopt;
}

// The single-bit kinds of a cell value: data types use bits 0-9, unit types bits 0-5.
std::uint32_t single_bit_or_zero(std::int32_t v, int highest_bit) {
  // The unsigned view lets negative input fail the range test. With a highest bit of 9, 512 comes
  // back as 512, while 1024 is too high, 6 has two bits and 0 has none, so all three give 0.
  const auto u = static_cast<std::uint32_t>(v);
  if (std::has_single_bit(u) && u <= (1u << highest_bit)) return u;
  return 0;
}

// Tells how many list entries the flags announce: flags 0x1800 under mask 0x3800 give 2.
int set_bits(std::uint32_t flags, std::uint32_t mask) { return std::popcount(flags & mask); }

// Holds the state for a single record. The section is kept by reference and must outlive the
// reader.
class TableReader {
 public:
  explicit TableReader(DxfSectionReader& section) : section_(section) {}

  CadResult<TableEntity> read() {
    auto read = read_record_pairs(section_.stream, [this](const DxfPair& pair) { return take(pair); });
    // On failure the partly filled table is dropped and finish() is not run.
    if (!read) return std::unexpected(std::move(read.error()));
    finish();
    // The table is moved out of the member, so a reader can serve only one read() call.
    return std::move(table_);
  }

 private:
  CadResult<void> take(const DxfPair& pair) {
    // The order matters: 92 is the proxy size under the entity marker, the column count at table
    // level and a flag or value field in a cell, so the marker-dependent test has to come first.
    if (take_proxy_graphics(pair) || take_anywhere(pair)) return {};
    if (cell_) return take_in_cell(pair);
    return take_at_table_level(pair);
  }

  bool take_proxy_graphics(const DxfPair& pair) {
    // The last code 100 decides. As soon as another marker arrives, 92, 160 and 310 fall through
    // to the later handlers.
    if (subclass_ != kEntityMarker) return false;
    switch (pair.raw_code) {
      case 92:
      case 160:
        // A value that is not an integer is still consumed, so it cannot be taken for a column
        // count further on.
        if (pair.value.is_integer())
          proxy_size_ = pair.value.integer > 0 ? static_cast<std::uint64_t>(pair.value.integer) : 0;
        return true;
      // The bytes may be spread over several 310 pairs, so each one is appended to those before.
      case 310: append_lenient_hex_bytes(proxy_bytes_, pair.trimmed_text()); return true;
      default: return false;
    }
  }

  bool take_anywhere(const DxfPair& pair) {
    // These codes are taken even while a cell is open. A case added here hides the same code from
    // both the cell and the table-level switch.
    switch (pair.raw_code) {
      case 8: table_.common.layer = pair.value_text(); return true;
      case 10:
      case 20:
      case 30: feed_point(insertion_, pair); return true;
      case 100: subclass_.assign(pair.value_text()); return true;
      case 141:
        // Reading order is row order, since finish() pairs the heights with rows by index.
        if (pair.value.is_double()) row_heights_.push_back(pair.value.real);
        return true;
      case 142:
        if (pair.value.is_double()) column_widths_.push_back(pair.value.real);
        return true;
      case 210:
      case 220:
      case 230: feed_point(normal_, pair); return true;
      case 342:
        if (auto h = handle_of(pair)) table_.table_style_handle = *h;
        return true;
      default: return false;
    }
  }

  // --- Table level ---

  CadResult<void> take_at_table_level(const DxfPair& pair) {
    TableEntity& t = table_;
    // Codes that fill the overrides have an effect only after a 93 with a nonzero value. Without
    // one they are consumed and dropped, or, for 63, 64 and 280, put to another use.
    auto& overrides = t.overrides;
    const std::int32_t code = pair.raw_code;
    switch (code) {
      case 2: t.block_name = pair.text(); return {};
      case 7:
        if (overrides) overrides->text_styles.push_back(pair.text());
        return {};
      case 11:
      case 21:
      case 31: feed_point(direction_, pair); return {};
      case 40:
        if (overrides && pair.value.is_double()) overrides->horizontal_margin = pair.value.real;
        return {};
      case 41:
        if (overrides && pair.value.is_double()) overrides->vertical_margin = pair.value.real;
        return {};
      case 62:
        if (auto c = color_of_pair(pair)) t.common.color = *c;
        return {};
      case 63:
      case 64:
      case 65:
      case 66:
      case 68:
      case 69:
        if (auto c = color_of_pair(pair)) take_table_color(code, *c);
        return {};
      case 70:
        if (overrides) {
          if (auto v = pair.value.as_i16()) overrides->flow_direction = *v;
        }
        return {};
      case 90:
        if (auto v = pair.value.as_i32()) t.table_value_flags = static_cast<std::uint32_t>(*v);
        return {};
      case 91:
        // Negative counts become 0 here because finish() casts the count to an unsigned size,
        // where -1 would turn into a huge number.
        if (auto v = pair.value.as_i32()) row_count_ = std::max(*v, 0);
        return {};
      case 92:
        if (auto v = pair.value.as_i32()) column_count_ = std::max(*v, 0);
        return {};
      case 93:
        if (auto v = pair.value.as_i32()) {
          t.stored_override_flags[0] = *v != 0 ? 1 : 0;
          // A repeated 93 starts over: the override values gathered so far are discarded, and a
          // value of 0 leaves the table without overrides.
          overrides.reset();
          if (*v != 0) {
            overrides.emplace();
            overrides->override_flags = static_cast<std::uint32_t>(*v);
          }
        }
        return {};
      // The flags of 94, 95 and 96 open the list that later colour, weight and visibility pairs
      // fill, so these must come before their entries.
      case 94: reset_list(t.border_colors, pair, t.stored_override_flags[1]); return {};
      case 95: reset_list(t.border_line_weights, pair, t.stored_override_flags[2]); return {};
      case 96: reset_list(t.border_visibilities, pair, t.stored_override_flags[3]); return {};
      case 102: return read_braced_application_group(section_, pair, table_.common);
      case 140:
        if (overrides && pair.value.is_double()) overrides->text_heights.push_back(pair.value.real);
        return {};
      case 170:
        if (overrides) {
          if (auto v = pair.value.as_i16()) overrides->alignments.push_back(*v);
        }
        return {};
      // From here on take() sends pairs to the cell switch, for the rest of the record.
      case 171: start_cell(pair); return {};
      case 274:
      case 275:
      case 276:
      case 277:
      case 278:
      case 279:
        // The six codes share one list, so an entry's position comes from the order of arrival and
        // not from its code. Without an open list the weight is dropped.
        if (auto w = line_weight_of_pair(pair); w && t.border_line_weights) t.border_line_weights->values.push_back(*w);
        return {};
      case 280:
        if (overrides) {
          // 280 has two meanings, told apart by the overrides: before a nonzero 93 it is the data
          // version, after it the title flag.
          if (auto f = flag_of(pair)) overrides->suppress_title = *f;
        } else if (auto v = pair.value.as_i16()) {
          t.data_version = *v;
        }
        return {};
      case 281:
        if (overrides) {
          if (auto f = flag_of(pair)) overrides->suppress_header = *f;
        }
        return {};
      case 283:
        if (overrides) {
          if (auto f = flag_of(pair)) overrides->fill_flags.push_back(*f);
        }
        return {};
      case 284:
      case 285:
      case 286:
      case 287:
      case 288:
      case 289:
        if (auto f = flag_of(pair); f && t.border_visibilities) t.border_visibilities->values.push_back(*f);
        return {};
      case 343:
        if (auto h = handle_of(pair)) t.owner_block_handle = *h;
        return {};
      case 370:
        if (auto w = line_weight_of_pair(pair)) t.common.line_weight = *w;
        return {};
      // These codes belong to cells. Outside a cell they are swallowed here so that the shared
      // entity reader below does not get to interpret them.
      case 1:
      case 144:
      case 145:
      case 172:
      case 173:
      case 174:
      case 175:
      case 176:
      case 177:
      case 178:
      case 179:
      case 300:
      case 301:
      case 302:
      case 304:
      case 331:
      case 340:
      case 344: return {};
      default: {
        auto taken = read_common_entity_code(section_, pair, t.common);
        if (!taken) return std::unexpected(std::move(taken.error()));
        return {};
      }
    }
  }

  // A value that is not an integer changes nothing, 0 removes the list, and any other value opens
  // an empty list with those flags. A 94 of 5 thus stores 1 and gives a list with flags 5 and no
  // entries, even if an earlier list had some.
  template <class T>
  static void reset_list(std::optional<FlaggedList<T>>& list, const DxfPair& pair, std::uint8_t& stored) {
    auto v = pair.value.as_i32();
    if (!v) return;
    stored = *v != 0 ? 1 : 0;
    list.reset();
    if (*v != 0) list = FlaggedList<T>{static_cast<std::uint32_t>(*v), {}};
  }

  // 63 and 64 fill the override lists as far as the override flags announce them (bits 11-13 for
  // background colours, bits 5-7 for content colours); every other colour goes to the border list.
  void take_table_color(std::int32_t code, Color color) {
    auto& overrides = table_.overrides;
    if (overrides) {
      const std::uint32_t flags = overrides->override_flags;
      // The size test makes the surplus spill over. With flags 0x1800 two bits are announced, so
      // the first two 63 pairs become backgrounds and a third goes on to the border list.
      if (code == 63 && overrides->background_colors.size() < static_cast<std::size_t>(set_bits(flags, 0x3800u))) {
        overrides->background_colors.push_back(color);
        return;
      }
      if (code == 64 && overrides->content_colors.size() < static_cast<std::size_t>(set_bits(flags, 0xE0u))) {
        overrides->content_colors.push_back(color);
        return;
      }
    }
    // Also the path of 63 and 64 when there are no overrides. The colour is lost if no nonzero 94
    // has opened the list.
    if (table_.border_colors) table_.border_colors->values.push_back(color);
  }

  // --- Cells ---

  void start_cell(const DxfPair& pair) {
    // The previous cell ends only when the next one starts, so it is stored here before emplace()
    // replaces it.
    if (cell_) cells_.push_back(std::move(*cell_));
    cell_.emplace();
    // Anything other than 2, a missing number included, counts as type 1.
    cell_->cell_type = pair.value.as_i64() == 2 ? 2 : 1;
    // A value block left without its 304 must not carry over into the new cell, and the pending
    // index refers to the attribute list of the old one.
    in_value_ = false;
    pending_attribute_.reset();
  }

  // Needs an open cell, as cell_ is dereferenced without a test. A cell that meets no style code
  // keeps no style at all.
  TableEntityCellStyle& style() {
    if (!cell_->style) cell_->style.emplace();
    return *cell_->style;
  }

  // An entry is added only while the list is empty, so a cell ends up with at most one content and
  // later codes keep refining it.
  CellContent& content() {
    if (cell_->contents.empty()) cell_->contents.emplace_back();
    return cell_->contents.back();
  }

  // For codes that may complete a content but must not bring one into being.
  CellContent* existing_content() { return cell_->contents.empty() ? nullptr : &cell_->contents.back(); }

  // Value flags with bit 0 or 1 set keep the value's own pairs out of the content.
  bool value_locked() {
    // The test sees the flags only once 93 has been read, so pairs before it in the block still
    // get through. A 93 of 1, 2 or 3 locks the value, a 93 of 4 does not.
    const CellContent* c = existing_content();
    return c && (c->value.value_93 & 3) != 0;
  }

  void append_text(const DxfPair& pair, bool always) {
    CellContent& c = content();
    c.kind = 1;
    // Text is appended and not assigned, because a long text arrives in pieces: "abc" under 2 and
    // "de" under 1 give "abcde". Code 2 passes even a locked value; code 1 is held back by the
    // lock only inside a value block.
    if (always || !in_value_ || (c.value.value_93 & 3) == 0) c.value.text.append(pair.value_text());
    // Text with no known kind is marked as type 4. A single-bit kind already set by code 90 stays.
    if (c.value.data_kind == 0) {
      c.value.data_kind = 4;
      c.value.data_type = 4;
    }
  }

  // The data type (90) or unit type (94) of a value block as written, with its single-bit kind.
  void set_value_type(const DxfPair& pair, std::uint32_t CellValue::*type, std::uint32_t CellValue::*kind,
                      int highest_bit) {
    // The member pointers let 90 and 94 share this code. The raw number is kept even if it is no
    // single bit: a 90 of 3 stores type 3 and kind 0. Outside a value block the pair is ignored.
    if (auto v = pair.value.as_i32(); v && in_value_) {
      CellValue& value = content().value;
      value.*type = static_cast<std::uint32_t>(*v);
      value.*kind = single_bit_or_zero(*v, highest_bit);
    }
  }

  // The style codes create the cell's style on their first arrival, whatever their value.
  void set_border_weight(BorderSlot slot, const DxfPair& pair) {
    TableEntityCellStyle& s = style();
    if (auto w = line_weight_of_pair(pair)) s.borders[slot].line_weight = *w;
  }

  // The file gives the flag that shows a border (1 shown, as other programs write the same groups
  // of a TABLESTYLE, whose DWG twins hold those borders shown).
  void set_border_visible(BorderSlot slot, const DxfPair& pair) {
    TableEntityCellStyle& s = style();
    if (auto f = flag_of(pair)) s.borders[slot].visible = *f;
  }

  CadResult<void> take_in_cell(const DxfPair& pair) {
    TableCell& cell = *cell_;
    const std::int32_t code = pair.raw_code;
    switch (code) {
      case 1: append_text(pair, false); return {};
      case 2: append_text(pair, true); return {};
      case 7: style().text_style = pair.text(); return {};
      case 11:
      case 21:
      case 31:
        // Outside a value block these axes still belong to the direction of the whole table, even
        // though a cell is open.
        if (!in_value_) {
          feed_point(direction_, pair);
        } else if (pair.value.is_double() && !value_locked()) {
          Vector3& point = content().value.point;
          (code == 11 ? point.x : code == 21 ? point.y : point.z) = pair.value.real;
        }
        return {};
      case 63:
      case 64:
      case 65:
      case 66:
      case 68:
      case 69: {
        TableEntityCellStyle& s = style();
        if (auto c = color_of_pair(pair)) {
          switch (code) {
            case 63: s.fill_color = *c; break;
            case 64: s.content_color = *c; break;
            case 65: s.borders[Right].color = *c; break;
            case 66: s.borders[Bottom].color = *c; break;
            case 68: s.borders[Left].color = *c; break;
            // Only 69 gets here, as the outer cases admit no other code.
            default: s.borders[Top].color = *c; break;
          }
        }
        return {};
      }
      case 90: set_value_type(pair, &CellValue::data_type, &CellValue::data_kind, 9); return {};
      case 91:
        if (auto v = pair.value.as_i32()) {
          // The value block decides the meaning: outside it 91 holds the cell's override flags,
          // inside it the number of the value. The same split applies to 92 and 140.
          if (!in_value_) {
            cell.override_flags = *v;
          } else if (!value_locked()) {
            content().value.number = static_cast<double>(*v);
          }
        }
        return {};
      case 92:
        if (auto v = pair.value.as_i32()) {
          if (!in_value_) {
            cell.flags_92 = *v;
          } else {
            content().value.value_92 = *v;
          }
        }
        return {};
      case 93:
        // Sets the bits that value_locked() tests for the pairs that follow.
        if (auto v = pair.value.as_i32(); v && in_value_) content().value.value_93 = *v;
        return {};
      case 94: set_value_type(pair, &CellValue::unit_type, &CellValue::unit_kind, 5); return {};
      case 140:
        if (!in_value_) {
          TableEntityCellStyle& s = style();
          set_real(s.text_height, pair);
        } else if (pair.value.is_double() && !value_locked()) {
          content().value.number = pair.value.real;
        }
        return {};
      case 144: set_real(cell.block_scale, pair); return {};
      case 145: set_real(cell.rotation, pair); return {};
      case 170: set_int16(style().alignment, pair); return {};
      case 171: start_cell(pair); return {};
      case 172:
        if (auto v = pair.value.as_i16()) cell.flags = static_cast<std::uint8_t>(*v);
        return {};
      case 173:
        if (auto v = pair.value.as_i16()) cell.merged_value = *v;
        return {};
      case 174: set_flag16(cell.autofit, pair); return {};
      case 175:
        if (auto v = pair.value.as_i16()) cell.border_width = *v;
        return {};
      case 176:
        if (auto v = pair.value.as_i16()) cell.border_height = *v;
        return {};
      case 177:
        // Writes the same field as 91 outside a value block, so the later of the two wins.
        if (auto v = pair.value.as_i16()) cell.override_flags = *v;
        return {};
      case 178: set_int16(cell.virtual_edge, pair); return {};
      // Ends the wait for an attribute text, so a following 300 is read as a format.
      case 179: pending_attribute_.reset(); return {};
      case 275: set_border_weight(Right, pair); return {};
      case 276: set_border_weight(Bottom, pair); return {};
      case 278: set_border_weight(Left, pair); return {};
      case 279: set_border_weight(Top, pair); return {};
      case 283: {
        TableEntityCellStyle& s = style();
        if (auto f = flag_of(pair)) s.fill_enabled = *f;
        return {};
      }
      case 285: set_border_visible(Right, pair); return {};
      case 286: set_border_visible(Bottom, pair); return {};
      case 288: set_border_visible(Left, pair); return {};
      case 289: set_border_visible(Top, pair); return {};
      case 300:
        // After a 331 the text goes to that attribute, otherwise it is the value's format; with no
        // content yet it is dropped. In the order 331, 300 "A", 300 "B", "A" becomes the attribute
        // text and "B" the format, since the first 300 clears the pending index.
        if (CellContent* c = existing_content()) {
          if (pending_attribute_ && *pending_attribute_ < c->attributes.size()) {
            c->attributes[*pending_attribute_].text = pair.text();
          } else if (!pending_attribute_) {
            c->value.format_text = pair.text();
          }
          pending_attribute_.reset();
        }
        return {};
      case 301: {
        CellContent& c = content();
        c.kind = 1;
        // A fresh value drops what earlier pairs put there, text outside the block included, and
        // clears the flags that lock it.
        c.value = CellValue{};
        in_value_ = true;
        return {};
      }
      case 302:
        // Unit type 12 keeps this text out, which works only if 94 comes before 302.
        if (CellContent* c = existing_content(); c && in_value_ && c->value.unit_type != 12) {
          c->value.value_text = pair.text();
        }
        return {};
      // The value stays in the content; only the meaning of 11, 91, 92, 140 and the like returns
      // to that of the cell.
      case 304: in_value_ = false; return {};
      case 310:
        if (in_value_ && !value_locked()) append_lenient_hex_bytes(content().value.bytes, pair.trimmed_text());
        return {};
      case 330:
        if (in_value_) {
          // Stored even when the value is locked, unlike the number, point and bytes.
          if (auto h = handle_of(pair)) content().value.handle = *h;
        }
        return {};
      case 331:
        if (auto h = handle_of(pair)) {
          CellContent& c = content();
          // The index is the attribute's place in the list and is limited to the 32-bit field it
          // is stored in. It is remembered as an index because a pointer could dangle when the
          // list grows.
          const std::size_t index = c.attributes.size();
          c.attributes.push_back(
              ContentAttribute{std::string(), *h, static_cast<std::int32_t>(std::min<std::size_t>(index, INT32_MAX))});
          pending_attribute_ = index;
        }
        return {};
      case 340:
        if (auto h = handle_of(pair)) {
          CellContent& c = content();
          c.block_handle = *h;
          // The kind follows the last code that sets it, so a later text, value block or field
          // changes it again.
          c.kind = 4;
        }
        return {};
      case 344:
        if (auto h = handle_of(pair)) {
          CellContent& c = content();
          // A null handle clears the field but still marks the content as kind 2.
          c.field_handle = h->is_null() ? std::nullopt : std::optional<Handle>(*h);
          c.kind = 2;
        }
        return {};
      case 1001: {
        // Extended data goes to the common data of the table, although a cell is open.
        auto taken = read_common_entity_code(section_, pair, table_.common);
        if (!taken) return std::unexpected(std::move(taken.error()));
        return {};
      }
      // Other codes are dropped and not passed to the shared reader, so a cell cannot overwrite
      // the common values of the table.
      default: return {};
    }
  }

  // --- Finishing ---

  void finish() {
    TableEntity& t = table_;
    // No further 171 follows the last cell, so it has to be stored here.
    if (cell_) cells_.push_back(std::move(*cell_));
    cell_.reset();

    for (double width : column_widths_) {
      TableColumn column;
      column.width = width;
      t.columns.push_back(std::move(column));
    }
    // The count from 92 sets how many cells fill a row, but columns are created from widths alone.
    // With a count of 3 and two widths, rows take three cells while the table has two columns.
    const std::size_t columns = column_count_ > 0 ? static_cast<std::size_t>(column_count_) : t.columns.size();

    // The row count of code 91 adds empty rows only as far as the cells read need them: a count
    // alone creates no rows, so a large count costs nothing.
    std::size_t rows_for_cells = 0;
    // Division rounded up: 7 cells in 3 columns need (7 + 2) / 3 = 3 rows. With no columns known,
    // all cells share one row.
    if (!cells_.empty()) rows_for_cells = columns > 0 ? (cells_.size() + columns - 1) / columns : 1;
    // With 2 heights, a row count of 1000000 and 7 cells in 3 columns, min gives 3 and max(2, 3)
    // gives 3 rows, the last with height 0.
    const std::size_t rows =
        std::max(row_heights_.size(), std::min(static_cast<std::size_t>(row_count_), rows_for_cells));
    for (std::size_t r = 0; r < rows; ++r) {
      TableRow row;
      row.height = r < row_heights_.size() ? row_heights_[r] : 0.0;
      t.rows.push_back(std::move(row));
    }

    if (!t.rows.empty()) {
      for (std::size_t k = 0; k < cells_.size(); ++k) {
        const std::size_t r = columns > 0 ? k / columns : 0;
        // Cells past the last row are dropped. With no heights and a row count of 2, the seventh
        // cell of a 3-column table (k = 6) falls in row 2 and ends the loop.
        if (r >= t.rows.size()) break;
        t.rows[r].cells.push_back(std::move(cells_[k]));
      }
    }

    set_point(t.insertion_point, insertion_);
    set_point(t.direction, direction_);
    set_point(t.normal, normal_);

    if (proxy_size_ > 0 || !proxy_bytes_.empty()) {
      // Cuts surplus bytes but does not pad: 128 bytes with a size of 100 become 100, while 80
      // bytes stay 80. The test also keeps the cast in range.
      if (proxy_bytes_.size() >= proxy_size_) proxy_bytes_.resize(static_cast<std::size_t>(proxy_size_));
      t.common.extra_mut().proxy_graphics = std::move(proxy_bytes_);
    }
  }

  DxfSectionReader& section_;
  TableEntity table_;
  // Set from the first 171 until finish(); its presence tells take() where a pair belongs.
  std::optional<TableCell> cell_;
  std::vector<TableCell> cells_;
  bool in_value_ = false;
  std::string subclass_;
  // Index of the attribute that waits for its text, valid only for the content of the open cell.
  std::optional<std::size_t> pending_attribute_;
  std::int32_t row_count_ = 0;
  std::int32_t column_count_ = 0;
  std::vector<double> row_heights_;
  std::vector<double> column_widths_;
  std::uint64_t proxy_size_ = 0;
  std::vector<std::uint8_t> proxy_bytes_;
  PointAccumulator insertion_;
  PointAccumulator direction_;
  PointAccumulator normal_;
};

}  // namespace

// The reader is a temporary, which works because read() moves the table out of it.
CadResult<EntityPtr> read_acad_table_record(EntityReadContext& context) {
  return share_result(TableReader(context.section).read());
}

}  // namespace entity_reading

}  // namespace zaruziru
