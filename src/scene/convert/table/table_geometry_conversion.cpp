/*
 * Turns a table entity into one set of line runs plus fill triangles, covering the visible cell
 * borders and the text of the cells. A first pass over the grid collects border edges, and a
 * second lays out each cell's text and appends its strokes to the same point list, with NaN points
 * separating the runs. Both passes work in floats relative to the table's insertion point, which
 * is added in double precision only at the end. Text height, text style and alignment each fall
 * back from the more specific setting to the row's table style and then to a default.
 */
#include "scene/convert/table/table_geometry_conversion.hpp"

#include <algorithm>
#include <cmath>

#include "scene/convert/table/table_conversion.hpp"
#include "scene/convert/table/table_layout.hpp"
#include "scene/convert/text_support/drawn_text.hpp"
#include "scene/convert/text_support/mtext_layout.hpp"
#include "scene/convert/arrowhead_vertices.hpp"

namespace vorn::entities {

convert::OptionalGeometry convert_table_entity(const zaruziru::TableEntity& table, const zaruziru::Document& document) {
  // Without a row or a column there is no grid to measure, so the table yields no geometry at all,
  // not even its insertion snap point.
  if (table.rows.empty() || table.columns.empty()) return convert::kNoGeometry;
  const TableAxes axes = table_axes(table, document, false);
  const GridOffsets grid = table_grid_offsets(table, 1.0f);
  std::vector<TF3> points, fills;
  std::size_t cell_count = 0;
  for (const auto& row : table.rows) cell_count += std::min(row.cells.size(), table.columns.size() + 1);
  // Upper bound on the edges: four for each cell the loops below accept. A full table of 3 rows
  // and 4 columns has 12 cells, so 48.
  GridEdgeSet segments(cell_count * 4);
  auto at = [&](float u, float v) -> TF3 {
    return {axes.across[0] * u + axes.down[0] * v, axes.across[1] * u + axes.down[1] * v,
            axes.across[2] * u + axes.down[2] * v};
  };
  // Edges are told apart in the plane of the drawing.
  auto segment = [&](const TF3& a, const TF3& b) {
    // An edge shared by two cells is added once, as a second insert of it is refused.
    if (!segments.insert({a[0], a[1], 0.0f}, {b[0], b[1], 0.0f})) return;
    // The break goes in before a new run, never after one, so the list neither starts nor ends
    // with a break.
    if (!points.empty()) points.push_back(convert::nan_point());
    points.push_back(a);
    points.push_back(b);
  };
  const std::size_t columns = table.columns.size();
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const float top = grid.rows[i], bottom = grid.rows[i + 1];
    const auto& cells = table.rows[i].cells;
    // Cells beyond the one just past the last column have no grid edge and are left out.
    for (std::size_t j = 0; j < cells.size() && j <= columns; ++j) {
      const float left = grid.columns[j];
      // A cell just past the last column has no width of its own and is given one unit.
      const float right = j < columns ? grid.columns[j + 1] : left + 1.0f;
      const TF3 tl = at(left, top), tr = at(right, top), br = at(right, bottom), bl = at(left, bottom);
      const auto& style = cells[j].style;
      // A cell without its own style shows all four borders. A shared edge is drawn as soon as
      // either neighbour shows it.
      auto visible = [&](std::size_t edge) { return !style || style->borders[edge].visible; };
      // Borders are indexed top, right, bottom, left. Horizontal edges run left to right and
      // vertical ones top to bottom, so neighbouring cells pass a shared edge with its ends in the
      // same order.
      if (visible(0)) segment(tl, tr);
      if (visible(1)) segment(tr, br);
      if (visible(2)) segment(bl, br);
      if (visible(3)) segment(tl, bl);
    }
  }

  const zaruziru::TableStyle* table_style = table_style_of(table, document);
  // The layout of one cell's text and its strokes, the room kept from cell to cell.
  text::FlatGlyphs glyphs;
  text::MTextLayout layout;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const zaruziru::TableCellStyle* ts = row_table_cell_style(table_style, i);
    const float top = grid.rows[i], bottom = grid.rows[i + 1];
    const auto& cells = table.rows[i].cells;
    for (std::size_t j = 0; j < cells.size() && j <= columns; ++j) {
      const auto& cell = cells[j];
      if (cell.contents.empty()) continue;
      // Only the first content of a cell is drawn; its value_text wins over its text when both are
      // filled.
      const auto& content = cell.contents.front();
      const std::string& text = !content.value.value_text.empty() ? content.value.value_text : content.value.text;
      if (text.empty()) continue;
      const float left = grid.columns[j];
      const float w = j < columns ? static_cast<float>(table.columns[j].width) : 1.0f;
      float h = static_cast<float>(content.format.text_height);
      // The negated test also catches NaN, which a plain "h <= 1e-6f" would let through.
      if (!(h > 1e-6f)) {
        if (cell.style && cell.style->text_height > 1e-6) {
          h = static_cast<float>(cell.style->text_height);
        } else if (ts && ts->text_height > 1e-6) {
          h = static_cast<float>(ts->text_height);
        } else {
          h = 0.18f;
        }
      }
      // The content's own handle comes first, then the cell's style looked up by name, then the
      // row's style. A name that isn't found falls through to the row, and the handle may stay
      // empty.
      std::optional<zaruziru::Handle> style_handle = content.format.handle;
      if (!style_handle && cell.style && !cell.style->text_style.empty()) {
        if (const auto* s = document.text_styles.get(cell.style->text_style)) style_handle = s->handle;
      }
      if (!style_handle && ts && !ts->text_style_handle.is_null()) style_handle = ts->text_style_handle;
      const convert::StyleFonts font = table_text_font(document, style_handle);
      // A cell alignment of 0 means unset and defers to the row style; 5, middle centre, stands in
      // for a missing or out-of-range value.
      int a = cell.style && cell.style->alignment != 0 ? cell.style->alignment : ts ? ts->alignment : 5;
      if (a < 1 || a > 9) a = 5;
      // Alignments 1 to 9 read row by row: 6 gives ar = 1 and ac = 2, middle right. With left = 2,
      // w = 3 and h = 0.2 the anchor x is then 2 + 3 - 0.1 = 4.9.
      const int ar = (a - 1) / 3, ac = (a - 1) % 3;
      // Text on an outer side is inset by half its height, while centred text sits on the cell's
      // midpoint.
      const float x = ac == 0 ? left + h / 2 : ac == 2 ? left + w - h / 2 : left + w / 2;
      const float fraction = ac == 0 ? 0.0f : ac == 2 ? 1.0f : 0.5f;
      const float y = ar == 0 ? top + h / 2 : ar == 2 ? bottom - h / 2 : (top + bottom) / 2;
      const std::uint8_t kind = static_cast<std::uint8_t>(ar == 0 ? 0 : ar == 2 ? 2 : 1);
      const float rotation = static_cast<float>(cell.rotation) + static_cast<float>(content.format.value_40);
      convert::MTextLayoutRequest request;
      request.text = text::drawn_text(text);
      const TF3 position{x * axes.across[0] + y * axes.down[0], x * axes.across[1] + y * axes.down[1], 0.0f};
      request.insertion = {position[0], position[1], 0.0};
      request.fonts = font;
      request.height = h;
      request.rotation = rotation;
      request.anchor_fraction = fraction;
      request.vertical_kind = kind;
      // The item indices used below point into this buffer, so a cell's strokes and fills must be
      // copied out before the next cell clears it.
      glyphs.clear();
      text::layout_mtext(convert::mtext_layout_input(request), glyphs, layout);
      for (const auto& item : layout.items) {
        const auto& anchor = item.position;
        for (std::size_t k = item.first_stroke; k < item.first_stroke + item.stroke_count; ++k) {
          const std::size_t begin = glyphs.stroke_begin(k), end = glyphs.ends[k];
          // Strokes of fewer than two points draw no line; skipping them before the break is
          // pushed avoids an empty run.
          if (end - begin < 2) continue;
          if (!points.empty()) points.push_back(convert::nan_point());
          for (std::size_t i = begin; i < end; ++i) {
            const auto& p = glyphs.points[i];
            points.push_back({static_cast<float>(p[0] + anchor[0]), static_cast<float>(p[1] + anchor[1]), 0.0f});
          }
        }
        // Fill points go in without breaks, unlike strokes.
        for (std::size_t i = item.first_fill; i < item.first_fill + item.fill_count; ++i) {
          const auto& p = glyphs.triangles[i];
          fills.push_back({static_cast<float>(p[0] + anchor[0]), static_cast<float>(p[1] + anchor[1]), 0.0f});
        }
      }
    }
  }

  const zaruziru::Vector3 o = table.insertion_point;
  auto widen = [&](const TF3& p) -> convert::Vector3 {
    // Break points are swapped for the double-precision marker rather than offset like real
    // points; testing x is enough to recognise them.
    if (std::isnan(p[0])) return convert::kRunBreak;
    return {static_cast<double>(p[0]) + o.x, static_cast<double>(p[1]) + o.y, static_cast<double>(p[2]) + o.z};
  };
  convert::EntityGeometry out;
  out.snap_points.push_back(convert::snap_point(o, SnapPointKind::Insertion));
  for (const auto& p : fills) out.fill_tris.push_back(widen(p));
  std::vector<convert::Vector3> runs;
  runs.reserve(points.size());
  for (const auto& p : points) runs.push_back(widen(p));
  out.shape.value = convert::GeometryShape::Runs{std::move(runs)};
  return out;
}

}  // namespace vorn::entities
