// The fills of a block's own HATCH entities as the current view draws them: the cached fill models
// at the annotation scale, restyled against the background, with the hatch's background fill, its
// pattern's rotation and scale, the selection colour and the draw depth.

#include "zaruziru/entities/records.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/style_resolution.hpp"
#include "scene/convert/hatch/hatch_model_build.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

namespace {

using zaruziru::AnyEntity;
using zaruziru::EntityKind;

constexpr double kDegreesPerRadian = 57.29577951308232;

struct BackgroundFill {
  std::array<float, 4> color{};
  std::uint8_t aci = 0;
};

// The hatch's own background colour, chosen by the top byte of its first 32-bit item of the
// HATCHBACKGROUNDCOLOR extended data.
std::optional<BackgroundFill> hatch_background(const zaruziru::Document& document, const AnyEntity& hatch,
                                               const convert::ResolvedStyle& style, const std::array<float, 4>& adjusted,
                                               std::optional<Handle> viewport) {
  const zaruziru::ExtendedDataRecord* record = hatch.common.extra().extended_data.find("HATCHBACKGROUNDCOLOR");
  if (!record) return std::nullopt;
  // The record may hold other kinds of value before the number, so the scan stops at the first one
  // that reads as a 32-bit integer; if none does, the hatch gets no background fill.
  const std::int32_t* item = nullptr;
  for (const auto& value : record->values)
    if ((item = value.as_int32())) break;
  if (!item) return std::nullopt;
  const auto v = static_cast<std::uint32_t>(*item);
  // Takes one colour channel out of the packed value, scaled to 0 to 1: for 0xC2FF8000, byte(16)
  // gives 1.0, byte(8) gives 128/255, about 0.502, and byte(0) gives 0.
  const auto byte = [&](int shift) { return static_cast<float>((v >> shift) & 255u) / 255.0f; };
  switch (v >> 24) {
    case 0xC0: {
      // The colour of the hatch's layer as resolved for the viewport, returned without the
      // contrast adjustment that the next case uses.
      const convert::ResolvedStyle layer = convert::resolve_display_style(document, hatch.common.layer.view(), viewport);
      return BackgroundFill{layer.color, convert::layer_color_index(document, hatch.common.layer.view())};
    }
    case 0xC1: return BackgroundFill{{adjusted[0], adjusted[1], adjusted[2], style.color[3]}, style.aci};
    case 0xC2: return BackgroundFill{{byte(16), byte(8), byte(0), 1.0f}, 0};
    case 0xC3: {
      const std::uint8_t index = static_cast<std::uint8_t>(v & 255u);
      // Index 0 gives opaque white with colour index 0 instead of its palette entry.
      if (index == 0) return BackgroundFill{{1.0f, 1.0f, 1.0f, 1.0f}, 0};
      const auto& rgb = zaruziru::aci_palette()[index];
      return BackgroundFill{{rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f}, index};
    }
    default: return std::nullopt;
  }
}

}  // namespace

// Appends to `out` without clearing it. The filters on the entity run first, then the cached model
// is copied, so restyling for one view leaves the cache as it was. A background fill goes in just
// before its hatch's own fill, at the same depth.
void Scene::block_fill_items(const BlockFillRequest& request, std::vector<HatchModel>& out) const {
  const convert::ScaleSelection selection =
      request.annotation_scale ? convert::ScaleSelection::by_handle(*request.annotation_scale) : convert::ScaleSelection{};
  const convert::Rgb background = convert::rgb_of(request.background);
  for (const auto& [handle, cached] : fill_models) {
    const AnyEntity* entity = document.get_entity(handle);
    // A fill whose handle has no entity in the document skips these filters and the restyling, and
    // keeps its cached colours; it can still take the selection colour and a depth.
    if (entity) {
      if (entity->kind() == EntityKind::Solid || entity->common.invisible || is_skipped_handle(handle)) continue;
      const zaruziru::Layer* layer = document.layers.get(entity->common.layer.view());
      if (layer && (layer->off || layer->frozen)) continue;
      if (services::is_hidden_at_annotation_scale(document, *entity, request.annotation_scale, request.show_all_annotative))
        continue;
      if (request.frozen_layers && layer && request.frozen_layers->contains(layer->handle)) continue;
      if (!is_entity_in_block(handle, entity->common.owner_handle, request.block)) continue;
    }
    HatchModel model = cached;
    std::optional<HatchModel> back;
    const convert::DrawnEntity drawn =
        entity ? convert::entity_at_annotation_scale(document, *entity, selection) : convert::DrawnEntity{};
    if (drawn.entity) {
      const AnyEntity& scaled = *drawn;
      const auto* hatch = scaled.get_if<zaruziru::Hatch>();
      // The cached model serves unless the hatch has a context for the requested scale; if the
      // rebuild yields nothing, the cached one stays.
      if (hatch && request.annotation_scale && convert::find_annotation_context(document, handle, selection))
        if (auto rebuilt = build_hatch_model(*hatch, cached.color)) model = std::move(*rebuilt);
      const convert::ResolvedStyle style = convert::resolve_entity_style(document, scaled, request.viewport);
      const convert::Rgba adjusted = convert::contrast_color(style.color, background);
      model.aci = style.aci;
      model.line_weight_px = style.line_weight_px;
      const bool gradient = std::holds_alternative<HatchFillKind::Gradient>(model.pattern.fill);
      // A gradient keeps the colour it was built with; other fills take the contrast-adjusted RGB
      // with the style's alpha.
      if (!gradient) model.color = {adjusted[0], adjusted[1], adjusted[2], style.color[3]};
      if (hatch) {
        if (auto fill = hatch_background(document, scaled, style, adjusted, request.viewport)) {
          // The copy keeps the boundary and line weight of the fill in front. It is taken before
          // the selection colour is applied, so a selected hatch keeps its background colour.
          back = model;
          back->pattern = HatchFillKind{HatchFillKind::Solid{}};
          back->name = "SOLID";
          back->color = fill->color;
          back->aci = fill->aci;
        }
        // Angle and scale are taken from the entity only when it carries no pattern lines;
        // otherwise the model's values stay as they are.
        if (std::holds_alternative<HatchFillKind::Pattern>(model.pattern.fill) && hatch->pattern_lines.empty()) {
          model.angle_offset = static_cast<float>(hatch->pattern_angle);
          model.scale = static_cast<float>(hatch->pattern_scale);
        } else if (auto* g = std::get_if<HatchFillKind::Gradient>(&model.pattern.fill)) {
          // The entity's angle is in radians and the gradient's in degrees: pi/2 becomes 90.
          g->angle_deg = static_cast<float>(hatch->pattern_angle * kDegreesPerRadian);
        }
      }
    }
    if (selected_handles.contains(handle))
      model.color = {convert::kSelectionColor[0], convert::kSelectionColor[1], convert::kSelectionColor[2], model.color[3]};
    // Stays 0 for a fill missing from the depth index, and for every fill when the request has no
    // index.
    float depth = 0.0f;
    if (request.depths)
      if (auto it = request.depths->find(handle); it != request.depths->end()) depth = it->second.depth;
    model.draw_depth = depth;
    if (back) {
      back->draw_depth = depth;
      out.push_back(std::move(*back));
    }
    out.push_back(std::move(model));
  }
}

}  // namespace vorn::scene
