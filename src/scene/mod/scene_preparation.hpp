#pragma once

// Preparing a freshly read drawing on the loading worker, so that opening it does not freeze the
// window: the per-entity fill and picture models and the robust first view are gathered, and the
// current space is built in a throw-away Scene. Only the results cross to the main thread, where a
// new Scene installs the build under the same memo key its own full build would use.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "scene/convert/geometry_reports.hpp"
#include "scene/inspector/object_property.hpp"
#include "scene/mod/scene.hpp"

namespace vorn::scene {

// The first view of a drawing, where its model-space content is.
struct FirstView {
  std::array<double, 2> center{0.0, 0.0};
  float half_height = kUnknownViewHalfHeight;
};

// What the loading worker gathers right after reading.
struct DocumentPayload {
  FillModels fill_models;
  ImageModels image_models;
  // Meshes of space-owned entities, and of entities inside block definitions (interactive form only).
  MeshModels mesh_models;
  MeshModels block_mesh_models;
  DocumentObjectData object_properties;
  // The interiors of the fills inside block definitions, for the fills their references place.
  std::shared_ptr<const BlockFillInteriors> block_fill_interiors;
  // The texts of the entities whose fill, picture or mesh failed (the fills, then the pictures, then
  // the meshes, each in entity order); the worker makes them notes of the document, which travel
  // with it to the user.
  std::vector<std::string> notes;
  // What the conversions of the fills, pictures and meshes had to leave out or simplify, which the
  // preparation notes with its own.
  convert::NotedEntities conversion_notes;
};

// The box of the visible content: minimum and maximum x, y, z.
using ContentBox = std::array<float, 6>;

// Who starts the 3-D trees of an index made apart: the install, or the index's own thread when it
// ends after the install.
struct IndexTreesStart;
// The start of the index's build, which in a window waits for the index's first use after the install.
struct HeldBackgroundStart;

// What the worker's preparation hands to the main thread besides the document.
struct PreparedScene {
  zaruziru::Document document;
  ResidentBuild build;
  // Made on a thread of its own from the build, which the hand-over does not wait for: the first
  // frame needs no index, and a pick that comes before it is made waits for it. In a window it is
  // made once first used (Scene::start_interaction_index).
  Scene::PendingInteractionIndex interaction_index;
  std::shared_ptr<IndexTreesStart> index_trees;
  std::shared_ptr<HeldBackgroundStart> index_start;
  std::uint64_t atlas_generation = 0;
  std::optional<ContentBox> fit;
  // Made beside the wires.
  FirstView first_view;
  // The draw-depth index the build was made with, which the Scene that installs it takes over.
  std::shared_ptr<Scene::DrawDepthCache> draw_depth;
  // The Scene the build was made in, emptied of its document: freeing its caches takes a while on a
  // large drawing, so the worker frees it after the hand-over.
  std::shared_ptr<Scene> spent_scene;
};

// The robust first view of a set of entity centres: medians and the 95th percentile of the
// distances, so that stray far-away entities do not move it; the header extents without centres.
FirstView robust_first_view(const std::vector<std::array<double, 2>>& centers, const zaruziru::Document& document);

// The robust first view of the model-space entities' centres.
FirstView document_first_view(const zaruziru::Document& document);

// Gathers the payload (fills, pictures, object properties) on the pool; the interactive
// form, for a viewer that picks, also makes the mesh records.
DocumentPayload collect_document_payload(const zaruziru::Document& document, const ProgressSink* progress,
                                         const std::optional<std::filesystem::path>& drawing_folder,
                                         bool interactive = false);

// Builds the current space in a Scene of its own (again while the glyph atlas is rebuilt under it)
// and the first view beside it, optionally the interaction index and the content box. What its
// conversions and the payload's had to leave out or simplify becomes the document's notes, one a
// kind with the entities that met it.
PreparedScene prepare_scene_for_document(zaruziru::Document document, const DocumentPayload& payload,
                                         const std::array<float, 4>& model_background, bool build_index, bool fit,
                                         const ProgressSink* progress);

// Whether the interaction index is worth building on the worker.
bool scene_needs_worker_index(const Scene& scene, const WireList& wires);

// Installs a prepared build into a Scene that has just received the document; returns the fit box.
// The index's 3-D trees are then built apart (build_three_dimensional_trees_apart).
std::optional<ContentBox> install_resident(Scene& scene, PreparedScene prepared);

// The first pick in a view that is not a plan asks for the index layers' 3-D trees, which a plan
// view's first frame does not need: they are built on one thread of the pool at low priority while that
// frame is prepared and drawn, and a pick that comes sooner waits for its layer's tree.
void build_three_dimensional_trees_apart(std::shared_ptr<const pick::InteractionIndex> index);

// Waits until the background work queued so far (an opened drawing's interaction index and 3-D
// trees) has ended; work held for a window's first frame waits for that frame first.
void wait_for_queued_background_work();

// What the end of the process does before the static objects go (also run by a test program before
// its leak check): work that is only ahead of need stops at its next step, work held for a first
// frame or a first use is let go, and every piece queued so far is waited for.
void end_background_work();

// Hands a Scene that has just received its document (and whatever the application added to it)
// what the worker gathered for that document: the per-entity models and the prepared build with its
// first view, whose fit box becomes the extents cache. Returns the fit box.
std::optional<ContentBox> install_document_payload(Scene& scene, DocumentPayload payload,
                                                   std::optional<PreparedScene> prepared);

}  // namespace vorn::scene
