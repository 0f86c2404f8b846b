// The box around everything drawn in model space, for zooming to the drawing's extents: from the
// memoised model-space build when it is current, else from the wires of the model-space entities
// that the drawing's layers show, with the boxes of the 3-D meshes (the copies block references show
// among them), and from the header's extents when nothing drawn has a usable point. Seen through a
// paper layout's viewport, from the build that viewport draws, without the layers it freezes.
// Kept until the document changes or another viewport asks.

#include <algorithm>
#include <cmath>
#include <limits>

#include "zaruziru/entities/records.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

namespace {

struct BoxGrowth {
  std::array<float, 6> box{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  bool grown = false;

  void add(float x, float y, float z) {
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::min(box[2], z);
    box[3] = std::max(box[3], x);
    box[4] = std::max(box[4], y);
    box[5] = std::max(box[5], z);
    grown = true;
  }

  // A point whose three coordinates are finite after rounding to single precision.
  void add_finite(double x, double y, double z) {
    const auto fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
    if (std::isfinite(fx) && std::isfinite(fy) && std::isfinite(fz)) add(fx, fy, fz);
  }
};

// The header's EXTMIN and EXTMAX when they describe a real rectangle.
std::optional<std::array<float, 6>> header_extents(const zaruziru::Document& document) {
  const auto& lo = document.header.extmin;
  const auto& hi = document.header.extmax;
  for (const double v : {lo.x, lo.y, hi.x, hi.y})
    if (!(std::fabs(v) < 1e16)) return std::nullopt;
  if (!(hi.x > lo.x) || !(hi.y > lo.y)) return std::nullopt;
  const auto f = [](double v) { return static_cast<float>(v); };
  return std::array<float, 6>{f(lo.x), f(lo.y), f(lo.z), f(hi.x), f(hi.y), f(hi.z)};
}

}  // namespace

std::optional<std::array<float, 6>> Scene::model_space_extents(std::optional<Handle> viewport) {
  if (model_extents_cache && model_extents_cache->stamp == document_stamp && model_extents_cache->viewport == viewport)
    return model_extents_cache->box;
  const auto store = [&](std::optional<std::array<float, 6>> result) {
    model_extents_cache = ModelExtents{document_stamp, viewport, result};
    return result;
  };
  const std::optional<Handle> block = model_space_block_handle();
  if (!block) return store(std::nullopt);
  HandleSet frozen;
  if (viewport)
    if (const auto* vp = document.get_entity_as<zaruziru::Viewport>(*viewport))
      frozen.insert(vp->frozen_layers.begin(), vp->frozen_layers.end());
  const HandleSet* frozen_layers = frozen.empty() ? nullptr : &frozen;
  const std::optional<Handle> scale =
      viewport ? viewport_annotation_scale(*viewport) : annotation_scale_by_name(document.header.cannoscale);
  const bool show_all = annotation_show_all();

  BoxGrowth growth;
  const auto grow_by_boxes = [&](const WireList& wires) {
    for (const WireModel& wire : wires) {
      const auto& b = wire.aabb;
      if (!std::isfinite(b[0]) || !std::isfinite(b[1]) || !std::isfinite(b[2]) || !std::isfinite(b[3])) continue;
      growth.add(b[0], b[1], 0.0f);
      growth.add(b[2], b[3], 0.0f);
    }
  };
  const ResidentMemoEntry* memo = nullptr;
  if (!viewport && layout_name == "Model") {
    const std::uint64_t key = build_key(*block, model_background, std::nullopt, scale, show_all, std::nullopt, nullptr);
    if (const auto it = resident_memo.find(key);
        it != resident_memo.end() && it->second.document_stamp == document_stamp && it->second.build)
      memo = &it->second;
  }
  if (viewport) {
    // The build the viewport draws (kept from its frames), the layers it freezes left out.
    if (const ResidentBuild build = full_build(*block, std::nullopt, scale, frozen_layers, viewport, nullptr))
      grow_by_boxes(*build);
  } else if (memo) {
    grow_by_boxes(*memo->build);
  } else {
    // The entities the build would draw: on layers that are shown (a reference unless its layer is
    // frozen), at the annotation scale, in model space.
    for (const auto& entity : document.entities) {
      if (!entity_passes_filters(*entity, *block, frozen_layers, scale, show_all)) continue;
      for (const WireModel& wire : entity_wires(*entity)) {
        for (const auto& k : wire.key_vertices) growth.add_finite(k[0], k[1], k[2]);
        // A text has no key vertices: its laid-out glyphs (strokes or quads) are its extent, which
        // for a text hung from its top or middle lies below its insertion point.
        if (!wire.key_vertices.empty()) continue;
        for (std::size_t i = 0; i < wire.points.size(); ++i) {
          const Point3f low = i < wire.points_low.size() ? wire.points_low[i] : Point3f{0.0f, 0.0f, 0.0f};
          growth.add_finite(double{wire.points[i][0]} + low[0], double{wire.points[i][1]} + low[1],
                            double{wire.points[i][2]} + low[2]);
        }
        for (const TextVertex& v : wire.text_verts)
          growth.add_finite(double{v.pos[0]} + v.pos_low[0], double{v.pos[1]} + v.pos_low[1], double{v.pos[2]} + v.pos_low[2]);
      }
    }
  }
  // The 3-D meshes of model space are drawn beside the wires, its own and the copies that its block
  // references show: their world boxes count too.
  const MeshList meshes = collect_space_meshes(*block, frozen_layers, scale, show_all, viewport);
  for (const MeshLodSet& mesh : meshes) {
    const std::array<float, 6> box{mesh.world_aabb[0], mesh.world_aabb[1], mesh.z_aabb[0],
                                   mesh.world_aabb[2], mesh.world_aabb[3], mesh.z_aabb[1]};
    if (!std::all_of(box.begin(), box.end(), [](float v) { return std::isfinite(v); })) continue;
    growth.add(box[0], box[1], box[2]);
    growth.add(box[3], box[4], box[5]);
  }
  if (growth.grown) return store(growth.box);
  return store(header_extents(document));
}

}  // namespace vorn::scene
