// Dimensions, hatches, block references with their attributes, viewports, leaders, multileaders,
// multilines, meshes and images come back from a written file field by field, in every version and
// both forms.
#include <numbers>

#include "round_trip_support.hpp"

namespace zaruziru {
namespace {

using namespace entities_a_test;

// --- DIMENSION -----------------------------------------------------------------------------------

template <class K>
Dimension dimension_of(K kind) {
  // Works on the by-value copy, so the caller's object stays as it is. Binding it to
  // DimensionBase& limits K to kinds derived from that base. The shared fields must be set before
  // the move on the line that builds the Dimension, since kind is moved from there.
  DimensionBase& b = kind;
  b.text = "<> mm";
  b.style = "ISO-25";
  b.block_name = "*D7";
  b.definition_point = {1, 2, 0};
  b.text_middle_point = {3, 4, 0};
  // A normal pointing down differs from the +Z that DXF assumes when the extrusion groups are
  // absent, so a writer that left them out would be noticed.
  b.normal = {0, 0, -1};
  b.text_rotation = 0.3;
  b.scale = 1.5;
  b.user_text_position = true;
  Dimension d(std::move(kind));
  decorate(d.common);
  d.common.invisible = true;
  return d;
}

// Builds one dimension of each of nine kinds, giving the kind's own fields here and the shared
// ones in dimension_of. A kind added here also needs an expect_same_kind overload that accepts it,
// directly or through a base, or the std::visit in EveryDimensionKind does not compile.
std::vector<Dimension> dimension_cases() {
  AlignedDimension aligned({0, 0, 0}, {10, 0, 0});
  aligned.oblique_angle = 0.2;
  // Start and end differ in both x and y and the rotation is 45 degrees, so the rotation is stored
  // data and not something a reader could take from an axis-parallel pair of points.
  LinearDimension linear({0, 0, 0}, {5, 5, 0});
  linear.rotation = std::numbers::pi / 4;
  RadiusDimension radius({0, 0, 0}, {3, 4, 0});
  radius.leader_length = 1.25;
  DiameterDimension diameter({0, 0, 0}, {0, 6, 0});
  diameter.leader_length = 2.0;
  Angular2LineDimension two_lines;
  two_lines.first_line_start = {0, 0, 0};
  two_lines.first_line_end = {1, 0, 0};
  two_lines.second_line_point = {0, 1, 0};
  two_lines.arc_point = {2, 2, 0};
  Angular3PointDimension three_points;
  three_points.first_point = {1, 0, 0};
  three_points.second_point = {0, 1, 0};
  three_points.angle_vertex = {0, 0, 0};
  OrdinateDimension ordinate;
  ordinate.feature_location = {5, 6, 0};
  ordinate.leader_endpoint = {8, 6, 0};
  ordinate.ordinate_type_x = true;
  ArcDimension arc;
  arc.first_point = {1, 0, 0};
  arc.second_point = {0, 1, 0};
  arc.arc_center = {0, 0, 0};
  arc.start_angle = 0.1;
  arc.end_angle = 1.4;
  arc.leader_point1 = {2, 2, 0};
  arc.leader_point2 = {3, 3, 0};
  arc.is_partial = true;
  arc.has_leader = true;
  LargeRadialDimension large;
  large.chord_point = {10, 0, 0};
  large.jog_angle = 0.785;
  large.jog_point = {6, 1, 0};
  large.override_center = {4, 4, 0};
  return {dimension_of(aligned),  dimension_of(linear),   dimension_of(radius),
          dimension_of(diameter), dimension_of(two_lines), dimension_of(three_points),
          dimension_of(ordinate), dimension_of(arc),       dimension_of(large)};
}

// AlignedDimension has no overload of its own and arrives here by conversion to its base.
// LinearDimension has an exact match below and reaches this one through the casts there.
void expect_same_kind(const ExtensionLineDimension& want, const ExtensionLineDimension& got,
                      const std::string& where) {
  // EXPECT_SAME and EXPECT_SAME_ANGLE are given a member name alone and work on the variables
  // want, got and where around them. Functions and lambdas that use the macros therefore have to
  // keep these three names.
  EXPECT_SAME(first_point);
  EXPECT_SAME(second_point);
  EXPECT_SAME_ANGLE(oblique_angle);
}
void expect_same_kind(const LinearDimension& want, const LinearDimension& got, const std::string& where) {
  // The casts select the overload for the base. Without them the exact match for LinearDimension
  // would win and the function would call itself without end.
  expect_same_kind(static_cast<const ExtensionLineDimension&>(want), static_cast<const ExtensionLineDimension&>(got),
                   where);
  EXPECT_SAME_ANGLE(rotation);
}
// Serves both the radius and the diameter dimension, which have no overload of their own. That the
// kind itself survived is checked earlier, by the variant index in EveryDimensionKind.
void expect_same_kind(const CenterChordDimension& want, const CenterChordDimension& got, const std::string& where) {
  EXPECT_SAME(chord_point);
  EXPECT_SAME(leader_length);
}
void expect_same_kind(const Angular2LineDimension& want, const Angular2LineDimension& got, const std::string& where) {
  EXPECT_SAME(first_line_start);
  EXPECT_SAME(first_line_end);
  EXPECT_SAME(second_line_point);
  EXPECT_SAME(arc_point);
}
void expect_same_kind(const Angular3PointDimension& want, const Angular3PointDimension& got,
                      const std::string& where) {
  EXPECT_SAME(first_point);
  EXPECT_SAME(second_point);
  EXPECT_SAME(angle_vertex);
}
void expect_same_kind(const OrdinateDimension& want, const OrdinateDimension& got, const std::string& where) {
  EXPECT_SAME(feature_location);
  EXPECT_SAME(leader_endpoint);
  EXPECT_SAME(ordinate_type_x);
}
void expect_same_kind(const ArcDimension& want, const ArcDimension& got, const std::string& where) {
  EXPECT_SAME(first_point);
  EXPECT_SAME(second_point);
  EXPECT_SAME(arc_center);
  // The arc's start and end angles are compared with the plain macro, unlike the rotations and
  // oblique angles of the other kinds.
  EXPECT_SAME(start_angle);
  EXPECT_SAME(end_angle);
  EXPECT_SAME(leader_point1);
  EXPECT_SAME(leader_point2);
  EXPECT_SAME(is_partial);
  EXPECT_SAME(has_leader);
}
void expect_same_kind(const LargeRadialDimension& want, const LargeRadialDimension& got, const std::string& where) {
  EXPECT_SAME(chord_point);
  EXPECT_SAME(jog_angle);
  EXPECT_SAME(jog_point);
  EXPECT_SAME(override_center);
}

TEST(DxfWriterAnnotationRoundTrip, EveryDimensionKind) {
  // Each kind makes its own round trip, so a failure is tied to one kind. The pointer handed over
  // refers to the loop variable, which outlives the call.
  for (const Dimension& dimension : dimension_cases()) {
    round_trip_cases<Dimension>(std::string(dimension.entity_type()), {&dimension},
                                [](const Dimension& original, const Dimension& read, const RoundTrip& r) {
      const std::string& where = r.where;
      // Must come before the std::visit below: std::get<Kind> throws std::bad_variant_access if
      // the dimension came back as another kind. The ASSERT leaves only this lambda, so the
      // remaining round trips still run.
      ASSERT_EQ(read.data.index(), original.data.index()) << where;
      const DimensionBase& want = original.base();
      const DimensionBase& got = read.base();
      EXPECT_SAME(text);
      EXPECT_SAME(style);
      EXPECT_SAME(block_name);
      EXPECT_SAME(definition_point);
      EXPECT_SAME(text_middle_point);
      EXPECT_SAME(normal);
      EXPECT_SAME_ANGLE(text_rotation);
      EXPECT_SAME(scale);
      EXPECT_SAME(user_text_position);
      // Visits the written variant to learn its concrete type, then takes the same alternative
      // from the one read. The overload of expect_same_kind is thus chosen at compile time for
      // each kind.
      std::visit(
          [&](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            expect_same_kind(kind, std::get<Kind>(read.data), where);
          },
          original.data);
    });
  }
}

// A replacement text has no group of its own: the file keeps it as the user text, so that a save
// loses neither the text nor, for a blank one, that the dimension shows none.
TEST(DxfWriterAnnotationRoundTrip, ReplacementTextIsSavedAsTheUserText) {
  // Pairs a replacement text with the user text expected after reading; nullopt means that no
  // replacement was set.
  struct Case {
    std::optional<std::string> replacement;
    std::string saved;
  };
  // Without a replacement the text "<> mm" from dimension_of stays. "<> TYP" takes its place. The
  // empty string and the two spaces both come back as one space, because in DXF an empty text
  // means the measured value is shown, while a single space suppresses the text.
  for (const Case& c : std::vector<Case>{{std::nullopt, "<> mm"}, {"<> TYP", "<> TYP"}, {"", " "}, {"  ", " "}}) {
    Dimension dimension = dimension_of(AlignedDimension({0, 0, 0}, {10, 0, 0}));
    // The user text "<> mm" is left in place next to the replacement, so a writer that ignored the
    // replacement would return "<> mm" and fail the last three cases.
    dimension.base().replacement_text = c.replacement;
    round_trip_cases<Dimension>("DIMENSION", {&dimension}, [&](const Dimension&, const Dimension& read, const RoundTrip& r) {
      EXPECT_EQ(read.base().text, c.saved) << r.where;
    });
  }
}

// --- HATCH and MPOLYGON --------------------------------------------------------------------------

HatchBoundaryPath edge_path() {
  HatchBoundaryPath path;
  // External (1) plus outermost (16) gives 17. expect_same_hatch keeps only the low three bits of
  // the written flags, so 17 & 7 = 1 is what has to come back.
  path.flags = 1 + 16;
  HatchSplineEdge spline;
  spline.degree = 3;
  spline.rational = true;
  // The knot count has to fit the curve: 4 control points + degree 3 + 1 = 8 knots. The third
  // number of a control point is its weight, and the 0.5 values make the spline truly rational.
  spline.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  spline.control_points = {{0, 0, 1}, {1, 1, 0.5}, {2, 1, 0.5}, {3, 0, 1}};
  spline.fit_points = {{0, 0}, {3, 0}};
  spline.start_tangent = {1, 1};
  spline.end_tangent = {1, -1};
  // Puts one edge of each non-polyline kind into a single path, in an order the comparison relies
  // on. The circular arc and the elliptic arc have opposite direction flags, so both values get
  // written.
  path.edges = {HatchLineEdge{{3, 0}, {3, -2}}, HatchCircularArcEdge{{1.5, -2}, 1.5, 0.0, std::numbers::pi, false},
                HatchEllipticArcEdge{{0, -1}, {0, 1}, 0.5, std::numbers::pi / 2, 3 * std::numbers::pi / 2, true}, spline};
  return path;
}

// The source has to be the handle of an entity already in the document that will be written,
// because expect_same_hatch expects that handle to be kept.
HatchBoundaryPath polyline_path(Handle source) {
  HatchBoundaryPath path;
  // Polyline (2) plus derived (4) gives 6. The mask of 7 in expect_same_hatch leaves this
  // unchanged, and the polyline bit tells a reader to expect vertices instead of an edge list.
  path.flags = 2 + 4;
  // The third number of a vertex is its bulge. One is positive and one negative, so arcs bending
  // to either side are written along with straight segments.
  path.edges = {HatchPolylineEdge{{{0, 0, 0}, {5, 0, 0.5}, {5, 5, 0}, {0, 5, -0.25}}, true}};
  // A source the file holds and one it does not.
  path.source_handles = {source, Handle{0xFFFFF}};
  return path;
}

// Fills the pattern fields and the gradient fields of one hatch, so that both groups are compared
// after a single trip. The polyline path comes first and the edge path second, and the comparison
// goes by position.
Hatch patterned_hatch(Handle source) {
  Hatch h;
  decorate(h.common, Color::index(4));
  h.pattern_name = "ANSI31";
  // Needed for the test to reach the pattern lines: expect_same_hatch skips the pattern's angle,
  // scale, double flag and lines when the hatch is solid.
  h.solid_fill = false;
  h.associative = true;
  h.style = 1;
  h.pattern_type = 2;
  h.pattern_double = true;
  h.pattern_angle = std::numbers::pi / 4;
  h.pattern_scale = 2.0;
  h.elevation = 1.5;
  h.normal = {0, 0, -1};
  h.boundary_paths = {polyline_path(source), edge_path()};
  // The first line has no dashes, which means a continuous line; the second has a dash of 0.125
  // and a gap of 0.0625, written as a negative length. The first offset is a spacing of 0.125 at
  // right angles to 45 degrees: 0.125 * 0.7071 = 0.0883883.
  h.pattern_lines = {HatchPatternLine{{}, std::numbers::pi / 4, {0, 0}, {-0.0883883, 0.0883883}},
                     HatchPatternLine{{0.125, -0.0625}, 0.0, {0.5, 0.5}, {0, 0.25}}};
  h.seed_points = {{1, 1}, {2.5, -1}};
  h.gradient = true;
  h.gradient_reserved = 0;
  h.single_color_gradient = true;
  h.gradient_angle = 0.5;
  h.gradient_shift = 0.25;
  h.gradient_tint = 0.75;
  h.gradient_colors = {HatchGradientColor{0.0, Color::index(5)}, HatchGradientColor{1.0, Color::rgb(255, 0, 0)}};
  h.gradient_name = "CYLINDER";
  return h;
}

// Compares a hatch read back with what a file of r.version can hold: a copy of the written hatch
// is first reduced to that, then checked field by field. A new field that some version drops needs
// its reduction at the top, before the checks.
void expect_same_hatch(const Hatch& original, const Hatch& got, const RoundTrip& r) {
  const std::string& where = r.where;
  Hatch want = original;
  // Spline edges carry fit data from AC1024 on; the source the file does not hold is left out.
  for (HatchBoundaryPath& path : want.boundary_paths) {
    // Flag bits above the low three are not expected back. For the two test paths, 17 becomes 1
    // and 6 stays 6.
    path.flags &= 7;
    // This value has to match the second source handle in polyline_path. If only one of the two is
    // changed, the lists differ in length and the comparison fails.
    std::erase(path.source_handles, Handle{0xFFFFF});
    for (HatchEdge& edge : path.edges)
      if (auto* spline = std::get_if<HatchSplineEdge>(&edge); spline && r.version < CadVersion::AC1024) {
        // Clears the fit points and both tangents in the expected copy, so for older versions the
        // read spline must have them empty and zero too. Degree, knots, control points and weights
        // are still compared.
        spline->fit_points.clear();
        spline->start_tangent = spline->end_tangent = {};
      }
  }
  expect_same_common(want.common, got.common, r.version, where);
  EXPECT_SAME(pattern_name);
  EXPECT_SAME(solid_fill);
  EXPECT_SAME(associative);
  EXPECT_SAME(style);
  EXPECT_SAME(pattern_type);
  EXPECT_SAME(elevation);
  EXPECT_SAME(normal);
  EXPECT_SAME(is_mpolygon);
  if (!want.solid_fill) {
    EXPECT_SAME(pattern_double);
    EXPECT_SAME_ANGLE(pattern_angle);
    EXPECT_SAME(pattern_scale);
    // The size check has to be an ASSERT: the loop indexes both lists, and a shorter one read back
    // would be accessed out of bounds.
    ASSERT_EQ(got.pattern_lines.size(), want.pattern_lines.size()) << where;
    for (std::size_t i = 0; i < want.pattern_lines.size(); ++i) {
      EXPECT_SAME_ANGLE(pattern_lines[i].angle);
      EXPECT_SAME(pattern_lines[i].base_point);
      EXPECT_SAME(pattern_lines[i].offset);
      EXPECT_SAME(pattern_lines[i].dash_lengths);
    }
  }
  ASSERT_EQ(got.boundary_paths.size(), want.boundary_paths.size()) << where;
  for (std::size_t p = 0; p < want.boundary_paths.size(); ++p) {
    EXPECT_SAME(boundary_paths[p].flags);
    EXPECT_SAME(boundary_paths[p].source_handles);
    ASSERT_EQ(got.boundary_paths[p].edges.size(), want.boundary_paths[p].edges.size()) << where;
    for (std::size_t e = 0; e < want.boundary_paths[p].edges.size(); ++e) {
      const HatchEdge& a = want.boundary_paths[p].edges[e];
      const HatchEdge& b = got.boundary_paths[p].edges[e];
      // Guards the std::get below, which would throw if the edge had come back as another kind.
      ASSERT_EQ(a.index(), b.index()) << where;
      // A circular arc is compared by member so that its angles can go through same_angle, as DXF
      // stores them in degrees and the conversion from and to radians can round. Centre, radius
      // and direction must be equal exactly.
      if (const auto* arc = std::get_if<HatchCircularArcEdge>(&a)) {
        const auto& arc_back = std::get<HatchCircularArcEdge>(b);
        EXPECT_TRUE(arc->center == arc_back.center && arc->radius == arc_back.radius &&
                    same_angle(arc->start_angle, arc_back.start_angle) &&
                    same_angle(arc->end_angle, arc_back.end_angle) &&
                    arc->counter_clockwise == arc_back.counter_clockwise)
            << where;
      } else {
        // The other edge kinds go through the variant's own equality. The message adds the edge
        // and path number, since a plain "not equal" would not show which of the edges differs.
        EXPECT_TRUE(a == b) << where << ": edge " << e << " of path " << p;
      }
    }
  }
  // The fill colour, x direction and count are compared only for an MPOLYGON and the seed points
  // only for a HATCH. That the flag itself survived is checked further up, so a hatch that changed
  // kind is still reported.
  if (want.is_mpolygon) {
    EXPECT_SAME(mpolygon_fill_color);
    EXPECT_SAME(mpolygon_x_direction);
    EXPECT_SAME(mpolygon_count);
  } else {
    EXPECT_SAME(seed_points);
  }
  EXPECT_SAME(gradient);
  EXPECT_SAME(gradient_reserved);
  EXPECT_SAME(single_color_gradient);
  EXPECT_SAME(gradient_angle);
  EXPECT_SAME(gradient_shift);
  EXPECT_SAME(gradient_tint);
  EXPECT_SAME(gradient_colors);
  EXPECT_SAME(gradient_name);
}

TEST(DxfWriterAnnotationRoundTrip, HatchAndMultiPolygon) {
  round_trip_everywhere("HATCH", [&](Document& d) {
    // The line goes in first so that the hatch can name its handle as a boundary source. The
    // lambda returns the hatch's handle, under which the check below finds both the written and
    // the read hatch.
    const Handle source = *d.add_entity(Line({0, 0, 0}, {5, 0, 0}));
    return *d.add_entity(patterned_hatch(source));
  }, [&](const RoundTrip& r) {
    const Hatch* back = r.entity<Hatch>();
    ASSERT_NE(back, nullptr) << r.where;
    // The expected hatch comes from the written document, because the source handle inside it
    // exists only there.
    expect_same_hatch(*r.written.get_entity_as<Hatch>(r.handle), *back, r);
  });

  Hatch solid;
  // Uses the edge path alone, which has no source handles, so this hatch needs no other entity in
  // the document.
  solid.boundary_paths = {edge_path()};
  solid.is_mpolygon = true;
  solid.mpolygon_fill_color = Color::index(30);
  solid.mpolygon_x_direction = {0.5, 0.5};
  solid.mpolygon_count = 2;
  round_trip_cases<Hatch>("MPOLYGON", {&solid}, [](const Hatch& want, const Hatch& got, const RoundTrip& r) {
    expect_same_hatch(want, got, r);
  });
}

// --- INSERT, ATTRIB, ATTDEF ----------------------------------------------------------------------

template <class A>
void fill_attribute_text(A& a, std::string tag) {
  // Shared by AttributeEntity and AttributeDefinition, which is why it touches only members the
  // two have in common. Values, prompts and defaults are set by the callers through the
  // constructors.
  a.tag = std::move(tag);
  a.style = "ROMANS";
  a.insertion_point = {1, 2, 0};
  a.alignment_point = {3, 2, 0};
  a.height = 0.5;
  a.rotation = 0.5;
  a.width_factor = 0.9;
  a.oblique_angle = 0.1;
  // Three flags are set here, while constant, verify and flag_16 keep their defaults.
  // expect_same_attribute_text checks all six, so a flag that is lost or lands on a neighbour
  // shows up.
  a.invisible = true;
  a.preset = true;
  a.flag_128 = true;
  a.generation_flags = 4;
  // Alignments other than 0 matter here: in DXF the alignment point counts only when the
  // horizontal or vertical alignment is not 0, and it is set apart from the insertion point above.
  a.horizontal_alignment = 2;
  a.vertical_alignment = 1;
}

template <class A>
void expect_same_attribute_text(const A& want, const A& got, const RoundTrip& r) {
  const std::string& where = r.where;
  expect_same_common(want.common, got.common, r.version, where);
  EXPECT_SAME(tag);
  EXPECT_SAME(style);
  EXPECT_SAME(insertion_point);
  EXPECT_SAME(alignment_point);
  EXPECT_SAME(height);
  EXPECT_SAME_ANGLE(rotation);
  EXPECT_SAME(width_factor);
  EXPECT_SAME_ANGLE(oblique_angle);
  EXPECT_SAME(invisible);
  EXPECT_SAME(constant);
  EXPECT_SAME(verify);
  EXPECT_SAME(preset);
  EXPECT_SAME(flag_16);
  EXPECT_SAME(flag_128);
  EXPECT_SAME(generation_flags);
  EXPECT_SAME(horizontal_alignment);
  EXPECT_SAME(vertical_alignment);
}

Insert insert_with_attributes() {
  Insert insert("DOOR", {10, 20, 0});
  decorate(insert.common);
  insert.x_scale = 2;
  // A negative scale mirrors the block, so the sign has to survive as well as the size. The three
  // scales differ, which would reveal swapped axes.
  insert.y_scale = -1;
  insert.z_scale = 0.5;
  insert.rotation = std::numbers::pi / 2;
  insert.normal = {0, 0, -1};
  AttributeEntity width("WIDTH", "900");
  fill_attribute_text(width, "WIDTH");
  decorate(width.common, Color::index(1));
  AttributeEntity fire("FIRE", "EI30");
  // The second attribute keeps default text fields and carries extended data instead. The value is
  // negative so that reading the 16-bit group as unsigned would change it.
  fire.common.extra_mut().extended_data.records.push_back({"VORN", {ExtendedDataValue::int16(-5)}});
  // Copies the attributes into the insert, so changes to width or fire after this line would have
  // no effect.
  insert.attributes = {width, fire};
  return insert;
}

void expect_same_insert(const Insert& want, const Insert& got, const RoundTrip& r) {
  const std::string& where = r.where;
  expect_same_common(want.common, got.common, r.version, where);
  EXPECT_SAME(block_name);
  EXPECT_SAME(insertion_point);
  EXPECT_SAME(x_scale);
  EXPECT_SAME(y_scale);
  EXPECT_SAME(z_scale);
  EXPECT_SAME_ANGLE(rotation);
  EXPECT_SAME(normal);
  EXPECT_SAME(column_count);
  EXPECT_SAME(row_count);
  EXPECT_SAME(column_spacing);
  EXPECT_SAME(row_spacing);
  // Only the first of the reference handles is compared; it is the one the view reference test
  // sets.
  EXPECT_SAME(reference_handles[0]);
  ASSERT_EQ(got.attributes.size(), want.attributes.size()) << where;
  for (std::size_t i = 0; i < want.attributes.size(); ++i) {
    // Attributes are matched by position, so their order in the file counts too. The text value is
    // compared separately below, because the shared helper also serves definitions, which have a
    // prompt and a default value instead.
    expect_same_attribute_text(want.attributes[i], got.attributes[i], r);
    EXPECT_EQ(got.attributes[i].value, want.attributes[i].value) << where;
    EXPECT_EQ(got.attributes[i].common.handle, want.attributes[i].common.handle) << where;
    // The attribute read back must be owned by its insert, so its owner is compared with the
    // handle of the insert and not with the owner stored in the written attribute.
    EXPECT_EQ(got.attributes[i].common.owner_handle, want.common.handle) << where;
  }
}

TEST(DxfWriterAnnotationRoundTrip, InsertsWithAttributesGridsAndViewReferences) {
  Insert grid("WINDOW", {0, 0, 0});
  grid.column_count = 3;
  grid.row_count = 2;
  grid.column_spacing = 1.5;
  // The negative spacing lays the rows out in the opposite direction. Three columns and two rows,
  // with spacings of 1.5 and -2, also make it visible if rows and columns were swapped.
  grid.row_spacing = -2.0;
  for (const Insert& insert : {insert_with_attributes(), grid}) {
    round_trip_everywhere("INSERT", [&](Document& d) { return *d.add_entity(insert); }, [&](const RoundTrip& r) {
      const Insert* back = r.entity<Insert>();
      ASSERT_NE(back, nullptr) << r.where;
      // Takes the expected insert from the written document, so the handles of the insert and its
      // attributes are those that went into the file.
      expect_same_insert(*r.written.get_entity_as<Insert>(r.handle), *back, r);
    });
  }
  round_trip_everywhere("ACDBVIEWREPBLOCKREFERENCE", [&](Document& d) {
    Insert view("*U3", {1, 1, 0});
    // The line is added before the insert so that the reference names a record of the same
    // document. This handle is what sets this insert apart from the plain ones above.
    view.reference_handles[0] = *d.add_entity(Line({0, 0, 0}, {1, 0, 0}));
    return *d.add_entity(view);
  }, [&](const RoundTrip& r) {
    const Insert* back = r.entity<Insert>();
    ASSERT_NE(back, nullptr) << r.where;
    expect_same_insert(*r.written.get_entity_as<Insert>(r.handle), *back, r);
  });
}

TEST(DxfWriterAnnotationRoundTrip, AttributeDefinition) {
  AttributeDefinition def("ROOM", "Room number?", "1.01");
  fill_attribute_text(def, "ROOM");
  decorate(def.common);
  // An empty prompt and an empty default value must come back as empty strings, and the remaining
  // fields as the defaults they were written with.
  AttributeDefinition bare("TAG", "", "");
  round_trip_cases<AttributeDefinition>(
      "ATTDEF", {&def, &bare}, [](const AttributeDefinition& want, const AttributeDefinition& got, const RoundTrip& r) {
        expect_same_attribute_text(want, got, r);
        EXPECT_EQ(got.prompt, want.prompt) << r.where;
        EXPECT_EQ(got.default_value, want.default_value) << r.where;
      });
}

// --- VIEWPORT ------------------------------------------------------------------------------------

TEST(DxfWriterAnnotationRoundTrip, PaperSpaceViewport) {
  round_trip_everywhere("VIEWPORT", [&](Document& d) {
    Viewport v;
    decorate(v.common, Color::index(2));
    v.center = {150, 100, 0};
    v.width = 120;
    v.height = 80;
    // Clears the default flags so that exactly the two set below are on. The index is not the bit
    // number: entry 0 stands for 32768, which is bit 15, and entry 6 for 32, which is bit 5.
    v.status_flags = {};
    v.status_flags[0] = true;  // 32768
    v.status_flags[6] = true;  // 32
    v.view_center = {5, 6};
    v.snap_base = {0.5, 0.25};
    v.snap_spacing = {2, 3};
    v.grid_spacing = {4, 5};
    v.view_direction = {1, 1, 1};
    v.view_target = {10, 20, 30};
    v.lens_length = 35;
    v.front_clip = 1;
    v.back_clip = -1;
    v.view_height = 60;
    v.snap_angle = 0.5;
    v.twist_angle = 0.25;
    v.circle_zoom_percent = 500;
    // Holds a null handle between two mentions of the same layer. The check removes just the null
    // from the expected list, so two entries must come back: the null is dropped and the duplicate
    // is kept.
    v.frozen_layers = {d.layers.get("0")->handle, Handle{}, d.layers.get("0")->handle};
    v.render_mode = 3;
    v.ucs_per_viewport = true;
    v.ucs_origin = {1, 2, 3};
    // The two axes are the world axes turned by 90 degrees about z. They stay perpendicular unit
    // vectors but differ from the default directions, so axes that were not written would be
    // noticed.
    v.ucs_x_axis = {0, 1, 0};
    v.ucs_y_axis = {-1, 0, 0};
    v.elevation = 4.5;
    v.major_grid_lines = 10;
    // Goes straight into the paper space block, since the check below expects the entity to report
    // in_paper_space after reading.
    return *d.add_entity_to_block(EntityPtr(std::make_shared<Viewport>(v)), "*Paper_Space");
  }, [&](const RoundTrip& r) {
    const std::string& where = r.where;
    const Viewport* back = r.entity<Viewport>();
    ASSERT_NE(back, nullptr) << where;
    // A copy and not a reference, because the null layer handle is erased from the expected list
    // before the comparison.
    Viewport want = *r.written.get_entity_as<Viewport>(r.handle);
    std::erase(want.frozen_layers, Handle{});
    const Viewport& got = *back;
    expect_same_common(want.common, got.common, r.version, where);
    EXPECT_TRUE(got.common.in_paper_space()) << where;
    EXPECT_SAME(center);
    EXPECT_SAME(width);
    EXPECT_SAME(height);
    EXPECT_SAME(status_flags);
    EXPECT_SAME(view_center);
    EXPECT_SAME(snap_base);
    EXPECT_SAME(snap_spacing);
    EXPECT_SAME(grid_spacing);
    EXPECT_SAME(view_direction);
    EXPECT_SAME(view_target);
    EXPECT_SAME(lens_length);
    EXPECT_SAME(front_clip);
    EXPECT_SAME(back_clip);
    EXPECT_SAME(view_height);
    EXPECT_SAME(snap_angle);
    EXPECT_SAME(twist_angle);
    EXPECT_SAME(circle_zoom_percent);
    EXPECT_SAME(frozen_layers);
    EXPECT_SAME(render_mode);
    EXPECT_SAME(ucs_per_viewport);
    EXPECT_SAME(ucs_origin);
    EXPECT_SAME(ucs_x_axis);
    EXPECT_SAME(ucs_y_axis);
    EXPECT_SAME(elevation);
    EXPECT_SAME(major_grid_lines);
  });
}

// --- LEADER and MULTILEADER ----------------------------------------------------------------------

TEST(DxfWriterAnnotationRoundTrip, Leader) {
  Leader want;
  decorate(want.common);
  want.dimension_style = "ISO-25";
  want.vertices = {{0, 0, 0}, {5, 5, 0}, {8, 5, 0}};
  want.text_height = 0.35;
  want.text_width = 4.0;
  want.arrowhead_enabled = false;
  want.spline_path = true;
  want.annotation_type = 2;
  want.hookline_direction = true;
  want.has_hookline = true;
  want.normal = {0, 0, -1};
  want.horizontal_direction = {0, 1, 0};
  want.block_offset = {1, 2, 3};
  want.annotation_offset = {-1, -2, 0};
  // The lambda's parameter want hides the variable of the same name outside. It captures nothing,
  // so the comparison uses what round_trip_cases passes in.
  round_trip_cases<Leader>("LEADER", {&want}, [](const Leader& want, const Leader& got, const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(dimension_style);
    EXPECT_SAME(vertices);
    EXPECT_SAME(text_height);
    EXPECT_SAME(text_width);
    EXPECT_SAME(arrowhead_enabled);
    EXPECT_SAME(spline_path);
    EXPECT_SAME(annotation_type);
    EXPECT_SAME(hookline_direction);
    EXPECT_SAME(has_hookline);
    EXPECT_SAME(normal);
    EXPECT_SAME(horizontal_direction);
    EXPECT_SAME(block_offset);
    EXPECT_SAME(annotation_offset);
  });
}

// Makes a leader line with or without breaks, so that one branch can hold both forms next to each
// other.
MLeaderLine leader_line(std::int32_t index, bool with_breaks) {
  MLeaderLine line;
  line.vertices = {{0, 0, 0}, {2, 1, 0}};
  if (with_breaks) {
    line.break_groups = {LineBreakGroup{{BreakSegment{{0.5, 0.25, 0}, {1, 0.5, 0}}}, 0},
                         LineBreakGroup{{BreakSegment{{1.2, 0.6, 0}, {1.4, 0.7, 0}}}, 1}};
    // The next three fields repeat what break_groups says: the segments of the first group, its
    // index 0 and the number of groups, 2. Lines are compared whole, so these have to stay in step
    // with the groups when a group is added or removed.
    line.first_breaks = line.break_groups[0].segments;
    line.first_break_index = 0;
    line.break_group_count = 2;
  }
  line.arrow_size = 0.25;
  line.line_weight = LineWeight::by_block();
  line.color = Color::rgb(1, 2, 3);
  line.index = index;
  line.integer_93 = 6;
  line.leader_type = 2;
  return line;
}

// Fills the text content and the block content together, so that both sets of fields are written
// in one trip. It needs the document for its handles: they are taken from records the document
// already holds, such as the Standard text style and the *Model_Space block.
MultiLeader full_multileader(const Document& d) {
  MultiLeader m;
  decorate(m.common);
  MLeaderContext& c = m.context;
  c.text_style = d.text_styles.get("Standard")->handle;
  // The content is MTEXT with formatting codes; in the file it reads {\fArial|b1;S235} after the
  // first word. Backslash, braces, bar and semicolon have to come back untouched.
  c.text_contents = "Steel {\\fArial|b1;S235}";
  c.column_heights = {3.0, 4.5};
  c.content_scale = 2.0;
  c.content_base_point = {5, 5, 0};
  c.text_normal = {0, 0, 1};
  c.text_location = {6, 6, 0};
  c.text_direction = {0, 1, 0};
  c.text_rotation = 0.5;
  c.text_height = 0.25;
  c.text_width = 10;
  c.text_boundary_height = 2;
  c.line_spacing_factor = 1.25;
  c.block_content = d.block_records.get("*Model_Space")->handle;
  c.block_normal = {0, 0, -1};
  c.block_position = {1, 2, 3};
  c.block_scale = {2, 2, 2};
  c.block_rotation = 0.75;
  c.column_width = 5;
  c.column_gutter = 1;
  c.background_scale = 1.75;
  c.plane_origin = {1, 1, 0};
  c.plane_x_axis = {0, 1, 0};
  c.plane_y_axis = {-1, 0, 0};
  c.arrowhead_size = 0.3;
  c.landing_gap = 0.1;
  // Sixteen numbers row by row. The diagonal repeats the block scale of 2 and the last column the
  // block position (1, 2, 3), which also tells a row-wise matrix from a transposed one.
  c.block_matrix = {2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1};
  c.text_color = Color::index(3);
  c.block_color = Color::rgb(9, 8, 7);
  c.background_color = Color::by_layer();
  c.background_transparency = 42;
  c.line_spacing_style = 2;
  c.kind_177 = 1;
  c.text_attachment = 3;
  c.text_align = 2;
  c.flow_direction = 5;
  c.left_attachment = 1;
  c.right_attachment = 8;
  // The top and bottom attachments are expected back from AC1024 on; multileader_in returns them
  // to their defaults for older versions.
  c.top_attachment = 10;
  c.bottom_attachment = 0;
  c.column_type = 2;
  c.has_text = true;
  c.background_color_on = true;
  c.background_fill_on = true;
  c.auto_height = true;
  c.column_flow_reversed = true;
  c.word_break = false;
  c.has_block = true;
  c.plane_normal_reversed = true;
  MLeaderBranch root;
  root.breaks = {BreakSegment{{1, 1, 0}, {2, 2, 0}}};
  root.lines = {leader_line(0, true), leader_line(1, false)};
  // Only the second line gets a line type and an arrowhead of its own; the first leaves both
  // handles at their defaults, so set and unset handles are written side by side.
  root.lines[1].line_type = d.linetypes.get("Continuous")->handle;
  root.lines[1].arrowhead = d.block_records.get("*Model_Space")->handle;
  root.connection_point = {4, 4, 0};
  root.dogleg_vector = {-1, 0, 0};
  root.dogleg_length = 0.5;
  root.branch_index = 3;
  root.direction_271 = 1;
  // The flag is off although a connection point is given above, so the flag and the point have to
  // be kept independently of each other.
  root.has_connection_point = false;
  root.has_dogleg_vector = true;
  // Copies root, so it must be complete by now. The default branch behind it has no lines, which
  // checks that a reader ends one branch properly and does not carry its data into the next.
  c.leaders = {root, MLeaderBranch{}};
  m.leader_style = d.text_styles.get("Standard")->handle;
  // This value needs 17 bits (0x12345 is 74565), so storing it in a 16-bit integer would cut it.
  m.property_override_flags = 0x12345;
  m.leader_line_type = 2;
  m.leader_line_color = Color::index(6);
  m.leader_line_type_handle = d.linetypes.get("Continuous")->handle;
  m.leader_line_weight = LineWeight::from_number(25);
  m.enable_landing = false;
  m.enable_dogleg = false;
  m.dogleg_length = 1.5;
  m.arrowhead = d.block_records.get("*Model_Space")->handle;
  m.arrowhead_size = 0.4;
  m.content_type = 1;
  m.text_style = d.text_styles.get("Standard")->handle;
  m.text_left_attachment = 3;
  m.text_right_attachment = 4;
  m.text_angle_type = 2;
  m.text_alignment_type = 1;
  m.text_color = Color::rgb(200, 100, 50);
  m.enable_frame_text = true;
  m.block_content = d.block_records.get("*Model_Space")->handle;
  m.block_content_color = Color::none();
  m.block_content_scale = {1, 2, 3};
  m.block_content_rotation = 0.2;
  m.scale = 4;
  m.block_content_connection_type = 1;
  m.enable_annotation_scale = true;
  // One arrowhead has no handle and the other uses m.arrowhead, as does one of the block
  // attributes below. Both lists therefore have to be filled after m.arrowhead is set.
  m.arrowheads = {MLeaderArrowhead{0, true, std::nullopt}, MLeaderArrowhead{2, false, m.arrowhead}};
  m.block_attributes = {MLeaderBlockAttribute{std::nullopt, 1, 2.5, "A1"},
                        MLeaderBlockAttribute{m.arrowhead, 2, 0, ""}};
  m.text_direction_negative = true;
  m.text_align_in_ipe = 1;
  m.text_attachment_point = 3;
  m.version = 2;
  m.text_attachment_direction = 1;
  m.text_bottom_attachment = 7;
  m.text_top_attachment = 6;
  m.flag_295 = true;
  return m;
}

// The multileader as a file of the version keeps it.
MultiLeader multileader_in(CadVersion version, MultiLeader m) {
  // Supplies the values expected for fields that a version cannot hold, so the expectation follows
  // the class if its defaults change.
  const MultiLeader defaults;
  // The two version checks build on each other: a version before AC1024 passes through both
  // blocks, AC1024 itself only through this one, and AC1027 or later through neither. A new
  // version-dependent field belongs in the block of the version that introduced it.
  if (version < CadVersion::AC1027) {
    m.context.word_break = defaults.context.word_break;
    m.flag_295 = defaults.flag_295;
  }
  if (version < CadVersion::AC1024) {
    m.context.top_attachment = defaults.context.top_attachment;
    m.context.bottom_attachment = defaults.context.bottom_attachment;
    // Written as a plain 0, because the default multileader is not consulted for the fields of its
    // branches.
    for (MLeaderBranch& root : m.context.leaders) root.direction_271 = 0;
    m.text_attachment_direction = defaults.text_attachment_direction;
    m.text_bottom_attachment = defaults.text_bottom_attachment;
    m.text_top_attachment = defaults.text_top_attachment;
  }
  return m;
}

TEST(DxfWriterAnnotationRoundTrip, MultiLeaderWithTextBlockAndLeaders) {
  // The multileader is built inside the lambda, since its handles have to come from the very
  // document it is added to.
  round_trip_everywhere("MULTILEADER", [&](Document& d) { return *d.add_entity(full_multileader(d)); },
                        [&](const RoundTrip& r) {
    const std::string& where = r.where;
    const MultiLeader* back = r.entity<MultiLeader>();
    ASSERT_NE(back, nullptr) << where;
    const MultiLeader want = multileader_in(r.version, *r.written.get_entity_as<MultiLeader>(r.handle));
    const MultiLeader& got = *back;
    expect_same_common(want.common, got.common, r.version, where);
    // An ASSERT, because the loop below indexes the leaders of both sides.
    ASSERT_EQ(got.context.leaders.size(), want.context.leaders.size()) << where;
    for (std::size_t i = 0; i < want.context.leaders.size(); ++i) {
      // Goes from narrow to wide: the lines, then the branch, then the whole context. The first
      // failure reported is thus the one closest to the field that differs.
      EXPECT_SAME(context.leaders[i].lines);
      EXPECT_SAME(context.leaders[i]);
    }
    EXPECT_SAME(context);
    EXPECT_SAME(leader_style);
    EXPECT_SAME(property_override_flags);
    EXPECT_SAME(leader_line_type);
    EXPECT_SAME(leader_line_color);
    EXPECT_SAME(leader_line_type_handle);
    EXPECT_SAME(leader_line_weight);
    EXPECT_SAME(enable_landing);
    EXPECT_SAME(enable_dogleg);
    EXPECT_SAME(dogleg_length);
    EXPECT_SAME(arrowhead);
    EXPECT_SAME(arrowhead_size);
    EXPECT_SAME(content_type);
    EXPECT_SAME(text_style);
    EXPECT_SAME(text_left_attachment);
    EXPECT_SAME(text_right_attachment);
    EXPECT_SAME(text_angle_type);
    EXPECT_SAME(text_alignment_type);
    EXPECT_SAME(text_color);
    EXPECT_SAME(enable_frame_text);
    EXPECT_SAME(block_content);
    EXPECT_SAME(block_content_color);
    EXPECT_SAME(block_content_scale);
    EXPECT_SAME(block_content_rotation);
    EXPECT_SAME(scale);
    EXPECT_SAME(block_content_connection_type);
    EXPECT_SAME(enable_annotation_scale);
    EXPECT_SAME(arrowheads);
    EXPECT_SAME(block_attributes);
    EXPECT_SAME(text_direction_negative);
    EXPECT_SAME(text_align_in_ipe);
    EXPECT_SAME(text_attachment_point);
    EXPECT_SAME(version);
    EXPECT_SAME(text_attachment_direction);
    EXPECT_SAME(text_bottom_attachment);
    EXPECT_SAME(text_top_attachment);
    EXPECT_SAME(flag_295);
  });
}

// --- MLINE, MESH, IMAGE --------------------------------------------------------------------------

TEST(DxfWriterAnnotationRoundTrip, MLineMeshAndImage) {
  MLine mline;
  decorate(mline.common);
  mline.style_name = "WALL";
  mline.style_handle = Handle{0x2A};
  mline.scale = 20;
  mline.justification = 2;
  mline.flags = 3;
  // The element count is a field of its own and is not taken from the vertices: it is 3 here,
  // while the first vertex has two elements and the second none.
  mline.style_element_count = 3;
  mline.start_point = {1, 1, 0};
  mline.normal = {0, 0, -1};
  // The lists differ in length on purpose: an element with two parameters and no fill values, one
  // with a single parameter and two fill values, and a vertex without elements. A reader that
  // mixed up these counts would shift the values that follow.
  mline.vertices = {MLineVertex{{MLineElement{{0.0, 5.0}, {}}, MLineElement{{-0.5}, {1.0, 2.0}}},
                                {1, 1, 0},
                                {1, 0, 0},
                                {0, 1, 0}},
                    MLineVertex{{}, {9, 1, 0}, {0, 1, 0}, {-0.7, 0.7, 0}}};
  round_trip_cases<MLine>("MLINE", {&mline}, [](const MLine& want, const MLine& got, const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(style_name);
    EXPECT_SAME(style_handle);
    EXPECT_SAME(scale);
    EXPECT_SAME(justification);
    EXPECT_SAME(flags);
    EXPECT_SAME(style_element_count);
    EXPECT_SAME(start_point);
    EXPECT_SAME(normal);
    EXPECT_SAME(vertices);
  });

  Mesh mesh;
  decorate(mesh.common);
  mesh.version = 2;
  mesh.blend_crease = false;
  mesh.subdivision_level = 1;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
  // Two triangles and a quad, so the face sizes vary. DXF stores faces as one flat list with each
  // size in front, here 4 + 4 + 5 = 13 numbers, and the reader has to split it again by those
  // sizes.
  mesh.faces = {{0, 1, 2}, {0, 2, 3}, {0, 1, 2, 3}};
  // An edge without a crease has to come back without one, as nullopt is not equal to a crease of
  // 0. The negative crease must keep its sign.
  mesh.edges = {MeshEdge{2.5, 0, 1}, MeshEdge{std::nullopt, 1, 2}, MeshEdge{-1.0, 2, 3}};
  round_trip_cases<Mesh>("MESH", {&mesh}, [](const Mesh& want, const Mesh& got, const RoundTrip& r) {
    const std::string& where = r.where;
    EXPECT_SAME(version);
    EXPECT_SAME(blend_crease);
    EXPECT_SAME(subdivision_level);
    EXPECT_SAME(vertices);
    EXPECT_SAME(faces);
    EXPECT_SAME(edges);
  });

  RasterImage image("", {1, 2, 0}, 640, 480);
  decorate(image.common);
  image.class_version = 0;
  // The vectors span a single pixel, so the image measures 640 * 0.01 = 6.4 by 480 * 0.01 = 4.8
  // drawing units. The pixel counts therefore have to come back along with the vectors.
  image.u_vector = {0.01, 0, 0};
  image.v_vector = {0, 0.01, 0};
  image.image_def_handle = Handle{0x3A};
  image.image_def_reactor_handle = Handle{0x3B};
  image.display_flags = 15;
  image.clipping = 1;
  image.brightness = 70;
  image.contrast = 30;
  image.fade = 10;
  image.clip_boundary_type = 2;
  // Clip points are in pixels, counted from pixel centres, so 640 columns reach from -0.5 to
  // 639.5. The polygon is a triangle whose last point repeats the first, and all four points must
  // come back.
  image.clip_boundary = {{-0.5, -0.5}, {639.5, -0.5}, {320, 479.5}, {-0.5, -0.5}};
  RasterImage bare;
  // Empties the boundary explicitly, so whatever the constructor puts there plays no part. The
  // image must be read back with no clip points at all.
  bare.clip_boundary.clear();
  // Both images go through the same comparison, one with a boundary and one without.
  round_trip_cases<RasterImage>(
      "IMAGE", {&image, &bare}, [](const RasterImage& want, const RasterImage& got, const RoundTrip& r) {
        const std::string& where = r.where;
        EXPECT_SAME(class_version);
        EXPECT_SAME(insertion_point);
        EXPECT_SAME(u_vector);
        EXPECT_SAME(v_vector);
        EXPECT_SAME(width_pixels);
        EXPECT_SAME(height_pixels);
        EXPECT_SAME(image_def_handle);
        EXPECT_SAME(image_def_reactor_handle);
        EXPECT_SAME(display_flags);
        EXPECT_SAME(clipping);
        EXPECT_SAME(brightness);
        EXPECT_SAME(contrast);
        EXPECT_SAME(fade);
        EXPECT_SAME(clip_boundary_type);
        EXPECT_SAME(clip_boundary);
      });
}

}  // namespace
}  // namespace zaruziru
