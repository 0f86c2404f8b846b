// The one file over the GLU tessellator: it needs no GL context, only its header.
#include "scene/text/glyph_fill.hpp"

#include <GL/glu.h>

#include <array>
#include <deque>

namespace vorn::text {

namespace {

// Lives on the stack of triangulate_contours and reaches the callbacks as their data pointer. The
// pointers in emitted lead into vertices, so vertices must keep its elements until the triangles
// have been read out.
struct TessState {
  std::deque<std::array<GLdouble, 3>> vertices;  // stable addresses for the tessellator
  std::vector<const std::array<GLdouble, 3>*> emitted;  // three per triangle
  bool failed = false;
};

#ifndef CALLBACK
#define CALLBACK
#endif

void CALLBACK on_vertex(void* vertex, void* data) {
  auto* state = static_cast<TessState*>(data);
  state->emitted.push_back(static_cast<const std::array<GLdouble, 3>*>(vertex));
}

// GLU calls this where edges cross or points merge and takes the pointer written to out as the new
// vertex, which can later arrive in on_vertex. A vertex here is only a position, so the neighbours
// and their weights are not needed.
void CALLBACK on_combine(GLdouble coords[3], void* /*neighbours*/[4], GLfloat /*weights*/[4], void** out, void* data) {
  auto* state = static_cast<TessState*>(data);
  state->vertices.push_back({coords[0], coords[1], coords[2]});
  *out = &state->vertices.back();
}

void CALLBACK on_edge_flag(GLboolean /*flag*/, void* /*data*/) {
  // Having this callback makes the tessellator hand out separate triangles only.
}

void CALLBACK on_begin(GLenum /*type*/, void* /*data*/) {}
void CALLBACK on_end(void* /*data*/) {}

void CALLBACK on_error(GLenum /*error*/, void* data) { static_cast<TessState*>(data)->failed = true; }

using Callback = void(CALLBACK*)();

}  // namespace

std::vector<GlyphPoint> triangulate_contours(const std::vector<GlyphPolyline>& contours) {
  std::vector<GlyphPoint> out;
  bool any = false;
  for (const auto& c : contours)
    if (c.size() >= 3) any = true;
  if (!any) return out;

  GLUtesselator* tess = gluNewTess();
  if (!tess) return out;
  TessState state;
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(on_begin));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(on_end));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(on_vertex));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(on_combine));
  gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(on_edge_flag));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(on_error));
  // An inner contour running against its outer one sums to winding 0 and stays a hole, while two
  // overlapping contours of the same direction sum to 2 and stay filled.
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
  gluTessProperty(tess, GLU_TESS_TOLERANCE, 0.1);
  gluTessNormal(tess, 0.0, 0.0, 1.0);

  gluTessBeginPolygon(tess, &state);
  for (const auto& c : contours) {
    if (c.size() < 3) continue;
    gluTessBeginContour(tess);
    for (const auto& p : c) {
      state.vertices.push_back({static_cast<GLdouble>(p[0]), static_cast<GLdouble>(p[1]), 0.0});
      // The same array serves as the coordinates and as the pointer handed back to on_vertex; GLU
      // may read it until the polygon ends.
      gluTessVertex(tess, state.vertices.back().data(), &state.vertices.back());
    }
    gluTessEndContour(tess);
  }
  // Triangles may come only during this call, so emitted and failed are read after it.
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  if (state.failed) return out;

  const std::size_t whole = state.emitted.size() - state.emitted.size() % 3;
  out.reserve(whole);
  for (std::size_t i = 0; i < whole; ++i)
    out.push_back({static_cast<float>((*state.emitted[i])[0]), static_cast<float>((*state.emitted[i])[1])});
  return out;
}

}  // namespace vorn::text
