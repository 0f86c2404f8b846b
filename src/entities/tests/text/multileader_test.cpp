// Multileaders drawn as finished wires with arrowheads, landings, block content, text quads,
// underlines, background and frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../../../../zaruziru/tests/support/test_drawings.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "entities/multileader/multileader_content.hpp"

namespace vorn::entities {
namespace {

using zaruziru::Vector3;

zaruziru::MLeaderLine leader_line(std::vector<Vector3> vertices) {
  zaruziru::MLeaderLine line;
  line.vertices = std::move(vertices);
  return line;
}

zaruziru::MLeaderBranch root(Vector3 last, std::vector<zaruziru::MLeaderLine> lines, Vector3 dogleg = {1, 0, 0},
                             double dogleg_length = 2.0) {
  zaruziru::MLeaderBranch r;
  r.connection_point = last;
  r.lines = std::move(lines);
  r.dogleg_vector = dogleg;
  r.dogleg_length = dogleg_length;
  return r;
}

// A text multileader: one root from (0, 0) to (10, 5), text at (12, 5) reading "AB".
zaruziru::MultiLeader text_leader() {
  zaruziru::MultiLeader m;
  m.context.leaders.push_back(root({10, 5, 0}, {leader_line({{0, 0, 0}, {10, 5, 0}})}));
  m.context.text_location = {12, 5, 0};
  m.context.text_contents = "AB";
  m.context.text_height = 1.0;
  m.context.arrowhead_size = 1.0;
  m.content_type = 2;
  return m;
}

std::size_t count_nan(const std::vector<Point3f>& points) {
  return static_cast<std::size_t>(std::count_if(points.begin(), points.end(), [](const Point3f& p) { return std::isnan(p[0]); }));
}

TEST(MultiLeaderContent, LeadersArrowheadsAndText) {
  const zaruziru::Document doc = zaruziru::Document::create();
  zaruziru::MultiLeader m = text_leader();
  const auto wires = convert_multileader_content(m, doc, {.key = 7, .color = {1, 1, 1, 1}});
  ASSERT_EQ(wires.size(), 2u);  // the leader record, then the text
  const auto& points = wires[0].points;
  // The leader runs to its root's connection point, which is its last vertex.
  ASSERT_GE(points.size(), 2u);
  EXPECT_EQ(points[0], (Point3f{0, 0, 0}));
  EXPECT_EQ(points[1], (Point3f{10, 5, 0}));
  // Key vertices and node snaps of the leader and its root; a tangent along its segment.
  EXPECT_EQ(wires[0].key_vertices.size(), 2u);
  EXPECT_EQ(wires[0].tangent_geoms.size(), 1u);
  // The default arrowhead is a filled triangle with its tip at the leader's start.
  ASSERT_EQ(wires[0].fill_tris.size(), 3u);
  EXPECT_NE(std::find(wires[0].fill_tris.begin(), wires[0].fill_tris.end(), Point3f{0, 0, 0}), wires[0].fill_tris.end());
  EXPECT_FALSE(wires[1].text_verts.empty());
}

struct ArrowCase {
  const char* what;
  std::int16_t leader_line_type;
  double arrowhead_size;
  bool arrow_drawn;
};

TEST(MultiLeaderContent, ArrowheadsFollowTheirSizeNotTheLineType) {
  constexpr ArrowCase cases[] = {
      {"straight leader", 1, 1.0, true},
      {"invisible leader keeps its arrowhead", 0, 1.0, true},
      {"arrowhead size 0", 1, 0.0, false},
  };
  const zaruziru::Document doc = zaruziru::Document::create();
  for (const auto& c : cases) {
    zaruziru::MultiLeader m = text_leader();
    m.content_type = 1;  // no text
    m.leader_line_type = c.leader_line_type;
    m.context.arrowhead_size = c.arrowhead_size;
    m.enable_landing = false;
    const auto content = convert_multileader_content(m, doc, {.key = 7, .color = {1, 1, 1, 1}});
    ASSERT_FALSE(content.empty()) << c.what;
    EXPECT_EQ(content[0].name, "7");
    // The leader itself from (0, 0) to (10, 5), unless it is invisible.
    const bool leader_drawn = content[0].points.size() >= 2 && content[0].points[1] == Point3f{10, 5, 0};
    EXPECT_EQ(leader_drawn, c.leader_line_type != 0) << c.what;
    // The default arrowhead of the wires is a filled triangle.
    EXPECT_EQ(content[0].fill_tris.empty(), !c.arrow_drawn) << c.what;
  }
}

// The multileader's leader line type 2 draws every leader line as a curve through its vertices,
// whatever the line itself says; type 1 draws the vertices as they are.
TEST(MultiLeaderContent, SplineLeadersCurveThroughTheirVertices) {
  const zaruziru::Document doc = zaruziru::Document::create();
  for (const std::int16_t type : {std::int16_t{1}, std::int16_t{2}}) {
    zaruziru::MultiLeader m = text_leader();
    m.context.leaders = {root({10, 5, 0}, {leader_line({{0, 0, 0}, {4, 4, 0}, {10, 5, 0}})})};
    m.content_type = 1;
    m.enable_landing = false;
    m.context.arrowhead_size = 0.0;
    m.leader_line_type = type;
    const auto wires = convert_multileader_content(m, doc, {.key = 1});
    ASSERT_FALSE(wires.empty());
    std::vector<Point3f> leader;
    for (const Point3f& p : wires[0].points) {
      if (std::isnan(p[0])) break;
      leader.push_back(p);
    }
    if (type == 1) {
      EXPECT_EQ(leader.size(), 3u);
      continue;
    }
    ASSERT_GT(leader.size(), 3u) << "the spline leader is drawn as straight segments";
    EXPECT_EQ(leader.front(), (Point3f{0, 0, 0}));
    EXPECT_EQ(leader.back(), (Point3f{10, 5, 0}));
    EXPECT_NE(std::find(leader.begin(), leader.end(), Point3f{4, 4, 0}), leader.end());
  }
}

TEST(MultiLeaderContent, OneVertexLineRunsToTheRootsConnection) {
  const zaruziru::Document doc = zaruziru::Document::create();
  zaruziru::MultiLeader m = text_leader();
  m.content_type = 1;
  m.enable_landing = false;
  m.context.leaders = {root({0, 4, 0}, {leader_line({{0, 0, 0}})})};
  m.context.text_location = {5, 4, 0};
  const auto wires = convert_multileader_content(m, doc, {.key = 1});
  ASSERT_FALSE(wires.empty());
  const auto& points = wires[0].points;
  ASSERT_GE(points.size(), 3u);
  EXPECT_EQ(points[0], (Point3f{0, 0, 0}));
  EXPECT_EQ(points[1], (Point3f{0, 4, 0}));
  EXPECT_TRUE(std::isnan(points[2][0]));
  // The arrowhead points from its tip at the vertex up towards the connection.
  ASSERT_EQ(wires[0].fill_tris.size(), 3u);
  for (const Point3f& p : wires[0].fill_tris) EXPECT_GE(p[1], 0.0f);
}

TEST(MultiLeaderContent, LandingsOfTwoRootsFollowTheFirstDoglegVector) {
  const zaruziru::Document doc = zaruziru::Document::create();
  zaruziru::MultiLeader m = text_leader();
  m.content_type = 1;
  m.context.arrowhead_size = 0.0;
  m.context.leaders = {root({10, 5, 0}, {leader_line({{0, 0, 0}})}, {0, 2, 0}, 2.0),
                       root({20, 5, 0}, {leader_line({{30, 0, 0}})}, {-1, 0, 0}, 3.0)};
  const auto wires = convert_multileader_content(m, doc, {.key = 1});
  ASSERT_EQ(wires.size(), 1u);
  const auto& p = wires[0].points;
  // (0,0)-(10,5) | (10,5)-(10,7) | (30,0)-(20,5) | (20,5)-(20,8)
  ASSERT_EQ(p.size(), 11u);
  EXPECT_EQ(p[4], (Point3f{10, 7, 0}));
  EXPECT_EQ(p[10], (Point3f{20, 8, 0}));
  EXPECT_EQ(wires[0].snap_pts.front().position, (std::array<double, 3>{10, 5, 0}));
}

TEST(MultiLeaderContent, NoRootsStillLaysTheTextOut) {
  const zaruziru::Document doc = zaruziru::Document::create();
  zaruziru::MultiLeader m = text_leader();
  m.context.leaders.clear();
  const auto wires = convert_multileader_content(m, doc, {.key = 3, .color = {0.5f, 0.5f, 0.5f, 0.25f}});
  ASSERT_EQ(wires.size(), 2u);
  EXPECT_TRUE(wires[0].points.empty());
  EXPECT_FALSE(wires[1].text_verts.empty());
  EXPECT_EQ(wires[1].text_verts.size() % 6, 0u);
  EXPECT_EQ(wires[1].color, (std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.25f}));
  EXPECT_LE(wires[1].aabb[0], 12.0f);
  EXPECT_LT(wires[1].aabb[0], wires[1].aabb[2]);
}

struct UnderlineCase {
  std::int16_t attachment;
  std::size_t segments;
  std::vector<std::uint64_t> lines;  // which lines, top first
};

TEST(MultiLeaderContent, UnderlinesByAttachment) {
  const std::vector<UnderlineCase> cases = {
      {8, 3, {0, 1, 2}}, {7, 1, {0}}, {6, 1, {2}}, {5, 1, {2}}, {4, 0, {}}, {0, 0, {}}, {11, 0, {}},
  };
  const zaruziru::Document doc = zaruziru::Document::create();
  for (const auto& c : cases) {
    zaruziru::MultiLeader m = text_leader();
    m.context.text_contents = "A\\PB\\PC";
    m.context.left_attachment = c.attachment;
    m.context.text_direction = {1, 0, 0};
    const auto wires = convert_multileader_content(m, doc, {.key = 1});
    const std::size_t expected_records = 2 + (c.segments > 0 ? 1 : 0);
    ASSERT_EQ(wires.size(), expected_records) << c.attachment;
    if (!c.segments) continue;
    const std::vector<Point3f> p = wires[2].points.to_vector();
    EXPECT_EQ(p.size(), c.segments * 3 - 1) << c.attachment;
    EXPECT_EQ(count_nan(p), c.segments - 1) << c.attachment;
    // Lines further down lie lower.
    if (c.segments == 3) {
      EXPECT_GT(p[0][1], p[3][1]);
      EXPECT_GT(p[3][1], p[6][1]);
    }
  }
}

TEST(MultiLeaderContent, SelectionColoursWeightsBlockBackgroundAndFrame) {
  zaruziru::Document doc = zaruziru::Document::create();
  zaruziru::BlockRecord record("CONTENT");
  record.handle = zaruziru::Handle(0x77);
  doc.block_records.insert(record);

  zaruziru::MultiLeader m = text_leader();
  m.leader_line_weight = zaruziru::LineWeight::from_number(50);
  m.context.left_attachment = 8;
  m.context.background_color_on = true;
  m.context.background_color = zaruziru::Color::index(1);
  m.context.text_color = zaruziru::Color::rgb(0, 255, 0);
  m.enable_frame_text = true;

  const auto plain = convert_multileader_content(m, doc, {.key = 9, .color = {1, 1, 1, 0.5f}, .line_weight_px = 2});
  ASSERT_EQ(plain.size(), 5u);  // leader, text, underline, background, frame
  EXPECT_FLOAT_EQ(plain[0].line_weight_px, 1.8897638f);
  EXPECT_EQ(plain[1].color, (std::array<float, 4>{0, 1, 0, 0.5f}));
  EXPECT_EQ(plain[3].color, (std::array<float, 4>{1, 0, 0, 0.5f}));
  EXPECT_EQ(plain[3].fill_tris.size(), 6u);
  EXPECT_FLOAT_EQ(plain[3].line_weight_px, 1.0f);
  EXPECT_EQ(plain[4].points.size(), 5u);
  EXPECT_EQ(plain[4].points.front(), plain[4].points.back());
  EXPECT_EQ(plain[4].color, plain[1].color);  // the frame takes the text colour

  const std::array<float, 4> highlight{0.15f, 0.55f, 1.0f, 1.0f};
  const auto selected = convert_multileader_content(m, doc, {.key = 9, .selected = true, .color = {1, 1, 1, 0.5f}});
  ASSERT_EQ(selected.size(), 5u);
  for (std::size_t i : {0u, 2u, 3u, 4u}) EXPECT_EQ(selected[i].color, highlight) << i;
  EXPECT_EQ(selected[1].color, (std::array<float, 4>{0, 1, 0, 0.5f}));
  EXPECT_TRUE(selected[1].selected);

  // Block content: a zero scale is drawn at 1e-12, in the highlight colour when selected.
  m.content_type = 1;
  m.context.has_block = true;
  m.block_content = zaruziru::Handle(0x77);
  m.block_content_scale = {0, 2, 1};
  zaruziru::Insert seen;
  std::array<float, 4> seen_color{};
  MultiLeaderContentRequest request{.key = 9, .selected = true};
  request.walk_block = [&](const zaruziru::Insert& reference, const std::array<float, 4>& color,
                           const convert::DashPattern&, float) {
    seen = reference;
    seen_color = color;
    WireModel wire;
    wire.name = "inner";
    return std::vector<WireModel>{wire};
  };
  const auto with_block = convert_multileader_content(m, doc, request);
  ASSERT_EQ(with_block.size(), 2u);
  EXPECT_EQ(with_block[1].name, "9");
  EXPECT_EQ(seen.block_name, "CONTENT");
  EXPECT_EQ(seen.x_scale, 1e-12);
  EXPECT_EQ(seen.y_scale, 2.0);
  EXPECT_EQ(seen_color, highlight);

  // In a mirrored plane (block normal down z) the reference stands at the same world point and
  // mirrors the block's x axis.
  m.block_content_scale = {1, 1, 1};
  m.context.block_position = {5, 7, 0};
  m.context.block_normal = {0, 0, -1};
  convert_multileader_content(m, doc, request);
  const zaruziru::Matrix4 placed = seen.block_transform();
  const Vector3 origin = placed.transform_point({0, 0, 0});
  const Vector3 along = placed.transform_point({1, 0, 0});
  EXPECT_NEAR(origin.x, 5.0, 1e-12);
  EXPECT_NEAR(origin.y, 7.0, 1e-12);
  EXPECT_NEAR(along.x, 4.0, 1e-12);
  EXPECT_NEAR(along.y, 7.0, 1e-12);
}


// A text normal other than the world z axis lays the text, its underline, background and frame in
// that plane with the baseline along the text direction: the plan layout about the text location,
// its x along the direction and its y along normal x direction. A normal down the z axis with the
// direction -x mirrors the text in x rather than turning it upside down.
TEST(MultiLeaderContent, TextRecordsLieInTheTextPlaneAlongTheirDirection) {
  const zaruziru::Document doc = zaruziru::Document::create();
  zaruziru::MultiLeader m = text_leader();
  m.context.leaders.clear();
  m.context.left_attachment = 8;
  m.context.background_color_on = true;
  m.enable_frame_text = true;
  m.context.text_location = {12, 5, 3};
  const auto plain = convert_multileader_content(m, doc, {.key = 4});
  ASSERT_EQ(plain.size(), 5u);  // leader, text, underline, background, frame
  ASSERT_FALSE(plain[1].text_verts.empty());

  struct Case {
    Vector3 normal, direction;
  };
  for (const Case& c : {Case{{0, 0, -1}, {-1, 0, 0}}, Case{{0, 1, 0}, {1, 0, 0}}, Case{{1, 1, 1}, {1, -1, 0}},
                        Case{{0, -0.6, 0.8}, {2, 0, 0}}}) {
    SCOPED_TRACE(::testing::Message() << c.normal.x << " " << c.normal.y << " " << c.normal.z);
    zaruziru::MultiLeader tilted = m;
    tilted.context.text_normal = c.normal;
    tilted.context.text_direction = c.direction;
    const auto wires = convert_multileader_content(tilted, doc, {.key = 4});
    ASSERT_EQ(wires.size(), plain.size());
    const Vector3 n = c.normal / std::sqrt(c.normal.dot(c.normal));
    const Vector3 x = c.direction / std::sqrt(c.direction.dot(c.direction));
    const Vector3 y = n.cross(x);
    const Vector3 at = m.context.text_location;
    auto expected = [&](const Point3f& p, const Point3f& low) {
      const double u = static_cast<double>(p[0]) + low[0] - at.x, v = static_cast<double>(p[1]) + low[1] - at.y;
      return at + x * u + y * v;
    };
    auto check = [&](const Point3f& got, const Point3f& got_low, const Point3f& want, const Point3f& want_low) {
      if (std::isnan(want[0])) return;
      const Vector3 e = expected(want, want_low);
      EXPECT_NEAR(got[0] + got_low[0], e.x, 1e-4);
      EXPECT_NEAR(got[1] + got_low[1], e.y, 1e-4);
      EXPECT_NEAR(got[2] + got_low[2], e.z, 1e-4);
    };
    for (std::size_t w = 1; w < plain.size(); ++w) {
      ASSERT_EQ(wires[w].text_verts.size(), plain[w].text_verts.size());
      for (std::size_t i = 0; i < plain[w].text_verts.size(); ++i)
        check(wires[w].text_verts[i].pos, wires[w].text_verts[i].pos_low, plain[w].text_verts[i].pos,
              plain[w].text_verts[i].pos_low);
      ASSERT_EQ(wires[w].points.size(), plain[w].points.size());
      for (std::size_t i = 0; i < plain[w].points.size(); ++i)
        check(wires[w].points[i], wires[w].points_low[i], plain[w].points[i], plain[w].points_low[i]);
      ASSERT_EQ(wires[w].fill_tris.size(), plain[w].fill_tris.size());
      for (std::size_t i = 0; i < plain[w].fill_tris.size(); ++i)
        check(wires[w].fill_tris[i], wires[w].fill_tris_low[i], plain[w].fill_tris[i], plain[w].fill_tris_low[i]);
    }
  }
  // Mirrored: the glyphs stand left of the text location, as far as they stood right of it.
  zaruziru::MultiLeader mirrored = m;
  mirrored.context.text_normal = {0, 0, -1};
  mirrored.context.text_direction = {-1, 0, 0};
  const auto flipped = convert_multileader_content(mirrored, doc, {.key = 4});
  EXPECT_NEAR(flipped[1].aabb[2], 12.0f - (plain[1].aabb[0] - 12.0f), 1e-3f);
  EXPECT_LE(flipped[1].aabb[1], plain[1].aabb[1] + 1e-3f);
}

// A multileader that was mirrored runs its text against the x axis of its plane and says so; the
// direction stored with it is the one its text reads in. The half turn of that flag makes a text that
// would read from the right read from the left, and leaves a readable one as it is: either way the
// top-attached text reads to the right of its location and hangs below it. Without the flag a text
// along -x reads from the right.
TEST(MultiLeaderContent, ANegativeTextDirectionNeverTurnsTheTextUpsideDown) {
  const zaruziru::Document doc = zaruziru::Document::create();
  struct Case {
    Vector3 direction;
    bool negative;
    bool reads_rightward;
  };
  for (const Case& c : {Case{{1, 0, 0}, true, true}, Case{{-1, 0, 0}, true, true}, Case{{1, 0, 0}, false, true},
                        Case{{-1, 0, 0}, false, false}}) {
    SCOPED_TRACE(::testing::Message() << c.direction.x << (c.negative ? " negative" : ""));
    zaruziru::MultiLeader m = text_leader();
    m.context.left_attachment = 0;  // the text's top at the location
    m.context.text_attachment = 1;  // its left end there
    m.context.text_direction = c.direction;
    m.text_direction_negative = c.negative;
    if (c.negative) m.context.plane_x_axis = {-1, 0, 0};
    const auto wires = convert_multileader_content(m, doc, {.key = 3});
    ASSERT_EQ(wires.size(), 2u);
    // The glyph quads reach a fifth of the text height beyond the glyphs.
    const auto& box = wires[1].aabb;  // min x, min y, max x, max y
    const float x = 12.0f, y = 5.0f, margin = 0.25f;
    if (c.reads_rightward) {
      EXPECT_GE(box[0], x - margin);
      EXPECT_GT(box[2], x + 1.0f);
      EXPECT_LE(box[3], y + margin);
      EXPECT_LT(box[1], y - 0.5f);
    } else {
      EXPECT_LE(box[2], x + margin);
      EXPECT_LT(box[0], x - 1.0f);
      EXPECT_GE(box[1], y - margin);
      EXPECT_GT(box[3], y + 0.5f);
    }
  }
}

// A drawing of 36 multileaders, 33 of them with text and six of those mirrored copies of others:
// every text stands upright, hanging from its location, reads from its location as its alignment
// says (left-aligned texts begin there, right-aligned ones end there) and lies beyond the end of its
// landing. (How far beyond depends on the widths of the font's glyphs.)
TEST(MultiLeaderContent, MirroredMultileadersOfADrawingReadUprightAtTheirLandings) {
  auto read = zaruziru::read_dwg_file(zaruziru::test_support::testdata() /
                                      "wild/cadview-architectural-mirrored-multileaders.dwg", true);
  ASSERT_TRUE(read);
  const zaruziru::Document& doc = read->document;
  std::size_t texts = 0, mirrored = 0;
  for (const auto& entity : doc.entities) {
    const auto* m = entity->get_if<zaruziru::MultiLeader>();
    if (!m || m->content_type != 2 || m->context.text_contents.empty() || m->context.leaders.empty()) continue;
    SCOPED_TRACE(::testing::Message() << "multileader " << std::hex << entity->handle().value);
    ++texts;
    if (m->text_direction_negative) ++mirrored;
    const auto wires = convert_multileader_content(*m, doc, {.key = entity->handle().value});
    ASSERT_GE(wires.size(), 2u);
    const auto& box = wires[1].aabb;  // min x, min y, max x, max y
    const Vector3& at = m->context.text_location;
    // The glyph quads reach a fifth of the text height beyond the glyphs.
    const double height = m->context.text_height, margin = 0.25 * height;
    EXPECT_LE(box[3], at.y + margin) << "the text does not hang from its location";
    EXPECT_LT(box[1], at.y - 0.5 * height) << "the text does not hang from its location";
    const double anchor = m->context.text_attachment == 3 ? box[2] : box[0];
    ASSERT_NE(m->context.text_attachment, 2);
    EXPECT_NEAR(anchor, at.x, margin) << "the text runs from " << box[0] << " to " << box[2];
    const zaruziru::MLeaderBranch& root = m->context.leaders.front();
    const double landing_end = root.connection_point.x + root.dogleg_vector.x * root.dogleg_length;
    EXPECT_GT(((box[0] + box[2]) / 2 - landing_end) * root.dogleg_vector.x, 0.0) << "the text lies behind its landing";
  }
  EXPECT_EQ(texts, 33u);
  EXPECT_EQ(mirrored, 6u);
}

}  // namespace
}  // namespace vorn::entities
