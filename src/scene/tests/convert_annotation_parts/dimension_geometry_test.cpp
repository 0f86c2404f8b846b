/*
 * Checks how dimensions and leaders turn into wires, from style overrides, breaks and text
 * placement to arrowheads, colours and weights. Most tests build a small document or entity in
 * memory, run one conversion step and compare the resulting points by index, so a changed point
 * order fails them even when the picture stays the same. Several runs share one flat point list,
 * parted by a point whose coordinates are NaN; as NaN equals nothing, such points are tested with
 * isnan. Whole conversions return a list of wires in which index 1 is the dimension line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "scene/convert/dimension/arrowheads.hpp"
#include "scene/convert/dimension/dimension_conversion.hpp"
#include "scene/convert/dimension/dimstyle_overrides.hpp"
#include "scene/convert/leader/leader_conversion.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/convert/tessellate.hpp"

namespace vorn::entities {
namespace {

using namespace zaruziru;

// Wraps the values in a single record under one application name. The default is the name under
// which the reader looks for a DSTYLE list; a test that needs a second record appends it to the
// result.
ExtendedData overrides(std::vector<ExtendedDataValue> values, std::string app = "ACAD") {
  ExtendedData x;
  x.records.push_back({std::move(app), std::move(values)});
  return x;
}

TEST(DimStyleOverrides, pairs_after_the_marker_answer_by_kind) {
  const auto x = overrides({ExtendedDataValue::string("DSTYLE"), ExtendedDataValue::control_string("{"),
                            ExtendedDataValue::int16(41), ExtendedDataValue::real(ExtendedDataKind::Real, 0.5),
                            ExtendedDataValue::int16(77), ExtendedDataValue::int16(1),
                            ExtendedDataValue::control_string("}")});
  // The marker and the two braces are not pairs, so the four values between the braces make
  // exactly two: 41 with 0.5 and 77 with 1.
  const auto pairs = read_dimstyle_overrides(x);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(override_real(x, 41), 0.5);
  EXPECT_EQ(override_int(x, 77), 1);
  // Code 41 is present but holds a real. Asking for it as an integer gives no answer rather than
  // 0.5 cut down to 0.
  EXPECT_FALSE(override_int(x, 41));

  // A lower-case marker is not override data; ACAD_DSTYLE is used instead.
  ExtendedData y = overrides({ExtendedDataValue::string("dstyle"), ExtendedDataValue::int16(40),
                              ExtendedDataValue::real(ExtendedDataKind::Real, 9.0)});
  // This list starts straight with a code: under this application name neither a marker nor braces
  // are needed. The 9.0 in the first record must not win, although that record comes first.
  y.records.push_back({"ACAD_DSTYLE", {ExtendedDataValue::int16(40), ExtendedDataValue::real(ExtendedDataKind::Real, 3.0)}});
  EXPECT_EQ(override_real(y, 40), 3.0);

  // The first pair of a code decides, whatever kind a later one has; 32-bit values answer nothing.
  const auto z = overrides({ExtendedDataValue::string("DSTYLE"), ExtendedDataValue::int16(44),
                            ExtendedDataValue::real(ExtendedDataKind::Real, 1.0), ExtendedDataValue::int16(44),
                            ExtendedDataValue::int16(2), ExtendedDataValue::int16(176), ExtendedDataValue::int32(5)});
  // The search for code 44 ends at its first pair, which is a real, and does not go on to the
  // integer 2 behind it.
  EXPECT_FALSE(override_int(z, 44));
  EXPECT_EQ(override_real(z, 44), 1.0);
  EXPECT_FALSE(override_int(z, 176));
  EXPECT_TRUE(read_dimstyle_overrides(ExtendedData{}).empty());
}

TEST(DimStyleOverrides, style_takes_each_answer_of_its_kind) {
  Document document = Document::create();
  TextStyle notes("NOTES");
  notes.handle = Handle(0x77);
  // The style has to be in the table under 0x77, because the override for code 340 carries only a
  // handle and the name NOTES is looked up from it.
  document.text_styles.insert(notes);
  const auto x = overrides({ExtendedDataValue::string("DSTYLE"), ExtendedDataValue::control_string("{"),
                            ExtendedDataValue::int16(3), ExtendedDataValue::string("<> mm"),
                            ExtendedDataValue::int16(4), ExtendedDataValue::real(ExtendedDataKind::Real, 2.0),
                            ExtendedDataValue::int16(40), ExtendedDataValue::real(ExtendedDataKind::ScaleFactor, 4.0),
                            ExtendedDataValue::int16(71), ExtendedDataValue::int16(1),
                            ExtendedDataValue::int16(271), ExtendedDataValue::int16(5),
                            ExtendedDataValue::int16(278), ExtendedDataValue::int32(44),
                            ExtendedDataValue::int16(340), ExtendedDataValue::handle(Handle(0x77)),
                            ExtendedDataValue::control_string("}")});
  DimStyle style;
  // These two fields are filled beforehand so that a refused override shows: the list holds a
  // value of the wrong kind for each, and they must come out as they went in.
  style.dimapost = "[]";
  style.dimdsep = 46;
  apply_dimstyle_overrides(x, document, style);
  EXPECT_EQ(style.dimpost, "<> mm");
  EXPECT_EQ(style.dimapost, "[]");  // a real is no string: the style keeps its own
  // The value was stored as a scale factor, not as a plain real; both kinds answer a question for
  // a real.
  EXPECT_EQ(style.dimscale, 4.0);
  EXPECT_TRUE(style.dimtol);
  EXPECT_EQ(style.dimdec, 5);
  EXPECT_EQ(style.dimdsep, 46);  // a 32-bit value answers no integer
  // One override fills two fields, the handle and the name of the style it leads to, so the two
  // stay in step.
  EXPECT_EQ(style.dimtxsty, Handle(0x77));
  EXPECT_EQ(style.text_style_name, "NOTES");
}

// Each case cuts the line from x = 0 to 10 with one reference. From 4 to 6 the line becomes two
// runs with a separator between them, five points in all. A reference lying 0.5 above the line
// changes nothing, and one reaching from -1 to 11 leaves an empty list, with no stray separator.
TEST(DimensionBreaks, references_cut_gaps_into_the_dimension_lines) {
  struct Case {
    std::string_view name;
    Vector3 start, end;
    std::vector<F3> expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"across the middle", {4, 0, 0}, {6, 0, 0}, {{0, 0, 0}, {4, 0, 0}, {nan, nan, nan}, {6, 0, 0}, {10, 0, 0}}},
      {"away from the line", {4, 0.5, 0}, {5, 0.5, 0}, {{0, 0, 0}, {10, 0, 0}}},
      {"covering the line", {-1, 0, 0}, {11, 0, 0}, {}},
  };
  for (const auto& c : cases) {
    Document document;
    DatabaseRecord breaks;
    breaks.handle = document.allocate_handle();
    breaks.record_kind = DatabaseRecordKind::BreakData;
    // This ties the break data to its dimension. The dimension itself need not exist in the
    // document: the break points are collected by this handle's number, which is the key used in
    // the lookup below.
    breaks.associated_object = Handle{0x77};
    BreakPointReference ref;
    ref.first_point = c.start;
    ref.second_point = c.end;
    breaks.break_points.push_back(ref);
    document.insert_object(breaks);
    std::vector<F3> lines{{0, 0, 0}, {10, 0, 0}};
    apply_dimension_breaks(lines, convert::dimension_break_points(document)[0x77]);
    ASSERT_EQ(lines.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // A separator cannot be compared with EXPECT_EQ, as NaN is unequal even to itself.
      if (std::isnan(c.expected[i][0])) {
        EXPECT_TRUE(std::isnan(lines[i][0])) << c.name;
      } else {
        EXPECT_EQ(lines[i], c.expected[i]) << c.name;
      }
    }
  }
}

// A reference whose two points coincide has no length of its own, yet it must still part the line.
// The five points are start, near edge, separator, far edge and end, so indices 1 and 3 are the
// edges on either side of x = 5. The tolerance is as wide as the offset, so the count is what
// proves the cut.
TEST(DimensionBreaks, a_point_reference_cuts_a_tiny_gap) {
  Document document;
  DatabaseRecord breaks;
  breaks.handle = document.allocate_handle();
  breaks.record_kind = DatabaseRecordKind::BreakData;
  breaks.associated_object = Handle{0x77};
  BreakPointReference ref;
  ref.first_point = ref.second_point = {5, 0, 0};
  breaks.break_points.push_back(ref);
  document.insert_object(breaks);
  std::vector<F3> lines{{0, 0, 0}, {10, 0, 0}};
  apply_dimension_breaks(lines, convert::dimension_break_points(document)[0x77]);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NEAR(lines[1][0], 4.9999f, 1e-4f);
  EXPECT_NEAR(lines[3][0], 5.0001f, 1e-4f);
}

TEST(DimensionGeometry, text_positions_of_a_linear_dimension) {
  LinearDimension linear({0, 0, 0}, {10, 0, 0});
  // The measured points lie on y = 0; this point moves the dimension line up to y = 5, from which
  // the text heights below are counted.
  linear.definition_point_copy = {0, 5, 0};
  linear.text = "10";
  const Dimension dimension(linear);
  const Vector3 p = dimension_geometry(dimension, nullptr, 2.5, 1.0);
  EXPECT_EQ(p.x, 5.0);
  // Without a style the text stands above the line: 5 plus half of the 2.5 passed in gives 6.25.
  EXPECT_EQ(p.y, 6.25);
  DimStyle style;
  style.dimgap = 0.0;
  style.dimtad = 0;
  style.dimtvp = 0.0;
  // With dimtad 0 and no vertical shift the text is centred on the line itself, so its y is that
  // of the line.
  EXPECT_EQ(dimension_geometry(dimension, &style, 2.5, 1.0).y, 5.0);
  style.dimtad = 1;
  // dimtad 1 lifts the text by half its height again, and dimjust 1 moves it from the middle, x =
  // 5, to the first extension line at x = 0.
  style.dimjust = 1;
  const Vector3 q = dimension_geometry(dimension, &style, 2.5, 1.0);
  EXPECT_EQ(q.x, 0.0);
  EXPECT_EQ(q.y, 6.25);
}

// The sign of the size picks the form. A positive one gives the cross alone: two strokes of two
// points and one separator, five points. A negative one adds four more strokes, each with a
// separator before it, so 5 + 4 * 3 = 17.
TEST(DimensionGeometry, centre_marks) {
  DimensionWires wires;
  append_center_mark(wires, {0, 0, 0}, 0.09f, 5.0f);
  EXPECT_EQ(wires.dimension_lines.size(), 5u);
  DimensionWires lines;
  append_center_mark(lines, {0, 0, 0}, -0.09f, 5.0f);
  EXPECT_EQ(lines.dimension_lines.size(), 5u * 3 + 2);
  // Index 6 is the start of the third stroke, the first one outside the cross. It begins inside
  // the circle by the size's absolute value: 5 - 0.09 = 4.91.
  EXPECT_NEAR(lines.dimension_lines[6][0], 4.91f, 1e-6f);
}

// The ends stand at 0.5 and -0.5 radians and no angles are given, so the arc has to choose its way
// round. The shorter way spans 1 radian through angle 0, the longer about 5.28. Both have the same
// ends, so only the middle point, index 16 of 33, tells them apart.
TEST(DimensionGeometry, angular_arcs_take_the_shorter_way_without_angles) {
  DimensionWires wires;
  const auto none = convert::ArrowheadShape::of(convert::ArrowKind::None, 1.0f, 0.0f);
  dimension_wire_points(wires, {0, 0, 0}, {std::cos(0.5f), std::sin(0.5f), 0}, {std::cos(-0.5f), std::sin(-0.5f), 0},
                        {1, 0, 0}, none, none, std::nullopt, DimensionLineParams{});
  ASSERT_EQ(wires.dimension_lines.size(), 33u);
  EXPECT_NEAR(std::atan2(wires.dimension_lines[32][1], wires.dimension_lines[32][0]), -0.5f, 1e-5f);
  EXPECT_NEAR(std::atan2(wires.dimension_lines[16][1], wires.dimension_lines[16][0]), 0.0f, 1e-5f);
}

// A text standing on an angular arc breaks the arc by its half width and gap either side; one
// beside the arc leaves it whole.
TEST(DimensionGeometry, angular_arcs_break_around_a_text_on_them) {
  const auto none = convert::ArrowheadShape::of(convert::ArrowKind::None, 1.0f, 0.0f);
  // The arc has radius 1, so the text at distance 1 stands on it. At 1.5 it is 0.5 away, more than
  // its half height of 0.2, and must not cut it.
  for (const float distance : {1.0f, 1.5f}) {
    DimensionWires wires;
    DimensionLineParams text;
    text.has_text = 1;
    text.text_position = {distance, 0.0f, 0.0f};
    // This value already includes half the text's width along the line, not only the clear space
    // beside it. On radius 1 a length of 0.1 is an angle of 0.1 radians, which is where the arc
    // has to stop on either side.
    text.text_gap = 0.1f;
    text.text_half_height = 0.2f;
    dimension_wire_points(wires, {0, 0, 0}, {std::cos(0.5f), std::sin(0.5f), 0}, {std::cos(-0.5f), std::sin(-0.5f), 0},
                          {1, 0, 0}, none, none, std::nullopt, text);
    // Larger than any angle atan2 can return, so the first real point replaces it. What remains is
    // the angle of the arc point closest to the text's direction, angle 0: the edge of the cut, or
    // 0 when the arc runs through.
    float nearest = 10.0f;
    std::size_t breaks = 0;
    for (const auto& p : wires.dimension_lines) {
      if (std::isnan(p[0])) {
        ++breaks;
        continue;
      }
      nearest = std::min(nearest, std::fabs(std::atan2(p[1], p[0])));
    }
    if (distance == 1.0f) {
      EXPECT_EQ(breaks, 1u);
      EXPECT_NEAR(nearest, 0.1f, 1e-5f);
    } else {
      EXPECT_EQ(breaks, 0u);
      EXPECT_NEAR(nearest, 0.0f, 1e-5f);
    }
  }
}

// The content decides the kind of entity. A paragraph code needs multi-line text, while a plain
// number becomes a single-line one. A null style and an empty style table are passed on purpose to
// both calls: text has to come out without either.
TEST(DimensionGeometry, text_entities_by_format_codes) {
  AlignedDimension aligned({0, 0, 0}, {10, 0, 0});
  aligned.text = "A\\PB";
  aligned.attachment_point = 1;
  auto text = draw_dimension(Dimension(aligned), 2.5, nullptr, SymbolTable<TextStyle>{}, 1.0);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->kind(), EntityKind::MText);
  aligned.text = "12.5";
  text = draw_dimension(Dimension(aligned), 2.5, nullptr, SymbolTable<TextStyle>{}, 1.0);
  ASSERT_TRUE(text);
  ASSERT_EQ(text->kind(), EntityKind::Text);
  // Attachment point 1 means top left. A single-line text has no attachment point, so it is turned
  // into a pair of alignments: 0 for left and 3 for top.
  EXPECT_EQ(text->get_if<Text>()->horizontal_alignment, 0);
  EXPECT_EQ(text->get_if<Text>()->vertical_alignment, 3);
}

TEST(DimensionKinds, a_jogged_radius_and_a_diameter) {
  RadiusDimension radius({0, 0, 0}, {10, 0, 0});
  Dimension jogged(radius);
  // The jog is not a field of the radius dimension. The mere presence of this record, with no
  // values in it, switches the wires to the jogged form.
  jogged.common.extra_mut().extended_data.records.push_back({"VQS_JOGGED", {}});
  DimensionWires wires;
  const auto none = convert::ArrowheadShape::of(convert::ArrowKind::None, 1.0f, 0.0f);
  DimensionLineParams params;
  dimension_kind_wires(wires, jogged, none, none, params, 0);
  ASSERT_GE(wires.dimension_lines.size(), 8u);
  // The line runs from x = 0 to 10. The jog's first corner lies 0.6 before the middle, 5 - 0.6 =
  // 4.4, and 0.6 off the line.
  EXPECT_NEAR(wires.dimension_lines[1][0], 4.4f, 1e-5f);
  EXPECT_NEAR(wires.dimension_lines[1][1], 0.6f, 1e-5f);

  DimensionWires diameter;
  dimension_kind_wires(diameter, Dimension(DiameterDimension({0, 0, 0}, {3, 0, 0})), none, none, params, 0);
  // The far end is the given point mirrored through the centre: (3, 0, 0) gives (-3, 0, 0). The
  // line starts at the mirrored end, and the order of the two is part of the check.
  EXPECT_EQ(diameter.dimension_lines[0], (F3{-3, 0, 0}));
  EXPECT_EQ(diameter.dimension_lines[1], (F3{3, 0, 0}));
}

// An ordinate dimension's leader runs from its feature point, set off by the extension-line offset,
// along the cross axis of the measured direction to the leader's end; an end standing off that axis
// is reached by a jog of 45 degrees half way; a text above the leader has the leader run on under it.
TEST(DimensionKinds, ordinate_leaders) {
  struct Case {
    const char* what;
    bool x_datum;
    F3 feature, end;
    std::optional<F3> text;  // a text 1 wide, 1 high
    std::vector<F3> leader;
  };
  // In the jogged case the end is 2 higher than the feature point. The jog rises 2 over a width of
  // 2 around the middle x = 5, hence from 4 to 6, and the start is set off by 0.5. For the text
  // above the leader, the run goes on from x = 10 to the text's far side: 9 - 0.75 = 8.25.
  const std::vector<Case> cases = {
      {"y datum, straight", false, {20, 20, 0}, {10, 20, 0}, std::nullopt, {{19.5f, 20, 0}, {10, 20, 0}}},
      {"x datum, straight", true, {5, 0, 0}, {5, 8, 0}, std::nullopt, {{5, 0.5f, 0}, {5, 8, 0}}},
      {"y datum, jogged", false, {0, 0, 0}, {10, 2, 0}, std::nullopt,
       {{0.5f, 0, 0}, {4, 0, 0}, {6, 2, 0}, {10, 2, 0}}},
      {"y datum, text on the leader", false, {20, 20, 0}, {10, 20, 0}, F3{9, 20, 0}, {{19.5f, 20, 0}, {10, 20, 0}}},
      {"y datum, text above the leader", false, {20, 20, 0}, {10, 20, 0}, F3{9, 21, 0},
       {{19.5f, 20, 0}, {10, 20, 0}, {8.25f, 20, 0}}},
  };
  const auto none = convert::ArrowheadShape::of(convert::ArrowKind::None, 1.0f, 0.0f);
  for (const Case& c : cases) {
    OrdinateDimension ordinate;
    ordinate.feature_location = {c.feature[0], c.feature[1], c.feature[2]};
    ordinate.leader_endpoint = {c.end[0], c.end[1], c.end[2]};
    ordinate.ordinate_type_x = c.x_datum;
    DimensionLineParams params;
    params.extension_offset = 0.5f;
    if (c.text) {
      params.has_text = 1;
      params.text_position = *c.text;
      // Clear gap plus half the width of 1, as the wire code expects the two already added: 0.75
      // in all.
      params.text_gap = 0.25f + 0.5f;
      params.text_half_height = 0.5f;
    }
    DimensionWires wires;
    dimension_kind_wires(wires, Dimension(ordinate), none, none, params, 0);
    ASSERT_EQ(wires.dimension_lines.size(), c.leader.size()) << c.what;
    for (std::size_t i = 0; i < c.leader.size(); ++i)
      for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(wires.dimension_lines[i][k], c.leader[i][k], 1e-5f) << c.what << " " << i;
    // The leader takes the place of extension lines, offset included, so that list has to stay
    // empty.
    EXPECT_TRUE(wires.extension_lines.empty()) << c.what;
  }
}

TEST(DimensionConversion, style_weights_colours_and_names) {
  Document document;
  DimStyle* standard = document.dim_styles.get_mut("Standard");
  // The pointer into the style table is kept, and the weight is changed through it further down;
  // the second conversion has to pick the new value up from the document.
  standard->dimlwd = 13;
  standard->dimclrd = 1;
  AlignedDimension aligned({0, 0, 0}, {10, 0, 0});
  aligned.definition_point_copy = {0, 5, 0};
  convert::ConvertParams params;
  params.document = &document;
  const auto items = convert_dimension(params, Handle{255}, Dimension(aligned), false, {0.5f, 0.5f, 0.5f, 1.0f}, 2.0f, 1.0f);
  ASSERT_GE(items.size(), 2u);
  const WireModel& line = items[1];
  // Wires are named after the handle in decimal, not in hexadecimal: 255 rather than FF.
  EXPECT_EQ(line.name, "255");
  // The style's 13 hundredths of a millimetre are about 0.49 pixels at 96 to the inch, which is
  // raised to 1. The 2.0 passed in is not used, since the style has a weight of its own.
  EXPECT_EQ(line.line_weight_px, 1.0f);
  EXPECT_EQ(line.color, (std::array<float, 4>{1, 0, 0, 1}));
  standard->dimlwd = 50;
  const auto heavier = convert_dimension(params, Handle{255}, Dimension(aligned), true, {0.5f, 0.5f, 0.5f, 1.0f}, 2.0f, 1.0f);
  // 0.5 mm / 25.4 * 96 = 1.8897638, above the lower limit and therefore not rounded.
  EXPECT_EQ(heavier[1].line_weight_px, 1.8897638f);
  // This call passes true for the selected state, and the selection colour then wins over the red
  // that the style asks for.
  EXPECT_EQ(heavier[1].color, convert::kSelectionColor);
}

// DIMGAP is the clear gap around the text; negative, it asks for a frame at that distance: the
// dimension line is broken around the text by the same gap either way, never run through it.
TEST(DimensionConversion, a_negative_text_gap_frames_the_text_and_still_breaks_the_line) {
  // Each call has a document of its own, so the two gaps cannot influence each other. That
  // document is gone when the wires are read, so they must not refer back to it.
  const auto draw = [](double dimgap) {
    Document document;
    DimStyle* standard = document.dim_styles.get_mut("Standard");
    standard->dimgap = dimgap;
    // The text has to stand on the line, not above it, for there to be a cut to measure.
    standard->dimtad = 0;
    standard->dimtxt = 1.0;
    AlignedDimension aligned({0, 0, 0}, {20, 0, 0});
    aligned.definition_point_copy = {0, 5, 0};
    convert::ConvertParams params;
    params.document = &document;
    return convert_dimension(params, Handle{0x31}, Dimension(aligned), false, {1, 1, 1, 1}, 1.0f, 1.0f);
  };
  // The gap between the two halves of the dimension line (points 1 and 3).
  const auto cut = [](const std::vector<WireModel>& items) {
    // The layout is start, cut edge, separator, cut edge, end, so indices 1 and 3 are the two
    // sides of the cut. With a line left whole they would mean something else.
    const WireModel& line = items[1];
    return std::fabs(line.points[3][0] - line.points[1][0]);
  };
  // A closed run of five points around the text at the line: the frame.
  const auto frames = [](const std::vector<WireModel>& items) {
    std::size_t n = 0;
    // Four corners and the first one repeated make five points. Wires that carry fill triangles
    // are passed over, so a filled shape with a closed outline is not counted as a frame.
    for (const WireModel& w : items)
      if (w.points.size() == 5 && w.points.front() == w.points.back() && w.fill_tris.empty()) ++n;
    return n;
  };
  const auto open = draw(0.5);
  const auto framed = draw(-0.5);
  EXPECT_EQ(frames(open), 0u);
  ASSERT_EQ(frames(framed), 1u);
  // Only the sign of the gap differs between the two, so the cuts must be equal: a negative gap
  // used as it stands would give 1.2 - 1.0 = 0.2 instead of 2.2.
  EXPECT_FLOAT_EQ(cut(framed), cut(open));
  // Two characters ("20") at 0.6 of the height 1, and the gap on both sides.
  EXPECT_NEAR(cut(open), 2 * 0.6 + 2 * 0.5, 1e-4);
  for (const WireModel& w : framed) {
    if (!(w.points.size() == 5 && w.points.front() == w.points.back())) continue;
    float lo = 1e9f, hi = -1e9f;
    for (const auto& p : w.points) {
      lo = std::min(lo, p[0]);
      hi = std::max(hi, p[0]);
    }
    // The frame is as wide as the cut, 1.2 + 1.0 = 2.2, so the line's halves end at its sides.
    EXPECT_NEAR(hi - lo, 2 * 0.6 + 2 * 0.5, 1e-4);
  }
}

// The text breaks the dimension line by its drawn width: format codes in a replacement text are
// not characters of it, and a text wider than its line leaves none of the line inside (the line
// ran through it).
TEST(DimensionConversion, the_line_breaks_around_the_text_as_drawn) {
  struct Case {
    const char* what;
    double length;
    const char* replacement;
    double least_cut, most_cut;  // of the gap between the line's halves; 0: the line has no inside part
  };
  // Height 1, gap 0.1; "120" is about three characters wide.
  const Case cases[] = {
      {"plain text", 20.0, "120", 1.5, 3.0},
      {"format codes around the text", 20.0, "{\\fArial|b0|i0|c0;\\H1x;120}", 1.5, 3.0},
  };
  // By the estimate of 0.6 per character, "120" is 1.8 wide, and with 0.1 on either side the cut
  // is about 2.0, inside the limits. The second text has 27 raw characters; counted as they stand
  // they would cut about 16.4 out of the 20 and fail the upper limit.
  for (const Case& c : cases) {
    Document document;
    DimStyle* standard = document.dim_styles.get_mut("Standard");
    standard->dimgap = 0.1;
    standard->dimtad = 0;
    standard->dimtxt = 1.0;
    standard->dimasz = 0.1;
    AlignedDimension aligned({0, 0, 0}, {c.length, 0, 0});
    aligned.definition_point_copy = {0, 5, 0};
    aligned.replacement_text = std::string(c.replacement);
    convert::ConvertParams params;
    params.document = &document;
    const auto items = convert_dimension(params, Handle{0x31}, Dimension(aligned), false, {1, 1, 1, 1}, 1.0f, 1.0f);
    ASSERT_GE(items.size(), 2u) << c.what;
    // The dimension line's runs at y = 5 between the feet, without the arrowheads' lines.
    const auto& points = items[1].points;
    std::vector<std::pair<float, float>> runs;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      if (std::isnan(points[i][0]) || std::isnan(points[i + 1][0])) continue;
      // The exact comparison with 5 works because the line takes its height from the definition
      // point. Segments with an end off that height belong to the arrowheads and are dropped.
      if (points[i][1] != 5.0f || points[i + 1][1] != 5.0f) continue;
      runs.emplace_back(std::min(points[i][0], points[i + 1][0]), std::max(points[i][0], points[i + 1][0]));
    }
    ASSERT_EQ(runs.size(), 2u) << c.what;
    // The runs keep their drawing order, left half first. Were the halves swapped, the difference
    // would be negative and miss the lower limit.
    const double cut = runs[1].first - runs[0].second;
    EXPECT_GE(cut, c.least_cut) << c.what;
    EXPECT_LE(cut, c.most_cut) << c.what;
  }
}

// A text on its dimension line that is wider than the line leaves none of the line inside.
TEST(DimensionGeometry, a_text_wider_than_its_line_leaves_none_of_it) {
  AlignedDimension aligned({0, 0, 0}, {1, 0, 0});
  aligned.definition_point_copy = {0, 5, 0};
  const auto none = convert::ArrowheadShape::of(convert::ArrowKind::None, 0.1f, 0.0f);
  DimensionLineParams params;
  params.has_text = 1;
  // The text's centre is the middle of the line that runs from x = 0 to 1 at y = 5, so both halves
  // shrink alike.
  params.text_position = {0.5f, 5.0f, 0.0f};
  params.text_half_height = 0.5f;
  params.arrow_size = 0.1f;
  for (const float gap : {0.3f, 2.0f}) {
    params.text_gap = gap;
    DimensionWires wires;
    dimension_kind_wires(wires, Dimension(aligned), none, none, params, 0);
    float inside = 0.0f;
    for (std::size_t i = 0; i + 1 < wires.dimension_lines.size(); ++i) {
      const F3& p = wires.dimension_lines[i];
      const F3& q = wires.dimension_lines[i + 1];
      if (std::isnan(p[0]) || std::isnan(q[0]) || p[1] != 5.0f || q[1] != 5.0f) continue;
      inside += std::fabs(q[0] - p[0]);
    }
    // With 0.3 on either side, 1 - 0.6 = 0.4 of the line is left. With 2.0 the difference is -3,
    // and the limit at 0 demands that nothing is drawn, rather than two halves that cross over
    // each other.
    EXPECT_NEAR(inside, std::max(1.0f - 2.0f * gap, 0.0f), 1e-5f) << gap;
  }
}

// A blank replacement text hides the text: no text items, no background fill, and the dimension
// line runs through where the text would stand.
TEST(DimensionConversion, a_blank_replacement_text_draws_no_text_and_no_fill) {
  Document document;
  DimStyle* standard = document.dim_styles.get_mut("Standard");
  // A background fill is asked for so that one drawn for the hidden text would show up as an extra
  // wire in the count.
  standard->dimtfill = 1;
  standard->dimtad = 0;
  AlignedDimension aligned({0, 0, 0}, {10, 0, 0});
  aligned.definition_point_copy = {0, 5, 0};
  convert::ConvertParams params;
  params.document = &document;
  const auto draw = [&](std::optional<std::string> replacement) {
    // Works on a copy, so a replacement text from one call does not stay for the next. With no
    // replacement at all the measured length is shown, which is not the same as a blank one.
    AlignedDimension d = aligned;
    d.replacement_text = std::move(replacement);
    return convert_dimension(params, Handle{0x30}, Dimension(d), false, {1, 1, 1, 1}, 1.0f, 1.0f);
  };
  const auto shown = draw(std::nullopt);
  const auto hidden = draw(std::string(" \t "));
  // Extension lines and dimension lines only.
  ASSERT_EQ(hidden.size(), 2u);
  EXPECT_GT(shown.size(), hidden.size());
  // The dimension line is drawn as two halves; the text cuts a gap between them when shown, and
  // hidden the halves meet.
  const auto halves_meet = [](const WireModel& wire) {
    // Checks the size before it looks at fixed indices. The halves are two runs even when nothing
    // is cut out, so an uncut line is recognised by the end of the first being the start of the
    // second.
    return wire.points.size() > 4 && std::isnan(wire.points[2][0]) && wire.points[1] == wire.points[3];
  };
  EXPECT_TRUE(halves_meet(hidden[1]));
  EXPECT_FALSE(halves_meet(shown[1]));
}

// Names are matched without regard to case or to blanks around them, as the first two entries
// show. The size passed is 2.5; the tick and the small dot take half of it. For open arrows the
// parameter is half the opening angle in radians: 0.2617994 is 15 degrees, for the arrow of 30.
TEST(Arrowheads, block_names_of_the_standard_arrows) {
  struct Case {
    std::string_view block;
    convert::ArrowKind kind;
    float size;
    float parameter;
    std::uint8_t filled;
  };
  const Case cases[] = {{"  _ClosedBlank ", convert::ArrowKind::Closed, 2.5f, 1.0f, 0},
                        {"_ARCHTICK", convert::ArrowKind::Oblique, 1.25f, 0.0f, 0},
                        {"_DotSmall", convert::ArrowKind::Dot, 1.25f, 1.0f, 0},
                        {"_OPEN30", convert::ArrowKind::Open, 2.5f, 0.2617994f, 0},
                        {"_Open", convert::ArrowKind::Open, 2.5f, 0.16580628f, 0},
                        {"_Small", convert::ArrowKind::Closed, 2.5f, 0.5f, 1}};
  for (const auto& c : cases) {
    Document document;
    BlockRecord record(std::string(c.block));
    record.handle = document.allocate_handle();
    const Handle h = record.handle;
    (void)document.block_records.add(record);
    const auto shape = arrowhead_primitives(document, h, 2.5f, false);
    EXPECT_EQ(shape.kind, c.kind) << c.block;
    EXPECT_EQ(shape.size, c.size) << c.block;
    EXPECT_EQ(shape.parameter, c.parameter) << c.block;
    EXPECT_EQ(shape.filled, c.filled) << c.block;
  }
  Document document;
  // The handle leads to no block, and the answer is the filled closed arrow, not an empty shape.
  const auto fallback = arrowhead_primitives(document, Handle{0x999}, 2.5f, false);
  EXPECT_EQ(fallback.kind, convert::ArrowKind::Closed);
  EXPECT_EQ(fallback.filled, 1);
}

TEST(Arrowheads, a_user_block_is_drawn_from_its_lines) {
  Document document;
  BlockRecord record("MyArrow");
  record.handle = document.allocate_handle();
  const Handle h = record.handle;
  (void)document.block_records.add(record);
  (void)document.add_entity_to_block(std::make_shared<Line>(Vector3{0, 0, 0}, Vector3{1, 0, 0}), "MyArrow");
  const auto shape = arrowhead_primitives(document, h, 2.0f, false);
  ASSERT_EQ(shape.kind, convert::ArrowKind::Block);
  ASSERT_EQ(shape.block_lines.size(), 2u);
  // The line's end stays at 1 although a size of 2 is passed: block lines are kept in the block's
  // own units.
  EXPECT_EQ(shape.block_lines[1], (Point3f{1, 0, 0}));
  EXPECT_TRUE(shape.block_fills.empty());
}

// An arrow block whose shape is a hatch: a solid triangle gives the fill triangles covering it; a
// line pattern gives its segments inside the triangle as lines.
TEST(Arrowheads, a_user_block_of_a_hatch_is_drawn_with_its_fill) {
  // Builds a new hatch for each round, since the fill settings are changed afterwards. The tip is
  // at the origin and the base at x = -1, 0.5 high, which gives an area of 0.25.
  const auto triangle = [] {
    auto hatch = std::make_shared<Hatch>();
    HatchBoundaryPath path;
    const Vector2 corners[] = {{0, 0}, {-1, 0.25}, {-1, -0.25}};
    // The remainder closes the outline: the third edge leads from corner 2 back to corner 0.
    for (int i = 0; i < 3; ++i) path.edges.push_back(HatchLineEdge{corners[i], corners[(i + 1) % 3]});
    hatch->boundary_paths = {path};
    return hatch;
  };
  for (const bool solid : {true, false}) {
    Document document;
    BlockRecord record("ArrowFill");
    record.handle = document.allocate_handle();
    const Handle h = record.handle;
    (void)document.block_records.add(record);
    auto hatch = triangle();
    hatch->solid_fill = solid;
    if (!solid) {
      hatch->pattern_name = "USER";
      hatch->pattern_type = 0;
      HatchPatternLine line;
      line.angle = 0.0;
      line.offset = {0.0, 0.1};
      hatch->pattern_lines = {line};
    }
    (void)document.add_entity_to_block(hatch, "ArrowFill");
    const auto shape = arrowhead_primitives(document, h, 2.0f, false);
    ASSERT_EQ(shape.kind, convert::ArrowKind::Block) << solid;
    if (solid) {
      ASSERT_EQ(shape.block_fills.size(), 3u);
      double area = 0.0;
      const auto& t = shape.block_fills;
      // Half the cross product of two sides. The absolute value makes the result independent of
      // the direction in which the triangle is wound.
      area = 0.5 * std::fabs((t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) - (t[2][0] - t[0][0]) * (t[1][1] - t[0][1]));
      EXPECT_NEAR(area, 0.25, 1e-6);
      for (const auto& p : t) EXPECT_TRUE(p[0] >= -1.0f - 1e-6f && p[0] <= 1e-6f) << p[0];
    } else {
      EXPECT_TRUE(shape.block_fills.empty());
      std::size_t points = 0;
      for (const auto& p : shape.block_lines) {
        if (std::isnan(p[0])) continue;
        ++points;
        EXPECT_TRUE(p[0] >= -1.0f - 1e-5f && p[0] <= 1e-5f && std::fabs(p[1]) <= 0.25f + 1e-5f) << p[0] << " " << p[1];
      }
      // The lines at y = -0.2 to 0.2, ends in pairs.
      EXPECT_GE(points, 8u);
      EXPECT_EQ(points % 2, 0u);
    }
  }
}

// Narrows a double point to the float form that wires store, so that both can be compared exactly;
// what the float cannot hold is dropped.
Point3f high_part(const Vector3& p) { return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)}; }

// A spline leader (path flag 72 = 1) is drawn as a curve through its vertices; a straight one as its
// vertices.
TEST(LeaderWires, spline_leaders_curve_through_their_vertices) {
  Document document;
  for (const bool spline : {false, true}) {
    Leader leader;
    leader.vertices = {{0, 0, 0}, {4, 4, 0}, {10, 5, 0}};
    leader.spline_path = spline;
    // With neither arrow nor hook the wire holds the path and nothing else, which the count up to
    // the first separator confirms below.
    leader.arrowhead_enabled = false;
    std::array<float, 4> color{1, 1, 1, 1};
    const WireModel wire = dimstyle_override_primitives(leader, document, Handle{0x40}, false, color, 1.0f, 1.0f);
    const std::vector<Point3f> runs = wire.points.to_vector();
    std::size_t path = 0;
    while (path < runs.size() && !std::isnan(runs[path][0])) ++path;
    EXPECT_EQ(path, runs.size()) << spline;  // no arrow, no hook: one run
    const std::vector<Vector3> drawn = leader_path(leader);
    ASSERT_EQ(path, drawn.size()) << spline;
    // The wire must be the shared path function's result narrowed to float, point by point, so the
    // drawn leader and other users of that path cannot drift apart.
    for (std::size_t i = 0; i < path; ++i) EXPECT_EQ(runs[i], high_part(drawn[i])) << spline << " " << i;
    if (!spline) {
      EXPECT_EQ(drawn, leader.vertices);
      continue;
    }
    EXPECT_GT(path, 3u);
    EXPECT_EQ(runs.front(), (Point3f{0, 0, 0}));
    EXPECT_EQ(runs[path - 1], (Point3f{10, 5, 0}));
    // The inner vertex has to be among the samples exactly, not merely close to the curve.
    EXPECT_NE(std::find(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(path), Point3f{4, 4, 0}),
              runs.begin() + static_cast<std::ptrdiff_t>(path));
    // The curve leaves the straight segments between the vertices.
    bool off_chord = false;
    for (std::size_t i = 0; i < path; ++i) {
      const Point3f& p = runs[i];
      // Between the first two vertices the straight segment is y = x. One sample more than 0.05
      // away from it is enough to prove a curve.
      if (p[0] > 0.0f && p[0] < 4.0f && std::fabs(p[1] - p[0]) > 0.05f) off_chord = true;
    }
    EXPECT_TRUE(off_chord);
  }
}

// Without a dimension style the arrow is a filled closed arrow of the text height (at least 1) times
// the fallback scale, left out when longer than the first segment; the hook is 1.5 text heights times
// the same scale.
TEST(LeaderWires, without_a_style_arrow_and_hook_follow_the_text_height) {
  const Document document;
  struct Case {
    double text_height;
    float fallback_scale;
    float arrow;  // 0: none
    float hook;
  };
  // At height 0.5 the arrow is raised to 1 but the hook is not: 1.5 * 0.5 = 0.75. A scale of 2
  // doubles both, to 2 and 1.5. At height 12 the arrow would be longer than the first segment of
  // 10 and is left out, while the hook is still drawn, 18 long.
  const Case cases[] = {{0.5, 1.0f, 1.0f, 0.75f}, {2.5, 1.0f, 2.5f, 3.75f}, {0.5, 2.0f, 2.0f, 1.5f}, {12.0, 1.0f, 0.0f, 18.0f}};
  const Point3f gap = convert::nan_point();
  for (const Case& c : cases) {
    Leader leader;
    leader.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}};
    leader.dimension_style = "NO SUCH STYLE";
    leader.text_height = c.text_height;
    leader.has_hookline = true;
    std::array<float, 4> color{1, 1, 1, 1};
    const WireModel wire =
        dimstyle_override_primitives(leader, document, Handle{0x40}, false, color, 1.0f, c.fallback_scale);
    std::vector<Point3f> want{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}};
    std::vector<Point3f> want_fill;
    if (c.arrow > 0.0f) {
      const float a = c.arrow, w = c.arrow / 6.0f;
      // The outline is three separate runs, one for each side, not one closed run; half the
      // arrow's width is a sixth of its length. The fill has the same three corners.
      want.insert(want.end(), {gap, {0, 0, 0}, {a, w, 0}, gap, {a, w, 0}, {a, -w, 0}, gap, {a, -w, 0}, {0, 0, 0}});
      want_fill = {{0, 0, 0}, {a, w, 0}, {a, -w, 0}};
    }
    // The hook is a run of its own that starts again at the last vertex and goes towards +x.
    want.insert(want.end(), {gap, {10, 5, 0}, {10 + c.hook, 5, 0}});
    ASSERT_EQ(wire.points.size(), want.size()) << c.text_height;
    for (std::size_t i = 0; i < want.size(); ++i) {
      if (std::isnan(want[i][0])) {
        EXPECT_TRUE(std::isnan(wire.points[i][0])) << c.text_height << " " << i;
      } else {
        EXPECT_EQ(wire.points[i], want[i]) << c.text_height << " " << i;
      }
    }
    EXPECT_EQ(wire.fill_tris, want_fill) << c.text_height;
  }
  // A single vertex, or none, draws nothing.
  Leader single;
  single.vertices = {{0, 0, 0}};
  std::array<float, 4> color{1, 1, 1, 1};
  for (const Leader& leader : {single, Leader{}}) {
    const WireModel wire = dimstyle_override_primitives(leader, document, Handle{0x40}, false, color, 1.0f, 1.0f);
    EXPECT_TRUE(wire.points.empty());
    EXPECT_TRUE(wire.fill_tris.empty());
    EXPECT_TRUE(wire.key_vertices.empty());
    EXPECT_TRUE(wire.tangent_geoms.empty());
  }
}

// The styled wire's hook decision, and the segments and vertices object snap reads of it.
TEST(LeaderWires, hook_decision_segments_and_vertices) {
  Document document;
  struct Case {
    std::vector<Vector3> vertices;
    bool hook_flag;
    std::int16_t annotation_type;
    bool hooked;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}}, false, 0, true},   // vertical end against a horizontal text
      {{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}}, false, 3, false},  // no annotation
      {{{0, 0, 0}, {10, 1, 0}, {20, 1, 0}}, false, 0, false},  // already along the text
      {{{0, 0, 0}, {10, 1, 0}, {20, 1, 0}}, true, 3, true},    // the flag
      {{{0, 0, 0}}, true, 0, false},                           // one vertex
  };
  for (const Case& c : cases) {
    Leader leader;
    leader.vertices = c.vertices;
    leader.has_hookline = c.hook_flag;
    leader.annotation_type = c.annotation_type;
    // The handle is set in every case, including the one of type 3, so there it is the type that
    // rules the hook out and not a missing handle.
    leader.annotation_handle = Handle{0x99};
    leader.horizontal_direction = {1, 0, 0};
    leader.arrowhead_enabled = false;
    EXPECT_EQ(leader_has_hook(leader), c.hooked) << c.vertices.size() << " " << c.annotation_type;
    std::array<float, 4> color{1, 1, 1, 1};
    const WireModel wire = dimstyle_override_primitives(leader, document, Handle{0x40}, false, color, 1.0f, 1.0f);
    std::size_t breaks = 0;
    for (const auto& p : wire.points) breaks += std::isnan(p[0]) ? 1 : 0;
    // The single vertex is still of use above: the hook decision is no even though the flag is
    // set.
    if (c.vertices.size() < 2) continue;  // the styled wire draws nothing of a single vertex
    // The arrow is switched off, so the hook is the only thing that can add a separator.
    EXPECT_EQ(breaks, c.hooked ? 1u : 0u);
    std::vector<std::array<double, 3>> vertices;
    std::vector<WireTangentGeom> segments;
    for (std::size_t i = 0; i < c.vertices.size(); ++i) {
      vertices.push_back({c.vertices[i].x, c.vertices[i].y, c.vertices[i].z});
      // Three vertices give two segments. The hook is in neither list, so object snap works on the
      // leader's own vertices and segments only.
      if (i + 1 < c.vertices.size()) segments.push_back(convert::line_tangent(c.vertices[i], c.vertices[i + 1]));
    }
    EXPECT_EQ(wire.key_vertices, vertices);
    EXPECT_EQ(wire.tangent_geoms, segments);
  }
}

TEST(LeaderWires, weights_colours_and_the_hook) {
  Document document;
  Leader leader;
  leader.vertices = {{0, 0, 0}, {10, 10, 0}, {5, 10, 0}};
  leader.has_hookline = true;
  leader.common.extra_mut().extended_data = overrides({ExtendedDataValue::string("DSTYLE"), ExtendedDataValue::int16(371),
                                                       ExtendedDataValue::int16(35), ExtendedDataValue::int16(176),
                                                       ExtendedDataValue::int16(1)});
  std::array<float, 4> color{0.3f, 0.3f, 0.3f, 1.0f};
  const WireModel wire = dimstyle_override_primitives(leader, document, Handle{1}, false, color, 2.0f, 1.0f);
  EXPECT_EQ(wire.line_weight_px, 3.0f);
  // The colour argument is an output as well: the grey passed in has been replaced by the red of
  // override 176.
  EXPECT_EQ(color, (std::array<float, 4>{1, 0, 0, 1}));
  ASSERT_GE(wire.points.size(), 3u);
  const auto& last = wire.points.back();
  // The last segment runs from x = 10 to 5, and the hook goes on in that direction at the same
  // height.
  EXPECT_LT(last[0], 5.0f);  // the hook runs towards -x
  EXPECT_EQ(last[1], 10.0f);

  // Override weights in hundredths of a millimetre; every standard weight falls in its own class.
  struct WeightCase {
    std::int16_t weight;
    float pixels;
  };
  // Leaders turn weights into whole pixels by a scale of their own: 50 gives 4 here, while the
  // dimension line above gets 1.8897638 from the same number. The -1 is no width and comes out as
  // 2, equal to the one passed in.
  const WeightCase weights[] = {{0, 1}, {15, 1}, {18, 2}, {25, 2}, {35, 3}, {40, 3}, {50, 4}, {53, 4},
                                {60, 5}, {70, 5}, {80, 6}, {90, 7}, {106, 7}, {120, 8}, {140, 9}, {158, 10},
                                {200, 12}, {211, 13}, {-1, 2}};
  for (const auto& c : weights) {
    // Replaces the whole extended data, so nothing of the previous weight or of the colour
    // override is left behind to affect this round.
    leader.common.extra_mut().extended_data =
        overrides({ExtendedDataValue::string("DSTYLE"), ExtendedDataValue::int16(371), ExtendedDataValue::int16(c.weight)});
    EXPECT_EQ(dimstyle_override_primitives(leader, document, Handle{1}, false, color, 2.0f, 1.0f).line_weight_px, c.pixels)
        << c.weight;
  }
}

}  // namespace
}  // namespace vorn::entities
