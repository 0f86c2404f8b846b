#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/objects/layout_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/modular_numbers.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/handle_set.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/record_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/section_buffer.hpp"

namespace zaruziru {

// Binary data of an entity kept in the data-storage section instead of its record.
struct DataStorageRecord {
  std::uint64_t handle = 0;
  std::vector<std::uint8_t> data;
};

// One written record: its handle and the byte offset of its first size byte in the section.
struct HandleOffset {
  Handle handle;
  std::uint64_t offset = 0;
};

// What the object writer hands to the file writer.
struct ObjectsSectionOutput {
  std::optional<BoundingBox3> model_space_extents;
  SectionBuffer stream;
  std::vector<HandleOffset> offsets;
  std::vector<DataStorageRecord> data_store_records;
  // The file gets the data-storage section the drawing was read with (see keeps_source_data_storage).
  bool keeps_source_data_storage = false;
  // The classes the records were numbered by (the classes section writes the same list).
  DxfClassList classes;
  // What the write could not carry, each with the record's handle.
  NotificationList notes;
};

// The mutable part of an object write: the section being built and what it has written. An entity
// batch on the work pool has one of its own (see batch_writer).
struct ObjectWriterState {
  std::optional<Handle> prev_entity;
  std::optional<Handle> next_entity;
  SectionBuffer stream;
  std::vector<HandleOffset> offsets;
  std::vector<Handle> object_queue;  // first in, first out: `queue_head` is the next one
  std::size_t queue_head = 0;
  std::vector<DataStorageRecord> data_store_records;
  HandleSet written_handles;
  // Every handle the records refer to (gathered by a write that does not check its references yet).
  HandleSet references;
  std::map<Handle, Handle> owner_overrides;
  Handle next_handle;
  // The handle the record under construction is written with instead of its own (see `renamed_`).
  std::optional<Handle> pending_rename;
  bool data_store_flag = false;
  NotificationList notes;
};

// Encodes every record of a document into the AcDb:AcDbObjects section of a DWG file.
class DwgObjectWriter {
 public:
  // Fails only for the unknown version: UnsupportedVersion "Unknown".
  static CadResult<DwgObjectWriter> create(const Document& document);

  // Writes the section: start marker (AC1018 on), control objects, table entries, block records with
  // their entities, then the non-graphical objects.
  ObjectsSectionOutput write_objects() &&;

  // --- Shared by the record writers ----------------------------------------------------------------
  const Document& document() const { return *document_; }
  DwgWriterVersionIndex family() const { return family_; }
  CadVersion version() const { return version_; }
  TextEncoding encoding() const { return encoding_; }
  DwgRecordWriter& record() { return record_; }
  ObjectWriterState& state() { return state_; }
  const ObjectWriterState& state() const { return state_; }
  const DxfClassList& classes() const { return classes_; }
  // The model-space extents of the write (none before `write_objects` or without such entities).
  const std::optional<BoundingBox3>& model_extents() const { return model_extents_; }
  // The block record a layout is written with and the layout a block record is written with: the
  // stored link, or, where it names no such record (a damaged drawing), the one of the other side
  // that names it, else the layout of the same space ("Model" and *Model_Space, the paper-space
  // layouts and records in their order).
  Handle layout_block_record(const Layout& layout) const;
  Handle block_record_layout(const BlockRecord& record) const;

  // Closes the record under construction and appends it; a handle already written drops it.
  void finish_record(Handle handle);
  // Appends a record whose body is already encoded.
  void finish_record_from_bytes(Handle handle, std::span<const std::uint8_t> body, std::uint64_t handle_bits);
  // The common head of every record that is not an entity.
  // `extra` replaces a stored extended-data entry of the same application or is appended.
  void write_common_object_data(std::uint16_t type, Handle handle, Handle owner, std::span<const Handle> reactors,
                                std::optional<Handle> xdictionary, const RawExtendedDataBlock* extra = nullptr);
  // How an entity names its owner: 2 model space, 1 paper space ("*Paper_Space", the active layout),
  // 0 any other block record, whose handle is then written.
  std::uint8_t entity_owner_mode(Handle owner) const;
  // The common head of an entity record.
  void write_common_entity_data(std::uint16_t type, const AnyEntity& entity, Handle owner);
  void write_xdata(const ExtendedData& data, std::span<const RawExtendedDataBlock> raw);
  bool object_is_writable(Handle handle) const;
  // Whether the object's kind gives a record in this write, and whether every object that owns it
  // does.
  bool object_kind_writable(const CadObject& object) const;
  bool owners_written(const CadObject& object) const;
  void write_queued_handle(std::uint8_t code, Handle handle);
  // A text into the record's text stream, with a note when its count cut it.
  void write_text(std::string_view text, Handle owner);
  // CMC: before AC1018 the colour number alone; from AC1018 the colour value with the flags of the
  // names given (empty for none), each name a text of the record.
  void write_named_cmc_color(const Color& color, std::string_view color_name, std::string_view book_name,
                             Handle owner);
  // A BLL into the data stream, with a note when the value is beyond what its byte count holds.
  void write_long_long(std::uint64_t value, Handle owner);
  void note(Handle handle, std::string message);
  // Notes a table entry or block record whose handle a record written before has: it is left out
  // (its references would name that other record).
  void note_if_handle_taken(Handle handle, std::string_view what, std::string_view name);
  // The type code of a class-based record: its class number, or nothing when the class is missing.
  std::optional<std::uint16_t> class_number(std::string_view dxf_name) const;
  Handle layer_handle(std::string_view name) const;
  Handle fresh_handle() { return Handle{state_.next_handle.value++}; }
  // False for a handle that no record of the file has, once that is known (a second write): such a
  // reference is written as the null handle and a reactor is left out.
  bool names_record(Handle h) const { return known_records_ == nullptr || known_records_->contains(h); }
  // Connects the record writer's handle stream to the reference check of this writer: before it is
  // used, and again after the writer has moved.
  void attach_reference_check();
  // The fresh handle a record is written with because an earlier record has its handle, if any.
  std::optional<Handle> renamed_handle(const void* record) const;
  // The handle an inner record (see append_inner_records) is written with: its fresh one when
  // another record has its handle, else its own, else (held without one) a new one.
  Handle inner_record_handle(const void* record, Handle stored);
  // The handle the file holds for the document's entity of handle `h`: its fresh handle when it was
  // renamed, else `h`. Block lists and neighbour links name entities by it.
  Handle written_entity_handle(Handle h) const;

  // A writer of the same document, version and classes with a state of its own, for an entity batch
  // of `entities` records encoded on the work pool.
  DwgObjectWriter batch_writer(std::size_t entities) const;
  // Appends what a batch wrote: its records (offsets shifted to the section), queued handles,
  // written handles and notes.
  void merge_batch(ObjectWriterState&& batch);

  // The record writers (entities and objects).
  void write_entity_body(const AnyEntity& entity);
  void write_object_body(const CadObject& object);

 private:
  DwgObjectWriter(const Document& document, DwgWriterVersionIndex family, TextEncoding encoding);

  void find_reused_handles();
  void write_control_objects();
  void write_block_records();
  // The record, its BLOCK entity (`begin`), its entities and its ENDBLK entity (`end`).
  void write_block_record(const BlockRecord& record, Handle begin, Handle end);
  void drain_queue(HandleSet& handled);
  void note_owner_not_written(const CadObject& object);
  void append_record(Handle handle, std::span<const std::uint8_t> body, std::uint64_t handle_bits);
  // Kept record bytes with their references to handles without a record made null (see the
  // definition); nothing when the bytes stay as they are. `handle_bits` follows the new bytes.
  std::optional<std::vector<std::uint8_t>> checked_kept_record(Handle handle, std::span<const std::uint8_t> body,
                                                               std::uint64_t& handle_bits);
  // Every record of the section, in order, into `state_`.
  void write_records();
  ObjectsSectionOutput take_output(std::optional<BoundingBox3> extents) &&;

  const Document* document_;
  DwgWriterVersionIndex family_;
  CadVersion version_;
  TextEncoding encoding_;
  DwgRecordWriter record_;
  ObjectWriterState state_;
  // The document's classes completed with those the records need (see the classes section).
  DxfClassList classes_;
  std::optional<BoundingBox3> model_extents_;
  // Repaired links between layouts and block records, by the handle of either side.
  std::map<Handle, Handle> repaired_layout_records_;
  std::map<Handle, Handle> repaired_record_layouts_;
  std::vector<std::pair<Handle, std::string>> layout_repair_notes_;
  void repair_layout_links();
  // Records whose handle an earlier record of the write already has, with the fresh handle each is
  // written with, by the record's address (sorted; nearly always empty).
  std::vector<std::pair<const void*, Handle>> renamed_;
  // The owner mode of each block record's handle (the first record of a handle decides), built once
  // and shared with batch writers and restarts.
  std::shared_ptr<const std::unordered_map<std::uint64_t, std::uint8_t>> owner_modes_;
  // The records the kept data-storage section holds data for (layouts with their thumbnails): from
  // AC1027 an object record says so in its has-DS-data bit. Empty when the section is not kept.
  std::shared_ptr<const std::set<Handle>> stored_data_handles_;
  bool keeps_source_data_storage_ = false;
  // The first fresh handle after the renamed records took theirs: where a second write starts.
  Handle first_fresh_handle_;
  // Starts a second write of the same records, from the same fresh handles, with room for the
  // section's bytes and records.
  DwgObjectWriter restarted(std::size_t stream_bytes, std::size_t records) const;
  // The output once the records are written; references to handles without a record are made null
  // by a second write when there are any.
  ObjectsSectionOutput complete(std::optional<BoundingBox3> extents) &&;
  // The handles of the records a first write gave; null in that first write.
  const HandleSet* known_records_ = nullptr;
};

// Kinds whose records take no handle of their own beyond the entity's and leave no data-storage
// record, so that their encoding depends on nothing another record changes: long runs of them are
// encoded on the work pool.
bool entity_is_batchable(const AnyEntity& entity);
// Entities per slice of a run: about four slices per pool thread, never fewer than 512.
std::size_t entity_batch_slice_length(std::size_t run_length, std::size_t threads);

// A line weight as the 5-bit DWG index: ByLayer 29, ByBlock 30, Default 31, a standard weight its
// place in the list, anything else 31.
std::uint8_t line_weight_to_dwg_index(LineWeight weight);
// An entity's line weight index: 28 for a ByLayer weight its record gave so, else as above.
std::uint8_t entity_line_weight_index(const CommonEntityData& common);

// The block name a BLOCK_HEADER carries: the two space names without their digits, "*U12" as "*U".
std::string normalize_block_name(std::string_view name);

// True for a non-empty text of ASCII digits only.
inline bool ascii_digits_only(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The entries of a symbol table in ascending handle order: the order a reader meets their records in
// the handle map, so a drawing read back from the file writes them in the same order again.
template <class Table>
auto entries_by_handle(const Table& table) {
  using Entry = std::remove_cvref_t<decltype(*table.begin())>;
  std::vector<const Entry*> entries;
  entries.reserve(table.size());
  for (const auto& e : table) entries.push_back(&e);
  std::stable_sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->handle < b->handle; });
  return entries;
}

}  // namespace zaruziru
