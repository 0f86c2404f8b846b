#pragma once

// Whether one drawn primitive lies under a window point or inside a window rectangle. Every test
// carries world coordinates into window pixels through the view first and compares in pixels, so
// tolerances are screen distances at any zoom. Rectangles and boxes are closed (edges count); a
// comparison with NaN is false, so nothing with a NaN coordinate ever matches.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "vorn_core/geometry/hatch_model.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/pick/pick_view.hpp"

namespace vorn::pick {

using HandleSet = std::unordered_set<std::uint64_t>;

// The start of every search for a smallest distance or area.
inline constexpr float kLargestFloat = std::numeric_limits<float>::max();

// The parts of a triangle mesh that the tests read: vertices in high and low parts and three
// indices per triangle.
struct MeshView {
  std::span<const Point3f> verts;
  std::span<const Point3f> verts_low;
  std::span<const std::uint32_t> indices;
};

// Even-odd rule over rings: an entry whose x or y is not finite ends a ring; a ring closes back to
// its first entry when it has at least three.
bool point_in_polygon(WindowPoint p, std::span<const WindowPoint> entries);

// Distance in pixels from p to the segment a-b (to a when the segment is shorter than 1e-3 px).
float point_segment_distance(WindowPoint p, WindowPoint a, WindowPoint b);

// Strictly opposite sides both ways: touching or collinear segments do not cross.
bool segments_cross(WindowPoint a, WindowPoint b, WindowPoint c, WindowPoint d);

bool inside_rect(WindowPoint p, const WindowRect& rect);
// The rectangle spanned by two corners; where one coordinate is NaN the other is taken.
WindowRect rect_from_corners(WindowPoint a, WindowPoint b);
// Corners c0 (min, min), c1 (max, min), c2 (max, max), c3 (min, max).
std::array<WindowPoint, 4> rect_corners(const WindowRect& rect);
bool segment_crosses_rect(WindowPoint a, WindowPoint b, const WindowRect& rect);

// True when the wire's box, projected, lies farther than the radius from the point (strictly).
bool aabb_misses_point(const std::array<float, 4>& aabb, WindowPoint p, float radius, const PickView& view);
// The unbounded box: min x and min y -infinity, max x and max y +infinity.
bool is_unbounded_box(const std::array<float, 4>& aabb);

// The first triangle (three consecutive vertices) containing the point: its mean depth.
std::optional<float> point_in_triangles(WindowPoint p, std::span<const Point3f> verts, std::span<const Point3f> low,
                                        const PickView& view);
// The smallest window box area of the glyph quads containing the point.
std::optional<float> point_in_text_quads(WindowPoint p, std::span<const TextVertex> verts, const PickView& view);

// The boundary's entries projected; an entry that is not finite becomes (NaN, NaN).
std::vector<WindowPoint> project_hatch_boundary(const HatchModel& hatch, const PickView& view);
bool point_in_hatch(WindowPoint p, const HatchModel& hatch, const PickView& view);
bool hatch_in_rect(WindowPoint a, WindowPoint b, bool crossing, const HatchModel& hatch, const PickView& view);

bool triangle_meets_rect(WindowPoint t0, WindowPoint t1, WindowPoint t2, const WindowRect& rect);
// The six vertices of the glyph quad starting at text vertex i, or none when fewer remain.
std::optional<std::array<WindowPoint, 6>> project_text_quad(const WireModel& wire, std::size_t first,
                                                            const PickView& view);
// Whether a test point lies in a triangle of the indexed points; triangles naming a point past the
// end are passed over.
bool corners_in_triangles(std::span<const WindowPoint> points, std::span<const std::uint32_t> indices,
                          std::span<const WindowPoint> tests);

// The handle when the mesh is selected by the rectangle, else nothing.
std::vector<std::uint64_t> pick_rect_test(WindowPoint a, WindowPoint b, bool crossing, std::uint64_t handle,
                                          const MeshView* mesh, const PickView& view);
// The wire's name when the rectangle selects it.
const std::string* wire_in_rect(const WireModel& wire, const WindowRect& rect, bool crossing, const PickView& view);
bool hatch_entry_in_rect(std::uint64_t handle, const HatchModel& hatch, const HandleSet* candidates, WindowPoint a,
                         WindowPoint b, bool crossing, const PickView& view);

// What places a model point on the sheet through one paper viewport.
struct SheetProjection {
  std::array<double, 3> target{};
  std::array<double, 3> right{};
  std::array<double, 3> up{};
  bool perspective = false;
  std::array<double, 3> direction{};
  double lens_distance = 0.0;
  std::array<double, 2> centre{};
  double scale = 1.0;  // sheet units per model unit
  float elevation = 0.0f;
};
// The sheet point; (NaN, NaN, NaN) for a point at or behind the eye of a perspective view.
std::array<float, 3> project_to_sheet(const std::array<double, 3>& p, const SheetProjection& sheet);

}  // namespace vorn::pick
