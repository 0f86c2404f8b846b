// POLYLINE with VERTEX and SEQEND records, and LWPOLYLINE.
#include <gtest/gtest.h>

#include "../support/record_reads.hpp"
#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"

namespace zaruziru::entity_test {

using namespace test_support;
namespace {

using namespace entity_reading;

// Builds one VERTEX record. The extra pairs go last, so a code repeated in them comes after the
// fixed one and can override it.
PairList vertex(const char* x, const char* y, const char* flags, PairList more = {}) {
  PairList v{{0, "VERTEX"}, {10, x}, {20, y}, {70, flags}};
  v.insert(v.end(), more.begin(), more.end());
  return v;
}

// Joins the header, the vertices and a SEQEND with handle FF into one pair list. The header
// carries its own group 0 only when the list is meant for the section reader; read_record_with
// wants it left out.
PairList polyline(PairList head, std::vector<PairList> vertices, bool seqend = true) {
  PairList out = head;
  for (auto& v : vertices) out.insert(out.end(), v.begin(), v.end());
  if (seqend) out.insert(out.end(), {{0, "SEQEND"}, {5, "FF"}, {330, "1"}, {8, "0"}});
  return out;
}

// Reads the record and unwraps the entity, whose type is decided only while reading. A failed read
// gives null, so callers check the pointer before asking for a kind.
EntityPtr read_polyline_pairs(const PairList& pairs) {
  auto read = read_record_with(read_polyline, pairs);
  return read ? *read : nullptr;
}

TEST(Polylines, WithoutVerticesItEndsAtTheNextRecord) {
  // The 66 announces vertices but none follow. The reader must stop at the next group 0 and leave
  // it in place, which read_record_with checks.
  auto e = read_polyline_pairs({{66, "1"}, {70, "0"}});
  ASSERT_TRUE(e && e->is<Polyline2D>());
  EXPECT_TRUE(e->get_if<Polyline2D>()->vertices.empty());
}

TEST(Polylines, ThreeDPolylineKeepsVertexLayersAndHandles) {
  // 9 = 8 + 1: bit 8 makes it a 3D polyline and bit 1 closes it. The layer "V" belongs to the
  // first vertex only and must not replace the "P" of the polyline.
  auto e = read_polyline_pairs(
      polyline({{70, "9"}, {8, "P"}}, {vertex("1", "2", "32", {{5, "A1"}, {8, "V"}, {30, "3"}}), vertex("4", "5", "32")}));
  ASSERT_TRUE(e && e->is<Polyline3D>());
  const auto& p = *e->get_if<Polyline3D>();
  EXPECT_TRUE(p.closed);
  EXPECT_EQ(p.common.layer.view(), "P");
  ASSERT_EQ(p.vertices.size(), 2u);
  EXPECT_EQ(p.vertices[0].layer.view(), "V");
  EXPECT_EQ(p.vertices[0].handle, Handle{0xA1});
  EXPECT_EQ(p.vertices[0].location, (Vector3{1, 2, 3}));
  EXPECT_EQ(p.vertices[0].flags, 32);
  // A VERTEX without group 5 has no handle, which is kept apart from a handle of zero.
  EXPECT_EQ(p.vertices[1].handle, std::nullopt);
}

// Every kind of POLYLINE keeps the handles of its VERTEX records and of its SEQEND, so that a save
// writes them under the same handles; a vertex without one stays without.
TEST(Polylines, EveryKindKeepsItsVertexAndSequenceEndHandles) {
  struct Case {
    const char* flags;
    const char* vertex_flags;
  };
  // Each row pairs the header flags that select a kind (0 for 2D, 8 for 3D, 16 for a polygon mesh,
  // 64 for a polyface mesh) with the vertex flags that suit it. The 71 and 72 counts matter only
  // to the meshes.
  for (const Case& c : {Case{"0", "0"}, Case{"8", "32"}, Case{"16", "64"}, Case{"64", "192"}}) {
    SCOPED_TRACE(c.flags);
    auto e = read_polyline_pairs(polyline(
        {{70, c.flags}, {71, "2"}, {72, "1"}},
        {vertex("1", "2", c.vertex_flags, {{5, "A1"}}), vertex("3", "4", c.vertex_flags)}));
    ASSERT_TRUE(e);
    std::vector<Handle> vertices;
    std::optional<Handle> seqend;
    // The first two kinds store an optional handle per vertex, the meshes a plain one in the
    // common data. Turning a missing handle into Handle{} lets one expectation below cover all
    // four. If no branch matched, the list would stay empty and the comparison would fail.
    if (const auto* p = e->get_if<Polyline2D>()) {
      for (const auto& v : p->vertices) vertices.push_back(v.handle.value_or(Handle{}));
      seqend = p->seqend_handle;
    } else if (const auto* p3 = e->get_if<Polyline3D>()) {
      for (const auto& v : p3->vertices) vertices.push_back(v.handle.value_or(Handle{}));
      seqend = p3->seqend_handle;
    } else if (const auto* mesh = e->get_if<PolygonMesh>()) {
      for (const auto& v : mesh->vertices) vertices.push_back(v.common.handle);
      seqend = mesh->seqend_handle;
    } else if (const auto* face_mesh = e->get_if<PolyfaceMesh>()) {
      for (const auto& v : face_mesh->vertices) vertices.push_back(v.common.handle);
      seqend = face_mesh->seqend_handle;
    }
    EXPECT_EQ(vertices, (std::vector<Handle>{Handle{0xA1}, Handle{}}));
    EXPECT_EQ(seqend, Handle{0xFF});
  }
}

TEST(Polylines, PolygonMeshKeepsOneVertexPerRecord) {
  // The vertices form one flat list in record order; the 2 by 2 grid exists only through the
  // counts in 71 and 72.
  auto e = read_polyline_pairs(polyline({{70, "16"}, {71, "2"}, {72, "2"}, {73, "4"}, {74, "5"}, {75, "6"}},
                                        {vertex("0", "0", "64"), vertex("1", "0", "64"), vertex("0", "1", "64"),
                                         vertex("1", "1", "64")}));
  ASSERT_TRUE(e && e->is<PolygonMesh>());
  const auto& m = *e->get_if<PolygonMesh>();
  EXPECT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.vertices[3].location, (Vector3{1, 1, 0}));
  EXPECT_EQ(m.vertices[3].flags, 64);
  EXPECT_EQ(m.m_count, 2);
  EXPECT_EQ(m.n_density, 5);
  EXPECT_EQ(m.smooth_surface_type, 6);
  EXPECT_EQ(m.flags, 16);
}

TEST(Polylines, PolyfaceMeshSortsVerticesAndFaces) {
  // 192 = 128 + 64 marks a vertex with a position, 128 alone a face with indices in 71 to 74. The
  // header announces one face in 72, yet both face records are kept.
  auto e = read_polyline_pairs(polyline(
      {{70, "64"}, {71, "3"}, {72, "1"}, {210, "1"}, {220, "0"}, {230, "0"}},
      {vertex("0", "0", "192", {{5, "B1"}, {62, "1"}}), vertex("1", "0", "192"), vertex("0", "1", "192"),
       vertex("0", "0", "128", {{71, "1"}, {72, "2"}, {73, "-3"}}),
       vertex("0", "0", "128", {{71, "1"}, {72, "2"}, {73, "3"}, {62, "5"}, {420, "255"}})}));
  ASSERT_TRUE(e && e->is<PolyfaceMesh>());
  const auto& m = *e->get_if<PolyfaceMesh>();
  ASSERT_EQ(m.vertices.size(), 3u);
  EXPECT_EQ(m.vertices[1].location, (Vector3{1, 0, 0}));
  EXPECT_EQ(m.vertices[0].flags, 192);
  EXPECT_EQ(m.vertices[0].common.handle, Handle{0xB1});
  ASSERT_EQ(m.faces.size(), 2u);
  // A face without a colour of its own stores none, rather than a default colour.
  EXPECT_EQ(m.faces[0].color, std::nullopt);
  // The negative sign of the third index is kept, and the missing fourth index is 0, so a triangle
  // still fills an array of four.
  EXPECT_EQ(m.faces[0].vertex_indices, (std::array<std::int16_t, 4>{1, 2, -3, 0}));
  EXPECT_EQ(m.faces[0].flags, 128);
  EXPECT_EQ(m.faces[1].color, Color::rgb(0, 0, 255));
  EXPECT_EQ(m.flags, 64);
  // The record gives (1, 0, 0) in 210 to 230, but the mesh keeps the default normal.
  EXPECT_EQ(m.normal, (Vector3{0, 0, 1}));
}

TEST(Polylines, FaceRecordsMakeAPolyfaceWhateverTheFlags) {
  // Flags of 0 would mean a 2D polyline, but one vertex record marked 128 is enough to change the
  // kind. The type can therefore be settled only after the vertices are read.
  auto e = read_polyline_pairs(polyline({{70, "0"}}, {vertex("0", "0", "128", {{71, "1"}})}));
  ASSERT_TRUE(e && e->is<PolyfaceMesh>());
}

TEST(Polylines, TwoDWidthsFromTheVerticesOrTheDefaults) {
  // No vertex has a width of its own, so the header widths stay as defaults and are also copied to
  // each vertex.
  auto plain = read_polyline_pairs(polyline({{40, "1.0"}, {41, "2.0"}}, {vertex("0", "0", "0"), vertex("1", "0", "0")}));
  ASSERT_TRUE(plain && plain->is<Polyline2D>());
  const auto& p = *plain->get_if<Polyline2D>();
  EXPECT_EQ(p.default_start_width, 1.0);
  EXPECT_EQ(p.default_end_width, 2.0);
  EXPECT_EQ(p.vertices[1].start_width, 1.0);
  EXPECT_EQ(p.vertices[1].end_width, 2.0);

  // One width on one vertex changes the outcome: the defaults become 0 and the header widths live
  // on only in the vertices. The first vertex has its own start of 0.5 and takes 2.0 for the
  // missing end; the second has neither and takes its start of 1.0 from the header.
  auto own = read_polyline_pairs(polyline({{40, "1.0"}, {41, "2.0"}},
                                          {vertex("0", "0", "0", {{40, "0.5"}, {42, "0.25"}, {50, "30"}}),
                                           vertex("1", "0", "0")}));
  const auto& q = *own->get_if<Polyline2D>();
  EXPECT_EQ(q.default_start_width, 0.0);
  EXPECT_EQ(q.default_end_width, 0.0);
  EXPECT_EQ(q.vertices[0].start_width, 0.5);
  EXPECT_EQ(q.vertices[0].end_width, 2.0);
  EXPECT_EQ(q.vertices[0].bulge, 0.25);
  EXPECT_EQ(q.vertices[0].tangent_direction, 30.0);
  EXPECT_EQ(q.vertices[1].start_width, 1.0);
}

TEST(Polylines, SmoothSurfaceTypeKeepsOnlyKnownValues) {
  // 5, 6 and 8 pass unchanged. 7 lies between known values and still becomes 0, so a range check
  // would not be enough.
  const std::pair<const char*, int> cases[] = {{"7", 0}, {"6", 6}, {"5", 5}, {"8", 8}, {"1", 0}};
  for (const auto& [text, expected] : cases) {
    auto e = read_polyline_pairs(polyline({{70, "8"}, {75, text}}, {}));
    EXPECT_EQ(e->get_if<Polyline3D>()->smooth_surface_type, expected) << text;
  }
}

TEST(Polylines, VertexRecordReadsNoCommonData) {
  // Extended data and an unclosed 102 group inside a vertex are passed over pair by pair. The 10
  // "5" after them still counts as the x of the vertex and replaces 1, and the open group does not
  // swallow the SEQEND.
  auto e = read_polyline_pairs(polyline(
      {{70, "8"}}, {vertex("1", "1", "32", {{1001, "APP"}, {1000, "x"}, {10, "5"}, {102, "{ACAD_REACTORS"}})}));
  const auto& p = *e->get_if<Polyline3D>();
  ASSERT_EQ(p.vertices.size(), 1u);
  EXPECT_EQ(p.vertices[0].location, (Vector3{5, 1, 0}));
}

TEST(Polylines, EndOfStreamInsideAVertexKeepsIt) {
  // The stream is built by hand because read_record_with would add a further record, and here the
  // input must stop in the middle of the vertex.
  Snippet s({{70, "8"}, {0, "VERTEX"}, {10, "1"}, {20, "2"}});
  auto e = read_polyline(s.section);
  ASSERT_TRUE(e);
  EXPECT_EQ((*e)->get_if<Polyline3D>()->vertices.size(), 1u);
}

TEST(Polylines, SeqendIsConsumedAndTheNextRecordStartsCleanly) {
  auto read = read_section_pairs(polyline({{0, "POLYLINE"}, {70, "8"}}, {vertex("1", "1", "32")}));
  // read_section_pairs ends at the end of the stream; add a following record by hand.
  auto both = read_section_pairs([] {
    // The header includes its group 0 here, since the section reader needs it to choose the
    // reader.
    PairList p = polyline({{0, "POLYLINE"}, {70, "8"}}, {vertex("1", "1", "32")});
    p.insert(p.end(), {{0, "LINE"}, {8, "after"}, {0, "ENDSEC"}});
    return p;
  }());
  auto list = entities_of(both.document);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[0]->is<Polyline3D>());
  // The layer "after" shows that the LINE was read from its own first pair, with nothing left over
  // from the SEQEND, which carries layer "0".
  EXPECT_EQ(list[1]->get_if<Line>()->common.layer.view(), "after");
  // VERTEX and SEQEND records are part of the polyline and do not add to the count: one POLYLINE
  // and one LINE make 2.
  EXPECT_EQ(both.records, 2u);
  EXPECT_EQ(entities_of(read.document).size(), 1u);
}

// --- LWPOLYLINE ---------------------------------------------------------------------------------

TEST(LwPolylines, VerticesAreTheXYPairsFound) {
  // Group 90 promises five vertices, but the pairs make three, and three are stored.
  auto p = read_record_with(read_lwpolyline, {{90, "5"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}, {10, "1"}, {20, "1"}});
  EXPECT_EQ(p->vertices.size(), 3u);
}

TEST(LwPolylines, PerVertexCodesBelongToTheLastVertex) {
  // The first 40 comes before any vertex and is lost. 10 "1" has no 20 before the next 10 and is
  // dropped; 10 "2" with 20 "3" makes a vertex, which then takes the widths 0.5 and 0.75. The 20
  // "7" has no open 10 and changes nothing. "abc" is not a number, so the bulge stays 0, and 91
  // gives the second vertex its 7.
  auto p = read_record_with(read_lwpolyline, {{40, "9"},
                                              {10, "1"},
                                              {10, "2"},
                                              {20, "3"},
                                              {40, "0.5"},
                                              {41, "0.75"},
                                              {20, "7"},
                                              {10, "4"},
                                              {20, "5"},
                                              {42, "abc"},
                                              {91, "7"}});
  ASSERT_EQ(p->vertices.size(), 2u);
  EXPECT_EQ(p->vertices[0], (LwVertex{2, 3, 0, 0.5, 0.75, 0}));
  EXPECT_EQ(p->vertices[1], (LwVertex{4, 5, 0, 0, 0, 7}));
}

TEST(LwPolylines, FlagsAndValues) {
  // 129 = 128 + 1 sets both; bit 1 is closed and bit 128 is plinegen, each checked alone as well.
  const std::pair<const char*, std::pair<bool, bool>> flags[] = {
      {"129", {true, true}}, {"1", {true, false}}, {"128", {false, true}}, {"0", {false, false}}};
  for (const auto& [text, expected] : flags) {
    auto p = read_record_with(read_lwpolyline, {{70, text}});
    EXPECT_EQ(p->closed, expected.first) << text;
    EXPECT_EQ(p->plinegen, expected.second) << text;
  }
  auto p = read_record_with(read_lwpolyline, {{38, "1.5"}, {39, "2"}, {43, "0.1"}, {210, "0"}, {220, "0"}, {230, "-1"},
                                              {62, "4"}, {370, "-3"}, {8, "LW"}});
  EXPECT_EQ(p->elevation, 1.5);
  EXPECT_EQ(p->thickness, 2.0);
  EXPECT_EQ(p->constant_width, 0.1);
  EXPECT_EQ(p->normal, (Vector3{0, 0, -1}));
  EXPECT_EQ(p->common.color, Color::index(4));
  // -3 is not a weight in itself but stands for the default line weight.
  EXPECT_EQ(p->common.line_weight, LineWeight::default_weight());
  EXPECT_EQ(p->common.layer.view(), "LW");
}

TEST(LwPolylines, VertexCountKeepsNoRoomBeyondTheVerticesRead) {
  // Reserving room for two billion vertices would take many gigabytes, so the capacity must follow
  // what is read and not the count in group 90.
  auto p = read_record_with(read_lwpolyline, {{90, "2000000000"}, {10, "1"}, {20, "1"}});
  EXPECT_EQ(p->vertices.size(), 1u);
  EXPECT_LT(p->vertices.capacity(), 100u);
  // Far more pairs follow than this record holds: the promised count does not stay reserved.
  PairList pairs{{90, "2000000000"}, {10, "1"}, {20, "1"}, {0, "LINE"}};
  // These pairs belong to the LINE record, not to the polyline. A limit taken from the pairs left
  // in the stream would still allow thousands of vertices, and the bound of 100 below would catch
  // it.
  for (int i = 0; i < 5000; ++i) pairs.emplace_back(999, "filler");
  Snippet s(pairs);
  auto q = read_lwpolyline(s.section);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->vertices.size(), 1u);
  EXPECT_LT(q->vertices.capacity(), 100u);
}

}  // namespace
}  // namespace zaruziru::entity_test
