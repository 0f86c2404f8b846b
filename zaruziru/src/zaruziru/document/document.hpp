#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/document/dgn_linestyles.hpp"
#include "zaruziru/document/dwg_file_data.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/document/handle_index.hpp"
#include "zaruziru/document/header_variables.hpp"
#include "zaruziru/document/load_adjustments.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/document/section_line_style.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/extended_data.hpp"
#include "zaruziru/objects/field_record.hpp"
#include "zaruziru/objects/all_objects.hpp"
#include "zaruziru/tables/symbol_table.hpp"
#include "zaruziru/tables/table_entries.hpp"

namespace zaruziru {

// The summary information of a drawing (DWG SummaryInfo section).
struct SummaryInfo {
  std::string title;
  std::string subject;
  std::string author;
  std::string keywords;
  std::string comments;
  std::string last_saved_by;
  std::string revision_number;
  std::string hyperlink_base;
  std::vector<std::pair<std::string, std::string>> custom_properties;  // name, value

  bool operator==(const SummaryInfo&) const = default;
};

// One drawing in memory.
//
// Creating: `Document doc;` (or Document::create()) gives a new drawing with the standard tables,
// block records, dictionaries, layouts, styles and the 260 DXF classes, every handle in its fixed
// order (the next handle given out is 48). Document::with_version sets the version as well.
//
// Entities are shared: the document holds std::shared_ptr<AnyEntity> and copies an entity before it
// changes one that another holder shares (get_entity_mut). Objects are held the same way
// (object_mut). A copy of a Document shares its entities and objects until either side changes them.
//
// The document is changed by one thread at a time; it has no lock of its own.
class Document {
 public:
  // --- Contents --------------------------------------------------------------------------------
  HeaderVariables header;
  SymbolTable<Layer> layers;
  SymbolTable<LineType> linetypes;
  SymbolTable<TextStyle> text_styles;
  SymbolTable<BlockRecord> block_records;
  SymbolTable<DimStyle> dim_styles;
  SymbolTable<AppId> app_ids;
  SymbolTable<View> views;
  SymbolTable<VPort> vports;
  SymbolTable<Ucs> ucss;
  SymbolTable<ViewportEntityHeader> viewport_entity_headers;
  DxfClassList classes;
  NotificationList notifications;

  // Every entity in the order added, and the map from handle to position in that list. Code that
  // changes the list directly keeps the index in step (entity_index.insert_or_assign).
  std::vector<EntityPtr> entities;
  HandleIndex entity_index;

  // The non-graphical objects by handle (iterated in handle order).
  std::map<Handle, ObjectPtr> objects;
  // The FIELD objects in the form the field evaluation reads.
  std::map<Handle, FieldRecord> fields;

  // Side maps for records that do not keep these data themselves (table objects and other records
  // of a DWG file).
  std::map<Handle, Handle> xdictionary_owners;
  std::map<Handle, std::vector<ExtendedDataRecord>> extended_data_by_handle;
  std::map<Handle, std::vector<Handle>> reactors_by_handle;
  std::map<Handle, VisibilityParameterData> visibility_parameters;
  // The two further handle-to-handle maps of DWG drawings (annotation scale of context data, block
  // representation data).
  std::map<Handle, Handle> context_data_scales;
  std::map<Handle, Handle> block_representations;
  // The DGN linestyle definitions and components of the drawing, by handle.
  std::map<Handle, DgnLinestyleDefinition> dgn_linestyle_definitions;
  std::map<Handle, DgnLinestyleComponent> dgn_linestyle_components;
  // Taken from each section view style the DXF reader stores, so the file's last one decides it.
  std::optional<SectionLineStyle> section_line_style;
  // Order of the modeler data of 3DSOLID, REGION, BODY and SURFACE entities in a DWG file.
  std::vector<Handle> acis_storage_order;
  // What a DWG file keeps beside its records: the undecoded extended data of table entries and
  // objects (entities keep theirs in their common data), the entity lists the block records of the
  // file carried, the entries of the viewport entity header control object, the dimension styles
  // that the DIMSTYLE control object names a second time (from AC1015; a DXF file's DIMSTYLE table
  // head names them under group 340), the owners of the
  // section definitions, the section view style, the line-style definitions and components of
  // complex linetypes, and the handle lists of the view representations.
  std::map<Handle, std::vector<RawExtendedDataBlock>> object_eed;
  std::map<Handle, std::vector<Handle>> block_entities;
  std::vector<Handle> viewport_entity_header_handles;
  std::vector<Handle> dim_style_control_handles;
  // The entries each table control object of the file listed (under the control's handle), in the
  // file's order and with the null entries of records since deleted.
  std::map<Handle, std::vector<Handle>> control_entries;
  // The count a DXF file's DIMSTYLE table head gave before the styles it names again (group 71), or
  // a head without that group. Unset for a drawing not read from DXF, whose head counts the styles
  // named again, or all of its styles when it names none again.
  struct DimStyleTableCount {
    bool present = true;
    std::int16_t value = 0;
  };
  std::optional<DimStyleTableCount> dxf_dim_style_count;
  std::vector<Handle> section_definition_owners;
  std::optional<SectionViewStyleSummary> section_view_style;
  std::map<Handle, LinetypeDefinitionSummary> linetype_definitions;
  std::map<Handle, LinetypeComponentSummary> linetype_components;
  std::map<Handle, std::vector<Handle>> view_rep_handles;

  SummaryInfo summary_info;
  // The thumbnail of the DWG file the drawing was read from.
  std::optional<DwgPreviewImage> preview_image;
  // The data-storage section of that file: the fingerprints of the SAB data it gave the modeler
  // entities (sorted by handle) and the section's bytes, shared and read-only.
  std::vector<AcdsSabEntry> data_storage_fingerprints;
  std::shared_ptr<const std::vector<std::uint8_t>> data_storage_raw;
  // The file the drawing was read from, when it has one.
  std::optional<std::string> source_path;
  // What the viewer's load changed to draw the drawing, for the save to put back; empty for a
  // drawing not read from a file.
  LoadAdjustments load_adjustments;
  // A byte the DWG reader records for the read summary.
  std::uint8_t reader_byte = 0;

  CadVersion version = CadVersion::AC1032;
  // The version of the DWG file the drawing was read from, none for other drawings: the DWG writer
  // copies data kept in that file's form (undecoded extended data, records) only into a file of a
  // compatible version.
  std::optional<CadVersion> source_version;
  // The maintenance version of that file's header (AC1012 to AC1015 and AC1021 files keep it).
  std::uint8_t maintenance_version = 0;
  // That file names the owner of every object and table record by its absolute handle, also where
  // a reference relative to the record's own handle is shorter (the files of some programs do); a
  // DWG save names them the same way.
  bool dwg_owners_absolute = false;
  // That file's records leave the free bits of their last byte, after the last handle, zero (the
  // files of some programs do; most set them); a DWG save fills them the same way.
  bool dwg_free_bits_zero = false;
  // That file's record texts (before AC1021) have no terminating NUL in their count (the files of
  // some programs do; most count one); a DWG save writes them the same way.
  bool dwg_texts_without_nul = false;
  // The document's handle seed; works together with header.handseed.
  Handle next_handle{16};

  // --- Creation --------------------------------------------------------------------------------
  Document();
  static Document create() { return Document(); }
  static Document with_version(CadVersion v) {
    Document d;
    d.version = v;
    return d;
  }

  // The larger of the two seeds; both seeds are then set one above it.
  Handle allocate_handle();

  // --- Entities --------------------------------------------------------------------------------
  // Full add: handle rules, owner (model or paper space), block record link. Returns the handle.
  CadResult<Handle> add_entity(EntityPtr entity);
  template <class T>
    requires std::derived_from<T, AnyEntity>
  CadResult<Handle> add_entity(T record) {
    return add_entity(EntityPtr(std::make_shared<T>(std::move(record))));
  }
  // The same, owned by the block record of that name (found in any letter case) when it exists.
  CadResult<Handle> add_entity_to_block(EntityPtr entity, std::string_view block_name);
  // Adds to the block record of the named layout; errors "Layout '{}' not found" and
  // "Block record for layout '{}' not found".
  CadResult<Handle> add_entity_to_layout(EntityPtr entity, std::string_view layout_name);
  // Handle rules only: no owner, no block record link.
  Handle add_entity_keep_handle(EntityPtr entity);
  // Stores an already shared entity under its own handle; false when that is 0 or in use.
  bool insert_entity_shared(EntityPtr entity);
  // Bulk add of a DWG build: gives handles to entities without one; returns the new header seed.
  Handle append_entities(std::vector<EntityPtr>& list);
  // Room for a given number of entities.
  void reserve_entities(std::size_t n);

  const AnyEntity* get_entity(Handle h) const;
  EntityPtr get_entity_shared(Handle h) const;
  // For change in place; an entity shared with another holder is copied first.
  AnyEntity* get_entity_mut(Handle h);
  template <class T>
  const T* get_entity_as(Handle h) const {
    const AnyEntity* e = get_entity(h);
    return e ? e->get_if<T>() : nullptr;
  }
  const std::vector<EntityPtr>& iter_entities() const { return entities; }
  // Entities other than BLOCK and ENDBLK and the records that nothing draws (is_unknown_record).
  std::size_t entity_count() const;
  // The records among the entities that nothing draws (is_unknown_record).
  std::size_t unknown_record_count() const;

  // Removes by moving the last entity into the gap (the list order changes).
  EntityPtr remove_entity(Handle h);
  // Removes and gives the entity itself when the document held the only pointer, else a copy.
  EntityPtr take_entity(Handle h);
  // Swaps in a new entity with the same handle; nothing happens when the handles differ.
  EntityPtr replace_entity(Handle h, EntityPtr entity);

  // --- Objects ---------------------------------------------------------------------------------
  const CadObject* get_object(Handle h) const;
  const CadObject* object_by_handle(Handle h) const { return get_object(h); }
  // For change in place; an object shared with another holder is copied first.
  CadObject* get_object_mut(Handle h);
  template <class T>
  const T* get_object_as(Handle h) const {
    const CadObject* o = get_object(h);
    return o ? o->get_if<T>() : nullptr;
  }
  template <class T>
  T* get_object_as_mut(Handle h) {
    CadObject* o = get_object_mut(h);
    return o ? o->get_if<T>() : nullptr;
  }
  // Stores the object under its own handle, replacing an object stored there.
  void insert_object(ObjectPtr object);
  template <class T>
    requires std::derived_from<T, CadObject>
  T& insert_object(T record) {
    auto p = std::make_shared<T>(std::move(record));
    T& ref = *p;
    insert_object(ObjectPtr(std::move(p)));
    return ref;
  }
  ObjectPtr remove_object(Handle h);

  // --- Seeds, names, whole-document passes -------------------------------------------------------
  // The handle seed a writer emits ($HANDSEED): one above every handle in use.
  Handle next_handle_seed() const;
  // A stored seed from here on is damage, not use: no drawing comes near half the handle space, and
  // fresh handles from such a seed would soon wrap to 0. The handles in use decide instead.
  static constexpr std::uint64_t kFirstDamagedHandleSeed = std::uint64_t{1} << 63;
  // How many handles a writer must still give out for records that carry none.
  std::size_t unassigned_handle_count() const;
  // Gives XRECORD objects the names under which dictionaries list them.
  void name_xrecords();
  // Notes the entities of record names no kind of the library reads (kept as UnknownEntity, written
  // back as they were read, and not drawn unless they carry graphics of their own): one warning for
  // each name, with how many records bear it, in the order the names first occur. A record whose
  // name a damaged byte changed is among them: the user learns that something of the drawing is not
  // shown.
  void note_unknown_entities();
  // Copies the values of "ADVMATERIAL" records into their MATERIAL objects.
  void apply_advanced_materials();
  // Moves every block's geometry so that its base point is the origin (model and paper space
  // blocks are left alone).
  void move_block_base_points_to_origin();
  // The handles of the list that name VIEWPORT entities, in list order.
  std::vector<Handle> viewport_handles(const std::vector<Handle>& handles) const;
  // The repair pass after a DXF read (handles, owners, space markers, image file names).
  void repair_handles();

  // --- Extension dictionaries --------------------------------------------------------------------
  std::optional<Handle> entity_xdictionary(Handle owner) const;
  const XRecord* xdictionary_entry(Handle owner, std::string_view name) const;
  // Per-viewport layer overrides: kind 0 alpha, 1 colour, 2 linetype, 3 line weight.
  std::vector<std::pair<Handle, GroupValue>> xdictionary_entry_by_kind(Handle owner, int kind) const;
  std::optional<Handle> annotation_scale_handle(Handle owner) const;

  // --- Summary ---------------------------------------------------------------------------------
  // `source`: 0 DWG, 1 DXF. Counters and flags are the reader's own and pass through.
  ReadSummary read_summary(std::uint8_t source, std::uint64_t counter0, std::uint64_t counter1,
                           std::uint64_t counter2, std::uint64_t counter3, std::uint8_t flag0, std::uint8_t flag1,
                           std::uint8_t flag2, ReaderDiagnostics diagnostics) const;
  // Entries of all ten symbol tables.
  std::size_t table_entry_count() const;

 private:
  void create_defaults();
  // The handle rules shared by every adding operation. The final handle is mapped at once to the
  // position the entity takes at the end of the list, so that adding probes the index only once.
  void apply_handle_rules_and_index(AnyEntity& entity);
  void note_taken_handle(Handle taken, EntityKind kind, Handle fresh);
  void raise_seeds_above(Handle h);
  CadResult<Handle> add_entity_with_owner(EntityPtr entity, std::optional<std::string_view> block_name);

  // Position in the block record table of the owner found by the previous add.
  std::size_t last_owner_position_ = 0;
};

// An entity record of a name no kind of the library reads, without graphics of its own (a VERTEX
// left without its POLYLINE, an ENDSEC whose name a damaged byte changed): kept as read and written
// back, but no entity of the drawing, for nothing draws it.
bool is_unknown_record(const AnyEntity& e);
// True when the name starts with "*Paper_Space" exactly (case-sensitive; "*Paper_Space0" too).
bool is_paper_space_name(std::string_view name);
// Adds the handle of every block record named "*PAPER_SPACE" (ASCII case folded), optionally
// followed by decimal digits only.
void collect_paper_space_block_handles(const SymbolTable<BlockRecord>& block_records,
                                       std::unordered_set<Handle>& out);
// The first record whose application name equals the name exactly.
const ExtendedDataRecord* find_named_entry(const std::vector<ExtendedDataRecord>& records, std::string_view name);

}  // namespace zaruziru
