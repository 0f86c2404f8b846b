/*
 * Checks how block references are placed: the offset of each grid cell, the lookup of a block's
 * base point, the matrix built from base point, scale and insertion point, and how snap geometry
 * follows a matrix. The lookup and matrix tests each build their own small document, so no state
 * passes between them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "vorn_core/geometry/block_transforms.hpp"

namespace vorn {
namespace {

using zaruziru::Vector3;

std::vector<Vector3> listed(const MinsertOffsets& offsets) { return {offsets.begin(), offsets.end()}; }

TEST(MinsertOffsets, SingleAndGrid) {
  zaruziru::Insert single("B", {0, 0, 0});
  EXPECT_EQ(listed(minsert_offsets(single)), (std::vector<Vector3>{{0, 0, 0}}));
  zaruziru::Insert grid("B", {0, 0, 0});
  grid.column_count = 3;
  grid.row_count = 2;
  grid.column_spacing = 10;
  grid.row_spacing = 5;
  // Columns run fastest: the offsets walk one whole row in x before y steps by the row spacing.
  EXPECT_EQ(listed(minsert_offsets(grid)),
            (std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {0, 5, 0}, {10, 5, 0}, {20, 5, 0}}));
  zaruziru::Insert empty("B", {0, 0, 0});
  empty.flag = true;
  empty.column_count = 0;
  // A zero count gives no cell at all, while a plain insert gives one cell at the zero offset.
  EXPECT_TRUE(minsert_offsets(empty).empty());
  // The largest grid a file can name is read cell by cell, never held whole.
  zaruziru::Insert huge("B", {0, 0, 0});
  huge.column_count = huge.row_count = 65535;
  huge.column_spacing = huge.row_spacing = 1;
  const MinsertOffsets cells = minsert_offsets(huge);
  // The operand is widened first because 65535 * 65535 = 4294836225 does not fit a 32-bit int.
  EXPECT_EQ(cells.size(), std::size_t{65535} * 65535);
  EXPECT_EQ(cells[cells.size() - 1], (Vector3{65534, 65534, 0}));
}

zaruziru::Document document_with_door() {
  zaruziru::Document doc;
  zaruziru::BlockRecord record("Door");
  record.block_entity_handle = zaruziru::Handle(0x500);
  doc.block_records.insert(record);
  auto block = std::make_shared<zaruziru::Block>("Door", Vector3{1, 1, 0});
  // This handle must equal the record's block_entity_handle, since the record refers to its block
  // entity by handle.
  block->set_handle(zaruziru::Handle(0x500));
  doc.add_entity_keep_handle(block);
  zaruziru::BlockRecord orphan("Window");
  orphan.block_entity_handle = zaruziru::Handle(0x777);
  doc.block_records.insert(orphan);
  return doc;
}

TEST(BlockBasePoint, FoundInAnyLetterCase) {
  const auto doc = document_with_door();
  EXPECT_EQ(block_base_point(doc, "DOOR"), (Vector3{1, 1, 0}));
  EXPECT_EQ(block_base_point(doc, "door"), (Vector3{1, 1, 0}));
  // Window has a record, but no entity carries handle 0x777, so the base point falls back to the
  // origin, just as for an unknown name.
  EXPECT_EQ(block_base_point(doc, "Window"), (Vector3{0, 0, 0}));
  EXPECT_EQ(block_base_point(doc, "Missing"), (Vector3{0, 0, 0}));
}

TEST(InsertTransform, BasePointScaleAndGridOffset) {
  const auto doc = document_with_door();
  zaruziru::Insert ref("door", {100, 0, 0});
  ref.x_scale = ref.y_scale = ref.z_scale = 2;
  const zaruziru::Matrix4 m = insert_transform(doc, ref);
  // The base point lands on the insertion point: (1 - 1) * 2 + 100 = 100. A point one unit further
  // lands at 102.
  EXPECT_EQ(m.transform_point({1, 1, 0}), (Vector3{100, 0, 0}));
  EXPECT_EQ(m.transform_point({2, 1, 0}), (Vector3{102, 0, 0}));
  const zaruziru::Matrix4 cell = insert_cell_transform(doc, ref, {10, 0, 0});
  // The cell offset is scaled together with the block: 10 * 2 + 100 = 120, not 110.
  EXPECT_EQ(cell.transform_point({1, 1, 0}), (Vector3{120, 0, 0}));
  EXPECT_EQ(insert_cell_transform(doc, ref, {0, 0, 0}), m);
}

TEST(TransformTangentGeom, LinesAndCircles) {
  WireTangentGeom line{WireTangentGeom::kLine, {1, 2, 3, 4, 5, 6}};
  const auto moved = transform_tangent_geom(line, zaruziru::Matrix4::translation({1, 1, 1}));
  EXPECT_EQ(moved.values, (std::array<float, 6>{2, 3, 4, 5, 6, 7}));
  WireTangentGeom circle{WireTangentGeom::kCircle, {1, 0, 0, 1, 0, 0}};
  const auto uniform = transform_tangent_geom(circle, zaruziru::Matrix4::scaling({3, 3, 3}));
  EXPECT_EQ(uniform.values[0], 3.0f);
  EXPECT_EQ(uniform.values[3], 3.0f);
  const auto uneven = transform_tangent_geom(circle, zaruziru::Matrix4::scaling({2, 4, 1}));
  // Uneven scaling keeps the kind a circle; its radius becomes 3, the mean of the x and y scales 2
  // and 4.
  EXPECT_EQ(uneven.values[3], 3.0f);
  EXPECT_EQ(uneven.kind, WireTangentGeom::kCircle);
}

}  // namespace
}  // namespace vorn
