// The annotation readers over drawings written by other programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

#include "../support/test_drawings.hpp"
#include "entities/records/hatch.hpp"
#include "entities/records/images.hpp"
#include "entities/records/leaders.hpp"
#include "entities/records/table_entity.hpp"
#include "entities/records/texts.hpp"
#include "io/dxf/reader/dxf_reader.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

using test_support::testdata;

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave only the helper and the test body would run on without its files.
#define REQUIRE_TESTDATA() \
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings"

// A drawing that was read, or an empty document with `read` false. Tests assert `read` first, so
// that a failed read gives one clear failure and not a row of missing entities.
struct Drawing {
  Document document;
  bool read = false;

  // Finds the entity by walking the list; the first one with this handle decides. A missing handle
  // and an entity of another kind both add a failure and return null, but the test goes on, so
  // callers must assert on the pointer before using it. The pointer leads into `document` and is
  // valid only while the Drawing lives.
  template <class T>
  const T* entity(std::uint64_t handle) const {
    for (const auto& e : document.entities) {
      if (e->handle() == Handle{handle}) {
        const T* typed = e->get_if<T>();
        // The handle is printed in hex, as DXF files and the calls in these tests write it.
        if (!typed) ADD_FAILURE() << "entity " << std::hex << handle << " is of another kind";
        return typed;
      }
    }
    ADD_FAILURE() << "no entity " << std::hex << handle;
    return nullptr;
  }

  // Matches a part of the message, case included; one matching note is enough.
  bool has_note_with(std::string_view text) const {
    return std::any_of(document.notifications.entries().begin(), document.notifications.entries().end(),
                       [&](const Notification& n) { return n.message.find(text) != std::string::npos; });
  }
};

Drawing read_drawing(const char* relative) {
  auto out = read_dxf_file(testdata() / relative);
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot stand
  // in a function that returns a Drawing.
  EXPECT_TRUE(out.has_value()) << relative << ": " << (out ? "" : out.error().message());
  // The failure is already recorded above; the false flag lets the caller's ASSERT_TRUE(d.read)
  // end the test.
  if (!out) return Drawing{Document(), false};
  return Drawing{std::move(out->document), true};
}

TEST(AnnotationDrawings, HatchesOfPolylinePathsWithGradients) {
  REQUIRE_TESTDATA();
  Drawing d = read_drawing("peer-b/hatches_1.dxf");
  ASSERT_TRUE(d.read);
  const Hatch* h = d.entity<Hatch>(0x248);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->solid_fill);
  EXPECT_TRUE(h->associative);
  ASSERT_EQ(h->boundary_paths.size(), 2u);
  // The flags are sums of bits: 7 is 1 + 2 + 4 and 22 is 2 + 4 + 16. Both hold bit 2, the DXF mark
  // of a polyline path, which is why the edge below is expected to be a HatchPolylineEdge.
  EXPECT_EQ(h->boundary_paths[0].flags, 7u);
  EXPECT_EQ(h->boundary_paths[1].flags, 22u);
  EXPECT_EQ(h->boundary_paths[0].source_handles, (std::vector<Handle>{Handle{0x228}}));
  // Both calls throw on a mismatch: at(0) when the path has no edge, std::get when the edge is of
  // another type. GoogleTest reports the exception as a failure of this test.
  const auto& outer = std::get<HatchPolylineEdge>(h->boundary_paths[0].edges.at(0));
  EXPECT_TRUE(outer.closed);
  ASSERT_EQ(outer.vertices.size(), 4u);
  // Coordinates are compared exactly. They are stored as the file gives them, without arithmetic,
  // so the parsed text and the literal here must be the same double.
  EXPECT_EQ(outer.vertices[2], (HatchPolylineVertex{79.05067902444955, 26.45110240828263, 0.0}));
  EXPECT_EQ(h->style, 1);
  EXPECT_EQ(h->pixel_size, 0.0201691541254904);
  EXPECT_EQ(h->seed_points.size(), 2u);
  // The gradient switch is off, yet the colours and the name below must still be there: the reader
  // keeps gradient data whether or not the gradient is in use.
  EXPECT_FALSE(h->gradient);
  EXPECT_EQ(h->gradient_colors,
            (std::vector<HatchGradientColor>{{0.0, Color::rgb(0, 0, 255)}, {1.0, Color::rgb(255, 255, 0)}}));
  EXPECT_EQ(h->gradient_name, "LINEAR");
  EXPECT_FALSE(h->common.extra().extended_data.empty());

  // Counting over the whole document shows that the other hatches of the file came through as
  // well, not just the one looked at in detail.
  std::size_t hatches = 0;
  for (const auto& e : d.document.entities) hatches += e->is<Hatch>() ? 1 : 0;
  EXPECT_EQ(hatches, 10u);
  EXPECT_FALSE(d.has_note_with("malformed"));
}

TEST(AnnotationDrawings, PatternHatchWithLineEdges) {
  REQUIRE_TESTDATA();
  Drawing d = read_drawing("peer-a/example_2018.dxf");
  ASSERT_TRUE(d.read);
  const Hatch* h = d.entity<Hatch>(0x24F);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->common.layer.view(), "Tavolo 3");
  EXPECT_EQ(h->pattern_name, "ANGLE");
  EXPECT_FALSE(h->solid_fill);
  EXPECT_EQ(h->pattern_scale, 2.0);
  ASSERT_EQ(h->boundary_paths.size(), 1u);
  ASSERT_EQ(h->boundary_paths[0].edges.size(), 6u);
  EXPECT_EQ(std::get<HatchLineEdge>(h->boundary_paths[0].edges[0]),
            (HatchLineEdge{{1403.271282119223, 1189.00937966363}, {1394.543262823821, 1405.563510462793}}));
  EXPECT_EQ(h->boundary_paths[0].source_handles, (std::vector<Handle>{Handle{0x8E}}));
  ASSERT_EQ(h->pattern_lines.size(), 2u);
  // The file gives angles in degrees and the entity holds radians, so this value went through a
  // conversion and is compared with a tolerance of a few last digits, unlike the plain lengths
  // around it.
  EXPECT_DOUBLE_EQ(h->pattern_lines[1].angle, std::numbers::pi / 2);
  EXPECT_EQ(h->pattern_lines[1].offset.x, -13.97);
  EXPECT_EQ(h->pattern_lines[1].dash_lengths, (std::vector<double>{10.16, -3.81}));
  EXPECT_EQ(h->seed_points, (std::vector<Vector2>{{0, 0}}));

  const Tolerance* t = d.entity<Tolerance>(0x4F1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->dimension_style.view(), "ISO-25");
  EXPECT_EQ(t->insertion_point, (Vector3{9682.61740949763, 2086.095339255015, 0}));
  // Only the start is compared. The formatting codes are expected in the text as they stand in the
  // file, not resolved; the doubled backslash is a single one in the string.
  EXPECT_TRUE(t->text.starts_with("{\\Fgdt;r}%%v1%%v2"));

  const Wipeout* w = d.entity<Wipeout>(0x258);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->common.layer.view(), "Tavolo 3");
  EXPECT_EQ(w->insertion_point, (Vector3{2788.211922856368, -762.094446381714, 0}));
  EXPECT_EQ(w->u_vector, (Vector3{1757.893931278507, 0, 0}));
  EXPECT_EQ(w->clip_boundary_type, 2);
  ASSERT_EQ(w->clip_boundary.size(), 13u);
  EXPECT_EQ(w->clip_boundary[1], (Vector2{0.5, -0.0082551342292443}));
}

TEST(AnnotationDrawings, LeadersMultileadersAndImages) {
  REQUIRE_TESTDATA();
  Drawing d = read_drawing("peer-a/2018/Leader.dxf");
  ASSERT_TRUE(d.read);

  const Leader* l = d.entity<Leader>(0x72E);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->common.layer.view(), "0 @ 1");
  EXPECT_EQ(l->common.line_weight, LineWeight::from_number(5));
  EXPECT_EQ(l->common.linetype_scale, 1.5);
  EXPECT_EQ(l->dimension_style.view(), "Annotative");
  EXPECT_FALSE(l->arrowhead_enabled);
  EXPECT_TRUE(l->spline_path);
  ASSERT_EQ(l->vertices.size(), 3u);
  EXPECT_EQ(l->vertices[1], (Vector3{12.43818642667787, 12.75399576363243, 0}));
  EXPECT_EQ(l->annotation_handle, Handle{0x731});
  EXPECT_EQ(l->annotation_offset, (Vector3{0, -0.09, 0}));
  EXPECT_EQ(l->common.extra().xdictionary_handle, Handle{0x780});

  const MultiLeader* m = d.entity<MultiLeader>(0x732);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->leader_style, Handle{0xD8});
  EXPECT_EQ(m->property_override_flags, 279552);
  EXPECT_EQ(m->leader_line_weight, LineWeight::by_block());
  EXPECT_EQ(m->leader_line_color, Color::by_block());
  EXPECT_EQ(m->text_style, Handle{0x11});
  EXPECT_EQ(m->text_left_attachment, 1);
  EXPECT_EQ(m->text_attachment_point, 3);
  // An assertion that ends the test, since the next line dereferences the optional.
  ASSERT_TRUE(m->common.extra().proxy_graphics.has_value());
  EXPECT_EQ(m->common.extra().proxy_graphics->size(), 564u);
  const MLeaderContext& c = m->context;
  EXPECT_EQ(c.content_base_point, (Vector3{16.69055975846687, 14.54310949558873, 0}));
  // The context keeps colours of its own: the text is by layer here while the leader line above is
  // by block, so a mix-up of the two values would show.
  EXPECT_EQ(c.text_color, Color::by_layer());
  EXPECT_EQ(c.text_style, Handle{0x11});
  EXPECT_EQ(c.flow_direction, 5);
  EXPECT_EQ(c.plane_origin, (Vector3{20.35815762854747, 13.73800829099032, 0}));
  ASSERT_EQ(c.leaders.size(), 1u);
  EXPECT_EQ(c.leaders[0].connection_point, (Vector3{18.21036876255964, 14.54310949558873, 0}));
  EXPECT_EQ(c.leaders[0].dogleg_vector, (Vector3{-1, 0, 0}));
  ASSERT_EQ(c.leaders[0].lines.size(), 1u);
  EXPECT_EQ(c.leaders[0].lines[0].vertices, (std::vector<Vector3>{{20.35815762854747, 13.73800829099032, 0}}));
  EXPECT_EQ(c.leaders[0].lines[0].color, Color::by_block());

  const RasterImage* i = d.entity<RasterImage>(0x81B);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->width_pixels, 300.0);
  EXPECT_EQ(i->height_pixels, 168.0);
  EXPECT_EQ(i->u_vector, (Vector3{0.0276177517580896, 0, 0}));
  EXPECT_EQ(i->image_def_handle, Handle{0x80F});
  EXPECT_EQ(i->image_def_reactor_handle, Handle{0x81A});
  EXPECT_EQ(i->display_flags, 7);
  EXPECT_EQ(i->clip_boundary_type, 2);
  ASSERT_EQ(i->clip_boundary.size(), 6u);
  // Point 3 lies past the middle of the list; a reader that dropped or doubled a point before it
  // would put another value here.
  EXPECT_EQ(i->clip_boundary[3], (Vector2{299.5, 109.7211243834848}));
  EXPECT_EQ(i->common.extra().reactors, (std::vector<Handle>{Handle{0x829}}));
}

TEST(AnnotationDrawings, Tables) {
  REQUIRE_TESTDATA();
  Drawing d = read_drawing("peer-b/acad_table_simple.dxf");
  ASSERT_TRUE(d.read);
  const TableEntity* t = d.entity<TableEntity>(0x9C);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->block_name, "*T1");
  EXPECT_EQ(t->insertion_point, (Vector3{105, 145, 0}));
  EXPECT_EQ(t->table_style_handle, Handle{0x6B});
  EXPECT_EQ(t->owner_block_handle, Handle{0x9D});
  EXPECT_EQ(t->table_value_flags, 22u);
  EXPECT_EQ(t->common.extra().xdictionary_handle, Handle{0xB2});
  ASSERT_TRUE(t->common.extra().proxy_graphics.has_value());
  EXPECT_EQ(t->common.extra().proxy_graphics->size(), 2360u);
  ASSERT_EQ(t->rows.size(), 3u);
  ASSERT_EQ(t->columns.size(), 3u);
  EXPECT_EQ(t->rows[0].height, 11.0);
  EXPECT_EQ(t->rows[1].height, 9.0);
  EXPECT_EQ(t->columns[2].width, 152.0);
  // Each row must hold one cell per column, the title row included, so cells can be addressed by
  // row and column.
  for (const auto& row : t->rows) EXPECT_EQ(row.cells.size(), 3u);
  const TableCell& title = t->rows[0].cells[0];
  EXPECT_EQ(title.border_width, 3);
  ASSERT_EQ(title.contents.size(), 1u);
  // The value flags of the title hold back the text of its code 1; the display string stays.
  EXPECT_EQ(title.contents[0].value.value_text, "Title");
  EXPECT_EQ(title.contents[0].value.data_kind, 4u);
  // at(0) throws when the cell has no contents, which fails the test without reading past the end.
  EXPECT_EQ(t->rows[1].cells[0].contents.at(0).value.value_text, "1");
}

TEST(AnnotationDrawings, UnderlaysAndOleFrames) {
  REQUIRE_TESTDATA();
  Drawing underlays = read_drawing("peer-a/2004/Underlay.dxf");
  ASSERT_TRUE(underlays.read);
  const Underlay* u = underlays.entity<Underlay>(0x276);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->underlay_type, 0);
  EXPECT_EQ(u->definition_handle, Handle{0x275});
  EXPECT_EQ(u->insertion_point, (Vector3{1508.487568332031, 1954.811392707071, 0}));
  EXPECT_EQ(u->x_scale, 1.1);
  // Five degrees in the file, radians in the entity; the tolerance covers the rounding of the
  // conversion.
  EXPECT_DOUBLE_EQ(u->rotation, 5.0 * std::numbers::pi / 180.0);
  EXPECT_EQ(u->flags, 30);
  EXPECT_TRUE(u->clip_inverted);
  EXPECT_EQ(u->contrast, 67);
  EXPECT_EQ(u->fade, 12);
  ASSERT_EQ(u->clip_boundary.size(), 6u);
  EXPECT_EQ(u->clip_boundary[0], (Vector2{7.0, 3.000519187844929}));

  Drawing ole = read_drawing("peer-a/2000/TS1.dxf");
  ASSERT_TRUE(ole.read);
  const Ole2Frame* f = ole.entity<Ole2Frame>(0x255);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->description, "OLE");
  EXPECT_EQ(f->upper_left, (Vector3{30.13602472538446, -18.98882829402869, 0}));
  EXPECT_EQ(f->lower_right, (Vector3{35.27188116753285, -22.39344715050545, 0}));
  EXPECT_EQ(f->flag, 1);
  // The data starts with a presentation header and holds a compound file.
  EXPECT_TRUE(std::holds_alternative<OlePresentationHeader>(f->ole_data.prefix));
  // A compound file opens with a header of 512 bytes whose first byte is 0xD0. If the prefix were
  // cut at the wrong length, the bytes would start elsewhere and the check below would fail.
  EXPECT_GE(f->ole_data.compound_bytes.size(), 512u);
  EXPECT_EQ(f->ole_data.compound_bytes[0], 0xD0);
}

bool is_binary_dxf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // The marker text is exactly 18 characters long, which leaves no room for a terminating zero;
  // the view below therefore takes its length from the read.
  char head[18] = {};
  in.read(head, sizeof head);
  // gcount gives the bytes really read. A file that is shorter or cannot be opened yields a
  // shorter view, which compares unequal and counts as not binary.
  return std::string_view(head, static_cast<std::size_t>(in.gcount())) == "AutoCAD Binary DXF";
}

// Every record of the annotation kinds in the ENTITIES and BLOCKS sections of an ASCII drawing
// becomes an entity of its kind, and no drawing of the set gives a malformed-record note.
std::map<std::string, std::size_t> annotation_records_in(const fs::path& file) {
  // Several record names share one kind, so their counts add up: one HATCH and one MPOLYGON give
  // "Hatch" = 2. TABLE is also the name of records in the TABLES section; the section test in the
  // loop keeps those out.
  static const std::map<std::string, std::string> kinds = {
      {"HATCH", "Hatch"},         {"MPOLYGON", "Hatch"},         {"MULTILEADER", "MultiLeader"},
      {"MLEADER", "MultiLeader"}, {"LEADER", "Leader"},          {"TOLERANCE", "Tolerance"},
      {"ACAD_TABLE", "TableEntity"}, {"TABLE", "TableEntity"}, {"IMAGE", "RasterImage"},   {"WIPEOUT", "Wipeout"},
      {"PDFUNDERLAY", "Underlay"}, {"DWFUNDERLAY", "Underlay"},  {"DGNUNDERLAY", "Underlay"},
      {"OLE2FRAME", "Ole2Frame"},
  };
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();
  std::map<std::string, std::size_t> counts;
  std::string section;
  std::string previous_value;
  bool previous_was_section = false;
  std::size_t pos = 0;
  // Takes the next line without its padding and carriage return, so that "  0" compares equal to
  // "0". It returns false only at the end of the text. An empty line returns true, because an
  // empty value is half of a pair like any other and must not end the loop.
  auto next_line = [&](std::string& line) {
    if (pos >= text.size()) return false;
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    line.assign(text, pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    line.erase(0, line.find_first_not_of(' '));
    return true;
  };
  std::string code;
  std::string value;
  // Two lines are taken per turn, code and then value, which keeps the two in step; a lone code at
  // the end of the file is dropped.
  while (next_line(code) && next_line(value)) {
    // Group 2 also carries block and other names, so it names a section only directly after
    // 0/SECTION. This line must run before the next one overwrites the flag.
    if (code == "2" && previous_was_section) section = value;
    previous_was_section = code == "0" && value == "SECTION";
    if (code != "0") continue;
    if (value == "ENDSEC") section.clear();
    if (section != "ENTITIES" && section != "BLOCKS") continue;
    // A kind gets a key only when a record of it is met. The reading side counts the same way, so
    // kinds that do not occur are missing from both maps and the maps can be compared whole.
    if (auto it = kinds.find(value); it != kinds.end()) ++counts[it->second];
  }
  return counts;
}

TEST(AnnotationDrawings, EveryAnnotationRecordBecomesItsEntity) {
  REQUIRE_TESTDATA();
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(testdata())) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    // The character passes through unsigned char because std::tolower is undefined for negative
    // values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".dxf" && !is_binary_dxf(entry.path())) files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting makes failures appear in the same order on
  // each run.
  std::sort(files.begin(), files.end());
  std::size_t checked = 0;
  for (const auto& file : files) {
    auto out = read_dxf_file(file);
    // A file refused with the default options gets a second try with other reader options. One
    // that both refuse is passed over and does not fail the test, which is why the number of
    // checked files is tested at the end.
    if (!out) out = read_dxf_file(file, DxfReaderOptions{std::nullopt, true});
    if (!out) continue;
    std::map<std::string, std::size_t> read;
    for (const auto& e : out->document.entities) {
      std::string kind(entity_kind_name(e->kind()));
      if (kind == "Hatch" || kind == "MultiLeader" || kind == "Leader" || kind == "Tolerance" ||
          kind == "TableEntity" || kind == "RasterImage" || kind == "Wipeout" || kind == "Underlay" ||
          kind == "Ole2Frame") {
        ++read[kind];
      }
    }
    const std::string name = file.lexically_relative(testdata()).string();
    // Two separate counts must agree: the entities the reader made and the records a plain scan of
    // the text finds. Two records in the file and one entity in the document fail here with the
    // file's name.
    EXPECT_EQ(read, annotation_records_in(file)) << name;
    for (const auto& n : out->document.notifications.entries()) {
      EXPECT_EQ(n.message.find("malformed"), std::string::npos) << name << ": " << n.message;
    }
    ++checked;
  }
  // Without this lower limit the test would pass even if hardly a file could be read.
  EXPECT_GT(checked, 50u);
}

}  // namespace
}  // namespace zaruziru
