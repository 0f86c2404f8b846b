#pragma once

#include <array>
#include <optional>
#include <vector>

#include "keelspan/geom2d/vector.hpp"

namespace keelspan {

// A sharp feature edge with the normals of the two faces that meet there.
struct SilhouetteSide {
  std::array<Vector3, 2> positions;
  std::array<Vector3, 2> normals;
};

// A smooth triangle with one normal per vertex, in the same order as its positions.
struct SilhouetteTriangle {
  std::array<Vector3, 3> positions;
  std::array<Vector3, 3> normals;
};

// The silhouette data of one mesh.
struct SilhouetteSource {
  std::vector<SilhouetteSide> sides;
  std::vector<SilhouetteTriangle> triangles;
  double precision = 0.0;

  // A copy moved by the 3 x 3 matrix (nine values in column order: the images of the x, y and z axes)
  // and the translation; normals go through the inverse transpose and are normalised. None for a
  // non-finite translation, a zero or non-finite column, normalised columns whose determinant is
  // not above 1e-12 in magnitude, or a normal that maps to zero.
  std::optional<SilhouetteSource> transformed(const std::array<double, 9>& matrix, const Vector3& translation) const;
  // The same with the nine matrix values followed by the three translation values.
  std::optional<SilhouetteSource> transformed_by(const std::array<double, 12>& transform) const;
};

// Segments (consecutive point pairs) where the mesh turns from facing the viewer to facing away, for
// a viewing direction; empty for a zero direction. Sides come before triangles.
std::vector<Vector3> silhouette_edges(const SilhouetteSource& source, const Vector3& direction);

}  // namespace keelspan
