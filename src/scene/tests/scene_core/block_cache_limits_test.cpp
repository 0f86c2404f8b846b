// Limits of the block cache: long wires of a block are kept in pieces.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "document/document.hpp"
#include "entities/records.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/convert/wire_pieces.hpp"

namespace vorn::convert {
namespace {

constexpr float kGap = std::numeric_limits<float>::quiet_NaN();

WireModel numbered_wire(const std::vector<float>& xs) {
  WireModel wire;
  wire.name = "7";
  for (float x : xs) {
    wire.points.push_back({x, 0.0f, 0.0f});
    wire.points_low.push_back({0.0f, 0.0f, 0.0f});
  }
  wire.fill_tris = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  wire.snap_pts = {SnapPoint{}};
  return wire;
}

std::vector<std::vector<float>> piece_xs(const std::vector<WireModel>& pieces) {
  std::vector<std::vector<float>> out;
  for (const auto& piece : pieces) {
    out.emplace_back();
    for (const auto& p : piece.points) out.back().push_back(std::isnan(p[0]) ? -1.0f : p[0]);
  }
  return out;
}

TEST(WirePieces, CutTable) {
  struct Case {
    const char* what;
    std::vector<float> xs;
    std::size_t limit;
    std::vector<std::vector<float>> pieces;  // -1 stands for a run separator
  };
  const Case cases[] = {
      {"within the limit", {0, 1, 2}, 3, {{0, 1, 2}}},
      {"pieces share their meeting point", {0, 1, 2, 3, 4, 5, 6}, 3, {{0, 1, 2}, {2, 3, 4}, {4, 5, 6}}},
      {"a gap at the cut starts the next piece after it", {0, 1, kGap, 3, 4}, 3, {{0, 1}, {3, 4}}},
      {"a gap at a piece's start is skipped", {0, 1, 2, kGap, 4, 5}, 3, {{0, 1, 2}, {4, 5}}},
      {"gaps inside a piece stay", {0, kGap, 2, 3, 4}, 4, {{0, -1, 2, 3}, {3, 4}}},
  };
  for (const auto& c : cases) {
    const auto pieces = split_wire_points(numbered_wire(c.xs), c.limit);
    EXPECT_EQ(piece_xs(pieces), c.pieces) << c.what;
    for (const auto& piece : pieces) {
      EXPECT_LE(piece.points.size(), c.limit) << c.what;
      EXPECT_EQ(piece.points_low.size(), piece.points.size()) << c.what;
      EXPECT_EQ(piece.name, "7") << c.what;
    }
    // Fills and snap points are kept once, on the first piece.
    EXPECT_EQ(pieces.front().fill_tris.size(), 3u) << c.what;
    EXPECT_EQ(pieces.front().snap_pts.size(), 1u) << c.what;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      EXPECT_TRUE(pieces[i].fill_tris.empty()) << c.what;
      EXPECT_TRUE(pieces[i].snap_pts.empty()) << c.what;
    }
  }
}

TEST(BlockCacheLimits, BlockPolylineOfQuarterMillionPointsIsKeptInPieces) {
  zaruziru::Document document;
  zaruziru::BlockRecord record("LONG");
  record.handle = document.allocate_handle();
  (void)document.block_records.add(std::move(record));
  zaruziru::LwPolyline polyline;
  constexpr std::size_t kVertices = 250'000;
  for (std::size_t i = 0; i < kVertices; ++i)
    polyline.add_vertex(static_cast<double>(i), static_cast<double>(i % 2));
  ASSERT_TRUE(document.add_entity_to_block(std::make_shared<zaruziru::LwPolyline>(std::move(polyline)), "LONG"));

  BlockConversionSettings settings;
  settings.document = &document;
  const CachedBlock block = convert_block_entities(document, "LONG", settings);
  std::size_t points = 0;
  std::size_t primitives = 0;
  float max_x = -1.0f;
  for (const auto& entry : block.entries) {
    const auto* primitive = std::get_if<BlockPrimitive>(&entry);
    ASSERT_NE(primitive, nullptr);
    ++primitives;
    EXPECT_LE(primitive->wire.points.size(), kCachedWirePointLimit);
    points += primitive->wire.points.size();
    max_x = std::max(max_x, primitive->bounds[2]);
  }
  EXPECT_GE(primitives, 3u);
  EXPECT_GE(points, kVertices);
  EXPECT_EQ(max_x, static_cast<float>(kVertices - 1));
}

}  // namespace
}  // namespace vorn::convert
