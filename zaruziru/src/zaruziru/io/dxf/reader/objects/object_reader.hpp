#pragma once

// The rules every DXF object reader follows, shared by the readers of the OBJECTS section.
//
// A reader is entered right after the group 0 pair that named its record. It reads the record's
// pairs up to the next group 0 pair, which it pushes back for the section loop, or to the end of
// the stream, which completes the record with what was read. A value that does not parse never
// fails a record: the field keeps its start value or the value is dropped. Only a read error of the
// pair stream is an error; it ends the OBJECTS section.
//
// Registering a reader: write `CadResult<ObjectPtr> read_<kind>_record(ObjectReadContext&)`, declare
// it below and point the kind's rows of the dispatch table in object_section.cpp at it: a record in,
// an object out. The section stores what the reader returns under the object's own handle (an object
// without one gets a fresh handle and a note), and fills the drawing's side tables from the stored
// object in store_object_side_tables.

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/document/notifications.hpp"
#include "zaruziru/io/dxf/reader/dxf_pair.hpp"
#include "zaruziru/io/dxf/reader/record_pairs.hpp"
#include "zaruziru/io/dxf/reader/records/application_groups.hpp"
#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"
#include "zaruziru/objects/all_objects.hpp"

namespace zaruziru {

class Document;

namespace object_reading {

// What a reader of the dispatch table is handed for one record.
struct ObjectReadContext {
  DxfSectionReader& section;
  // The drawing being read. Records are read on worker threads while earlier ones are being
  // stored (record_runs.hpp): readers read nothing of it but its version, change nothing in it, and
  // leave their notes through note(). What a kind adds to the drawing's side tables is added when
  // the section stores the object (store_object_side_tables in object_section.cpp).
  Document& document;
  // The record's name exactly as the group 0 pair gave it.
  std::string_view name;

  DxfStreamReader& stream() const { return section.stream; }
  CadVersion version() const;
  // The section's notes (the drawing's when the section has none).
  NotificationList& notes() const;
  // Pushes a note onto notes().
  void note(NotificationType kind, std::string message) const { notes().push(kind, std::move(message)); }
};

// A reader of the dispatch table: the object read, a null pointer when nothing is stored, or the
// stream's error that ends the section.
using ObjectReaderFn = CadResult<ObjectPtr> (*)(ObjectReadContext&);

template <class T>
ObjectPtr share_object(T&& record) {
  return share_as<CadObject>(std::forward<T>(record));
}

// A typed reader's result as the dispatch table returns it.
template <class T>
CadResult<ObjectPtr> share_result(CadResult<T>&& result) {
  return share_result_as<CadObject>(std::move(result));
}

// --- The record loop ------------------------------------------------------------------------------

// Records are read with read_record_pairs and dropped with skip_record (record_pairs.hpp).

// The record loop of a kind whose reader keeps no application groups of its own: each 330 inside
// a "{ACAD_REACTORS" group is appended to `reactors` as well, and every pair still goes to `take`,
// so the kind's owner rule sees the reactor handles too and the owner pair after the group wins.
// The section moves the list to the drawing's reactors by handle when it stores the object
// (store_object_side_tables).
template <class Take>
CadResult<void> read_object_pairs(DxfStreamReader& stream, std::vector<Handle>& reactors, Take&& take) {
  bool in_reactors = false;
  return read_record_pairs(stream, [&](DxfPair& pair) -> std::invoke_result_t<Take&, DxfPair&> {
    if (pair.raw_code == 102) {
      in_reactors = pair.trimmed_text() == "{ACAD_REACTORS";
    } else if (in_reactors && pair.raw_code == 330) {
      if (auto h = Handle::from_hex_digits(pair.trimmed_text())) reactors.push_back(*h);
    }
    return take(pair);
  });
}

// An object's own extension dictionary: the 360 handle inside its "{ACAD_XDICTIONARY" group, kept
// as the object's; true for the pairs of the group (the 102 pairs included), which the record's own
// codes must not take.
template <class Object>
bool take_xdictionary_group(Object& object, bool& in_xdictionary, const DxfPair& pair) {
  if (pair.raw_code == 102) {
    in_xdictionary = pair.trimmed_text() == "{ACAD_XDICTIONARY";
    return true;
  }
  if (pair.raw_code != 360 || !in_xdictionary) return false;
  if (auto h = Handle::from_hex_digits(pair.trimmed_text())) object.xdictionary_handle = *h;
  return true;
}

// What a reader met besides its values, for the note the section makes about the record.
struct RecordFlaws {
  bool unclosed_group = false;
};

// Pushes the note of unclosed_group_note as a Warning when the flaws say so.
void note_flaws(ObjectReadContext& context, const RecordFlaws& flaws, Handle handle);

// Gives up a record that cannot be read to its end: pushes `message` as a Warning note, drops the
// record's remaining pairs and stores nothing, so that the section goes on with the next record.
CadResult<ObjectPtr> drop_malformed_object(ObjectReadContext& context, std::string message);

// --- Values ---------------------------------------------------------------------------------------

// The handle text of the inline rule, read in place (not trimmed): optional "+", hexadecimal digits
// of either case, the value within 64 bits; nothing for any other text, a blank included.
inline std::optional<Handle> handle_of(const DxfPair& pair) { return Handle::from_hex_digits(pair.value_text()); }
// The same on the trimmed text, as the reactor and extension-dictionary groups read their handles.
inline std::optional<Handle> trimmed_handle_of(const DxfPair& pair) {
  return Handle::from_hex_digits(pair.trimmed_text());
}
// The inline rule into a field: an invalid text leaves it unchanged.
inline void set_handle(Handle& field, const DxfPair& pair) {
  if (auto h = handle_of(pair)) field = *h;
}
// parse_handle_text: an invalid text gives 0.
inline Handle handle_or_zero(const DxfPair& pair) { return parse_handle_text(pair.value_text()); }

// The typed value or a fallback.
inline double real_or(const DxfPair& pair, double fallback) { return pair.value.as_double().value_or(fallback); }
inline std::int16_t int16_or(const DxfPair& pair, std::int16_t fallback) { return pair.value.as_i16().value_or(fallback); }
inline std::int32_t int32_or(const DxfPair& pair, std::int32_t fallback) { return pair.value.as_i32().value_or(fallback); }

// Signed decimal integers of a whole text (optional sign, digits only) within the type's range.
std::optional<std::int16_t> parse_int16_text(std::string_view text);
std::optional<std::int32_t> parse_int32_text(std::string_view text);
// An unsigned decimal count (optional "+", digits only); nothing on overflow of 64 bits.
std::optional<std::uint64_t> parse_count_text(std::string_view text);

// --- Dispatch -------------------------------------------------------------------------------------

// The reader of a record name as the section loop picks it; nothing for a name that is kept in the
// raw form with a note.
ObjectReaderFn find_object_reader(std::string_view name);
// Reads the record named in the context, by the dispatch above.
CadResult<ObjectPtr> read_named_object(ObjectReadContext& context);
// What the drawing keeps about a stored object besides the object: FIELD objects in the field
// index, the annotation scales of context data, the named-object dictionary (the last ownerless
// DICTIONARY). Called by the section for every object it stores, in file order.
void store_object_side_tables(Document& document, const ObjectPtr& object);

// --- Unknown objects ------------------------------------------------------------------------------

// The typed form: values with their subclass markers, reactors, extension dictionary, handle and
// owner by the application groups.
CadResult<UnknownObject> read_unknown_object(DxfStreamReader& stream, std::string_view name);
// The raw form of a name no reader knows: the pairs as read, besides handle and owner.
CadResult<UnknownObject> read_raw_unknown_object(DxfStreamReader& stream, std::string_view name);

// --- Typed readers --------------------------------------------------------------------------------
// Each starts after the record's group 0 pair and fails only with a read error of the stream.

CadResult<DictionaryVar> read_dictionary_variable(DxfStreamReader& stream);
CadResult<XRecord> read_xrecord(DxfStreamReader& stream);
// One of the thirteen stub kinds, chosen by the upper-cased name.
CadResult<DatabaseRecord> read_stub_object(DxfStreamReader& stream, std::string_view name);
CadResult<Group> read_group(DxfStreamReader& stream);
CadResult<PlaceHolder> read_placeholder(DxfStreamReader& stream);
CadResult<SpatialFilter> read_spatial_filter(DxfStreamReader& stream);
CadResult<SortEntitiesTable> read_sort_entities_table(DxfStreamReader& stream, CadVersion version);
// A ProxyObject, or an UnknownObject when the proxy's data is a registered-class payload.
CadResult<ObjectPtr> read_proxy_object(DxfStreamReader& stream);
// A LAYOUT keeps its plot values as read (and the plot pairs themselves); a PLOTSETTINGS object
// folds its enumerations into their ranges.
CadResult<Layout> read_layout_object(DxfStreamReader& stream, RecordFlaws& flaws);
CadResult<PlotSettings> read_plot_settings_object(DxfStreamReader& stream);
CadResult<ImageDefinition> read_image_definition(DxfStreamReader& stream);
CadResult<ImageDefinitionReactor> read_image_definition_reactor(DxfStreamReader& stream);
CadResult<RasterVariables> read_raster_variables(DxfStreamReader& stream);
CadResult<WipeoutVariables> read_wipeout_variables(DxfStreamReader& stream);
CadResult<UnderlayDefinition> read_underlay_definition(DxfStreamReader& stream, UnderlayKind kind);
CadResult<Scale> read_scale_object(DxfStreamReader& stream);
CadResult<BookColor> read_named_color_object(DxfStreamReader& stream);
CadResult<GeoData> read_geo_data_object(DxfStreamReader& stream);
// Both layouts: settings by their own codes, or a counted property list after code 177.
CadResult<VisualStyle> read_visual_style_object(DxfStreamReader& stream, CadVersion version, RecordFlaws& flaws);

// --- Readers of the dispatch table ------------------------------------------------------------------

// Dictionaries and dictionary variables.
CadResult<ObjectPtr> read_dictionary_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_dictionary_with_default_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_dictionary_variable_record(ObjectReadContext& context);
// XRECORD.
CadResult<ObjectPtr> read_xrecord_record(ObjectReadContext& context);
// The thirteen stub kinds (BREAKDATA, CELLSTYLEMAP, IDBUFFER, LAYER_INDEX, TABLEGEOMETRY, ...).
CadResult<ObjectPtr> read_stub_object_record(ObjectReadContext& context);
// GROUP and ACDBPLACEHOLDER.
CadResult<ObjectPtr> read_group_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_placeholder_record(ObjectReadContext& context);
// SPATIAL_FILTER.
CadResult<ObjectPtr> read_spatial_filter_record(ObjectReadContext& context);
// SORTENTSTABLE.
CadResult<ObjectPtr> read_sort_entities_table_record(ObjectReadContext& context);
// ACAD_PROXY_OBJECT.
CadResult<ObjectPtr> read_proxy_object_record(ObjectReadContext& context);
// The pass-through kinds, kept with typed values.
CadResult<ObjectPtr> read_unknown_object_record(ObjectReadContext& context);
// LAYOUT and PLOTSETTINGS.
CadResult<ObjectPtr> read_layout_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_plot_settings_record(ObjectReadContext& context);
// Image, raster, wipeout and underlay definitions.
CadResult<ObjectPtr> read_image_definition_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_image_definition_reactor_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_raster_variables_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_wipeout_variables_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_underlay_definition_record(ObjectReadContext& context);
// SCALE and DBCOLOR.
CadResult<ObjectPtr> read_scale_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_named_color_record(ObjectReadContext& context);
// FIELD and FIELDLIST (the FIELD reader also fills the drawing's field index).
CadResult<ObjectPtr> read_field_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_field_list_record(ObjectReadContext& context);
// GEODATA.
CadResult<ObjectPtr> read_geo_data_record(ObjectReadContext& context);
// VISUALSTYLE.
CadResult<ObjectPtr> read_visual_style_record(ObjectReadContext& context);

// Styles, materials, table content and object context data.
CadResult<ObjectPtr> read_mline_style_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_mleader_style_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_table_style_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_table_content_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_material_record(ObjectReadContext& context);
CadResult<ObjectPtr> read_object_context_data_record(ObjectReadContext& context);

// --- Kind data of two stub kinds ------------------------------------------------------------------

// The per-record state of the cell style map rules.
struct CellStyleMapState {
  std::string marker;
  std::int32_t margin_index = 0;
  std::int32_t edge = 0;
  bool grid_open = false;
};

// Called by the stub object reader for every pair of a CELLSTYLEMAP or TABLEGEOMETRY record that
// its shared handling does not consume (a code 330 arrives here only after the owner, outside the
// reactor group).
void take_cell_style_map_pair(CellStyleMapState& state, DatabaseRecord& record, const DxfPair& pair);
void take_table_geometry_pair(DatabaseRecord& record, const DxfPair& pair);

}  // namespace object_reading
}  // namespace zaruziru
