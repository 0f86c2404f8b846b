#include "scene/geometry/sweep_tessellator.hpp"

#include <GL/glu.h>

#include <cmath>
#include <deque>
#include <memory>

namespace vorn::entities {

namespace {

// A corner as the tessellator holds it: plane coordinates relative to the first corner (so that
// coordinates far from the origin keep their precision) and the point in space it stands for.
struct SweepVertex {
  GLdouble coords[3];
  Vector3 point;
};

struct SweepRun {
  std::vector<SweepVertex> corners;  // sized once, before the tessellator takes pointers into it
  std::deque<SweepVertex> created;   // a deque: it grows while the tessellator holds pointers into it
  std::vector<Vector3> triangles;
  bool failed = false;
};

struct TessellatorDeleter {
  void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

void on_vertex(void* vertex, void* run) {
  static_cast<SweepRun*>(run)->triangles.push_back(static_cast<SweepVertex*>(vertex)->point);
}

// Registered only so that the tessellator hands out separate triangles, never fans or strips.
void on_edge_flag(GLboolean, void*) {}

void on_begin(GLenum, void*) {}

void on_end(void*) {}

void on_error(GLenum, void* run) { static_cast<SweepRun*>(run)->failed = true; }

// A crossing of two edges: a new corner weighted from the (up to) four corners around it.
void on_combine(GLdouble coords[3], void* vertex_data[4], GLfloat weights[4], void** out, void* run_data) {
  auto* run = static_cast<SweepRun*>(run_data);
  SweepVertex created{{coords[0], coords[1], coords[2]}, {}};
  for (int i = 0; i < 4; ++i) {
    if (vertex_data[i] == nullptr) continue;
    created.point += static_cast<const SweepVertex*>(vertex_data[i])->point * static_cast<double>(weights[i]);
  }
  run->created.push_back(created);
  *out = &run->created.back();
}

GLUtesselator* thread_tessellator() {
  thread_local std::unique_ptr<GLUtesselator, TessellatorDeleter> tessellator = [] {
    std::unique_ptr<GLUtesselator, TessellatorDeleter> t(gluNewTess());
    if (!t) return t;
    using Callback = _GLUfuncptr;
    gluTessCallback(t.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&on_begin));
    gluTessCallback(t.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&on_vertex));
    gluTessCallback(t.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&on_edge_flag));
    gluTessCallback(t.get(), GLU_TESS_END_DATA, reinterpret_cast<Callback>(&on_end));
    gluTessCallback(t.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&on_error));
    gluTessCallback(t.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&on_combine));
    gluTessProperty(t.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessProperty(t.get(), GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    gluTessProperty(t.get(), GLU_TESS_TOLERANCE, 0.0);
    gluTessNormal(t.get(), 0.0, 0.0, 1.0);
    return t;
  }();
  return tessellator.get();
}

bool finite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

std::optional<std::vector<Vector3>> sweep_tessellate(std::span<const std::span<const Vector3>> contours,
                                                     const PolygonAxes& axes) {
  const Vector3* first = nullptr;
  for (const auto& contour : contours) {
    for (const Vector3& p : contour) {
      if (!finite(p)) return std::nullopt;
      if (!first) first = &p;
    }
  }
  if (!first) return std::vector<Vector3>{};
  const double u0 = axes.along_u(*first), v0 = axes.along_v(*first);
  // The tessellator refuses coordinates beyond 1e150; plane coordinates that large cannot be
  // filled meaningfully anyway.
  constexpr double kMaxCoordinate = 1e150;

  GLUtesselator* tessellator = thread_tessellator();
  if (!tessellator) return std::nullopt;
  SweepRun run;
  std::size_t corners = 0;
  for (const auto& contour : contours) corners += contour.size();
  run.corners.reserve(corners);
  for (const auto& contour : contours) {
    for (const Vector3& p : contour) {
      const double u = axes.along_u(p) - u0, v = axes.along_v(p) - v0;
      if (!(std::abs(u) < kMaxCoordinate) || !(std::abs(v) < kMaxCoordinate)) return std::nullopt;
      run.corners.push_back(SweepVertex{{u, v, 0.0}, p});
    }
  }
  // Corners and holes without crossings give corners + 2 x holes - 2 triangles.
  run.triangles.reserve(3 * (corners + 2 * contours.size()));
  gluTessBeginPolygon(tessellator, &run);
  std::size_t next = 0;
  for (const auto& contour : contours) {
    if (contour.empty()) continue;
    gluTessBeginContour(tessellator);
    for (std::size_t i = 0; i < contour.size(); ++i, ++next) {
      SweepVertex& vertex = run.corners[next];
      gluTessVertex(tessellator, vertex.coords, &vertex);
    }
    gluTessEndContour(tessellator);
  }
  gluTessEndPolygon(tessellator);
  if (run.failed || run.triangles.size() % 3 != 0) return std::nullopt;
  return std::move(run.triangles);
}

}  // namespace vorn::entities
