// Measurements, bulged segments, OLE frame data and modeler data of entities.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>

#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/entities/bulge_arcs.hpp"
#include "zaruziru/entities/entity_visit.hpp"
#include "zaruziru/objects/material.hpp"
#include "zaruziru/entities/modeler_transform.hpp"

namespace zaruziru {
namespace {

constexpr double kPi = std::numbers::pi;

// Lengths come back in drawing units and angles between legs in degrees. The two kinds of result
// share one table, so the expected number shows which unit applies.
TEST(DimensionMeasurement, KindRules) {
  struct Case {
    const char* name;
    Dimension dimension;
    double expected;
  };
  // The measured points differ by (3, 4), and the result is that offset projected on the rotated
  // direction, 3 cos r + 4 sin r: 3 at 0, 4 at a quarter turn and the full 5 along the points.
  auto linear = [](double rotation) {
    LinearDimension d({0, 0, 0}, {3, 4, 0});
    d.rotation = rotation;
    return Dimension(d);
  };
  // The angle is taken at the vertex between the directions to a and b. A leg of zero length has
  // no direction, and the table expects 90 for it instead of NaN.
  auto angular = [](Vector3 vertex, Vector3 a, Vector3 b) {
    Angular3PointDimension d;
    d.angle_vertex = vertex;
    d.first_point = a;
    d.second_point = b;
    return Dimension(d);
  };
  auto two_line = [](Vector3 p13, Vector3 p14, Vector3 p15) {
    Angular2LineDimension d;
    d.first_line_start = p13;
    d.first_line_end = p14;
    d.second_line_point = p15;
    return Dimension(d);
  };
  // The flag picks which coordinate of the feature point (7, 9) is reported.
  auto ordinate = [](bool x_type) {
    OrdinateDimension d;
    d.feature_location = {7, 9, 0};
    d.ordinate_type_x = x_type;
    return Dimension(d);
  };
  // The first point fixes the radius at 1 from the default center, so a sweep of pi / 2 gives a
  // length of 1 * pi / 2, in drawing units and not in degrees.
  ArcDimension arc;
  arc.first_point = {1, 0, 0};
  arc.start_angle = 0;
  arc.end_angle = kPi / 2;
  LargeRadialDimension large;
  // The result is the distance from the default center to the chord point, sqrt(9 + 16) = 5.
  large.chord_point = {3, 4, 0};

  const Case cases[] = {
      {"linear at 0", linear(0), 3},
      {"linear at 90 degrees", linear(kPi / 2), 4},
      {"linear along the points", linear(std::atan2(4, 3)), 5},
      {"aligned", Dimension(AlignedDimension({0, 0, 0}, {3, 4, 0})), 5},
      {"radius", Dimension(RadiusDimension({0, 0, 0}, {3, 4, 0})), 5},
      {"diameter", Dimension(DiameterDimension({0, 0, 0}, {3, 4, 0})), 10},
      {"angular right angle", angular({0, 0, 0}, {1, 0, 0}, {0, 2, 0}), 90},
      {"angular with a zero leg", angular({0, 0, 0}, {0, 0, 0}, {0, 2, 0}), 90},
      // Collinear legs: the cosine rounds past 1 in magnitude and must still give 0 or 180.
      {"angular collinear same side", angular({0, 0, 0}, {1.75, 1.75, 0}, {1.75 * 0.3, 1.75 * 0.3, 0}), 0},
      {"angular collinear opposite", angular({0, 0, 0}, {1.75, 1.75, 0}, {-1.75 * 0.3, -1.75 * 0.3, 0}), 180},
      {"two-line angular", two_line({1, 0, 0}, {0, 2, 0}, {0, 0, 0}), 90},
      {"ordinate x", ordinate(true), 7},
      {"ordinate y", ordinate(false), 9},
      {"arc length", Dimension(arc), kPi / 2},
      {"large radial", Dimension(large), 5},
  };
  for (const auto& c : cases) {
    const double m = c.dimension.measurement();
    // A NaN would fail the comparison below as well; the separate check names the cause in the
    // output.
    EXPECT_FALSE(std::isnan(m)) << c.name;
    EXPECT_NEAR(m, c.expected, 1e-9) << c.name;
  }
}

TEST(DimensionMeasurement, TypeNamesAndCommonData) {
  // The order must match the names array, since the loop pairs the two by index.
  const Dimension dims[] = {Dimension(AlignedDimension()),      Dimension(LinearDimension()),
                            Dimension(RadiusDimension()),       Dimension(DiameterDimension()),
                            Dimension(Angular2LineDimension()), Dimension(Angular3PointDimension()),
                            Dimension(OrdinateDimension()),     Dimension(ArcDimension()),
                            Dimension(LargeRadialDimension())};
  const char* names[] = {"DIMENSION_ALIGNED",        "DIMENSION_LINEAR",   "DIMENSION_RADIUS",
                         "DIMENSION_DIAMETER",       "DIMENSION_ANGULAR_2LINE", "DIMENSION_ANGULAR_3POINT",
                         "DIMENSION_ORDINATE",       "ARC_DIMENSION",      "LARGE_RADIAL_DIMENSION"};
  for (std::size_t i = 0; i < std::size(dims); ++i) {
    Dimension d = dims[i];
    EXPECT_EQ(d.entity_type(), names[i]);
    d.common.layer = "Dims";
    d.set_color(Color::index(2));
    d.set_handle(Handle(0x2A));
    // The values are set through the Dimension and read back through its base, so a wrapper that
    // kept a second set of common data for the kind it holds would show up here.
    const AnyEntity& any = d;
    EXPECT_EQ(any.layer(), "Dims");
    EXPECT_EQ(any.common.color, Color::index(2));
    EXPECT_EQ(any.handle(), Handle(0x2A));
  }
}

// A bulge is the tangent of a quarter of the included angle. A segment is an arc only if its bulge
// is not zero, its end points differ and its numbers are finite; otherwise nothing is returned and
// the caller has no arc to draw.
TEST(BulgeArcs, Segments) {
  EXPECT_TRUE(bulge_segment({0, 0}, {2, 0}, 1));
  EXPECT_FALSE(bulge_segment({0, 0}, {2, 0}, 0));
  EXPECT_FALSE(bulge_segment({1, 1}, {1, 1}, 1));
  EXPECT_FALSE(bulge_segment({NAN, 0}, {2, 0}, 1));
  EXPECT_FALSE(bulge_segment({0, 0}, {INFINITY, 0}, 1));
  EXPECT_FALSE(bulge_segment({0, 0}, {2, 0}, INFINITY));
}

TEST(BulgeArcs, ArcsAndPoints) {
  // Bulge 1 means 4 atan(1) = pi, a half circle. A positive bulge runs counterclockwise from start
  // to end, so from (0, 0) to (2, 0) the arc passes below the chord, through (1, -1).
  const BulgeSegment half{{0, 0}, {2, 0}, 1};
  EXPECT_DOUBLE_EQ(bulge_included_angle(half), kPi);
  auto arc = bulge_to_arc(half);
  ASSERT_TRUE(arc);
  EXPECT_NEAR(arc->center.x, 1, 1e-12);
  EXPECT_NEAR(arc->center.y, 0, 1e-12);
  EXPECT_NEAR(arc->radius, 1, 1e-12);
  Vector2 mid = bulge_point_at(half, 0.5);
  EXPECT_NEAR(mid.x, 1, 1e-12);
  EXPECT_NEAR(mid.y, -1, 1e-12);

  // The negative sign reverses the direction: same center, but the arc now passes above the chord.
  const BulgeSegment back{{0, 0}, {2, 0}, -1};
  EXPECT_NEAR(bulge_to_arc(back)->center.y, 0, 1e-12);
  mid = bulge_point_at(back, 0.5);
  EXPECT_NEAR(mid.x, 1, 1e-12);
  EXPECT_NEAR(mid.y, 1, 1e-12);
  // At 0 and 1 the end points come back exactly, without rounding from the sine and cosine, so
  // neighboring segments still meet.
  EXPECT_EQ(bulge_point_at(back, 0), (Vector2{0, 0}));
  EXPECT_EQ(bulge_point_at(back, 1), (Vector2{2, 0}));

  // The arc's height over the chord is bulge times half the chord, 0.5 * 1 = 0.5. The radius is (1
  // + 0.25) / (2 * 0.5) = 1.25, and the center lies 1.25 - 0.5 = 0.75 from the chord, on the side
  // away from the arc.
  auto shallow = bulge_to_arc({{0, 0}, {2, 0}, 0.5});
  ASSERT_TRUE(shallow);
  EXPECT_NEAR(shallow->radius, 1.25, 1e-12);
  EXPECT_NEAR(shallow->center.x, 1, 1e-12);
  EXPECT_NEAR(shallow->center.y, 0.75, 1e-12);
}

TEST(BulgeArcs, LocalPointsToWorld) {
  // Scale comes first, then rotation, then position: (1, 1) becomes (2, 3), a quarter turn makes
  // it (-3, 2), and adding (10, 20) gives (7, 22). The z of the position is taken over.
  const auto pts = local_points_to_world({{1, 1}}, 0, 1, {10, 20, 3}, {2, 3});
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0], (Vector3{7, 22, 3}));
}

// An underlay's clip outline in the world is the local outline mapped term by term as
// cs (sx x) - sn (sy y) + px: a quarter turn with a tiny second term, where adding the position
// first would round differently.
TEST(BulgeArcs, UnderlayClipOutlineIsTheLocalOutlineInTheWorld) {
  Underlay underlay;
  underlay.insertion_point = {1, 0, 4};
  underlay.x_scale = 2;
  // The cosine of the double nearest pi / 2 is about 6.1e-17, so the terms for the first corner
  // are about 1.22e-16 and 1e-16. Subtracted first, they vanish next to 1 and x is exactly 1;
  // adding 1 to the first term would already round up to the next double.
  underlay.y_scale = 1e-16;
  underlay.rotation = std::numbers::pi / 2;
  underlay.clip_boundary = {{1, 1}, {-3, 0.5}};
  const double cs = std::cos(underlay.rotation);
  const double sn = std::sin(underlay.rotation);
  const auto world = underlay.clip_boundary_points();
  // The comparison is exact on purpose: a tolerance would hide a change in the order of the
  // operations.
  EXPECT_EQ(world, local_points_to_world(underlay.clip_boundary, cs, sn, underlay.insertion_point, {2, 1e-16}));
  ASSERT_EQ(world.size(), 2u);
  EXPECT_EQ(world[0].x, cs * (2 * 1.0) - sn * (1e-16 * 1.0) + 1.0);
  EXPECT_EQ(world[0].z, 4.0);
}

// The advanced MATERIAL block goes out when a value of the block differs from the default a read
// gives it; the values outside the block (468 reflectivity, 94 channel flags, 282 mode) do not ask
// for it: drawings by other programs hold 468 = 0.0375 with 94 = 0, or 94 = 63, and no block.
TEST(MaterialAdvancedBlock, OnlyValuesOfTheBlockAskForIt) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(Material&);
    bool needs_block;
  };
  const Case cases[] = {
      {"defaults", [](Material&) {}, false},
      {"reflectivity, channel flags and mode", [](Material& m) { m.reflectivity = 0.0375; m.channel_flags = 0; m.mode = 1; }, false},
      {"channel flags 63", [](Material& m) { m.channel_flags = 63; }, false},
      {"normal map strength", [](Material& m) { m.normal_map_strength = 0.5; }, true},
      {"transmittance scale 0", [](Material& m) { m.advanced_real_463 = 0.0; }, true},
      {"luminance 1", [](Material& m) { m.advanced_real_464 = 1.0; }, true},
      {"normal map file", [](Material& m) { m.normal_map.file_name = "bump.png"; }, true},
      {"final gather", [](Material& m) { m.advanced_setting_273 = 1; }, true},
      {"advanced data read", [](Material& m) { m.has_advanced_data = true; }, true},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh defaults, so only its own change can ask for the block. The last
    // case changes just the flag, which is enough even though the values still equal their
    // defaults.
    Material m;
    c.change(m);
    EXPECT_EQ(m.has_advanced_properties(), c.needs_block) << c.what;
  }
}

// Shifting the bits writes the low byte first whatever the byte order of the machine: 1.0 ends in
// F0 3F.
void append_f64(std::vector<std::uint8_t>& out, double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Builds 98 bytes: the 16-bit value, low byte first, then four corners of three doubles each.
std::vector<std::uint8_t> header_bytes(std::uint16_t value, std::array<double, 12> corners) {
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
  for (double d : corners) append_f64(out, d);
  return out;
}

TEST(Ole2FrameData, PresentationHeaderRoundTrip) {
  // The corners go around the rectangle as upper left, upper right, lower right, lower left, which
  // is what lets the bytes be read as a header.
  std::vector<std::uint8_t> bytes = header_bytes(7, {1, 5, 0, 4, 5, 0, 4, 2, 0, 1, 2, 0});
  bytes.insert(bytes.end(), {'a', 'b', 'c'});
  // The reader has to split here: the three letters before the compound file belong to the
  // header's data, and the file itself is kept apart.
  const std::vector<std::uint8_t> compound = write_compound_file(CompoundTree{});
  bytes.insert(bytes.end(), compound.begin(), compound.end());

  Ole2Frame frame;
  frame.ole_data = Ole2FrameData::from_binary_data(bytes);
  const auto* header = std::get_if<OlePresentationHeader>(&frame.ole_data.prefix);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->value, 7);
  EXPECT_EQ(header->data, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(frame.ole_data.upper_left, (Vector3{1, 5, 0}));
  EXPECT_EQ(frame.ole_data.lower_right, (Vector3{4, 2, 0}));
  EXPECT_EQ(frame.ole_data.compound_bytes, compound);
  // The frame has corners of its own besides those in ole_data. They are set to the ones just
  // read, so both agree when the written bytes are compared with the input.
  frame.upper_left = frame.ole_data.upper_left;
  frame.lower_right = frame.ole_data.lower_right;
  EXPECT_EQ(frame.binary_data(), bytes);
}

TEST(Ole2FrameData, OtherLeadingBytesStayRaw) {
  // Not a rectangle: kept whole and written back unchanged.
  std::vector<std::uint8_t> bytes = header_bytes(7, {1, 5, 0, 4, 6, 0, 4, 2, 0, 1, 2, 0});
  Ole2Frame frame;
  frame.ole_data = Ole2FrameData::from_binary_data(bytes);
  // The second corner has y = 6 where the first has 5, so the prefix holds raw bytes instead of a
  // header, and the corner reported below is not the (1, 5, 0) found in them.
  ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(frame.ole_data.prefix));
  EXPECT_EQ(frame.ole_data.upper_left, (Vector3{1, 1, 0}));
  EXPECT_EQ(frame.binary_data(), bytes);

  // Empty data is valid both ways: a default frame writes no bytes, and reading none leaves the
  // prefix at its first alternative.
  EXPECT_TRUE(Ole2Frame().binary_data().empty());
  EXPECT_EQ(Ole2FrameData::from_binary_data({}).prefix.index(), 0u);
}

// A body with a transform record, as SAT text.
std::string body_sat() {
  AcisModel model;
  model.set_version(700);
  model.product = "test";
  model.modeler_version = "ACIS 7.0";
  model.date = "Mon Jan 01 00:00:00 2024";
  AcisRecord body;
  body.type_name = "body";
  // A pointer of -1 refers to no record, so the body starts with nothing attached.
  body.values = {AcisValue::pointer(-1), AcisValue::pointer(-1), AcisValue::pointer(-1), AcisValue::pointer(-1)};
  model.records.push_back(body);
  // Identity axes, an offset of 0.5 in x and a scale of 2, chosen so that a later move has both an
  // offset to add to and a scale to fold in.
  model.set_body_transform({1, 0, 0, 0, 1, 0, 0, 0, 1}, {0.5, 0, 0}, 2.0);
  return write_sat(model);
}

TEST(ModelerData, MovesAndTransformsGoIntoTheBodyTransform) {
  Solid3D solid;
  solid.modeler.acis.sat_text = body_sat();
  // The text has to parse before the move, because data that cannot be read is left as it is and
  // the later checks would then fail for another reason.
  ASSERT_TRUE(solid.modeler.acis.model());
  solid.translate({1, 2, 3});
  // The model is parsed again after each change, since the move rewrites the stored data. Elements
  // 9 to 11 hold the offset, so x is 0.5 + 1 = 1.5.
  auto moved = solid.modeler.acis.model();
  ASSERT_TRUE(moved);
  AcisTransform t = moved->transform_matrix();
  EXPECT_NEAR(t[9], 1.5, 1e-12);
  EXPECT_NEAR(t[10], 2, 1e-12);
  EXPECT_NEAR(t[11], 3, 1e-12);
  // The old scale is folded into the axes.
  EXPECT_NEAR(t[0], 2, 1e-12);
  // Element 12 is the separate scale. It must drop to 1 once the axes carry the factor 2, or the
  // body would be scaled twice.
  EXPECT_NEAR(t[12], 1, 1e-12);

  // The quarter turn also acts on the offset: (1.5, 2) becomes (-2, 1.5).
  solid.rotate_about_axis({0, 0, 1}, kPi / 2);
  t = solid.modeler.acis.model()->transform_matrix();
  EXPECT_NEAR(t[9], -2, 1e-12);
  EXPECT_NEAR(t[10], 1.5, 1e-12);
}

TEST(ModelerData, BinaryDataBecomesText) {
  auto model = AcisModel::from_sat(body_sat());
  ASSERT_TRUE(model);
  Body body;
  body.modeler.acis.binary = true;
  body.modeler.acis.sab_bytes = write_sab(*model);
  // Any change of position goes through the parsed model and is stored as text; the flag and the
  // old bytes must go with it, or a reader of the data would still find the body in its former
  // place.
  body.translate({1, 0, 0});
  EXPECT_FALSE(body.modeler.acis.binary);
  EXPECT_TRUE(body.modeler.acis.sab_bytes.empty());
  EXPECT_FALSE(body.modeler.acis.sat_text.empty());
}

TEST(ModelerData, UnreadableDataStays) {
  AcisData data;
  data.sat_text = "not acis";
  // Text that does not parse is neither cleared nor replaced, so the data survives a move
  // unchanged.
  transform_modeler_data(data, Matrix4::translation({1, 0, 0}));
  EXPECT_EQ(data.sat_text, "not acis");
  Surface s(1);
  // The wireframe point is stored outside the modeler data, so it moves even though this surface
  // has no body to transform.
  s.modeler.wireframe_point = {1, 1, 1};
  s.translate({1, 0, 0});
  EXPECT_EQ(s.modeler.wireframe_point, (Vector3{2, 1, 1}));
}

// The SAT text of single modeler values: reals in the form of the SAT data in drawings.
TEST(AcisValueText, Kinds) {
  // Binary values are given as a tag and raw bytes. Tag 4 prints as a signed integer and tag 6 as
  // a real when the byte count fits. Otherwise the text is a placeholder with the tag in hex and
  // the number of bytes: three bytes under tag 4 give <sab:04:3>, and tag 22 with eight bytes
  // gives <sab:16:8>.
  struct Case {
    AcisValue value;
    const char* text;
  };
  // Negative zero loses its sign, exponents have three digits, and a counted string carries its
  // length in front, as in @4 for the four letters of "line".
  const Case cases[] = {
      {AcisValue::real(3), "3"},
      {AcisValue::real(-0.0), "0"},
      {AcisValue::real(0.25), "0.25"},
      {AcisValue::real(1e-7), "1e-007"},
      {AcisValue::counted_string("line"), "@4 line"},
      {AcisValue::pointer(-1), "$-1"},
      {AcisValue::pointer(12), "$12"},
      {AcisValue::logical(true), "TRUE"},
      {AcisValue::logical(false), "FALSE"},
      {AcisValue::terminator(), "#"},
      {AcisValue::binary(4, {0xFF, 0xFF, 0xFF, 0xFF}), "-1"},
      {AcisValue::binary(4, {0xFF, 0xFF, 0xFF}), "<sab:04:3>"},
      {AcisValue::binary(6, {0, 0, 0, 0, 0, 0, 0, 0x40}), "2"},
      {AcisValue::binary(15, {}), "{"},
      {AcisValue::binary(16, {}), "}"},
      {AcisValue::binary(22, {0, 0, 0, 0, 0, 0, 0, 0}), "<sab:16:8>"},
      {AcisValue::binary(0x1F, {1, 2, 3}), "<sab:1F:3>"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.sat_text(), c.text);
}

}  // namespace
}  // namespace zaruziru
