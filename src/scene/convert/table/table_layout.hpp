#pragma once

// What every table conversion shares: the table's axes, where every row and column edge lies, which
// cells merges hide, where each fragment of a broken table sits, a cell's rectangle, the table style's
// row kinds, the style chain of a cell property and a content's stored geometry; and the block cells
// of a table as INSERT entities.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/table_entity.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/style_objects.hpp"

namespace vorn::entities {

using TF3 = std::array<float, 3>;

struct TableAxes {
  TF3 across{1.0f, 0.0f, 0.0f};
  TF3 normal{0.0f, 0.0f, 1.0f};
  TF3 down{0.0f, -1.0f, 0.0f};
};
// With `apply_flow`, a TABLESTYLE flowing bottom to top turns `down` up.
TableAxes table_axes(const zaruziru::TableEntity& table, const zaruziru::Document& document, bool apply_flow);

struct GridOffsets {
  std::vector<float> columns;  // one more than the column count
  std::vector<float> rows;     // one more than the row count
};
GridOffsets table_grid_offsets(const zaruziru::TableEntity& table, float scale);

// Which cell owns each grid position: merged ranges first, then the cells' own spans.
class TableMergeGrid {
 public:
  explicit TableMergeGrid(const zaruziru::TableEntity& table);
  // The last row and column the cell spans to, or none when it is hidden (or outside the grid).
  std::optional<std::array<std::size_t, 2>> span(std::size_t row, std::size_t column) const;

 private:
  std::size_t rows_ = 0, columns_ = 0;
  std::vector<std::uint32_t> owner_;  // row * columns + column of the owning cell
  std::vector<std::array<std::uint32_t, 2>> extent_;  // for an owning cell, its last row and column
};

// The origin of the fragment that holds the row and the row's top within it.
std::pair<TF3, float> table_fragment_origin(const zaruziru::TableEntity& table, std::size_t row, const TableAxes& axes,
                                            const std::vector<float>& row_offsets, float scale);

struct CellRect {
  TF3 origin{};
  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
  TF3 point(float u, float v, const TableAxes& axes) const;
};
CellRect table_cell_rect(const zaruziru::TableEntity& table, std::size_t row, std::size_t column,
                         const std::array<std::size_t, 2>& last, const TableAxes& axes, const GridOffsets& grid,
                         float scale);

const zaruziru::TableStyle* table_style_of(const zaruziru::TableEntity& table, const zaruziru::Document& document);
// The cell style of the row's kind: title, header or data.
const zaruziru::TableCellStyle* row_table_cell_style(const zaruziru::TableStyle* style, std::size_t row);

// A cell's own style as the chain reads it: which properties it supplies and their values.
struct CellStyleView {
  std::uint32_t flags = 0;  // the cell-property mask bits this style supplies
  std::optional<zaruziru::Handle> text_style;
  double text_height = 0.0;
  double rotation = 0.0;
  double block_scale = 1.0;
  std::array<double, 4> margins{};  // left, top, right, bottom
  double horizontal_spacing = 0.0, vertical_spacing = 0.0;
  zaruziru::Color background;
  zaruziru::Color content_color;
  std::uint32_t alignment = 0;
  std::uint32_t content_layout = 0;
  bool background_fill = false;
  struct Border {
    zaruziru::LineWeight weight;
    zaruziru::Color color;
    bool hidden = false;
  };
  std::array<Border, 4> borders{};  // top, right, bottom, left
};
// A cell's style: the entity form's cell style when it has one, else the cell's stored format.
std::optional<CellStyleView> cell_style_view(const zaruziru::TableCell& cell, const zaruziru::Document& document);
// A stored format (of a cell, a row, a column or the table) as the chain reads it: its property
// override flags say which properties it supplies.
CellStyleView format_style_view(const zaruziru::TableFormatData& format);

// The styles of a cell's chain, most specific first: cell, row, column, table; null where that level
// has none. The row, column and table styles are made once a table.
class TableStyleViews {
 public:
  explicit TableStyleViews(const zaruziru::TableEntity& table);
  std::array<const CellStyleView*, 4> chain(std::size_t row, std::size_t column,
                                            const std::optional<CellStyleView>& cell) const;

 private:
  std::vector<std::optional<CellStyleView>> rows_, columns_;
  std::optional<CellStyleView> table_;
};

// What a content overrides for itself (its format's override flags 0x04 and 0x08).
std::optional<double> content_rotation(const zaruziru::CellContent& content);
std::optional<double> content_block_scale(const zaruziru::CellContent& content);
// The content's own alignment, 0 when it sets none.
std::uint32_t content_alignment(const zaruziru::CellContent& content);

// Property bits of the cell-property mask.
inline constexpr std::uint32_t kCellRotation = 0x04, kCellBlockScale = 0x08, kCellAlignment = 0x10,
                               kCellContentColor = 0x20, kCellTextStyle = 0x40, kCellTextHeight = 0x80,
                               kCellAutoScale = 0x100, kCellBackground = 0x200, kCellMarginLeft = 0x400,
                               kCellMarginTop = 0x800, kCellMarginRight = 0x1000, kCellMarginBottom = 0x2000,
                               kCellContentLayout = 0x4000, kCellHorizontalSpacing = 0x20000,
                               kCellVerticalSpacing = 0x40000;

// The style that supplies a property: the first flagged style of cell, row and column, else the
// table's own, else the most specific existing one; none without any style.
const CellStyleView* style_chain(const std::array<const CellStyleView*, 4>& styles, std::uint32_t bit);

struct ContentCentre {
  zaruziru::Vector3 centre_distance;
};
// The stored geometry of a cell's contents: the cell's own, else the entry of the drawing's table
// geometry records for the cell's handle. The records are indexed once, when the first cell without
// geometry of its own asks, so a table costs one pass over the drawing's objects, not one a cell.
class CellGeometryIndex {
 public:
  explicit CellGeometryIndex(const zaruziru::Document& document) : document_(document) {}
  std::optional<ContentCentre> centre(const zaruziru::TableCell& cell, std::size_t content);

 private:
  const zaruziru::Document& document_;
  std::optional<std::unordered_map<zaruziru::Handle, const zaruziru::TableGeometryCell*>> by_handle_;
};

// Which grid edges are drawn already: an edge and its reverse are one, ends compared in thousandths
// of a unit. A flat table, so that the thousands of edges of a large table cost no node each.
class GridEdgeSet {
 public:
  explicit GridEdgeSet(std::size_t expected);
  // True when the edge was not in the set.
  bool insert(const TF3& a, const TF3& b);

 private:
  using Key = std::array<std::int32_t, 6>;
  void grow();
  std::vector<Key> keys_;
  std::vector<std::uint8_t> used_;
  std::size_t size_ = 0;
};

// The block contents of the visible cells as INSERT entities, in cell and content order.
std::vector<zaruziru::Insert> table_layout(const zaruziru::TableEntity& table, const zaruziru::Document& document,
                                           float scale);

// Most cells a table may have for the conversions to draw it.
inline constexpr std::size_t kMaxTableCells = 4'000'000;

}  // namespace vorn::entities
