/*
 * Writes the bodies of spline and multiline records value by value, decodes them with read_spline
 * and read_mline, and compares the result with an expected struct filled alongside. The order of
 * the writer calls is therefore the layout the readers must follow. Checking ends_exactly catches
 * a field read too many or too few even where the decoded values agree. Damaged counts are covered
 * as well: a spline comes back shortened and marked as run over, while a multiline comes back as
 * an error.
 */
#include <gtest/gtest.h>

#include "entity_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/spline_mline_entities.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_entity;
using testing_support::EntityBody;

struct SplineCase {
  const char* name;
  CadVersion version;
  std::uint32_t first_bl;  // the scenario as stored
  std::uint32_t flags;     // AC1027 and later
  std::uint32_t knot_parameter;
  bool expect_fit_form;
  bool weighted;
};

TEST(SplineEntities, FormChosenByScenarioOrFlags) {
  const SplineCase cases[] = {
      {"AC1024 scenario 2", CadVersion::AC1024, 2, 0, 0, true, false},
      {"AC1018 scenario 3", CadVersion::AC1018, 3, 0, 0, true, false},
      {"AC1015 weighted control points", CadVersion::AC1015, 1, 0, 0, false, true},
      {"AC1027 knot parameter 15 keeps control points", CadVersion::AC1027, 2, 8, 15, false, false},
      {"AC1027 fit flag", CadVersion::AC1027, 1, 8 | 4 | 2, 2, true, false},
      {"AC1032 no fit flag", CadVersion::AC1032, 2, 4, 0, false, true},
  };
  for (const auto& c : cases) {
    EntityBody b(c.version);
    b.data.bl(static_cast<std::int32_t>(c.first_bl));
    // These two values are in the stream from AC1027 on; the older rows keep both at 0 because the
    // expected struct takes them from the same fields.
    if (c.version >= CadVersion::AC1027) b.data.bl(static_cast<std::int32_t>(c.flags)).bl(static_cast<std::int32_t>(c.knot_parameter));
    b.data.bl(3);
    DwgSpline expected;
    // From AC1027 the flags and knot parameter outrank the stored scenario. The knot parameter 15
    // row stores 2 and expects 1, and the fit flag row stores 1 and expects 2.
    expected.scenario = c.version >= CadVersion::AC1027 ? (c.expect_fit_form ? 2 : 1) : c.first_bl;
    expected.degree = 3;
    expected.spline_flags = c.flags;
    expected.knot_parameter = c.knot_parameter;
    if (c.expect_fit_form) {
      expected.closed = (c.flags & 4) != 0;
      expected.fit_tolerance = 0.001;
      expected.start_tangent = {1, 0, 0};
      expected.end_tangent = {0, 1, 0};
      expected.fit_points = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
      b.data.bd(0.001).p3(expected.start_tangent).p3(expected.end_tangent).bl(3);
      for (const auto& p : expected.fit_points) b.data.p3(p);
    } else {
      expected.rational = c.weighted;
      expected.periodic = true;
      expected.knot_tolerance = 1e-7;
      expected.control_tolerance = 1e-6;
      expected.knots = {0, 0, 0, 0, 1, 1, 1, 1};
      expected.control_points = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}};
      if (c.weighted) expected.weights = {1, 0.5, 0.5, 1};
      // The weighted bit is written twice: first as the rational flag, last as the switch that
      // puts a weight after each control point. The 8 knots fit 4 control points of degree 3, as 4
      // + 3 + 1 = 8.
      b.data.bit(c.weighted).bit(false).bit(true).bd(1e-7).bd(1e-6).bl(8).bl(4).bit(c.weighted);
      for (double k : expected.knots) b.data.bd(k);
      for (std::size_t i = 0; i < 4; ++i) {
        b.data.p3(expected.control_points[i]);
        if (c.weighted) b.data.bd(expected.weights[i]);
      }
    }
    auto got = decode_entity(b, 36, [&](DwgObjectReader& r) { return read_spline(r, b.family(), c.version); });
    EXPECT_EQ(got.value, expected) << c.name;
    EXPECT_TRUE(got.ends_exactly) << c.name;
    EXPECT_FALSE(got.ran_over) << c.name;
  }
}

TEST(SplineEntities, CountsBoundedBeforeAllocating) {
  // A knot count of -1 reads no knots; a control-point count the record cannot hold reads only what
  // it holds and marks the record as cut short.
  EntityBody b(CadVersion::AC1018);
  b.data.bl(1).bl(3).bit(false).bit(false).bit(false).bd(0).bd(0).bl(-1).bl(40'000'000).bit(false);
  b.data.p3({1, 2, 3});
  auto got = decode_entity(b, 36, [](DwgObjectReader& r) { return read_spline(r, 2, CadVersion::AC1018); });
  EXPECT_TRUE(got.value.knots.empty());
  EXPECT_EQ(got.value.control_points.front(), (Vector3{1, 2, 3}));
  // One whole point is stored, so a size anywhere near 40,000,000 would mean the count had been
  // used unchecked.
  EXPECT_LT(got.value.control_points.size(), 100u);
  EXPECT_TRUE(got.ran_over);
}

TEST(MLineEntities, VerticesLinesAndParameters) {
  // With 0 lines per vertex no parameter lists follow the miter direction, and the next vertex
  // starts at once.
  for (std::uint8_t lines : {0, 2}) {
    EntityBody b(CadVersion::AC1018);
    b.data.bd(2.0).byte(1).p3({1, 1, 0}).p3({0, 0, 1}).bs(3).byte(lines).bs(2);
    DwgMLine expected;
    expected.scale = 2.0;
    expected.justification = 1;
    expected.base_point = {1, 1, 0};
    expected.flags = 3;
    expected.lines_per_vertex = lines;
    expected.vertex_count = 2;
    for (int i = 0; i < 2; ++i) {
      DwgMLineVertex v{{double(i), 0, 0}, {1, 0, 0}, {0, 1, 0}, {}};
      b.data.p3(v.point).p3(v.direction).p3(v.miter_direction);
      for (int k = 0; k < lines; ++k) {
        v.lines.push_back({{0.0, 1.5 * k}, {0.25}});
        b.data.bs(2).bd(0.0).bd(1.5 * k).bs(1).bd(0.25);
      }
      expected.vertices.push_back(v);
    }
    b.handle(0x99);
    expected.style = Handle{0x99};
    auto got = decode_entity(b, 47, [](DwgObjectReader& r) { return read_mline(r); });
    ASSERT_TRUE(got.value.has_value());
    // The cast makes the message show a number; a std::uint8_t would print as a character.
    EXPECT_EQ(*got.value, expected) << int(lines);
    EXPECT_TRUE(got.ends_exactly);
  }
}

TEST(MLineEntities, NegativeCountsFailTheRecord) {
  struct Case {
    const char* name;
    std::int16_t vertices;
    std::int16_t segments;
    std::int16_t fills;
  };
  const Case cases[] = {{"vertices", -1, 0, 0}, {"segment parameters", 1, -3, 0}, {"area-fill parameters", 1, 0, -32768}};
  for (const auto& c : cases) {
    EntityBody b(CadVersion::AC1015);
    // The casts keep the bit pattern, so -1 is stored as 0xFFFF and the reader has to take it as
    // signed. One line per vertex is declared so that the segment and fill counts are reached.
    b.data.bd(1).byte(0).p3({}).p3({0, 0, 1}).bs(0).byte(1).bs(static_cast<std::uint16_t>(c.vertices));
    b.data.p3({}).p3({}).p3({}).bs(static_cast<std::uint16_t>(c.segments)).bs(static_cast<std::uint16_t>(c.fills));
    auto got = decode_entity(b, 47, [](DwgObjectReader& r) { return read_mline(r); });
    ASSERT_FALSE(got.value.has_value()) << c.name;
    // Matching the message rules out a record that fails for some other reason, such as running
    // out of data.
    EXPECT_NE(got.value.error().message().find("negative"), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace zaruziru
