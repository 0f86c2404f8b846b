#pragma once

// Polygon faces as one flat list of vertex indices: a level-4 mesh holds hundreds of thousands of
// quads, which would otherwise be as many small allocations.

#include <cstdint>
#include <span>
#include <vector>

namespace vorn::entities {

struct FaceList {
  std::vector<std::uint32_t> corners;   // the vertex indices of every face, face after face
  std::vector<std::uint32_t> starts{0};  // face f is corners[starts[f]] .. corners[starts[f + 1]]

  std::size_t size() const { return starts.size() - 1; }
  bool empty() const { return size() == 0; }
  std::span<const std::uint32_t> face(std::size_t f) const {
    return {corners.data() + starts[f], corners.data() + starts[f + 1]};
  }
  void add(std::span<const std::uint32_t> face) {
    corners.insert(corners.end(), face.begin(), face.end());
    starts.push_back(static_cast<std::uint32_t>(corners.size()));
  }
  void reserve(std::size_t faces, std::size_t total_corners) {
    starts.reserve(faces + 1);
    corners.reserve(total_corners);
  }
};

}  // namespace vorn::entities
