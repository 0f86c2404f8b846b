// Linetypes with shapes and text, DGN linestyles, section-line symbols, quaternion turns and wipeout
// polygons.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include <unistd.h>

#include "convert_test_support.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/linestyle_records.hpp"
#include "scene/model/picture_primitives.hpp"
#include "scene/convert/complex_linetype.hpp"
#include "scene/convert/dgn_linestyle.hpp"
#include "scene/convert/section_line.hpp"
#include "scene/convert/shape_lookup.hpp"
#include "scene/convert/walker_visitors.hpp"

namespace vorn::convert {
namespace {

using namespace zaruziru;

// ---- complex linetypes ----

LineTypeElement element(double length) {
  LineTypeElement e;
  e.dash_length = length;
  return e;
}

Handle add_text_style(Document& document, const std::string& name, const std::string& font) {
  TextStyle style;
  style.name = name;
  style.font_file = font;
  style.handle = document.allocate_handle();
  const Handle h = style.handle;
  // Unnamed (shape file) styles are kept side by side under made-up keys, as a DWG read keeps them.
  if (style.name.empty()) {
    document.text_styles.insert_with_key(std::string(1, '\0') + h.to_hex(), std::move(style));
  } else {
    document.text_styles.insert(std::move(style));
  }
  return h;
}

void add_linetype(Document& document, LineType linetype) {
  linetype.handle = document.allocate_handle();
  (void)document.linetypes.add(std::move(linetype));
}

TEST(ComplexLinetype, element_lengths_texts_and_dots) {
  Document document;
  const Handle style = add_text_style(document, "LT", "");
  LineType lt("FENCELINE1");
  lt.elements.push_back(element(0.5));
  lt.elements.push_back(element(-0.25));
  LineTypeElement text = element(0.0);
  text.complex = LineTypeText{"GAS"};
  text.style_handle = style;
  text.scale = 0.0;
  text.rotation = std::numbers::pi / 2;
  lt.elements.push_back(text);
  lt.elements.push_back(element(0.0));
  add_linetype(document, std::move(lt));

  const auto items = complex_linetype_by_name(document, "fenceline1");
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 4u);
  EXPECT_EQ(std::get<ComplexLinetypeItem::Dash>((*items)[0].value).length, 0.5f);
  EXPECT_EQ(std::get<ComplexLinetypeItem::Gap>((*items)[1].value).length, 0.25f);
  const auto& t = std::get<ComplexLinetypeItem::Text>((*items)[2].value);
  EXPECT_EQ(t.text, "GAS");
  EXPECT_EQ(t.scale, 1.0f);
  EXPECT_NEAR(t.rotation, 90.0f, 1e-4f);
  EXPECT_TRUE(std::holds_alternative<ComplexLinetypeItem::Dot>((*items)[3].value));
}

TEST(ComplexLinetype, shapes_by_number_and_plain_entries) {
  Document document;
  const Handle style = add_text_style(document, "SHAPES", "");
  LineType lt("TRACKS");
  lt.elements.push_back(element(1.0));
  LineTypeElement box = element(0.0);
  box.complex = LineTypeShape{132};
  box.style_handle = style;
  lt.elements.push_back(box);
  LineTypeElement unnamed = element(0.0);
  unnamed.complex = LineTypeShape{140};
  unnamed.style_handle = style;
  lt.elements.push_back(unnamed);
  add_linetype(document, std::move(lt));
  const auto items = complex_linetype_by_name(document, "TRACKS");
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 2u);  // number 140 without a font path is skipped
  const auto& shape = std::get<ComplexLinetypeItem::Shape>((*items)[1].value);
  EXPECT_EQ(shape.name, "BOX");
  EXPECT_EQ(shape.number, 132);
  EXPECT_TRUE(shape.font_path.empty());

  // A plain dashed entry of the drawing is not complex, whatever the library holds.
  LineType dashed("DASHED");
  dashed.elements = {element(0.5), element(-0.25)};
  add_linetype(document, std::move(dashed));
  EXPECT_FALSE(complex_linetype_by_name(document, "DASHED"));

  // Only zero-length shapes: no length item, no linetype.
  LineType shapes_only("SHAPES_ONLY");
  shapes_only.elements = {box, box};
  add_linetype(document, std::move(shapes_only));
  EXPECT_FALSE(complex_linetype_by_name(document, "SHAPES_ONLY"));
  EXPECT_EQ(builtin_shape_name(131), "ZIG");
  EXPECT_EQ(builtin_shape_name(135), "");
}

TEST(ComplexLinetype, names_the_drawing_lacks_come_from_the_built_in_library) {
  Document document;
  const auto fence = complex_linetype_by_name(document, "fenceline1");
  ASSERT_TRUE(fence);
  ASSERT_EQ(fence->size(), 5u);
  EXPECT_EQ(std::get<ComplexLinetypeItem::Dash>((*fence)[0].value).length, 6.35f);
  EXPECT_EQ(std::get<ComplexLinetypeItem::Gap>((*fence)[1].value).length, 2.54f);
  const auto& circle = std::get<ComplexLinetypeItem::Shape>((*fence)[2].value);
  EXPECT_EQ(circle.name, "CIRC1");
  EXPECT_EQ(circle.scale, 2.54f);
  EXPECT_EQ(circle.offset_x, -2.54f);
  EXPECT_EQ(std::get<ComplexLinetypeItem::Dash>((*fence)[4].value).length, 25.4f);

  const auto gas = complex_linetype_by_name(document, "Gas_Line");
  ASSERT_TRUE(gas);
  const auto& label = std::get<ComplexLinetypeItem::Text>((*gas)[2].value);
  EXPECT_EQ(label.text, "GAS");
  EXPECT_EQ(label.font.font_name(), resolve_text_style_font("STANDARD", document).font_name());
  EXPECT_EQ(label.offset_y, -1.27f);

  const auto batting = builtin_complex_linetype("BATTING");
  ASSERT_TRUE(batting);
  EXPECT_EQ(std::get<ComplexLinetypeItem::Shape>((*batting)[4].value).rotation, 180.0f);
  EXPECT_FALSE(complex_linetype_by_name(document, "DASHED"));  // simple library entries are not kept
  EXPECT_FALSE(builtin_complex_linetype("NO_SUCH_LINETYPE"));
}

// ---- DGN linestyles ----

// A drawing with a linestyle "RAIL": a compound root holding a stroke pattern, a nested compound and
// two symbol components naming the same block.
struct DgnDrawing {
  Document document;
  Handle block;

  Handle add_component(LSComponentKind kind) {
    LineStyleObject object;
    object.handle = document.allocate_handle();
    LSComponent component;
    component.kind = std::move(kind);
    object.data = component;
    const Handle h = object.handle;
    document.insert_object(std::move(object));
    document.dgn_linestyle_components[h] = DgnLinestyleComponent{h, "LSCOMPONENT"};
    return h;
  }

  DgnDrawing() {
    block = test::add_block(document, "SYMBOL");
    test::add_to_block(document, "SYMBOL", Circle({2, 0, 0}, 1.0));

    LSStrokePatternComponent strokes;
    for (const auto& [dash, length] : {std::pair{true, 2.0}, {true, 0.0}, {false, 1.0}}) {
      LSStroke s;
      s.is_dash = dash;
      s.length = length;
      strokes.pattern.strokes.push_back(s);
    }
    const Handle stroke = add_component(strokes);
    LSSymbolComponent first;
    first.handle_340 = block;
    first.real_41 = 0.5;
    LSSymbolComponent second = first;
    second.real_41 = 4.0;
    const Handle symbol_a = add_component(first);
    const Handle symbol_b = add_component(second);
    const Handle inner = add_component(LSCompoundComponent{});
    const Handle root = add_component(LSCompoundComponent{});
    // The inner compound names the root again: a cycle.
    auto& inner_kind = std::get<LSComponent>(document.get_object_as_mut<LineStyleObject>(inner)->data).kind;
    std::get<LSCompoundComponent>(inner_kind).entries = {{symbol_b, 0.0}, {root, 0.0}};
    auto& root_kind = std::get<LSComponent>(document.get_object_as_mut<LineStyleObject>(root)->data).kind;
    std::get<LSCompoundComponent>(root_kind).entries = {{stroke, 0.0}, {symbol_a, 0.0}, {inner, 0.0}};
    const Handle definition = document.allocate_handle();
    document.dgn_linestyle_definitions[definition] = DgnLinestyleDefinition{"RAIL", definition, root};
  }
};

TEST(DgnLinestyle, strokes_symbols_and_reach) {
  DgnDrawing d;
  EXPECT_EQ(dgn_stroke_lengths(d.document, "rail"), (std::vector<double>{2.0, -1.0}));
  EXPECT_TRUE(dgn_stroke_lengths(d.document, "RAILS").empty());
  const auto refs = dgn_symbol_refs(d.document, "Rail");
  ASSERT_EQ(refs.size(), 1u);  // the second symbol names the same block
  EXPECT_EQ(refs[0].block, d.block);
  EXPECT_EQ(refs[0].scale, 0.5);
  EXPECT_DOUBLE_EQ(symbol_block_reach(d.document, d.block, 1.0), 3.0);
  EXPECT_DOUBLE_EQ(symbol_block_reach(d.document, d.block, 0.5), 6.0);
  EXPECT_EQ(symbol_block_reach(d.document, Handle{0x7777}, 1.0), 0.0);
}

TEST(DgnLinestyle, paths_and_offsets) {
  Polyline2D polyline;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.0, 0.0}, {1.0, 0.0}}) {
    Vertex2D v;
    v.location = {x, y, 0.0};
    polyline.vertices.push_back(v);
  }
  const auto path = dgn_path_points(polyline);
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[1].x, 1.0);

  const auto straight = offset_polyline_points({{0, 0}, {10, 0}}, 1.0);
  EXPECT_EQ(straight[0], (std::array<double, 2>{0, 1}));
  EXPECT_EQ(straight[1], (std::array<double, 2>{10, 1}));
  const auto corner = offset_polyline_points({{0, 0}, {10, 0}, {10, 10}}, 1.0);
  EXPECT_NEAR(corner[1][0], 10.0 - 1.0 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(corner[1][1], 1.0 / std::sqrt(2.0), 1e-12);
  // Turning straight back: the incoming segment's normal, never NaN.
  const auto back = offset_polyline_points({{0, 0}, {10, 0}, {0, 0}}, 1.0);
  EXPECT_EQ(back[1], (std::array<double, 2>{10, 1}));

  LwPolyline tiny;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1e-10, 0.0}, {0.0, 5e-10}}) {
    LwVertex v;
    v.x = x;
    v.y = y;
    tiny.vertices.push_back(v);
  }
  EXPECT_FALSE(offset_entity_path(tiny, 1.0));
  const auto moved = offset_entity_path(zaruziru::Line({0, 0, 3}, {10, 0, 3}), -2.0);
  ASSERT_TRUE(moved);
  const auto* line = moved->get_if<zaruziru::Line>();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->start.y, -2.0);
  EXPECT_EQ(line->end.z, 3.0);
}

// ---- section lines ----

SectionLine section_line(Vector2 start, Vector2 end, double start_extension, double end_extension,
                         std::string label) {
  SectionLine s;
  s.start_point = start;
  s.end_point = end;
  s.start_value = start_extension;
  s.end_value = end_extension;
  s.label = std::move(label);
  return s;
}

std::size_t breaks(const WireModel& wire) {
  std::size_t n = 0;
  for (const auto& p : wire.points) n += std::isnan(p[0]) ? 1 : 0;
  return n;
}

TEST(SectionLine, without_a_style) {
  const Document document;
  const auto items = convert_section_line(document, section_line({0, 0}, {10, 0}, 0.0, 0.0, ""), nullptr,
                                          Handle{42}, {1, 0, 0, 1}, false, 1.0f);
  ASSERT_EQ(items.size(), 2u);  // the default arrows are filled
  EXPECT_EQ(items[0].name, "42");
  const auto& p = items[0].points;
  // No line between the points: the first point is a break, then T and the arrow stem from T.
  ASSERT_GE(p.size(), 3u);
  EXPECT_TRUE(std::isnan(p[0][0]));
  EXPECT_EQ(p[1], (Point3f{0, 0, 0}));
  // h = (d.y, -d.x) / |d| with d = start - end = (-10, 0): (0, 1); offset 5, arrow length 2.5.
  EXPECT_EQ(p[2], (Point3f{0, 2.5f, 0}));
  EXPECT_TRUE(items[1].points.empty());
  EXPECT_EQ(items[1].fill_tris.size() % 3, 0u);
  EXPECT_FALSE(items[1].fill_tris.empty());

  // Extension runs appear only with lengths: 3 gives one more run at each end.
  const auto extended = convert_section_line(document, section_line({0, 0}, {10, 0}, 3.0, -3.0, "  "), nullptr,
                                             Handle{42}, {1, 0, 0, 1}, false, 1.0f);
  EXPECT_EQ(breaks(extended[0]), breaks(items[0]) + 2);
  EXPECT_EQ(extended[0].points[1], (Point3f{0, 0, 0}));
  EXPECT_EQ(extended[0].points[2], (Point3f{-3, 0, 0}));

  // Equal points: everything stays finite apart from the breaks.
  const auto degenerate = convert_section_line(document, section_line({4, 4}, {4, 4}, 1.0, 1.0, ""), nullptr,
                                               Handle{1}, {1, 1, 1, 1}, true, 1.0f);
  for (const auto& item : degenerate) {
    for (const auto& q : item.points) {
      if (!std::isnan(q[0])) {
        EXPECT_TRUE(std::isfinite(q[0]) && std::isfinite(q[1]));
      }
    }
  }
}

// A model-documentation drawing: a parent view and a section view, each a VIEW entry that a drawing
// view refers to, tied together by two view representations; the section line links to the parent's.
struct LinkedViews {
  Document document;
  Handle parent_rep{0x500};
  Handle section_rep{0x501};

  LinkedViews(Vector3 parent_direction, double parent_twist, Vector3 section_direction) {
    const Handle parent_view = add_view("PARENT", parent_direction, parent_twist);
    const Handle section_view = add_view("SECTION", section_direction, 0.0);
    const Handle parent_border = add_border(parent_view);
    const Handle section_border = add_border(section_view);
    // The parent's list: a record that is no drawing view, its drawing view, then the section's.
    document.view_rep_handles[parent_rep] = {Handle{0x7777}, parent_border, parent_rep, section_rep};
    document.view_rep_handles[section_rep] = {section_border};
  }
  Handle add_view(const std::string& name, Vector3 direction, double twist) {
    View view(name);
    view.handle = document.allocate_handle();
    view.direction = direction;
    view.twist = twist;
    const Handle h = view.handle;
    EXPECT_TRUE(document.views.add(std::move(view)).has_value());
    return h;
  }
  Handle add_border(Handle view_reference) {
    DrawingView border;
    border.handle_b = view_reference;
    return document.add_entity(std::move(border)).value();
  }
};

// The arrow stem's far point of the start end: T + (offset - arrow length) h = 2.5 h without a style.
Point3f arrow_stem(const Document& document, Handle link) {
  SectionLine line = section_line({0, 0}, {10, 0}, 0.0, 0.0, "");
  line.view_handle_a = link;
  const auto items = convert_section_line(document, line, nullptr, Handle{9}, {1, 1, 1, 1}, false, 1.0f);
  return items.at(0).points.at(2);
}

TEST(SectionLine, arrows_look_along_the_section_view) {
  const double quarter = std::numbers::pi / 2.0;
  struct Case {
    const char* what;
    Vector3 parent;
    double twist;
    Vector3 section;
    Point3f stem;
  };
  const Case cases[] = {
      // A top parent view has the world axes on screen: h = -(s.x, s.y).
      {"seen from +y", {0, 0, 1}, 0.0, {0, 1, 0}, {0, -2.5f, 0}},
      {"seen from +x", {0, 0, 1}, 0.0, {4, 0, 0}, {-2.5f, 0, 0}},
      {"seen from -y", {0, 0, 1}, 0.0, {0, -1, 0}, {0, 2.5f, 0}},
      // A twisted parent turns its screen axes: a = (0, -1), b = (1, 0).
      {"twisted parent", {0, 0, 1}, quarter, {1, 0, 0}, {0, -2.5f, 0}},
      // A parent direction of zero length counts as the top view.
      {"parent of no length", {0, 0, 0}, 0.0, {0, 1, 0}, {0, -2.5f, 0}},
      // A section view looking straight along the parent's view gives no direction: the perpendicular.
      {"section along the parent", {0, 0, 1}, 0.0, {0, 0, 1}, {0, 2.5f, 0}},
      {"section of no length", {0, 0, 1}, 0.0, {0, 0, 0}, {0, 2.5f, 0}},
  };
  for (const Case& c : cases) {
    const LinkedViews drawing(c.parent, c.twist, c.section);
    const Point3f stem = arrow_stem(drawing.document, drawing.parent_rep);
    EXPECT_NEAR(stem[0], c.stem[0], 1e-5) << c.what;
    EXPECT_NEAR(stem[1], c.stem[1], 1e-5) << c.what;
  }

  // Links that lead nowhere keep the perpendicular (0, 1).
  const LinkedViews drawing({0, 0, 1}, 0.0, {0, 1, 0});
  for (Handle link : {Handle{}, Handle{0x7777}, Handle{0x600}}) {
    const Point3f stem = arrow_stem(drawing.document, link);
    EXPECT_NEAR(stem[0], 0.0f, 1e-6) << link.value;
    EXPECT_NEAR(stem[1], 2.5f, 1e-6) << link.value;
  }
  // The section view is found through the view list when the parent's list names none after its view.
  LinkedViews listed({0, 0, 1}, 0.0, {0, 1, 0});
  listed.document.view_rep_handles[listed.parent_rep].resize(2);
  EXPECT_NEAR(arrow_stem(listed.document, listed.parent_rep)[1], -2.5f, 1e-6);
}

// ---- SHAPE lookup ----

// Two shape files in a fresh folder; the fake reader knows shape "PIPE" (number 7) in b.shx only.
struct ShapeFolder {
  std::filesystem::path dir;
  ShapeFolder() {
    dir = std::filesystem::temp_directory_path() / ("vorn_shape_lookup_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* file : {"a.shx", "b.shx"}) std::ofstream(dir / file) << "shapes";
  }
  ~ShapeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  static ShapeFileReader reader(std::vector<std::string>* asked) {
    auto strokes = std::make_shared<const std::vector<std::vector<std::array<double, 2>>>>(
        std::vector<std::vector<std::array<double, 2>>>{{{0, 0}, {1, 1}}});
    ShapeFileReader r;
    r.by_number = [=](const std::filesystem::path& p, std::uint16_t n) -> ShapePolylines {
      asked->push_back(p.filename().string() + "#" + std::to_string(n));
      return p.filename() == "b.shx" && n == 7 ? strokes : nullptr;
    };
    r.by_name = [=](const std::filesystem::path& p, std::string_view name) -> ShapePolylines {
      asked->push_back(p.filename().string() + ":" + std::string(name));
      return p.filename() == "b.shx" && name == "PIPE" ? strokes : nullptr;
    };
    return r;
  }
};

TEST(ShapeLookup, styles_by_handle_name_and_the_unnamed_fallback) {
  ShapeFolder folder;
  Document document;
  document.source_path = (folder.dir / "drawing.dwg").string();
  const Handle named = add_text_style(document, "SYMBOLS", "a.shx");
  add_text_style(document, "", "a.shx");
  add_text_style(document, "", "b.shx");
  std::vector<std::string> asked;
  const ShapeFileReader reader = ShapeFolder::reader(&asked);

  // A DXF shape: no number, no style name; the unnamed styles are tried in order.
  Shape dxf;
  dxf.name = " PIPE ";
  EXPECT_TRUE(shape_for_entity(dxf, document, reader));
  EXPECT_EQ(asked, (std::vector<std::string>{"a.shx:PIPE", "b.shx:PIPE"}));

  // A style found by handle that lacks the shape does not end the search.
  asked.clear();
  Shape by_handle = dxf;
  by_handle.style_handle = named;
  by_handle.shape_number = 7;
  EXPECT_TRUE(shape_for_entity(by_handle, document, reader));
  EXPECT_EQ(asked.front(), "a.shx#7");
  EXPECT_EQ(asked.back(), "b.shx#7");

  // Number 0 is never asked for; a blank name with no number finds nothing.
  asked.clear();
  Shape zero = dxf;
  zero.shape_number = 0;
  zero.style = "symbols";
  EXPECT_TRUE(shape_for_entity(zero, document, reader));
  for (const auto& a : asked) EXPECT_EQ(a.find('#'), std::string::npos);
  Shape blank;
  EXPECT_FALSE(shape_for_entity(blank, document, reader));
  EXPECT_FALSE(shape_from_file("  ", folder.dir, 7, "PIPE", reader));
  EXPECT_FALSE(shape_from_file("missing.shx", folder.dir, 7, "PIPE", reader));

  // Without a drawing folder an absolute path still resolves.
  EXPECT_TRUE(shape_from_file((folder.dir / "b.shx").string(), std::nullopt, 7, "", reader));
}

// ---- wipeout polygons ----

TEST(WalkerVisitors, wipeout_frame) {
  Wipeout wipeout;
  wipeout.insertion_point = {100, 200, 0};
  wipeout.u_vector = {10, 0, 0};
  wipeout.v_vector = {0, 5, 0};
  const scene::ImageOutline frame = scene::clip_polygon_of_entity(wipeout);
  EXPECT_EQ(frame.points.size(), 5u);  // closed
  EXPECT_EQ(frame.origin, (std::array<double, 2>{100, 200}));
  float min_x = 1e9f, max_x = -1e9f;
  for (const auto& q : frame.points) {
    min_x = std::min(min_x, q[0]);
    max_x = std::max(max_x, q[0]);
  }
  EXPECT_NEAR(static_cast<double>(max_x - min_x), 10.0, 1e-4);
}

}  // namespace
}  // namespace vorn::convert
