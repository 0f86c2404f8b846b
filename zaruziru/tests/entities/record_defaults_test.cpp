/*
 * Pins down what entity records guarantee without any file being read: their size, the kind tag,
 * constructor defaults, values derived in constructors and the small helpers around them. The
 * tests are independent and build their own records, mostly comparing doubles exactly because the
 * inputs are chosen to give exact results. Several expected numbers, such as the kind values, are
 * fixed on purpose, so changing a default or reordering the kinds shows up here.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <utility>

#include "zaruziru/entities/entity_visit.hpp"

namespace zaruziru {
namespace {

TEST(EntityRecords, LineStaysSmall) {
  // The document holds millions of lines: the record must not grow by accident.
  static_assert(sizeof(CommonEntityData) <= 80);
  // These limits are checked while compiling, so a record that outgrows them stops the build
  // before any test runs.
  static_assert(sizeof(Line) <= 168);
  static_assert(sizeof(Point) <= 152);
  EXPECT_LE(sizeof(Line), 168u);
}

TEST(EntityRecords, KindSurvivesWritesOfTheCommonData) {
  // The kind shares the last word of the common data: copying, moving or swapping that data in
  // must leave it alone.
  Line line;
  Circle circle;
  circle.common.layer = "Walls";
  circle.common.invisible = true;
  circle.common.has_ds_data = true;
  circle.common.plot_style_flags = 3;
  line.common = circle.common;
  EXPECT_EQ(line.kind(), EntityKind::Line);
  EXPECT_TRUE(line.common.invisible);
  EXPECT_TRUE(line.common.has_ds_data);
  EXPECT_EQ(line.common.plot_style_flags, 3);
  // Overwrites the whole common data, so the flags and the layer fall back to their defaults while
  // the kind stays.
  line.common = CommonEntityData{};
  EXPECT_EQ(line.kind(), EntityKind::Line);
  EXPECT_FALSE(line.common.invisible);
  // line was reset just above and circle still has its own values, so the swap gives line the
  // layer "Walls" and circle the default "0".
  std::swap(line.common, circle.common);
  EXPECT_EQ(line.kind(), EntityKind::Line);
  EXPECT_EQ(circle.kind(), EntityKind::Circle);
  EXPECT_EQ(line.common.layer, "Walls");
  EXPECT_EQ(circle.common.layer, "0");
  // circle.common is moved from here, so afterwards only its kind is checked, not its contents.
  line.common = std::move(circle.common);
  EXPECT_EQ(line.kind(), EntityKind::Line);
  EXPECT_EQ(circle.kind(), EntityKind::Circle);
}

TEST(EntityRecords, EveryKindHasItsIndexAndName) {
  // Relies on the kinds being numbered from 0 without gaps. Each one must be constructible by
  // default, report its own kind, have a name and a type name, and keep its kind through clone.
  for (std::size_t i = 0; i < kEntityKindCount; ++i) {
    auto kind = static_cast<EntityKind>(i);
    EntityPtr e = make_default_entity(kind);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind(), kind);
    EXPECT_FALSE(entity_kind_name(kind).empty());
    EXPECT_FALSE(e->entity_type().empty()) << entity_kind_name(kind);
    EXPECT_EQ(e->layer(), "0");
    EXPECT_EQ(e->clone()->kind(), kind);
  }
  EXPECT_EQ(entity_kind_name(EntityKind::Block), "Block");
  // Fixed values: inserting or removing a kind ahead of either one shifts it and fails here.
  EXPECT_EQ(static_cast<int>(EntityKind::Block), 18);
  EXPECT_EQ(static_cast<int>(EntityKind::UnknownEntity), 47);
}

TEST(EntityRecords, ConstructorDefaults) {
  // The direction is normalised, so (0, 0, 2) becomes (0, 0, 1). A zero vector has no direction
  // and is kept as it is instead of being divided by its length.
  Ray ray({1, 2, 3}, {0, 0, 2});
  EXPECT_EQ(ray.direction, (Vector3{0, 0, 1}));
  EXPECT_EQ(Ray({1, 2, 3}, {0, 0, 0}).direction, (Vector3{0, 0, 0}));

  Ellipse ellipse;
  EXPECT_EQ(ellipse.start_parameter, 0.0);
  EXPECT_EQ(ellipse.end_parameter, 2.0 * std::numbers::pi);
  EXPECT_EQ(ellipse.minor_axis_ratio, 0.5);

  LwPolyline lw;
  lw.add_vertex(3, 4);
  ASSERT_EQ(lw.vertices.size(), 1u);
  EXPECT_EQ(lw.vertices[0], (LwVertex{3, 4, 0, 0, 0, 0}));

  EXPECT_EQ(Text().height, 1.0);
  EXPECT_EQ(Text().style, "Standard");
  EXPECT_EQ(AttributeDefinition("T", "P", "D").height, 2.5);

  Viewport vp;
  EXPECT_EQ(vp.width, 297.0);
  EXPECT_EQ(vp.height, 210.0);
  EXPECT_EQ(vp.view_height, 210.0);
  EXPECT_EQ(vp.lens_length, 50.0);
  EXPECT_EQ(vp.circle_zoom_percent, 1000);
  EXPECT_EQ(vp.snap_spacing, (Vector2{10, 10}));
  EXPECT_EQ(vp.grid_spacing, (Vector2{10, 10}));

  Light light;
  EXPECT_EQ(light.light_type, 2);
  EXPECT_TRUE(light.status);
  EXPECT_EQ(light.color, Color::index(7));
  EXPECT_EQ(light.intensity, 1.0);

  RasterImage image("a.png", {}, 640, 480);
  ASSERT_EQ(image.clip_boundary.size(), 2u);
  // The default boundary is two opposite corners, shifted by half a pixel: from -0.5 to 640 - 0.5
  // = 639.5 across and 480 - 0.5 = 479.5 down.
  EXPECT_EQ(image.clip_boundary[0], (Vector2{-0.5, -0.5}));
  EXPECT_EQ(image.clip_boundary[1], (Vector2{639.5, 479.5}));
  EXPECT_EQ(image.brightness, 50);
  Wipeout wipeout;
  EXPECT_EQ(wipeout.display_flags, 7);
  EXPECT_EQ(wipeout.clipping, 1);

  Solid tri = Solid::triangle({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(tri.corners[3], tri.corners[2]);
  EXPECT_EQ(PolyfaceMesh().flags, 64);
  EXPECT_EQ(Hatch().pattern_name, "SOLID");
  EXPECT_EQ(MultiLeader().context.landing_gap, 0.09);
}

// The points are chosen as 3-4-5 triangles, so the lengths are exact. The radius dimension
// measures the distance 5, the diameter dimension twice that, and the aligned one the distance
// between (1, 1) and (4, 5).
TEST(EntityRecords, DimensionConstructorsMeasure) {
  EXPECT_EQ(RadiusDimension({0, 0, 0}, {3, 4, 0}).measurement, 5.0);
  EXPECT_EQ(DiameterDimension({0, 0, 0}, {3, 4, 0}).measurement, 10.0);
  AlignedDimension aligned({1, 1, 0}, {4, 5, 0});
  EXPECT_EQ(aligned.measurement, 5.0);
  EXPECT_EQ(aligned.dimension_type, 1);
  EXPECT_EQ(LinearDimension({1, 1, 0}, {4, 5, 0}).dimension_type, 0);
  Dimension dim{RadiusDimension({0, 0, 0}, {3, 4, 0})};
  EXPECT_EQ(dim.base().dimension_type, 4);
  EXPECT_EQ(dim.entity_type(), "DIMENSION_RADIUS");
}

TEST(EntityRecords, ToleranceLineCount) {
  struct Case {
    const char* text;
    std::size_t lines;
  };
  // The count is the number of ^J separators plus one. Empty text is therefore one line, and a
  // trailing separator opens a further empty line: "A^JB^J" gives 3.
  for (const auto& c : {Case{"", 1}, Case{"A", 1}, Case{"A^JB^JC", 3}, Case{"A^JB^J", 3}}) {
    Tolerance t;
    t.text = c.text;
    EXPECT_EQ(t.line_count(), c.lines) << c.text;
  }
}

TEST(EntityRecords, SurfaceKindFromName) {
  // Lookup ignores case. The plain name maps to 0, which is also where the constructor puts a
  // number out of range, such as 9 below.
  EXPECT_EQ(surface_kind_from_name("planesurface"), 1);
  EXPECT_EQ(surface_kind_from_name("NURBSURFACE"), 6);
  EXPECT_EQ(surface_kind_from_name("SURFACE"), 0);
  EXPECT_TRUE(std::holds_alternative<RevolvedSurfaceData>(Surface(4).kind_data));
  EXPECT_EQ(Surface(9).surface_kind, 0);
}

TEST(EntityRecords, TableConstructorAndTotals) {
  TableEntity t({0, 0, 0}, 2, 3);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].cells.size(), 3u);
  EXPECT_EQ(t.rows[0].height, 0.25);
  ASSERT_EQ(t.columns.size(), 3u);
  EXPECT_EQ(t.columns[0].width, 2.5);
  // Two rows of 0.25 and three columns of 2.5.
  EXPECT_EQ(t.row_heights_total(), 0.5);
  EXPECT_EQ(t.column_widths_total(), 7.5);
  const TableCell& cell = t.rows[1].cells[2];
  EXPECT_TRUE(cell.contents.empty());
  EXPECT_FALSE(cell.format);
  EXPECT_EQ(cell.content_layout, 1);
  EXPECT_EQ(cell.further_double_a, 1.0);
  EXPECT_EQ(cell.further_double_b, 1.0);

  TableEntity empty({0, 0, 0}, 0, 0);
  // The totals of an empty table carry a negative sign. An equality check against 0.0 could not
  // tell the two zeros apart, hence signbit.
  EXPECT_TRUE(std::signbit(empty.row_heights_total()));
  EXPECT_TRUE(std::signbit(empty.column_widths_total()));
}

TEST(EntityRecords, KnotVectors) {
  EXPECT_EQ(clamped_uniform_knot_vector(3, 4), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  // The result has points + degree + 1 knots, here 7 + 3 + 1 = 11. Each end repeats degree + 1 = 4
  // times, and the 3 knots left between them divide 0 to 1 into quarters.
  EXPECT_EQ(clamped_uniform_knot_vector(3, 7), (std::vector<double>{0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}));
  EXPECT_TRUE(clamped_uniform_knot_vector(2, 0).empty());
  // No more control points than the degree: refused rather than underflowing.
  EXPECT_TRUE(clamped_uniform_knot_vector(3, 3).empty());
  EXPECT_TRUE(clamped_uniform_knot_vector(3, 1).empty());
}

TEST(EntityRecords, PointsHaveZ) {
  EXPECT_FALSE(points_have_z({}));
  // A height of 1e-10 still counts as flat. The next case shows that the comparison uses the
  // magnitude, so a negative z counts too.
  EXPECT_FALSE(points_have_z({{0, 0, 1e-10}}));
  EXPECT_TRUE(points_have_z({{0, 0, -2e-10}}));
}

TEST(EntityRecords, AttributeFromDefinition) {
  AttributeDefinition def("TAG", "Prompt", "default");
  def.common.layer = "Walls";
  def.common.color = Color::index(3);
  def.common.linetype = "DASHED";
  def.common.handle = Handle(0x42);
  def.height = 4;
  def.invisible = true;
  // Copies layer and colour but leaves the linetype empty, and stores the definition's handle as
  // definition_handle. The value is the definition's default unless one is passed, as in the last
  // check.
  AttributeEntity a = AttributeEntity::from_definition(def);
  EXPECT_EQ(a.value, "default");
  EXPECT_EQ(a.tag, "TAG");
  EXPECT_EQ(a.common.layer, "Walls");
  EXPECT_EQ(a.common.color, Color::index(3));
  EXPECT_TRUE(a.common.linetype.empty());
  EXPECT_EQ(a.height, 4.0);
  EXPECT_EQ(a.definition_handle, Handle(0x42));
  EXPECT_TRUE(a.is_invisible());
  // A definition's field length starts at 1, an attribute's at 0; the attribute takes the definition's.
  EXPECT_EQ(AttributeEntity().field_length, 0);
  EXPECT_EQ(a.field_length, 1);
  EXPECT_EQ(AttributeEntity::from_definition(def, std::string("X")).value, "X");
}

// Either flag is enough to hide an attribute, its own or the one in the common data.
TEST(EntityRecords, AttributeInvisibility) {
  AttributeEntity a("T", "V");
  EXPECT_FALSE(a.is_invisible());
  a.invisible = true;
  a.common.invisible = false;
  EXPECT_TRUE(a.is_invisible());
  a.invisible = false;
  a.common.invisible = true;
  EXPECT_TRUE(a.is_invisible());
  Line l;
  l.common.transparency = 255;
  EXPECT_EQ(l.transparency(), 255);
  l.common.transparency = 0;
  EXPECT_EQ(l.transparency(), 0);
}

TEST(EntityRecords, SectionLineSync) {
  SectionLine s;
  s.sync();
  EXPECT_TRUE(s.label.empty());
  for (const char* label : {"", "A", "B"}) {
    SectionLineVertex v;
    v.label = label;
    // The size is read before push_back, so x runs 0, 1, 2 and the second points have y 10, 11,
    // 12.
    v.point = {static_cast<double>(s.vertices.size()), 1, 0};
    v.second_point = {0, 10.0 + s.vertices.size(), 0};
    s.vertices.push_back(v);
  }
  // The label is the first non-empty one, "A". Start and end come from the first and last
  // vertices, with points reduced to x and y, and the values 10 and 12 come from their second
  // points.
  s.sync();
  EXPECT_EQ(s.label, "A");
  EXPECT_EQ(s.start_point, (Vector2{0, 1}));
  EXPECT_EQ(s.end_point, (Vector2{2, 1}));
  EXPECT_EQ(s.start_value, 10.0);
  EXPECT_EQ(s.end_value, 12.0);
  for (auto& v : s.vertices) v.label.clear();
  // With no labels left, sync clears the old "A" instead of keeping it.
  s.sync();
  EXPECT_EQ(s.label, "");
}

TEST(EntityRecords, ExtendedEntityClassNames) {
  EXPECT_EQ(ExtendedEntity().class_name(), "CAMERA");
  EXPECT_EQ(ExtendedEntity().entity_type(), "EXTENDED_ENTITY");
  EXPECT_EQ(ExtendedEntity(SequenceStep{JumpStep{}}).class_name(), "JUMP");
  EXPECT_EQ(ExtendedEntity(FormatData{}).class_name(), "Format");
  EXPECT_EQ(ExtendedEntity(DynamicBlockEntityData{}).class_name(), "DYNAMICBLOCKENTITY");
  DynamicBlockEntityData flip;
  flip.kind = DynamicBlockKind::FlipGrip;
  EXPECT_EQ(ExtendedEntity(flip).class_name(), "FLIPGRIPENTITY");
  RegisteredClassData reg;
  reg.payload.first_name = "WALL";
  EXPECT_EQ(ExtendedEntity(reg).class_name(), "WALL");
  EXPECT_EQ(dynamic_block_kind_from_name("xygripentity"), DynamicBlockKind::XyGrip);
  EXPECT_EQ(dynamic_block_kind_from_name("ALIGNMENTPARAMETERENTITY"), DynamicBlockKind::AlignmentParameter);
  // The generic class name is not a kind of its own, so it gives no result, just like an empty
  // name.
  EXPECT_FALSE(dynamic_block_kind_from_name("DYNAMICBLOCKENTITY"));
  EXPECT_FALSE(dynamic_block_kind_from_name(""));
}

TEST(EntityRecords, TypeNamesChosenFromData) {
  Insert insert("B", {});
  EXPECT_EQ(insert.entity_type(), "INSERT");
  // More than one column makes it a multiple insert. With the column count back at 1, a row count
  // of 0 and the flag set give the same type name.
  insert.column_count = 2;
  EXPECT_EQ(insert.entity_type(), "MINSERT");
  insert.column_count = 1;
  insert.row_count = 0;
  insert.flag = true;
  EXPECT_EQ(insert.entity_type(), "MINSERT");
  Underlay u;
  u.underlay_type = 2;
  EXPECT_EQ(u.entity_type(), "DGNUNDERLAY");
  EXPECT_EQ(Dimension{ArcDimension{}}.entity_type(), "ARC_DIMENSION");
  EXPECT_EQ(UnknownEntity("FOO").entity_type(), "UNKNOWN");
  EXPECT_EQ(TableEntity().entity_type(), "ACAD_TABLE");
  EXPECT_EQ(PolyfaceMesh().entity_type(), "POLYLINE");
}

}  // namespace
}  // namespace zaruziru
