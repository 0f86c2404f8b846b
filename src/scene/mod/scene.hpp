#pragma once

// The renderable state of one opened drawing. The Scene owns the Document and keeps next to it
// everything the viewer derives from it: the current space and layout, the model
// viewports, the resident wire builds per space, the per-entity fill and picture models, the
// annotation scales, the draw-depth index, the selection, and the change stamps and history through
// which every derived cache decides whether it may be reused. The Scene lives on the main thread;
// the loading worker builds a temporary one of its own and hands only its results over.
//
// Names of this folder and their counterparts elsewhere in the viewer:
//   DocumentPayload        the scene's part of the open worker's LoadPayload
//   ResidentBuild          the shared wire list of one space build
//   DrawDepthIndex         the draw-order table of the entity walker (depth and span per handle)
//   SpaceBlockContent      the BlockCache of a space
//   Scene::full_build      the whole-space build behind every frame, pick and zoom

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "vorn_core/geometry/camera.hpp"
#include "vorn_core/geometry/hatch_model.hpp"
#include "vorn_core/geometry/wire_gpu_patch.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "scene/mod/block_fill_interiors.hpp"
#include "scene/mod/change_history.hpp"
#include "scene/mod/conversion_services.hpp"
#include "scene/mod/entity_box_index.hpp"
#include "scene/mod/handle_hash.hpp"
#include "scene/mod/mesh_models.hpp"
#include "scene/mod/paper_layouts.hpp"
#include "scene/model/image_model.hpp"
#include "scene/pick/interaction_overlay.hpp"
#include "scene/pick/pick_view.hpp"
#include "scene/inspector/object_property.hpp"
#include "scene/shared_handle_set.hpp"

namespace vorn::pick {
struct InteractionLayer;
}

namespace vorn::scene {

using zaruziru::Handle;
struct ViewState;
struct HeldBackgroundStart;

// The shared, immutable wire list of one space build, in drawing order.
using WireList = std::vector<WireModel>;
using ResidentBuild = std::shared_ptr<const WireList>;

// A progress sink: values 0 to 10000, callable from any pool thread.
using ProgressSink = std::function<void(std::uint32_t)>;

// The per-entity models, iterated in handle order.
using FillModels = std::map<Handle, HatchModel>;
using ImageModels = std::map<Handle, ImageModel>;

struct ModelViewport {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;
  ViewCamera saved_view;
  std::uint16_t flags = 0;
  std::uint8_t flag = 0;
};

// A memoised whole-space build and the index of its entity wires.
struct ResidentMemoEntry {
  struct Range {
    std::uint64_t start = 0;
    std::uint64_t count = 0;
  };
  std::optional<std::vector<Handle>> handle_order;
  HandleMap<Range> live_ranges;
  HandleMap<Range> blank_ranges;
  std::uint64_t blank_wire_count = 0;
  std::uint64_t indexed_prefix = 0;
  ResidentBuild build;
  std::uint64_t document_stamp = 0;
  std::uint64_t atlas_generation = 0;
  std::uint64_t build_generation = 0;
  // The glyph atlas kept moving while the build was made: its text quads may point at old places.
  bool text_stale = false;
  // The index of the entity wires is made when the first patch needs it (a build made elsewhere and
  // installed here, whose maker had no use for it).
  bool index_on_demand = false;
};

// Fills the entry's index of its entity wires (the handle order, each handle's range of wires and
// the indexed prefix) from the names of the build's wires; leaves it empty when a handle's wires
// are not in one run, or named wires follow unnamed ones.
void index_entity_wires(ResidentMemoEntry& entry);

// The last patch of the model-space build, for the renderer's wire arena.
struct PendingWirePatch {
  std::uint64_t from_generation = 0;
  std::uint64_t to_generation = 0;
  std::shared_ptr<const WireGpuPatch> patch;
};

// The drawing's annotation scales as the Scene found them at one document state.
struct AnnotationScaleTable {
  std::optional<Handle> layout_object;
  std::optional<Handle> unit_scale;
  std::string layout_name_key;
  std::string cannoscale_key;
  std::unordered_map<std::string, Handle> by_name;
  std::uint64_t document_stamp_key = 0;
  std::uint64_t group_counter_key = 0;
  std::uint64_t object_count_key = 0;
};

// The symbol tables that a block definition and what it brings along live in (the block records
// with their entity lists, and the layers, linetypes and styles it names), as copies.
struct TableState {
  zaruziru::SymbolTable<zaruziru::BlockRecord> block_records;
  zaruziru::SymbolTable<zaruziru::Layer> layers;
  zaruziru::SymbolTable<zaruziru::LineType> linetypes;
  zaruziru::SymbolTable<zaruziru::TextStyle> text_styles;
  zaruziru::SymbolTable<zaruziru::DimStyle> dim_styles;
};
TableState table_state(const zaruziru::Document& document);
void restore_table_state(zaruziru::Document& document, const TableState& state);

// The record an operation's undo is made from: the state before of every entity and object it
// touched, once per handle, in the order of first touch, and of the tables when it changed them.
struct ChangeLog {
  std::vector<Handle> entity_handles;
  std::vector<Handle> object_handles;
  HandleMap<zaruziru::EntityPtr> previous_entities;
  HandleMap<zaruziru::ObjectPtr> previous_objects;
  std::shared_ptr<const TableState> previous_tables;
  bool structure_changed = false;
};

// The two lists a drained log gives: (handle, state before) of entities, then of objects.
struct DrainedChangeLog {
  std::vector<std::pair<Handle, zaruziru::EntityPtr>> entities;
  std::vector<std::pair<Handle, zaruziru::ObjectPtr>> objects;
};
DrainedChangeLog drain_to_vec(ChangeLog log);

// One entity change of an undo step.
struct EntityRevision {
  Handle handle;
  zaruziru::EntityPtr before;
  zaruziru::EntityPtr after;
};

// The selection as the renderer reads it.
struct SelectionSnapshot {
  std::shared_ptr<const HandleSet> handles;
  std::uint64_t document_stamp = 0;
  std::uint64_t selection_generation = 0;
  std::uint64_t digest_all = 0;
  std::uint64_t digest_fills = 0;
};

// What a build is asked for.
struct BuildRequest {
  Handle block;
  std::optional<std::array<float, 4>> region;
  const HandleSet* frozen_layers = nullptr;
  std::optional<float> annotation_factor;
  std::optional<Handle> annotation_scale;
  bool show_all_annotative = true;
  std::optional<Handle> viewport;
  const ProgressSink* progress = nullptr;
};

// Entity -> the positions of its records in one mesh list, in list order.
using MeshHandleIndex = std::map<Handle, std::vector<std::uint32_t>>;

// A pick of meshes by a window rectangle: its corners in any order, crossing or window selection,
// the view, and optionally the only handles to consider.
struct MeshRectPick {
  pick::WindowPoint a;
  pick::WindowPoint b;
  bool crossing = false;
  pick::PickView view;
  const HandleSet* candidates = nullptr;
};

// The fills that each top-level block reference shows, in walk order.
using NestedFills = std::map<Handle, std::vector<HatchModel>>;
// The box index over what can be picked by area: fills, nested fills and meshes of the view.
using ContextPickIndex = pick::InteractionLayer;

// The remembered model-space index, its stamp and the changes made since.
struct OverlayChanges {
  std::shared_ptr<const InteractionIndex> index;
  std::uint64_t stamp = 0;
  std::vector<EntityChange> changes;
};
// The wires of the changed entities and their own index.
struct ChangedWires {
  std::shared_ptr<const WireList> wires;
  std::shared_ptr<const InteractionIndex> index;
};
// An overlay request: a world box in a plan view, else a window box.
struct OverlayBoxQuery {
  std::optional<pick::WorldRect> world;
  std::optional<pick::WindowRect> window;
  pick::PickView view;
  // The smaller square the piece lists are taken under, of the same kind as the box; none: the box.
  std::optional<pick::WorldRect> piece_world;
  std::optional<pick::WindowRect> piece_window;
};

// What the fills of one block are drawn for.
struct BlockFillRequest {
  Handle block;
  const HandleSet* frozen_layers = nullptr;
  std::optional<Handle> annotation_scale;
  bool show_all_annotative = true;
  std::optional<Handle> viewport;
  std::array<float, 4> background{};
  const DrawDepthIndex* depths = nullptr;
};

inline constexpr std::array<float, 4> kModelBackground{33.0f / 255.0f, 40.0f / 255.0f, 48.0f / 255.0f, 1.0f};
inline constexpr std::array<float, 4> kPaperBackground{1.0f, 1.0f, 1.0f, 1.0f};
// "No robust extent known" as the half height of the first view.
inline constexpr float kUnknownViewHalfHeight = 1e9f;

class Scene {
 public:
  // A scene of a new default drawing.
  Scene();
  // A scene of the given drawing: none is built only to be replaced.
  explicit Scene(zaruziru::Document drawing);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // --- Document and current space --------------------------------------------------------------
  zaruziru::Document document;
  std::optional<std::filesystem::path> drawing_dir;
  std::optional<Handle> space_block;
  std::optional<Handle> active_viewport;
  std::string layout_name = "Model";

  // --- Model viewports -----------------------------------------------------------------------
  std::vector<ModelViewport> model_viewports;
  std::size_t active_model_viewport = 0;
  std::uint32_t mosaic_rows = 1;
  std::uint32_t mosaic_columns = 1;
  std::array<float, 16> view_transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float aspect_ratio = 16.0f / 9.0f;

  // --- Change stamps and history ---------------------------------------------------------------
  std::uint64_t document_stamp = 0;
  std::uint64_t geometry_stamp = 0;
  ChangeHistory change_history;
  HandleMap<std::uint8_t> removed_flags;
  std::uint64_t history_floor() const { return change_history.floor(); }

  // --- Render builds ---------------------------------------------------------------------------
  mutable std::unordered_map<std::uint64_t, ResidentMemoEntry> resident_memo;
  std::uint64_t view_revision = 0;
  std::uint64_t last_wire_count = 0;
  std::uint64_t last_build_generation = 0;
  // The text atlas layout generation the last whole-space build's text quads were made against.
  std::uint64_t last_build_atlas_generation = 0;
  float last_build_ms = 0.0f;
  bool resident_memo_allowed = true;
  PendingWirePatch pending_wire_patch;
  std::uint64_t patch_count = 0;

  // --- Per-entity models -----------------------------------------------------------------------
  FillModels fill_models;
  // The interiors of the fills inside block definitions, offered to the fills their references place.
  std::shared_ptr<const BlockFillInteriors> block_fill_interiors;
  ImageModels image_models;
  // Meshes of entities owned by a layout's block, in world coordinates and split for the GPU.
  MeshModels mesh_models;
  // Meshes of entities inside block definitions, in block coordinates, with their instance sources.
  MeshModels block_mesh_models;
  // A place for a renderer's uploaded copy of each mesh, whatever form it gives it. This viewer's
  // GPU layer keeps its uploaded meshes itself and writes nothing here, so the table stays empty;
  // an edit of an entity still removes its entry, so that a holder of an upload made before the
  // edit would upload afresh.
  HandleMap<std::shared_ptr<const void>> gpu_mesh_entries;

  // --- Space mesh lists ------------------------------------------------------------------------
  struct MeshListEntry {
    std::uint64_t stamp = 0;
    SpaceMeshList list;
  };
  struct CurrentMeshMemo {
    std::uint64_t stamp = 0;
    std::uint64_t key = 0;
    SpaceMeshList list;
  };
  // (block, layout name): reused across edits that touch no mesh and no block reference.
  mutable std::map<std::pair<Handle, std::string>, MeshListEntry> space_meshes;
  // (layout name, block, viewport and filter variant): valid at one document stamp.
  mutable std::map<std::tuple<std::string, Handle, std::uint64_t>, MeshListEntry> filtered_meshes;
  mutable std::optional<CurrentMeshMemo> last_current_meshes;

  // --- Interaction indexes installed for builds -------------------------------------------------
  // An index still being made on a thread of its own (the opened drawing's): its first reader waits.
  using PendingInteractionIndex = std::shared_future<std::shared_ptr<const InteractionIndex>>;
  struct InstalledIndex {
    std::weak_ptr<const WireList> build;
    std::uint64_t stamp = 0;
    const WireList* identity = nullptr;
    std::shared_ptr<const InteractionIndex> index;
    PendingInteractionIndex pending;  // valid while `index` is not yet taken from it
  };
  struct RememberedIndex {
    std::shared_ptr<const InteractionIndex> index;
    std::uint64_t stamp = 0;
    std::uint64_t view_key = 0;
    PendingInteractionIndex pending;
  };
  std::vector<InstalledIndex> installed_indexes;
  std::optional<RememberedIndex> current_model_index;
  // The opened drawing's index is made once something asks for it (the pointer over the drawing, a
  // pick): a drawing that is only looked at never holds it.
  std::shared_ptr<HeldBackgroundStart> interaction_index_start;
  // Starts the opened drawing's index, if it waits for its first use; every reader that may wait for
  // the pending index calls it first.
  void start_interaction_index() const;

  // --- Selection and skipped handles -----------------------------------------------------------
  HandleSet selected_handles;
  std::uint64_t selection_generation = 0;
  std::optional<Handle> focus_handle;
  std::uint64_t group_counter = 0;
  std::array<HandleSet, 3> skipped_handles;
  // When present, the block meshes of entities outside the set take colours halfway to the
  // background. Changed through set_emphasised_handles, which drops the mesh lists built before.
  std::optional<HandleSet> emphasised_handles;

  // --- Lights, extents, overlays ------------------------------------------------------------------
  // What the loader gathered about the document's objects (the inspector's groups, the handles of
  // lights, suns and geographic data); its light list follows the entity edits.
  DocumentObjectData object_data;
  // The LIGHT handles of each light list the frames computed, by (space block, frozen-layer set
  // signature): an edit of one of them, a deletion too, brings `object_data`'s light list up to date.
  mutable std::map<std::pair<std::uint64_t, std::uint64_t>, std::vector<Handle>> light_cache;
  std::optional<std::array<float, 6>> extents_cache;
  std::shared_ptr<const WireList> preview_items = std::make_shared<const WireList>();
  std::shared_ptr<const std::vector<HatchModel>> drag_fills = std::make_shared<const std::vector<HatchModel>>();
  // Dimension blocks left in place by a grip edit without the change log, to be made again from
  // their dimensions.
  std::set<std::string> dimension_blocks_to_regenerate;

  // --- Change log --------------------------------------------------------------------------------
  std::optional<ChangeLog> change_log;

  // --- View settings ---------------------------------------------------------------------------
  std::array<float, 4> model_background = kModelBackground;
  std::array<float, 4> paper_background = kPaperBackground;
  std::array<double, 2> view_center{0.0, 0.0};
  float view_half_height = kUnknownViewHalfHeight;
  float annotation_scale_factor = 1.0f;

  // --- Change stamps ---------------------------------------------------------------
  // The whole document changed: new stamps, every per-entity cache dropped, a record with `all`.
  void mark_document_changed();
  // Entities changed one by one: a new stamp and a record of the changes.
  void invalidate_handles(const std::vector<EntityChange>& changes);
  void push_change_record(std::uint64_t stamp, std::vector<EntityChange> changes, bool all);
  // Whether a layout's picture list (pictures) or wipeout list (wipeouts) cached at the stamp still
  // holds: no change since touched an entity of that kind.
  bool stamp_is_current(std::uint64_t stamp) const;
  bool handle_unchanged_since(std::uint64_t stamp) const;
  // Whether the glyphs of a space cached at the stamp still hold: no change since added, changed or
  // removed an entity that can carry text (a text kind, a block reference, or a linetype that names a
  // text style).
  bool text_unchanged_since(std::uint64_t stamp) const;
  bool may_carry_text(const zaruziru::AnyEntity& entity) const;
  std::optional<std::vector<EntityChange>> changes_since(std::uint64_t stamp) const;
  // Drops the handle from the per-entity wire memos.
  void drop_entity_wire_caches(Handle h);

  // --- Entity edits ---------------------------------------------------------------
  // The new entity's handle; none when the Document refused it.
  std::optional<Handle> add_entity(zaruziru::EntityPtr entity);
  bool replace_entity(zaruziru::EntityPtr entity);
  // After an edit of the entity through the operations below: an entity of a block definition is
  // drawn by every reference of the block, whose content and wires the builds keep, so the whole
  // document counts as changed.
  void renew_references_of_block_member(const zaruziru::AnyEntity& entity);
  void reload_entity(Handle h);
  void delete_entities(const std::vector<Handle>& handles);
  void record_removed_flags(Handle h);
  void ensure_layer(std::string_view name);
  bool is_on_locked_layer(Handle h) const;
  std::optional<ImageModel> entity_image_model(const zaruziru::AnyEntity& entity) const;
  // The style of an entity shown on its own: resolved, contrasted against the background, faded on
  // a locked layer.
  std::array<float, 4> entity_display_color(const zaruziru::AnyEntity& entity) const;

  // --- Selection, focus and preview ---------------------------------------------------------------
  void clear_selection();
  void select_handle(Handle h, bool clear_first);
  void set_selected_handles(HandleSet handles);
  void select_with_related(const std::vector<Handle>& handles);
  void set_focus_handle(std::optional<Handle> focus);
  void set_emphasised_handles(std::optional<HandleSet> handles);
  HandleSet unselected_related_handles(std::optional<Handle> h) const;
  std::shared_ptr<const HandleSet> focus_related_handles() const;
  SelectionSnapshot selection_cache() const;
  std::map<Handle, HatchModel> handle_set_items(const HandleSet* handles) const;
  void build_drag_fills(const std::vector<Handle>& handles);
  bool is_entity_shown(Handle h) const;
  // The handles with every member of every selectable GROUP that holds one of them.
  HandleSet related_set(const HandleSet& handles) const;

  // --- Change log ---------------------------------------------------------------
  void begin_change_log();
  void log_changed_handle(Handle h, zaruziru::EntityPtr previous);
  void log_changed_object(Handle h, zaruziru::ObjectPtr previous);
  // Called before an operation changes the tables (a block definition made or replaced).
  void log_tables();

  // --- Grip edits and undo steps ---------------------------------------------------------------
  void apply_entity_edit(Handle h, std::uint64_t grip, const GripMove& move);
  std::vector<EntityChange> apply_entity_changes(const std::vector<EntityRevision>& revisions, bool restore_before);
  void reset_after_entity_changes();
  // Stores an edited annotative entity's values under the current annotation scale.
  bool apply_annotation_scale(Handle h);

  // --- Current space ---------------------------------------------------------------
  std::optional<Handle> model_space_block_handle() const;
  std::optional<Handle> current_space_block_handle() const;
  ResidentBuild current_space_build(const ProgressSink* progress);
  // The block record of the current layout: "*Model_Space" for "Model", else the block of the
  // LAYOUT of that name.
  std::optional<Handle> active_layout_block() const;
  std::optional<Handle> view_space_block() const;
  // The view's block mixed with the active paper viewport and its frozen layers.
  std::uint64_t current_view_key() const;
  // Keeps a prepared interaction index for its build (at most four are kept).
  void install_interaction_index(const ResidentBuild& build, std::shared_ptr<const InteractionIndex> index);
  void install_interaction_index(const ResidentBuild& build, PendingInteractionIndex pending);
  // Whether a pick on the build now would wait for an index still being made: a resting pointer's
  // pick is put off instead, so that the frames keep coming while the opened drawing is indexed.
  bool interaction_index_pending(const ResidentBuild& build) const;

  // --- Resident builds ---------------------------------------------------------------
  ResidentBuild full_build(Handle block, std::optional<float> annotation_factor, std::optional<Handle> annotation_scale,
                           const HandleSet* frozen_layers, std::optional<Handle> viewport, const ProgressSink* progress);
  WireList build_space_wires(const BuildRequest& request);
  std::shared_ptr<const SpaceBlockContent> space_content(std::optional<Handle> annotation_scale, bool show_all_annotative,
                                                         std::optional<Handle> viewport);
  bool entity_passes_filters(const zaruziru::AnyEntity& entity, Handle block, const HandleSet* frozen_layers,
                             std::optional<Handle> annotation_scale, bool show_all_annotative) const;
  // entity_passes_filters without the test of block membership.
  bool entity_passes_view_filters(const zaruziru::AnyEntity& entity, const HandleSet* frozen_layers,
                                  std::optional<Handle> annotation_scale, bool show_all_annotative) const;
  bool is_entity_in_block(Handle h, Handle owner, Handle block) const;
  bool is_skipped_handle(Handle h) const;
  // The build key of a space build, which installation computes the same way.
  static std::uint64_t build_key(Handle block, const std::array<float, 4>& background, std::optional<float> factor,
                                 std::optional<Handle> scale, bool show_all, std::optional<Handle> viewport,
                                 const HandleSet* frozen_layers);
  const std::array<float, 4>& current_background() const;
  // Patches the memoised build of the key after small edits; none sends the caller to a full build.
  ResidentBuild patch_resident_build(std::uint64_t key, Handle block, const HandleSet* frozen_layers,
                                     std::optional<float> factor, std::optional<Handle> annotation_scale, bool show_all);
  bool annotative_presence();

  // --- Annotation scales ---------------------------------------------------------------
  std::shared_ptr<const AnnotationScaleTable> annotation_scales() const;
  std::optional<Handle> annotation_scale_by_name(std::string_view name) const;
  std::optional<Handle> default_annotation_scale() const;
  std::optional<Handle> active_viewport_handle() const;
  std::optional<Handle> viewport_annotation_scale(Handle viewport) const;
  std::optional<Handle> active_annotation_scale() const;
  bool annotation_show_all() const;

  // --- Single entities, handle lists and extents ------------------------------------------------
  // The wires of one entity in the current display context (background, annotation scale, paper).
  std::vector<WireModel> entity_wires(const zaruziru::AnyEntity& entity);
  // The wires of the handles as highlights draw them: a HATCH by its fill model's outline.
  std::vector<WireModel> collect_handle_wires(const std::vector<Handle>& handles);
  // The box (min x, y, z, max x, y, z) of what model space draws, or of what the paper-space
  // viewport given shows of it (its frozen layers left out); kept per document stamp and viewport.
  std::optional<std::array<float, 6>> model_space_extents(std::optional<Handle> viewport = std::nullopt);
  struct ModelExtents {
    std::uint64_t stamp = 0;
    std::optional<Handle> viewport;
    std::optional<std::array<float, 6>> box;
  };
  std::optional<ModelExtents> model_extents_cache;

  // The build of the current layout; a paper layout's is kept until the document or the view moves.
  ResidentBuild ensure_current_space();
  struct PaperBuild {
    std::uint64_t stamp = 0;
    std::uint64_t view_revision = 0;
    std::uint64_t build_generation = 0;
    ResidentBuild build;
  };
  PaperBuild paper_build;

  // The box index of the document's entities, brought up to date.
  const EntityBoxIndex& entity_boxes();

  // --- Paper layouts ------------------------------------------------------------------------------
  struct PaperWireEntry {
    std::uint64_t stamp = 0;
    std::uint64_t build_generation = 0;
    std::shared_ptr<const WireList> wires;
  };
  // The wires of each paper layout at the current document stamp.
  std::map<std::string, PaperWireEntry> paper_wire_cache;
  // What each paper-space viewport shows of model space, projected onto the sheet, and the document
  // stamp it was projected at.
  struct ProjectedViewport {
    std::uint64_t stamp = 0;
    std::shared_ptr<const WireList> wires;
  };
  std::map<Handle, ProjectedViewport> viewport_projection_cache;
  // None in the Model layout; else the sheet of the current layout.
  std::optional<PaperSheet> paper_layout_info() const;
  // Drawing units per paper millimetre of the current layout; 1.0 in the Model layout.
  double paper_unit_scale() const;
  // The current layout's block with the printable-area frame, without the last active viewport.
  std::shared_ptr<const WireList> paper_layout_wires();
  // Keys of the viewports (kind in the top four bits) whose next frame must be built afresh.
  mutable std::set<std::uint64_t> viewport_refresh_marks;

  // --- Layout content caches ---------------------------------------------------------------------
  using SharedImages = std::shared_ptr<const std::vector<ImageModel>>;
  using SharedFills = std::shared_ptr<const std::vector<HatchModel>>;
  struct LayoutImageEntry {
    std::uint64_t stamp = 0;
    SharedImages images;
  };
  struct LayoutHatchEntry {
    std::uint64_t stamp = 0;
    std::uint64_t selection_digest = 0;
    SharedFills fills;
  };
  struct LayoutWipeoutEntry {
    std::uint64_t stamp = 0;
    SharedFills fills;
  };
  // Keyed by the current space's block (and the layout name); replaced when stale, never pruned.
  mutable std::map<Handle, LayoutImageEntry> layout_image_cache;
  mutable std::map<std::pair<Handle, std::string>, LayoutHatchEntry> layout_hatch_cache;
  mutable std::map<std::pair<Handle, std::string>, LayoutWipeoutEntry> layout_wipeout_cache;
  // The pictures, hatch fills and wipeout fills of the current space block, each reused across the
  // edits that cannot change it.
  SharedImages layout_images() const;
  SharedFills layout_hatches() const;
  SharedFills layout_wipeouts() const;
  // The fills of one block: its own fills, then those found inside its block references.
  std::vector<HatchModel> block_hatches(Handle block, const HandleSet* frozen_layers, std::optional<Handle> scale,
                                        bool show_all_annotative, std::optional<Handle> viewport) const;
  // What selecting everything selects in the current layout: its block's entities in block order
  // that exist, are not on a locked layer and pass the view's filters.
  std::vector<Handle> selectable_layout_handles() const;

  // Whether anything of the Model layout can be seen in one of its viewports, for a drawing area of
  // that size in pixels: its wires, then its fills, pictures and meshes. False in a paper layout.
  bool content_visible_in_viewports(const ViewState& view, float width, float height);

  // --- Space mesh lists and mesh models ------------------------------------------------------------
  // The meshes of what the current view shows (the active paper viewport's frozen layers left out).
  SpaceMeshList current_space_meshes() const;
  // The meshes of the current space block for a paper viewport (handle 0: none) without the layers.
  SpaceMeshList filtered_space_meshes(Handle viewport, const HandleSet& left_out_layers) const;
  // The plain mesh list of the current space block.
  SpaceMeshList space_mesh_list() const;
  MeshList collect_space_meshes(Handle block, const HandleSet* left_out_layers, std::optional<Handle> annotation_scale,
                                bool show_all_annotative, std::optional<Handle> viewport) const;
  // The space-owned mesh records of the block, coloured with their entities' styles, appended.
  void block_mesh_items(Handle block, const HandleSet* frozen_layers, std::optional<Handle> viewport,
                        MeshList& out) const;
  // The block's own hatch fills as the view draws them (a hatch's background fill first), appended.
  void block_fill_items(const BlockFillRequest& request, std::vector<HatchModel>& out) const;
  // Drops the handles' mesh records and builds those of the entities that still exist again.
  void rebuild_mesh_models(const std::vector<Handle>& handles);

  // --- Mesh picking ---------------------------------------------------------------------------------
  // Whether the entity may be picked in the current view: shown, not on a layer the active paper
  // viewport freezes, and in the view's block.
  bool is_pickable(Handle h) const;
  // The index of a mesh list, kept for the last list asked about.
  std::shared_ptr<const MeshHandleIndex> mesh_handle_index(const SpaceMeshList& list) const;
  // The mesh entities (not block references) under the rectangle, in candidate order.
  std::vector<Handle> pick_meshes_in_rect(const MeshRectPick& pick) const;
  // The block references whose mesh content lies under the rectangle.
  std::vector<Handle> pick_insert_meshes_in_rect(const MeshRectPick& pick) const;

  // --- Interaction overlay ---------------------------------------------------------------------
  // The index installed for the build (moved to the most recently used end), or none.
  std::shared_ptr<const InteractionIndex> installed_interaction_index(const ResidentBuild& build);
  // None when the remembered index is current, of another view, or more than 2048 changes behind.
  std::optional<OverlayChanges> overlay_changes() const;
  ChangedWires changed_wires_index(std::uint64_t stamp, const std::vector<EntityChange>& changes);
  // Whether the build is the one the current view draws.
  bool is_current_build(const ResidentBuild& build);
  pick::InteractionOverlay interaction_overlay(const ResidentBuild& build, const pick::WorldRect& world,
                                               const pick::WindowRect& window, const pick::PickView& view);
  // The overlay under a cursor square of the radius (widened to the widest item when asked). With a
  // reach (the farthest from the cursor that the caller's pick can land, before line weights), the
  // piece lists are taken only within it, widened to the widest item.
  pick::InteractionOverlay refresh_interaction_overlay(const ResidentBuild& build, const std::array<double, 3>& cursor,
                                                       const pick::PickView& view, float radius_px, bool widen,
                                                       std::optional<float> reach_px = std::nullopt);

  // --- Annotation-context fills ---------------------------------------------------------------------
  // The hatches inside the visible block references of the current view, per reference.
  std::shared_ptr<const NestedFills> annotation_context_fills() const;
  // The box index over the pickable fills, the nested fills and the meshes of the current view.
  std::shared_ptr<const ContextPickIndex> pick_annotation_context() const;
  bool is_context_pickable(Handle h) const;

  // --- Draw-depth index ---------------------------------------------------------------
  std::shared_ptr<const DrawDepthIndex> draw_depth_index() const;
  // The index with the per-block order lists it was spread from, as one Scene hands it to another
  // that holds the same document.
  struct DrawDepthCache;
  std::shared_ptr<DrawDepthCache> release_draw_depth();
  // Takes over the index a Scene of the same document made (the loading worker's): the entities
  // added since in blocks of their own are spread into it as a full build would, and any other
  // difference leaves the index to be built anew when first asked for.
  void adopt_draw_depth(std::shared_ptr<DrawDepthCache> cache);

 private:
  struct DrawOrderTables {
    std::uint64_t stamp = 0;
    bool built = false;
    HandleMap<HandleMap<Handle>> by_block;
  };
  struct MembershipMap {
    std::uint64_t stamp = 0;
    bool built = false;
    HandleMap<Handle> owner_of;
  };
  struct ListedMembers {
    std::uint64_t stamp = 0;
    bool built = false;
    // None for a block without a record or with an empty list.
    HandleMap<std::shared_ptr<const HandleSet>> by_block;
  };
  struct WireMemo {
    HandleMap<std::shared_ptr<const WireList>> wires;
    std::uint64_t digest = 0;
  };
  struct SpaceContentEntry {
    std::uint64_t geometry_stamp = 0;
    std::uint64_t atlas_generation = 0;
    std::shared_ptr<const SpaceBlockContent> content;
  };
  EntityBoxIndex entity_box_index_;
  std::optional<bool> annotative_flag_;
  std::uint64_t annotative_flag_stamp_ = 0;
  mutable DrawOrderTables draw_order_tables_;
  mutable MembershipMap membership_;
  mutable ListedMembers listed_members_;
  WireMemo memo_a_;
  WireMemo memo_b_;
  std::unordered_map<std::uint64_t, SpaceContentEntry> space_content_cache_;
  mutable std::shared_ptr<const AnnotationScaleTable> annotation_scale_cache_;
  mutable std::shared_ptr<DrawDepthCache> draw_depth_cache_;
  mutable std::optional<SelectionSnapshot> selection_memo_;
  struct FocusMemo {
    std::uint64_t document_stamp = 0;
    std::uint64_t group_counter = 0;
    std::uint64_t object_count = 0;
    std::optional<Handle> focus;
    std::shared_ptr<const HandleSet> related;
  };
  mutable std::optional<FocusMemo> focus_memo_;
  struct MeshIndexMemo {
    std::weak_ptr<const MeshList> list;
    const MeshList* identity = nullptr;
    std::shared_ptr<const MeshHandleIndex> index;
  };
  mutable MeshIndexMemo mesh_index_memo_;
  struct ChangedIndexMemo {
    std::uint64_t document_stamp = 0;
    std::uint64_t changes_stamp = 0;
    std::uint64_t view_key = 0;
    std::shared_ptr<const WireList> wires;
    std::shared_ptr<const InteractionIndex> index;
  };
  ChangedIndexMemo changed_index_memo_;
  pick::InteractionOverlay overlay_for_box(const ResidentBuild& build, const OverlayBoxQuery& query);
  struct ContextFillCache {
    std::uint64_t stamp = 0;
    std::uint64_t view_key = 0;
    std::shared_ptr<const NestedFills> fills;
  };
  mutable ContextFillCache context_fill_cache_;
  struct ContextPickCache {
    std::uint64_t stamp = 0;
    std::uint64_t view_key = 0;
    std::shared_ptr<const ContextPickIndex> index;
  };
  mutable ContextPickCache context_pick_cache_;

  friend class SceneBuildAccess;
  void refresh_draw_order_tables() const;
  // Drops the memoised builds of other document stamps, their wires freed on the pool.
  void drop_resident_builds_of_other_stamps();
  void index_and_memoise(std::uint64_t key, const ResidentBuild& build, std::uint64_t atlas_generation,
                         std::uint64_t build_generation, bool indexed);
  WireList convert_memo_path(const std::vector<const zaruziru::AnyEntity*>& candidates, const BuildConversion& conversion,
                             const BuildRequest& request, bool plain, const ProgressSink* progress);
};

// A wire name that parses as a handle: an unsigned 64-bit decimal number with an optional leading
// "+", nothing else.
std::optional<std::uint64_t> parse_wire_handle(std::string_view name);

// The progress adapter of a space build: the conversion fills 0 to 7000 of the caller's scale.
ProgressSink space_build_progress(const ProgressSink* caller);

// The sort key of a wire: the sort handle of the handle its name gives, else that handle, and all
// bits set for a name that is no handle.
std::uint64_t wire_draw_order_key(const WireModel& wire, const HandleMap<Handle>& table);

// Stable sort of the wires by their draw-order keys: a least-significant-digit radix sort of eight
// passes over the keys, then the wires permuted in place along the cycles.
void sort_wires_by_draw_order(WireList& wires, const HandleMap<Handle>& table);

// The outline of a fill model as one wire named after the handle, its loops apart; none with fewer
// than two points.
std::optional<WireModel> hatch_outline_wire(Handle handle, const HatchModel& model);

// The two markers that stand for no entity: the geographic location and the saved perspective views.
void append_location_and_camera_markers(const zaruziru::Document& document, WireList& wires);

}  // namespace vorn::scene
