/*
 * Turns the entities handed over by an entity walk into drawable results: wipeout fills, hatch
 * fills, pictures and wires. Each visit reads the transform, clip polygons and root reference of
 * the current nesting level from the context, places the geometry in world coordinates and adds
 * what survives to the visitor's own `out`. The hatch visitors share one route: resolve the
 * colour, build a model from a transformed copy, then cut it with the clip polygons. Results
 * accumulate over a walk, so `out` is read after it ends.
 */
#include "scene/convert/walker_visitors.hpp"

#include <cmath>
#include <memory>
#include <tuple>

#include "zaruziru/entities/records.hpp"
#include "scene/convert/clip_content.hpp"
#include "scene/convert/kind_converters.hpp"
#include "scene/model/picture_primitives.hpp"

namespace vorn::convert {

namespace {

// The entity must be a hatch, since the result of `get_if` is dereferenced unchecked; both callers
// test the kind first. The transform goes to a clone because the walked entity is const and the
// same hatch can be reached through several references.
std::optional<HatchModel> colored_fill(const zaruziru::Document& document, const HatchModelBuilder& build,
                                       const zaruziru::AnyEntity& entity, const EntityWalkContext& context, Rgba color) {
  if (!build) return std::nullopt;
  const zaruziru::EntityPtr placed = entity.clone();
  placed->apply_transform(context.transform);
  (void)document;
  return build(*placed->get_if<zaruziru::Hatch>(), color);
}

}  // namespace

// Each polygon cuts what the previous one left. With no polygons the model returns unchanged, even
// without a boundary; with at least one, a model lacking a boundary is dropped.
std::optional<HatchModel> clip_fill_model(HatchModel model, const std::vector<ClipPolygon>& polygons) {
  for (const auto& polygon : polygons) {
    if (!model.boundary) return std::nullopt;
    auto cut = clip_fill_outline(*model.boundary, model.world_origin, polygon);
    if (cut.empty()) return std::nullopt;
    // A new vector replaces the shared one, so other holders of the old boundary keep it uncut.
    model.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(std::move(cut));
  }
  return model;
}

void WipeoutFillVisitor::visit(const zaruziru::AnyEntity& entity, const EntityWalkContext& context) {
  const auto* wipeout = entity.get_if<zaruziru::Wipeout>();
  if (!wipeout) return;
  zaruziru::Wipeout placed = *wipeout;
  // At the top of a space `root_insert` is null and the wipeout keeps its own coordinates.
  if (!context.root_insert.is_null()) {
    placed.insertion_point = context.transform.transform_point(wipeout->insertion_point);
    placed.u_vector = context.transform.transform_vector(wipeout->u_vector);
    placed.v_vector = context.transform.transform_vector(wipeout->v_vector);
  }
  const scene::ImageOutline polygon = scene::clip_polygon_of_entity(placed);
  std::vector<std::array<float, 2>> points = polygon.points;
  for (const auto& clip : context.clip_polygons) points = clip_fill_outline(points, polygon.origin, clip);
  // Fewer than three points enclose no area, as when clipping removed the whole outline.
  if (points.size() < 3) return;
  const zaruziru::Handle selected_handle =
      select_by_reference && !context.root_insert.is_null() ? context.root_insert : entity.handle();
  HatchModel model;
  model.name = "WIPEOUT_FILL";
  model.world_origin = polygon.origin;
  model.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(std::move(points));
  model.pattern = HatchFillKind{HatchFillKind::Solid{}};
  model.color = selection && !selection->empty() && selection->contains(selected_handle) ? kWipeoutSelectionColor
                                                                                         : fill_color;
  model.draw_depth = entity_draw_depth(context, entity.handle(), draw_order);
  out.push_back(std::move(model));
}

bool NestedHatchFilter::filter(const zaruziru::AnyEntity& entity, bool inside_block) const {
  // Only top-level entities are tested; once a reference is admitted, all of its content passes.
  if (inside_block) return true;
  if (skipped.sets[0] && skipped.sets[0]->contains(entity.handle())) return false;
  if (!ignore_second_skip_set && skipped.sets[1] && skipped.sets[1]->contains(entity.handle())) return false;
  // With `inserts` set, the listed references pass without a hatch test and everything else is
  // refused, dimensions included.
  if (inserts) return entity.kind() == zaruziru::EntityKind::Insert && inserts->contains(entity.handle());
  std::unordered_map<std::string, bool> local;
  // Without a shared memo, answers last for this call only.
  auto& m = memo ? *memo : local;
  if (const auto* d = entity.get_if<zaruziru::Dimension>()) {
    return !d->base().block_name.empty() && block_holds_hatch(*document, d->base().block_name, m);
  }
  if (const auto* i = entity.get_if<zaruziru::Insert>()) return block_holds_hatch(*document, std::string(i->block_name), m);
  return true;
}

void NestedHatchVisitor::visit(const zaruziru::AnyEntity& entity, const EntityWalkContext& context) {
  const auto* hatch = entity.get_if<zaruziru::Hatch>();
  if (!hatch || context.root_insert.is_null()) return;
  Rgba color = walked_entity_style(context, *document, entity).color;
  // The test reads the hatch's own colour, not the resolved one: a solid hatch set to index 7
  // keeps its walked colour, while a patterned one with index 7 is adjusted against the
  // background.
  const bool white_solid = hatch->solid_fill && hatch->common.color == zaruziru::Color::index(7);
  if (!white_solid) color = contrast_color(color, background);
  auto model = colored_fill(*document, build, entity, context, color);
  if (!model) return;
  model->draw_depth = entity_draw_depth(context, entity.handle(), draw_order);
  auto clipped = clip_fill_model(std::move(*model), context.clip_polygons);
  if (!clipped) return;
  if (highlight_selection && selection && selection->contains(context.root_insert)) {
    // Only red, green and blue change, so a fill with alpha 0.5 stays half transparent when
    // selected.
    clipped->color = {kSelectionColor[0], kSelectionColor[1], kSelectionColor[2], clipped->color[3]};
  }
  out.push_back(std::move(*clipped));
}

void BlockPictureVisitor::visit(const zaruziru::AnyEntity& entity, const EntityWalkContext& context) {
  if (!pictures) return;
  const scene::ImageModel* cached = pictures(entity.handle());
  if (!cached) return;
  // The cached picture is shared, so placement and depth are written to a copy.
  scene::ImageModel copy = *cached;
  if (!context.root_insert.is_null()) {
    auto place = [&](std::array<float, 3>& high, std::array<float, 3>& low) {
      // High and low parts are summed as doubles before the transform: 1234567.875 + 0.016 gives
      // 1234567.891, which a single float cannot hold.
      const zaruziru::Vector3 p = context.transform.transform_point(
          {static_cast<double>(high[0]) + low[0], static_cast<double>(high[1]) + low[1],
           static_cast<double>(high[2]) + low[2]});
      std::tie(high, low) = scene::split_point(p.x, p.y, p.z);
    };
    for (std::size_t i = 0; i < copy.corners.size(); ++i) place(copy.corners[i], copy.corners_low[i]);
    for (auto& v : copy.verts) place(v.pos, v.pos_low);
  }
  copy.draw_depth = entity_draw_depth(context, entity.handle(), draw_order);
  out.push_back(std::move(copy));
}

void AnnotationContextFillVisitor::visit(const zaruziru::AnyEntity& entity, const EntityWalkContext& context) {
  if (entity.kind() != zaruziru::EntityKind::Hatch) return;
  const Rgba color = contrast_color(walked_entity_style(context, *document, entity).color, background);
  auto model = colored_fill(*document, build, entity, context, color);
  if (!model) return;
  auto clipped = clip_fill_model(std::move(*model), context.clip_polygons);
  if (!clipped) return;
  // The entry is created by the first fill that survives, so a reference with none has no key in
  // `out`.
  out[insert].push_back(std::move(*clipped));
}

void MultileaderContentVisitor::visit(const zaruziru::AnyEntity& entity, const EntityWalkContext& context) {
  const zaruziru::EntityPtr placed = entity.clone();
  placed->apply_transform(context.transform);
  TessellateRequest request = style;
  // The request points into `placed`, which lives only for this call, while the handle stays that
  // of the walked entity.
  request.entity = placed.get();
  request.handle = entity.handle();
  for (auto& wire : tessellate_entity(request)) {
    wire.name = name;
    out.push_back(std::move(wire));
  }
}

}  // namespace vorn::convert
