/*
 * Mends a drawing whose records are already in the document, working on the document in place and
 * only reading the build state. The record catalog tells which handles the file's records use, and
 * the name maps and table records tell which of those belong to a given table; an entry outside
 * its own set is the one that moves to a new handle. Missing space block records are then made,
 * with layouts and entities pointed at them if the handle had to change. run_repair_pass fixes the
 * order of the steps and has the owners assigned again when a space record was added.
 */
#include "zaruziru/io/dwg/dwg_document_builder/repair_pass.hpp"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/entity_ownership.hpp"

namespace zaruziru {

namespace {

using HandleSet = std::unordered_set<std::uint64_t>;

// Takes the handles a name map is keyed by and ignores the names, so a record with an empty name
// still counts as a record of its table.
template <class Map>
HandleSet keys_of(const Map& map) {
  HandleSet set;
  set.reserve(map.size());
  for (const auto& [h, value] : map) set.insert(h.value);
  return set;
}

// The handles of the records of one kind that the table pass read.
template <class Body>
HandleSet table_record_handles(const std::vector<TableRecord>& records) {
  HandleSet set;
  for (const TableRecord& r : records)
    if (std::holds_alternative<Body>(r.body)) set.insert(r.handle.value);
  return set;
}

// Whether a record of the file has the handle; the catalog is in handle order.
bool in_catalog(const std::vector<LocatedRecord>& catalog, Handle h) {
  // The search yields the first record whose handle is not below h, so equality must still be
  // tested. With handles 5, 9 and 12, asking for 9 stops at 9 and is true; asking for 10 stops at
  // 12 and is false.
  const auto at = std::lower_bound(catalog.begin(), catalog.end(), h,
                                   [](const LocatedRecord& entry, Handle key) { return entry.handle < key; });
  return at != catalog.end() && at->handle == h;
}

// Gives the entries of one table that carry a handle of another record of the file new handles,
// and moves the header's references of that table with them.
template <class Table>
void renew_colliding_entries(Document& document, Table& table, const std::vector<LocatedRecord>& catalog,
                             const HandleSet& own, std::initializer_list<Handle*> header_references) {
  // The colliding handles are gathered first and changed afterwards, so the table is not altered
  // while it is walked. A handle shared by several entries is listed once.
  std::vector<Handle> colliding;
  for (const auto& entry : table) {
    const Handle h = entry.handle;
    // An entry stays as it is when it has no handle, when no record of the file uses its handle,
    // or when the record with that handle is its own.
    if (h.is_null() || !in_catalog(catalog, h) || own.contains(h.value)) continue;
    if (std::find(colliding.begin(), colliding.end(), h) == colliding.end()) colliding.push_back(h);
  }
  for (Handle old : colliding) {
    // Entries that shared the old handle share the new one too. A header reference moves only if
    // it held the old handle; the other record keeps that handle.
    const Handle fresh = document.allocate_handle();
    for (auto& entry : table.entries_mut())
      if (entry.handle == old) entry.handle = fresh;
    for (Handle* reference : header_references)
      if (*reference == old) *reference = fresh;
  }
}

// A handle counts as taken when an object, one of the four tables named here, a layer or an
// indexed entity has it.
bool handle_is_free(const Document& document, Handle h) {
  if (document.objects.contains(h)) return false;
  for (Handle table : {document.layers.handle, document.linetypes.handle, document.text_styles.handle,
                       document.dim_styles.handle})
    if (table == h) return false;
  for (const Layer& layer : document.layers)
    if (layer.handle == h) return false;
  return !document.entity_index.contains(h);
}

// Walks the objects in map order and returns the first layout that names the block record, or a
// null handle when there is none.
Handle layout_of_block_record(const Document& document, Handle block_record) {
  for (const auto& [h, object] : document.objects)
    if (const auto* layout = object->get_if<Layout>(); layout && layout->block_record == block_record) return h;
  return Handle{};
}

// Makes one space block record; true when one was made (whether the table took it or not).
bool ensure_space_block_record(Document& document, Handle& header_reference, const char* name) {
  // Without a handle in the header there is nothing to restore, and a record that already has the
  // handle makes a new one needless.
  if (header_reference.is_null()) return false;
  for (const BlockRecord& r : document.block_records)
    if (r.handle == header_reference) return false;

  // Copied by value, because header_reference is overwritten below while the old handle is still
  // needed for the comparisons.
  const Handle old = header_reference;
  BlockRecord record(name);
  // Keeping the header's handle leaves the layouts and entities that name it valid. Otherwise the
  // record takes a new handle, and the header, the layouts and the owners of entities follow it.
  if (handle_is_free(document, old)) {
    record.handle = old;
  } else {
    record.handle = document.allocate_handle();
    header_reference = record.handle;
    for (auto& [h, object] : document.objects) {
      const auto* layout = object->get_if<Layout>();
      if (!layout || layout->block_record != old) continue;
      // An object held elsewhere is cloned before the change, so that the other holders keep their
      // state. The layout is then fetched anew, since the pointer taken above refers to the object
      // before cloning.
      if (object.use_count() > 1) object = object->clone();
      object->get_if<Layout>()->block_record = record.handle;
    }
    for (EntityPtr& e : document.entities) {
      if (!e || e->common.owner_handle != old) continue;
      if (e.use_count() > 1) e = e->clone();
      e->common.owner_handle = record.handle;
    }
  }
  record.block_entity_handle = document.allocate_handle();
  record.end_block_handle = document.allocate_handle();
  // Looked up after the layouts were pointed at the new handle; done earlier, the search would
  // miss them.
  record.layout_handle = layout_of_block_record(document, record.handle);
  (void)document.block_records.add(std::move(record));
  return true;
}

// Returns a view into the given text, so it must not outlive it. Text of nothing but white space
// gives an empty view.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(first, last - first + 1);
}



}  // namespace

void repair_table_entry_handles(const DwgBuildState& state, Document& document) {
  const std::vector<LocatedRecord>& catalog = state.catalog;
  // With no catalog no entry can collide, so the handle sets need not be built.
  if (catalog.empty()) return;
  HeaderVariables& h = document.header;
  const TableNameMaps& names = state.names;
  renew_colliding_entries(document, document.layers, catalog, keys_of(names.layer_names), {&h.current_layer_handle});
  renew_colliding_entries(document, document.linetypes, catalog, keys_of(names.linetype_names),
                          {&h.current_linetype_handle, &h.bylayer_linetype_handle, &h.byblock_linetype_handle,
                           &h.continuous_linetype_handle, &h.dim_linetype_handle, &h.dim_ext_line1_linetype_handle,
                           &h.dim_ext_line2_linetype_handle});
  renew_colliding_entries(document, document.text_styles, catalog, keys_of(names.text_style_names),
                          {&h.current_text_style_handle, &h.dim_text_style_handle});
  renew_colliding_entries(document, document.dim_styles, catalog, keys_of(names.dimstyle_names),
                          {&h.current_dim_style_handle});
  // The tables from here on pass no header references, so only their entries change. Their own
  // handles come from the table records, as the first four take theirs from the name maps.
  renew_colliding_entries(document, document.views, catalog, table_record_handles<DwgViewEntry>(state.table_records), {});
  renew_colliding_entries(document, document.ucss, catalog, table_record_handles<DwgUcsEntry>(state.table_records), {});
  renew_colliding_entries(document, document.vports, catalog, table_record_handles<DwgVportEntry>(state.table_records),
                          {});
  renew_colliding_entries(document, document.app_ids, catalog, table_record_handles<DwgAppIdEntry>(state.table_records),
                          {});
}

void repair_dimstyles_on_block_handles(Document& document) {
  // Compares with the block records in the document, not with the catalog, so a clash that the
  // catalog test let through is found here too. The dimension style gives way and the block record
  // keeps its handle.
  HandleSet blocks;
  for (const BlockRecord& r : document.block_records) blocks.insert(r.handle.value);
  std::vector<Handle> colliding;
  for (const DimStyle& s : document.dim_styles)
    if (blocks.contains(s.handle.value) && std::find(colliding.begin(), colliding.end(), s.handle) == colliding.end())
      colliding.push_back(s.handle);
  for (Handle old : colliding) {
    const Handle fresh = document.allocate_handle();
    for (DimStyle& s : document.dim_styles.entries_mut())
      if (s.handle == old) s.handle = fresh;
    if (document.header.current_dim_style_handle == old) document.header.current_dim_style_handle = fresh;
  }
}

bool ensure_space_block_records(Document& document) {
  // Both calls are made before the results are joined; written directly into the || expression, a
  // new model space record would keep the paper space one from being made.
  const bool model = ensure_space_block_record(document, document.header.model_space_block_handle, "*Model_Space");
  const bool paper = ensure_space_block_record(document, document.header.paper_space_block_handle, "*Paper_Space");
  return model || paper;
}

// The object map is walked in handle order, so that the first CANNOSCALE entry found is the same
// in every read.
void restore_annotation_scale_header(Document& document) {
  std::optional<Handle> variable;
  for (const auto& [h, object] : document.objects) {
    const auto* dictionary = object->get_if<Dictionary>();
    if (!dictionary) continue;
    if ((variable = dictionary->find("CANNOSCALE"))) break;
  }
  // Each early return from here to the blank test leaves both header values as they were.
  if (!variable) return;
  const auto* value = document.get_object_as<DictionaryVar>(*variable);
  if (!value) return;
  // Only the blank test looks at the trimmed text; the name is the value as stored.
  if (trimmed(value->value).empty()) return;
  const std::string& name = value->value;
  HeaderVariables& header = document.header;
  header.cannoscale = name;
  for (const auto& [h, object] : document.objects) {
    const auto* scale = object->get_if<Scale>();
    // Names are matched without regard to ASCII case, and a scale with zero drawing units is
    // passed over because it would be the divisor. One paper unit to 50 drawing units gives 0.02.
    // If no scale fits, the name is set and the old value stays.
    if (!scale || !ascii_iequals(scale->name, name) || scale->drawing_units == 0.0) continue;
    header.cannoscalevalue = scale->paper_units / scale->drawing_units;
    return;
  }
}

void run_repair_pass(const DwgBuildState& state, Document& document) {
  repair_table_entry_handles(state, document);
  repair_dimstyles_on_block_handles(document);
  // Runs after the handle renewals, so that the test for a free handle sees the layers with their
  // final handles. The owners are assigned again only if a record was added.
  if (ensure_space_block_records(document)) assign_owners(document, nullptr, nullptr);
  restore_annotation_scale_header(document);
}

}  // namespace zaruziru
