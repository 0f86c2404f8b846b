#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/document/handle_index.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/io/dxf/writer/placement_plan.hpp"

namespace zaruziru {

class Document;
struct DxfClass;
class DxfClassList;
struct CommonEntityData;

// The state of one DXF write. Every section and record writer is an operation on it and writes
// through its one stream writer.
//
// Handles. Before the first section, collect_handles gathers the handles of the file's records and
// works out the placement plan (placement_plan.hpp): which record goes where and under which handle,
// fresh ones taken from next_handle. Handles of the vertices and other sub-records that the document
// holds without one are taken while they are written (fresh_handle). All fresh handles stay below
// handle_seed, which the HEADER writes as $HANDSEED.
class DxfSectionWriter {
 public:
  DxfSectionWriter(DxfStreamWriter& writer, Handle first_free, Handle handle_seed)
      : writer(writer), next_handle(first_free), handle_seed(handle_seed) {}
  DxfSectionWriter(const DxfSectionWriter&) = delete;
  DxfSectionWriter& operator=(const DxfSectionWriter&) = delete;

  DxfStreamWriter& writer;
  CadVersion version = CadVersion::Unknown;
  // The document being written, from collect_handles on.
  const Document* source_document = nullptr;

  // Binary modeler data of the solids written from AC1027 on, for the ACDSDATA section.
  std::vector<std::pair<Handle, std::vector<std::uint8_t>>> acds_solids;
  // The handles of what the document holds that the file contains, apart from the entities of the
  // document's entity index, which pass through that index (entity_index); fresh handles of records
  // planned by collect_handles are in it too.
  HandleIndex known_handles;
  const HandleIndex* entity_index = nullptr;
  // The document's classes, in the order of the CLASSES section, and the place there of each
  // class number (collect_handles).
  const DxfClassList* classes = nullptr;
  std::unordered_map<std::int32_t, std::uint32_t> class_places;
  // Block record handle to name (views into the document).
  std::unordered_map<Handle, std::string_view> block_names;
  Handle next_handle;
  Handle handle_seed;
  Handle bylayer_linetype;
  Handle byblock_linetype;
  Handle model_space_record;
  Handle root_dictionary;
  Handle normal_plot_style;
  // True while entities of a paper-space layout are written (group 67 of the entity head).
  bool in_paper_space = false;
  // What the write could not carry over, for the caller.
  NotificationList notes;

  // --- Handles -------------------------------------------------------------------------------
  void collect_handles(const Document& document);
  // A reference passes when nothing was collected, or the file holds the record it names.
  bool passes(Handle h) const {
    if (!entity_index) return true;
    return known_handles.contains(h) || entity_index->contains(h);
  }
  // A reference as written: the record when the file holds it, else none (the group is left out).
  Handle held(Handle h) const { return passes(h) ? h : Handle{}; }
  // A text style reference as written: the style when the file holds it, else the drawing's
  // "Standard" style, else none. A drawing whose standard style a read replaced (an AC1009 file's
  // STYLE table) leaves the references of its standard records on the style that was replaced.
  Handle written_text_style(Handle style) const;
  // The group of a text style reference a record may lack: a present 0 as it is, a style the file
  // lacks as written_text_style gives it, left out when that gives none.
  void write_text_style_reference(std::int32_t code, const std::optional<Handle>& style);
  Handle fresh_handle() {
    const Handle h = next_handle;
    ++next_handle.value;
    return h;
  }
  // The handle written for a record of the document (an entity, a vertex, an attribute, a table
  // entry, an object): the one chosen by collect_handles when the stored one could not be used,
  // else the stored one, else (a sub-record held without a handle) a fresh one.
  Handle record_handle(const void* record, Handle stored) {
    if (!plan_.renamed.empty())
      if (auto it = plan_.renamed.find(record); it != plan_.renamed.end()) return it->second;
    return stored.is_null() ? fresh_handle() : stored;
  }
  // Handles of the records made from the document's tables, fixed by collect_handles.
  Handle table_handle(DxfTable table) const { return plan_.table_handles[static_cast<std::size_t>(table)]; }
  Handle block_record_handle(std::size_t position) const { return plan_.block_frames[position].record; }
  Handle block_begin_handle(std::size_t position) const { return plan_.block_frames[position].begin; }
  Handle block_end_handle(std::size_t position) const { return plan_.block_frames[position].end; }
  // The entities each block record's definition holds, in write order (collect_handles).
  const std::vector<const AnyEntity*>& block_entities(std::size_t position) const {
    return plan_.block_frames[position].entities;
  }
  // The empty blocks written for the dimensions whose block the drawing lacks (collect_handles),
  // and the block a dimension is written naming: its stand-in when it has one, else its own.
  const std::vector<StandInBlock>& stand_in_blocks() const { return plan_.stand_in_blocks; }
  std::string_view dimension_block_name(const AnyEntity& dimension, std::string_view own) const {
    const auto it = plan_.stand_in_of.find(&dimension);
    return it == plan_.stand_in_of.end() ? own : std::string_view(plan_.stand_in_blocks[it->second].name);
  }
  // Positions in the block record table of "*Model_Space" and "*Paper_Space" (letter case ignored).
  std::size_t model_space_position() const { return plan_.model_space_position; }
  std::size_t paper_space_position() const { return plan_.paper_space_position; }
  static constexpr std::size_t kNoPosition = PlacementPlan::kNoPosition;

  bool at_least(CadVersion v) const { return version >= v; }
  // The class whose records a DWG file tags with `class_number`, and the number a reader of the
  // written file gives it: 500 plus its place in the CLASSES section. None when no class has it.
  struct WrittenClass {
    const DxfClass* row = nullptr;
    std::uint32_t number = 0;
  };
  std::optional<WrittenClass> written_class(std::uint32_t class_number) const;
  // Binary modeler data of a solid written from AC1027 on, for the ACDSDATA section.
  void record_acds_solid(Handle entity, std::vector<std::uint8_t> sab) { acds_solids.emplace_back(entity, std::move(sab)); }

  // --- Sections (in file order) ----------------------------------------------------------------
  CadResult<void> write_header(const Document& document);
  CadResult<void> write_classes(const Document& document);
  CadResult<void> write_tables(const Document& document);
  CadResult<void> write_blocks(const Document& document);
  CadResult<void> write_entities(const Document& document);
  CadResult<void> write_objects(const Document& document);
  CadResult<void> write_acds_data();

  // --- Tables ----------------------------------------------------------------------------------
  CadResult<void> write_vport_table(const Document& document);
  CadResult<void> write_ltype_table(const Document& document);
  CadResult<void> write_layer_table(const Document& document);
  CadResult<void> write_style_table(const Document& document);
  CadResult<void> write_view_table(const Document& document);
  CadResult<void> write_ucs_table(const Document& document);
  CadResult<void> write_appid_table(const Document& document);
  CadResult<void> write_dimstyle_table(const Document& document);
  CadResult<void> write_block_record_table(const Document& document);
  // TABLE head: 0 TABLE, 2 name, 5 handle, the table's extension dictionary, 330 0,
  // 100 AcDbSymbolTable, 70 entry count.
  void write_table_head(DxfTable table, std::size_t entry_count, const Document& document);
  // The frame every table entry opens with, up to and including group 2 (the name).
  void write_entry_frame(DxfTable table, Handle entry_handle, std::string_view name, const Document& document);
  // The extension dictionary group of a table or table entry, when it has one that the file holds.
  void write_entry_xdictionary(Handle entry_handle, const Document& document);

  // --- Entities --------------------------------------------------------------------------------
  // One entity record of any kind, with `owner` as its owner; its extended data is written by the
  // caller through write_entity_xdata (the kinds with sub-records place it themselves).
  CadResult<void> write_entity(const AnyEntity& entity, Handle owner);
  // The definition of the block record at `position`: BLOCK, the entities of the definition (none
  // for model space and the main paper space) and ENDBLK.
  CadResult<void> write_block_definition(const Document& document, std::size_t position);
  // The empty definition of a stand-in block: BLOCK and ENDBLK.
  CadResult<void> write_stand_in_block(const StandInBlock& block);
  // The entities of one block record's definition, each followed by its extended data.
  CadResult<void> write_block_entities(std::size_t position, Handle owner);
  // The entity's extended data after its record, unless its kind writer placed it already.
  void write_entity_xdata(const AnyEntity& entity);
  // Group 0 with the record name, then the common entity head.
  void write_entity_start(std::string_view record_name, const AnyEntity& entity, Handle owner);
  // The common entity head: 5 handle, 330 owner, extension dictionary, reactors, 100 AcDbEntity,
  // 67, 8 layer, proxy graphics, 6, 62, 420, 430, 48, 370, 60, 440, 348.
  void write_entity_head(const CommonEntityData& common, Handle handle, Handle owner);
  // 210/220/230 when the direction is not exactly (0, 0, 1).
  void write_extrusion(const Vector3& direction);

  // --- Application groups (records/application_groups.cpp) ---------------------------------
  // The extension dictionary group when there is a dictionary and the file holds it.
  void write_held_xdictionary(const std::optional<Handle>& xdictionary);
  // The reactor group of the reactors the file holds; nothing when it holds none of them.
  void write_held_reactors(std::span<const Handle> reactors);

  CadResult<void> status() const { return writer.status(); }

 private:
  PlacementPlan plan_;
  // The owners of dictionaries, gathered at the first table entry written.
  std::optional<std::unordered_set<Handle>> dictionary_owners_;
};

}  // namespace zaruziru
