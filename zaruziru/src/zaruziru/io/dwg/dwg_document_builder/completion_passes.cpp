/*
 * Fills in document data that depends on tables and lists being complete: annotative flags of
 * styles, decoded extended data of entities, viewport numbers per layout and the order of stored
 * ACIS data. Each pass takes the whole Document and finds its targets by handle, so the
 * application, layer, block and object tables must be loaded before it runs. The style pass walks
 * raw item bytes itself, while the entity pass leaves them to read_extended_data_item. Entity and
 * viewport scans are split into ranges, with results either written to separate slots or joined in
 * list order.
 */
#include "zaruziru/io/dwg/dwg_document_builder/completion_passes.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <unordered_map>

#include "zaruziru/io/ordered_chunks.hpp"

namespace zaruziru {

namespace {

constexpr std::string_view kAnnotativeApplication = "AcadAnnotative";

// The size of one extended-data item from its code byte on; nothing for a code without a layout or
// for an item whose length field lies past the data.
std::optional<std::size_t> eed_item_size(std::span<const std::uint8_t> b, std::size_t pos, bool wide_strings) {
  const std::size_t left = b.size() - pos;  // at least 1: the code byte
  switch (b[pos]) {
    case 0:
      if (wide_strings) {
        if (left < 3) return std::nullopt;
        // Code byte, two length bytes with the low one first, then two bytes per UTF-16 unit:
        // length bytes 05 00 give 3 + 2 * 5 = 13.
        return 3 + 2 * static_cast<std::size_t>(b[pos + 1] | (b[pos + 2] << 8));
      }
      if (left < 2) return std::nullopt;
      // The fixed part is four bytes, so a length of 5 gives 9. The result may reach past the
      // data; scan_eed_flag tests for that once it has advanced.
      return 4 + static_cast<std::size_t>(b[pos + 1]);
    case 2: return 2;
    case 3:
    case 5: return 9;
    case 4:
      if (left < 2) return std::nullopt;
      return 2 + static_cast<std::size_t>(b[pos + 1]);
    case 10:
    case 11:
    case 12:
    case 13: return 25;
    case 40:
    case 41:
    case 42: return 9;
    case 70:
      // scan_eed_flag reads both value bytes before it compares the new position with the end, so
      // a cut-off integer must be turned down here.
      if (left < 3) return std::nullopt;
      return 3;
    case 71: return 5;
    default: return std::nullopt;
  }
}

// Entries whose handle is not in the map keep the flag they already have; a style without usable
// data is not reset to false.
template <class Table>
bool apply_flags(Table& table, const std::unordered_map<Handle, bool>& flags) {
  bool any = false;
  for (auto& entry : table.entries_mut())
    if (auto flag = flags.find(entry.handle); flag != flags.end()) {
      entry.annotative = flag->second;
      any = true;
    }
  return any;
}

bool has_application(const ExtendedData& data, std::string_view name) {
  return std::any_of(data.records.begin(), data.records.end(),
                     [&](const ExtendedDataRecord& r) { return r.application_name == name; });
}

// Decodes into a local list first, so a block that fails to decode, or an exception on the way,
// leaves the entity as it was. The raw blocks stay in place beside the new records.
void decode_entity_extended_data(EntityPtr& slot, const std::unordered_map<Handle, std::string>& applications,
                                 const LayerNamesByHandle& layers, bool wide_strings) {
  if (!slot) return;
  const ExtendedData& before = slot->common.extra().extended_data;
  if (before.raw_blocks.empty()) return;
  std::vector<ExtendedDataRecord> decoded;
  for (const RawExtendedDataBlock& block : before.raw_blocks) {
    const auto name = applications.find(block.application);
    // The test looks at the records present on entry, not at `decoded`, so two raw blocks of one
    // application are both appended. A block whose application handle has no name is passed over.
    if (name == applications.end() || has_application(before, name->second)) continue;
    if (auto values = read_extended_data_item(block.bytes, wide_strings, layers))
      decoded.push_back(ExtendedDataRecord{name->second, std::move(*values)});
  }
  if (decoded.empty()) return;
  // An entity may have other holders, so it is cloned before the change and they keep the old
  // data. `before` may then belong to the old entity, which is why the records are fetched again
  // through the slot.
  if (slot.use_count() > 1) slot = slot->clone();
  auto& records = slot->common.extra_mut().extended_data.records;
  std::move(decoded.begin(), decoded.end(), std::back_inserter(records));
}

bool is_modeler_kind(EntityKind kind) {
  return kind == EntityKind::Solid3D || kind == EntityKind::Region || kind == EntityKind::Body ||
         kind == EntityKind::Surface;
}

}  // namespace

std::uint8_t scan_eed_flag(std::span<const std::uint8_t> bytes, bool wide_strings) {
  std::optional<std::int16_t> value;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto size = eed_item_size(bytes, pos, wide_strings);
    if (!size) return 2;
    // Later integers overwrite earlier ones: the bytes 70 1 0 70 0 0 set the value to 1, then to
    // 0, and the scan returns 0.
    if (bytes[pos] == 70) value = static_cast<std::int16_t>(bytes[pos + 1] | (bytes[pos + 2] << 8));
    pos += *size;
    // An item that overruns the data voids the scan, even when an integer was already found.
    if (pos > bytes.size()) return 2;
  }
  if (!value) return 2;
  return *value != 0 ? 1 : 0;
}

std::unordered_map<Handle, bool> collect_annotative_flags(
    const std::map<Handle, std::vector<RawExtendedDataBlock>>& object_eed, Handle application, bool wide_strings) {
  std::unordered_map<Handle, bool> flags;
  for (const auto& [handle, blocks] : object_eed) {
    // Only the first block of the application counts; if it yields no flag, later blocks are not
    // tried and the handle stays out of the map.
    const auto first = std::find_if(blocks.begin(), blocks.end(),
                                    [&](const RawExtendedDataBlock& b) { return b.application == application; });
    if (first == blocks.end()) continue;
    const std::uint8_t flag = scan_eed_flag(first->bytes, wide_strings);
    if (flag != 2) flags.insert_or_assign(handle, flag == 1);
  }
  return flags;
}

void apply_annotative_flags(Document& document, bool wide_strings) {
  const AppId* application = document.app_ids.get(kAnnotativeApplication);
  if (!application) return;
  // The map can hold handles of records other than styles; they match nothing in the two style
  // tables and have no effect.
  const auto flags = collect_annotative_flags(document.object_eed, application->handle, wide_strings);
  if (flags.empty()) return;
  apply_flags(document.text_styles, flags);
  apply_flags(document.dim_styles, flags);
}

std::unordered_map<Handle, std::string> appid_name_map(const Document& document) {
  std::unordered_map<Handle, std::string> names;
  names.reserve(document.app_ids.size());
  for (const AppId& a : document.app_ids) names.insert_or_assign(a.handle, a.name);
  return names;
}

LayerNamesByHandle layer_name_map(const Document& document) {
  LayerNamesByHandle names;
  names.reserve(document.layers.size());
  for (const Layer& l : document.layers) names.insert_or_assign(l.handle, l.name);
  return names;
}

void decode_entities_extended_data(Document& document, bool wide_strings) {
  const auto applications = appid_name_map(document);
  if (applications.empty()) return;
  const LayerNamesByHandle layers = layer_name_map(document);
  std::vector<EntityPtr>& entities = document.entities;
  // Each index touches its own slot, and the two name maps are only read while the ranges run.
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, entities.size(), 1024),
                    [&](const tbb::blocked_range<std::size_t>& range) {
                      for (std::size_t i = range.begin(); i != range.end(); ++i) {
                        // The guard sits around one entity, because an exception leaving the body
                        // would make TBB cancel the remaining ranges and rethrow to the caller.
                        try {
                          decode_entity_extended_data(entities[i], applications, layers, wide_strings);
                        } catch (...) {
                          // Nothing in this pass may fail the build: an entity that cannot be
                          // decoded keeps its raw data only.
                        }
                      }
                    });
}

void number_layout_viewports(Document& document) {
  // Viewports are few and a layout's block may hold the whole model: find them in one pass, then
  // walk a block's list only as far as telling their order. Both walks run on the work pool, their
  // findings taken in list order.
  const std::vector<EntityPtr>& entities = document.entities;
  // With duplicate handles the first viewport in list order is kept, since emplace does not
  // overwrite.
  std::unordered_map<Handle, Viewport*> viewports_by_handle;
  for (const auto& found : fill_ordered_chunks<std::vector<Viewport*>>(
           entities.size(), [&](std::size_t begin, std::size_t end, std::vector<Viewport*>& out) {
             for (std::size_t i = begin; i < end; ++i)
               if (Viewport* v = entities[i] ? entities[i]->get_if<Viewport>() : nullptr) out.push_back(v);
           }))
    for (Viewport* v : found) viewports_by_handle.emplace(v->common.handle, v);
  if (viewports_by_handle.empty()) return;
  for (const auto& [h, object] : document.objects) {
    const auto* layout = object ? object->get_if<Layout>() : nullptr;
    const BlockRecord* block = nullptr;
    if (layout)
      for (const BlockRecord& r : document.block_records)
        if (r.handle == layout->block_record) block = &r;
    if (!block) continue;
    std::vector<Viewport*> viewports;
    bool active_among_them = false;
    const auto take = [&](Handle e) {
      const auto found = viewports_by_handle.find(e);
      if (found == viewports_by_handle.end()) return;
      viewports.push_back(found->second);
      active_among_them = active_among_them || e == layout->last_active_viewport;
    };
    // A block that lists its entities gives the order directly. With an empty list, viewports are
    // found by owner handle and take the order of the document's entity list.
    if (!block->entity_handles.empty()) {
      const std::vector<Handle>& listed = block->entity_handles;
      for (const auto& found : fill_ordered_chunks<std::vector<Handle>>(
               listed.size(), [&](std::size_t begin, std::size_t end, std::vector<Handle>& out) {
                 for (std::size_t i = begin; i < end; ++i)
                   if (viewports_by_handle.contains(listed[i])) out.push_back(listed[i]);
               }))
        for (Handle e : found) take(e);
    } else {
      for (const EntityPtr& e : document.entities)
        if (e && e->common.owner_handle == block->handle && e->get_if<Viewport>()) take(e->handle());
    }
    // For viewports A, B, C with B last active, counting starts at 2 and the statuses become 2, 1,
    // 3. If the active one is not in the block, nothing reserves 1 and they become 1, 2, 3.
    std::int16_t next_status = active_among_them ? 2 : 1;
    // Ids are 16-bit, so numbering stops at 32767; viewports beyond that keep the id and status
    // they had.
    for (std::size_t i = 0; i < viewports.size() && i < 32767; ++i) {
      Viewport& v = *viewports[i];
      v.viewport_id = static_cast<std::int16_t>(i + 1);
      v.status = v.common.handle == layout->last_active_viewport ? std::int16_t{1} : next_status++;
    }
  }
}

std::vector<Handle> collect_acis_storage_entities(const std::vector<EntityPtr>& entities) {
  const auto chunks =
      fill_ordered_chunks<std::vector<Handle>>(entities.size(), [&](std::size_t begin, std::size_t end, auto& found) {
        for (std::size_t i = begin; i < end; ++i)
          if (const EntityPtr& e = entities[i]; e && is_modeler_kind(e->kind()) && e->common.has_ds_data)
            found.push_back(e->handle());
      });
  std::vector<Handle> out;
  // Joining the chunks in their own order keeps the list order of the entities.
  for (const auto& found : chunks) out.insert(out.end(), found.begin(), found.end());
  return out;
}

void record_acis_storage_order(Document& document) {
  std::vector<Handle> order = collect_acis_storage_entities(document.entities);
  std::sort(order.begin(), order.end());
  document.acis_storage_order = std::move(order);
}

}  // namespace zaruziru
