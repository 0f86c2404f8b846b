#pragma once

// MLINE: a polyline drawn as the parallel elements of its multiline style, with the breaks stored
// per vertex and the square end caps the style asks for.

#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/planar.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::entities {

using zaruziru::Vector3;

// One element's drawn pieces (runs separated by a break point), with its linetype and colour.
struct MLineElementPath {
  std::vector<Vector3> points;
  std::string linetype;
  zaruziru::Color color;

  bool operator==(const MLineElementPath&) const = default;
};

// The style's element offsets as the multiline uses them: the style's elements, or the default
// pair (0.5 and -0.5, "ByLayer") when no style is found or it has none; whether a style was found
// and its cap flags.
struct MLineElements {
  std::vector<double> offsets;
  std::vector<std::string> linetypes;
  std::vector<zaruziru::Color> colors;
  bool style_found = false;
  bool start_square_cap = false;
  bool end_square_cap = false;
};

// The style of the multiline: by its handle, else the first MLINESTYLE (in handle order) whose name
// equals its style name ignoring ASCII case.
MLineElements mline_elements(const zaruziru::MLine& mline, const zaruziru::Document& document);

// The element paths in style order, then the start cap, then the end cap; empty without vertices.
std::vector<MLineElementPath> mline_geometry(const zaruziru::MLine& mline, const zaruziru::Document& document);

// Appends the cap across vertex v (from the smallest to the largest element offset there) when the
// elements spread wider than 1e-9 there.
void mline_cap_segment(const zaruziru::MLine& mline, const MLineElements& elements, std::size_t v,
                       std::vector<MLineElementPath>& paths);

// A Node snap point and a key vertex at every vertex, and nothing else: the wires of the
// tessellation draw the paths of mline_geometry and take these for object snap.
convert::EntityGeometry mline_vertex_marks(const zaruziru::MLine& mline);

}  // namespace vorn::entities
