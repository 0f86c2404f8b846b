// One block definition of the BLOCKS section: the BLOCK record, the block's entities and its
// ENDBLK record. The block is stored only once its ENDBLK has been read, so that a block cut off by
// the end of the stream leaves the document as it was.
#include "zaruziru/io/dxf/reader/entities/block_definition.hpp"

#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/document/entity_handles.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/records/extended_data_tap.hpp"

namespace zaruziru {

namespace entity_reading {

CadResult<CommonEntityData> read_block_end(DxfStreamReader& stream) {
  CommonEntityData common;
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return common;
    DxfPair& pair = **next;
    switch (pair.raw_code) {
      case 0: stream.push_back(std::move(pair)); return common;
      case 5:
        if (auto h = Handle::from_hex_digits(pair.trimmed_text())) common.handle = *h;
        break;
      case 8: common.layer = pair.value_text(); break;
      default: break;
    }
  }
}

namespace {

struct BlockHead {
  std::string name;
  std::string description;
  std::string xref_path;
  Handle handle;
  std::int16_t flags = 0;
  PointAccumulator base_point;
};

CadResult<BlockHead> read_block_head(DxfStreamReader& stream) {
  BlockHead head;
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return head;
    DxfPair& pair = **next;
    switch (pair.raw_code) {
      case 0: stream.push_back(std::move(pair)); return head;
      case 1: head.xref_path.assign(pair.value_text()); break;
      case 2: head.name.assign(pair.value_text()); break;
      case 3:
        if (head.name.empty()) head.name.assign(pair.value_text());
        break;
      case 4: head.description.assign(pair.value_text()); break;
      case 5:
        if (auto h = Handle::from_hex_digits(pair.trimmed_text())) head.handle = *h;
        break;
      case 70: set_int16(head.flags, pair); break;
      case 10:
      case 20:
      case 30: feed_point(head.base_point, pair); break;
      default: break;
    }
  }
}

// Gives every entity of the block a handle of its own: entities without one, and entities whose
// handle an entity stored earlier already holds, take the next one from the seed; so do the
// attributes carried inside inserts, which become owned by their insert.
class BlockHandles {
 public:
  BlockHandles(Document& document, std::string_view block_name) : document_(document), block_name_(block_name) {}

  // The seed goes above every handle of the block first, so that no handle given out here takes
  // one that a later entity of the block reads from the file.
  void raise_seed(const std::vector<EntityPtr>& entities) {
    std::uint64_t top = 0;
    for (const auto& e : entities) {
      top = std::max(top, e->handle().value);
      if (const auto* insert = e->get_if<Insert>())
        for (const auto& a : insert->attributes) top = std::max(top, a.common.handle.value);
    }
    if (top == 0) return;
    const Handle above{top == UINT64_MAX ? top : top + 1};
    if (document_.next_handle < above) document_.next_handle = above;
    if (document_.header.handseed < above) document_.header.handseed = above;
  }

  void assign(AnyEntity& entity) {
    const Handle read = entity.handle();
    if (read.is_null()) {
      entity.set_handle(document_.allocate_handle());
    } else if (document_.entity_index.contains(read) || attribute_handles_.contains(read.value)) {
      const Handle fresh = document_.allocate_handle();
      note_duplicate(read, entity.kind(), fresh);
      entity.set_handle(fresh);
    }
    if (auto* insert = entity.get_if<Insert>()) assign_attributes(*insert);
  }

  void finish() {
    if (attributes_without_handle_ == 0) return;
    document_.notifications.push(
        NotificationType::Warning,
        fmt::format("Block '{}': {} attributes of block references had no handle and were given new ones",
                    block_name_, attributes_without_handle_));
  }

 private:
  void assign_attributes(Insert& insert) {
    for (auto& a : insert.attributes) {
      const Handle read = a.common.handle;
      if (read.is_null()) {
        a.common.handle = document_.allocate_handle();
        ++attributes_without_handle_;
      } else if (read == insert.handle() || document_.entity_index.contains(read) ||
                 attribute_handles_.contains(read.value)) {
        const Handle fresh = document_.allocate_handle();
        note_duplicate(read, EntityKind::AttributeEntity, fresh);
        a.common.handle = fresh;
      }
      attribute_handles_.insert(a.common.handle.value);
      a.common.owner_handle = insert.handle();
    }
  }

  void note_duplicate(Handle read, EntityKind kind, Handle fresh) {
    document_.notifications.push(
        NotificationType::Warning,
        fmt::format("Entity handle {} in block '{}' is already in use; the {} entity was given handle {}",
                    read.to_display(), block_name_, entity_kind_name(kind), fresh.to_display()));
  }

  Document& document_;
  std::string_view block_name_;
  std::unordered_set<std::uint64_t> attribute_handles_;
  std::size_t attributes_without_handle_ = 0;
};

// R12 files name the spaces' blocks $MODEL_SPACE and $PAPER_SPACE; they are the drawing's
// *Model_Space and *Paper_Space, not two more blocks beside them.
std::string space_block_name(std::string name) {
  if (ascii_iequals(name, "$MODEL_SPACE")) return "*Model_Space";
  if (ascii_iequals(name, "$PAPER_SPACE")) return "*Paper_Space";
  return name;
}

void store_block(Document& document, BlockHead& head, std::vector<EntityPtr>& entities, Handle end_handle) {
  head.name = space_block_name(std::move(head.name));
  BlockHandles handles(document, head.name);
  handles.raise_seed(entities);
  // A block without a record of the block record table (R12 files and older have none) whose entities
  // come without handles is given its handles in the order DWG files lay a block out: the record,
  // the BLOCK entity, each entity followed by the records inside it, the ENDBLK entity. Readers of
  // those files walk a block's records in handle order. A block whose entities carry handles keeps
  // them; its record takes a handle once the whole file is read (give_block_records_handles).
  const bool new_record = !document.block_records.get(head.name);
  const bool laid_out = new_record && (entities.empty() || entities.front()->handle().is_null());
  Handle record_handle;
  if (laid_out) {
    record_handle = document.allocate_handle();
    if (head.handle.is_null()) head.handle = document.allocate_handle();
  }
  std::vector<Handle> listed;
  listed.reserve(entities.size());
  for (auto& entity : entities) {
    handles.assign(*entity);
    if (laid_out) give_inner_entity_handles(*entity, [&] { return document.allocate_handle(); });
    const Handle h = entity->handle();
    listed.push_back(h);
    document.entity_index.insert_or_assign(h, document.entities.size());
    document.entities.push_back(std::move(entity));
  }
  handles.finish();

  if (laid_out && end_handle.is_null()) end_handle = document.allocate_handle();
  if (new_record) {
    BlockRecord created(head.name);
    created.handle = record_handle;
    document.block_records.insert(std::move(created));
  }
  BlockRecord& record = *document.block_records.get_mut(head.name);
  // A space may come twice (an R12 file with both $MODEL_SPACE and *Model_Space): its record keeps
  // what it lists already. A second definition of any other block replaces the first.
  const bool space = ascii_iequals(head.name, "*Model_Space") || ascii_iequals(head.name, "*Paper_Space");
  if (space && !record.entity_handles.empty())
    record.entity_handles.insert(record.entity_handles.end(), listed.begin(), listed.end());
  else
    record.entity_handles = std::move(listed);
  record.xref_path = std::move(head.xref_path);
  record.anonymous = (head.flags & 1) != 0;
  record.has_attribute_definitions = (head.flags & 2) != 0;
  record.is_xref = (head.flags & 4) != 0;
  record.is_xref_overlay = (head.flags & 8) != 0;
  if (!head.handle.is_null()) record.block_entity_handle = head.handle;
  if (!end_handle.is_null()) record.end_block_handle = end_handle;
  // No BLOCK entity is kept, so the record carries the base point and description that inserts
  // and writers need.
  record.base_point = point_or(head.base_point, Vector3{});
  if (!head.description.empty()) record.description = std::move(head.description);
}

}  // namespace

}  // namespace entity_reading

CadResult<bool> read_block_definition(DxfStreamReader& stream, Document& document) {
  using namespace entity_reading;
  const std::uint64_t head_line = stream.location().line.value_or(0);
  // The BLOCK record becomes no entity: its extended data is kept beside it.
  ExtendedDataTap tap(stream);
  auto head = read_block_head(tap);
  if (!head) return std::unexpected(std::move(head.error()));
  if (ExtendedData kept = tap.take_extended_data(); !kept.records.empty() && !head->handle.is_null())
    document.extended_data_by_handle.insert_or_assign(head->handle, std::move(kept.records));

  DxfSectionReader section(stream, &document.notifications);
  std::vector<EntityPtr> entities;
  // A block that ends without its ENDBLK record (the record misspelled, or lost with a damaged line)
  // keeps what it was read with, and says so; the records that follow it are read as they come.
  const auto keep_unfinished = [&](std::string_view why) {
    document.notifications.push(
        NotificationType::Error,
        fmt::format("Block '{}' of line {} {}: it is kept with the {} entit{} read before", head->name, head_line, why,
                    entities.size(), entities.size() == 1 ? "y" : "ies"));
    store_block(document, *head, entities, Handle{});
  };
  for (;;) {
    auto next = stream.read_pair();
    if (!next) {
      keep_unfinished(fmt::format("is cut short by a fault at line {}", stream.location().line.value_or(0)));
      return std::unexpected(std::move(next.error()));
    }
    if (!*next) return false;
    DxfPair& name_pair = **next;
    if (name_pair.raw_code != 0) continue;
    const std::string_view name = name_pair.value_text();
    if (name == "ENDBLK") {
      auto end = read_block_end(stream);
      if (!end) return std::unexpected(std::move(end.error()));
      store_block(document, *head, entities, end->handle);
      return true;
    }
    if (name == "BLOCK" || name == "ENDSEC" || name == "SECTION" || name == "EOF") {
      keep_unfinished(fmt::format("has no ENDBLK record before the {} of line {}", name,
                                  stream.location().line.value_or(0)));
      stream.push_back(std::move(name_pair));
      return true;
    }
    EntityReadContext context{section, document, name, RecordPlace::BlockDefinition};
    auto entity = read_named_record(context);
    if (!entity) {
      keep_unfinished(fmt::format("is cut short by a fault in its {} record", name));
      return std::unexpected(std::move(entity.error()));
    }
    if (*entity) entities.push_back(std::move(*entity));
  }
}

}  // namespace zaruziru
