/*
 * Works out where the rows, columns, cells and fragments of a table lie and which style supplies
 * each cell property, then turns the block contents of visible cells into INSERT entities. Axes,
 * cumulative grid offsets and merge ownership are computed once a table; a cell's rectangle
 * combines them with the origin of the fragment that holds its first row. Properties are looked up
 * through a four-level chain of style views, ordered cell, row, column, table. The last function
 * drives the whole path, while the edge set is a separate helper that tells whether a grid edge
 * was seen before. Offsets and rectangles are already multiplied by the scale; margins and stored
 * centre distances are not, and are scaled where they are used.
 */
#include "scene/convert/table/table_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/convert/dimension/f3_math.hpp"
#include "zaruziru/entities/records.hpp"
#include "vorn_core/geometry/block_transforms.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "scene/convert/walker_support.hpp"

namespace vorn::entities {

namespace {

// Normalises in float. A zero vector gives an infinite inverse, an overflowing one gives 0 and a
// NaN stays NaN; the single test on the inverse sends all three to the fallback.
TF3 float_unit_or(const zaruziru::Vector3& v, const TF3& fallback) {
  const TF3 f{static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
  const float inv = 1.0f / std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  if (!(std::isfinite(inv) && inv > 0.0f)) return fallback;
  return {f[0] * inv, f[1] * inv, f[2] * inv};
}

TF3 cross(const TF3& a, const TF3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

using f3ops::add;
using f3ops::mul;

// Compares in 64 bits before narrowing, so a huge span end becomes the last index instead of
// wrapping.
std::size_t clamp_index(std::uint64_t v, std::size_t last) { return static_cast<std::size_t>(std::min<std::uint64_t>(v, last)); }

// Union of the boxes of the block's entities, in block units. Handles that do not resolve and
// boxes with a non-finite x or y are skipped, since one of them would spoil the whole union. The
// box means something only when `any` comes back true.
zaruziru::BoundingBox3 block_extents(const zaruziru::Document& document, const zaruziru::BlockRecord& record, bool& any) {
  zaruziru::BoundingBox3 box = zaruziru::BoundingBox3::empty();
  any = false;
  for (zaruziru::Handle h : record.entity_handles) {
    const zaruziru::AnyEntity* e = document.get_entity(h);
    if (!e) continue;
    const zaruziru::BoundingBox3 b = e->bounding_box();
    if (!std::isfinite(b.min.x) || !std::isfinite(b.min.y) || !std::isfinite(b.max.x) || !std::isfinite(b.max.y)) continue;
    box.include_box(b);
    any = true;
  }
  return box;
}

}  // namespace

TableAxes table_axes(const zaruziru::TableEntity& table, const zaruziru::Document& document, bool apply_flow) {
  TableAxes axes;
  axes.across = float_unit_or(table.direction, {1.0f, 0.0f, 0.0f});
  axes.normal = float_unit_or(table.normal, {0.0f, 0.0f, 1.0f});
  // Across (1,0,0) and normal (0,0,1) give (0,-1,0), so rows run towards negative y by default.
  // Parallel vectors give a zero product, which the next line replaces with that same default.
  const TF3 d = cross(axes.across, axes.normal);
  axes.down = float_unit_or({d[0], d[1], d[2]}, {0.0f, -1.0f, 0.0f});
  if (apply_flow) {
    if (const auto* style = table_style_of(table, document); style && style->flow_direction != 0) {
      axes.down = mul(axes.down, -1.0f);
    }
  }
  return axes;
}

// Running sums that start at 0: widths 2 and 3 at scale 10 give 0, 20, 50. Entry i is the near
// edge of column i and entry i + 1 its far edge, so an index one past the last column or row is
// valid.
GridOffsets table_grid_offsets(const zaruziru::TableEntity& table, float scale) {
  GridOffsets grid;
  grid.columns.reserve(table.columns.size() + 1);
  grid.columns.push_back(0.0f);
  for (const auto& c : table.columns) grid.columns.push_back(grid.columns.back() + static_cast<float>(c.width) * scale);
  grid.rows.reserve(table.rows.size() + 1);
  grid.rows.push_back(0.0f);
  for (const auto& r : table.rows) grid.rows.push_back(grid.rows.back() + static_cast<float>(r.height) * scale);
  return grid;
}

TableMergeGrid::TableMergeGrid(const zaruziru::TableEntity& table)
    : rows_(table.rows.size()), columns_(table.columns.size()) {
  // Dividing the limit avoids overflow in the product. A table that is empty or too large keeps a
  // 0 by 0 grid, for which span() answers none everywhere, so the layout below yields nothing for
  // it. The limit also keeps each cell index within 32 bits and apart from kFree.
  if (rows_ == 0 || columns_ == 0 || rows_ > kMaxTableCells / columns_) {
    rows_ = columns_ = 0;
    return;
  }
  constexpr std::uint32_t kFree = std::numeric_limits<std::uint32_t>::max();
  const std::size_t n = rows_ * columns_;
  owner_.assign(n, kFree);
  extent_.assign(n, {0, 0});
  const std::size_t last_row = rows_ - 1, last_column = columns_ - 1;
  // The total painting work is bounded, so that spans covering the whole table in every cell cost
  // no more than a large table; past the bound, unpainted cells own themselves.
  std::uint64_t work = 0;
  constexpr std::uint64_t kWork = 64'000'000;
  // The first painter of a slot keeps it. A range whose top left cell was already taken by another
  // owner still records an extent, but span() never reads it because that cell does not own
  // itself.
  auto paint = [&](std::size_t r0, std::size_t c0, std::size_t r1, std::size_t c1) {
    const auto owner = static_cast<std::uint32_t>(r0 * columns_ + c0);
    extent_[owner] = {static_cast<std::uint32_t>(r1), static_cast<std::uint32_t>(c1)};
    for (std::size_t r = r0; r <= r1 && work < kWork; ++r) {
      for (std::size_t c = c0; c <= c1 && work < kWork; ++c, ++work) {
        auto& slot = owner_[r * columns_ + c];
        if (slot == kFree) slot = owner;
      }
    }
  };
  for (const auto& range : table.merged_ranges) {
    const std::uint64_t r0 = range.values[0], c0 = range.values[1], r1 = range.values[2], c1 = range.values[3];
    // A range that starts outside the grid or ends before it starts is dropped whole, while one
    // that only reaches too far is cut at the last row or column.
    if (r0 > last_row || c0 > last_column || r1 < r0 || c1 < c0) continue;
    const std::size_t top = static_cast<std::size_t>(r0), left = static_cast<std::size_t>(c0);
    paint(top, left, clamp_index(r1, last_row), clamp_index(c1, last_column));
  }
  // Snapshot of what the merged ranges claimed, taken before the cells' own spans are painted:
  // those cells start no span of their own and are not covered by one.
  std::vector<bool> ranged(n, false);
  for (std::size_t i = 0; i < n; ++i) ranged[i] = owner_[i] != kFree;
  for (std::size_t r = 0; r < rows_; ++r) {
    const auto& cells = table.rows[r].cells;
    for (std::size_t c = 0; c < cells.size() && c < columns_; ++c) {
      if (ranged[r * columns_ + c]) continue;
      // A span of zero or less counts as one cell. A height of 2 in row 3 ends at 3 + 2 - 1 = 4,
      // as the extents are inclusive.
      const auto h = static_cast<std::uint64_t>(std::max(cells[c].border_height, 1));
      const auto w = static_cast<std::uint64_t>(std::max(cells[c].border_width, 1));
      const std::size_t r1 = clamp_index(r + h - 1, last_row), c1 = clamp_index(c + w - 1, last_column);
      const auto owner = static_cast<std::uint32_t>(r * columns_ + c);
      // Cells are visited row by row, so a span further up or to the left has already claimed what
      // it covers, and a covered cell's own span is ignored.
      if (owner_[owner] == kFree) {
        extent_[owner] = {static_cast<std::uint32_t>(r1), static_cast<std::uint32_t>(c1)};
        for (std::size_t rr = r; rr <= r1 && work < kWork; ++rr) {
          for (std::size_t cc = c; cc <= c1 && work < kWork; ++cc, ++work) {
            auto& slot = owner_[rr * columns_ + cc];
            if (slot == kFree && !ranged[rr * columns_ + cc]) slot = owner;
          }
        }
        // Holds even when the work bound stopped the loops before their first step, so the cell
        // stays visible.
        owner_[owner] = owner;
      }
    }
  }
  // Rows may hold fewer cells than the table has columns. Those positions, and any the work bound
  // left out, become single cells that own themselves, so no kFree is left for span() to meet.
  for (std::size_t i = 0; i < n; ++i) {
    if (owner_[i] == kFree) {
      owner_[i] = static_cast<std::uint32_t>(i);
      extent_[i] = {static_cast<std::uint32_t>(i / columns_), static_cast<std::uint32_t>(i % columns_)};
    }
  }
}

std::optional<std::array<std::size_t, 2>> TableMergeGrid::span(std::size_t row, std::size_t column) const {
  if (row >= rows_ || column >= columns_) return std::nullopt;
  const std::size_t i = row * columns_ + column;
  // Only the owner of a merged area has itself as owner; the other cells it covers are hidden.
  if (owner_[i] != i) return std::nullopt;
  return std::array<std::size_t, 2>{extent_[i][0], extent_[i][1]};
}

std::pair<TF3, float> table_fragment_origin(const zaruziru::TableEntity& table, std::size_t row, const TableAxes& axes,
                                            const std::vector<float>& row_offsets, float scale) {
  const zaruziru::Vector3& at = table.insertion_point;
  const TF3 insertion{static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.z)};
  // An index outside the offsets reads as 0 rather than out of bounds, which matters for break
  // ranges and rows that do not match the table.
  const auto offset = [&](std::int64_t i) {
    return i >= 0 && static_cast<std::uint64_t>(i) < row_offsets.size() ? row_offsets[static_cast<std::size_t>(i)] : 0.0f;
  };
  // A manual position is relative to the insertion point; one that does not give a finite point is ignored.
  const auto placed_at = [&](const zaruziru::Vector3& position) -> std::optional<TF3> {
    const double x = at.x + position.x, y = at.y + position.y, z = at.z + position.z;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return std::nullopt;
    return TF3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  };
  const auto r = static_cast<std::int64_t>(std::min<std::size_t>(row, std::numeric_limits<std::int64_t>::max()));
  // The answer for a table without breaks: one fragment at the insertion point, with the row's top
  // measured from row 0. It also serves a row beyond the table, for which the fragment search
  // below would not end.
  const std::pair<TF3, float> unbroken{insertion, offset(r)};
  if ((table.break_options & zaruziru::kTableBreakEnabled) == 0) return unbroken;

  if (!table.break_row_ranges.empty()) {
    for (const zaruziru::TableBreakRowRange& range : table.break_row_ranges) {
      // The first range that contains the row wins, and the row's top is measured from that
      // range's first row: for a range starting at row 3, row 5 has its top at offset(5) -
      // offset(3). A negative first row counts as 0. Rows that no range contains go on to the
      // filling by height.
      if (range.first_row <= r && r <= range.last_row)
        return {placed_at(range.position).value_or(insertion), offset(r) - offset(std::max(range.first_row, 0))};
    }
  }

  // Rows fill fragments from row 0: a fragment always takes its first row, then every following row
  // that keeps it within the fragment's height limit.
  constexpr double kUnlimited = std::numeric_limits<double>::infinity();
  const auto& heights = table.break_heights;
  const bool manual_heights = (table.break_options & zaruziru::kTableBreakManualHeights) != 0;
  // Without manual heights the first entry limits every fragment; with them fragment k uses entry
  // k. A missing, tiny, negative or NaN height means no limit, so that fragment takes all the
  // remaining rows.
  const auto height_limit = [&](std::size_t k) {
    const std::size_t i = manual_heights ? k : 0;
    if (i >= heights.size()) return kUnlimited;
    const double h = heights[i].height * static_cast<double>(scale);
    return h > 1e-6 ? h : kUnlimited;
  };
  const std::size_t rows = table.rows.size();
  if (row >= rows) return unbroken;
  std::size_t first = 0, k = 0;
  double limit = height_limit(0);
  // With rows of height 10 and a limit of 25, fragment 0 takes rows 0 and 1, because a third would
  // reach 30, and fragment 1 starts at row 2. Row 3 then ends with k = 1, first = 2 and a top of
  // 30 - 20 = 10. Each turn takes at least one row, so a row taller than the limit gets a fragment
  // of its own and the loop still ends.
  for (;;) {
    std::size_t end = first + 1;
    while (end < rows && static_cast<double>(offset(static_cast<std::int64_t>(end) + 1)) -
                                 static_cast<double>(offset(static_cast<std::int64_t>(first))) <= limit)
      ++end;
    if (row < end) break;
    first = end;
    limit = height_limit(++k);
  }

  const float row_top = offset(r) - offset(static_cast<std::int64_t>(first));
  // A fragment without a height entry, or with a position that is not finite, falls through to the
  // regular spacing below.
  if ((table.break_options & zaruziru::kTableBreakManualPositions) != 0 && k < heights.size())
    if (const std::optional<TF3> manual = placed_at(heights[k].position)) return {*manual, row_top};
  const double spacing = table.break_spacing * static_cast<double>(scale);
  const double width = table.column_widths_total() * static_cast<double>(scale);
  const double height = std::isfinite(limit) ? limit : table.row_heights_total() * static_cast<double>(scale);
  const auto steps = static_cast<double>(k);
  // Fragment k lies k steps from the insertion point: a width of 100 with spacing 5 puts fragment
  // 2 at 210 along `across` for direction 1, and at -210 for the default. Direction 2 steps along
  // `down` by the height limit instead, or by the full table height when there is no limit, and so
  // follows a reversed flow.
  switch (table.break_flow_direction) {
    case 1: return {add(insertion, mul(axes.across, static_cast<float>((width + spacing) * steps))), row_top};
    case 2: return {add(insertion, mul(axes.down, static_cast<float>((height + spacing) * steps))), row_top};
    default: return {add(insertion, mul(axes.across, static_cast<float>(-(width + spacing) * steps))), row_top};
  }
}

// u runs along `across` and v along `down`, both from the fragment's origin, so a larger v is
// further down the table and not higher in y.
TF3 CellRect::point(float u, float v, const TableAxes& axes) const {
  return add(origin, add(mul(axes.across, u), mul(axes.down, v)));
}

// `last` must be what TableMergeGrid::span() gave for this cell, which keeps the + 1 lookups
// inside the offsets. Only the rows are rebased to the fragment; columns keep their table offsets.
// The height comes from the table offsets, so a merged cell that crosses a break stays whole in
// the fragment of its first row.
CellRect table_cell_rect(const zaruziru::TableEntity& table, std::size_t row, std::size_t column,
                         const std::array<std::size_t, 2>& last, const TableAxes& axes, const GridOffsets& grid,
                         float scale) {
  CellRect rect;
  const auto [origin, row_top] = table_fragment_origin(table, row, axes, grid.rows, scale);
  rect.origin = origin;
  rect.left = grid.columns[column];
  rect.right = grid.columns[last[1] + 1];
  rect.top = row_top;
  rect.bottom = row_top + (grid.rows[last[0] + 1] - grid.rows[row]);
  return rect;
}

const zaruziru::TableStyle* table_style_of(const zaruziru::TableEntity& table, const zaruziru::Document& document) {
  if (!table.table_style_handle) return nullptr;
  return document.get_object_as<zaruziru::TableStyle>(*table.table_style_handle);
}

// The header follows the title: it is row 1 below a title and row 0 when the title is suppressed.
// With both suppressed every row is a data row.
const zaruziru::TableCellStyle* row_table_cell_style(const zaruziru::TableStyle* style, std::size_t row) {
  if (!style) return nullptr;
  if (!style->title_suppressed) {
    if (row == 0) return &style->title_cells;
    if (row == 1 && !style->header_suppressed) return &style->header_cells;
    return &style->data_cells;
  }
  if (row == 0 && !style->header_suppressed) return &style->header_cells;
  return &style->data_cells;
}

CellStyleView format_style_view(const zaruziru::TableFormatData& format) {
  const zaruziru::ContentFormat& content = format.content_format;
  CellStyleView view;
  view.flags = static_cast<std::uint32_t>(format.numbers[0]);
  view.text_style = content.handle;
  view.text_height = content.text_height;
  view.rotation = content.value_40;
  view.block_scale = content.value_140;
  // Stored as top, left, bottom, right, then the two spacings.
  view.margins = {format.margins[1], format.margins[0], format.margins[3], format.margins[2]};
  view.horizontal_spacing = format.margins[4];
  view.vertical_spacing = format.margins[5];
  view.background = format.color;
  view.background_fill = format.has_color;
  view.content_color = content.color;
  // Zero and negative values both become 0, which stands for no alignment of its own.
  view.alignment = content.values_90[4] > 0 ? static_cast<std::uint32_t>(content.values_90[4]) : 0;
  view.content_layout = static_cast<std::uint32_t>(format.numbers[2]);
  // The four outer borders, edge bits 1 top, 2 right, 4 bottom and 8 left; an edge the format has
  // no border for draws as a plain line.
  for (std::size_t i = 0; i < 4; ++i) {
    // Bit i belongs to border i, so edge flags of 5 fill the top and bottom borders and leave the
    // other two at their defaults.
    if ((format.edge_flags & (1u << i)) == 0) continue;
    const zaruziru::GridFormat& grid = format.grids[i];
    view.borders[i] = {grid.line_weight, grid.color, grid.flag};
  }
  return view;
}

// Keeps a slot for each row and column even when it has no format, so that chain() can use the
// grid indices directly.
TableStyleViews::TableStyleViews(const zaruziru::TableEntity& table) {
  rows_.reserve(table.rows.size());
  for (const auto& row : table.rows)
    rows_.push_back(row.format ? std::optional(format_style_view(*row.format)) : std::nullopt);
  columns_.reserve(table.columns.size());
  for (const auto& column : table.columns)
    columns_.push_back(column.format ? std::optional(format_style_view(*column.format)) : std::nullopt);
  if (table.table_format) table_ = format_style_view(*table.table_format);
}

// The pointers lead into this object and into `cell`, so both must outlive the result; a temporary
// passed as `cell` would leave the first pointer dangling.
std::array<const CellStyleView*, 4> TableStyleViews::chain(std::size_t row, std::size_t column,
                                                            const std::optional<CellStyleView>& cell) const {
  const auto at = [](const std::vector<std::optional<CellStyleView>>& list, std::size_t i) -> const CellStyleView* {
    return i < list.size() && list[i] ? &*list[i] : nullptr;
  };
  return {cell ? &*cell : nullptr, at(rows_, row), at(columns_, column), table_ ? &*table_ : nullptr};
}

namespace {
std::uint32_t content_flags(const zaruziru::CellContent& content) {
  return static_cast<std::uint32_t>(content.format.values_90[0]);
}
}  // namespace

// An override of 0 differs from none: a flagged 0 is returned and stops the caller from falling
// back to the styles.
std::optional<double> content_rotation(const zaruziru::CellContent& content) {
  if ((content_flags(content) & kCellRotation) == 0) return std::nullopt;
  return content.format.value_40;
}

std::optional<double> content_block_scale(const zaruziru::CellContent& content) {
  if ((content_flags(content) & kCellBlockScale) == 0) return std::nullopt;
  return content.format.value_140;
}

std::uint32_t content_alignment(const zaruziru::CellContent& content) {
  const std::int32_t a = content.format.values_90[4];
  return a > 0 ? static_cast<std::uint32_t>(a) : 0;
}

std::optional<CellStyleView> cell_style_view(const zaruziru::TableCell& cell, const zaruziru::Document& document) {
  if (!cell.style) {
    if (cell.format) return format_style_view(*cell.format);
    return std::nullopt;
  }
  // This form has no override flags, so they are derived from the values: a positive height, a
  // non-zero alignment or a colour other than ByLayer counts as supplied. A text style name that
  // the document does not know leaves its flag clear, and the chain looks further.
  const auto& s = *cell.style;
  CellStyleView view;
  if (!s.text_style.empty()) {
    if (const zaruziru::TextStyle* ts = document.text_styles.get(s.text_style)) {
      view.text_style = ts->handle;
      view.flags |= kCellTextStyle;
    }
  }
  view.text_height = s.text_height;
  if (s.text_height > 0.0) view.flags |= kCellTextHeight;
  view.alignment = s.alignment > 0 ? static_cast<std::uint32_t>(s.alignment) : 0;
  if (view.alignment != 0) view.flags |= kCellAlignment;
  view.content_color = s.content_color;
  if (s.content_color.tag != zaruziru::Color::Tag::ByLayer) view.flags |= kCellContentColor;
  view.background = s.fill_color;
  view.background_fill = s.fill_enabled;
  if (s.fill_enabled || s.fill_color.tag != zaruziru::Color::Tag::ByLayer) view.flags |= kCellBackground;
  // Copied without setting their flags, so a flagged row or column, or any table style, comes
  // before them; style_chain reaches them only as its last resort.
  view.rotation = cell.rotation;
  view.block_scale = cell.block_scale;
  for (std::size_t i = 0; i < 4; ++i) {
    view.borders[i] = {s.borders[i].line_weight, s.borders[i].color, !s.borders[i].visible};
  }
  return view;
}

// The result need not have the bit set: the table's style is returned whatever its flags, and so
// is the first existing style when the table has none. A caller that must know whether the
// property was really supplied has to test the flag itself, as the auto-scale check in
// table_layout does.
const CellStyleView* style_chain(const std::array<const CellStyleView*, 4>& styles, std::uint32_t bit) {
  for (std::size_t i = 0; i < 3; ++i) {
    if (styles[i] && (styles[i]->flags & bit)) return styles[i];
  }
  if (styles[3]) return styles[3];
  for (std::size_t i = 0; i < 3; ++i) {
    if (styles[i]) return styles[i];
  }
  return nullptr;
}

// Looks in the cell's geometry list, then its single first geometry, which serves content 0 only,
// then the document's records. The index keeps pointers into the document, which must stay alive
// and unchanged while it is used. None tells the caller to place the content itself.
std::optional<ContentCentre> CellGeometryIndex::centre(const zaruziru::TableCell& cell, std::size_t content) {
  auto from = [](const zaruziru::CellGeometry& g) {
    return ContentCentre{{g.values[3], g.values[4], g.values[5]}};
  };
  if (content < cell.geometry.size()) return from(cell.geometry[content]);
  if (content == 0 && cell.first_geometry) return from(*cell.first_geometry);
  if (!cell.handle) return std::nullopt;
  if (!by_handle_) {
    // The first record and entry of a handle, in the drawing's object order, answers for it.
    by_handle_.emplace();
    for (const auto& [h, object] : document_.objects) {
      const auto* record = object->get_if<zaruziru::DatabaseRecord>();
      if (!record || record->record_kind != zaruziru::DatabaseRecordKind::TableGeometry) continue;
      for (const auto& g : record->cells) by_handle_->try_emplace(g.handle, &g);
    }
  }
  const auto it = by_handle_->find(*cell.handle);
  if (it == by_handle_->end() || content >= it->second->geometries.size()) return std::nullopt;
  return ContentCentre{it->second->geometries[content].distance_center};
}

namespace {

// Truncates to thousandths, so 1.2345 becomes 1234. Converting a NaN or an out-of-range float to
// an integer is undefined, hence the three tests; as a float the upper bound rounds to 2147483648,
// so whatever passes it fits.
std::int32_t grid_coordinate(float v) {
  const float scaled = v * 1000.0f;
  if (std::isnan(scaled)) return 0;
  if (scaled >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
  if (scaled <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(scaled);
}

std::size_t edge_hash(const std::array<std::int32_t, 6>& key) {
  std::uint64_t h = 1469598103934665603ULL;
  // The unsigned cast keeps a negative coordinate from spreading its sign over the upper 32 bits.
  for (auto x : key) h = (h ^ static_cast<std::uint32_t>(x)) * 1099511628211ULL;
  // Slots are picked by the low bits alone, so the high bits are folded into them.
  return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

GridEdgeSet::GridEdgeSet(std::size_t expected) {
  // Room made at once for a million edges at most: a table whose borders are hidden adds none.
  expected = std::min<std::size_t>(expected, std::size_t{1} << 20);
  // The size is a power of two, which lets a mask replace the modulo, and at least twice the
  // expected count: 100 edges get 256 slots.
  std::size_t slots = 16;
  while (slots < expected * 2) slots *= 2;
  keys_.resize(slots);
  used_.resize(slots);
}

bool GridEdgeSet::insert(const TF3& a, const TF3& b) {
  // An edge and its reverse are one: the key puts the smaller end first.
  const std::array<std::int32_t, 3> from{grid_coordinate(a[0]), grid_coordinate(a[1]), grid_coordinate(a[2])};
  const std::array<std::int32_t, 3> to{grid_coordinate(b[0]), grid_coordinate(b[1]), grid_coordinate(b[2])};
  const auto& first = std::min(from, to);
  const auto& second = from < to ? to : from;
  const Key key{first[0], first[1], first[2], second[0], second[1], second[2]};
  // Keeps the table at most half full, so a probe always meets a free slot and ends. With 16
  // slots, the call after the eighth stored edge doubles them.
  if ((size_ + 1) * 2 > keys_.size()) grow();
  const std::size_t mask = keys_.size() - 1;
  for (std::size_t slot = edge_hash(key) & mask;; slot = (slot + 1) & mask) {
    // Use is tracked apart from the key, because six zeros are a valid key: an edge whose ends
    // both round to the origin.
    if (!used_[slot]) {
      used_[slot] = 1;
      keys_[slot] = key;
      ++size_;
      return true;
    }
    if (keys_[slot] == key) return false;
  }
}

void GridEdgeSet::grow() {
  std::vector<Key> keys(keys_.size() * 2);
  std::vector<std::uint8_t> used(keys.size());
  const std::size_t mask = keys.size() - 1;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (!used_[i]) continue;
    // The slot depends on the mask, so every key is placed anew. Stored keys are distinct, so
    // finding a free slot is enough and no comparison is needed.
    std::size_t slot = edge_hash(keys_[i]) & mask;
    while (used[slot]) slot = (slot + 1) & mask;
    used[slot] = 1;
    keys[slot] = keys_[i];
  }
  keys_ = std::move(keys);
  used_ = std::move(used);
}

std::vector<zaruziru::Insert> table_layout(const zaruziru::TableEntity& table, const zaruziru::Document& document,
                                           float scale) {
  std::vector<zaruziru::Insert> out;
  if (table.rows.empty() || table.columns.empty()) return out;
  const TableAxes axes = table_axes(table, document, true);
  const GridOffsets grid = table_grid_offsets(table, scale);
  const double angle = std::atan2(table.direction.y, table.direction.x);
  const TableMergeGrid merges(table);
  const TableStyleViews style_views(table);
  CellGeometryIndex stored_geometry(document);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    for (std::size_t c = 0; c < row.cells.size() && c < table.columns.size(); ++c) {
      const auto last = merges.span(r, c);
      if (!last) continue;
      const auto& cell = row.cells[c];
      // Must stay a named local, since the chain on the next line points into it.
      const auto own_style = cell_style_view(cell, document);
      const std::array<const CellStyleView*, 4> styles = style_views.chain(r, c, own_style);
      // Counts every content with a block handle, even one whose block is not found, so a missing
      // block leaves its share of the cell empty and the others do not move.
      std::size_t block_count = 0;
      for (const auto& content : cell.contents) {
        if (content.block_handle) ++block_count;
      }
      std::size_t block_index = 0;
      for (std::size_t k = 0; k < cell.contents.size(); ++k) {
        const auto& content = cell.contents[k];
        if (!content.block_handle) continue;
        // i numbers the block contents only, for sharing out the cell, while k numbers all
        // contents, as the stored geometry does.
        const std::size_t i = block_index++;
        const zaruziru::BlockRecord* record = convert::block_record_by_handle(document, *content.block_handle);
        if (!record) continue;
        const CellRect rect = table_cell_rect(table, r, c, *last, axes, grid, scale);
        const float width = rect.right - rect.left, height = rect.bottom - rect.top;
        float u = (rect.left + rect.right) * 0.5f, v = (rect.top + rect.bottom) * 0.5f, w = 0.0f;
        if (auto geometry = stored_geometry.centre(cell, k)) {
          // Stored distances are measured from the cell's top left corner with y pointing up,
          // while v grows downwards, hence the minus: a y of -3 at scale 1 lies 3 below the top.
          u = rect.left + static_cast<float>(geometry->centre_distance.x) * scale;
          v = rect.top - static_cast<float>(geometry->centre_distance.y) * scale;
          w = static_cast<float>(geometry->centre_distance.z) * scale;
        } else if (block_count != 1) {
          // Each block sits in the middle of an equal share: two blocks in a cell 90 wide lie at
          // 22.5 and 67.5 from its left edge. Layout bit 4 shares out the height instead.
          const float t = static_cast<float>(i) + 0.5f;
          const CellStyleView* layout = style_chain(styles, kCellContentLayout);
          if (layout && (layout->content_layout & 4)) {
            v = rect.top + t * height / static_cast<float>(block_count);
          } else {
            u = rect.left + t * width / static_cast<float>(block_count);
          }
        }
        const TF3 p = add(rect.point(u, v, axes), mul(axes.normal, w));

        const CellStyleView* scale_style = style_chain(styles, kCellBlockScale);
        const double s_style = scale_style && std::fabs(scale_style->block_scale) > 1e-9 ? scale_style->block_scale : 1.0;
        const std::optional<double> own_scale = content_block_scale(content);
        const double s_cell = own_scale && std::fabs(*own_scale) > 1e-9 ? *own_scale
                              : std::fabs(cell.block_scale) > 1e-9     ? cell.block_scale
                                                                       : 1.0;
        // A content that overrides its scale ignores the style; otherwise the larger of the
        // style's and the cell's scale wins. Scales close to zero were replaced above, so they do
        // not collapse the block.
        double s = own_scale ? s_cell : std::isnan(s_cell) ? s_style : std::max(s_style, s_cell);
        s *= scale;
        const CellStyleView* fit_style = style_chain(styles, kCellAutoScale);
        const bool autofit = cell.autofit || (fit_style && (fit_style->flags & kCellAutoScale));
        bool any = false;
        const zaruziru::BoundingBox3 extents = block_extents(document, *record, any);
        // Without a usable box there is nothing to measure against, so the scale stays as it is.
        if (any && autofit) {
          const auto margin = [&](std::uint32_t bit, std::size_t i) {
            const CellStyleView* style = style_chain(styles, bit);
            return style ? style->margins[i] : 0.0;
          };
          const double ml = margin(kCellMarginLeft, 0), mt = margin(kCellMarginTop, 1);
          const double mr = margin(kCellMarginRight, 2), mb = margin(kCellMarginBottom, 3);
          // The room left between the margins divided by the block's size: a width of 50 with
          // margins 2 and 3 at scale 1 leaves 45, and a block 9 wide gives 5. Margins wider than
          // the cell give 0, and the floor on the divisor covers a block without extent. The
          // smaller ratio is used for both directions, which keeps the block's proportions.
          const double aw = std::max(width - (ml + mr) * scale, 0.0) / std::max(std::fabs(extents.max.x - extents.min.x), 1e-9);
          const double ah = std::max(height - (mt + mb) * scale, 0.0) / std::max(std::fabs(extents.max.y - extents.min.y), 1e-9);
          s *= std::isnan(ah) ? aw : std::min(aw, ah);
        }
        const CellStyleView* rotation_style = style_chain(styles, kCellRotation);
        const double rotation =
            angle + content_rotation(content).value_or(rotation_style ? rotation_style->rotation : cell.rotation);
        // A scale of 0, as margins that fill the cell produce, would make the block transform
        // singular.
        if (std::fabs(s) < 1e-12) s = 1e-12;

        zaruziru::Insert insert(record->name, {p[0], p[1], p[2]});
        insert.common = table.common;
        insert.x_scale = insert.y_scale = insert.z_scale = s;
        insert.rotation = rotation;
        insert.normal = table.normal;
        const zaruziru::Vector3 c0 = any ? (extents.min + extents.max) * 0.5 : block_base_point(document, record->name);
        const zaruziru::Matrix4 m = insert.block_transform();
        // Subtracting the transformed origin cancels the translation and leaves c0 scaled and
        // turned. At scale 2 without rotation, c0 (3,1,0) gives (6,2,0), so an insertion point of
        // (10,10,0) moves to (4,8,0) and c0 itself lands on (10,10,0).
        const zaruziru::Vector3 correction = m.transform_point(c0) - m.transform_point({});
        insert.insertion_point = insert.insertion_point - correction;

        std::vector<const zaruziru::AttributeDefinition*> definitions;
        for (zaruziru::Handle h : record->entity_handles) {
          if (const auto* def = document.get_entity_as<zaruziru::AttributeDefinition>(h)) definitions.push_back(def);
        }
        // Taken again because the insertion point has moved since `m` was made; the attributes
        // would otherwise miss the shift.
        const zaruziru::Matrix4 placed = insert.block_transform();
        for (const auto& value : content.attributes) {
          const zaruziru::AttributeDefinition* def = document.get_entity_as<zaruziru::AttributeDefinition>(value.handle);
          if (!def) {
            // When the handle leads to no definition, the value's number picks one by its
            // zero-based place among the block's definitions, with negative numbers read as 0. A
            // value that matches neither way is dropped.
            const auto index = static_cast<std::size_t>(std::max(value.number, 0));
            if (index < definitions.size()) def = definitions[index];
          }
          if (!def) continue;
          zaruziru::AttributeEntity attribute = zaruziru::AttributeEntity::from_definition(*def, value.text);
          // The definition lies in block coordinates, so the copy needs the same placement as the
          // block.
          attribute.apply_transform(placed);
          attribute.set_handle(table.handle());
          insert.attributes.push_back(std::move(attribute));
        }
        out.push_back(std::move(insert));
      }
    }
  }
  return out;
}

}  // namespace vorn::entities
