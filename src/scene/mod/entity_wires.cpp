// The render content of single entities outside the whole-space builds: an entity's wires in the
// current display context, the wires of a list of handles as highlights draw them, and the outline
// of a fill model.

#include <cmath>
#include <limits>
#include <fmt/format.h>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

namespace {

// The paper units per drawing unit of a SCALE; 1.0 for a scale without drawing units.
float paper_per_drawing(const zaruziru::Document& document, std::optional<Handle> scale) {
  if (!scale) return 1.0f;
  const auto* record = document.get_object_as<zaruziru::Scale>(*scale);
  // Also covers a handle that finds no Scale record. The tolerance keeps a near-zero divisor from
  // producing a huge or infinite factor; 1 paper unit to 50 drawing units gives 0.02.
  if (!record || std::fabs(record->drawing_units) < 1e-10) return 1.0f;
  return static_cast<float>(record->paper_units / record->drawing_units);
}

}  // namespace

// Reads the scene's layout, active viewport and selection at the time of the call, so the same
// entity can give different wires after any of them changes.
std::vector<WireModel> Scene::entity_wires(const zaruziru::AnyEntity& entity) {
  const bool model = layout_name == "Model";
  BuildConversion conversion;
  convert::ConvertParams& params = conversion.params;
  params.document = &document;
  params.selection = &selected_handles;
  params.viewport = active_viewport;
  params.background = model ? model_background : paper_background;
  if (model) {
    params.annotation_factor = annotation_scale_factor;
    params.scale.scale = convert::find_scale_by_name(document, document.header.cannoscale);
  } else if (active_viewport) {
    // The scale is set before the factor here because the factor is computed from it.
    params.scale.scale = viewport_annotation_scale(*active_viewport);
    params.annotation_factor = paper_per_drawing(document, params.scale.scale);
  } else {
    params.annotation_factor = 1.0f;
    params.scale.scale = default_annotation_scale();
  }
  params.paper_space = !model;
  // Has to follow the branches above: the block content is requested for the scale they chose.
  params.block_cache = space_content(params.scale.scale, annotation_show_all(), active_viewport);
  return convert::convert_entity(conversion.params, entity);
}

// Yields nothing when the model has no boundary or the boundary has fewer than two entries.
std::optional<WireModel> hatch_outline_wire(Handle handle, const HatchModel& model) {
  if (!model.boundary) return std::nullopt;
  std::vector<zaruziru::Vector3> points;
  points.reserve(model.boundary->size());
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  for (const auto& p : *model.boundary) {
    // A non-finite entry becomes a NaN point instead of being dropped, which would join the points
    // on either side of the gap.
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
      points.push_back({kNaN, kNaN, kNaN});
      continue;
    }
    // The sum is taken in double: origin 5000000 plus offset 0.3 stays 5000000.3, while a float
    // there moves in steps of 0.5.
    points.push_back({static_cast<double>(p[0]) + model.world_origin[0], static_cast<double>(p[1]) + model.world_origin[1], 0.0});
  }
  if (points.size() < 2) return std::nullopt;
  return WireModel::from_points(fmt::format("{}", handle.value), std::move(points), model.color, false);
}

// Wires come out in the order of the handles; a handle listed twice gives its wires twice, and one
// without an entity is skipped.
std::vector<WireModel> Scene::collect_handle_wires(const std::vector<Handle>& handles) {
  std::vector<WireModel> out;
  for (const Handle h : handles) {
    const zaruziru::AnyEntity* entity = document.get_entity(h);
    if (!entity) continue;
    if (entity->get_if<zaruziru::Hatch>()) {
      // A hatch never reaches entity_wires: without a fill model or an outline it adds nothing.
      if (const auto it = fill_models.find(h); it != fill_models.end())
        if (auto outline = hatch_outline_wire(h, it->second)) out.push_back(std::move(*outline));
      continue;
    }
    for (auto& wire : entity_wires(*entity)) out.push_back(std::move(wire));
  }
  return out;
}

}  // namespace vorn::scene
