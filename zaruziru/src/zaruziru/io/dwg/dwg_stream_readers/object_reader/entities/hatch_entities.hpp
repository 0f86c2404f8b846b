#pragma once

// The body of HATCH and MPOLYGON records. The boundary-object handles of each path follow in the
// handle stream; the builder reads them, as many per path as its count says.

#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/entities/records/hatch.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

// Path flag bits.
namespace hatch_path_flag {
inline constexpr std::uint32_t kPolyline = 0x2;
inline constexpr std::uint32_t kHasPixelSize = 0x4;  // a hatch with such a path stores its pixel size
}  // namespace hatch_path_flag

// One boundary path: edges, or polyline vertices when its flag has the polyline bit.
struct DwgHatchBoundaryPath {
  std::vector<HatchEdge> edges;  // lines, circular and elliptic arcs, splines
  std::vector<HatchPolylineVertex> polyline_vertices;
  std::uint32_t flags = 0;
  std::uint32_t boundary_object_count = 0;  // handles of the path in the handle stream
  bool closed = false;                      // polyline paths only

  bool operator==(const DwgHatchBoundaryPath&) const = default;
};

struct DwgHatch {
  bool is_mpolygon = false;
  // Gradient, from AC1018.
  bool gradient = false;
  std::uint32_t gradient_reserved = 0;
  double gradient_angle = 0.0;
  double gradient_shift = 0.0;
  bool single_color_gradient = false;
  double gradient_tint = 0.0;
  std::vector<HatchGradientColor> gradient_colors;
  std::string gradient_name;

  double elevation = 0.0;
  Vector3 extrusion{0, 0, 1};
  std::string pattern_name;
  bool solid_fill = false;
  bool associative = false;
  std::vector<DwgHatchBoundaryPath> boundary_paths;
  std::int16_t style = 0;
  std::int16_t pattern_type = 0;
  // Pattern, when not solid.
  double pattern_angle = 0.0;
  double pattern_scale = 1.0;
  bool pattern_double = false;
  std::vector<HatchPatternLine> pattern_lines;
  // MPOLYGON only.
  Color mpolygon_fill_color;
  Vector2 mpolygon_x_direction{1, 0};
  std::uint32_t mpolygon_count = 0;
  // HATCH only.
  double pixel_size = 0.0;
  std::vector<Vector2> seed_points;

  bool operator==(const DwgHatch&) const = default;
};

DwgHatch read_hatch(DwgObjectReader& r, std::uint8_t family, bool is_mpolygon);
DwgHatchBoundaryPath read_hatch_boundary_paths(DwgObjectReader& r, std::uint8_t family);

}  // namespace zaruziru
