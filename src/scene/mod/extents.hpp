#pragma once

// The box that zoom extents fits a camera to. extents_parallel is robust against stray geometry far
// from the drawing: every wire gets one representative point, wires whose point lies beyond ten
// interquartile ranges of the others are left out unless their own box reaches into those bounds
// and stays near them, and construction lines (RAY, XLINE) count only
// when nothing else is there. Each wire is visited once on the data-parallel pool, which keeps its
// representative point with the box of its own geometry for the pass that leaves the outliers out.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "zaruziru/document/document.hpp"
#include "vorn_core/geometry/camera.hpp"
#include "vorn_core/geometry/hatch_model.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/model/image_model.hpp"

namespace vorn::scene {

// min x, min y, max x, max y (the mesh's world_aabb), then min z, max z.
using MeshBox = std::array<float, 6>;

// Progress in ten-thousandths (0 to 10000); may be called from several pool threads at once.
using ExtentsProgress = std::function<void(std::uint16_t)>;

// An f32 box accumulator: the empty one has the largest finite f32 as its minimum and its negative
// as its maximum; it stays empty while min x > max x.
struct ExtentsBox {
  Vec3f min{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
  Vec3f max{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};

  bool empty() const { return min[0] > max[0]; }
  void add(const Vec3f& p);
  void merge(const ExtentsBox& other);
};

struct ExtentsInputs {
  std::span<const WireModel> wires;
  const zaruziru::Document* document = nullptr;  // tells RAY and XLINE wires apart
  std::span<const MeshBox> mesh_boxes;
  std::span<const HatchModel> hatches;
  std::span<const HatchModel> wipeouts;
  std::span<const ImageModel> images;
  const ExtentsProgress* progress = nullptr;
};

std::optional<FittedBox> extents_parallel(const ExtentsInputs& inputs);

// Grows the box by the mesh boxes, the boundary points of both fill lists and the picture corners.
void extend_extents(ExtentsBox& box, std::span<const MeshBox> mesh_boxes, std::span<const HatchModel> hatches,
                    std::span<const HatchModel> wipeouts, std::span<const ImageModel> images);

// A prepared box grown by the layout's content; the box itself when nothing is added.
FittedBox merge_prepared_extents(const FittedBox& prepared, std::span<const MeshBox> mesh_boxes,
                                 std::span<const HatchModel> hatches, std::span<const HatchModel> wipeouts,
                                 std::span<const ImageModel> images);

struct Box3d {
  std::array<double, 3> min{};
  std::array<double, 3> max{};
  bool operator==(const Box3d&) const = default;
};

// The exact double-precision box of the wires (points, glyph vertices, key vertices, snap points;
// the aabb at `elevation` for a wire with none of those); none when nothing is finite.
std::optional<Box3d> wire_models_extents(std::span<const WireModel> wires, double elevation);

// The box is usable: four finite values, not the everything box, max not below min.
bool valid_aabb(const std::array<float, 4>& aabb);

}  // namespace vorn::scene
