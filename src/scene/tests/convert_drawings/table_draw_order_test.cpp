// A table's pieces share the table's draw depth: its borders and texts must still draw over its cell
// fills, as other programs show them.

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "../../../../zaruziru/tests/support/read_drawing.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"
#include "render/wire_gpu.hpp"
#include "scene/convert/convert_entity.hpp"

namespace vorn::convert {
namespace {

using zaruziru::test_support::read_drawing;
using zaruziru::test_support::testdata;

// The sample table of a binary DXF: a title, a merged row on a blue fill ("This table will be imported
// as an Insert entity") and cell texts, drawn through the table's own block of LINEs, MTEXTs and one
// SOLID.
TEST(TableDrawOrder, borders_and_texts_draw_over_the_cell_fills) {
  const auto document = read_drawing(testdata() / "wild/netdxf-sample-binary.dxf");
  ASSERT_TRUE(document);
  const zaruziru::AnyEntity* table = nullptr;
  for (const auto& entity : document->entities)
    if (entity->kind() == zaruziru::EntityKind::TableEntity) table = entity.get();
  ASSERT_NE(table, nullptr);
  ConvertParams params;
  params.document = &*document;
  params.scale = ScaleSelection::current(*document);
  const auto wires = convert_entity(params, *table);

  DrawDepthTable depths;
  depths[table->handle()] = DrawDepth{2.0f, 0.5f};
  std::optional<float> fill_depth;
  std::array<float, 4> fill_color{};
  std::size_t fills = 0, lines = 0, texts = 0;
  for (const WireModel& w : wires) {
    if (w.points.empty() && w.text_verts.empty() && !w.fill_tris.empty()) {
      ++fills;
      fill_depth = wire_draw_depth(w, depths);
      fill_color = w.color;
    }
  }
  ASSERT_EQ(fills, 1u);  // the merged row's blue background
  for (const WireModel& w : wires) {
    if (w.color == fill_color) continue;  // the fill and its outline
    if (w.points.empty() && w.text_verts.empty()) continue;
    (w.text_verts.empty() ? lines : texts) += 1;
    // Over the fill, and still within the table's own step of the drawing's order.
    EXPECT_GT(wire_draw_depth(w, depths), *fill_depth);
    EXPECT_LT(wire_draw_depth(w, depths), 2.5f);
  }
  // 18 border lines and 8 texts reach the drawing.
  EXPECT_GE(lines + texts, 9u);
  EXPECT_EQ(*fill_depth, 2.0f);
}

}  // namespace
}  // namespace vorn::convert
