/*
 * Draws a table as grid lines first and cell text second, collecting strokes in one point list and
 * text fills in another. Both passes work in single precision relative to the insertion point,
 * with NaN points between runs; the last step widens the points to double and adds the insertion
 * point. Edges shared by neighbouring cells are drawn once, by way of a set of quantised end
 * points. Text height and font are looked up in the cell's content, then in the cell's style, then
 * in the style of the row.
 */
#include "entities/table/table_geometry_conversion.hpp"

#include <cmath>
#include <limits>
#include <unordered_set>

#include "entities/table/table_conversion.hpp"
#include "entities/table/table_layout.hpp"
#include "scene/convert/arrowhead_vertices.hpp"

namespace vorn::entities {

namespace {

// Cuts to thousandths, so 1.2345 becomes 1234 and ends closer than that can share a key. NaN and
// values out of range are handled first, because casting them to an integer is undefined.
std::int32_t key_coordinate(float v) {
  const float scaled = v * 1000.0f;
  if (std::isnan(scaled)) return 0;
  if (scaled >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (scaled <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(scaled);
}

// Going through uint32 keeps a negative b from spreading its sign bits over a: pack(1, -1) is
// 0x00000001FFFFFFFF.
std::uint64_t pack(std::int32_t a, std::int32_t b) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

}  // namespace

convert::OptionalGeometry convert_table_entity(const zaruziru::TableEntity& table, const zaruziru::Document& document) {
  if (table.rows.empty() || table.columns.empty()) return convert::kNoGeometry;
  const TableAxes axes = table_axes(table, document, false);
  const GridOffsets grid = table_grid_offsets(table, 1.0f);
  std::vector<TF3> points, fills;
  std::unordered_set<std::uint64_t> seen_start;
  struct Key {
    std::uint64_t a, b;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const { return static_cast<std::size_t>(k.a * 0x9e3779b97f4a7c15ULL ^ k.b); }
  };
  std::unordered_set<Key, KeyHash> segments;
  auto at = [&](float u, float v) -> TF3 {
    return {axes.across[0] * u + axes.down[0] * v, axes.across[1] * u + axes.down[1] * v,
            axes.across[2] * u + axes.down[2] * v};
  };
  auto segment = [&](const TF3& a, const TF3& b) {
    const Key key{pack(key_coordinate(a[0]), key_coordinate(a[1])), pack(key_coordinate(b[0]), key_coordinate(b[1]))};
    // The reversed key is looked up too, so an edge counts as drawn whichever end it was given
    // from.
    if (segments.contains(key) || segments.contains(Key{key.b, key.a})) return;
    segments.insert(key);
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
      // The cell just past the last column starts at the last grid edge and gets a nominal width
      // of 1, the same as in the text pass.
      const float right = j < columns ? grid.columns[j + 1] : left + 1.0f;
      const TF3 tl = at(left, top), tr = at(right, top), br = at(right, bottom), bl = at(left, bottom);
      const auto& style = cells[j].style;
      // The edges are indexed top, right, bottom, left. A cell without a style shows all four, and
      // an edge hidden in one cell is still drawn if the neighbour shows it.
      auto visible = [&](std::size_t edge) { return !style || style->borders[edge].visible; };
      if (visible(0)) segment(tl, tr);
      if (visible(1)) segment(tr, br);
      if (visible(2)) segment(bl, br);
      if (visible(3)) segment(tl, bl);
    }
  }

  const zaruziru::TableStyle* table_style = table_style_of(table, document);
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const zaruziru::TableCellStyle* ts = row_table_cell_style(table_style, i);
    const float top = grid.rows[i], bottom = grid.rows[i + 1];
    const auto& cells = table.rows[i].cells;
    for (std::size_t j = 0; j < cells.size() && j <= columns; ++j) {
      const auto& cell = cells[j];
      if (cell.contents.empty()) continue;
      const auto& content = cell.contents.front();
      // Only the first content of a cell is drawn, with value_text taken ahead of text.
      const std::string& text = !content.value.value_text.empty() ? content.value.value_text : content.value.text;
      if (text.empty()) continue;
      const float left = grid.columns[j];
      const float w = j < columns ? static_cast<float>(table.columns[j].width) : 1.0f;
      float h = static_cast<float>(content.format.text_height);
      // Written as a negation so that a NaN height falls back like a zero one.
      if (!(h > 1e-6f)) {
        if (cell.style && cell.style->text_height > 1e-6) {
          h = static_cast<float>(cell.style->text_height);
        } else if (ts && ts->text_height > 1e-6) {
          h = static_cast<float>(ts->text_height);
        } else {
          h = 0.18f;
        }
      }
      // The first source that yields a handle wins. A style name not found in the document leaves
      // the handle empty, so the row's style is tried next.
      std::optional<zaruziru::Handle> style_handle = content.format.handle;
      if (!style_handle && cell.style && !cell.style->text_style.empty()) {
        if (const auto* s = document.text_styles.get(cell.style->text_style)) style_handle = s->handle;
      }
      if (!style_handle && ts && !ts->text_style_handle.is_null()) style_handle = ts->text_style_handle;
      const convert::StyleFonts font = table_text_font(document, style_handle);
      // Alignment 0 in the cell's style counts as unset and defers to the row's style; with
      // neither, or with a value outside 1 to 9, the text is centred as 5.
      int a = cell.style && cell.style->alignment != 0 ? cell.style->alignment : ts ? ts->alignment : 5;
      if (a < 1 || a > 9) a = 5;
      // The nine values run row by row from the top left: 6 gives ar 1 and ac 2, middle right.
      const int ar = (a - 1) / 3, ac = (a - 1) % 3;
      // Text at a side keeps half its height clear of the edge. With left 0, w 10 and h 2, x is 1
      // at the left, 5 in the centre and 9 at the right.
      const float x = ac == 0 ? left + h / 2 : ac == 2 ? left + w - h / 2 : left + w / 2;
      const float fraction = ac == 0 ? 0.0f : ac == 2 ? 1.0f : 0.5f;
      // Offsets grow down the table, so the margin is added at the top and subtracted at the
      // bottom.
      const float y = ar == 0 ? top + h / 2 : ar == 2 ? bottom - h / 2 : (top + bottom) / 2;
      const std::uint8_t kind = static_cast<std::uint8_t>(ar == 0 ? 0 : ar == 2 ? 2 : 1);
      const float rotation = static_cast<float>(cell.rotation) + static_cast<float>(content.format.value_40);
      convert::MTextLayoutRequest request;
      request.text = text;
      const TF3 position{x * axes.across[0] + y * axes.down[0], x * axes.across[1] + y * axes.down[1], 0.0f};
      request.insertion = {position[0], position[1], 0.0};
      request.fonts = font;
      request.height = h;
      request.rotation = rotation;
      request.anchor_fraction = fraction;
      request.vertical_kind = kind;
      for (const auto& piece : convert::layout_mtext(request).pieces) {
        for (const auto& run : piece.runs) {
          if (run.size() < 2) continue;
          // The break before each run also keeps the first text stroke from joining the last grid
          // line.
          if (!points.empty()) points.push_back(convert::nan_point());
          for (const auto& p : run) {
            points.push_back({static_cast<float>(p[0] + piece.anchor[0]), static_cast<float>(p[1] + piece.anchor[1]), 0.0f});
          }
        }
        // Fills need no breaks, as they are passed on as a plain triangle list.
        for (const auto& p : piece.fills) {
          fills.push_back({static_cast<float>(p[0] + piece.anchor[0]), static_cast<float>(p[1] + piece.anchor[1]), 0.0f});
        }
      }
    }
  }

  const zaruziru::Vector3 o = table.insertion_point;
  auto widen = [&](const TF3& p) -> convert::Vector3 {
    // Testing x is enough, since breaks are the points made NaN on purpose; they become the
    // scene's own break value instead of being shifted.
    if (std::isnan(p[0])) return convert::kRunBreak;
    return {static_cast<double>(p[0]) + o.x, static_cast<double>(p[1]) + o.y, static_cast<double>(p[2]) + o.z};
  };
  convert::EntityGeometry out;
  out.snap_points.push_back(convert::snap_point(o, SnapPointKind::Insertion));
  for (const auto& p : fills) out.fill_tris.push_back(widen(p));
  std::vector<convert::Vector3> runs;
  runs.reserve(points.size());
  for (const auto& p : points) runs.push_back(widen(p));
  // A table with rows and columns but nothing visible still yields geometry: an empty run list and
  // the insertion snap point.
  out.shape.value = convert::GeometryShape::Runs{std::move(runs)};
  return out;
}

}  // namespace vorn::entities
