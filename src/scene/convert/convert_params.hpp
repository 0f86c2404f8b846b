#pragma once

// Every input of the conversion of one entity, carried unchanged into the conversions it starts
// (nested entities of dimension and table blocks, table cells, dimension texts).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/style_resolution.hpp"
#include "scene/convert/walker_support.hpp"

namespace vorn::convert {

struct BlockCache;
class TextStrokeShare;

// A visible world rectangle: min x, min y, max x, max y.
using ViewRect = std::array<float, 4>;

struct ConvertParams {
  const zaruziru::Document* document = nullptr;
  const HandleSet* selection = nullptr;
  std::optional<zaruziru::Handle> viewport;
  Rgba background{0.0f, 0.0f, 0.0f, 1.0f};
  float annotation_factor = 1.0f;
  ScaleSelection scale;
  std::shared_ptr<const BlockCache> block_cache;
  std::optional<ViewRect> view_clip;
  bool cull_small = false;
  float pixel_size = 0.0f;
  bool paper_space = false;
  // The draw order of the drawing's entities, when the caller has one.
  const DrawOrderMap* draw_order = nullptr;
  // The blocks of dimensions and tables whose content is being converted above this call, and how
  // deep: a block met again, or nesting past 32 levels, is refused.
  std::vector<std::string> owner_blocks;
  std::uint32_t owner_depth = 0;
  // Most points and block instances one top-level block reference may make, and most entities a walk
  // of a dimension's or table's block visits; past them a reference draws its box instead.
  std::uint64_t point_budget = 20'000'000;
  std::uint64_t instance_budget = 2'000'000;
  // Every entity met below a dimension or table is converted again and its wires pass up through each
  // enclosing level, so this budget is kept well below the instance budget.
  std::uint64_t visit_budget = 200'000;
  // The visits of the dimension and table block walks nested below one top-level conversion, shared
  // by all of them so that blocks of dimensions holding several dimensions cannot fan out
  // exponentially; set by the outermost such walk.
  std::uint64_t* owner_visits = nullptr;
  // Where the run keeps text strokes once for each content (none: each text keeps its own).
  TextStrokeShare* text_strokes = nullptr;

  bool is_selected(zaruziru::Handle h) const { return selection && !selection->empty() && selection->contains(h); }
};

}  // namespace vorn::convert
