// TABLECONTENT: the table content reader and its record kept as an object.
#include <optional>
#include <string>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/table_entity.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/style_object_readers.hpp"
#include "zaruziru/io/dxf/reader/records/common_entity_codes.hpp"
#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

namespace {

// ---- Value rules --------------------------------------------------------------------------------

double double_rule(const DxfPair& p, double fallback = 0.0) { return p.value.as_double().value_or(fallback); }
std::int32_t i32_rule(const DxfPair& p) { return p.value.as_i32().value_or(0); }
std::int16_t i16_rule(const DxfPair& p) { return p.value.as_i16().value_or(0); }
// Counts are unsigned, so a negative or unconvertible value becomes 0 instead of wrapping to a
// huge number: -3 gives 0.
std::uint32_t count_rule(const DxfPair& p) {
  auto v = p.value.as_i32();
  return v && *v > 0 ? static_cast<std::uint32_t>(*v) : 0;
}
// Maps a null handle to an empty optional, so the optional fields filled through this rule never
// hold a null handle.
std::optional<Handle> present_handle(const DxfPair& p) {
  Handle h = parse_handle_text(p.value_text());
  return h.is_null() ? std::nullopt : std::optional<Handle>(h);
}
Color colour_rule(const DxfPair& p) { return Color::from_aci(i16_rule(p)); }
LineWeight line_weight_rule(const DxfPair& p) {
  // A value that does not convert becomes -1 here, not 0 as in the integer rules above.
  std::int32_t v = p.value.as_i32().value_or(-1);
  return LineWeight::from_number(static_cast<std::int16_t>(v));
}
std::uint32_t one_bit_or_zero(std::int32_t v, std::uint32_t highest) {
  auto u = static_cast<std::uint32_t>(v);
  // u & (u - 1) clears the lowest set bit, so it is zero only for a single bit. 8 & 7 is 0 and 8
  // is kept; 6 & 5 is 4 and the result is 0. Values above `highest` also give 0.
  return (v > 0 && u <= highest && (u & (u - 1)) == 0) ? u : 0;
}

// ---- Block framing ------------------------------------------------------------------------------

enum class Step : std::uint8_t { Pair, End };

// One pair of a block: End at the block's end marker, at a group 0 pair (pushed back) or at the
// end of the stream; the pair otherwise.
CadResult<Step> next_in_block(DxfStreamReader& stream, DxfPair& out, std::int32_t end_code, std::string_view end_text) {
  auto next = stream.read_pair();
  if (!next) return std::unexpected(std::move(next.error()));
  if (!*next) return Step::End;
  if ((*next)->raw_code == 0) {
    // The pair goes back to the stream so that each enclosing block meets it in turn and ends too,
    // until the caller of the whole object sees the start of the next record.
    stream.push_back(std::move(**next));
    return Step::End;
  }
  // An empty end_text accepts any text with the end code. The end marker itself is consumed,
  // unlike a group 0 pair.
  if ((*next)->raw_code == end_code && (end_text.empty() || (*next)->value_text() == end_text)) return Step::End;
  out = std::move(**next);
  return Step::Pair;
}

// Returns from the enclosing function on a read error or at the end of the block. A block cut
// short by group 0 or the end of the stream is not an error: what was read so far is returned as
// the result.
#define VORN_NEXT_OR_RETURN(stream, pair, code, text, result)             \
  {                                                                      \
    auto step = next_in_block(stream, pair, code, text);                 \
    if (!step) return std::unexpected(std::move(step.error()));          \
    if (*step == Step::End) return result;                               \
  }

// ---- Values, data maps, formats -----------------------------------------------------------------

CadResult<CellValue> read_dxf_cell_value(DxfStreamReader& stream) {
  CellValue v;
  DxfPair p;
  for (;;) {
    // Any group 304 pair (such as ACVALUE_END) ends the value.
    VORN_NEXT_OR_RETURN(stream, p, 304, "", v);
    switch (p.raw_code) {
      case 90: {
        std::int32_t t = i32_rule(p);
        // data_type keeps the number as read, while data_kind is set only for a single bit up to
        // 512. A value of 6 therefore gives data_type 6 and data_kind 0.
        v.data_type = static_cast<std::uint32_t>(t);
        v.data_kind = one_bit_or_zero(t, 512);
        break;
      }
      case 91: v.number = static_cast<double>(i32_rule(p)); break;
      case 140: v.number = double_rule(p); break;
      case 1:
      // Long text comes in several pairs, which are joined in file order with nothing between
      // them.
      case 2: v.text += p.value_text(); break;
      case 11: v.point.x = double_rule(p); break;
      case 21: v.point.y = double_rule(p); break;
      case 31: v.point.z = double_rule(p); break;
      case 92: v.value_92 = i32_rule(p); break;
      case 93: v.value_93 = i32_rule(p); break;
      case 94: {
        std::int32_t t = i32_rule(p);
        v.unit_type = static_cast<std::uint32_t>(t);
        v.unit_kind = one_bit_or_zero(t, 32);
        break;
      }
      case 300: v.format_text = p.text(); break;
      case 302:
        // Depends on code 94 having come first: with unit type 12 already read, the value text is
        // dropped.
        if (v.unit_type != 12) v.value_text = p.text();
        break;
      case 330: v.handle = present_handle(p); break;
      default:
        // Binary data may be split over many pairs; each chunk is appended to the bytes already
        // read.
        if (p.raw_code >= 310 && p.raw_code <= 319) {
          auto bytes = lenient_hex_bytes(p.trimmed_text());
          v.bytes.insert(v.bytes.end(), bytes.begin(), bytes.end());
        }
        break;
    }
  }
}

CadResult<std::vector<DataMapEntry>> read_data_map(DxfStreamReader& stream) {
  std::vector<DataMapEntry> map;
  std::string key;
  DxfPair p;
  for (;;) {
    VORN_NEXT_OR_RETURN(stream, p, 309, "DATAMAP_END", map);
    // The key is held until its DATAMAP_VALUE block arrives. A value with no key before it gets an
    // empty one, and a second key before a value replaces the first.
    if (p.raw_code == 300) {
      key = p.text();
    } else if (p.is(301, "DATAMAP_VALUE")) {
      auto value = read_dxf_cell_value(stream);
      if (!value) return std::unexpected(std::move(value.error()));
      map.push_back(DataMapEntry{std::move(*value), std::move(key)});
      // A moved-from string has an unspecified value, so it is cleared to keep this key from
      // leaking into the next entry.
      key.clear();
    }
  }
}

CadResult<ContentFormat> read_content_format(DxfStreamReader& stream) {
  ContentFormat f;
  DxfPair p;
  for (;;) {
    VORN_NEXT_OR_RETURN(stream, p, 309, "CONTENTFORMAT_END", f);
    switch (p.raw_code) {
      case 7: f.name = p.text(); break;
      case 40: f.value_40 = double_rule(p); break;
      case 62: f.color = colour_rule(p); break;
      case 90: case 91: case 92: case 93: case 94:
        // Codes 90 to 94 fill slots 0 to 4.
        f.values_90[static_cast<std::size_t>(p.raw_code - 90)] = i32_rule(p);
        break;
      // The fallbacks 1.0 and 0.18 apply when the pair is present but its value does not convert;
      // an absent pair leaves the default of ContentFormat.
      case 140: f.value_140 = double_rule(p, 1.0); break;
      case 144: f.text_height = double_rule(p, 0.18); break;
      case 300: f.text = p.text(); break;
      case 340: f.handle = present_handle(p); break;
      default: break;
    }
  }
}

CadResult<void> read_margins(DxfStreamReader& stream, TableFormatData& f) {
  // The margins come in the order 2, 1, 4, 3, 5, 6.
  static constexpr std::size_t kSlot[] = {1, 0, 3, 2, 4, 5};
  std::size_t seen = 0;
  DxfPair p;
  for (;;) {
    VORN_NEXT_OR_RETURN(stream, p, 309, "CELLMARGIN_END", CadResult<void>{});
    if (p.raw_code != 40) continue;
    // The first value read goes to slot 1, the second to slot 0, the third to slot 3 and so on.
    // Values past the sixth are read but not stored, so they can't write beyond the table.
    if (seen < std::size(kSlot)) f.margins[kSlot[seen]] = double_rule(p);
    ++seen;
  }
}

CadResult<GridFormat> read_grid(DxfStreamReader& stream) {
  GridFormat g;
  DxfPair p;
  for (;;) {
    VORN_NEXT_OR_RETURN(stream, p, 309, "GRIDFORMAT_END", g);
    switch (p.raw_code) {
      case 40: g.value_40 = double_rule(p); break;
      case 62: g.color = colour_rule(p); break;
      case 90: g.value_90 = i32_rule(p); break;
      // Only 2 is kept as 2; any other value, or one that does not convert, becomes 1.
      case 91: g.style = p.value.as_i64() == 2 ? 2 : 1; break;
      case 92: g.line_weight = line_weight_rule(p); break;
      case 93: g.flag = p.value.as_i64().value_or(0) != 0; break;
      case 340: g.handle = present_handle(p); break;
      default: break;
    }
  }
}

// Gives an empty optional unless a non-zero code 170 was seen, yet the whole block is consumed in
// both cases, so the caller carries on after its end marker.
CadResult<std::optional<TableFormatData>> read_table_format(DxfStreamReader& stream) {
  TableFormatData f;
  std::uint32_t edge_flags = 0;
  DxfPair p;
  // Moves f out, so it may run only once, on the way out of the function.
  auto result = [&] { return f.has_data ? std::optional<TableFormatData>(std::move(f)) : std::nullopt; };
  for (;;) {
    auto step = next_in_block(stream, p, 309, "TABLEFORMAT_END");
    if (!step) return std::unexpected(std::move(step.error()));
    if (*step == Step::End) return result();
    switch (p.raw_code) {
      case 62:
        f.color = colour_rule(p);
        // Other kinds of colour are still stored in color, but has_color stays false for them.
        f.has_color = f.color.tag == Color::Tag::ByLayer || f.color.is_index();
        break;
      case 90: {
        auto v = p.value.as_i32();
        auto low = v ? static_cast<std::uint8_t>(*v & 0xFF) : 0;
        // Only the low byte counts, and values outside 1 to 5 fall back to 1: 0x0103 gives 3,
        // 0x0106 gives 1.
        f.style_kind = (low >= 1 && low <= 5) ? low : 1;
        break;
      }
      case 91: case 92: case 93: f.numbers[static_cast<std::size_t>(p.raw_code - 91)] = i32_rule(p); break;
      // Must come before the GRIDFORMAT block it describes. The value stays in force for later
      // grids until another code 95 replaces it.
      case 95: edge_flags = static_cast<std::uint32_t>(i32_rule(p)); break;
      case 170:
        if (auto v = p.value.as_i16(); v && *v != 0) f.has_data = true;
        break;
      case 171: f.value_171 = i16_rule(p); break;
      case 300:
        if (p.value_text() == "CONTENTFORMAT") {
          auto cf = read_content_format(stream);
          if (!cf) return std::unexpected(std::move(cf.error()));
          f.content_format = std::move(*cf);
        }
        break;
      case 301:
        if (p.value_text() == "MARGIN") {
          auto done = read_margins(stream, f);
          if (!done) return std::unexpected(std::move(done.error()));
        }
        break;
      case 302:
        if (p.value_text() == "GRIDFORMAT") {
          auto grid = read_grid(stream);
          if (!grid) return std::unexpected(std::move(grid.error()));
          grid->edge_flags = edge_flags;
          // Collects the edges of all grids read: grids for 1 and then 8 leave 9 here.
          f.edge_flags |= edge_flags;
          // A single edge bit has its own slot, where a later grid for the same edge replaces the
          // earlier one. Combined values such as 5, and 0 when no code 95 was seen, go to
          // extra_grids.
          switch (edge_flags) {
            case 1: f.grids[0] = std::move(*grid); break;
            case 2: f.grids[1] = std::move(*grid); break;
            case 4: f.grids[2] = std::move(*grid); break;
            case 8: f.grids[3] = std::move(*grid); break;
            default: f.extra_grids.push_back(std::move(*grid)); break;
          }
        }
        break;
      default: break;
    }
  }
}

// ---- Contents, cells, rows, columns -------------------------------------------------------------

CadResult<CellContent> read_cell_content(DxfStreamReader& stream) {
  CellContent c;
  bool content_part = false;
  bool formatted_part = false;
  // True only while the last attribute can still take its text or number, so that codes 301 and 92
  // elsewhere in the content are not attached to it.
  bool attribute_open = false;
  DxfPair p;
  for (;;) {
    VORN_NEXT_OR_RETURN(stream, p, 309, "FORMATTEDCELLCONTENT_END", c);
    if (p.is(1, "CELLCONTENT_BEGIN")) {
      content_part = true;
      continue;
    }
    // CELLCONTENT_END shares code 309 with the block's own end marker but has another text, so
    // next_in_block passes it through and only the inner part closes.
    if (p.is(309, "CELLCONTENT_END")) {
      content_part = false;
      continue;
    }
    if (p.is(1, "FORMATTEDCELLCONTENT_BEGIN")) {
      formatted_part = true;
      continue;
    }
    if (content_part) {
      bool keep_open = false;
      switch (p.raw_code) {
        case 90: {
          std::int32_t k = i32_rule(p);
          c.kind = (k == 1 || k == 2 || k == 4) ? static_cast<std::uint8_t>(k) : 0;
          break;
        }
        case 300:
          if (p.value_text() == "VALUE") {
            auto value = read_dxf_cell_value(stream);
            if (!value) return std::unexpected(std::move(value.error()));
            c.value = std::move(*value);
          }
          break;
        case 330: {
          // The position in the list is the attribute's number until a code 92 gives another: the
          // first attribute starts with 0, the second with 1.
          auto index = static_cast<std::int32_t>(c.attributes.size());
          c.attributes.push_back(ContentAttribute{std::string{}, parse_handle_text(p.value_text()), index});
          keep_open = true;
          break;
        }
        case 301:
          if (attribute_open) {
            c.attributes.back().text = p.text();
            // The text leaves the attribute open so that a code 92 may follow. In 330, 301, 92
            // both are taken; the 92 then closes the attribute, as does any other code in the
            // content part.
            keep_open = true;
          }
          break;
        case 92:
          if (attribute_open) {
            auto& a = c.attributes.back();
            a.number = p.value.as_i32().value_or(static_cast<std::int32_t>(c.attributes.size() - 1));
          }
          break;
        case 340:
          // The kind from code 90 decides where the handle goes, so it must be read first. For
          // kinds 0 and 1 the handle is dropped.
          if (c.kind == 4) c.block_handle = present_handle(p);
          else if (c.kind == 2) c.field_handle = present_handle(p);
          break;
        default: break;
      }
      attribute_open = keep_open;
      continue;
    }
    // Reached only outside the content part, since that branch ends with continue. A CONTENTFORMAT
    // block is therefore read only after the formatted part has begun.
    if (formatted_part && p.is(300, "CONTENTFORMAT")) {
      auto f = read_content_format(stream);
      if (!f) return std::unexpected(std::move(f.error()));
      c.format = std::move(*f);
    }
  }
}

void finish_cell(TableCell& cell, bool count_given) {
  // A count given by the file is kept even when it differs from the number of geometry items; only
  // a missing one is derived from the list.
  if (!count_given) cell.geometry_count = static_cast<std::uint32_t>(cell.geometry.size());
  if (!cell.geometry.empty()) cell.first_geometry = cell.geometry.front();
  // The layout is 1 unless at least one content has kind 4, which makes it 2.
  cell.content_layout = 1;
  for (const auto& content : cell.contents)
    if (content.kind == 4) cell.content_layout = 2;
}

// Fills the cell in place and reports through count_given whether a code 92 was seen, which
// finish_cell needs to tell a stored count of 0 from a missing one.
CadResult<void> read_cell_body(DxfStreamReader& stream, TableCell& cell, bool& count_given) {
  bool cell_part = false;
  bool linked_part = false;
  bool first_91_seen = false;
  DxfPair p;
  for (;;) {
    VORN_NEXT_OR_RETURN(stream, p, 309, "TABLECELL_END", CadResult<void>{});
    if (p.is(1, "TABLEFORMAT_BEGIN")) {
      auto f = read_table_format(stream);
      if (!f) return std::unexpected(std::move(f.error()));
      cell.format = std::move(*f);
      continue;
    }
    if (p.is(1, "TABLECELL_BEGIN")) {
      cell_part = true;
      continue;
    }
    if (p.is(1, "LINKEDTABLEDATACELL_BEGIN")) {
      linked_part = true;
      continue;
    }
    if (p.is(309, "LINKEDTABLEDATACELL_END")) {
      linked_part = false;
      continue;
    }
    // The linked part and the cell part share codes such as 90, 91 and 92, so an open linked part
    // is asked first. Code 90 goes to linked_a while it is open and to number after it closes.
    if (linked_part) {
      bool taken = true;
      switch (p.raw_code) {
        case 90: cell.linked_a = i32_rule(p); break;
        case 91: cell.linked_b = i32_rule(p); break;
        case 92: cell.has_linked_data = p.value.as_i32().value_or(0) != 0; break;
        // Codes 93, 94, 96 and 340 are stored only after a non-zero code 92. Otherwise they still
        // count as taken and do not fall through to the cell part.
        case 93: if (cell.has_linked_data) cell.linked_c = i32_rule(p); break;
        case 94: if (cell.has_linked_data) cell.linked_d = i32_rule(p); break;
        case 96: if (cell.has_linked_data) cell.linked_e = i32_rule(p); break;
        case 300: cell.text = p.text(); break;
        case 301:
          if (p.value_text() == "CUSTOMDATA") {
            auto map = read_data_map(stream);
            if (!map) return std::unexpected(std::move(map.error()));
            cell.custom_data = std::move(*map);
          }
          break;
        case 340: if (cell.has_linked_data) cell.data_link_handle = present_handle(p); break;
        case 302:
          if (p.value_text() == "CONTENT") {
            auto content = read_cell_content(stream);
            if (!content) return std::unexpected(std::move(content.error()));
            cell.contents.push_back(std::move(*content));
          }
          break;
        // A code unknown to the linked part may still belong to the cell part, so it goes on to
        // the switch below.
        default: taken = false; break;
      }
      if (taken) continue;
    }
    if (!cell_part) continue;
    switch (p.raw_code) {
      case 10: {
        CellGeometry g;
        // Code 10 starts a new geometry item; the other geometry codes fill the latest one and are
        // dropped when none exists.
        g.values[0] = double_rule(p);
        cell.geometry.push_back(g);
        break;
      }
      case 20: case 30: case 11: case 21: case 31: case 43: case 44: case 45: case 46: {
        static constexpr std::int32_t kOrder[] = {10, 20, 30, 11, 21, 31, 43, 44, 45, 46};
        if (cell.geometry.empty()) break;
        // The place of a code in kOrder is its slot in values, so 43 goes to slot 6. The search
        // starts at 1 because slot 0 was filled by code 10.
        for (std::size_t i = 1; i < std::size(kOrder); ++i)
          if (kOrder[i] == p.raw_code) cell.geometry.back().values[i] = double_rule(p);
        break;
      }
      case 95:
        if (!cell.geometry.empty()) cell.geometry.back().number = i32_rule(p);
        break;
      case 40: cell.value_40 = double_rule(p); break;
      case 41: cell.value_41 = double_rule(p); break;
      case 90: cell.number = i32_rule(p); break;
      case 91:
        // The first 91 of the cell part is passed over and the second is stored; a further one
        // would replace it.
        if (first_91_seen) cell.second_number = i32_rule(p);
        first_91_seen = true;
        break;
      case 92:
        cell.geometry_count = count_rule(p);
        count_given = true;
        // Only sets capacity. The list grows through code 10 alone, so a count larger than the
        // real number of items adds no empty ones.
        cell.geometry.reserve(bounded_reserve(cell.geometry_count, stream));
        break;
      case 330: cell.handle = present_handle(p); break;
      default: break;
    }
  }
}

CadResult<TableCell> read_table_cell(DxfStreamReader& stream) {
  TableCell cell;
  bool count_given = false;
  auto done = read_cell_body(stream, cell, count_given);
  if (!done) return std::unexpected(std::move(done.error()));
  // Must follow the whole body, since the derived count, the first geometry and the layout depend
  // on the complete lists.
  finish_cell(cell, count_given);
  return cell;
}

CadResult<TableRow> read_table_row(DxfStreamReader& stream) {
  TableRow row;
  // Set once and never cleared, so codes 40 and 90 are accepted anywhere after TABLEROW_BEGIN,
  // while linked_part is switched off again by its end marker.
  bool row_part = false;
  bool linked_part = false;
  DxfPair p;
  for (;;) {
    VORN_NEXT_OR_RETURN(stream, p, 309, "TABLEROW_END", row);
    if (p.is(1, "TABLEFORMAT_BEGIN")) {
      auto f = read_table_format(stream);
      if (!f) return std::unexpected(std::move(f.error()));
      row.format = std::move(*f);
    } else if (p.is(1, "TABLEROW_BEGIN")) {
      row_part = true;
    } else if (p.is(1, "LINKEDTABLEDATAROW_BEGIN")) {
      linked_part = true;
    } else if (p.is(309, "LINKEDTABLEDATAROW_END")) {
      linked_part = false;
    } else if (linked_part && p.raw_code == 91) {
      row.linked_number = i32_rule(p);
    } else if (linked_part && p.is(301, "CUSTOMDATA")) {
      auto map = read_data_map(stream);
      if (!map) return std::unexpected(std::move(map.error()));
      row.custom_data = std::move(*map);
    } else if (linked_part && p.is(300, "CELL")) {
      auto cell = read_table_cell(stream);
      if (!cell) return std::unexpected(std::move(cell.error()));
      row.cells.push_back(std::move(*cell));
    } else if (row_part && p.raw_code == 40) {
      // A height that does not convert leaves the default of TableRow instead of becoming 0.
      if (auto d = p.value.as_double()) row.height = *d;
    } else if (row_part && p.raw_code == 90) {
      row.number = i32_rule(p);
    }
  }
}

CadResult<TableColumn> read_table_column(DxfStreamReader& stream) {
  TableColumn column;
  bool column_part = false;
  bool linked_part = false;
  DxfPair p;
  for (;;) {
    VORN_NEXT_OR_RETURN(stream, p, 309, "TABLECOLUMN_END", column);
    if (p.is(1, "TABLEFORMAT_BEGIN")) {
      auto f = read_table_format(stream);
      if (!f) return std::unexpected(std::move(f.error()));
      column.format = std::move(*f);
    } else if (p.is(1, "TABLECOLUMN_BEGIN")) {
      column_part = true;
    } else if (p.is(1, "LINKEDTABLEDATACOLUMN_BEGIN")) {
      linked_part = true;
    } else if (p.is(309, "LINKEDTABLEDATACOLUMN_END")) {
      linked_part = false;
    } else if (linked_part && p.raw_code == 91) {
      column.linked_number = i32_rule(p);
    } else if (linked_part && p.raw_code == 300) {
      // For a column, code 300 is its name, whereas in a row the same code with the text CELL
      // opens a cell block.
      column.name = p.text();
    } else if (linked_part && p.is(301, "CUSTOMDATA")) {
      auto map = read_data_map(stream);
      if (!map) return std::unexpected(std::move(map.error()));
      column.custom_data = std::move(*map);
    } else if (column_part && p.raw_code == 40) {
      if (auto d = p.value.as_double()) column.width = *d;
    } else if (column_part && p.raw_code == 90) {
      column.number = i32_rule(p);
    }
  }
}

#undef VORN_NEXT_OR_RETURN

// ---- The object ---------------------------------------------------------------------------------

struct ContentState {
  std::optional<std::string> subclass;
  std::optional<std::uint32_t> column_count;
  bool column_count_taken = false;
  std::optional<std::uint32_t> row_count;  // accepted row count
  bool row_count_known = false;
  bool row_count_decided = false;
  // Counts down as handle pairs arrive, so it is the number still to come.
  std::uint32_t handles_expected = 0;
  std::uint32_t ranges_remaining = 0;
  // Holds a value from its code 91 until code 94 completes the range.
  std::optional<MergedRange> open_range;
};

CadResult<void> apply_linked_table_data(DxfStreamReader& stream, TableEntity& t, ContentState& s, const DxfPair& p) {
  switch (p.raw_code) {
    case 90:
      // Only the first code 90 is the column count; later ones are ignored.
      if (!s.column_count_taken) {
        s.column_count = count_rule(p);
        s.column_count_taken = true;
      }
      break;
    case 91:
      if (s.row_count_decided && s.row_count_known) break;
      // The row count is accepted only when as many columns were read as announced. With 90 = 3
      // and three COLUMN blocks, 91 = 2 is taken; with two blocks it is rejected, and a later code
      // 91 may try again. Once accepted, it is final.
      if (s.column_count && *s.column_count == t.columns.size()) {
        s.row_count = count_rule(p);
        s.row_count_known = true;
      } else {
        s.row_count_known = false;
      }
      s.row_count_decided = true;
      break;
    case 92:
      // The same test one level on: a handle count is believed only when the number of rows read
      // matches the accepted row count, so the ROW blocks must come before it.
      if (s.row_count_known && s.row_count && *s.row_count == t.rows.size()) {
        s.handles_expected = count_rule(p);
        t.linked_handles.reserve(bounded_reserve(s.handles_expected, stream));
      }
      break;
    case 330:
    case 340:
    case 360:
      if (s.handles_expected > 0) {
        Handle h = parse_handle_text(p.value_text());
        if (!h.is_null()) t.linked_handles.push_back(h);
        // A null handle is not stored but still uses up one of the expected pairs, which keeps
        // later handles from being taken in its place.
        --s.handles_expected;
      }
      break;
    case 300:
      if (p.value_text() == "COLUMN") {
        auto column = read_table_column(stream);
        if (!column) return std::unexpected(std::move(column.error()));
        t.columns.push_back(std::move(*column));
      }
      break;
    case 301:
      if (p.value_text() == "ROW") {
        auto row = read_table_row(stream);
        if (!row) return std::unexpected(std::move(row.error()));
        t.rows.push_back(std::move(*row));
      }
      break;
    default: break;
  }
  return {};
}

CadResult<void> apply_formatted_table_data(DxfStreamReader& stream, TableEntity& t, ContentState& s, const DxfPair& p) {
  switch (p.raw_code) {
    case 90: s.ranges_remaining = count_rule(p); break;
    case 91:
      // A code 91 opens a range only while announced ranges remain; inside an open range it
      // overwrites the first value.
      if (s.open_range) {
        s.open_range->values[0] = count_rule(p);
      } else if (s.ranges_remaining > 0) {
        s.open_range = MergedRange{};
        s.open_range->values[0] = count_rule(p);
      }
      break;
    case 92:
    case 93:
      // Codes 92 and 93 fill slots 1 and 2.
      if (s.open_range) s.open_range->values[static_cast<std::size_t>(p.raw_code - 91)] = count_rule(p);
      break;
    case 94:
      if (s.open_range) {
        // Code 94 is the last value and closes the range. With 90 = 1, the values 91 = 0, 92 = 0,
        // 93 = 0, 94 = 2 store {0, 0, 0, 2}, and a further 91 opens nothing.
        s.open_range->values[3] = count_rule(p);
        t.merged_ranges.push_back(*s.open_range);
        // A code 90 inside an open range can set the counter to 0, and an unsigned decrement from
        // there would wrap.
        if (s.ranges_remaining > 0) --s.ranges_remaining;
        s.open_range.reset();
      }
      break;
    case 1:
      if (p.value_text() == "TABLEFORMAT_BEGIN") {
        auto f = read_table_format(stream);
        if (!f) return std::unexpected(std::move(f.error()));
        t.table_format = std::move(*f);
      }
      break;
    default: break;
  }
  return {};
}

}  // namespace

CadResult<TableEntity> read_table_content_object(DxfStreamReader& stream, NotificationList* notes) {
  TableEntity table(Vector3{}, 0, 0);
  // Both lists must start empty, since the count checks in apply_linked_table_data compare their
  // sizes with the numbers in the file.
  table.rows.clear();
  table.columns.clear();
  ContentState state;
  DxfSectionReader section(stream, notes);
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return table;
    DxfPair& p = **next;
    if (p.raw_code == 0) {
      stream.push_back(std::move(p));
      return table;
    }
    // Handled before the subclass test, so the handle and the application groups are taken
    // wherever they stand in the record.
    if (p.raw_code == 5 || p.raw_code == 102) {
      auto taken = read_common_entity_code(section, p, table.common);
      if (!taken) return std::unexpected(std::move(taken.error()));
      continue;
    }
    // The owner is taken only before the first subclass marker and only once it is still null;
    // after that, a 330 belongs to the current subclass.
    if (p.raw_code == 330 && !state.subclass && table.common.owner_handle.is_null()) {
      table.common.owner_handle = parse_handle_text(p.value_text());
      continue;
    }
    if (p.raw_code == 100) {
      state.subclass = p.text();
      continue;
    }
    if (!state.subclass) continue;
    const std::string& subclass = *state.subclass;
    // Starts as success, so the subclasses that only copy a field need not set it.
    CadResult<void> done;
    if (subclass == "AcDbLinkedData") {
      if (p.raw_code == 1) table.name = p.text();
      else if (p.raw_code == 300) table.description = p.text();
    } else if (subclass == "AcDbTableContent") {
      if (p.raw_code == 340) table.table_style_handle = present_handle(p);
    } else if (subclass == "AcDbLinkedTableData") {
      done = apply_linked_table_data(stream, table, state, p);
    } else if (subclass == "AcDbFormattedTableData") {
      done = apply_formatted_table_data(stream, table, state, p);
    }
    if (!done) return std::unexpected(std::move(done.error()));
  }
}

}  // namespace zaruziru

namespace zaruziru::object_reading {

CadResult<TableContent> read_table_content_as_object(DxfStreamReader& stream, NotificationList* notes) {
  auto table = read_table_content_object(stream, notes);
  if (!table) return std::unexpected(std::move(table.error()));
  TableContent content;
  content.handle = table->common.handle;
  content.owner_handle = table->common.owner_handle;
  content.reactors = table->common.extra().reactors;
  content.xdictionary_handle = table->common.extra().xdictionary_handle;
  // Comes last because it moves the table, together with the common data that the lines above copy
  // from.
  content.table = std::move(*table);
  return content;
}

CadResult<ObjectPtr> read_table_content_record(ObjectReadContext& context) {
  // The notes of the context are always passed on, so this route does not use the null default.
  return share_result(read_table_content_as_object(context.stream(), &context.notes()));
}

}  // namespace zaruziru::object_reading
