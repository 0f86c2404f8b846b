/*
 * Checks how a drawn path cuts the path lines its ends touch. The tests on loose lines ask
 * split_place for the cut and hand its answer to split_polyline, then compare the vertices of the
 * two parts. The scene tests go through split_paths_at_ends: they add lines, then blocks that name
 * a line by its handle text, then the drawn path, in that order because a block needs the handle
 * its line was given. They then check which part each block names.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "zaruziru/entities/records/blocks.hpp"
#include "previewer/path/path_queries.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/path_split.hpp"
#include "previewer/path/text_rules.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::previewer::path {
namespace {

// The path lines of the drawing other than `except`, in document order.
std::vector<std::pair<zaruziru::Handle, zaruziru::LwPolyline>> path_lines_besides(const zaruziru::Document& document,
                                                                                 zaruziru::Handle except) {
  // The pairs hold copies of the lines, so they can be compared without going back to the
  // document. Anything the scan returns that is not an LwPolyline is passed over.
  std::vector<std::pair<zaruziru::Handle, zaruziru::LwPolyline>> out;
  for (zaruziru::Handle h : scan_path_entities(document))
    if (const auto* line = document.get_entity_as<zaruziru::LwPolyline>(h); line && h != except) out.emplace_back(h, *line);
  return out;
}

// The drawing whose application table the records of these loose entities register in.
zaruziru::Document& scratch_document() {
  // Built at the first call and kept until the program ends, so all helpers tag against the same
  // document.
  static zaruziru::Document document;
  return document;
}

// The tag comes last and is what makes the line a path line; the width test checks that both parts
// of a split still carry it.
zaruziru::LwPolyline polyline(std::vector<zaruziru::LwVertex> vertices, double elevation = 0.0) {
  zaruziru::LwPolyline line;
  for (const auto& v : vertices) line.vertices.push_back(v);
  line.elevation = elevation;
  tag_path_xdata(scratch_document(), line);
  return line;
}

// The bulge and the widths belong to the segment that leaves this vertex. A bulge is the tangent
// of a quarter of the arc's angle: 0 is straight, 1 a half circle.
zaruziru::LwVertex vertex(double x, double y, double bulge = 0.0, double start_width = 0.0, double end_width = 0.0) {
  zaruziru::LwVertex v{x, y};
  v.bulge = bulge;
  v.start_width = start_width;
  v.end_width = end_width;
  return v;
}

TEST(PathSplit, WherePathsAreSplit) {
  const zaruziru::LwPolyline straight = polyline({vertex(0, 0, 0, 1, 3), vertex(10, 0)});
  struct Case {
    zaruziru::Vector3 end;
    bool split;
  };
  // The offsets 1e-9 and 1e-11 enclose the tolerance: the first is off the line, the second still
  // on it. Both end vertices are refused, and so is x = 1e-17, which is as good as the start. (4,
  // 0, 2) lies above a line at elevation 0, and (-1, 0) before its start.
  for (const Case& c : {Case{{4, 0, 0}, true}, Case{{4, 1e-9, 0}, false}, Case{{4, 1e-11, 0}, true},
                        Case{{0, 0, 0}, false}, Case{{10, 0, 0}, false}, Case{{4, 0, 2}, false},
                        Case{{-1, 0, 0}, false}, Case{{1e-17, 0, 0}, false}})
    EXPECT_EQ(split_place(straight, c.end).has_value(), c.split) << c.end.x << " " << c.end.y << " " << c.end.z;
  // The height is measured against the line's elevation: the kind of point refused at z = 2 above
  // is on the line once that is raised to 2.
  const zaruziru::LwPolyline raised = polyline({vertex(0, 0), vertex(10, 0)}, 2.0);
  EXPECT_TRUE(split_place(raised, {4, 0, 2}));
}

TEST(PathSplit, StraightSplitInterpolatesTheWidth) {
  const zaruziru::LwPolyline line = polyline({vertex(0, 0, 0, 1, 3), vertex(10, 0)});
  const auto place = split_place(line, {4, 0, 0});
  ASSERT_TRUE(place);
  const auto [first, second] = split_polyline(line, *place);
  ASSERT_EQ(first.vertices.size(), 2u);
  ASSERT_EQ(second.vertices.size(), 2u);
  // The cut at x = 4 is 0.4 of the way along, so the width there is 1 + 0.4 * (3 - 1) = 1.8.
  EXPECT_EQ(first.vertices[0], vertex(0, 0, 0, 1, 1.8));
  // No segment leaves the last vertex of the first part, yet it takes the width of the cut on both
  // sides.
  EXPECT_EQ(first.vertices[1], vertex(4, 0, 0, 1.8, 1.8));
  EXPECT_EQ(second.vertices[0], vertex(4, 0, 0, 1.8, 3));
  EXPECT_EQ(second.vertices[1], vertex(10, 0));
  EXPECT_TRUE(has_path_record(first) && has_path_record(second));
}

TEST(PathSplit, HalfCircleSplitsIntoQuarterArcs) {
  // A half circle from (0, 0) to (10, 0) bulging to y = -5 (bulge 1); its midpoint is (5, -5).
  const zaruziru::LwPolyline line = polyline({vertex(0, 0, 1.0), vertex(10, 0)});
  const auto place = split_place(line, {5, -5, 0});
  ASSERT_TRUE(place);
  // For an arc, t is the share of the sweep: (5, -5) is halfway round.
  EXPECT_NEAR(place->t, 0.5, 1e-12);
  const auto [first, second] = split_polyline(line, *place);
  // Each half sweeps 90 degrees, so its bulge is tan(90 / 4 degrees) = tan(pi / 8), about 0.4142,
  // and not half of the old bulge.
  EXPECT_NEAR(first.vertices[0].bulge, std::tan(std::numbers::pi / 8.0), 1e-12);
  EXPECT_NEAR(second.vertices[0].bulge, std::tan(std::numbers::pi / 8.0), 1e-12);
  EXPECT_NEAR(first.vertices[0].bulge, 0.4142, 1e-4);
  // A cut inside an arc ends the first part on a new vertex, which carries no bulge.
  EXPECT_EQ(first.vertices[1].bulge, 0.0);
  EXPECT_FALSE(split_place(line, {5, 5, 0}));  // on the circle but outside the arc's sweep
}

TEST(PathSplit, SplitAtAnInteriorVertex) {
  const zaruziru::LwPolyline line = polyline({vertex(0, 0), vertex(5, 5, 0.3), vertex(10, 0)});
  const auto place = split_place(line, {5, 5, 0});
  ASSERT_TRUE(place && place->at_vertex);
  const auto [first, second] = split_polyline(line, *place);
  EXPECT_EQ(first.vertices.size(), 2u);
  EXPECT_EQ(second.vertices.size(), 2u);
  // A cut at a vertex copies that vertex unchanged to both parts, so the first part ends with the
  // bulge 0.3 although no segment follows it.
  EXPECT_EQ(first.vertices[1], vertex(5, 5, 0.3));
  EXPECT_EQ(second.vertices[0], vertex(5, 5, 0.3));
}

// The branch text names a path line by its handle. The end text names one of the line's ends;
// where it is empty, the tests expect the part the block stands at.
std::shared_ptr<zaruziru::Insert> line_number_block(zaruziru::Vector3 at, std::string branch, std::string end) {
  auto insert = std::make_shared<zaruziru::Insert>(kLineNumberBlock, at);
  insert->attributes.emplace_back("线号", "W1");
  insert->attributes.emplace_back("分支handle", std::move(branch));
  insert->attributes.emplace_back("分支起始序号", std::move(end));
  tag_path_xdata(scratch_document(), *insert);
  return insert;
}

// A large drawing is read in parts side by side: lines and blocks in different parts come out as
// one reader in document order finds them.
TEST(PathSplit, ALargeDrawingReadInPartsSplitsAndRepointsInDocumentOrder) {
  scene::Scene scene;
  // The filler lines stand around (1000, 1000), far from the tested points, so they add to the
  // number of entities and to nothing else.
  const auto filler = [&](int count) {
    for (int i = 0; i < count; ++i)
      scene.add_entity(std::make_shared<zaruziru::LwPolyline>(polyline({vertex(1000 + i, 1000), vertex(1000 + i, 1001)})));
  };
  filler(5000);
  const auto first = *scene.add_entity(std::make_shared<zaruziru::LwPolyline>(polyline({vertex(0, 0), vertex(10, 0)})));
  filler(5000);
  const auto second = *scene.add_entity(std::make_shared<zaruziru::LwPolyline>(polyline({vertex(0, 0), vertex(0, -10)})));
  filler(5000);
  const auto on_first = *scene.add_entity(line_number_block({9, 0, 0}, handle_text(first), ""));
  const auto on_second = *scene.add_entity(line_number_block({0, -1, 0}, handle_text(second), "Start"));
  // Both ends lie inside both lines' segments only where the lines pass: (4, 0) on the first,
  // (0, -6) on the second.
  const auto drawn = *scene.add_entity(std::make_shared<zaruziru::LwPolyline>(polyline({vertex(4, 0), vertex(0, -6)})));
  const auto splits = split_paths_at_ends(scene, drawn);
  ASSERT_EQ(splits.size(), 2u);
  // The start (4, 0) cuts the first line and the end (0, -6) the second.
  EXPECT_EQ(splits[0].old_handle, first);
  EXPECT_EQ(splits[1].old_handle, second);
  const auto branch_of = [&](zaruziru::Handle block) {
    return find_attribute(*scene.document.get_entity_as<zaruziru::Insert>(block), kTagBranchHandle)->value;
  };
  // The block at (9, 0) names no end and stands on the part from (4, 0) to (10, 0), the second
  // one. The other block says "Start" and goes with the part that keeps (0, 0).
  EXPECT_EQ(branch_of(on_first), handle_text(splits[0].second));
  EXPECT_EQ(branch_of(on_second), handle_text(splits[1].first));
}

TEST(PathSplit, FinishedPathSplitsOthersAndRepointsTheirBlocks) {
  scene::Scene scene;
  const auto old = *scene.add_entity(std::make_shared<zaruziru::LwPolyline>(
      polyline({vertex(0, 0), vertex(5, 5), vertex(10, 0), vertex(20, 0)})));
  const auto other = *scene.add_entity(std::make_shared<zaruziru::LwPolyline>(polyline({vertex(0, 50), vertex(10, 50)})));
  const std::string old_text = handle_text(old);
  const auto start_block = *scene.add_entity(line_number_block({0, 0, 0}, old_text, "Start"));
  const auto end_block = *scene.add_entity(line_number_block({20, 0, 0}, old_text, "END"));
  const auto near_end = *scene.add_entity(line_number_block({19, 1, 0}, old_text, ""));
  const auto elsewhere = *scene.add_entity(line_number_block({0, 0, 0}, handle_text(other), "Start"));
  // The new path starts on the interior vertex (5, 5) and ends inside the segment (10, 0)-(20, 0).
  const auto drawn = *scene.add_entity(std::make_shared<zaruziru::LwPolyline>(polyline({vertex(5, 5), vertex(15, 0)})));
  // The log begins after the set-up, so it holds the edits of the split alone.
  scene.begin_change_log();
  const auto splits = split_paths_at_ends(scene, drawn);
  ASSERT_EQ(splits.size(), 2u);
  EXPECT_EQ(scene.document.get_entity(old), nullptr);
  EXPECT_EQ(splits[0].old_handle, old);
  EXPECT_EQ(splits[1].old_handle, splits[0].second);  // the part made at the start is split at the end
  std::vector<std::vector<std::pair<double, double>>> lines;
  for (const auto& [handle, line] : path_lines_besides(scene.document, drawn)) {
    std::vector<std::pair<double, double>> points;
    for (const zaruziru::LwVertex v : line.vertices) points.emplace_back(v.x, v.y);
    lines.push_back(points);
  }
  using Line = std::vector<std::pair<double, double>>;
  // The untouched line was added first and stays first; the new parts follow in the order they
  // were made. The vertex (10, 0) stays inside the middle part.
  EXPECT_EQ(lines, (std::vector<Line>{{{0, 50}, {10, 50}}, {{0, 0}, {5, 5}}, {{5, 5}, {10, 0}, {15, 0}}, {{15, 0}, {20, 0}}}));
  const auto branch_of = [&](zaruziru::Handle block) {
    return find_attribute(*scene.document.get_entity_as<zaruziru::Insert>(block), kTagBranchHandle)->value;
  };
  EXPECT_EQ(branch_of(start_block), handle_text(splits[0].first));
  // This block has to name the last part: the part made by the first cut was itself removed by the
  // second.
  EXPECT_EQ(branch_of(end_block), handle_text(splits[1].second));
  EXPECT_EQ(branch_of(near_end), handle_text(splits[1].second));
  // This block stands on the same point as start_block but names the other line, so the branch
  // text decides which blocks are changed, not the position.
  EXPECT_EQ(branch_of(elsewhere), handle_text(other));
  // Removed line, four new parts (one of them removed again) and three rewritten blocks: one edit.
  ASSERT_TRUE(scene.change_log);
  EXPECT_EQ(scene.change_log->entity_handles.size(), 8u);
  // An end on another line's own end leaves it whole.
  const auto touching = *scene.add_entity(std::make_shared<zaruziru::LwPolyline>(polyline({vertex(0, 50), vertex(0, 60)})));
  EXPECT_TRUE(split_paths_at_ends(scene, touching).empty());
}

}  // namespace
}  // namespace vorn::previewer::path
