#pragma once

// What the views keep for one opened drawing beside its Scene: the view state (tiles, mosaic,
// window size, generation), the paper-layout state, the ViewCube hover and orientation, and the
// small caches through which an unchanged frame costs next to nothing (the viewports to rebuild from
// scratch are marked in the Scene's `viewport_refresh_marks`). The application holds one DrawingViews per drawing and makes a new one (or calls
// reset_for_new_drawing) when a drawing is loaded, so that nothing of the old drawing stays cached.
//
// The live camera is the view state's `camera`, the one every navigation moves and every frame is
// drawn with.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/uniforms.hpp"
#include "vorn_core/render/wire_gpu.hpp"
#include "scene/view/annotation_context_wires.hpp"
#include "scene/view/background.hpp"
#include "scene/view/frame_data.hpp"
#include "scene/view/preview_overlay.hpp"
#include "scene/view/view_lights.hpp"
#include "scene/viewport_navigation/view_state.hpp"

namespace vorn::scene {

class Scene;

// The fills, wipeouts and pictures one viewport shows, shared by the frames while valid.
struct SpaceContents {
  std::shared_ptr<const HatchList> fills;
  std::shared_ptr<const HatchList> wipeouts;
  std::shared_ptr<const ImageList> images;
  std::size_t bytes = 0;
};

// Caches of the frame build. Each is bounded: the small ones by entry count, the content lists by
// bytes; all are emptied when a drawing is loaded.
struct ViewContentCaches {
  // The space build split into the 3DFACE wires and the others, by wire generation.
  struct FaceSplit {
    std::uint64_t generation = 0;
    std::shared_ptr<const WireList> faces;
    std::shared_ptr<const WireList> others;  // null: the build itself holds no 3DFACE wire
  };
  std::vector<FaceSplit> face_splits;
  // Builds whose wires were looked through for 3DFACE entities.
  std::uint64_t face_split_scans = 0;

  // Glyph vertices by text key (the content id).
  struct TextEntry {
    std::uint64_t key = 0;
    std::uint64_t atlas_generation = 0;
    std::shared_ptr<const TextVertexList> verts;
  };
  std::vector<TextEntry> texts;
  // Glyph vertices by space, kept across edits that touch no entity carrying text while the space is
  // shown alike: the filter digests the annotation scale, frozen layers and switches it is shown with
  // (a VIEWPORT given another scale shows other annotative texts, and the edit names no text).
  struct SpaceTextEntry {
    std::uint64_t space_key = 0;
    std::uint64_t filter = 0;
    std::uint64_t document_stamp = 0;
    std::uint64_t atlas_generation = 0;
    std::shared_ptr<const TextVertexList> verts;
  };
  std::vector<SpaceTextEntry> space_texts;

  // Fills, wipeouts and pictures per (space block, layout, viewport filter) key, with the digest of
  // the selected fills and block references they highlight (a hover leaves them as they are).
  struct ContentEntry {
    std::uint64_t document_stamp = 0;
    std::uint64_t selected_fills = 0;
    SpaceContents contents;
  };
  std::map<std::uint64_t, ContentEntry> contents;
  std::size_t content_bytes = 0;

  // The view environments (visual style, background, tone) by source key and document stamp.
  struct EnvironmentEntry {
    std::uint64_t key = 0;
    std::uint64_t document_stamp = 0;
    std::shared_ptr<const ViewEnvironment> environment;
  };
  std::vector<EnvironmentEntry> environments;

  // The selection and the focus-related handles as sorted lists, kept while their sources stay.
  std::shared_ptr<const void> selected_source, hover_source;
  std::shared_ptr<const SortedHandles> selected_sorted, hover_sorted;

  // The Scene's draw-depth index, which the GPU wire paths read as it is; held here so that the
  // Scene copies it before a change instead of changing the table a frame reads.
  std::shared_ptr<const DrawDepthTable> depths = std::make_shared<const DrawDepthTable>();

  // Wire generations of builds the Scene does not number itself (builds through a viewport).
  struct BuildNumber {
    std::weak_ptr<const WireList> build;
    std::uint64_t generation = 0;
  };
  std::vector<BuildNumber> build_numbers;
  std::uint64_t next_build_number = 1ull << 62;

  // The space's wires with the view-relative POINT figures at one size, by wire generation and size
  // step; the content number tells the GPU side it is another content.
  struct PointFigureEntry {
    std::uint64_t generation = 0;
    std::int32_t step = 0;
    std::uint64_t number = 0;
    std::shared_ptr<const WireList> wires;  // null: the space has no such figure
  };
  std::vector<PointFigureEntry> point_figures;
  // The paper-space viewports of the current layout, valid for one layout, shown block and document
  // stamp: every frame of a paper layout asks for them.
  struct PaperViewports {
    bool filled = false;
    std::string layout;
    std::optional<zaruziru::Handle> shown_block;
    std::uint64_t stamp = 0;
    std::shared_ptr<const std::vector<zaruziru::Handle>> handles;
  };
  PaperViewports paper_viewports;
};

inline constexpr std::size_t kFaceSplitEntries = 8;
inline constexpr std::size_t kTextEntries = 8;
inline constexpr std::size_t kBuildNumberEntries = 16;
inline constexpr std::size_t kEnvironmentEntries = 16;
inline constexpr std::size_t kPointFigureEntries = 8;
// The content lists of all viewports together stay within this many bytes; past it the cache is
// emptied before the next list is stored.
inline constexpr std::size_t kContentCacheBytes = std::size_t{256} << 20;

struct DrawingViews {
  ViewState view;
  // Set while the user works in model space through this VIEWPORT of a paper layout.
  std::optional<zaruziru::Handle> active_paper_viewport;
  // The ViewCube region under the pointer, as the application last reported it.
  std::optional<std::uint64_t> hover_region;
  // The ViewCube's orientation in model space.
  Mat4f viewcube_orientation{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  // Transparency is drawn.
  bool transparency = true;
  // The world size of one pixel of the active view, kept by every frame.
  float world_per_pixel = 0.0f;
  // The pending navigation timing sample, consumed by the next frame.
  std::optional<NavPerfSample> nav_perf;
  // What is drawn over the drawing while a panel or a placement mode previews its work.
  PreviewOverlay preview;
  ViewContentCaches caches;
  // The other annotation scales of the selected and focused entities.
  AnnotationContextCache annotation_contexts;
  // The drawing's lights per space block and frozen-layer set.
  ViewLightCache lights;

  // Forgets everything cached for the previous drawing; the tiles and the camera stay.
  void reset_for_new_drawing();
  // A newly installed drawing is first seen by the default camera.
  void reset_camera_for_new_drawing();
};

}  // namespace vorn::scene
