#pragma once

// Block references drawn from the block cache: the reference's transform, culling of the whole grid
// against the view, one instantiation per grid cell, shared instances for blocks referenced more than
// once, and the attributes of the reference.

#include <array>
#include <optional>
#include <vector>

#include "zaruziru/entities/records/blocks.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/convert/block_cache.hpp"

namespace vorn::convert {

// What the conversion entry hands over for one reference.
struct InsertStyle {
  Rgba color{1.0f, 1.0f, 1.0f, 1.0f};
  std::uint8_t aci = 0;
  float pattern_length = 0.0f;
  std::array<float, 8> pattern{};
  float line_weight_px = 1.0f;
  ResolvedStyle layer_style;
  std::uint8_t layer_aci = 0;
  // The state of the layer the reference takes; off hides the content on layer "0" and the
  // attributes that take that layer.
  LayerShow layer_show = LayerShow::Shown;
  bool selected = false;
  float pattern_scale = 1.0f;
  std::optional<ViewRect> view_clip;
  bool cull_small = false;
  float pixel_size = 0.0f;
  bool is_xref = false;
  Rgba background{0.0f, 0.0f, 0.0f, 1.0f};
  float annotation_scale = 1.0f;
  std::uint64_t point_budget = 20'000'000;
  std::uint64_t instance_budget = 2'000'000;
};

// None when the block is not in the cache; otherwise the reference's items, possibly none (culled).
std::optional<std::vector<WireModel>> convert_insert_via_block_cache(const BlockCache& cache,
                                                                     const zaruziru::Document& document,
                                                                     const zaruziru::Insert& insert,
                                                                     zaruziru::Handle handle, const InsertStyle& style);

// Whether the drawing's attribute display mode shows that attribute of a reference.
bool attribute_shown(const zaruziru::Document& document, const zaruziru::AttributeEntity& attribute);

// The items of the reference's attributes, appended to `out`.
void convert_insert_attributes(std::vector<WireModel>& out, const zaruziru::Document& document,
                               const zaruziru::Insert& insert, zaruziru::Handle handle, const InsertStyle& style,
                               const ConvertParams& params);

// The placement of a reference: its own matrix after the cached block's base point, grown about the
// insertion point for an annotative reference.
zaruziru::Matrix4 cached_insert_transform(const zaruziru::Insert& insert, const zaruziru::Vector3& base_point,
                                          float annotation_scale);

}  // namespace vorn::convert
