#pragma once

// Block definitions converted once, in block coordinates, and instantiated per block reference with
// the reference's transform and inherited style: nested references recurse, primitives of equal style
// merge into large wires, content outside the view or under two pixels is left out, and XCLIP-cut
// nested blocks are cut at their boundaries.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "scene/geometry/geometry_notes.hpp"
#include "vorn_core/geometry/wire_model.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "scene/convert/convert_params.hpp"
#include "scene/convert/walker_support.hpp"
#include "scene/convert/xclip.hpp"

namespace vorn::convert {

using Rect = std::array<float, 4>;  // min x, min y, max x, max y

// The converted content of one entity of a block (one of its wires), in block coordinates.
struct BlockPrimitive {
  WireModel wire;  // its name is not used
  Rect bounds{};   // all zero when it has no finite point
  float depth_fraction = 0.0f;
  bool fill_only = false;
  bool color_by_block = false;
  bool linetype_by_block = false;
  bool line_weight_by_block = false;
  bool color_from_layer0 = false;
  bool alpha_from_layer0 = false;
  bool linetype_from_layer0 = false;
  bool line_weight_from_layer0 = false;
  // On layer "0": hidden in an instance whose layer-"0" content takes a layer that is off.
  bool on_layer_zero = false;
};

// One block reference inside a block; a grid is kept as rows, columns and spacing.
struct NestedBlockRef {
  std::string name;
  std::uint32_t rows = 1;
  std::uint32_t columns = 1;
  double column_spacing = 0.0;
  double row_spacing = 0.0;
  std::optional<ClipPolygon> clip;  // in the containing block's coordinates
  WalkerEntityRecord style;
  // The reference's own layer is off: the nested block's layer-"0" content is hidden (a reference on a
  // frozen layer has no entry).
  bool layer_off = false;
  zaruziru::Matrix4 transform;
  float depth_fraction = 0.0f;
};

using BlockCacheEntry = std::variant<BlockPrimitive, NestedBlockRef>;

struct CachedBlock {
  std::vector<BlockCacheEntry> entries;
  zaruziru::Vector3 base_point;
  Rect bounds{};
  std::uint64_t entity_count = 0;
};

// The key of a shared instance: equal keys differ only by a translation. Compared bit for bit.
struct InstanceKey {
  std::string block_name;
  std::array<std::uint32_t, 34> style{};
  std::array<double, 9> linear{};
  std::array<std::uint8_t, 5> flags{};
  // The key's hash, taken once when the key is made, so that the lookups under the cache's lock do not
  // hash the key again.
  std::size_t hash = 0;

  bool operator==(const InstanceKey& o) const;
};
struct InstanceKeyHash {
  std::size_t operator()(const InstanceKey& key) const;
};
// The hash a key keeps: of all its fields.
std::size_t instance_key_hash(const InstanceKey& key);

struct BlockInstance {
  std::vector<WireModel> wires;
  zaruziru::Vector3 origin;
  // What its instantiation had to leave out, noted for every reference drawn with it.
  entities::GeometryNotes notes;
};

struct InstanceCell {
  std::mutex mutex;
  std::shared_ptr<const BlockInstance> instance;
};

// The break points of break data records, by the handle of the dimension they cut.
using DimensionBreakPoints = std::unordered_map<std::uint64_t, std::vector<zaruziru::BreakPointReference>>;
DimensionBreakPoints dimension_break_points(const zaruziru::Document& document);

struct BlockCache {
  std::unordered_map<std::string, std::shared_ptr<const CachedBlock>> blocks;
  std::unordered_set<std::string> shareable_names;
  // The shared instances, in shards chosen by the key's hash so that references converted on many
  // threads seldom wait for one another's lookups.
  struct InstanceShard {
    std::mutex mutex;
    std::unordered_map<InstanceKey, std::shared_ptr<InstanceCell>, InstanceKeyHash> cells;
    // The hashes of the keys met once, whose instance is not kept.
    std::unordered_set<std::size_t> met_once;
  };
  mutable std::array<InstanceShard, 32> instance_shards;
  // How many shared instances the references keep.
  std::size_t instance_count() const;

  std::shared_ptr<const CachedBlock> get(std::string_view name) const;
  // The same without sharing the block's ownership (the cache keeps it): conversions on many threads
  // look blocks up without touching one shared count.
  const CachedBlock* find(std::string_view name) const;
  // Whether the named block of the document the cache was made from holds a hatch (block_holds_hatch),
  // answered for every block at once (blocks_holding_hatches) on the first question.
  bool holds_hatch(const zaruziru::Document& document, const std::string& name) const;
  // Those answers by the block's place in the document's block table, made on the first call.
  const std::vector<std::uint8_t>& hatch_holders(const zaruziru::Document& document) const;
  // The column width an MTEXT wraps at when another MTEXT lists it as one of its further columns
  // (linked_mtext_column_widths), gathered once for the build on whatever thread asks first.
  std::optional<double> linked_column_width(const zaruziru::Document& document, zaruziru::Handle mtext) const;
  // The break points the document records for the dimension with that handle (dimension_break_points),
  // gathered once for the build on whatever thread asks first.
  std::span<const zaruziru::BreakPointReference> dimension_breaks(const zaruziru::Document& document,
                                                                  zaruziru::Handle dimension) const;

 private:
  mutable std::once_flag linked_columns_once_;
  mutable std::unordered_map<std::uint64_t, double> linked_columns_;
  mutable std::once_flag dimension_breaks_once_;
  mutable DimensionBreakPoints dimension_breaks_;
  mutable std::once_flag hatch_holders_once_;
  mutable std::vector<std::uint8_t> hatch_holders_;
};

// The settings of a block conversion, the same for every block of a build.
struct BlockConversionSettings {
  const zaruziru::Document* document = nullptr;
  ScaleSelection scale;
  bool show_all_annotative = false;
  std::optional<zaruziru::Handle> viewport;
  Rgba background{0.0f, 0.0f, 0.0f, 1.0f};
  float annotation_factor = 1.0f;
  const DrawOrderMap* draw_order = nullptr;
  // The cache being filled: its memo tells every dimension of the fill whether the block it names
  // holds a hatch, each block walked once (a chain of blocks, each holding a dimension that names
  // the next, walked the rest of the chain again for every link).
  const BlockCache* filling = nullptr;
  // Where the fill keeps text strokes once for each content (none: each text keeps its own).
  TextStrokeShare* text_strokes = nullptr;
};

CachedBlock convert_block_entities(const zaruziru::Document& document, const std::string& name,
                                   const BlockConversionSettings& settings);
// One entity of a block as its primitives, with the block conversion's inputs (block_params).
std::vector<BlockPrimitive> convert_walked_entity(const zaruziru::Document& document, const zaruziru::AnyEntity& entity,
                                                  const ConvertParams& params);
NestedBlockRef nested_block_entry(const zaruziru::Document& document, const zaruziru::Insert& insert,
                                  const BlockConversionSettings& settings);

// The blocks of the cache that reach one another through their nested references, in groups of two or
// more: each such block with its group and its place in the group. A block of no group is measured
// alike on every path to it; one of a group depends on which blocks of its group the path passed.
struct BlockLoopGroups {
  struct Place {
    std::uint32_t group = 0;
    std::uint32_t index = 0;
  };
  std::unordered_map<const CachedBlock*, Place> places;
};
BlockLoopGroups block_loop_groups(const BlockCache& cache);

// Where a block's bounds were measured: the places of the blocks of its own group that stood above it
// (in rising order; none for a block of no group), and, for a result cut by the nesting limit, the
// depth. Blocks are told apart by their place in the cache, which outlives the memo.
struct BoundsKey {
  const CachedBlock* block = nullptr;
  std::vector<std::uint32_t> above;
  std::size_t depth = 0;
  bool operator==(const BoundsKey&) const = default;
};
struct BoundsKeyHash {
  std::size_t operator()(const BoundsKey& key) const;
};
// Bounds measured before, each valid wherever its key holds: whole results with the height of their
// nesting (valid wherever that height fits under the limit), and results cut by the nesting limit for
// the depth they were measured at.
struct BoundsMemo {
  // Made on the first measurement when not given.
  std::shared_ptr<const BlockLoopGroups> loops;
  std::unordered_map<BoundsKey, std::pair<Rect, std::size_t>, BoundsKeyHash> whole;
  std::unordered_map<BoundsKey, Rect, BoundsKeyHash> at_depth;
  // Blocks of a group measured so far, and the bounds taken past the budget (by block and levels).
  std::size_t loop_frames = 0;
  std::map<std::pair<const CachedBlock*, std::size_t>, Rect> walked;
};
// Nesting deeper than this adds nothing to a block's bounds, as instantiation draws depths 0 to 32.
inline constexpr std::size_t kBlockBoundsDepth = 32;
// Blocks of groups measured with one memo before the rest of their measurements take the bounds of
// every walk below them instead (blocks that all insert one another have as many ways through them
// as subsets): never smaller than the exact bounds, so nothing drawn is culled.
inline constexpr std::size_t kLoopFrameBudget = std::size_t{1} << 14;
// The bounds of a cached block with its nested blocks and their grids, each path through blocks that
// insert each other ending where it comes back to a block it passed (a name on the stack, or missing,
// gives zero); measured without recursion, and what does not depend on the path above kept in the memo.
Rect block_bounds(const BlockCache& cache, const std::string& name, std::vector<std::string>& names, BoundsMemo& memo);

// The names of the blocks that the cached block of this record refers to in its nested entries: the
// block names of its INSERTs and the blocks of the cells of its tables drawn without a table block,
// as the document holds them. The builders of a cache follow them so that every nested entry finds
// its block.
std::vector<std::string_view> nested_block_names(const zaruziru::Document& document, const zaruziru::BlockRecord& record);

// Converts the named blocks on the pool into the cache, then computes and stores their bounds.
void fill_block_cache(BlockCache& cache, const std::vector<std::string>& names, const BlockConversionSettings& settings);
// The bounds of the named blocks of the cache (block_bounds of each), in the order of the names; zero
// for a name the cache does not hold.
std::vector<Rect> block_extents(const BlockCache& cache, const std::vector<std::string>& names);

// A cache of one block and every block nested in it, without shared instances.
std::shared_ptr<BlockCache> build_block_cache_for_block(const zaruziru::Document& document, const std::string& name,
                                                        const BlockConversionSettings& settings);

// How the content of one instantiation is drawn.
struct InstanceStyle {
  bool cull_small = false;
  float world_per_pixel = 0.0f;
  const BlockCache* cache = nullptr;
  ResolvedStyle by_block;
  ResolvedStyle layer_zero;
  // The layer that layer-"0" content takes is off: that content is hidden.
  bool zero_hidden = false;
  Rgb background{};
  bool fade = false;
  bool selected = false;
  float linetype_scale = 1.0f;
  std::optional<ViewRect> view;
};

// Style values a batch is merged by, compared bit for bit.
struct BatchStyleKey {
  std::array<std::uint32_t, 16> bits{};
  std::uint8_t aci = 0;
  std::uint8_t flags = 0;
  bool operator==(const BatchStyleKey&) const = default;
};
struct BatchStyleKeyHash {
  std::size_t operator()(const BatchStyleKey& key) const;
};

struct InstanceBatches {
  std::vector<WireModel> flushed;
  std::vector<WireModel> clipped;
  std::vector<WireModel> open;
  std::vector<Rect> open_bounds;
  std::unordered_map<BatchStyleKey, std::size_t, BatchStyleKeyHash> open_index;
  std::vector<Rect> flushed_bounds;
  // The budget of one top-level reference: points and block instances made so far.
  std::uint64_t points = 0;
  std::uint64_t instances = 0;
  std::uint64_t point_budget = 20'000'000;
  std::uint64_t instance_budget = 2'000'000;
  bool budget_reached = false;
  // A block nested past the depth the instantiation goes to was left out.
  bool nesting_cut = false;
};

void instantiate_block(const CachedBlock& block, const zaruziru::Matrix4& transform, const InstanceStyle& style,
                       InstanceBatches& out, std::vector<std::string>& names, std::uint32_t depth, float depth_base,
                       float depth_span);
std::vector<WireModel> collect_entries(InstanceBatches& batches, const std::string& name, bool selected,
                                       const Rgb& background);

// A copy with the name given and every coordinate moved by the offset.
WireModel translated_wire_copy(const WireModel& wire, const std::string& name, const zaruziru::Vector3& offset);

}  // namespace vorn::convert
