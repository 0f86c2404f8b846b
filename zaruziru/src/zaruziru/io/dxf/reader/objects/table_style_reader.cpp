// TABLESTYLE records.
#include <array>
#include <vector>

#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/style_object_readers.hpp"
#include "zaruziru/io/dxf/reader/records/extended_data_reader.hpp"

namespace zaruziru::object_reading {

namespace {

using Border = TableCellStyle::Border;

// The border that group codes 274 + k, 284 + k, 64 + k and 422 + k describe.
constexpr std::array<Border, 6> kBorderOfCode = {Border::Top,  Border::InsideHorizontal, Border::Bottom,
                                                 Border::Left, Border::InsideVertical,   Border::Right};

// Colours 62 and 63 of a cell style: numbers above 257 keep only their low byte. 257 itself is the
// colour that stands for ACI 257, which is how table styles are written with it.
Color table_color(std::int16_t value) {
  // Tested first because 257 escapes the masking below and would end as index 1 once narrowed to a
  // byte.
  if (value == 257) return Color::none();
  // 300 becomes 44 and 512 becomes 0, so a masked number can also turn into by-block. 256 is left
  // whole so that it reaches the by-layer test.
  std::int32_t v = value > 257 ? (value & 0xFF) : value;
  if (v == 0) return Color::by_block();
  if (v == 256) return Color::by_layer();
  // A negative number stands for its magnitude, -7 giving 7. Anything under -255 is held at 255,
  // so the byte cast that follows sees only 1 to 255.
  if (v < 0) v = v < -255 ? 255 : -v;
  return Color::index(static_cast<std::uint8_t>(v));
}

Color rgb_of(std::int32_t value) { return Color::from_true_color(static_cast<std::uint32_t>(value)); }

// Collects one record pair by pair. It starts from the standard style, so a setting that the
// record leaves out keeps its standard value.
struct TableStyleReading {
  TableStyle style = standard_table_style("Standard");
  std::vector<TableCellStyle> cell_styles;
  // Holds each pair given to take(), in file order, whether or not it was also decoded into a
  // field.
  std::vector<RawGroupPair> raw_pairs;
  // Decides the meaning of code 280: false until the first code 3 has been seen.
  bool past_description = false;

  TableStyleReading() { cell_styles.reserve(3); }

  // The four border ranges share one order of borders, so the offset from the range's start picks
  // the border: 276 - 274 = 2 is Bottom. Index and true colour write to the same field, so the one
  // that comes later in the record wins.
  void take_cell_style_pair(TableCellStyle& cell, const DxfPair& pair) {
    const std::int32_t code = pair.raw_code;
    const auto i16 = pair.value.as_i16();
    const auto i32 = pair.value.as_i32();
    if (code >= 274 && code <= 279) {
      if (i16) cell.borders[kBorderOfCode[code - 274]].line_weight = LineWeight::from_number(*i16);
    } else if (code >= 284 && code <= 289) {
      // The file's number says whether the border is visible, so the test is inverted: 0 hides it,
      // any other number shows it.
      if (i16) cell.borders[kBorderOfCode[code - 284]].hidden = *i16 == 0;
    } else if (code >= 64 && code <= 69) {
      if (i16) cell.borders[kBorderOfCode[code - 64]].color = Color::from_aci(*i16);
    } else if (code >= 422 && code <= 427) {
      if (i32) cell.borders[kBorderOfCode[code - 422]].color = rgb_of(*i32);
    } else {
      switch (code) {
        case 1: cell.format = pair.text(); break;
        case 140: set_real(cell.text_height, pair); break;
        case 170:
          // A number outside 1 to 9 becomes 5, while a value that does not read as a 16-bit
          // integer leaves the alignment as it was.
          if (i16) cell.alignment = *i16 >= 1 && *i16 <= 9 ? *i16 : 5;
          break;
        case 62:
          if (i16) cell.text_color = table_color(*i16);
          break;
        case 63:
          if (i16) cell.fill_color = table_color(*i16);
          break;
        case 420:
          if (i32) cell.text_color = rgb_of(*i32);
          break;
        case 421:
          if (i32) cell.fill_color = rgb_of(*i32);
          break;
        case 90: set_int32(cell.data_type, pair); break;
        case 91: set_int32(cell.unit_type, pair); break;
        case 283: set_flag16(cell.fill_enabled, pair); break;
        default: break;
      }
    }
  }

  CadResult<void> take(DxfSectionReader& section, const DxfPair& pair) {
    // Done before the switch, because most cases return from it and ignored codes must be kept
    // too.
    raw_pairs.push_back(RawGroupPair{pair.raw_code, pair.text()});
    switch (pair.raw_code) {
      case 3:
        // The description; the record's name comes from the dictionary that lists it.
        style.name = pair.text();
        style.description = pair.text();
        past_description = true;
        return {};
      case 5: set_handle(style.handle, pair); return {};
      case 330: set_handle(style.owner_handle, pair); return {};
      case 40: set_real(style.horizontal_margin, pair); return {};
      case 41: set_real(style.vertical_margin, pair); return {};
      case 70:
        if (auto v = pair.value.as_i16()) style.flow_direction = *v == 1 ? 1 : 0;
        return {};
      case 71: set_int16(style.flags, pair); return {};
      case 280:
        // The code occurs with two meanings: ahead of the description it is the version, after it
        // the title flag.
        if (past_description) set_flag16(style.title_suppressed, pair);
        else set_int16(style.version, pair);
        return {};
      case 281: set_flag16(style.header_suppressed, pair); return {};
      case 1001: {
        // For another application name nothing is read ahead. Its data pairs then arrive here one
        // at a time and match none of the cases.
        if (pair.value_text() != "AcadAnnotative") return {};
        // Reads further pairs from the section itself, which is why take() needs the section and
        // can fail.
        auto annotative = read_table_entry_common(section, pair);
        if (!annotative) return std::unexpected(std::move(annotative.error()));
        style.annotative = *annotative;
        return {};
      }
      case 7:
        // Code 7 opens a cell style, and the cell codes after it belong to that style. The limit
        // of three matches the slots that finish() fills; a fourth entry would index past them.
        if (cell_styles.size() < 3) {
          TableCellStyle cell = TableCellStyle::standard();
          cell.text_style_name = pair.text();
          cell_styles.push_back(std::move(cell));
        }
        return {};
      default:
        // Before the first code 7 there is no cell to fill, so such a pair survives only in
        // raw_pairs.
        if (!cell_styles.empty()) take_cell_style_pair(cell_styles.back(), pair);
        return {};
    }
  }

  TableStyle finish() && {
    // The groups come in the order of the DWG record: data, title, header (the cell style map an
    // AC1024 file keeps beside the style names them so).
    TableCellStyle* slots[] = {&style.data_cells, &style.title_cells, &style.header_cells};
    // Slots without a group keep the standard cells: with two groups read, data and title are
    // replaced and the header stays standard.
    for (std::size_t i = 0; i < cell_styles.size(); ++i) *slots[i] = std::move(cell_styles[i]);
    style.raw_pairs = std::move(raw_pairs);
    return std::move(style);
  }
};

}  // namespace

CadResult<TableStyle> read_table_style_object(DxfSectionReader& section) {
  TableStyleReading reading;
  // Reactors go straight into the style under construction. On an error the partly filled reading
  // is dropped with this frame.
  auto read = read_object_pairs(section.stream, reading.style.reactors,
                               [&](const DxfPair& pair) { return reading.take(section, pair); });
  if (!read) return std::unexpected(std::move(read.error()));
  // finish() can be called only on an rvalue, since it moves the contents out and leaves the
  // reading spent.
  return std::move(reading).finish();
}

CadResult<ObjectPtr> read_table_style_record(ObjectReadContext& context) {
  return share_result(read_table_style_object(context.section));
}

}  // namespace zaruziru::object_reading
