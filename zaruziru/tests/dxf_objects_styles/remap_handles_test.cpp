// The references of the context-data and table records follow a handle remapping.
#include <gtest/gtest.h>

#include "zaruziru/objects/handle_map.hpp"
#include "zaruziru/objects/remap_handles.hpp"
#include "../support/record_reads.hpp"

namespace zaruziru::style_tests {

using namespace test_support;
namespace {

// Maps handles 1 to 9 onto 0x101 to 0x109. Giving each field its own number shows that it received
// its own target and not that of a neighbour.
HandleMap moves() {
  HandleMap map;
  for (std::uint64_t h = 1; h <= 9; ++h) map.insert(Handle{h}, Handle{0x100 + h});
  return map;
}

TEST(RemapHandles, ContextDataPayloads) {
  ObjectContextData mleader;
  mleader.scale_handle = Handle{1};
  MLeaderContext context;
  context.text_style = Handle{2};
  context.block_content = Handle{3};
  MLeaderLine line;
  line.line_type = Handle{4};
  line.arrowhead = Handle{5};
  context.leaders.push_back(MLeaderBranch{});
  // Puts the line inside a branch of the context, so the remapping has to descend through two
  // nested lists to reach its handles.
  context.leaders[0].lines.push_back(line);
  // The assignment copies the context into the record. The local variable keeps its old handles,
  // which is why the checks below read from mleader.data.
  mleader.data = context;
  remap_object_references(mleader, moves());
  EXPECT_EQ(mleader.scale_handle, Handle{0x101});
  const auto& c = std::get<MLeaderContext>(mleader.data);
  EXPECT_EQ(c.text_style, Handle{0x102});
  EXPECT_EQ(c.block_content, Handle{0x103});
  EXPECT_EQ(c.leaders[0].lines[0].line_type, Handle{0x104});
  EXPECT_EQ(c.leaders[0].lines[0].arrowhead, Handle{0x105});

  ObjectContextData dimension;
  DimensionContextData dimension_context;
  dimension_context.block = Handle{6};
  dimension.data = dimension_context;
  remap_object_references(dimension, moves());
  EXPECT_EQ(std::get<DimensionContextData>(dimension.data).block, Handle{0x106});

  ObjectContextData attribute;
  MTextAttributeContextData attribute_context;
  attribute_context.has_mtext = true;
  // The nested text has to be created before the next line can set a handle in it. That handle
  // belongs to the nested data, apart from the scale handle of the enclosing record.
  attribute_context.mtext.emplace();
  attribute_context.mtext->scale_handle = Handle{7};
  attribute.data = attribute_context;
  remap_object_references(attribute, moves());
  EXPECT_EQ(std::get<MTextAttributeContextData>(attribute.data).mtext->scale_handle, Handle{0x107});

  ObjectContextData view;
  HatchViewContextData view_context;
  view_context.view_handle = Handle{8};
  view.data = view_context;
  remap_object_references(view, moves());
  EXPECT_EQ(std::get<HatchViewContextData>(view.data).view_handle, Handle{0x108});
}

// Both kinds share the DatabaseRecord type, so each half of the test sets record_kind together
// with the list that carries its handles: cell_styles for the one, cells for the other.
TEST(RemapHandles, CellStyleMapAndTableGeometry) {
  DatabaseRecord map;
  map.record_kind = DatabaseRecordKind::CellStyleMap;
  MapCellStyle style;
  style.text_style = Handle{1};
  // Only linetype is given, the other members keep their defaults. Its handle lies one list deeper
  // than text_style, inside the grid formats of the cell style.
  style.grid_formats.push_back(MapGridFormat{.linetype = Handle{2}});
  map.cell_styles.push_back(style);
  remap_object_references(map, moves());
  EXPECT_EQ(map.cell_styles[0].text_style, Handle{0x101});
  EXPECT_EQ(map.cell_styles[0].grid_formats[0].linetype, Handle{0x102});

  DatabaseRecord geometry;
  geometry.record_kind = DatabaseRecordKind::TableGeometry;
  TableGeometryCell cell;
  cell.handle = Handle{3};
  geometry.cells.push_back(cell);
  remap_object_references(geometry, moves());
  EXPECT_EQ(geometry.cells[0].handle, Handle{0x103});
}

}  // namespace
}  // namespace zaruziru::style_tests
