#pragma once

// Splitting path polylines where a new path starts or ends on them, so that path lines meet only at
// polyline ends (the circuit graph joins lines only there).

#include <optional>
#include <utility>
#include <vector>

#include "zaruziru/entities/records/polylines.hpp"

namespace vorn::scene {
class Scene;
}

namespace vorn::previewer::path {

// The point of a polyline nearest to E: on segment `segment` at parameter t, and its distance
// (elevation difference included).
struct NearestOnPolyline {
  std::size_t segment = 0;
  double t = 0.0;
  double x = 0.0;
  double y = 0.0;
  double distance = 0.0;
};

std::optional<NearestOnPolyline> nearest_point_on_polyline(const zaruziru::LwPolyline& line,
                                                           const zaruziru::Vector3& point);

// Where a polyline is to be split for an end point E: at an interior vertex, inside a segment, or
// not at all (E off the line, or on one of its own ends).
struct SplitPlace {
  std::size_t segment = 0;
  double t = 0.0;
  double x = 0.0;
  double y = 0.0;
  bool at_vertex = false;  // split at vertex `segment` itself
};
std::optional<SplitPlace> split_place(const zaruziru::LwPolyline& line, const zaruziru::Vector3& point);

// The two parts of the polyline (copies with their own vertex lists) that together trace it.
std::pair<zaruziru::LwPolyline, zaruziru::LwPolyline> split_polyline(const zaruziru::LwPolyline& line,
                                                                     const SplitPlace& place);

// The handles a split replaced: the old line, its first and its second part.
struct SplitRecord {
  zaruziru::Handle old_handle;
  zaruziru::Handle first;
  zaruziru::Handle second;
  zaruziru::Vector3 first_end_start;  // the first part's start
  zaruziru::Vector3 second_end_end;   // the second part's end
};

// Splits every other path polyline that the new polyline's first or last point lies on (inside it,
// not at its ends). Line-number blocks whose branch handle names a split line are pointed at the
// part they belong to in the same edit. The splits made, in order.
std::vector<SplitRecord> split_paths_at_ends(scene::Scene& scene, zaruziru::Handle new_line);

}  // namespace vorn::previewer::path
