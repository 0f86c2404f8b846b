/*
 * Packs hatch and MPOLYGON bodies field by field and checks what read_hatch and
 * read_hatch_boundary_paths make of them. The order of the writer calls is the layout under test:
 * a field moved or dropped here shifts whatever the reader takes after it. hatch_record writes
 * what surrounds the boundary paths and calls back into the case for the paths themselves.
 * decode_entity then frames the body, and its ends_exactly and ran_over results show whether the
 * data was consumed to the bit, which value checks alone would not.
 */
#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "entity_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/hatch_entities.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_entity;
using testing_support::BitPacker;
using testing_support::EntityBody;

// One record to write and the check of its decoded value. hatch_record cannot see the flags that
// paths writes, so pixel_size has to agree with them: set without a 0x4 flag, it would put a BD
// where the reader expects the seed point count.
struct HatchCase {
  const char* name;
  CadVersion version;
  bool mpolygon;
  bool solid;
  std::function<void(EntityBody&)> paths;  // the path count and the paths
  std::function<void(const DwgHatch&)> check;
  bool pixel_size;  // HATCH: some path flag has bit 0x4
};

// CMC of an index colour.
void put_cmc(EntityBody& b, std::uint8_t index) {
  // From AC1018 this is BS 0, a BL with 0xC3 in its top byte and the index in its low byte, and a
  // zero byte: index 5 gives 0xC3000005. Before that it is the index alone, as a BS.
  if (b.version >= CadVersion::AC1018) b.data.bs(0).bl(static_cast<std::int32_t>(0xC3000000u | index)).byte(0);
  else b.data.bs(index);
}

// Everything of a hatch record around its paths.
EntityBody hatch_record(const HatchCase& c) {
  EntityBody b(c.version);
  if (c.mpolygon) b.data.bs(0x1234);
  if (c.version >= CadVersion::AC1018) {
    b.data.bl(1).bl(7).bd(0.5).bd(0.25).bl(0).bd(0.75).bl(2);
    b.data.bd(0.0);
    put_cmc(b, 5);
    b.data.bd(1.0);
    put_cmc(b, 1);
    b.text("LINEAR");
  }
  b.data.bd(2.5).p3({0, 0, 1});
  // Lands in the string stream from AC1021 but right here in the data before that, so this call
  // has to stay between the normal and the solid bit.
  b.text(c.solid ? "SOLID" : "ANSI31");
  b.data.bit(c.solid).bit(true);
  c.paths(b);
  b.data.bs(1).bs(2);
  // A solid fill stores no angle, scale or line definitions. Otherwise one line follows, with
  // offset (-0.1, 0.1) and two dash lengths, 0.5 and -0.25.
  if (!c.solid) {
    b.data.bd(0.785).bd(2.0).bit(true).bs(1);
    b.data.bd(0.785).bd(0).bd(0).bd(-0.1).bd(0.1).bs(2).bd(0.5).bd(-0.25);
  }
  if (c.mpolygon) {
    put_cmc(b, 3);
    b.data.rd(0.0).rd(1.0).bl(4);
  } else {
    if (c.pixel_size) b.data.bd(0.01);
    b.data.bl(1).rd(3).rd(4);
  }
  return b;
}

// Writes the path count 1 and a path with a single edge of type 1, the line from (0,0) to (1,0),
// then 2 as the boundary object count. flags must leave out bit 0x2, which marks a polyline path
// with another layout.
void one_line_path(EntityBody& b, std::uint32_t flags) {
  b.data.bl(1).bl(static_cast<std::int32_t>(flags)).bl(1).byte(1).rd(0).rd(0).rd(1).rd(0).bl(2);
}

TEST(HatchEntities, RecordLayouts) {
  const HatchCase cases[] = {
      {"AC1015 hatch, no gradient", CadVersion::AC1015, false, false, [](EntityBody& b) { one_line_path(b, 1); },
       [](const DwgHatch& h) {
         EXPECT_FALSE(h.gradient);
         EXPECT_TRUE(h.gradient_colors.empty());
         EXPECT_EQ(h.pattern_name, "ANSI31");
         EXPECT_EQ(h.pattern_angle, 0.785);
         EXPECT_TRUE(h.pattern_double);
         ASSERT_EQ(h.pattern_lines.size(), 1u);
         EXPECT_EQ(h.pattern_lines[0].offset, (Vector2{-0.1, 0.1}));
         EXPECT_EQ(h.pattern_lines[0].dash_lengths, (std::vector<double>{0.5, -0.25}));
         EXPECT_EQ(h.pixel_size, 0.0);
         EXPECT_EQ(h.seed_points, (std::vector<Vector2>{{3, 4}}));
         ASSERT_EQ(h.boundary_paths.size(), 1u);
         EXPECT_EQ(h.boundary_paths[0].boundary_object_count, 2u);
       },
       false},
      {"AC1018 solid with gradient", CadVersion::AC1018, false, true, [](EntityBody& b) { one_line_path(b, 0x4 | 1); },
       [](const DwgHatch& h) {
         EXPECT_TRUE(h.gradient);
         EXPECT_EQ(h.gradient_reserved, 7u);
         EXPECT_EQ(h.gradient_tint, 0.75);
         EXPECT_EQ(h.gradient_colors, (std::vector<HatchGradientColor>{{0.0, Color::index(5)}, {1.0, Color::index(1)}}));
         EXPECT_EQ(h.gradient_name, "LINEAR");
         EXPECT_TRUE(h.solid_fill);
         EXPECT_EQ(h.pattern_scale, 1.0);  // not stored for solid fills
         EXPECT_TRUE(h.pattern_lines.empty());
         EXPECT_EQ(h.pixel_size, 0.01);  // one path with bit 0x4 is enough
         EXPECT_EQ(h.style, 1);
         EXPECT_EQ(h.pattern_type, 2);
       },
       true},
      {"AC1024 MPOLYGON", CadVersion::AC1024, true, false, [](EntityBody& b) { one_line_path(b, 0x4); },
       [](const DwgHatch& h) {
         EXPECT_TRUE(h.is_mpolygon);
         EXPECT_EQ(h.elevation, 2.5);
         EXPECT_EQ(h.mpolygon_fill_color, Color::index(3));
         EXPECT_EQ(h.mpolygon_x_direction, (Vector2{0, 1}));
         EXPECT_EQ(h.mpolygon_count, 4u);
         EXPECT_EQ(h.pixel_size, 0.0);  // never for MPOLYGON, whatever the path flags
         EXPECT_TRUE(h.seed_points.empty());
       },
       false},
      {"AC1014 MPOLYGON", CadVersion::AC1014, true, true, [](EntityBody& b) { b.data.bl(-3); },
       [](const DwgHatch& h) {
         // The stored path count is -3. It has to give no paths and leave the reader at the style
         // field, or the 4 at the end of the record would not be found.
         EXPECT_TRUE(h.boundary_paths.empty());
         EXPECT_EQ(h.mpolygon_count, 4u);
       },
       false},
      {"AC1032 text in the string stream", CadVersion::AC1032, false, false, [](EntityBody& b) { b.data.bl(0); },
       [](const DwgHatch& h) {
         // Both names lie in the string stream in the order of the text() calls, gradient name
         // first, so a reader taking them in another order would swap them.
         EXPECT_EQ(h.gradient_name, "LINEAR");
         EXPECT_EQ(h.pattern_name, "ANSI31");
       },
       false},
  };
  for (const auto& c : cases) {
    EntityBody b = hatch_record(c);
    auto got = decode_entity(b, c.mpolygon ? 0x1F4 : 78,
                             [&](DwgObjectReader& r) { return read_hatch(r, b.family(), c.mpolygon); });
    SCOPED_TRACE(c.name);
    c.check(got.value);
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
}

TEST(HatchEntities, BoundaryPathForms) {
  struct Case {
    const char* name;
    CadVersion version;
    std::function<void(BitPacker&)> write;
    DwgHatchBoundaryPath expected;
  };
  DwgHatchBoundaryPath polyline;
  polyline.flags = 2 | 1;
  polyline.closed = true;
  polyline.polyline_vertices = {{0, 0, 0.5}, {1, 0, 0}, {1, 1, -1}};
  polyline.boundary_object_count = 1;

  DwgHatchBoundaryPath edges;
  edges.flags = 1;
  edges.edges = {HatchLineEdge{{0, 0}, {1, 0}}, HatchCircularArcEdge{{1, 1}, 1, 0, 1.5, false},
                 HatchEllipticArcEdge{{2, 2}, {3, 0}, 0.5, 0.25, 3.0, true}};

  HatchSplineEdge spline;
  spline.degree = 3;
  spline.rational = true;
  spline.knots = {0, 0, 1, 1};
  spline.control_points = {{0, 0, 1}, {1, 1, 0.5}};
  // Keeps the degree and knots of the rational spline. Its control points are stored without
  // weights and have to come back with weight 1.
  HatchSplineEdge fitted = spline;
  fitted.rational = false;
  fitted.control_points = {{0, 0, 1}, {1, 1, 1}};
  fitted.fit_points = {{0, 0}, {2, 2}};
  fitted.start_tangent = {1, 0};
  fitted.end_tangent = {0, 1};
  DwgHatchBoundaryPath spline_path;
  spline_path.edges = {spline};
  DwgHatchBoundaryPath fitted_path;
  fitted_path.edges = {fitted};

  const Case cases[] = {
      {"polyline with bulges", CadVersion::AC1018,
       [](BitPacker& d) {
         d.bl(3).bit(true).bit(true).bl(3).rd(0).rd(0).bd(0.5).rd(1).rd(0).bd(0).rd(1).rd(1).bd(-1).bl(1);
       },
       polyline},
      // Edge types 0 and 5 are counted and read nothing: the next byte is the next edge's type.
      {"edges and unknown types", CadVersion::AC1018,
       [](BitPacker& d) {
         // The edge count 5 covers types 1, 0, 2, 5 and 3, three of which yield an edge. The
         // closing -4 is the boundary object count, expected to leave that field at its default.
         d.bl(1).bl(5).byte(1).rd(0).rd(0).rd(1).rd(0).byte(0).byte(2).rd(1).rd(1).bd(1).bd(0).bd(1.5).bit(false);
         d.byte(5).byte(3).rd(2).rd(2).rd(3).rd(0).bd(0.5).bd(0.25).bd(3.0).bit(true).bl(-4);
       },
       edges},
      {"AC1021 spline without fit data", CadVersion::AC1021,
       [](BitPacker& d) {
         d.bl(0).bl(1).byte(4).bl(3).bit(true).bit(false).bl(4).bl(2).bd(0).bd(0).bd(1).bd(1);
         d.rd(0).rd(0).bd(1).rd(1).rd(1).bd(0.5).bl(0);
       },
       spline_path},
      {"AC1024 spline with fit points and tangents", CadVersion::AC1024,
       [](BitPacker& d) {
         d.bl(0).bl(1).byte(4).bl(3).bit(false).bit(false).bl(4).bl(2).bd(0).bd(0).bd(1).bd(1);
         // After the control points come the fit point count 2, its points, the two tangents and
         // the object count 0. In the AC1021 case that 0 follows the control points at once.
         d.rd(0).rd(0).rd(1).rd(1).bl(2).rd(0).rd(0).rd(2).rd(2).rd(1).rd(0).rd(0).rd(1).bl(0);
       },
       fitted_path},
  };
  for (const auto& c : cases) {
    EntityBody b(c.version);
    c.write(b.data);
    // Gives one path in spite of the plural name, so these bodies open with the path flags and not
    // with a path count.
    auto got = decode_entity(b, 78, [&](DwgObjectReader& r) { return read_hatch_boundary_paths(r, b.family()); });
    EXPECT_EQ(got.value, c.expected) << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
  }
}

TEST(HatchEntities, CountsBoundedByTheRecord) {
  struct Case {
    const char* name;
    std::function<void(BitPacker&)> write;
    std::function<void(const DwgHatchBoundaryPath&)> check;
  };
  const Case cases[] = {
      {"edges beyond the record", [](BitPacker& d) { d.bl(0).bl(30'000'000).byte(1); },
       [](const DwgHatchBoundaryPath& p) { EXPECT_LE(p.edges.size(), 1u); }},
      {"vertices beyond the record", [](BitPacker& d) { d.bl(2).bit(false).bit(false).bl(0x7FFFFFFF); },
       [](const DwgHatchBoundaryPath& p) { EXPECT_TRUE(p.polyline_vertices.empty()); }},
      {"knots beyond the record", [](BitPacker& d) { d.bl(0).bl(1).byte(4).bl(3).bit(false).bit(false).bl(90'000).bl(-1); },
       [](const DwgHatchBoundaryPath& p) {
         ASSERT_EQ(p.edges.size(), 1u);
         // A BD takes at least two bits, so 200 knots would need 400 bits, far more than this body
         // holds.
         EXPECT_LT(std::get<HatchSplineEdge>(p.edges[0]).knots.size(), 200u);
       }},
  };
  for (const auto& c : cases) {
    EntityBody b(CadVersion::AC1018);
    c.write(b.data);
    auto got = decode_entity(b, 78, [](DwgObjectReader& r) { return read_hatch_boundary_paths(r, 2); });
    SCOPED_TRACE(c.name);
    c.check(got.value);
    EXPECT_TRUE(got.ran_over);
  }
}

TEST(HatchEntities, PatternCountsAreSigned16Bit) {
  // A pattern-line count of 0x8000 or more gives no lines, and the seed points follow at once.
  EntityBody b(CadVersion::AC1015);
  b.data.bd(0).p3({0, 0, 1});
  b.text("X");
  // 0x8000 as a signed 16-bit value is -32768. Taken as 32768 lines instead, it would make the
  // reader use up the seed count 1 and the point (5,6) as line definitions.
  b.data.bit(false).bit(false).bl(0).bs(0).bs(1).bd(0).bd(1).bit(false).bs(0x8000).bl(1).rd(5).rd(6);
  auto got = decode_entity(b, 78, [](DwgObjectReader& r) { return read_hatch(r, 1, false); });
  EXPECT_TRUE(got.value.pattern_lines.empty());
  EXPECT_EQ(got.value.seed_points, (std::vector<Vector2>{{5, 6}}));
  EXPECT_TRUE(got.ends_exactly);
}

}  // namespace
}  // namespace zaruziru
