#pragma once

// What a panel or a placement mode draws over the drawing while it works: preview wires (the
// Scene's `preview_items`), preview fills, preview glyphs and one pending wire. Installing and
// clearing go through here so that every change moves the preview generation, which is what the
// frame builder watches to make the combined preview lists again, once per change.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "scene/view/frame_data.hpp"

namespace vorn::scene {

class Scene;
struct DrawingViews;

struct PreviewOverlay {
  // The preview is drawn in its own pass after the frame is resolved.
  bool separate_preview = false;
  // Moves with every reset of the preview caches.
  std::uint64_t preview_generation = 0;
  // Glyph vertices drawn with the preview (the shared empty list when there are none).
  std::shared_ptr<const TextVertexList> glyphs = empty_text_verts();
  // A single pending preview wire, drawn before the preview items.
  std::optional<WireModel> overlay_wire;

  // The pending wire followed by the preview items, for one preview generation.
  struct BuiltWires {
    std::uint64_t generation = 0;
    std::shared_ptr<const WireList> items;  // the preview items they were made from
    std::shared_ptr<const WireList> wires;
  };
  std::optional<BuiltWires> built;

  // The glyphs carried by the preview wires followed by the preview glyphs, for one pair of lists
  // and one glyph atlas.
  struct BuiltGlyphs {
    std::shared_ptr<const WireList> wires;
    std::shared_ptr<const TextVertexList> glyphs;
    std::uint64_t atlas_generation = 0;
    std::shared_ptr<const TextVertexList> verts;
  };
  std::optional<BuiltGlyphs> built_glyphs;
};

// A new preview generation; the combined lists are made again by the next frame.
void reset_preview_cache(PreviewOverlay& preview);

// Removes every preview: items, fills, glyphs, the pending wire and the navigator's preview switch.
void clear_preview_overlay(Scene& scene, DrawingViews& views);

// Installs the wires (none: nothing) as a preview drawn in the separate overlay pass.
void show_preview_overlay(Scene& scene, DrawingViews& views, std::shared_ptr<const WireList> wires);

// Installs the wires as the preview drawn within the frame (a drag's entity, a rubber band).
void set_preview_items(Scene& scene, DrawingViews& views, WireList items);

// The preview lists one viewport of the space the user works in carries.
struct PreviewLists {
  std::shared_ptr<const WireList> wires;
  std::shared_ptr<const HatchList> fills;
  std::shared_ptr<const TextVertexList> glyphs;
  bool separate = false;
};
PreviewLists active_preview_lists(const Scene& scene, PreviewOverlay& preview, std::uint64_t atlas_generation);

}  // namespace vorn::scene
