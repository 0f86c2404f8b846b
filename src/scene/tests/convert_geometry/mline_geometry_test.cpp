// Multilines: the style's elements offset along the miters, breaks per vertex, caps and the marks
// object snap reads at the vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "scene/convert/mline/mline_geometry.hpp"
#include "zaruziru/objects/style_objects.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/tests/convert_geometry/geometry_test_support.hpp"

namespace vorn::entities {
namespace {

using testing::is_break;

using Points = std::vector<Vector3>;

// Every vertex gets the same miter along y, even where the path turns, so an element's offset can
// be read straight from the y of its points. Flag 2 marks the multiline as closed.
zaruziru::MLine mline(Points positions, std::uint8_t justification = 1, bool closed = false) {
  zaruziru::MLine m;
  m.justification = justification;
  m.flags = closed ? 2 : 0;
  for (const Vector3& p : positions) {
    zaruziru::MLineVertex v;
    v.position = p;
    v.direction = {1, 0, 0};
    v.miter_direction = {0, 1, 0};
    m.vertices.push_back(v);
  }
  return m;
}

void add_style(zaruziru::Document& document, std::uint64_t handle, std::string name, std::vector<double> offsets,
               std::int32_t flags) {
  auto style = std::make_shared<zaruziru::MLineStyle>(name);
  style->handle = zaruziru::Handle{handle};
  style->flags = flags;
  // The dashed linetype and colour 3 differ from the by-layer defaults, so a test can tell the
  // style's elements from the fallback ones.
  for (double o : offsets) style->elements.push_back({"DASHED", o, zaruziru::Color::index(3)});
  // The map key is the style's own handle, which is how a multiline's style_handle finds it.
  document.objects[style->handle] = style;
}

// The wires the tessellation draws of the multiline.
std::vector<WireModel> mline_drawn_wires(const zaruziru::Document& document, const zaruziru::MLine& m) {
  convert::ConvertParams params;
  params.document = &document;
  convert::TessellateRequest request{.params = params};
  request.entity = &m;
  return convert::tessellate_entity(request);
}


TEST(MLineGeometry, single_vertex_has_no_paths) {
  const zaruziru::Document document;
  const zaruziru::MLine m = mline({{1, 2, 0}});
  // A path needs a segment, so one vertex draws nothing; the marks are made from the vertices
  // alone and still exist.
  EXPECT_TRUE(mline_geometry(m, document).empty());
  const convert::EntityGeometry marks = mline_vertex_marks(m);
  EXPECT_EQ(marks.key_vertices, (Points{{1, 2, 0}}));
  ASSERT_EQ(marks.snap_points.size(), 1u);
  EXPECT_EQ(marks.snap_points[0].kind, SnapPointKind::Node);
  EXPECT_EQ(marks.snap_points[0].position, (std::array<double, 3>{1, 2, 0}));
  EXPECT_TRUE(marks.pick_tris.empty());
  EXPECT_TRUE(marks.fill_tris.empty());
  // Nothing is drawn of it, so nothing carries its marks either.
  EXPECT_TRUE(mline_drawn_wires(document, m).empty());
  // With no vertices the marks equal a default-constructed geometry.
  EXPECT_EQ(mline_vertex_marks(zaruziru::MLine{}), convert::EntityGeometry{});
  EXPECT_TRUE(mline_drawn_wires(document, zaruziru::MLine{}).empty());
}

// Expected y of the first and second default element for one justification value.
struct JustificationCase {
  std::uint8_t justification;
  double first_y, second_y;
};

TEST(MLineGeometry, justification_shifts_the_default_elements) {
  const zaruziru::Document document;
  // The default offsets of 0.5 and -0.5 become 1 and -1 at scale 2. Justification 1 leaves them
  // there, 0 moves both down by 1 so the upper one lies on the vertices, and 2 moves both up by 1
  // so the lower one does.
  for (const auto& c : std::vector<JustificationCase>{{0, 0, -2}, {1, 1, -1}, {2, 2, 0}}) {
    zaruziru::MLine m = mline({{0, 0, 0}, {10, 0, 0}}, c.justification);
    m.style_name = "NO SUCH STYLE";
    m.scale = 2;
    const auto paths = mline_geometry(m, document);
    ASSERT_EQ(paths.size(), 2u);
    // The cast makes a failure print a number; an 8-bit value would be streamed as a character.
    EXPECT_EQ(paths[0].points, (Points{{0, c.first_y, 0}, {10, c.first_y, 0}})) << int(c.justification);
    EXPECT_EQ(paths[1].points, (Points{{0, c.second_y, 0}, {10, c.second_y, 0}})) << int(c.justification);
    EXPECT_EQ(paths[0].linetype, "ByLayer");
    EXPECT_EQ(paths[0].color, zaruziru::Color::by_layer());
  }
}

TEST(MLineGeometry, vertex_parameters_break_an_element) {
  const zaruziru::Document document;
  zaruziru::MLine m = mline({{0, 0, 0}, {10, 0, 0}});
  // The first parameter, 0.25, replaces the style's offset along the miter. The rest are distances
  // along the segment that switch the line on and off: drawn from 0 to 0.4, gap to 0.6, drawn to
  // 1.0. The line therefore stops at 1.0 although the segment is 10 long. The second element has
  // no parameters.
  m.vertices[0].elements = {{{0.25, 0.0, 0.4, 0.6, 1.0}, {}}, {}};
  m.vertices[1].elements = {{{0.25}, {}}, {}};
  const auto paths = mline_geometry(m, document);
  ASSERT_EQ(paths.size(), 2u);
  ASSERT_EQ(paths[0].points.size(), 5u);
  EXPECT_EQ(paths[0].points[0], (Vector3{0, 0.25, 0}));
  EXPECT_EQ(paths[0].points[1], (Vector3{0.4, 0.25, 0}));
  EXPECT_TRUE(is_break(paths[0].points[2]));
  EXPECT_EQ(paths[0].points[3], (Vector3{0.6, 0.25, 0}));
  EXPECT_EQ(paths[0].points[4], (Vector3{1.0, 0.25, 0}));
}

TEST(MLineGeometry, runs_go_on_through_vertices_unless_broken) {
  const zaruziru::Document document;
  zaruziru::MLine m = mline({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
  const auto whole = mline_geometry(m, document);
  // The shared vertex appears once, so two joined segments give three points rather than four.
  EXPECT_EQ(whole[0].points, (Points{{0, 0.5, 0}, {10, 0.5, 0}, {20, 0.5, 0}}));
  // The second segment starts with a gap at its vertex: a new run.
  m.vertices[1].elements = {{{0.5, 2.0, 10.0}, {}}, {}};
  const auto broken = mline_geometry(m, document);
  ASSERT_EQ(broken[0].points.size(), 5u);
  EXPECT_TRUE(is_break(broken[0].points[2]));
  EXPECT_EQ(broken[0].points[3], (Vector3{12, 0.5, 0}));
}

TEST(MLineGeometry, closed_multiline_draws_its_closing_segment_and_no_caps) {
  zaruziru::Document document;
  // Flags 16 and 256 ask for a straight cap at the start and at the end.
  add_style(document, 0x40, "CAPPED", {1, -1}, 16 | 256);
  zaruziru::MLine m = mline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 1, true);
  m.style_handle = zaruziru::Handle{0x40};
  const auto paths = mline_geometry(m, document);
  ASSERT_EQ(paths.size(), 2u);
  // Three vertices plus the return to the first make four points. The caps the style asks for are
  // left out, since a closed multiline has no ends.
  EXPECT_EQ(paths[0].points.size(), 4u);
  EXPECT_EQ(paths[0].linetype, "DASHED");
  EXPECT_EQ(paths[0].color, zaruziru::Color::index(3));
  m.flags = 0;
  const auto open = mline_geometry(m, document);
  ASSERT_EQ(open.size(), 4u);
  // Caps come after the elements and run from the lowest offset to the highest. The end cap sits
  // at the last vertex, (10, 10), and so spans 9 to 11 in y. It takes the by-layer linetype, not
  // the dashes of the elements.
  EXPECT_EQ(open[2].points, (Points{{0, -1, 0}, {0, 1, 0}}));
  EXPECT_EQ(open[3].points, (Points{{10, 9, 0}, {10, 11, 0}}));
  EXPECT_EQ(open[3].linetype, "ByLayer");
}

TEST(MLineGeometry, style_found_by_name_and_empty_style_uses_the_default_elements) {
  zaruziru::Document document;
  add_style(document, 0x41, "Wide", {3, -3}, 0);
  add_style(document, 0x42, "EMPTY", {}, 16);
  zaruziru::MLine by_name = mline({{0, 0, 0}, {10, 0, 0}});
  // The style is stored as "Wide", so the lookup by name must ignore case.
  by_name.style_name = "WIDE";
  EXPECT_EQ(mline_geometry(by_name, document)[0].points.front(), (Vector3{0, 3, 0}));
  zaruziru::MLine empty = mline({{0, 0, 0}, {10, 0, 0}});
  empty.style_handle = zaruziru::Handle{0x42};
  const auto paths = mline_geometry(empty, document);
  // A style without elements still counts as found: the two default elements are drawn and its
  // start cap flag is obeyed, three paths in all.
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(paths[0].points.front(), (Vector3{0, 0.5, 0}));
  EXPECT_EQ(paths[2].points, (Points{{0, -0.5, 0}, {0, 0.5, 0}}));
  // No style at all: the default elements and no caps.
  zaruziru::MLine missing = mline({{0, 0, 0}, {10, 0, 0}});
  missing.style_name = "NOWHERE";
  EXPECT_EQ(mline_geometry(missing, document).size(), 2u);
}

TEST(MLineGeometry, nan_segments_are_skipped) {
  const zaruziru::Document document;
  // The NaN vertex is an end of both segments, so neither can be drawn and no path is left. The
  // marks still list all three vertices, the bad one included.
  zaruziru::MLine m = mline({{0, 0, 0}, {std::nan(""), 0, 0}, {10, 0, 0}});
  EXPECT_TRUE(mline_geometry(m, document).empty());
  EXPECT_TRUE(mline_drawn_wires(document, m).empty());
  EXPECT_EQ(mline_vertex_marks(m).key_vertices.size(), 3u);
}

}  // namespace
}  // namespace vorn::entities
