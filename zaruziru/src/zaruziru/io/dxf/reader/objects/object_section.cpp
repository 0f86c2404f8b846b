// The OBJECTS section reader and its name dispatch.
#include "zaruziru/io/dxf/reader/objects/object_section.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/objects/families/family_readers.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/object_store.hpp"
#include "zaruziru/io/dxf/reader/records/extended_data_tap.hpp"
#include "zaruziru/io/dxf/reader/record_runs.hpp"
#include "zaruziru/objects/object_names.hpp"

namespace zaruziru {

namespace object_reading {

namespace {

// Turns the OBJECTS section into entries of the document: each record's name picks a reader, the
// reader builds the object, and a store files it under its handle. read_dxf_objects first hands
// the section to read_records_in_runs and then reads what is left one record at a time; both paths
// go through read_named_object and share one ReadObjectStore. A name without a reader does not
// stop the import, as its record is kept in raw form with a note. Order matters at the end:
// records without a handle are stored once the others are in, and only then are the layouts
// completed.
struct ObjectDispatchRow {
  std::string_view name;
  ObjectReaderFn reader;
};

// Exact, case-sensitive names.
constexpr ObjectDispatchRow kExactRows[] = {
    {"DICTIONARY", read_dictionary_record},
    {"ACDBDICTIONARYWDFLT", read_dictionary_with_default_record},
    {"DICTIONARYVAR", read_dictionary_variable_record},
    {"XRECORD", read_xrecord_record},
    {"DUMMY", read_stub_object_record},
    {"IDBUFFER", read_stub_object_record},
    {"INDEX", read_stub_object_record},
    {"LAYER_INDEX", read_stub_object_record},
    {"LONG_TRANSACTION", read_stub_object_record},
    {"OBJECT_PTR", read_stub_object_record},
    {"PARTIAL_VIEWING_FILTER", read_stub_object_record},
    {"ACDSRECORD", read_stub_object_record},
    {"ACDSSCHEMA", read_stub_object_record},
    {"BREAKDATA", read_stub_object_record},
    {"BREAKPOINTREF", read_stub_object_record},
    {"CELLSTYLEMAP", read_stub_object_record},
    {"TABLEGEOMETRY", read_stub_object_record},
    {"GROUP", read_group_record},
    {"ACDBPLACEHOLDER", read_placeholder_record},
    {"SPATIAL_FILTER", read_spatial_filter_record},
    {"SPATIALFILTER", read_spatial_filter_record},
    {"SORTENTSTABLE", read_sort_entities_table_record},
    {"LAYOUT", read_layout_record},
    {"PLOTSETTINGS", read_plot_settings_record},
    {"IMAGEDEF", read_image_definition_record},
    {"IMAGEDEF_REACTOR", read_image_definition_reactor_record},
    {"RASTERVARIABLES", read_raster_variables_record},
    {"WIPEOUTVARIABLES", read_wipeout_variables_record},
    {"PDFDEFINITION", read_underlay_definition_record},
    {"DWFDEFINITION", read_underlay_definition_record},
    {"DGNDEFINITION", read_underlay_definition_record},
    {"SCALE", read_scale_record},
    {"DBCOLOR", read_named_color_record},
    {"FIELD", read_field_record},
    {"ACDBFIELD", read_field_record},
    {"FIELDLIST", read_field_list_record},
    {"ACDBFIELDLIST", read_field_list_record},
    {"GEODATA", read_geo_data_record},
    {"VISUALSTYLE", read_visual_style_record},
    {"MLINESTYLE", read_mline_style_record},
    {"MLEADERSTYLE", read_mleader_style_record},
    {"TABLESTYLE", read_table_style_record},
    {"TABLECONTENT", read_table_content_record},
    {"MATERIAL", read_material_record},
    {"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_DMDIMOBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_FCFOBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_HATCHSCALECONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_HATCHVIEWCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_MLEADEROBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_OBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_RADIMOBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
    {"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", read_object_context_data_record},
};

// Compared with the upper-cased record name, so entries must be written in upper case. A match
// yields a reader, which is why these records become unknown objects without the "not supported"
// note of read_object_of_name.
constexpr std::string_view kPassThroughNames[] = {
    "ACAD_PROXY_OBJECT_WRAPPER", "AEC_REFEDIT_STATUS_TRACKER", "EXACXREFPANELOBJECT",
    "XREFPANELOBJECT",           "NPOCOLLECTION",              "MCDBCONTAINER2",
};

// Names ordered by length, then by text: the lookup compares lengths before it compares bytes.
constexpr bool shorter_or_before(std::string_view a, std::string_view b) {
  // "SCALE" sorts before "DBCOLOR" because 5 is less than 7; the text decides only between equal
  // lengths, as with "FIELD" before "GROUP".
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Sorts row numbers instead of rows, so the table can stay in its written, grouped order: order[k]
// is the row that holds the k-th place. The numbers are 16 bits wide, which limits a table to
// 65536 rows.
template <std::size_t N, class Name>
constexpr auto sorted_positions(const Name (&rows)[N], std::string_view (*name_of)(const Name&)) {
  std::array<std::uint16_t, N> order{};
  for (std::size_t i = 0; i < N; ++i) order[i] = static_cast<std::uint16_t>(i);
  std::sort(order.begin(), order.end(),
            [&](std::uint16_t a, std::uint16_t b) { return shorter_or_before(name_of(rows[a]), name_of(rows[b])); });
  return order;
}

constexpr std::string_view row_name(const ObjectDispatchRow& row) { return row.name; }

// Worked out at compile time, so a lookup needs no set-up at run time. It is valid only together
// with kExactRows, and both must be passed to find_sorted as a pair.
constexpr auto kExactOrder = sorted_positions(kExactRows, row_name);

// Equal names end up side by side in the sorted order, so comparing each place with the one before
// it finds any duplicate.
template <std::size_t N, class Name>
constexpr bool names_unique(const Name (&rows)[N], const std::array<std::uint16_t, N>& order,
                            std::string_view (*name_of)(const Name&)) {
  for (std::size_t i = 1; i < N; ++i)
    if (name_of(rows[order[i - 1]]) == name_of(rows[order[i]])) return false;
  return true;
}

// A new row fails the build until the matching term is raised: 44 counts the named kinds, 17 the
// context data classes.
static_assert(std::size(kExactRows) == 44 + 17, "named kinds and context data");
static_assert(names_unique(kExactRows, kExactOrder, row_name), "every exact name has one row");

// Binary search with the same ordering that built the positions; a different comparison here would
// miss rows. Returns null when no row has exactly this name.
template <std::size_t N, class Name>
const Name* find_sorted(const Name (&rows)[N], const std::array<std::uint16_t, N>& order,
                        std::string_view (*name_of)(const Name&), std::string_view name) {
  auto it = std::lower_bound(order.begin(), order.end(), name, [&](std::uint16_t row, std::string_view n) {
    return shorter_or_before(name_of(rows[row]), n);
  });
  // lower_bound gives the first row that does not sort before the name, which may be another name.
  // "SCALES" passes "LAYOUT" and lands on the longer "DBCOLOR", so the text must still be
  // compared.
  if (it == order.end() || name_of(rows[*it]) != name) return nullptr;
  return &rows[*it];
}

template <std::size_t N>
bool contains_name(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// Fills the entity list of every layout from its block record: the handles the entity index knows,
// without VIEWPORT entities. Only the block records that layouts name are walked.
void complete_layouts(Document& document) {
  // Holds one handle per layout. Duplicates do no harm, since the list is only searched.
  std::vector<Handle> wanted;
  for (const auto& [handle, object] : document.objects)
    if (const auto* layout = object ? object->get_if<Layout>() : nullptr) wanted.push_back(layout->block_record);
  if (wanted.empty()) return;
  // binary_search below relies on this order.
  std::sort(wanted.begin(), wanted.end());
  std::map<Handle, std::vector<Handle>> by_block_record;
  for (const BlockRecord& record : document.block_records) {
    if (!std::binary_search(wanted.begin(), wanted.end(), record.handle)) continue;
    // A model space of millions of entities is looked up on the worker pool, each entity apart.
    const std::vector<Handle>& listed = record.entity_handles;
    // One byte per entity rather than vector<bool>: the workers write neighbouring elements at the
    // same time, and packed bits would share a byte and race.
    std::vector<std::uint8_t> kept(listed.size(), 0);
    // 4096 is the grain size, so a block with no more entities than that is handled as a single
    // range. Each task only reads the document and writes its own slots of kept.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, listed.size(), 4096),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                        for (std::size_t i = range.begin(); i != range.end(); ++i) {
                          const AnyEntity* entity = document.get_entity(listed[i]);
                          // A handle the document cannot resolve gives null and is left out, just
                          // like a viewport.
                          kept[i] = entity && entity->kind() != EntityKind::Viewport ? 1 : 0;
                        }
                      });
    std::vector<Handle> handles;
    handles.reserve(listed.size());
    // The gathering is serial so that the block record's order survives: flags 1, 0, 1 for handles
    // A, B, C give A, C.
    for (std::size_t i = 0; i < listed.size(); ++i)
      if (kept[i]) handles.push_back(listed[i]);
    by_block_record.insert_or_assign(record.handle, std::move(handles));
  }
  for (auto& [handle, object] : document.objects) {
    if (!object || !object->is<Layout>()) continue;
    auto it = by_block_record.find(object->get_if<Layout>()->block_record);
    // A layout whose block record was not found keeps the entity list it was read with.
    if (it == by_block_record.end()) continue;
    // Another holder may share this object, so the layout is cloned before it is changed and the
    // new list shows only in this document.
    if (object.use_count() > 1) object = object->clone();
    // Copied, not moved, because several layouts may name the same block record.
    object->get_if<Layout>()->entity_handles = it->second;
  }
}

ObjectReaderFn find_exact_object_reader(std::string_view name) {
  const ObjectDispatchRow* row = find_sorted(kExactRows, kExactOrder, row_name, name);
  return row ? row->reader : nullptr;
}

}  // namespace

// The dispatch of one record by its name; a null reader means the raw form with its note.
ObjectReaderFn find_object_reader(std::string_view name) {
  // The first match wins. The name is used as written up to the last step, which alone ignores
  // case: "XrefPanelObject" is found there, while "Layout" does not match the "LAYOUT" row.
  if (ObjectReaderFn reader = find_exact_object_reader(name)) return reader;
  if (ObjectReaderFn reader = find_family_reader(name)) return reader;
  if (name == "ACAD_PROXY_OBJECT") return read_proxy_object_record;
  if (contains_name(kPassThroughNames, unicode_upper(name))) return read_unknown_object_record;
  return nullptr;
}

namespace {

CadResult<ObjectPtr> read_object_of_name(ObjectReadContext& context) {
  if (ObjectReaderFn reader = find_object_reader(context.name)) return reader(context);
  context.note(NotificationType::NotImplemented,
               std::string("Object not supported, read as Unknown: ").append(context.name));
  return share_result(read_raw_unknown_object(context.stream(), context.name));
}

// The kinds whose records keep every pair after their own head, the extended data among them; a
// second copy would be written twice.
bool keeps_extended_data_in_its_values(ObjectKind kind) {
  return kind == ObjectKind::XRecord || kind == ObjectKind::UnknownObject;
}

}  // namespace

CadResult<ObjectPtr> read_named_object(ObjectReadContext& context) {
  // The object's extended data is gathered beside its reader, which reads past it.
  ExtendedDataTap tap(context.stream());
  // The reader must pull its pairs through the tap, otherwise no extended data would be gathered.
  // This inner section is handed the outer one's notes and run size, so that reading behaves as it
  // would on the outer section.
  DxfSectionReader section(tap, context.section.notes);
  section.record_run_bytes = context.section.record_run_bytes;
  ObjectReadContext tapped{section, context.document, context.name};
  auto object = read_object_of_name(tapped);
  // Runs after the reader has returned, because the tap fills while the record is being read. A
  // failed read or a null object is passed on untouched.
  if (object && *object && !keeps_extended_data_in_its_values((*object)->kind()))
    (*object)->extended_data.records = tap.take_extended_data().records;
  return object;
}

}  // namespace object_reading

namespace object_reading {

namespace {

// The kinds whose DXF records carry no reactor list of their own (read_object_pairs): the reactors
// their "{ACAD_REACTORS" groups name are the drawing's, kept by handle as a DWG file's are.
bool reactors_kept_aside(ObjectKind kind) {
  // A kind that is not listed keeps its reactors on the object itself, which is also what a newly
  // added kind gets.
  switch (kind) {
    case ObjectKind::Dictionary:
    case ObjectKind::DictionaryWithDefault:
    case ObjectKind::DictionaryVar:
    case ObjectKind::Scale:
    case ObjectKind::BookColor:
    case ObjectKind::Group:
    case ObjectKind::PlaceHolder:
    case ObjectKind::MLineStyle:
    case ObjectKind::MultiLeaderStyle:
    case ObjectKind::TableStyle:
    case ObjectKind::Field:
    case ObjectKind::FieldList:
    case ObjectKind::ImageDefinition:
    case ObjectKind::ImageDefinitionReactor:
    case ObjectKind::RasterVariables:
    case ObjectKind::WipeoutVariables:
    case ObjectKind::UnderlayDefinition: return true;
    default: return false;
  }
}

}  // namespace

// The entries are keyed by the object's handle, so the handle must be final before this call;
// ReadObjectStore::finish assigns the fresh one first for that reason.
void store_object_side_tables(Document& document, const ObjectPtr& object) {
  // The exchange empties the object's own list, so the reactors live in one place only. An empty
  // list is skipped and leaves an existing entry under that handle alone.
  if (reactors_kept_aside(object->kind()) && !object->reactors.empty())
    document.reactors_by_handle.insert_or_assign(object->handle, std::exchange(object->reactors, {}));
  if (const auto* dictionary = object->get_if<Dictionary>()) {
    // A dictionary without an owner is taken as the root of the named objects. If several have
    // none, the last one stored wins.
    if (dictionary->owner_handle.is_null()) document.header.named_objects_dictionary_handle = dictionary->handle;
  } else if (const auto* field = object->get_if<Field>()) {
    document.fields.insert_or_assign(field->handle, FieldRecord{field->evaluator_id, field->field_code, field->objects,
                                                                field->handle, field->owner_handle});
  } else if (const auto* context = object->get_if<ObjectContextData>()) {
    if (!context->scale_handle.is_null())
      document.context_data_scales.insert_or_assign(context->handle, context->scale_handle);
  } else {
    store_family_side_tables(document, *object);
  }
}

}  // namespace object_reading

CadResult<void> read_dxf_objects(DxfSectionReader& reader, Document& document) {
  using namespace object_reading;
  // Objects created with the document's defaults go too: the file's objects replace them all.
  document.objects.clear();
  ReadObjectStore store(document);
  // Adds only the growth that insert reports: a null object, one without a handle or one that
  // replaces a stored object counts 0. The sum saturates instead of wrapping.
  read_records_in_runs<ObjectPtr>(
      reader,
      [&document](DxfSectionReader& section, std::string_view name) {
        ObjectReadContext context{section, document, name};
        return read_named_object(context);
      },
      [&](ObjectPtr object) { reader.records = saturating_add(reader.records, store.insert(std::move(object))); },
      [](const ObjectPtr&) {});

  // What the runs left: the rest of the section one record after another.
  DxfStreamReader& stream = reader.stream;
  for (;;) {
    // The head pair stays alive while its record is read: the context's name views its text.
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    // Running out of pairs ends the section normally, just as ENDSEC does.
    if (!*next) break;
    DxfPair& head = **next;
    // Records start at code 0, so stray pairs between them are skipped.
    if (head.raw_code != 0) continue;
    if (head.value_text() == "ENDSEC") break;
    auto ends = ends_without_endsec(stream, head);
    if (!ends) return std::unexpected(std::move(ends.error()));
    if (*ends) break;

    ObjectReadContext context{reader, document, head.value_text()};
    auto object = read_named_object(context);
    // Returning here leaves the objects stored so far in the document, but held-back records are
    // not stored and the layouts are not completed.
    if (!object) return std::unexpected(std::move(object.error()));
    reader.records = saturating_add(reader.records, store.insert(std::move(*object)));
  }
  // Must follow the last insert: a handle given out earlier could be one that a later record
  // carries, and that record would then replace the object.
  reader.records = saturating_add(reader.records, store.finish());
  // Comes after finish so that layouts which had no handle are in the object map as well.
  complete_layouts(document);
  return {};
}

}  // namespace zaruziru
