// The notes of the conversions: values that are not numbers (texts placed at one or laid out past
// the single-precision range among them), a spent point budget, splines of too high a degree, mesh
// faces naming missing vertices, meshes drawn coarser than asked, dimension texts too long to draw,
// and block references too large, nested too deep or holding themselves. While the open of a
// drawing gathers them, each is kept with the entity that met it and nothing is written; without a
// gathering, each cause is written once however many entities meet it.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/convert/geometry_reports.hpp"
#include "scene/mod/conversion_services.hpp"
#include "scene/mod/mesh_models.hpp"
#include "scene/mod/reached_blocks.hpp"

namespace vorn::convert {
namespace {

using entities::GeometryNote;
using zaruziru::Document;
using zaruziru::Handle;
using zaruziru::Vector3;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::array<float, 4> kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// The path is an open L through (0,0), (4,0) and (4,3). The bulge sits on the first vertex and so
// bends the first segment, while the width holds for the whole line; passing 0 for one of them
// leaves the other as the only value under test.
zaruziru::LwPolyline light_polyline(double bulge, double width) {
  zaruziru::LwPolyline p;
  p.vertices.push_back({0, 0, bulge});
  p.vertices.push_back({4, 0, 0});
  p.vertices.push_back({4, 3, 0});
  p.constant_width = width;
  return p;
}

// The same L in the older form, where width belongs to a vertex. Bulge and start width go on the
// middle vertex because a segment still follows it, from (4,0) to (4,3); on the last vertex of an
// open line they would shape nothing.
zaruziru::Polyline2D old_polyline(double bulge, double start_width) {
  zaruziru::Polyline2D p;
  for (const Vector3& at : std::vector<Vector3>{{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}) {
    zaruziru::Vertex2D v;
    v.location = at;
    p.vertices.push_back(v);
  }
  p.vertices[1].bulge = bulge;
  p.vertices[1].start_width = start_width;
  return p;
}

// Eight corners and six quads, each face wound so that its normal points outward. At level 0 that
// makes 12 triangles. Each subdivision level splits a quad into four, so level 1 gives 24 quads or
// 48 triangles and level 4 gives 1536 quads or 3072 triangles; the mesh cases below count on these
// numbers.
zaruziru::Mesh cube(int level) {
  zaruziru::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  mesh.faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  mesh.subdivision_level = level;
  return mesh;
}

zaruziru::Text text_at(Vector3 at, double height) {
  zaruziru::Text text;
  text.value = "ABC";
  text.insertion_point = at;
  text.height = height;
  return text;
}

// The record gets its handle from the same document before it is moved in. Entities name their
// block by this string, so the block has to be added before add_to is called for it.
void add_block(Document& document, const std::string& name) {
  zaruziru::BlockRecord record(name);
  record.handle = document.allocate_handle();
  (void)document.block_records.add(std::move(record));
}

// The result is dereferenced unchecked, so the named block must already be in the document. The
// entity is taken by value: a caller may pass one it goes on using, and the copy in the block has
// a handle of its own.
template <class T>
Handle add_to(Document& document, const std::string& block, T entity) {
  return *document.add_entity_to_block(std::make_shared<T>(std::move(entity)), block);
}

// A drawing and the entity of it whose conversion meets the note.
struct Fixture {
  // Shared, so a copied fixture still refers to the same document and the handle below stays valid
  // in it.
  std::shared_ptr<Document> document = std::make_shared<Document>();
  Handle noted;
};

// One way to meet one note. Both tests that walk these cases call convert twice on the same
// fixture, so it must leave the document as it found it and give the same answer each time.
struct NoteCase {
  std::string name;
  GeometryNote note;
  std::function<Fixture()> make;
  // Converts the fixture's entity as the scene does; false when it drew what it should not have.
  std::function<bool(const Fixture&)> convert;
};

// Puts the entity straight into the drawing rather than into a named block, and keeps the handle
// under which the note is expected.
template <class T>
Fixture with_entity(T entity) {
  Fixture f;
  f.noted = *f.document->add_entity(std::move(entity));
  return f;
}

// The reference points into the fixture's document and is good only while that document lives.
const zaruziru::AnyEntity& noted_entity(const Fixture& f) { return *f.document->get_entity(f.noted); }

// The per-kind conversion through its entry for every entity kind: nothing drawn is expected.
bool draws_nothing(const Fixture& f) {
  // A missing geometry and an empty one both count as nothing drawn, so the cases do not depend on
  // which of the two a conversion returns.
  const OptionalGeometry g = entity_geometry(noted_entity(f), *f.document);
  return !g || *g == EntityGeometry{};
}

// The full conversion to wires, given the document but no block cache. The text cases use it
// because their values fail in placing and laying out the strokes.
bool converts_to_nothing(const Fixture& f) {
  ConvertParams params;
  params.document = f.document.get();
  return convert_entity(params, noted_entity(f)).empty();
}

// Converted as a space's build converts references, through the space's block cache.
std::vector<WireModel> converted_with_blocks(const Fixture& f, std::uint64_t instance_budget = ConvertParams{}.instance_budget) {
  ConvertParams params;
  params.document = f.document.get();
  params.instance_budget = instance_budget;
  // The cache is built anew at each call, so a second conversion goes through the blocks again
  // instead of finding the first call's content.
  params.block_cache = scene::services::build_space_block_content(*f.document, scene::reached_blocks(*f.document), {});
  return convert_entity(params, noted_entity(f));
}

// Each case has one cause. Several share NonFiniteValue on purpose: the test without a gathering
// has to clear the memory of written causes between them.
std::vector<NoteCase> note_cases() {
  std::vector<NoteCase> cases;
  cases.push_back({"light polyline with a bulge that is not a number", GeometryNote::NonFiniteValue,
                   [] { return with_entity(light_polyline(kNaN, 0)); }, draws_nothing});
  cases.push_back({"light polyline with an infinite width", GeometryNote::NonFiniteValue,
                   [] { return with_entity(light_polyline(0, kInf)); }, draws_nothing});
  cases.push_back({"2-D polyline with an infinite bulge", GeometryNote::NonFiniteValue,
                   [] { return with_entity(old_polyline(kInf, 0)); }, draws_nothing});
  cases.push_back({"2-D polyline with a width that is not a number", GeometryNote::NonFiniteValue,
                   [] { return with_entity(old_polyline(0, kNaN)); }, draws_nothing});
  cases.push_back({"spline with a control point that is not a number", GeometryNote::NonFiniteValue,
                   [] {
                     zaruziru::Spline spline;
                     // One bad coordinate in one of four points is enough: the whole spline is
                     // expected to be left out, not just the part near that point.
                     spline.control_points = {{0, 0, 0}, {1, kNaN, 0}, {2, 1, 0}, {3, 1, 0}};
                     return with_entity(spline);
                   },
                   draws_nothing});
  cases.push_back({"text placed at a coordinate that is not a number", GeometryNote::NonFiniteValue,
                   [] { return with_entity(text_at({kNaN, 0, 0}, 2.5)); }, converts_to_nothing});
  // 1e308 is finite as a double, so a check of the stored height alone would let it pass. It
  // leaves the range only in the text layout, which works in single precision and ends near
  // 3.4e38.
  cases.push_back({"text of height 1e308", GeometryNote::NonFiniteValue,
                   [] { return with_entity(text_at({0, 0, 0}, 1e308)); }, converts_to_nothing});
  // Here the height is ordinary and the place is at fault: 1e39 is a valid double but more than a
  // float can hold.
  cases.push_back({"text placed past the single-precision range", GeometryNote::NonFiniteValue,
                   [] { return with_entity(text_at({1e39, 0, 0}, 2.5)); }, converts_to_nothing});
  cases.push_back({"spline with poles in its spans", GeometryNote::PointBudget,
                   [] {
                     // Weights of alternating sign put a pole in nearly every span of a curve out of
                     // any plane: each pole refines to the depth limit, more pieces in all than one
                     // curve may examine.
                     zaruziru::Spline spline;
                     spline.degree = 3;
                     spline.rational = true;
                     for (int i = 0; i < 2000; ++i) {
                       // The first points are (0,-1,0), (1,1,1) and (2,-1,2) with weights -1, 1
                       // and -1. Y repeats every two points and Z every three, which keeps the
                       // curve from lying in one plane.
                       spline.control_points.push_back({double(i), i % 2 ? 1.0 : -1.0, double(i % 3)});
                       spline.weights.push_back(i % 2 ? 1.0 : -1.0);
                     }
                     // Unlike the cases above, a geometry is expected here: running out of points
                     // is noted but does not make the entity vanish.
                     return with_entity(spline);
                   },
                   [](const Fixture& f) { return entity_geometry(noted_entity(f), *f.document).has_value(); }});
  cases.push_back({"spline of degree 40", GeometryNote::SplineDegree,
                   [] {
                     zaruziru::Spline spline;
                     spline.degree = 40;
                     // 41 points is degree plus one, the fewest a spline of degree 40 can have, so
                     // the degree is the only thing wrong. Z runs 0, 1, 2 to keep the points out
                     // of a plane. Something must still be drawn.
                     for (int i = 0; i < 41; ++i) spline.control_points.push_back({double(i), double(i % 2), double(i % 3)});
                     return with_entity(spline);
                   },
                   [](const Fixture& f) { return entity_geometry(noted_entity(f), *f.document).has_value(); }});
  cases.push_back({"mesh face naming a ninth vertex of eight", GeometryNote::FaceIndexOutOfRange,
                   [] {
                     zaruziru::Mesh mesh = cube(0);
                     // Valid indices run from 0 to 7, so 9 names no vertex, while 0 and 1 in the
                     // same face are good.
                     mesh.faces.push_back({0, 1, 9});
                     return with_entity(mesh);
                   },
                   [](const Fixture& f) {
                     const auto record = scene::entity_mesh_record(*f.document, noted_entity(f), kGrey);
                     // Only the bad face is dropped. The six good quads still give two triangles
                     // each, 12 triangles of three indices, 36 in all.
                     return record && record->lods[0].indices.size() == 12u * 3;
                   }});
  cases.push_back({"mesh at level 4 held to level 1 by the drawing's triangles", GeometryNote::TriangleCap,
                   [] { return with_entity(cube(4)); },
                   [](const Fixture& f) {
                     // The last argument holds the mesh to level 1 although it asks for level 4.
                     // The 48 triangles checked next are 6 quads times 4 times 2; the level asked
                     // for would have given 3072.
                     const auto record = scene::entity_mesh_record(*f.document, noted_entity(f), kGrey, 1);
                     return record && record->metrics.triangles == 48u;
                   }});
  cases.push_back({"dimension whose text is thousands of characters long", GeometryNote::DimensionTextLength,
                   [] {
                     // The style's suffix of a damaged file, read from other data.
                     Fixture f = with_entity(zaruziru::Dimension(zaruziru::AlignedDimension({0, 0, 0}, {10, 0, 0})));
                     // The suffix is set on the style inside the document after the dimension was
                     // added, so the long text arises only when the conversion puts the
                     // measurement and the style together.
                     f.document->dim_styles.get_mut("Standard")->dimpost = std::string(5000, 'x');
                     return f;
                   },
                   [](const Fixture& f) {
                     ConvertParams params;
                     params.document = f.document.get();
                     // The rest of the dimension has to survive the loss of its text.
                     return !convert_entity(params, noted_entity(f)).empty();
                   }});
  cases.push_back({"reference to a chain of forty nested blocks", GeometryNote::NestingDepth,
                   [] {
                     Fixture f;
                     // All forty blocks are made before any is filled, since each block refers to
                     // the next one: C0 holds a reference to C1, which would not exist yet in a
                     // single loop.
                     for (int i = 0; i < 40; ++i) add_block(*f.document, "C" + std::to_string(i));
                     for (int i = 0; i < 40; ++i) {
                       const std::string name = "C" + std::to_string(i);
                       add_to(*f.document, name, zaruziru::Line({double(i), 0, 0}, {double(i), 1, 0}));
                       // C39 ends the chain with a line alone, so the chain is deep but never
                       // closes on itself.
                       if (i + 1 < 40) add_to(*f.document, name, zaruziru::Insert("C" + std::to_string(i + 1), {0, 0, 0}));
                     }
                     // The note belongs to this outermost reference, not to the nested one at
                     // which the depth ran out. Every block has its own line, so the upper levels
                     // still give wires to draw.
                     f.noted = *f.document->add_entity(zaruziru::Insert("C0", {0, 0, 0}));
                     return f;
                   },
                   [](const Fixture& f) { return !converted_with_blocks(f).empty(); }});
  cases.push_back({"grid of more copies of a block than the budget allows", GeometryNote::BlockReferenceBudget,
                   [] {
                     Fixture f;
                     add_block(*f.document, "G");
                     add_to(*f.document, "G", zaruziru::Line({0, 0, 0}, {1, 1, 0}));
                     zaruziru::Insert grid("G", {0, 0, 0});
                     // 20 rows by 20 columns are 400 copies, four times the budget of 100 given at
                     // the conversion. Drawn out, they would give at least 800 points; the closed
                     // box standing in for them has four corners and the first one again.
                     grid.row_count = 20;
                     grid.column_count = 20;
                     grid.row_spacing = 2;
                     grid.column_spacing = 2;
                     f.noted = *f.document->add_entity(grid);
                     return f;
                   },
                   [](const Fixture& f) {
                     std::size_t points = 0;
                     for (const WireModel& wire : converted_with_blocks(f, 100)) points += wire.points.size();
                     return points == 5;  // the grid's box
                   }});
  cases.push_back({"dimension whose block holds a dimension of the same block", GeometryNote::OwnerBlockRefused,
                   [] {
                     Fixture f;
                     add_block(*f.document, "*D1");
                     zaruziru::Dimension inner(zaruziru::AlignedDimension({0, 0, 0}, {10, 0, 0}));
                     inner.base().block_name = "*D1";
                     // The dimension is copied into the very block it names. This inner copy is
                     // the one that must be refused and noted; the copy added to the drawing below
                     // has a different handle and is the one converted.
                     f.noted = add_to(*f.document, "*D1", inner);
                     add_to(*f.document, "*D1", zaruziru::Line({0, 0, 0}, {10, 0, 0}));
                     (void)f.document->add_entity(inner);
                     return f;
                   },
                   [](const Fixture& f) {
                     ConvertParams params;
                     params.document = f.document.get();
                     // The outer dimension's handle was not kept, so it is found as the dimension
                     // that is not the noted one. It must still draw, from the line in its block
                     // for instance, and finding no such dimension fails the case.
                     for (const auto& e : f.document->entities)
                       if (e->kind() == zaruziru::EntityKind::Dimension && e->handle() != f.noted)
                         return !convert_entity(params, *e).empty();
                     return false;
                   }});
  return cases;
}

// Counts matches that do not overlap, since each search starts after the previous match. The part
// must not be empty, or the search would stay in one place and never end.
std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(GeometryNotes, each_cause_is_gathered_with_the_entity_that_met_it) {
  for (const NoteCase& c : note_cases()) {
    SCOPED_TRACE(c.name);
    const Fixture f = c.make();
    NotedEntities expected;
    // The expected set is built by hand with one note under one handle, so the comparison also
    // fails if a note lands on another entity or a second kind of note comes along.
    expected.add(f.noted, [&] {
      entities::GeometryNotes notes;
      notes.add(c.note);
      return notes;
    }());
    testing::internal::CaptureStderr();
    NotedEntities noted;
    {
      // The gathering acts only while it is in scope. Its notes are copied out before the block
      // closes, and the conversion runs twice to show that a repeated note on the same entity adds
      // nothing.
      const NotesGathering gathering(*f.document);
      EXPECT_TRUE(c.convert(f));
      EXPECT_TRUE(c.convert(f));
      noted = gathering.noted();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(noted == expected);
  }
}

TEST(GeometryNotes, without_a_gathering_each_cause_is_written_once) {
  for (const NoteCase& c : note_cases()) {
    SCOPED_TRACE(c.name);
    const Fixture f = c.make();
    // Which causes were already written is remembered beyond one conversion. Without this call,
    // the second case with NonFiniteValue would write nothing and its count would be 0.
    forget_geometry_notes();
    testing::internal::CaptureStderr();
    const bool first = c.convert(f);
    const bool second = c.convert(f);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first && second);
    EXPECT_EQ(occurrences(written, entities::geometry_note_text(c.note)), 1u) << written;
    // The prefix is counted too, so one extra line about some other cause would fail the case even
    // though the expected text appears once.
    EXPECT_EQ(occurrences(written, "convert: "), 1u) << written;
  }
  // Clears what the last case left, so that later tests in the same process start with nothing
  // written.
  forget_geometry_notes();
}

// A gathering takes in only the conversions of its own drawing: another drawing's, converted on
// the window's thread meanwhile, go to the standard error stream.
TEST(GeometryNotes, a_gathering_takes_in_its_own_drawing_alone) {
  // Both drawings carry the same damage, so only the document they belong to can decide where the
  // note goes.
  const Fixture gathered = with_entity(light_polyline(kNaN, 0));
  const Fixture other = with_entity(light_polyline(kNaN, 0));
  forget_geometry_notes();
  testing::internal::CaptureStderr();
  const NotesGathering gathering(*gathered.document);
  EXPECT_TRUE(draws_nothing(other));
  const std::string written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(occurrences(written, entities::geometry_note_text(GeometryNote::NonFiniteValue)), 1u) << written;
  EXPECT_TRUE(gathering.noted() == NotedEntities{});
  forget_geometry_notes();
}

TEST(GeometryNotes, each_kind_is_one_line_with_its_count_and_first_entity) {
  Document document;
  // The empty splines are never converted here; the lines need only each entity's kind and handle.
  const Handle first = *document.add_entity(zaruziru::Spline{});
  const Handle second = *document.add_entity(zaruziru::Spline{});
  const Handle mesh = *document.add_entity(cube(0));
  NotedEntities noted;
  entities::GeometryNotes degree;
  degree.add(GeometryNote::SplineDegree);
  entities::GeometryNotes faces;
  faces.add(GeometryNote::FaceIndexOutOfRange);
  // Met out of handle order, and the first spline twice.
  noted.add(second, degree);
  noted.add(mesh, faces);
  noted.add(first, degree);
  noted.add(first, degree);
  const std::string spline_text(entities::geometry_note_text(GeometryNote::SplineDegree));
  const std::string face_text(entities::geometry_note_text(GeometryNote::FaceIndexOutOfRange));
  // The line for the mesh comes first although its note was added second, so lines do not follow
  // the order of meeting. The spline line counts 2, not 3, and names the lower handle even though
  // the other spline was noted first. A cause met by a single entity gets no count.
  EXPECT_EQ(noted_entity_lines(document, noted),
            (std::vector<std::string>{face_text + " (Mesh " + mesh.to_display() + ")",
                                      spline_text + " (2 entities, the first Spline " + first.to_display() + ")"}));
}

// The counterpart to the cases above: a bulge of either sign, up to the half circle that -1 stands
// for, and a real width must be drawn without any note.
TEST(GeometryNotes, finite_polylines_give_no_note) {
  const Fixture light = with_entity(light_polyline(0.5, 0.25));
  const Fixture old = with_entity(old_polyline(-1, 0));
  for (const Fixture* f : {&light, &old}) {
    const NotesGathering gathering(*f->document);
    EXPECT_TRUE(entity_geometry(noted_entity(*f), *f->document));
    EXPECT_TRUE(gathering.noted() == NotedEntities{});
  }
}

}  // namespace
}  // namespace vorn::convert
