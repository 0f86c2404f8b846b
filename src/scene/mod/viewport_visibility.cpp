// Whether the Model layout still shows anything in one of its viewports. The wires are asked
// through the interaction overlay of each viewport, so a large drawing is not walked whole; the
// cached fills, pictures and meshes of the layout are looked at only when no wire is in view.

#include "scene/mod/viewport_visibility.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "scene/mod/scene.hpp"
#include "scene/viewport_navigation/model_tiles.hpp"

namespace vorn::scene {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct BoxBuilder {
  // The box starts inside out, so the first point added sets all four sides. The flag tells an
  // empty builder from a filled one.
  PlaneBox box{kInfinity, kInfinity, -kInfinity, -kInfinity};
  bool any = false;

  void add(double x, double y) {
    // One non-finite coordinate drops the whole point; otherwise an infinity would stretch the box
    // over everything.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    any = true;
  }
  std::optional<PlaneBox> result() const { return any ? std::optional<PlaneBox>(box) : std::nullopt; }
};

// A box of zero width or height passes, so a horizontal line or a single point can still be found
// in view.
bool usable_box(const PlaneBox& b) {
  for (const double v : b)
    if (!std::isfinite(v)) return false;
  return b[2] >= b[0] && b[3] >= b[1];
}

// A wire's own box when it is a usable one, else the box of its finite points and text vertices.
std::optional<PlaneBox> wire_box(const WireModel& wire) {
  const PlaneBox own{wire.aabb[0], wire.aabb[1], wire.aabb[2], wire.aabb[3]};
  if (usable_box(own)) return own;
  BoxBuilder b;
  for (std::size_t i = 0; i < wire.points.size(); ++i) {
    // Coordinates are split into a coarse and a small part and added as doubles, since a float sum
    // would lose the small part far from the origin. A missing low part counts as zero.
    const Point3f low = i < wire.points_low.size() ? wire.points_low[i] : Point3f{};
    b.add(static_cast<double>(wire.points[i][0]) + low[0], static_cast<double>(wire.points[i][1]) + low[1]);
  }
  for (const TextVertex& v : wire.text_verts)
    b.add(static_cast<double>(v.pos[0]) + v.pos_low[0], static_cast<double>(v.pos[1]) + v.pos_low[1]);
  return b.result();
}

std::optional<PlaneBox> fill_box(const HatchModel& fill) {
  // A fill without a boundary has no box and so counts as out of view in overlaps_any.
  if (!fill.boundary) return std::nullopt;
  BoxBuilder b;
  for (const auto& p : *fill.boundary)
    b.add(static_cast<double>(p[0]) + fill.world_origin[0], static_cast<double>(p[1]) + fill.world_origin[1]);
  return b.result();
}

std::optional<PlaneBox> picture_box(const ImageModel& picture) {
  BoxBuilder b;
  for (std::size_t i = 0; i < picture.corners.size(); ++i)
    b.add(static_cast<double>(picture.corners[i][0]) + picture.corners_low[i][0],
          static_cast<double>(picture.corners[i][1]) + picture.corners_low[i][1]);
  return b.result();
}

bool overlaps_any(const std::optional<PlaneBox>& box, const std::vector<ViewportWorldRect>& rects) {
  if (!box) return false;
  for (const ViewportWorldRect& r : rects)
    if (box_overlaps(*box, r)) return true;
  return false;
}

pick::PickView pick_view_of(const ViewportWorldRect& viewport) {
  // The rectangle starts at 0,0 because picking here is local to the one viewport. It must agree
  // with the window rectangle that content_visible_in_viewports passes along with this view.
  const ViewportRect rect{0.0f, 0.0f, viewport.size[0], viewport.size[1]};
  const Mat4f projection = viewport.camera.projection(rect);
  pick::PickView view;
  // Stored column by column: column 1, row 2 lands at index 6.
  for (std::size_t c = 0; c < 4; ++c)
    for (std::size_t r = 0; r < 4; ++r) view.matrix[c * 4 + r] = projection[c][r];
  const zaruziru::Vector3 eye = viewport.camera.eye_position();
  view.origin = {eye.x, eye.y, eye.z};
  view.viewport = {0.0f, 0.0f, viewport.size[0], viewport.size[1]};
  return view;
}

}  // namespace

std::optional<ViewportWorldRect> viewport_world_rect(const ViewportPlacement& viewport) {
  const float w = viewport.rect[2], h = viewport.rect[3];
  // Written as !(w > 0) so that zero and negative sizes are both refused before they reach the
  // projection.
  if (!std::isfinite(w) || !(w > 0.0f) || !std::isfinite(h) || !(h > 0.0f)) return std::nullopt;
  const ViewportRect rect{0.0f, 0.0f, w, h};
  const std::array<std::array<float, 2>, 4> corners{{{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}}};
  ViewportWorldRect out;
  out.camera = viewport.view;
  out.index = viewport.index;
  out.size = {w, h};
  out.min = {kInfinity, kInfinity};
  out.max = {-kInfinity, -kInfinity};
  // The result is the axis-aligned box around the four projected corners. In a turned view it is
  // larger than what is seen: a 10 by 10 square turned by 45 degrees gives a box about 14.1 wide,
  // so content near its corners may count as visible.
  for (const auto& corner : corners) {
    const zaruziru::Vector3 p = viewport.view.screen_to_plane(corner[0], corner[1], rect);
    // If a single corner has no finite point on the plane, the viewport gives no rectangle at all,
    // and the caller leaves it out.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return std::nullopt;
    out.min = {std::min(out.min[0], p.x), std::min(out.min[1], p.y)};
    out.max = {std::max(out.max[0], p.x), std::max(out.max[1], p.y)};
  }
  return out;
}

// Touching edges count as overlap: {0,0,1,1} and {1,0,2,1} meet at x = 1 and give true. An
// unusable box on either side gives false.
bool box_overlaps(const PlaneBox& box, const PlaneBox& r) {
  if (!usable_box(box) || !usable_box(r)) return false;
  return box[2] >= r[0] && box[0] <= r[2] && box[3] >= r[1] && box[1] <= r[3];
}

bool box_overlaps(const PlaneBox& box, const ViewportWorldRect& rect) {
  return box_overlaps(box, PlaneBox{rect.min[0], rect.min[1], rect.max[0], rect.max[1]});
}

bool images_overlap_rects(const std::vector<ImageModel>& pictures, const std::vector<PlaneBox>& rects) {
  for (const ImageModel& picture : pictures) {
    const std::optional<PlaneBox> box = picture_box(picture);
    if (!box) continue;
    for (const PlaneBox& r : rects)
      if (box_overlaps(*box, r)) return true;
  }
  return false;
}

// Answers true at the first item found in view, going from wires to fills, pictures and meshes.
// Layouts other than Model and unusable sizes give false.
bool Scene::content_visible_in_viewports(const ViewState& view, float width, float height) {
  if (layout_name != "Model") return false;
  if (!std::isfinite(width) || !(width > 0.0f) || !std::isfinite(height) || !(height > 0.0f)) return false;
  std::vector<ViewportWorldRect> rects;
  for (const ViewportPlacement& placement : layout_viewports_for_size(view, layout_name, width, height))
    if (auto rect = viewport_world_rect(placement)) rects.push_back(std::move(*rect));
  // With no viewport rectangle left there is nothing to test against, so the wires are not even
  // requested.
  if (rects.empty()) return false;

  // The wires the overlay of each viewport lists (all of them when it lists none by number).
  if (const ResidentBuild build = ensure_current_space()) {
    for (const ViewportWorldRect& rect : rects) {
      const pick::PickView pick_view = pick_view_of(rect);
      const pick::WorldRect world{rect.min[0], rect.min[1], rect.max[0], rect.max[1]};
      const pick::WindowRect window{0.0f, 0.0f, rect.size[0], rect.size[1]};
      const pick::InteractionOverlay overlay = interaction_overlay(build, world, window, pick_view);
      // The overlay's numbers index its own list if it brings one, else the resident build, so
      // both must be read from the same choice.
      const WireList& wires = overlay.wire_list ? *overlay.wire_list : *build;
      const auto in_view = [&rect](const WireModel& wire) {
        const std::optional<PlaneBox> box = wire_box(wire);
        return box && box_overlaps(*box, rect);
      };
      if (overlay.wires) {
        // Numbers past the end of the list are skipped.
        for (const std::uint32_t i : *overlay.wires)
          if (i < wires.size() && in_view(wires[i])) return true;
      } else {
        for (const WireModel& wire : wires)
          if (in_view(wire)) return true;
      }
    }
  }
  // Fills are tested against all viewport rectangles at once, as they need no overlay of their
  // own.
  for (const SharedFills& fills : {layout_hatches(), layout_wipeouts()})
    for (const HatchModel& fill : *fills)
      if (overlaps_any(fill_box(fill), rects)) return true;
  std::vector<PlaneBox> plane_rects;
  for (const ViewportWorldRect& r : rects) plane_rects.push_back({r.min[0], r.min[1], r.max[0], r.max[1]});
  if (images_overlap_rects(*layout_images(), plane_rects)) return true;
  if (const std::optional<Handle> block = active_layout_block()) {
    for (const auto& [handle, set] : mesh_models) {
      const zaruziru::AnyEntity* entity = document.get_entity(handle);
      // A mesh record counts only if its entity is still in the document and belongs to the active
      // layout's block.
      if (!entity || !is_entity_in_block(handle, entity->common.owner_handle, *block)) continue;
      // The stored box is used as it is; if it is inverted or not finite, box_overlaps refuses it
      // and the mesh counts as out of view.
      const PlaneBox box{set.world_aabb[0], set.world_aabb[1], set.world_aabb[2], set.world_aabb[3]};
      if (overlaps_any(box, rects)) return true;
    }
  }
  return false;
}

}  // namespace vorn::scene
