// The action kinds: move, flip, rotate, scale, array, lookup, stretch and polar stretch.
#include <algorithm>
#include <limits>

#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// A connection sequence of fixed length n: entry k takes the last id of code id_code + k and the
// last name of code name_code + k.
std::vector<ConnectionEntry> connections(const DxfSubclassPairs& p, std::string_view marker, std::int32_t id_code,
                                         std::int32_t name_code, std::int32_t n) {
  return indexed_entries(p, marker, id_code, id_code + n, 0, name_code - id_code);
}

// Copies a connection list into slots; a slot without an entry keeps the empty name and id 0.
template <std::size_t N>
std::array<ConnectionEntry, N> connection_slots(std::vector<ConnectionEntry> list) {
  std::array<ConnectionEntry, N> slots{};
  for (std::size_t i = 0; i < N && i < list.size(); ++i) slots[i] = std::move(list[i]);
  return slots;
}

BlockActionWithBasePt read_block_action_with_base_point(const DxfSubclassPairs& p) {
  constexpr std::string_view kMarker = "AcDbBlockActionWithBasePt";
  BlockActionWithBasePt b;
  b.action = read_block_action(p);
  b.base_point = last_point(p, kMarker, 1011);
  b.connections = connections(p, kMarker, 92, 301, 2);
  b.flag_280 = last_flag(p, kMarker, 280);
  b.point_1012 = last_point(p, kMarker, 1012);
  return b;
}

DynamicBlockData move_action(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockMoveAction";
  const DxfSubclassPairs& p = in.pairs;
  return BlockMoveAction{read_block_action(p), connections(p, kMarker, 92, 301, 2), last_f64(p, kMarker, 140),
                         last_f64(p, kMarker, 141)};
}

DynamicBlockData flip_action(const DynamicBlockInput& in) {
  const DxfSubclassPairs& p = in.pairs;
  return BlockFlipAction{read_block_action(p), connection_slots<4>(connections(p, "AcDbBlockFlipAction", 92, 301, 4))};
}

// The rotation's own subclass goes by either name: DWG files name its class AcDbBlockRotateAction.
DynamicBlockData rotation_action(const DynamicBlockInput& in) {
  const DxfSubclassPairs& p = in.pairs;
  const std::string_view marker = p.pairs_of("AcDbBlockRotateAction") ? "AcDbBlockRotateAction" : "AcDbBlockRotationAction";
  return BlockRotationAction{read_block_action_with_base_point(p), connections(p, marker, 94, 303, 1)};
}

DynamicBlockData scale_action(const DynamicBlockInput& in) {
  const DxfSubclassPairs& p = in.pairs;
  return BlockScaleAction{read_block_action_with_base_point(p), connections(p, "AcDbBlockScaleAction", 94, 303, 3)};
}

DynamicBlockData array_action(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockArrayAction";
  const DxfSubclassPairs& p = in.pairs;
  return BlockArrayAction{read_block_action(p), connection_slots<4>(connections(p, kMarker, 92, 301, 4)),
                          last_f64(p, kMarker, 140), last_f64(p, kMarker, 141)};
}

// rows x columns in 32 bits with saturation, then not below 0.
std::int32_t lookup_entry_count(std::int32_t rows, std::int32_t columns) {
  const std::int64_t product = std::int64_t{rows} * columns;
  const std::int64_t clamped = std::clamp<std::int64_t>(product, std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max());
  return static_cast<std::int32_t>(std::max<std::int64_t>(clamped, 0));
}

DynamicBlockData lookup_action(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockLookupAction";
  const DxfSubclassPairs& p = in.pairs;
  BlockLookupAction r;
  r.action = read_block_action(p);
  r.count_92 = last_i32(p, kMarker, 92);
  r.count_93 = last_i32(p, kMarker, 93);
  r.flag_280 = last_flag(p, kMarker, 280);
  // Entries beyond the subclass's pairs could only hold defaults: the product of two counts from the
  // file is bounded by what the file holds.
  const SubclassPairList* own = p.pairs_of(kMarker);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(lookup_entry_count(r.count_92, r.count_93)),
                                              own ? own->size() : 0);
  const ValueTexts ids[3] = {p.values_of(kMarker, 94), p.values_of(kMarker, 95), p.values_of(kMarker, 96)};
  const ValueTexts names[3] = {p.values_of(kMarker, 303), p.values_of(kMarker, 304), p.values_of(kMarker, 305)};
  const ValueTexts flags_282 = p.values_of(kMarker, 282);
  const ValueTexts flags_281 = p.values_of(kMarker, 281);
  auto id_at = [](const ValueTexts& texts, std::size_t i) {
    return i < texts.size() ? read_i32_value(texts[i]).value_or(0) : 0;
  };
  r.entries.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    LookupActionEntry& e = r.entries[i];
    for (std::size_t j = 0; j < 3; ++j) {
      e.connections[j].id = id_at(ids[j], i);
      if (i < names[j].size()) e.connections[j].name = names[j][i];
    }
    e.flag_282 = id_at(flags_282, i) != 0;
    e.flag_281 = id_at(flags_281, i) != 0;
  }
  r.texts = take_texts(p.values_of(kMarker, 302), n);
  return r;
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// The next run of the shared index list: the whole run or nothing; the cursor moves by the count.
std::vector<std::int32_t> index_run(const std::vector<std::int32_t>& indices, std::uint64_t& cursor,
                                    std::uint64_t count) {
  const std::uint64_t end = saturating_add(cursor, count);
  std::vector<std::int32_t> run;
  if (end <= indices.size())
    run.assign(indices.begin() + static_cast<std::ptrdiff_t>(cursor), indices.begin() + static_cast<std::ptrdiff_t>(end));
  cursor = end;
  return run;
}

// The entities a stretch moves and its node groups: their index lists share the one list of values
// under `index_code`, each run as long as the count (74 or 76) of its entry says; the node ids stand
// under `node_code`.
void read_stretch_entries(const DxfSubclassPairs& p, std::string_view marker, std::int32_t index_code,
                          std::int32_t node_code, std::vector<StretchEntityEntry>& entity_entries,
                          std::vector<StretchNodeEntry>& node_entries) {
  const std::vector<std::int32_t> indices = parse_i32_list(p.values_of(marker, index_code));
  const std::vector<std::uint64_t> entity_counts = parse_count_list(p.values_of(marker, 74));
  const std::vector<std::uint64_t> node_counts = parse_count_list(p.values_of(marker, 76));
  std::uint64_t cursor = 0;
  const ValueTexts entities = p.values_of(marker, 331);
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const std::uint64_t c = i < entity_counts.size() ? entity_counts[i] : 0;
    entity_entries.push_back({parse_handle_text(entities[i]), index_run(indices, cursor, c)});
  }
  const ValueTexts nodes = p.values_of(marker, node_code);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const std::uint64_t c = i < node_counts.size() ? node_counts[i] : 0;
    node_entries.push_back({read_i32_value(nodes[i]).value_or(0), index_run(indices, cursor, c)});
  }
}

DynamicBlockData stretch_action(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockStretchAction";
  const DxfSubclassPairs& p = in.pairs;
  BlockStretchAction r;
  r.action = read_block_action(p);
  r.connections = connections(p, kMarker, 92, 301, 2);
  read_stretch_entries(p, kMarker, 94, 95, r.entity_entries, r.node_entries);
  r.points = zip_points(p.values_of(kMarker, 1011), p.values_of(kMarker, 1021));
  r.value_140 = last_f64(p, kMarker, 140);
  r.value_141 = last_f64(p, kMarker, 141);
  return r;
}

DynamicBlockData polar_stretch_action(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockPolarStretchAction";
  const DxfSubclassPairs& p = in.pairs;
  BlockPolarStretchAction r;
  r.action = read_block_action(p);
  r.connections = connection_slots<6>(connections(p, kMarker, 92, 301, 6));
  r.points = zip_points(p.values_of(kMarker, 10), p.values_of(kMarker, 20));
  read_stretch_entries(p, kMarker, 98, 99, r.entity_entries, r.node_entries);
  r.rotated_handles = parse_handle_list(p.values_of(kMarker, 332));
  r.value_140 = last_f64(p, kMarker, 140);
  r.value_141 = last_f64(p, kMarker, 141);
  r.value_142 = last_f64(p, kMarker, 142);
  return r;
}

constexpr DynamicBlockKindRow kActionRows[] = {
    {"BLOCKMOVEACTION", "AcDbBlockMoveAction", move_action},
    {"BLOCKFLIPACTION", "AcDbBlockFlipAction", flip_action},
    {"BLOCKROTATEACTION", "AcDbBlockRotationAction", rotation_action},
    {"BLOCKSCALEACTION", "AcDbBlockScaleAction", scale_action},
    {"BLOCKARRAYACTION", "AcDbBlockArrayAction", array_action},
    {"BLOCKLOOKUPACTION", "AcDbBlockLookupAction", lookup_action},
    {"BLOCKSTRETCHACTION", "AcDbBlockStretchAction", stretch_action},
    {"BLOCKPOLARSTRETCHACTION", "AcDbBlockPolarStretchAction", polar_stretch_action},
};

}  // namespace

std::span<const DynamicBlockKindRow> action_kind_rows() { return kActionRows; }

}  // namespace zaruziru::object_reading
