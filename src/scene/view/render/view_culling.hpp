#pragma once

// What a view can show: for plan views, the part of a wire arena inside the view's footprint on the
// drawing plane (as merged ranges of instance slots). Degenerate cameras never cull.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <optional>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/uniforms.hpp"
#include "scene/pipeline/wire_arena.hpp"

namespace vorn::scene {

using IndexRange = std::pair<std::uint32_t, std::uint32_t>;  // [start, end)
using PlanRect = std::array<double, 4>;  // min x, min y, max x, max y on z = 0

// The view's footprint on the plane z = 0, padded by four pixels; none unless the view is a plan
// view with a finite, invertible matrix.
std::optional<PlanRect> view_plan_rect(const Mat4f& view_proj, const std::array<double, 3>& eye, float width,
                                       float height);
// The same for a part of the view, (min x, min y, max x, max y) in pixels with rows from the top,
// padded by `pad` pixels.
std::optional<PlanRect> area_plan_rect(const Mat4f& view_proj, const std::array<double, 3>& eye, float width,
                                       float height, const std::array<float, 4>& area, double pad);

std::vector<IndexRange> merge_index_ranges(std::vector<IndexRange> ranges);

std::vector<IndexRange> query_arena_ranges(const std::unordered_map<zaruziru::Handle, pipeline::WireRun>& visible_runs,
                                           const pipeline::WireBoxIndex& index, const PlanRect& rect);

// The arena's draw records that the view needs.
std::vector<pipeline::WireRunBuffer> visible_wire_ranges(pipeline::WireArena& arena, const Mat4f& view_proj,
                                                         const std::array<double, 3>& eye, float width, float height);

}  // namespace vorn::scene
