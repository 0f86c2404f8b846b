/*
 * Installs and clears the preview and hands a viewport the lists to draw for it. The installing
 * and clearing functions replace the scene's items and drop the cached lists; active_preview_lists
 * then rebuilds a combined list only when one of its sources has changed. Sources are compared by
 * pointer, so a replaced list is noticed while one edited in place needs reset_preview_cache.
 */
#include "scene/view/preview_overlay.hpp"

#include "scene/mod/scene.hpp"
#include "scene/view/drawing_views.hpp"

namespace vorn::scene {

// Besides moving the generation this lets go of the built lists, which share ownership of the
// lists they were made from.
void reset_preview_cache(PreviewOverlay& preview) {
  ++preview.preview_generation;
  preview.built.reset();
  preview.built_glyphs.reset();
}

void clear_preview_overlay(Scene& scene, DrawingViews& views) {
  PreviewOverlay& preview = views.preview;
  scene.preview_items = empty_wires();
  preview.separate_preview = false;
  reset_preview_cache(preview);
  // A list that is already empty stays in place, so its address does not change for those who
  // compare it.
  if (scene.drag_fills && !scene.drag_fills->empty()) scene.drag_fills = std::make_shared<const HatchList>();
  preview.glyphs = empty_text_verts();
  preview.overlay_wire.reset();
  views.view.preview_switch.reset();
}

void show_preview_overlay(Scene& scene, DrawingViews& views, std::shared_ptr<const WireList> wires) {
  PreviewOverlay& preview = views.preview;
  // No wires become the shared empty list, so the items are not null afterwards.
  scene.preview_items = wires ? std::move(wires) : empty_wires();
  preview.separate_preview = false;
  reset_preview_cache(preview);
  preview.separate_preview = true;
}

void set_preview_items(Scene& scene, DrawingViews& views, WireList items) {
  scene.preview_items = std::make_shared<const WireList>(std::move(items));
  views.preview.separate_preview = false;
  reset_preview_cache(views.preview);
}

PreviewLists active_preview_lists(const Scene& scene, PreviewOverlay& preview, std::uint64_t atlas_generation) {
  PreviewLists out;
  const std::shared_ptr<const WireList>& items = scene.preview_items ? scene.preview_items : empty_wires();

  // 1. Wires: the items themselves, or the pending wire followed by them.
  if (!preview.overlay_wire) {
    // Without a pending wire nothing is combined and the items' own list is passed on without a
    // copy.
    out.wires = items;
  } else {
    // Items installed without a reset count as a new preview all the same.
    if (!preview.built || preview.built->generation != preview.preview_generation || preview.built->items != items) {
      // The pending wire takes index 0, so item i stands at i + 1 in the combined list.
      auto combined = std::make_shared<WireList>();
      combined->reserve(items->size() + 1);
      combined->push_back(*preview.overlay_wire);
      combined->insert(combined->end(), items->begin(), items->end());
      preview.built = PreviewOverlay::BuiltWires{preview.preview_generation, items, std::move(combined)};
    }
    out.wires = preview.built->wires;
  }

  // 2. Fills: the overlay list.
  out.fills = scene.drag_fills ? scene.drag_fills : empty_hatches();

  // 3. Glyphs: those the preview wires carry, then the preview's own.
  const std::shared_ptr<const TextVertexList>& glyphs = preview.glyphs ? preview.glyphs : empty_text_verts();
  // The cache owns the lists it was built from. Their addresses cannot be reused while it holds
  // them, so an equal pointer does mean the same list.
  PreviewOverlay::BuiltGlyphs* kept = preview.built_glyphs ? &*preview.built_glyphs : nullptr;
  if (!kept || kept->wires != out.wires || kept->glyphs != glyphs ||
      kept->atlas_generation != atlas_generation) {
    // Counting first avoids a copy when no wire carries glyphs. With wires carrying 6 and 12
    // vertices and 6 of the preview's own, room for 24 is reserved once.
    std::size_t carried = 0;
    for (const WireModel& w : *out.wires) carried += w.text_verts.size();
    std::shared_ptr<const TextVertexList> verts;
    if (carried == 0) {
      verts = glyphs;
    } else {
      auto list = std::make_shared<TextVertexList>();
      list->reserve(carried + glyphs->size());
      for (const WireModel& w : *out.wires) list->insert(list->end(), w.text_verts.begin(), w.text_verts.end());
      list->insert(list->end(), glyphs->begin(), glyphs->end());
      verts = std::move(list);
    }
    preview.built_glyphs = PreviewOverlay::BuiltGlyphs{out.wires, glyphs, atlas_generation, std::move(verts)};
    // Taken again because `kept` may have been null, with no cached record to point at.
    kept = &*preview.built_glyphs;
  }
  out.glyphs = kept->verts;

  // 4. Only a preview of bare wires goes to the separate pass.
  out.separate = preview.separate_preview && !preview.overlay_wire && out.fills->empty() && out.glyphs->empty();
  return out;
}

}  // namespace vorn::scene
