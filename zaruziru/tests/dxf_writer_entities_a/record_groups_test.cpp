// The groups the entity records write: order, conditions, handles of the records made while writing,
// and the notes for what a record cannot carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "zaruziru/entities/records.hpp"
#include "../dxf_writer/writer_test_support.hpp"

namespace zaruziru {
namespace {

using writer_test::any_note_contains;
using writer_test::ascii_pairs;
using writer_test::body_codes;
using writer_test::codes_of;
using writer_test::file_bytes;
using writer_test::has;
using writer_test::MemoryFile;
using writer_test::notes_of;
using writer_test::Pairs;
using writer_test::record_pairs;
using writer_test::value_of;
using writer_test::values_of;
using writer_test::written_record;

// Handles stand in the file as hexadecimal text. Turning them into numbers lets a test check that
// they follow each other, as in v1 + 1. Text that does not start with a hex digit makes stoull
// throw.
std::uint64_t hex(const std::string& text) { return std::stoull(text, nullptr, 16); }

TEST(DxfWriterPolylineGroups, VerticesAndSeqendTakeRisingFreshHandlesAfterTheExtendedData) {
  Document d = Document::with_version(CadVersion::AC1015);
  Polyline2D p;
  p.common.layer = "Outline";
  p.common.color = Color::by_block();
  // The extended data has to close the POLYLINE record itself, before the first VERTEX. Written
  // after the vertices it would belong to another record.
  p.common.extra_mut().extended_data.records.push_back({"APP", {ExtendedDataValue::string("x")}});
  p.default_start_width = 0.5;
  // The first vertex has the default start width of 0.5, the second has 0 against it. Both end
  // widths are 0, which is the default.
  p.vertices = {Vertex2D{{0, 0, 0}, 0.5, 0.0, 0.0, 0.0, 0, 0}, Vertex2D{{1, 0, 0}, 0.0, 0.0, 1.0, 0.0, 0, 0}};
  const Handle h = *d.add_entity(p);
  const Pairs all = ascii_pairs(file_bytes(d));
  const Pairs head = record_pairs(all, "POLYLINE");
  // The default start width gives group 40. The default end width is 0 and leaves no 41. Groups
  // 1001 and 1000 of the extended data come last.
  EXPECT_EQ(body_codes(head), (std::vector<int>{100, 66, 10, 20, 30, 70, 40, 1001, 1000}));
  const Pairs first = record_pairs(all, "VERTEX", 0);
  const Pairs second = record_pairs(all, "VERTEX", 1);
  const Pairs end = record_pairs(all, "SEQEND");
  // The vertices have no handles of their own, so the writer makes them. The run is v1, v1 + 1 for
  // the second vertex and v1 + 2 for the SEQEND, in file order.
  const std::uint64_t v1 = hex(*value_of(first, 5));
  EXPECT_EQ(hex(*value_of(second, 5)), v1 + 1);
  EXPECT_EQ(hex(*value_of(end, 5)), v1 + 2);
  // The records that follow the head name the polyline as their owner in group 330 and repeat its
  // layer.
  for (const Pairs* r : {&first, &second, &end}) {
    EXPECT_EQ(value_of(*r, 330), h.to_hex());
    EXPECT_EQ(value_of(*r, 8), "Outline");
  }
  // Integer values are right-aligned in six columns in the text form, hence the padded strings in
  // these tests. The 0 is the by-block colour, copied from the polyline to its vertex.
  EXPECT_EQ(value_of(first, 62), "     0");
  EXPECT_FALSE(has(end, 62));
  // The full list of codes shows that the SEQEND carries handle, owner, marker and layer, and
  // nothing else of the common fields.
  EXPECT_EQ(codes_of(end), (std::vector<int>{0, 5, 330, 100, 8}));
  // The second vertex keeps its zero start width against the polyline's default; it has a bulge.
  EXPECT_EQ(values_of(second, 40), std::vector<std::string>{"0.0"});
  // The end width of 0 equals the polyline's default, so group 41 is left out, while the start
  // width of 0 differs from 0.5 and had to be written.
  EXPECT_FALSE(has(second, 41));
  EXPECT_EQ(value_of(second, 42), "1.0");
  EXPECT_EQ(value_of(second, 70), "     0");
}

TEST(DxfWriterPolylineGroups, FlagWordsAndStoredVertexHandles) {
  Document d = Document::with_version(CadVersion::AC1018);
  Polyline points;
  points.closed = true;
  points.vertices = {PolylineVertex{{0, 0, 0}}, PolylineVertex{{1, 1, 1}}};
  points.common.color = Color::rgb(255, 0, 0);
  d.add_entity(points);
  Polyline3D p3;
  p3.closed = true;
  p3.curve_fit = true;
  p3.closed_n = true;
  p3.plinegen = true;
  Vertex3D stored;
  // A handle no other record has (a new drawing's objects hold the low ones, and a vertex yields to them).
  stored.handle = d.allocate_handle();
  // The text is taken before the save, to compare it with what stands in the file.
  const std::string stored_hex = stored.handle->to_hex();
  stored.layer = "V";
  p3.vertices = {stored, Vertex3D{}};
  d.add_entity(p3);
  const Pairs all = ascii_pairs(file_bytes(d));
  // The 9 is 1 for closed plus 8, a bit that the 3-D polyline below has as well. That is why a
  // point polyline reads back as a 3-D one.
  EXPECT_EQ(value_of(record_pairs(all, "POLYLINE", 0), 70), "     9");
  EXPECT_EQ(value_of(record_pairs(all, "VERTEX", 0), 70), "    32");
  EXPECT_EQ(value_of(record_pairs(all, "VERTEX", 0), 62), "     1");  // nearest index, no 420
  EXPECT_FALSE(has(record_pairs(all, "VERTEX", 0), 420));
  // The sum is 173, which needs three blanks in front to fill the six columns.
  EXPECT_EQ(value_of(record_pairs(all, "POLYLINE", 1), 70), std::to_string(1 + 4 + 8 + 32 + 128).insert(0, 3, ' '));
  // The VERTEX records are counted through the whole file: 0 and 1 belong to the point polyline, 2
  // and 3 to the 3-D one. Adding a vertex to the first polyline shifts these indexes.
  const Pairs kept = record_pairs(all, "VERTEX", 2);
  EXPECT_EQ(value_of(kept, 5), stored_hex);
  EXPECT_EQ(value_of(kept, 8), "V");
  EXPECT_NE(value_of(record_pairs(all, "VERTEX", 3), 5), stored_hex);
  // An empty point polyline still ends with its SEQEND.
  Document empty = Document::with_version(CadVersion::AC1015);
  empty.add_entity(Polyline{});
  const Pairs e = ascii_pairs(file_bytes(empty));
  // record_pairs gives an empty list for a record that is not there, so size 0 means that no
  // VERTEX was written.
  EXPECT_EQ(record_pairs(e, "VERTEX").size(), 0u);
  EXPECT_FALSE(record_pairs(e, "SEQEND").empty());
}

TEST(DxfWriterPolylineGroups, LwPolylineWritesElevationAndEveryVertexValue) {
  Document d = Document::with_version(CadVersion::AC1015);
  LwPolyline p;
  p.add_vertex(0, 0);
  p.add_vertex(1, 0);
  // The vertex is changed through update with a callback. Only the second vertex gets an id that
  // is not 0.
  p.vertices.update(1, [](zaruziru::LwVertex& v) { v.id = 5; });
  d.add_entity(p);
  // Elevation (38) and the widths and bulge of each vertex (40, 41, 42) are written even at 0.
  // Group 91 holds the id and follows only the vertex that has one.
  EXPECT_EQ(body_codes(written_record(d, "LWPOLYLINE")),
            (std::vector<int>{100, 90, 70, 38, 10, 20, 40, 41, 42, 10, 20, 40, 41, 42, 91}));
}

TEST(DxfWriterTextGroups, TextDefaultsLeaveOutTheirGroups) {
  Document d = Document::with_version(CadVersion::AC1015);
  Text t;
  t.value = "A";
  d.add_entity(t);
  // Rotation, width factor and oblique angle stand at their defaults, so 50, 41 and 51 are
  // missing, while both alignments (72 and 73) are written at any rate. The second 100 has to come
  // before 73.
  EXPECT_EQ(body_codes(written_record(d, "TEXT")), (std::vector<int>{100, 10, 20, 30, 40, 1, 7, 72, 100, 73}));
  Document angled = Document::with_version(CadVersion::AC1015);
  t.oblique_angle = std::numbers::pi / 12;
  t.rotation = std::numbers::pi / 2;
  // A NaN compares unequal to everything, the default factor included, so a test against the
  // default does not leave the group out.
  t.width_factor = std::nan("");
  angled.add_entity(t);
  const Pairs pairs = written_record(angled, "TEXT");
  EXPECT_EQ(value_of(pairs, 50), "90.0");
  // Converting pi/12 to degrees in doubles gives just under 15, and the writer prints the digits
  // of that double without rounding. The expected text changes if the order of the conversion
  // does.
  EXPECT_EQ(value_of(pairs, 51), "14.999999999999998");
  EXPECT_EQ(value_of(pairs, 41), "0.0");  // NaN is written, as 0.0
}

TEST(DxfWriterTextGroups, MTextPiecesBreaksAndBackground) {
  Document d = Document::with_version(CadVersion::AC1027);
  MText long_text = MText::from_text(std::string(600, 'x'), {0, 0, 0});
  long_text.horizontal_width = -1.0;
  d.add_entity(long_text);
  // A cut after 250 bytes would fall between the two bytes of the character at positions 249 and
  // 250. The first piece has to end at 249 bytes, and the whole character moves to the next one.
  MText split = MText::from_text(std::string(249, 'a') + "\xC3\xA9" + "b", {0, 0, 0});
  // Colour and transparency are set while the background flags stay at 0, so none of this may
  // reach the file.
  split.background_color = Color::index(3);
  split.background_transparency = 5;
  d.add_entity(split);
  MText breaks = MText::from_text("A\r\nB\rC\nD", {0, 0, 0});
  breaks.background_flags = 1;
  breaks.background_color = Color::rgb(0, 1, 2);
  d.add_entity(breaks);
  const Pairs all = ascii_pairs(file_bytes(d));

  const Pairs first = record_pairs(all, "MTEXT", 0);
  // The 600 bytes become two full pieces of 250 in group 3 and the remaining 100 in group 1, which
  // closes the value.
  EXPECT_EQ(values_of(first, 3), (std::vector<std::string>{std::string(250, 'x'), std::string(250, 'x')}));
  EXPECT_EQ(value_of(first, 1), std::string(100, 'x'));
  const std::vector<int> codes = codes_of(first);
  // The text has to be complete before the style name in group 7. find returns the first match, so
  // this compares the first 1 with the first 7.
  EXPECT_LT(std::find(codes.begin(), codes.end(), 1), std::find(codes.begin(), codes.end(), 7));
  // The width of -1 set above is not written.
  EXPECT_FALSE(has(first, 42));

  const Pairs second = record_pairs(all, "MTEXT", 1);
  EXPECT_EQ(value_of(second, 3)->size(), 249u);
  for (int code : {90, 45, 63, 421, 441}) EXPECT_FALSE(has(second, code)) << code;

  const Pairs third = record_pairs(all, "MTEXT", 2);
  // The pair \r\n gives one \P, and so do the lone \r and the lone \n: three breaks, three codes.
  EXPECT_EQ(value_of(third, 1), "A\\PB\\PC\\PD");
  EXPECT_EQ(value_of(third, 90), "     1");
  // The true colour is packed as red * 65536 + green * 256 + blue, here 0 + 256 + 2 = 258.
  EXPECT_EQ(value_of(third, 421), "   258");
  EXPECT_FALSE(has(third, 63));
}

TEST(DxfWriterSplineGroups, FlagsTangentsWeightsAndTheHelixHead) {
  Document d = Document::with_version(CadVersion::AC1024);
  Spline s;
  s.closed = true;
  s.rational = true;
  s.planar = true;
  s.start_tangent = {0, 0, 1e-300};
  s.control_points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  s.weights = {0.5, 2.0};
  d.add_entity(s);
  Helix helix;
  helix.common.layer = "HelixLayer";
  helix.spline.common.layer = "SplineLayer";
  // The inner spline has a handle and a layer of its own. The checks below want neither in the
  // HELIX record, which has one handle and one layer, those of the helix.
  helix.spline.common.handle = Handle{0x777};
  const Handle hh = *d.add_entity(helix);
  const Pairs all = ascii_pairs(file_bytes(d));
  const Pairs spline = record_pairs(all, "SPLINE");
  // The flag word is 1 for closed, 4 for rational and 8 for planar: 13.
  EXPECT_EQ(value_of(spline, 70), "    13");
  // The start tangent of 1e-300 counts as present although its squared length underflows to 0. The
  // end tangent is untouched, so its group 13 is missing.
  EXPECT_TRUE(has(spline, 12));
  EXPECT_FALSE(has(spline, 13));
  // There are two stored weights for four control points, so the writer fills up with 1.0 until
  // each point has one.
  EXPECT_EQ(values_of(spline, 41), (std::vector<std::string>{"0.5", "2.0", "1.0", "1.0"}));
  EXPECT_EQ(value_of(spline, 74), "     0");
  const Pairs h = record_pairs(all, "HELIX");
  EXPECT_EQ(value_of(h, 5), hh.to_hex());
  EXPECT_EQ(values_of(h, 8), std::vector<std::string>{"HelixLayer"});
  // The search runs over the values of all groups, so the spline's handle is found under whichever
  // code it was written.
  EXPECT_FALSE(std::any_of(h.begin(), h.end(), [](const auto& p) { return p.second == "777"; }));
  const std::vector<int> codes = body_codes(h);
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 2), (std::vector<int>{100, 70}));  // no 210
}

TEST(DxfWriterDimensionGroups, TheHeadIsTheCommonEntityHead) {
  Document d = Document::with_version(CadVersion::AC1015);
  LinearDimension linear({0, 0, 0}, {1, 0, 0});
  // Both values are so close to their defaults, 1e-13 from 0 and 1e-11 from 1, that groups 52 and
  // 44 are expected to be missing. An exact comparison in the writer would write them.
  linear.oblique_angle = 1e-13;
  linear.scale = 1.00000000001;
  Dimension dim(linear);
  dim.common.linetype = "DASHED";
  dim.common.linetype_scale = 2.0;
  dim.common.line_weight = LineWeight::from_number(50);
  dim.common.invisible = true;
  dim.common.color = Color::rgb(255, 0, 0);
  d.add_entity_to_block(EntityPtr(std::make_shared<Dimension>(dim)), "*Paper_Space");
  OrdinateDimension ordinate;
  ordinate.ordinate_type_x = true;
  ordinate.user_text_position = true;
  ordinate.style = "";
  d.add_entity(Dimension(ordinate));
  const Pairs all = ascii_pairs(file_bytes(d));
  // The paper space dimension was added first but comes second in the file, since the records of
  // the model space go out before it. Index 1 is therefore the linear one.
  const Pairs paper = record_pairs(all, "DIMENSION", 1);
  EXPECT_EQ(value_of(paper, 67), "     1");
  EXPECT_EQ(value_of(paper, 6), "DASHED");
  EXPECT_EQ(value_of(paper, 48), "2.0");
  EXPECT_EQ(value_of(paper, 370), "    50");
  EXPECT_EQ(value_of(paper, 60), "     1");
  // Red becomes colour index 1, and AC1015 gets no group 420 for the true colour.
  EXPECT_EQ(value_of(paper, 62), "     1");
  EXPECT_FALSE(has(paper, 420));
  EXPECT_FALSE(has(paper, 44));
  EXPECT_FALSE(has(paper, 52));
  // The rotation is written even at 0, unlike the oblique angle.
  EXPECT_EQ(value_of(paper, 50), "0.0");
  // No group may follow the marker of the kind when the optional ones are left out.
  EXPECT_EQ(paper.back(), (std::pair<int, std::string>{100, "AcDbRotatedDimension"}));
  const Pairs model = record_pairs(all, "DIMENSION", 0);
  // The type word is 6 for an ordinate dimension, plus 64 for the x type, plus 128 for the text
  // placed by the user: 198.
  EXPECT_EQ(value_of(model, 70), "   198");
  EXPECT_EQ(value_of(model, 3), "");
  EXPECT_FALSE(has(model, 1));
  EXPECT_FALSE(has(model, 67));
}

TEST(DxfWriterDimensionGroups, KindTypesAndTheirMarkers) {
  Document d = Document::with_version(CadVersion::AC1018);
  d.add_entity(Dimension(AlignedDimension{}));
  ArcDimension arc;
  arc.is_partial = true;
  d.add_entity(Dimension(arc));
  d.add_entity(Dimension(LargeRadialDimension{}));
  const Pairs all = ascii_pairs(file_bytes(d));
  EXPECT_EQ(value_of(record_pairs(all, "DIMENSION"), 70), "     1");
  const Pairs a = record_pairs(all, "ARC_DIMENSION");
  // Group 70 occurs twice in this record, first as the type word among the common dimension groups
  // and again after them, so the values have to be checked in order.
  EXPECT_EQ(values_of(a, 70), (std::vector<std::string>{"     8", "     1"}));
  EXPECT_EQ(values_of(a, 100).back(), "AcDbArcDimension");
  const Pairs l = record_pairs(all, "LARGE_RADIAL_DIMENSION");
  EXPECT_EQ(value_of(l, 70), "     4");
  EXPECT_EQ(values_of(l, 100).back(), "AcDbRadialDimensionLarge");
}

TEST(DxfWriterHatchGroups, PathsPatternsSourcesAndVersions) {
  Document d = Document::with_version(CadVersion::AC1021);
  const Handle line = *d.add_entity(Line({0, 0, 0}, {1, 0, 0}));
  Hatch empty;  // solid, no paths
  // This hatch goes first, so it is HATCH 0 below and the one with the two paths is HATCH 1. The
  // MPOLYGON has a record name, and so a count, of its own.
  d.add_entity(empty);
  Hatch h;
  h.associative = true;
  HatchBoundaryPath polyline;
  polyline.flags = 16 + 2;
  // The third number of a vertex is its bulge. At 1e-11 it lies below the limit of 1e-10 and
  // counts as straight.
  polyline.edges = {HatchPolylineEdge{{{0, 0, 1e-11}, {1, 0, 0}}, false}};
  // Three sources, of which one survives: the first handle belongs to no entity here, the line
  // exists and the last is null. The written count has to match what is left.
  polyline.source_handles = {Handle{0xABCDE}, line, Handle{}};
  HatchBoundaryPath edges;
  edges.flags = 1;
  HatchSplineEdge spline;
  spline.control_points = {{0, 0, 1}, {1, 1, 1}};
  // A fit point in an AC1021 file has no place, so neither its count (97) nor its coordinates (11)
  // may appear in the edge.
  spline.fit_points = {{0, 0}};
  edges.edges = {spline};
  h.boundary_paths = {polyline, edges};
  d.add_entity(h);
  Hatch mpolygon;
  mpolygon.is_mpolygon = true;
  mpolygon.associative = true;
  HatchBoundaryPath nulls;
  nulls.source_handles = {Handle{}};
  nulls.edges = {HatchLineEdge{}};
  mpolygon.boundary_paths = {nulls};
  d.add_entity(mpolygon);
  const Pairs all = ascii_pairs(file_bytes(d));

  const std::vector<int> solid = body_codes(record_pairs(all, "HATCH", 0));
  // With no paths, group 91 is followed at once by 75. No pattern groups stand between 76 and 98,
  // because the hatch is solid.
  EXPECT_EQ(solid, (std::vector<int>{100, 10, 20, 30, 210, 220, 230, 2, 70, 71, 91, 75, 76, 98}));

  const Pairs hatch = record_pairs(all, "HATCH", 1);
  // The stored flags 16 + 2 come out as 2: bit 16 is dropped. The second path keeps its 1.
  EXPECT_EQ(values_of(hatch, 92), (std::vector<std::string>{"     2", "     1"}));
  EXPECT_EQ(values_of(hatch, 93), (std::vector<std::string>{"     2", "     1"}));  // vertices, then edges of path 2
  // Group 72 has two meanings here: in the polyline path it says whether bulges follow, in the
  // edge path it is the edge type, 4 for a spline.
  EXPECT_EQ(values_of(hatch, 72), (std::vector<std::string>{"     0", "     4"}));  // no bulge above 1e-10
  EXPECT_FALSE(has(hatch, 42));
  // These are the source counts of the two paths: one valid source for the first and none for the
  // second. A fit point count of the spline edge would stand between them.
  EXPECT_EQ(values_of(hatch, 97), (std::vector<std::string>{"     1", "     0"}));  // AC1021: no fit data
  EXPECT_EQ(values_of(hatch, 330).back(), line.to_hex());
  EXPECT_EQ(value_of(hatch, 71), "     1");
  for (int code : {52, 41, 77, 78, 11}) EXPECT_FALSE(has(hatch, code)) << code;

  const Pairs mp = record_pairs(all, "MPOLYGON");
  // The polygon was marked associative, yet it goes out as 0. Its one path has nothing but a null
  // source.
  EXPECT_EQ(value_of(mp, 71), "     0");
  EXPECT_FALSE(has(mp, 98));
  EXPECT_EQ(codes_of(mp).back(), 99);

  Document newer = Document::with_version(CadVersion::AC1024);
  Hatch fit;
  HatchBoundaryPath spline_path;
  spline_path.edges = {HatchSplineEdge{}};
  fit.boundary_paths = {spline_path};
  fit.gradient = true;
  fit.gradient_colors = {HatchGradientColor{0.0, Color::index(5)}, HatchGradientColor{1.0, Color::rgb(255, 0, 0)}};
  newer.add_entity(fit);
  const Pairs f = written_record(newer, "HATCH");
  // From AC1024 on the spline edge writes its fit point count even when it is 0. The first value
  // is that one, the second the source count of the path.
  EXPECT_EQ(values_of(f, 97), (std::vector<std::string>{"     0", "     0"}));  // no fit points, no tangents
  EXPECT_FALSE(has(f, 12));
  // Pure red is 255 * 65536 = 16711680. The indexed colour of the first stop gets no 421, so there
  // is one value for two stops.
  EXPECT_EQ(values_of(f, 421), std::vector<std::string>{"16711680"});
  EXPECT_EQ(codes_of(f).back(), 470);
}

TEST(DxfWriterPlanarGroups, SolidFaceAndRay) {
  Document d = Document::with_version(CadVersion::AC1015);
  d.add_entity(Solid::triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  Solid trace;
  trace.trace = true;
  d.add_entity(trace);
  Face3D none;
  d.add_entity(none);
  Face3D high;
  high.invisible_edges = 16;
  d.add_entity(high);
  d.add_entity(Ray({0, 0, 0}, {0, 0, 0}));
  const Pairs all = ascii_pairs(file_bytes(d));
  // A triangle still writes four corners. Group 33, the z of the fourth, ends the record because
  // the default thickness and normal are left out.
  EXPECT_EQ(codes_of(record_pairs(all, "SOLID")).back(), 33);
  EXPECT_EQ(value_of(record_pairs(all, "TRACE"), 100).has_value(), true);
  EXPECT_EQ(values_of(record_pairs(all, "TRACE"), 100).back(), "AcDbTrace");
  EXPECT_FALSE(has(record_pairs(all, "3DFACE", 0), 70));
  // A stored 16 is not 0, so the group is written, but the bit is no edge and is masked off, which
  // leaves 0. The face before it stores 0 and has no group 70.
  EXPECT_EQ(value_of(record_pairs(all, "3DFACE", 1), 70), "     0");
  // A ray without a direction is written as it is, with no substitute and no division by a length
  // of 0.
  EXPECT_EQ(values_of(record_pairs(all, "RAY"), 11), std::vector<std::string>{"0.0"});
}

TEST(DxfWriterInsertGroups, PlainGridAndAttributeSequences) {
  Document d = Document::with_version(CadVersion::AC1015);
  d.add_entity(Insert("A", {0, 0, 0}));
  Insert grid("B", {0, 0, 0});
  grid.column_count = 3;
  d.add_entity(grid);
  Insert flagged("C", {0, 0, 0});
  // The flag alone makes this an AcDbMInsertBlock, even with one row and one column, so the marker
  // cannot be derived from the counts only.
  flagged.flag = true;
  d.add_entity(flagged);
  Insert with("D", {0, 0, 0});
  with.common.layer = "Doors";
  with.rotation = std::numbers::pi / 2;
  with.common.extra_mut().extended_data.records.push_back({"APP", {ExtendedDataValue::int16(1)}});
  with.attributes = {AttributeEntity("T1", "1"), AttributeEntity("T2", "2")};
  with.attributes[0].common.extra_mut().extended_data.records.push_back({"ATT", {}});
  const Handle wh = *d.add_entity(with);
  // The same insert goes in twice, which gives two attribute sequences. wh is the handle of the
  // first, so the owner checks below concern INSERT 3 and its records.
  d.add_entity(with);
  const Pairs all = ascii_pairs(file_bytes(d));

  EXPECT_EQ(body_codes(record_pairs(all, "INSERT", 0)), (std::vector<int>{100, 2, 10, 20, 30}));
  const Pairs g = record_pairs(all, "INSERT", 1);
  // value_of gives the first value of a code, and values_of gives them all in file order. The
  // subclass marker of the kind is the last 100.
  EXPECT_EQ(value_of(g, 100), "AcDbEntity");
  EXPECT_EQ(values_of(g, 100).back(), "AcDbMInsertBlock");
  EXPECT_EQ(value_of(g, 70), "     3");
  // A single row is the default and leaves no group 71, although three columns are written in 70.
  EXPECT_FALSE(has(g, 71));
  const Pairs c = record_pairs(all, "INSERT", 2);
  EXPECT_EQ(values_of(c, 100).back(), "AcDbMInsertBlock");
  EXPECT_FALSE(has(c, 70));

  const Pairs i = record_pairs(all, "INSERT", 3);
  EXPECT_EQ(value_of(i, 66), "     1");
  EXPECT_EQ(value_of(i, 50), "90.0");
  EXPECT_EQ(codes_of(i).back(), 1070);  // its extended data closes the record, before the ATTRIBs
  const Pairs a1 = record_pairs(all, "ATTRIB", 0);
  // An ATTRIB and the closing SEQEND name the insert as their owner and not the block that holds
  // the insert.
  EXPECT_EQ(value_of(a1, 330), wh.to_hex());
  // The extended data of the attribute has an application name and no values, so its record ends
  // with the 1001.
  EXPECT_EQ(codes_of(a1).back(), 1001);
  EXPECT_EQ(value_of(a1, 210), "0.0");
  EXPECT_EQ(value_of(a1, 70), "     0");
  const Pairs s1 = record_pairs(all, "SEQEND", 0);
  const Pairs s2 = record_pairs(all, "SEQEND", 1);
  EXPECT_EQ(value_of(s1, 330), wh.to_hex());
  EXPECT_EQ(value_of(s1, 8), "Doors");
  // The two ATTRIBs of the second insert lie between these SEQENDs in the file, yet the handles
  // are neighbours. The attributes therefore take none from the run that the writer makes.
  EXPECT_EQ(hex(*value_of(s2, 5)), hex(*value_of(s1, 5)) + 1);
}

TEST(DxfWriterAttributeGroups, FlagsAndThePrompt) {
  Document d = Document::with_version(CadVersion::AC1015);
  AttributeEntity a("T", "line 1\nline 2");
  a.invisible = true;
  a.preset = true;
  // Here the test enters the handle into the model space's list itself. entities.back() has to be
  // read right after the add, before another entity becomes the last one.
  d.add_entity_keep_handle(EntityPtr(std::make_shared<AttributeEntity>(a)));
  d.block_records.get_mut("*Model_Space")->entity_handles.push_back(d.entities.back()->handle());
  AttributeEntity b("U", "");
  b.flag_128 = true;
  d.add_entity_keep_handle(EntityPtr(std::make_shared<AttributeEntity>(b)));
  d.block_records.get_mut("*Model_Space")->entity_handles.push_back(d.entities.back()->handle());
  d.add_entity(AttributeDefinition("TAG", "", "x"));
  const Pairs all = ascii_pairs(file_bytes(d));
  // Invisible is 1 and preset is 8, so the flag word is 9.
  EXPECT_EQ(value_of(record_pairs(all, "ATTRIB", 0), 70), "     9");
  EXPECT_EQ(value_of(record_pairs(all, "ATTRIB", 0), 1), "line 1\\Pline 2");
  EXPECT_EQ(value_of(record_pairs(all, "ATTRIB", 1), 70), "   128");
  const Pairs def = record_pairs(all, "ATTDEF");
  EXPECT_EQ(def.back(), (std::pair<int, std::string>{3, ""}));
}

TEST(DxfWriterViewportGroups, StatusWordFrozenLayersAndUcs) {
  Document d = Document::with_version(CadVersion::AC1015);
  Viewport all_flags;
  // Sixteen flags fill sixteen bits: 65535 is 2^16 - 1.
  all_flags.status_flags.fill(true);
  all_flags.frozen_layers = {Handle{0x10}, Handle{}, Handle{0x11}};
  d.add_entity_to_block(EntityPtr(std::make_shared<Viewport>(all_flags)), "*Paper_Space");
  Viewport top_only;
  top_only.status_flags = {};
  top_only.status_flags[0] = true;
  // A NaN in one component must not keep the axis out of the file. Group 112 holds the x part of
  // the axis, which is 0.
  top_only.ucs_y_axis = {0, std::nan(""), 0};
  d.add_entity_to_block(EntityPtr(std::make_shared<Viewport>(top_only)), "*Paper_Space");
  const Pairs all = ascii_pairs(file_bytes(d));
  const Pairs first = record_pairs(all, "VIEWPORT", 0);
  EXPECT_EQ(value_of(first, 90), " 65535");
  // The null handle between the two layers is skipped and the order of the others is kept.
  EXPECT_EQ(values_of(first, 331), (std::vector<std::string>{"10", "11"}));
  EXPECT_FALSE(has(first, 110));
  EXPECT_TRUE(has(first, 111));
  EXPECT_TRUE(has(first, 112));
  EXPECT_FALSE(has(first, 71));
  const Pairs second = record_pairs(all, "VIEWPORT", 1);
  // Flag 0 is the highest bit of the word, 2^15 = 32768, and not the lowest.
  EXPECT_EQ(value_of(second, 90), " 32768");
  EXPECT_EQ(value_of(second, 112), "0.0");
}

TEST(DxfWriterLeaderGroups, LeaderWithoutVertices) {
  Document d = Document::with_version(CadVersion::AC1015);
  d.add_entity(Leader{});
  const std::vector<int> codes = body_codes(written_record(d, "LEADER"));
  const auto at = std::find(codes.begin(), codes.end(), 76);
  ASSERT_NE(at, codes.end());
  // Group 76 is the vertex count. With no vertices no group 10 follows, and the normal comes next.
  // The ASSERT above keeps this from dereferencing the end iterator.
  EXPECT_EQ(*(at + 1), 210);
}

TEST(DxfWriterLeaderGroups, MultiLeaderVersionGatesAndHandles) {
  // Builds one leader with one line in a document of the given version. The document dies with the
  // call, so the record and the ByBlock handle are handed out by value. The handle is needed
  // because it is known only from that document.
  auto written = [](CadVersion version, bool by_block) {
    Document d = Document::with_version(version);
    MultiLeader m;
    m.context.leaders = {MLeaderBranch{}};
    m.context.leaders[0].lines = {MLeaderLine{}};
    m.leader_line_type_handle = d.linetypes.get(by_block ? "ByBlock" : "Continuous")->handle;
    m.leader_line_weight = LineWeight::by_block();
    d.add_entity(m);
    return std::pair{written_record(d, "MULTILEADER"), d.linetypes.get("ByBlock")->handle};
  };
  const auto [old, old_byblock] = written(CadVersion::AC1021, true);
  for (int code : {271, 272, 273, 295}) EXPECT_FALSE(has(old, code)) << code;
  EXPECT_FALSE(has(old, 342));
  // The leader line writes its line type first, here a null handle as 0. The MULTILEADER's own
  // follows, so back() in the checks below means the latter.
  EXPECT_EQ(values_of(old, 341), (std::vector<std::string>{"0", old_byblock.to_hex()}));
  EXPECT_EQ(values_of(old, 340), std::vector<std::string>{"0"});  // the line's; no leader style
  // The -2 is the by-block line weight set above, and the -1 before it comes from the leader line.
  EXPECT_EQ(values_of(old, 171), (std::vector<std::string>{"    -1", "    -2"}));
  const auto [mid, mid_byblock] = written(CadVersion::AC1024, false);
  // Group 271 occurs twice in AC1024 and is missing in AC1021. Group 295 comes with a later
  // version still, as the checks on AC1032 show.
  EXPECT_EQ(values_of(mid, 271).size(), 2u);
  EXPECT_EQ(values_of(mid, 272).size(), 2u);
  EXPECT_FALSE(has(mid, 295));
  EXPECT_NE(values_of(mid, 341).back(), mid_byblock.to_hex());
  const auto [current, current_bylayer] = written(CadVersion::AC1032, false);
  EXPECT_EQ(values_of(current, 295).size(), 1u);  // no text content: only the final flag
  const std::vector<std::string> markers = values_of(current, 304);
  // Group 304 serves as the opening marker of a leader line and for the text content too. With no
  // text the marker is the only value.
  EXPECT_EQ(markers, std::vector<std::string>{"LEADER_LINE{"});
}

TEST(DxfWriterListGroups, MLineMeshAndImage) {
  Document d = Document::with_version(CadVersion::AC1018);
  d.add_entity(MLine{});
  Mesh mesh;
  mesh.faces = {{0, 1, 2}, {0, 2, 3}};
  mesh.edges = {MeshEdge{std::nullopt, 0, 1}};
  d.add_entity(mesh);
  RasterImage image;
  image.clip_boundary.clear();
  d.add_entity(image);
  const Pairs all = ascii_pairs(file_bytes(d));
  const Pairs mline = record_pairs(all, "MLINE");
  // A multiline without a style still writes the group, with the null handle 0. The image below
  // leaves its 340 and 360 out instead.
  EXPECT_EQ(value_of(mline, 340), "0");
  EXPECT_EQ(codes_of(mline).back(), 230);
  const Pairs m = record_pairs(all, "MESH");
  // The size counts list entries and not faces: each face takes one for its length and three for
  // its corners, so 2 * (1 + 3) = 8.
  EXPECT_EQ(value_of(m, 93), "     8");
  // An edge without a crease value is written as 0.0, which keeps the number of creases (95) equal
  // to the number of edges (94).
  EXPECT_EQ(values_of(m, 140), std::vector<std::string>{"0.0"});
  EXPECT_EQ(value_of(m, 95), value_of(m, 94));
  EXPECT_EQ(m.back(), (std::pair<int, std::string>{90, "     0"}));
  const Pairs i = record_pairs(all, "IMAGE");
  EXPECT_FALSE(has(i, 340));
  EXPECT_FALSE(has(i, 360));
  EXPECT_EQ(i.back(), (std::pair<int, std::string>{91, "     0"}));
}

// A polygonal clip boundary ends on its first point, as real files write it; one that does already,
// a rectangle and an open line of two points are written as stored. A wipeout does the same.
TEST(DxfWriterRecordGroups, PolygonalClipBoundariesAreClosed) {
  struct Case {
    // written is the number of clip points expected in the file, which is larger than the stored
    // number when the writer adds the closing point.
    std::int16_t type;
    std::vector<Vector2> points;
    std::size_t written;
  };
  const std::vector<Vector2> open = {{0, 0}, {4, 0}, {4, 3}, {0, 3}, {-1, 1}};
  std::vector<Vector2> closed = open;
  closed.push_back(open.front());
  // Type 2 is the polygon and type 1 the rectangle. Five open points become six, six closed ones
  // stay six, and two points stay two under either type.
  const Case cases[] = {{2, open, 6}, {2, closed, 6}, {1, {{0, 0}, {4, 3}}, 2}, {2, {{0, 0}, {4, 3}}, 2}};
  for (const Case& c : cases) {
    Document d = Document::with_version(CadVersion::AC1018);
    RasterImage image;
    image.clip_boundary_type = c.type;
    image.clip_boundary = c.points;
    d.add_entity(image);
    Wipeout wipeout;
    wipeout.clip_boundary_type = c.type;
    wipeout.clip_boundary = c.points;
    d.add_entity(wipeout);
    const Pairs all = ascii_pairs(file_bytes(d));
    for (const char* name : {"IMAGE", "WIPEOUT"}) {
      // The same checks run for eight combinations, so a failure has to name its record and its
      // point count.
      SCOPED_TRACE(std::string(name) + " of " + std::to_string(c.points.size()) + " points");
      const Pairs r = record_pairs(all, name);
      EXPECT_EQ(value_of(r, 91), fmt::format("{:>6}", c.written));
      const auto xs = values_of(r, 14);
      ASSERT_EQ(xs.size(), c.written);
      const auto ys = values_of(r, 24);
      // This holds for the open polygon alone, 6 against 5 points. x and y stand in separate
      // groups (14 and 24), so both are compared with the first point.
      if (c.written > c.points.size()) {
        EXPECT_EQ(xs.back(), xs.front());
        EXPECT_EQ(ys.back(), ys.front());
      }
    }
  }
}

// Long binary data in the records of these kinds goes out in pieces of 127 bytes, in both forms.
TEST(DxfWriterBinaryGroups, ProxyGraphicsAndExtendedDataInPieces) {
  for (const bool binary_form : {false, true}) {
    Document d = Document::with_version(CadVersion::AC1018);
    Insert insert("A", {0, 0, 0});
    insert.common.extra_mut().proxy_graphics = std::vector<std::uint8_t>(300, 1);
    insert.common.extra_mut().extended_data.records.push_back(
        {"APP", {ExtendedDataValue::binary(std::vector<std::uint8_t>(300, 2))}});
    insert.attributes = {AttributeEntity("T", "v")};
    const Handle h = *d.add_entity(insert);
    const std::string bytes = file_bytes(d, binary_form);
    if (!binary_form) {
      const Pairs i = record_pairs(ascii_pairs(bytes), "INSERT");
      std::vector<std::size_t> sizes;
      // Binary data is hexadecimal in the text form, two digits for a byte, so half the length of
      // the string is the size of the piece.
      for (const auto& v : values_of(i, 310)) sizes.push_back(v.size() / 2);
      // 300 bytes are cut into 127 + 127 + 46.
      EXPECT_EQ(sizes, (std::vector<std::size_t>{127, 127, 46}));
      EXPECT_EQ(values_of(i, 1004).size(), 3u);
    }
    auto back = read_dxf_bytes(bytes);
    ASSERT_TRUE(back) << back.error().message();
    const Insert* read = back->document.get_entity_as<Insert>(h);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->attributes.size(), 1u);
    std::size_t total = 0;
    // The pieces may come back as separate values, so the sizes are added up instead of expecting
    // one value of 300 bytes. at(0) throws if the record is lost.
    for (const auto& v : read->common.extra().extended_data.records.at(0).values) total += v.as_bytes()->size();
    EXPECT_EQ(total, 300u);
  }
}

TEST(DxfWriterNotes, WhatARecordCannotCarryIsNoted) {
  Document d = Document::with_version(CadVersion::AC1032);
  Polyline bulged;
  // One vertex has a bulge of 0.5, which is enough for the note, since the point polyline goes out
  // as a 3-D one without widths or bulges.
  bulged.vertices = {PolylineVertex{{0, 0, 0}, 0.0, 0.0, 0.5}, PolylineVertex{{1, 0, 0}}};
  d.add_entity(bulged);
  MText columns = MText::from_text("a", {0, 0, 0});
  columns.columns.count = 2;
  columns.columns.heights = {1.0, 2.0};
  d.add_entity(columns);
  AttributeDefinition multiline("T", "", "v");
  multiline.multiline_kind = 2;
  d.add_entity(multiline);
  RasterImage inverted;
  inverted.clip_mode = true;
  d.add_entity(inverted);
  Leader many;
  // The count of 40000 does not fit the signed 16-bit group 76, whose largest value is 32767.
  many.vertices.assign(40000, Vector3{});
  const Handle lh = *d.add_entity(many);
  const std::vector<std::string> notes = notes_of(d);
  EXPECT_TRUE(any_note_contains(notes, "without the widths and bulges")) << ::testing::PrintToString(notes);
  EXPECT_TRUE(any_note_contains(notes, "column settings"));
  EXPECT_TRUE(any_note_contains(notes, "multi-line attribute"));
  EXPECT_TRUE(any_note_contains(notes, "inverted clip"));
  EXPECT_TRUE(any_note_contains(notes, "LEADER " + lh.to_display() + ": 40000 vertices"));
  // The count is held at 32767, while the next check finds all 40000 vertices written. The note
  // names the true number.
  EXPECT_EQ(value_of(written_record(d, "LEADER"), 76), " 32767");
  EXPECT_EQ(values_of(written_record(d, "LEADER"), 10).size(), 40000u);
  // A plain drawing of these kinds writes no note.
  Document plain = Document::with_version(CadVersion::AC1032);
  // These are the same kinds as above but without bulges or columns, so a note that is written for
  // a kind regardless of its content fails here.
  plain.add_entity(MText::from_text("a", {0, 0, 0}));
  plain.add_entity(Polyline{});
  EXPECT_TRUE(notes_of(plain).empty()) << ::testing::PrintToString(notes_of(plain));
}

}  // namespace
}  // namespace zaruziru
