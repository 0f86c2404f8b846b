/*
 * Gathers what one space shows beside its wires: solid and pattern fills, wipeout areas and
 * pictures, with a cache in front. space_contents looks a request up by its key and, on a miss or
 * a stale entry, runs walk_space_contents. That takes the space's own fills from the scene's fill
 * models first, then makes a single block walk for nested hatches, wipeouts and pictures, if the
 * document can hold such content. The result is three shared lists and a byte estimate, which the
 * cache holds against its limit.
 */
#include "scene/view/space_contents.hpp"

#include <algorithm>
#include <bit>
#include <chrono>
#include <vector>

#include <fmt/format.h>

#include "scene/convert/entity_walker.hpp"
#include "scene/convert/style_resolution.hpp"
#include "scene/convert/walker_visitors.hpp"
#include "scene/mod/block_fill_interiors.hpp"
#include "scene/mod/digest_mix.hpp"
#include "zaruziru/trace/perf_trace.hpp"
#include "scene/scene_switches.hpp"

namespace vorn::scene {
namespace {

using zaruziru::AnyEntity;
using zaruziru::Handle;

// One walk hands every entity to the three visitors.
struct ContentVisitor {
  // Borrowed pointers: the visitors are locals of walk_space_contents, keep their results in their
  // own out lists and must outlive the walk.
  convert::NestedHatchVisitor* fills;
  convert::WipeoutFillVisitor* wipeouts;
  convert::BlockPictureVisitor* pictures;

  void visit(const AnyEntity& entity, const convert::EntityWalkContext& context) {
    fills->visit(entity, context);
    wipeouts->visit(entity, context);
    pictures->visit(entity, context);
  }
};

// An estimate from element counts, not capacities; a boundary shared by several models is counted
// in full for each. The sheet fill adds five points of 8 bytes, so 40, and 5 for its name to the
// size of the struct.
std::size_t hatch_bytes(const HatchModel& h) {
  std::size_t n = sizeof(HatchModel) + h.name.size();
  if (h.boundary) n += h.boundary->size() * sizeof(std::array<float, 2>);
  if (h.boundary_wcs) n += h.boundary_wcs->size() * sizeof(zaruziru::Vector3);
  if (h.interior) n += h.interior->triangles.size() * sizeof(std::array<float, 2>);
  return n;
}

// Dereferences all three lists when tracing is on, so they must be set, even if empty, before the
// call.
void trace_space_contents(const SpaceContents& out, std::chrono::steady_clock::time_point start) {
  if (!zaruziru::perf_enabled()) return;
  zaruziru::perf_log(fmt::format("[perf] space-contents {:>7.1f}ms fills={} wipeouts={} images={}",
                                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                                   out.fills->size(), out.wipeouts->size(), out.images->size()));
}

// Whether the walk below can find anything: a wipeout or a picture anywhere, or a hatch that the
// space does not own itself (the space's own come from its fill models). A large drawing without
// any is spared a walk through every block it places.
bool walk_may_find_content(const Scene& scene, Handle block) {
  if (!scene.image_models.empty()) return true;
  for (const zaruziru::EntityPtr& entity : scene.document.iter_entities()) {
    if (!entity) continue;
    const zaruziru::EntityKind kind = entity->kind();
    if (kind == zaruziru::EntityKind::Wipeout) return true;
    // A hatch owned by another layout also answers true; that costs a walk, never a missing fill.
    if (kind == zaruziru::EntityKind::Hatch && entity->common.owner_handle != block) return true;
  }
  return false;
}

}  // namespace

// The fields are folded in a fixed order. The document stamp and the selection are left out:
// space_contents compares them on the entry, so a changed document replaces its entry instead of
// adding one beside it.
std::uint64_t space_content_key(const SpaceContentRequest& request) {
  std::uint64_t h = digest_mix(0x5ce11, request.block.value);
  h = digest_mix(h, request.viewport ? request.viewport->value : 0);
  // The added 1 keeps a scale with handle 0, mixed as 1, apart from no scale, mixed as 0.
  h = digest_mix(h, request.annotation_scale ? request.annotation_scale->value + 1 : 0);
  h = digest_mix(h, request.show_all_annotative ? 1 : 2);
  for (const float c : request.background) h = digest_mix(h, std::bit_cast<std::uint32_t>(c));
  if (request.sheet)
    for (const double v : *request.sheet) h = digest_mix(h, std::bit_cast<std::uint64_t>(v));
  if (request.frozen_layers) {
    // Combined independently of the set's order.
    std::uint64_t layers = 0;
    for (const Handle layer : *request.frozen_layers) layers += digest_mix(0x1a7e5, layer.value);
    h = digest_mix(h, layers);
  }
  return h;
}

// Turns {0, 0, 297, 210} into the ring (0,0), (297,0), (297,210), (0,210), (0,0); the first corner
// is repeated to close it.
HatchModel sheet_fill(const std::array<double, 4>& sheet, const std::array<float, 4>& color) {
  const auto x0 = static_cast<float>(sheet[0]), y0 = static_cast<float>(sheet[1]);
  const auto x1 = static_cast<float>(sheet[2]), y1 = static_cast<float>(sheet[3]);
  HatchModel fill;
  fill.name = "SOLID";
  fill.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(
      std::vector<std::array<float, 2>>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
  fill.pattern = HatchFillKind{HatchFillKind::Solid{}};
  fill.color = color;
  fill.line_weight_px = 1.0f;
  fill.scale = 1.0f;
  fill.draw_depth = -2.0f;
  return fill;
}

// A null list counts as nothing. For pictures only the model, its vertices and its path are
// counted.
std::size_t space_contents_bytes(const SpaceContents& contents) {
  std::size_t n = 0;
  if (contents.fills)
    for (const HatchModel& h : *contents.fills) n += hatch_bytes(h);
  if (contents.wipeouts)
    for (const HatchModel& h : *contents.wipeouts) n += hatch_bytes(h);
  if (contents.images)
    for (const ImageModel& i : *contents.images)
      n += sizeof(ImageModel) + i.verts.size() * sizeof(i.verts[0]) + i.file_path.size();
  return n;
}

SpaceContents walk_space_contents(Scene& scene, const SpaceContentRequest& request) {
  const auto start = std::chrono::steady_clock::now();
  const zaruziru::Document& document = scene.document;
  // Held to the end of the function, since the walk setup and the visitors get only the raw
  // pointer. It may be null, so the loop below tests it.
  const std::shared_ptr<const DrawDepthIndex> depths = scene.draw_depth_index();
  const SelectionSnapshot selection = scene.selection_cache();
  const convert::Rgb background = convert::rgb_of(request.background);

  // The space's own fills, in handle order, in the colour each entity shows on its own.
  auto fills = std::make_shared<HatchList>();
  // Goes in first, so the sheet heads the list.
  if (request.sheet) fills->push_back(sheet_fill(*request.sheet, request.background));
  for (const auto& [handle, model] : scene.fill_models) {
    const AnyEntity* entity = document.get_entity(handle);
    // Skips models whose entity is gone, and wipeouts, which the walk collects into a list of
    // their own.
    if (!entity || entity->kind() == zaruziru::EntityKind::Wipeout) continue;
    if (!scene.is_entity_shown(handle)) continue;
    if (!scene.is_entity_in_block(handle, entity->common.owner_handle, request.block)) continue;
    if (!scene.entity_passes_filters(*entity, request.block, request.frozen_layers, request.annotation_scale,
                                     request.show_all_annotative))
      continue;
    // A copy, because colour and depth are set for this request and the scene's model must stay as
    // it is.
    HatchModel fill = model;
    const std::array<float, 4> color = scene.entity_display_color(*entity);
    fill.color = color;
    if (selection.handles && selection.handles->contains(handle)) {
      // Only red, green and blue change; a selected fill keeps the alpha of its display colour.
      fill.color = {convert::kSelectionColor[0], convert::kSelectionColor[1], convert::kSelectionColor[2], color[3]};
    }
    if (depths) {
      // A handle without an entry in the draw order keeps the depth stored in its model.
      if (auto it = depths->find(handle); it != depths->end()) fill.draw_depth = it->second.depth;
    }
    fills->push_back(std::move(fill));
  }

  SpaceContents out;
  // Shares the vector instead of copying it, so nested fills pushed through `fills` after the walk
  // also appear in the result.
  out.fills = fills;
  out.wipeouts = std::make_shared<const HatchList>();
  out.images = std::make_shared<const ImageList>();
  if (!walk_may_find_content(scene, request.block)) {
    out.bytes = space_contents_bytes(out);
    trace_space_contents(out, start);
    return out;
  }

  // Hatches inside block references, wipeouts and pictures come from one walk of the space.
  convert::EntityWalkSetup setup;
  setup.document = &document;
  setup.draw_order = depths.get();
  setup.frozen_layers = request.frozen_layers;
  setup.show_all_annotative = request.show_all_annotative;
  setup.viewport = request.viewport;
  if (request.annotation_scale) setup.annotation_scale = convert::ScaleSelection::by_handle(*request.annotation_scale);

  convert::NestedHatchVisitor nested;
  nested.document = &document;
  nested.background = background;
  nested.draw_order = depths.get();
  nested.highlight_selection = true;
  nested.selection = selection.handles.get();
  nested.build = [&document](const zaruziru::Hatch& hatch, const convert::Rgba& color) -> std::optional<HatchModel> {
    return services::fill_model(document, hatch, color);
  };
  nested.top_filter.document = &document;
  // Lent to the filter by pointer, so it has to live until the walk is done.
  std::unordered_map<std::string, bool> memo;
  nested.top_filter.memo = &memo;
  nested.top_filter.skipped.sets = {&scene.skipped_handles[0], &scene.skipped_handles[1], &scene.skipped_handles[2]};

  convert::WipeoutFillVisitor wipeouts;
  wipeouts.document = &document;
  wipeouts.selection = selection.handles.get();
  wipeouts.draw_order = depths.get();
  wipeouts.fill_color = request.background;
  wipeouts.select_by_reference = true;

  convert::BlockPictureVisitor pictures;
  pictures.draw_order = depths.get();
  // Gives a pointer into the scene's map, or null for a handle without a picture model.
  pictures.pictures = [&scene](Handle h) -> const ImageModel* {
    const auto it = scene.image_models.find(h);
    return it == scene.image_models.end() ? nullptr : &it->second;
  };

  ContentVisitor visitor{&nested, &wipeouts, &pictures};
  // The same three sets that the nested hatch filter got, so both skip by the same handles.
  const convert::SkippedHandles skipped{{&scene.skipped_handles[0], &scene.skipped_handles[1], &scene.skipped_handles[2]}};
  convert::EntityWalk<ContentVisitor> walk(setup, visitor, convert::TopFilter::SkippedHandles, &skipped);
  walk.walk_block(request.block, request.viewport);

  for (HatchModel& h : nested.out) {
    // Done before the bytes are counted, as hatch_bytes includes the interior triangles.
    if (scene.block_fill_interiors) adopt_block_fill_interior(*scene.block_fill_interiors, h);
    fills->push_back(std::move(h));
  }
  out.wipeouts = std::make_shared<const HatchList>(std::move(wipeouts.out));
  out.images = std::make_shared<const ImageList>(std::move(pictures.out));
  out.bytes = space_contents_bytes(out);
  trace_space_contents(out, start);
  return out;
}

// Returns a copy that shares its lists with the cache, so a caller's contents stay valid after the
// entry is dropped.
SpaceContents space_contents(Scene& scene, ViewContentCaches& caches, const SpaceContentRequest& request) {
  const std::uint64_t key = space_content_key(request);
  const std::uint64_t selected_fills = scene.selection_cache().digest_fills;
  if (auto it = caches.contents.find(key); it != caches.contents.end()) {
    // Both must match: an edit changes the stamp, while a selection change matters here only if it
    // alters the fills digest.
    if (it->second.document_stamp == scene.document_stamp && it->second.selected_fills == selected_fills)
      return it->second.contents;
    // The min stops the unsigned total from wrapping below zero.
    caches.content_bytes -= std::min(caches.content_bytes, it->second.contents.bytes);
    caches.contents.erase(it);
  }
  SpaceContents contents = walk_space_contents(scene, request);
  // Empties the whole cache instead of choosing entries. With a limit of 100, 80 held and 30 new,
  // 110 is too much, so all is cleared and 30 remain. Contents larger than the limit are still
  // stored, alone, until the next miss.
  if (caches.content_bytes + contents.bytes > kContentCacheBytes) {
    caches.contents.clear();
    caches.content_bytes = 0;
  }
  caches.contents[key] = {scene.document_stamp, selected_fills, contents};
  caches.content_bytes += contents.bytes;
  return contents;
}

}  // namespace vorn::scene
