// SECTIONLINE and DRAWINGVIEW records of model-documentation blocks. A code's meaning depends on the
// subclass marker in force: inside the named subclasses the kind's table takes it (other codes
// there are dropped), outside them it goes to the common data (layer, colour and line weight
// included).
#include <algorithm>

#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"

namespace zaruziru::entity_reading {

namespace {

// Both readers run a record loop whose callback keeps the subclass in force and uses counters to
// tell repeated codes apart by order. Section line vertices are built one after another, and the
// line's end points, end values and label are derived from them after the loop. The two record
// functions at the end wrap the results as shared entities for the dispatch.
constexpr std::int64_t kMaxSectionLineReserve = 1'000'000;

// Text that does not parse as hexadecimal gives a default Handle instead of failing the record.
Handle handle_or_zero(const DxfPair& pair) { return Handle::from_hex(pair.value_text()).value_or(Handle{}); }

// A 10 opens a new vertex and the other vertex codes fill the newest one, so the x must lead each
// vertex in the file.
void take_section_symbol(SectionLine& line, int& count_90, const DxfPair& pair, const DxfStreamReader& stream) {
  switch (pair.raw_code) {
    case 10: {
      SectionLineVertex vertex;
      vertex.point.x = real_or(pair);
      line.vertices.push_back(std::move(vertex));
      return;
    }
    case 70: line.symbol_flags = int16_or_zero(pair); return;
    case 90:
      // The first three 90 values are stored in order and later ones are ignored. The third also
      // serves as the announced vertex count: 90 values of 1, 0 and 4 ask for room for 4 vertices.
      // It is a hint for memory, and the vertices kept are those that a 10 opens.
      if (count_90 < 3) {
        std::int32_t value = int32_or_zero(pair);
        line.counts[static_cast<std::size_t>(count_90)] = value;
        ++count_90;
        if (count_90 == 3 && value >= 0) {
          // Room for the announced vertices, never more than the stream can still hold.
          auto wanted = std::min<std::int64_t>(value, kMaxSectionLineReserve);
          line.vertices.reserve(line.vertices.size() + bounded_reserve(wanted, stream));
        }
      }
      return;
    default: break;
  }
  // Vertex codes ahead of the first 10 have nothing to fill and are dropped; without this test
  // back() would be called on an empty vector.
  if (line.vertices.empty()) return;
  SectionLineVertex& vertex = line.vertices.back();
  switch (pair.raw_code) {
    case 1: vertex.label.assign(pair.value_text()); break;
    case 20: vertex.point.y = real_or(pair); break;
    case 30: vertex.point.z = real_or(pair); break;
    case 40: vertex.value = real_or(pair); break;
    case 11: vertex.second_point.x = real_or(pair); break;
    case 21: vertex.second_point.y = real_or(pair); break;
    case 31: vertex.second_point.z = real_or(pair); break;
    case 280: vertex.flag = static_cast<std::uint8_t>(int16_or_zero(pair) & 0xFF); break;
    default: break;
  }
}

// The first two 70 values fill view_flags in order, and further ones are dropped so the index
// stays in range. A 40 that is not a double gives 1.0.
void take_view_symbol(SectionLine& line, int& count_70, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 40: line.view_real = real_or(pair, 1.0); break;
    case 70:
      if (count_70 < 2) line.view_flags[static_cast<std::size_t>(count_70++)] = int16_or_zero(pair);
      break;
    case 330: line.view_handle_b = handle_or_zero(pair); break;
    case 340: line.view_handle_a = handle_or_zero(pair); break;
    default: break;
  }
}

}  // namespace

CadResult<SectionLine> read_section_line(DxfSectionReader& section) {
  SectionLine line;
  std::string subclass;
  bool has_subclass = false;
  int count_90 = 0;
  int count_70 = 0;
  auto read = read_record(section, line.common, [&](const DxfPair& pair) -> bool {
    if (pair.raw_code == 100) {
      subclass.assign(pair.value_text());
      has_subclass = true;
      return true;
    }
    // Returns true even for codes the symbol table ignores, so a symbol's 70 or 330 is never read
    // as common data.
    if (has_subclass && subclass == "AcDbSectionSymbol") {
      take_section_symbol(line, count_90, pair, section.stream);
      return true;
    }
    if (has_subclass && subclass == "AcDbViewSymbol") {
      take_view_symbol(line, count_70, pair);
      return true;
    }
    return take_layer_color_weight(pair, line.common);
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // With a single vertex, start and end are the same. With none, these fields keep their initial
  // values.
  if (!line.vertices.empty()) {
    const auto& first = line.vertices.front();
    const auto& last = line.vertices.back();
    line.start_point = Vector2{first.point.x, first.point.y};
    line.end_point = Vector2{last.point.x, last.point.y};
    // The end values are the y of each end vertex's second point, which arrives under code 21.
    line.start_value = first.second_point.y;
    line.end_value = last.second_point.y;
    for (const auto& vertex : line.vertices) {
      // The first label that is not empty names the line: labels "", "A", "B" give "A".
      if (!vertex.label.empty()) {
        line.label = vertex.label;
        break;
      }
    }
  }
  return line;
}

// In AcDbViewBorder the corners share codes 10 and 20, and up to four 40 values fill the reals in
// order.
CadResult<DrawingView> read_drawing_view(DxfSectionReader& section) {
  DrawingView view;
  std::string subclass;
  int count_20 = 0;
  int count_40 = 0;
  auto read = read_record(section, view.common, [&](const DxfPair& pair) -> bool {
    if (pair.raw_code == 100) {
      subclass.assign(pair.value_text());
      return true;
    }
    if (subclass != "AcDbViewBorder") return take_layer_color_weight(pair, view.common);
    switch (pair.raw_code) {
      // The corner is chosen by the number of 20 codes seen, so each x must come before its y:
      // 10=1, 20=2, 10=5, 20=6 gives (1, 2) and (5, 6). A third pair is ignored.
      case 10:
        if (count_20 == 0) view.first_corner.x = real_or(pair);
        else if (count_20 == 1) view.second_corner.x = real_or(pair);
        break;
      case 20:
        if (count_20 == 0) view.first_corner.y = real_or(pair);
        else if (count_20 == 1) view.second_corner.y = real_or(pair);
        // Stepped after the y is stored; stepping on the 10 would put x and y in different
        // corners.
        if (count_20 < 2) ++count_20;
        break;
      case 40:
        if (count_40 < 4) view.reals[static_cast<std::size_t>(count_40++)] = real_or(pair);
        break;
      case 70: view.flags = int16_or_zero(pair); break;
      case 330: view.handle_a = handle_or_zero(pair); break;
      case 340: view.handle_b = handle_or_zero(pair); break;
      default: break;
    }
    // Border codes with no case here are dropped too, instead of reaching the common data.
    return true;
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return view;
}

CadResult<EntityPtr> read_section_line_record(EntityReadContext& context) {
  auto line = read_section_line(context.section);
  if (!line) return std::unexpected(std::move(line.error()));
  return share_entity(std::move(*line));
}

CadResult<EntityPtr> read_drawing_view_record(EntityReadContext& context) {
  auto view = read_drawing_view(context.section);
  if (!view) return std::unexpected(std::move(view.error()));
  return share_entity(std::move(*view));
}

}  // namespace zaruziru::entity_reading
