// The placement plan: tables and block frames first, which keep their handles; then the entities of
// each block record's definition in file order (block definitions, model space, paper space), then
// the objects.
#include "zaruziru/io/dxf/writer/placement_plan.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <type_traits>

#include "zaruziru/document/document.hpp"
#include "zaruziru/document/entity_handles.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/dxf/writer/records/symbol_names.hpp"

namespace zaruziru {

namespace {

bool is_block_frame_kind(EntityKind kind) { return kind == EntityKind::Block || kind == EntityKind::BlockEnd; }

// Position of the entry, found with the table's own name lookup (letter case ignored).
std::size_t position_of(const SymbolTable<BlockRecord>& table, std::string_view name) {
  const BlockRecord* record = table.get(name);
  if (!record) return PlacementPlan::kNoPosition;
  return static_cast<std::size_t>(record - table.entries().data());
}

// Calls f(record address, stored handle) for the records an entity writes after its own that keep
// the handle the document holds for them: every vertex, face and attribute, and the SEQEND of a
// polyface mesh (the SEQENDs of the other kinds take fresh ones).
template <class F>
void for_each_sub_record(const AnyEntity& entity, F&& f) {
  std::vector<InnerRecord> inner;
  append_inner_records(entity, inner);
  const bool keeps_sequence_end = entity.kind() == EntityKind::PolyfaceMesh;
  for (const InnerRecord& r : inner)
    if (!r.sequence_end || (keeps_sequence_end && !r.handle.is_null())) f(r.record, r.handle);
}

class Planner {
 public:
  Planner(const Document& document, Handle& next_handle, HandleIndex& known_handles, NotificationList& notes)
      : document_(document), next_handle_(next_handle), known_handles_(known_handles), notes_(notes) {}

  PlacementPlan plan() {
    seen_.reserve(document_.table_entry_count() + 2 * document_.block_records.size() + 64);
    plan_.block_frames.assign(document_.block_records.size(), BlockFrame{});
    plan_.model_space_position = position_of(document_.block_records, "*Model_Space");
    plan_.paper_space_position = position_of(document_.block_records, "*Paper_Space");
    plan_table_handles();
    plan_entities();
    plan_stand_in_blocks();
    for (const auto& [h, object] : document_.objects)
      if (object_has_record(*object)) claim_after_entities(object.get(), h);
    // Vertices and faces claim theirs last: nothing outside their polyline names them, while
    // dictionaries and links name the objects, so a shared handle moves the vertex.
    for (const AnyEntity* holder : vertex_holders_)
      for_each_sub_record(*holder, [&](const void* record, Handle stored) { claim_after_entities(record, stored); });
    return std::move(plan_);
  }

 private:
  // What planning learns of an entity when it first visits it.
  enum : std::uint8_t { kFrame = 1, kRename = 2, kSubRecords = 4 };

  // Tables, table entries and block frames come first in the file and keep their handles.
  void plan_table_handles() {
    auto plan_table = [&](DxfTable table, const auto& symbol_table) {
      plan_.table_handles[static_cast<std::size_t>(table)] = claim_handle(symbol_table.handle);
      for (const auto& entry : symbol_table) {
        if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, AppId>) {
          if (clean_symbol_name(entry.name).empty()) continue;
        }
        if (const Handle written = claim_handle(entry.handle); written != entry.handle)
          plan_.renamed.emplace(&entry, written);
      }
    };
    plan_table(DxfTable::VPort, document_.vports);
    plan_table(DxfTable::LType, document_.linetypes);
    plan_table(DxfTable::Layer, document_.layers);
    plan_table(DxfTable::Style, document_.text_styles);
    plan_table(DxfTable::View, document_.views);
    plan_table(DxfTable::Ucs, document_.ucss);
    plan_table(DxfTable::AppId, document_.app_ids);
    plan_table(DxfTable::DimStyle, document_.dim_styles);
    plan_.table_handles[static_cast<std::size_t>(DxfTable::BlockRecord)] = claim_handle(document_.block_records.handle);
    const auto& records = document_.block_records.entries();
    std::vector<BlockFrame>& frames = plan_.block_frames;
    for (std::size_t i = 0; i < records.size(); ++i) frames[i].record = claim_handle(records[i].handle);
    for (std::size_t i = 0; i < records.size(); ++i) {
      frames[i].begin = claim_handle(records[i].block_entity_handle);
      frames[i].end = claim_handle(records[i].end_block_handle);
    }
  }

  void plan_entities() {
    const auto& records = document_.block_records.entries();
    const auto& entities = document_.entities;
    const std::size_t model_space = plan_.model_space_position;
    const std::size_t paper_space = plan_.paper_space_position;

    // Block definitions first, then model space, then paper space: the order of the file.
    std::vector<std::size_t> order;
    order.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
      if (i != model_space && i != paper_space) order.push_back(i);
    if (model_space != PlacementPlan::kNoPosition) order.push_back(model_space);
    if (paper_space != PlacementPlan::kNoPosition) order.push_back(paper_space);

    // What the walk over the lists learns of each entity, so that later steps need not visit it again.
    std::vector<std::uint8_t> facts(entities.size(), 0);
    auto learn = [&](std::size_t position) {
      const AnyEntity& e = *entities[position];
      std::uint8_t f = 0;
      if (is_block_frame_kind(e.kind())) f |= kFrame;
      if (e.handle().is_null() || seen_.contains(e.handle())) f |= kRename;
      if (holds_inner_records(e.kind())) f |= kSubRecords;
      facts[position] = f;
    };

    // Positions of the listed entities. Lists mostly follow the entity list, so the entity after the
    // previous one is tried before the index; entities ahead are fetched early, since each one lives
    // in its own heap block.
    std::vector<std::vector<std::uint32_t>> listed(records.size());
    for (std::size_t r : order) {
      auto& positions = listed[r];
      positions.reserve(records[r].entity_handles.size());
      std::size_t guess = 0;
      for (Handle h : records[r].entity_handles) {
        if (guess + 16 < entities.size() && entities[guess + 16]) __builtin_prefetch(entities[guess + 16].get());
        std::size_t position;
        if (guess < entities.size() && entities[guess] && entities[guess]->handle() == h) {
          position = guess;
        } else {
          const auto found = document_.entity_index.find(h);
          if (!found || *found >= entities.size() || !entities[*found]) continue;
          position = *found;
        }
        guess = position + 1;
        positions.push_back(static_cast<std::uint32_t>(position));
        learn(position);
      }
    }

    // Each entity goes into one definition only: the one its owner names when that lists it, else
    // the first in file order that lists it.
    constexpr std::uint32_t kUnassigned = UINT32_MAX;
    std::vector<std::uint32_t> home(entities.size(), kUnassigned);
    std::size_t listed_twice = 0;
    for (std::size_t r : order) {
      for (const std::uint32_t position : listed[r]) {
        std::uint32_t& slot = home[position];
        if (slot == kUnassigned) {
          slot = static_cast<std::uint32_t>(r);
          continue;
        }
        ++listed_twice;
        const Handle owner = entities[position]->common.owner_handle;
        if (owner == records[r].handle && owner != records[slot].handle) slot = static_cast<std::uint32_t>(r);
      }
    }
    std::vector<bool> placed(entities.size(), false);
    for (std::size_t r : order) {
      auto& list = plan_.block_frames[r].entities;
      list.reserve(listed[r].size());
      for (const std::uint32_t position : listed[r]) {
        if (home[position] != r || placed[position]) continue;
        placed[position] = true;
        // BLOCK and ENDBLK records are written from the block record itself.
        if (facts[position] & kFrame) continue;
        list.push_back(entities[position].get());
        plan_entity_handles(*entities[position], facts[position]);
      }
    }
    listed = {};

    // Entities that no block record lists go with the block record their owner names, else with the
    // space their paper-space marker names.
    std::unordered_map<Handle, std::size_t> record_positions;
    for (std::size_t i = 0; i < records.size(); ++i) record_positions.emplace(records[i].handle, i);
    std::size_t added = 0;
    std::size_t without_home = 0;
    for (std::size_t i = 0; i < entities.size(); ++i) {
      const AnyEntity* entity = entities[i].get();
      if (!entity || home[i] != kUnassigned || is_block_frame_kind(entity->kind())) continue;
      std::size_t target = PlacementPlan::kNoPosition;
      if (auto it = record_positions.find(entity->common.owner_handle); it != record_positions.end()) {
        target = it->second;
      } else if (entity->kind() != EntityKind::AttributeEntity && entity->kind() != EntityKind::Seqend &&
                 !document_.get_entity(entity->common.owner_handle)) {
        target = entity->common.in_paper_space() && paper_space != PlacementPlan::kNoPosition ? paper_space
                                                                                                : model_space;
      }
      if (target == PlacementPlan::kNoPosition) {
        ++without_home;
        continue;
      }
      plan_.block_frames[target].entities.push_back(entity);
      learn(i);
      // An entity outside the index's view shares its handle with the one the index names.
      if (document_.entity_index.find(entity->handle()) != std::optional<std::size_t>(i)) facts[i] |= kRename;
      plan_entity_handles(*entity, facts[i]);
      ++added;
    }
    if (listed_twice > 0)
      notes_.push(NotificationType::Warning,
                  fmt::format("{} entity references listed more than once by block records were written once",
                              listed_twice));
    if (added > 0)
      notes_.push(NotificationType::Warning,
                  fmt::format("{} entities that no block record listed were written with their owner", added));
    if (without_home > 0)
      notes_.push(NotificationType::Warning,
                  fmt::format("{} entities were not written: they belong to another entity or no block record "
                              "or space could hold them",
                              without_home));
  }

  // The dimensions written whose block the drawing lacks get that block, empty: one for each name
  // (letter case ignored), and for a dimension that names none one under a "*D" name of its own,
  // numbered on from the drawing's.
  void plan_stand_in_blocks() {
    std::unordered_map<std::string, std::size_t> by_name;
    std::optional<std::string> unused_name;
    for (const BlockFrame& frame : plan_.block_frames)
      for (const AnyEntity* entity : frame.entities) {
        const auto* dimension = entity->get_if<Dimension>();
        if (!dimension || document_.block_records.get(dimension->base().block_name)) continue;
        std::string name = dimension->base().block_name;
        if (name.empty()) {
          if (!unused_name) unused_name = unused_dimension_block_name();
          name = *unused_name;
        }
        const auto [it, added] = by_name.try_emplace(ascii_upper(name), plan_.stand_in_blocks.size());
        if (added) {
          StandInBlock& block = plan_.stand_in_blocks.emplace_back();
          block.name = std::move(name);
          block.record = take_planned_handle();
          block.begin = take_planned_handle();
          block.end = take_planned_handle();
        }
        plan_.stand_in_of.emplace(entity, it->second);
      }
    if (!plan_.stand_in_of.empty())
      notes_.push(NotificationType::Warning,
                  fmt::format("{} dimensions name a block the drawing lacks: {} empty blocks were written for them",
                              plan_.stand_in_of.size(), plan_.stand_in_blocks.size()));
  }

  // "*D" and the number after the largest of the drawing's "*D" blocks (letter case ignored).
  std::string unused_dimension_block_name() const {
    std::uint64_t largest = 0;
    for (const BlockRecord& record : document_.block_records) {
      const std::string_view name = record.name;
      if (name.size() < 3 || name[0] != '*' || (name[1] != 'D' && name[1] != 'd')) continue;
      std::uint64_t n = 0;
      const auto [end, error] = std::from_chars(name.data() + 2, name.data() + name.size(), n);
      if (error == std::errc{} && end == name.data() + name.size()) largest = std::max(largest, n);
    }
    return fmt::format("*D{}", largest + 1);
  }

  void plan_entity_handles(const AnyEntity& entity, std::uint8_t facts) {
    if (facts & kRename) plan_.renamed.emplace(&entity, take_planned_handle());
    if (facts & kSubRecords) {
      const auto* insert = entity.get_if<Insert>();
      if (!insert) {
        vertex_holders_.push_back(&entity);
        return;
      }
      for_each_sub_record(entity, [&](const void* record, Handle stored) { claim_after_entities(record, stored); });
      // The attributes of a written insert are records of the file: references to them pass.
      for (const auto& a : insert->attributes) known_handles_.insert(plan_.handle_of(&a, a.common.handle), 0);
    }
  }

  Handle take_planned_handle() {
    // A record of the file: references to it pass.
    const Handle fresh = next_handle_;
    ++next_handle_.value;
    known_handles_.insert(fresh, 0);
    return fresh;
  }

  Handle claim_handle(Handle stored) {
    if (!stored.is_null() && seen_.insert(stored, 0)) return stored;
    return take_planned_handle();
  }

  void claim_after_entities(const void* record, Handle stored) {
    // Sub-records held without a handle take theirs while they are written.
    if (stored.is_null()) return;
    if (document_.entity_index.contains(stored) || !seen_.insert(stored, 0))
      plan_.renamed.emplace(record, take_planned_handle());
  }

  const Document& document_;
  Handle& next_handle_;
  HandleIndex& known_handles_;
  NotificationList& notes_;
  // The handles claimed by records that are not entities.
  HandleIndex seen_;
  // The polylines and meshes whose vertices claim their handles after the objects.
  std::vector<const AnyEntity*> vertex_holders_;
  PlacementPlan plan_;
};

}  // namespace

PlacementPlan plan_placement(const Document& document, Handle& next_handle, HandleIndex& known_handles,
                             NotificationList& notes) {
  return Planner(document, next_handle, known_handles, notes).plan();
}

}  // namespace zaruziru
