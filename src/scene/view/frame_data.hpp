#pragma once

// The records that carry one frame from the views to the GPU pipelines: one ViewportData per
// viewport with shared references to the scene's primitive lists, the uniform block, the display
// switches and the identifiers by which the GPU side decides what it must upload again; and the
// frame's Primitive around them. The GPU side never reads the scene itself.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "vorn_core/geometry/hatch_model.hpp"
#include "vorn_core/geometry/uniforms.hpp"
#include "vorn_core/geometry/wire_gpu_patch.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "vorn_core/render/wire_gpu.hpp"
#include "scene/model/image_model.hpp"

namespace vorn::entities {
struct MeshLodSet;
}  // namespace vorn::entities

namespace vorn::scene {

using WireList = std::vector<WireModel>;
using HatchList = std::vector<HatchModel>;
using TextVertexList = std::vector<TextVertex>;
using ImageList = std::vector<ImageModel>;
using MeshList = std::vector<entities::MeshLodSet>;
// Handle sets travel sorted ascending, so that whatever is built from them never depends on the
// order of a hash set.
using SortedHandles = std::vector<zaruziru::Handle>;

enum class NavigationMode : std::uint8_t { Pan, Zoom, Rotate };

std::string_view navigation_mode_name(NavigationMode mode);  // "pan", "zoom", "rotate"

// Timing of the navigation step that caused a frame.
struct NavPerfSample {
  NavigationMode op = NavigationMode::Pan;
  std::string_view space;  // "Model" or "Paper"
  std::string_view mode;   // "MODEL", "MSPACE" or "PSPACE"
  std::chrono::steady_clock::time_point started;
  double input_ms = 0.0;
  double build_ms = 0.0;
};

struct ViewportData {
  std::uint64_t instance_id = 0;
  std::weak_ptr<const WireList> wires;
  std::shared_ptr<const std::vector<std::array<float, 2>>> clip_boundary_ndc;
  std::shared_ptr<const WireList> preview_wires;
  bool separate_preview_overlay = false;
  std::shared_ptr<const WireList> annotation_context_wires;
  std::shared_ptr<const HatchList> preview_hatches;
  std::shared_ptr<const WireList> face3d_wires;
  std::shared_ptr<const TextVertexList> text_verts;
  std::shared_ptr<const TextVertexList> preview_text_verts;
  std::weak_ptr<const DrawDepthTable> draw_depths;
  std::shared_ptr<const HatchList> hatches;
  std::shared_ptr<const HatchList> wipeout_hatches;
  std::shared_ptr<const ImageList> images;
  std::shared_ptr<const MeshList> meshes;  // null: no meshes
  std::optional<DecodedImage> background_image;
  std::optional<DecodedImage> environment_image;
  Uniforms uniforms{};
  std::array<float, 3> view_dir{0.0f, 0.0f, -1.0f};
  Mat4f cam_rotation{};
  Mat4f compass_rotation{};
  std::optional<std::uint64_t> hover_region;
  bool show_viewcube = false;
  bool force_rasterize = false;
  bool fill_mode = true;
  bool view_wireframe = true;
  bool show_2d_solid_fills = true;
  bool mesh_fill = false;
  bool show_3d_edges = true;
  bool hidden_line = false;
  bool skip_hatch = false;
  bool skip_background = false;
  bool model_space = false;  // a view of the model layout (not a sheet or a viewport of one)
  std::uint64_t geometry_epoch = 0;
  std::uint64_t camera_generation = 0;
  // An orthographic view: its circles, arcs, ellipses and splines are drawn refined for its scale
  // wherever their stored chords would show farther than half a pixel from them.
  bool refine_curves = false;
  std::uint64_t wire_content_id = 0;
  std::optional<std::pair<std::uint64_t, std::shared_ptr<const WireGpuPatch>>> wire_patch;
  std::shared_ptr<const SortedHandles> selected_handles;
  std::shared_ptr<const SortedHandles> hover_handles;
  std::uint64_t selection_generation = 0;
  std::uint64_t selected_sig = 0;
  std::array<float, 4> screen_rect{0.0f, 0.0f, 1.0f, 1.0f};  // fractions of the drawing area
};

struct Primitive {
  std::vector<ViewportData> viewports;
  std::array<float, 4> bg_color{0.0f, 0.0f, 0.0f, 0.0f};
  std::array<float, 4> viewcube_text_color{0.0f, 0.0f, 0.0f, 1.0f};
  std::optional<NavPerfSample> nav_perf;
};

// The shared empty lists that stand in for "nothing" so that frames never carry null lists.
const std::shared_ptr<const WireList>& empty_wires();
const std::shared_ptr<const HatchList>& empty_hatches();
const std::shared_ptr<const TextVertexList>& empty_text_verts();
const std::shared_ptr<const ImageList>& empty_images();
const std::shared_ptr<const MeshList>& empty_meshes();
const std::shared_ptr<const SortedHandles>& empty_handles();
const std::shared_ptr<const std::vector<std::array<float, 2>>>& empty_clip_boundary();

}  // namespace vorn::scene
