/*
 * Supplies the names of the navigation modes and one shared, immutable empty list per list type,
 * which a frame can reference in place of a null pointer.
 */
#include "scene/view/frame_data.hpp"

#include "scene/convert/mesh/mesh_model.hpp"

namespace vorn::scene {

std::string_view navigation_mode_name(NavigationMode mode) {
  switch (mode) {
    case NavigationMode::Pan: return "pan";
    case NavigationMode::Zoom: return "zoom";
    case NavigationMode::Rotate: return "rotate";
  }
  // Reached only by a value outside the three enumerators.
  return "pan";
}

namespace {
template <class T>
const std::shared_ptr<const T>& empty_of() {
  // Made on the first call for each T and never deleted, so the reference stays valid even while
  // other statics are destroyed at exit. Repeated calls return the same pointer.
  static const std::shared_ptr<const T>* empty = new std::shared_ptr<const T>(std::make_shared<const T>());
  return *empty;
}
}  // namespace

const std::shared_ptr<const WireList>& empty_wires() { return empty_of<WireList>(); }
const std::shared_ptr<const HatchList>& empty_hatches() { return empty_of<HatchList>(); }
const std::shared_ptr<const TextVertexList>& empty_text_verts() { return empty_of<TextVertexList>(); }
const std::shared_ptr<const ImageList>& empty_images() { return empty_of<ImageList>(); }
const std::shared_ptr<const MeshList>& empty_meshes() { return empty_of<MeshList>(); }
const std::shared_ptr<const SortedHandles>& empty_handles() { return empty_of<SortedHandles>(); }
const std::shared_ptr<const std::vector<std::array<float, 2>>>& empty_clip_boundary() {
  return empty_of<std::vector<std::array<float, 2>>>();
}

}  // namespace vorn::scene
