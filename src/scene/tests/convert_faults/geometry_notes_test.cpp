// The notes of the geometry converters reach the drawing's notes through the conversion's own
// callers: values that are not numbers, a spent point budget, mesh faces naming missing vertices,
// meshes drawn coarser than asked and dimension texts too long to draw. Each cause is written once
// however many entities meet it.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/acad_to_render.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/convert/geometry_reports.hpp"
#include "scene/mod/mesh_models.hpp"

namespace vorn::convert {
namespace {

using entities::GeometryNote;
using zaruziru::Vector3;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::array<float, 4> kGrey{0.5f, 0.5f, 0.5f, 1.0f};

zaruziru::LwPolyline light_polyline(double bulge, double width) {
  zaruziru::LwPolyline p;
  p.vertices.push_back({0, 0, bulge});
  p.vertices.push_back({4, 0, 0});
  p.vertices.push_back({4, 3, 0});
  p.constant_width = width;
  return p;
}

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

zaruziru::Mesh cube(int level) {
  zaruziru::Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  mesh.faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  mesh.subdivision_level = level;
  return mesh;
}

struct NoteCase {
  std::string name;
  GeometryNote note;
  // Converts the fixture as the scene does; false when it drew something it should not have.
  std::function<bool()> convert;
};

// The per-kind conversion through its entry for every entity kind: nothing drawn is expected.
std::function<bool()> draws_nothing(std::shared_ptr<zaruziru::AnyEntity> entity) {
  return [entity] {
    static const zaruziru::Document document;
    const OptionalGeometry g = entity_geometry(*entity, document);
    return !g || *g == EntityGeometry{};
  };
}

std::vector<NoteCase> note_cases() {
  std::vector<NoteCase> cases;
  cases.push_back({"light polyline with a bulge that is not a number", GeometryNote::NonFiniteValue,
                   draws_nothing(std::make_shared<zaruziru::LwPolyline>(light_polyline(kNaN, 0)))});
  cases.push_back({"light polyline with an infinite width", GeometryNote::NonFiniteValue,
                   draws_nothing(std::make_shared<zaruziru::LwPolyline>(light_polyline(0, kInf)))});
  cases.push_back({"2-D polyline with an infinite bulge", GeometryNote::NonFiniteValue,
                   draws_nothing(std::make_shared<zaruziru::Polyline2D>(old_polyline(kInf, 0)))});
  cases.push_back({"2-D polyline with a width that is not a number", GeometryNote::NonFiniteValue,
                   draws_nothing(std::make_shared<zaruziru::Polyline2D>(old_polyline(0, kNaN)))});
  {
    auto spline = std::make_shared<zaruziru::Spline>();
    spline->control_points = {{0, 0, 0}, {1, kNaN, 0}, {2, 1, 0}, {3, 1, 0}};
    cases.push_back({"spline with a control point that is not a number", GeometryNote::NonFiniteValue,
                     draws_nothing(spline)});
  }
  {
    // Weights of alternating sign put a pole in nearly every span of a curve out of any plane: each
    // pole refines to the depth limit, more pieces in all than one curve may examine.
    auto spline = std::make_shared<zaruziru::Spline>();
    spline->degree = 3;
    spline->rational = true;
    for (int i = 0; i < 2000; ++i) {
      spline->control_points.push_back({static_cast<double>(i), i % 2 ? 1.0 : -1.0, static_cast<double>(i % 3)});
      spline->weights.push_back(i % 2 ? 1.0 : -1.0);
    }
    cases.push_back({"spline with poles in its spans", GeometryNote::PointBudget, [spline] {
                       static const zaruziru::Document document;
                       return entity_geometry(*spline, document).has_value();
                     }});
  }
  {
    auto mesh = std::make_shared<zaruziru::Mesh>(cube(0));
    mesh->faces.push_back({0, 1, 9});
    cases.push_back({"mesh face naming a ninth vertex of eight", GeometryNote::FaceIndexOutOfRange, [mesh] {
                       const auto record = scene::entity_mesh_record(*mesh, kGrey);
                       return record && record->lods[0].indices.size() == 12u * 3;
                     }});
  }
  {
    auto mesh = std::make_shared<zaruziru::Mesh>(cube(4));
    cases.push_back({"mesh at level 4 held to level 1 by the drawing's triangles", GeometryNote::TriangleCap, [mesh] {
                       const auto record = scene::entity_mesh_record(*mesh, kGrey, 1);
                       return record && record->metrics.triangles == 48u;
                     }});
  }
  {
    // The style's suffix of a damaged file, read from other data.
    auto dimension = std::make_shared<zaruziru::Dimension>(zaruziru::AlignedDimension({0, 0, 0}, {10, 0, 0}));
    cases.push_back({"dimension whose text is thousands of characters long", GeometryNote::DimensionTextLength,
                     [dimension] {
                       static const zaruziru::Document document = [] {
                         zaruziru::Document d;
                         d.dim_styles.get_mut("Standard")->dimpost = std::string(5000, 'x');
                         return d;
                       }();
                       ConvertParams params;
                       params.document = &document;
                       return !convert_entity(params, *dimension).empty();
                     }});
  }
  return cases;
}

std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(GeometryNotes, each_cause_reaches_the_drawing_notes_once) {
  for (const NoteCase& c : note_cases()) {
    SCOPED_TRACE(c.name);
    forget_geometry_notes();
    testing::internal::CaptureStderr();
    const bool first = c.convert();
    const bool second = c.convert();
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first && second);
    const entities::GeometryNotes given = reported_geometry_notes();
    EXPECT_TRUE(given.has(c.note));
    EXPECT_EQ(given.bits, entities::GeometryNotes{}.bits | (1u << static_cast<unsigned>(c.note)));
    EXPECT_EQ(occurrences(written, entities::geometry_note_text(c.note)), 1u) << written;
  }
  forget_geometry_notes();
  EXPECT_TRUE(reported_geometry_notes().empty());
}

TEST(GeometryNotes, finite_polylines_give_no_note) {
  forget_geometry_notes();
  const zaruziru::Document document;
  const zaruziru::LwPolyline light = light_polyline(0.5, 0.25);
  const zaruziru::Polyline2D old = old_polyline(-1, 0);
  EXPECT_TRUE(entity_geometry(light, document));
  EXPECT_TRUE(entity_geometry(old, document));
  EXPECT_TRUE(reported_geometry_notes().empty());
}

}  // namespace
}  // namespace vorn::convert
