// The state of one DXF write: the handle set, the records each block definition holds and the
// handle every record of the file is written with.
#include "io/dxf/writer/dxf_section_writer.hpp"

#include <fmt/format.h>

#include "document/document.hpp"
#include "document/unicode_text.hpp"
#include "entities/records.hpp"
#include "io/dxf/writer/objects/object_writer.hpp"
#include "io/dxf/writer/records/symbol_names.hpp"

namespace zaruziru {

namespace {

bool is_block_frame_kind(EntityKind kind) { return kind == EntityKind::Block || kind == EntityKind::BlockEnd; }

template <class Table>
void add_table_handles(HandleIndex& set, const Table& table) {
  set.insert(table.handle, 0);
  for (const auto& entry : table) set.insert(entry.handle, 0);
}

// Position of the entry, found with the table's own name lookup (letter case ignored).
std::size_t position_of(const SymbolTable<BlockRecord>& table, std::string_view name) {
  const BlockRecord* record = table.get(name);
  if (!record) return DxfSectionWriter::kNoPosition;
  return static_cast<std::size_t>(record - table.entries().data());
}

bool has_sub_records(const AnyEntity& entity) {
  switch (entity.kind()) {
    case EntityKind::Insert: return !static_cast<const Insert&>(entity).attributes.empty();
    case EntityKind::Polyline3D: return !static_cast<const Polyline3D&>(entity).vertices.empty();
    case EntityKind::PolygonMesh: return !static_cast<const PolygonMesh&>(entity).vertices.empty();
    case EntityKind::PolyfaceMesh: {
      const auto& mesh = static_cast<const PolyfaceMesh&>(entity);
      return !mesh.vertices.empty() || !mesh.faces.empty();
    }
    default: return false;
  }
}

// Calls f(record address, stored handle) for the records an entity writes after its own, which
// carry handles of their own in the document.
template <class F>
void for_each_sub_record(const AnyEntity& entity, F&& f) {
  switch (entity.kind()) {
    case EntityKind::Insert:
      for (const auto& a : static_cast<const Insert&>(entity).attributes) f(&a, a.common.handle);
      break;
    case EntityKind::Polyline3D:
      for (const auto& v : static_cast<const Polyline3D&>(entity).vertices) f(&v, v.handle.value_or(Handle{}));
      break;
    case EntityKind::PolygonMesh:
      for (const auto& v : static_cast<const PolygonMesh&>(entity).vertices) f(&v, v.common.handle);
      break;
    case EntityKind::PolyfaceMesh: {
      const auto& mesh = static_cast<const PolyfaceMesh&>(entity);
      for (const auto& v : mesh.vertices) f(&v, v.common.handle);
      for (const auto& face : mesh.faces) f(&face, face.common.handle);
      break;
    }
    default: break;
  }
}

}  // namespace

void DxfSectionWriter::collect_handles(const Document& document) {
  // Entities pass through the document's own index; everything else the file holds goes here.
  HandleIndex set;
  set.reserve(document.objects.size() + document.table_entry_count() + 64);
  for (const auto& [h, object] : document.objects)
    if (object_has_record(*object)) set.insert(h, 0);

  block_names.clear();
  model_space_record = Handle{};
  for (const BlockRecord& record : document.block_records) {
    set.insert(record.handle, 0);
    block_names[record.handle] = record.name;
    if (record.name.size() == 12 && ascii_iequals(record.name, "*Model_Space")) model_space_record = record.handle;
  }
  text_style_names.clear();
  for (const TextStyle& style : document.text_styles) text_style_names[style.handle] = style.name;
  add_table_handles(set, document.layers);
  add_table_handles(set, document.linetypes);
  add_table_handles(set, document.text_styles);
  add_table_handles(set, document.dim_styles);
  add_table_handles(set, document.app_ids);
  add_table_handles(set, document.views);
  add_table_handles(set, document.vports);
  add_table_handles(set, document.ucss);
  set.insert(document.block_records.handle, 0);
  known_handles = std::move(set);
  entity_index = &document.entity_index;

  root_dictionary = Handle{};
  std::size_t most_entries = 0;
  bool found_root = false;
  normal_plot_style = Handle{};
  for (const auto& [h, object] : document.objects) {
    if (const auto* dict = object->get_if<Dictionary>(); dict && dict->owner_handle.is_null()) {
      // The map runs in handle order, so ">=" lets the larger handle win a tie.
      if (!found_root || dict->entries.size() >= most_entries) {
        root_dictionary = h;
        most_entries = dict->entries.size();
        found_root = true;
      }
    }
    if (const auto* with_default = object->get_if<DictionaryWithDefault>(); with_default && normal_plot_style.is_null())
      for (const auto& entry : with_default->entries)
        if (entry.name == "Normal") {
          normal_plot_style = with_default->default_entry;
          break;
        }
  }

  // Which record goes where, and the handle each one is written with: every record of the file
  // gets one of its own, the stored one unless it is 0 or an earlier record holds it.
  const Handle first_fresh = next_handle;
  renamed_.clear();
  seen_.clear();
  seen_.reserve(document.table_entry_count() + 2 * document.block_records.size() + 64);
  block_frames_.assign(document.block_records.size(), BlockFrame{});
  model_space_position_ = position_of(document.block_records, "*Model_Space");
  paper_space_position_ = position_of(document.block_records, "*Paper_Space");
  plan_table_handles(document);
  plan_entities(document);
  for (const auto& [h, object] : document.objects)
    if (object_has_record(*object)) claim_after_entities(document, object.get(), h);
  if (model_space_position_ != kNoPosition) model_space_record = block_frames_[model_space_position_].record;
  // The two linetypes under the handles the file gives them (a linetype read without one gets one).
  const LineType* bylayer = document.linetypes.get("ByLayer");
  bylayer_linetype = bylayer ? record_handle_of(bylayer, bylayer->handle) : Handle{};
  const LineType* byblock = document.linetypes.get("ByBlock");
  byblock_linetype = byblock ? record_handle_of(byblock, byblock->handle) : Handle{};
  seen_ = HandleIndex();
  // The seed was sized for the handles taken while writing; the ones taken here come on top.
  handle_seed.value += next_handle.value - first_fresh.value;
}

void DxfSectionWriter::plan_entities(const Document& document) {
  const auto& records = document.block_records.entries();
  const auto& entities = document.entities;

  // Block definitions first, then model space, then paper space: the order of the file.
  std::vector<std::size_t> order;
  order.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i)
    if (i != model_space_position_ && i != paper_space_position_) order.push_back(i);
  if (model_space_position_ != kNoPosition) order.push_back(model_space_position_);
  if (paper_space_position_ != kNoPosition) order.push_back(paper_space_position_);

  // What the walk over the lists learns of each entity, so that later steps need not visit it again.
  std::vector<std::uint8_t> facts(entities.size(), 0);
  auto learn = [&](std::size_t position) {
    const AnyEntity& e = *entities[position];
    std::uint8_t f = 0;
    if (is_block_frame_kind(e.kind())) f |= kFrame;
    if (e.handle().is_null() || seen_.contains(e.handle())) f |= kRename;
    if (has_sub_records(e)) f |= kSubRecords;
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
        const auto found = document.entity_index.find(h);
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
    auto& list = block_frames_[r].entities;
    list.reserve(listed[r].size());
    for (const std::uint32_t position : listed[r]) {
      if (home[position] != r || placed[position]) continue;
      placed[position] = true;
      // BLOCK and ENDBLK records are written from the block record itself.
      if (facts[position] & kFrame) continue;
      list.push_back(entities[position].get());
      plan_entity_handles(document, *entities[position], facts[position]);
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
    std::size_t target = kNoPosition;
    if (auto it = record_positions.find(entity->common.owner_handle); it != record_positions.end()) {
      target = it->second;
    } else if (entity->kind() != EntityKind::AttributeEntity && entity->kind() != EntityKind::Seqend &&
               !document.get_entity(entity->common.owner_handle)) {
      target = entity->common.in_paper_space() && paper_space_position_ != kNoPosition ? paper_space_position_
                                                                                        : model_space_position_;
    }
    if (target == kNoPosition) {
      ++without_home;
      continue;
    }
    block_frames_[target].entities.push_back(entity);
    learn(i);
    // An entity outside the index's view shares its handle with the one the index names.
    if (document.entity_index.find(entity->handle()) != std::optional<std::size_t>(i)) facts[i] |= kRename;
    plan_entity_handles(document, *entity, facts[i]);
    ++added;
  }
  if (listed_twice > 0)
    notes.push(NotificationType::Warning,
               fmt::format("{} entity references listed more than once by block records were written once", listed_twice));
  if (added > 0)
    notes.push(NotificationType::Warning,
               fmt::format("{} entities that no block record listed were written with their owner", added));
  if (without_home > 0)
    notes.push(NotificationType::Warning,
               fmt::format("{} entities were not written: they belong to another entity or no block record "
                           "or space could hold them",
                           without_home));

}

Handle DxfSectionWriter::take_planned_handle() {
  // A record of the file: references to it pass.
  const Handle fresh = fresh_handle();
  known_handles.insert(fresh, 0);
  return fresh;
}

Handle DxfSectionWriter::claim_handle(Handle stored) {
  if (!stored.is_null() && seen_.insert(stored, 0)) return stored;
  return take_planned_handle();
}

void DxfSectionWriter::claim_after_entities(const Document& document, const void* record, Handle stored) {
  // Sub-records held without a handle take theirs while they are written.
  if (stored.is_null()) return;
  if (document.entity_index.contains(stored) || !seen_.insert(stored, 0)) renamed_.emplace(record, take_planned_handle());
}

void DxfSectionWriter::plan_entity_handles(const Document& document, const AnyEntity& entity, std::uint8_t facts) {
  if (facts & kRename) renamed_.emplace(&entity, take_planned_handle());
  if (facts & kSubRecords) {
    for_each_sub_record(entity, [&](const void* record, Handle stored) { claim_after_entities(document, record, stored); });
    // The attributes of a written insert are records of the file: references to them pass.
    if (const auto* insert = entity.get_if<Insert>())
      for (const auto& a : insert->attributes) known_handles.insert(record_handle_of(&a, a.common.handle), 0);
  }
}

Handle DxfSectionWriter::record_handle_of(const void* record, Handle stored) const {
  if (auto it = renamed_.find(record); it != renamed_.end()) return it->second;
  return stored;
}

// Tables, table entries and block frames come first in the file and keep their handles.
void DxfSectionWriter::plan_table_handles(const Document& document) {
  auto plan_table = [&](DxfTable table, const auto& symbol_table) {
    table_handles_[static_cast<std::size_t>(table)] = claim_handle(symbol_table.handle);
    for (const auto& entry : symbol_table) {
      if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, AppId>) {
        if (clean_symbol_name(entry.name).empty()) continue;
      }
      if (const Handle written = claim_handle(entry.handle); written != entry.handle) renamed_.emplace(&entry, written);
    }
  };
  plan_table(DxfTable::VPort, document.vports);
  plan_table(DxfTable::LType, document.linetypes);
  plan_table(DxfTable::Layer, document.layers);
  plan_table(DxfTable::Style, document.text_styles);
  plan_table(DxfTable::View, document.views);
  plan_table(DxfTable::Ucs, document.ucss);
  plan_table(DxfTable::AppId, document.app_ids);
  plan_table(DxfTable::DimStyle, document.dim_styles);
  table_handles_[static_cast<std::size_t>(DxfTable::BlockRecord)] = claim_handle(document.block_records.handle);
  const auto& records = document.block_records.entries();
  for (std::size_t i = 0; i < records.size(); ++i) block_frames_[i].record = claim_handle(records[i].handle);
  for (std::size_t i = 0; i < records.size(); ++i) {
    block_frames_[i].begin = claim_handle(records[i].block_entity_handle);
    block_frames_[i].end = claim_handle(records[i].end_block_handle);
  }
}

}  // namespace zaruziru
