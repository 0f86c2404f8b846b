/*
 * Turns one non-graphical DWG record into a document object and hands it over through a
 * RecordDecodeBatch. convert_object_record reads the data common to all records, files the
 * extended data and links in the batch, and then lets convert_object_body choose a reader and a
 * converter by the record's kind. Both draw on the same DwgObjectReader, so reads must stay in
 * record order, the common part before the body. Some kinds also leave a row of their own in the
 * batch, and kinds without a case go to the dispatch by class name. Records kept as bytes are
 * built by raw_record_as_unknown.
 */
#include "zaruziru/io/dwg/dwg_document_builder/object_record_conversion.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "zaruziru/io/dwg/dwg_document_builder/annotation_entity_conversion.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/class_record_values.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/dynamic_block_conversion.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/object_conversions.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/table_content.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/block_visibility_parameter.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/class_family_dispatch.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dictionary_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/field_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/image_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/named_class_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/small_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/xrecord.hpp"

namespace zaruziru {

namespace k = dwg::object_kind;

namespace {

// Takes the object by value and keeps its exact type in the shared pointer; callers move into it
// to avoid copying the lists inside.
template <class T>
ObjectPtr share(T object) {
  return std::make_shared<T>(std::move(object));
}

// For kinds that carry their dictionary and reactors on the object itself. The links have to be
// set before the move, since afterwards `object` no longer holds the data.
template <class T>
ObjectPtr share_with_links(T object, const DwgObjectCommon& common) {
  set_own_links(object, common);
  return share(std::move(object));
}

// Moves the names out of the given entries, so the caller's list must not be used for its names
// afterwards. Order and repeated names are kept as read.
std::vector<NamedHandle> dictionary_entries(std::vector<DwgDictionaryEntry>& entries) {
  std::vector<NamedHandle> out;
  out.reserve(entries.size());
  for (DwgDictionaryEntry& e : entries) out.push_back(NamedHandle{std::move(e.name), e.object});
  return out;
}

// For kinds of which nothing but the common data is read: the reader is not touched, and
// `record_kind` is what tells the results apart.
ObjectPtr database_record(DatabaseRecordKind kind, const DwgObjectCommon& common) {
  DatabaseRecord record;
  record.record_kind = kind;
  return share_with_links(std::move(record), common);
}

// --- XRECORD -----------------------------------------------------------------------------------

constexpr std::int32_t kFirstReferenceCode = 330;
// Codes 330 to 369 form four blocks of ten, one per reference kind, which the function below
// splits at 340, 350 and 360.
constexpr std::int32_t kLastReferenceCode = 369;

// Expects a code from 330 to 369 and does not check it: 345 gives a hard pointer, but a code under
// 330 would pass as a soft pointer and one over 369 as a hard owner. convert_xrecord filters the
// codes beforehand.
ReferenceKind reference_kind_of_value_code(std::int32_t code) {
  if (code < 340) return ReferenceKind::SoftPointer;
  if (code < 350) return ReferenceKind::HardPointer;
  if (code < 360) return ReferenceKind::SoftOwner;
  return ReferenceKind::HardOwner;
}

// Reference kinds 1 to 4 of the reader are the handle codes 2 (soft owner) to 5 (hard pointer).
ReferenceKind reference_kind_of_handle_code(std::uint8_t kind) {
  switch (kind) {
    case 1: return ReferenceKind::SoftOwner;
    case 2: return ReferenceKind::HardOwner;
    case 4: return ReferenceKind::HardPointer;
    // Covers kind 3, the soft pointer, and falls back to the same for any value outside 1 to 4.
    default: return ReferenceKind::SoftPointer;
  }
}

// Moves the items into group values and, on the way, gathers the binary chunks and the codes of
// the handle values. The codes are then matched with the record's handle list by position to give
// each reference its kind.
XRecord convert_xrecord(DwgXRecord in, DwgObjectReader& reader, CadVersion version) {
  XRecord out;
  out.values.reserve(in.items.size());
  std::vector<std::int32_t> reference_codes;
  for (DwgXRecordItem& item : in.items) {
    GroupValue value{item.code, {}};
    // Moves out whichever alternative the item holds. From here on the content is in `value`; only
    // `item.code` may still be read from the item.
    std::visit([&value](auto& v) { value.value = std::move(v); }, item.value);
    // Binary chunks are joined in item order into one buffer and also stay as separate values.
    // This and the handle test below read `value`, so both must precede the move into
    // `out.values`.
    if (const auto* bytes = value.as_binary()) out.binary_data.insert(out.binary_data.end(), bytes->begin(), bytes->end());
    if (item.code >= kFirstReferenceCode && item.code <= kLastReferenceCode && value.as_handle())
      reference_codes.push_back(item.code);
    out.values.push_back(std::move(value));
  }
  // The handle list follows the reference values in order; handles beyond them keep the kind of
  // their own reference code.
  out.references.reserve(in.handles.size());
  // With value codes 330 and 360 and three handles, the first becomes a soft pointer, the second a
  // hard owner, and the third has no code left and goes by its own kind, where 4 gives a hard
  // pointer. Skipping a handle value when collecting the codes would shift the kinds of all later
  // handles.
  for (std::size_t i = 0; i < in.handles.size(); ++i) {
    const ReferenceKind kind = i < reference_codes.size() ? reference_kind_of_value_code(reference_codes[i])
                                                          : reference_kind_of_handle_code(in.handles[i].reference_kind);
    out.references.push_back(ObjectReference{in.handles[i].handle, kind});
  }
  // Accepts 0 to 5; anything else, such as -1 or 6, becomes 0, so the narrowing cast never sees a
  // value that does not fit.
  out.cloning_flag = in.cloning_flag >= 0 && in.cloning_flag < 6 ? static_cast<std::uint8_t>(in.cloning_flag) : 0;
  out.all_values_recognised = in.items_exact;
  out.decoded_from_dwg = true;
  // The record's bytes are kept beside the decoded values, together with the version they were
  // read under.
  out.dwg_data = copy_record_bytes(reader);
  out.dwg_block = std::move(in.data);
  out.source_version = version_byte(version);
  return out;
}

// --- Small objects -----------------------------------------------------------------------------

Group convert_group(DwgGroup in) {
  Group out;
  out.description = std::move(in.description);
  out.entities = std::move(in.entities);
  // Stored as a number in the record; any value but 0 counts as unnamed.
  out.unnamed = in.unnamed != 0;
  out.selectable = in.selectable;
  return out;
}

// A pixel count read as a real: clamped to the unsigned 32-bit range and cut, NaN giving 0.
std::uint32_t pixel_count(double v) {
  // Written as a negated comparison because every comparison with NaN is false: `v <= 0.0` would
  // let NaN through to the cast.
  if (!(v > 0.0)) return 0;
  // Has to come before the cast, since converting a real outside the target's range is undefined
  // behaviour. Below the limit the fraction is dropped, so 1023.9 gives 1023.
  if (v >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(v);
}

ImageDefinition convert_image_definition(DwgImageDefinition in) {
  ImageDefinition out;
  out.file_name = std::move(in.file_path);
  out.class_version = in.class_version;
  out.image_loaded = in.loaded;
  out.size_pixels = {pixel_count(in.image_size.x), pixel_count(in.image_size.y)};
  out.pixel_size = in.pixel_size;
  // Only 2 and 5 are kept as units; every other number is stored as 0.
  out.resolution_unit = in.resolution_units == 2 || in.resolution_units == 5 ? in.resolution_units : 0;
  return out;
}

Scale convert_scale(const DwgScale& in) {
  Scale out(in.name, in.paper_units, in.drawing_units);
  // Set after construction, so the record's own flag decides and not a comparison of the two unit
  // values.
  out.is_unit_scale = in.unit_scale;
  return out;
}

SortEntitiesTable convert_sort_ents_table(const DwgSortEntsTable& in) {
  SortEntitiesTable out;
  out.block_owner = in.block;
  for (const DwgSortEntry& e : in.entries) out.set_sort_handle(e.entity, e.sort_handle);
  return out;
}

RasterVariables convert_raster_variables(const DwgRasterVariables& in) {
  RasterVariables out;
  out.class_version = in.class_version;
  out.display_frame = in.display_frame;
  out.display_quality = in.display_quality;
  out.units = in.units;
  return out;
}

BookColor convert_db_color(DwgDbColor in) {
  BookColor out;
  out.color = in.color;
  out.color_name = std::move(in.color_name);
  out.book_name = std::move(in.book_name);
  return out;
}

// Three rows of four reals as read, and (0, 0, 0, 1) below them.
Matrix4 matrix_of_rows(const std::array<double, 12>& v) {
  // Real number row * 4 + col goes to that row and column: v[4] to v[7] fill row 1, with v[7] in
  // its last column. The bottom row is not in the record and is written explicitly.
  Matrix4 m = Matrix4::identity();
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t col = 0; col < 4; ++col) m.m[row][col] = v[row * 4 + col];
  m.m[3][0] = m.m[3][1] = m.m[3][2] = 0.0;
  m.m[3][3] = 1.0;
  return m;
}

// Both transforms are stored as the same three rows of four, so they share matrix_of_rows. The
// boundary is moved out of the record, the rest is copied.
SpatialFilter convert_spatial_filter(DwgSpatialFilter in) {
  SpatialFilter out;
  out.boundary = std::move(in.boundary);
  out.normal = in.normal;
  out.origin = in.origin;
  out.display_boundary = in.display_boundary;
  out.front_clip = in.front_clip;
  out.back_clip = in.back_clip;
  out.inverse_block_transform = matrix_of_rows(in.inverse_block_transform);
  out.clip_transform = matrix_of_rows(in.clip_transform);
  return out;
}

// Serves the PDF, DWF and DGN definitions, which share one layout; the kind comes from the caller
// because it is not read here. The path precedes the name in the record, and swapping the two
// reads would exchange them without an error.
UnderlayDefinition read_underlay_definition(DwgObjectReader& reader, UnderlayKind kind) {
  UnderlayDefinition out;
  out.underlay_kind = kind;
  out.file_path = reader.read_text();
  out.name = reader.read_text();
  return out;
}

// --- FIELD -------------------------------------------------------------------------------------

FieldValue convert_field_value(DwgCellValue in) {
  // Copies the descriptive values and then fills the one field that matches the type of the data
  // held; the fields for other types keep their defaults. convert_field uses it for the field's
  // own value and for each child entry.
  FieldValue out;
  out.flags = in.flags;
  out.data_type = static_cast<std::uint32_t>(in.data_type);
  out.data_kind = in.data_kind;
  out.unit_type = in.unit_type;
  out.unit_kind = in.unit_kind;
  out.format = std::move(in.format_string);
  out.value_string = std::move(in.value_string);
  std::visit(
      [&out](auto& data) {
        using T = std::decay_t<decltype(data)>;
        // Integers share the field of the reals; a 32-bit integer fits a double exactly.
        // `data_type` is copied above, so the original type can still be told.
        if constexpr (std::is_same_v<T, std::int32_t>) out.real_value = data;
        else if constexpr (std::is_same_v<T, double>) out.real_value = data;
        else if constexpr (std::is_same_v<T, std::string>) out.string_value = std::move(data);
        else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
          // The length is taken before the bytes are moved away, and is capped so that it fits the
          // signed 32-bit field.
          out.integer_92 = static_cast<std::int32_t>(std::min<std::size_t>(data.size(), INT32_MAX));
          out.raw_bytes = std::move(data);
        } else if constexpr (std::is_same_v<T, Vector2>) out.point = Vector3{data.x, data.y, 0.0};
        else if constexpr (std::is_same_v<T, Vector3>) out.point = data;
        else if constexpr (std::is_same_v<T, Handle>) out.object_handle = data;
      },
      in.data);
  // Must follow the visit, because a size given by the record takes precedence over the length of
  // the bytes: 40 bytes with a point size of 0 give 40, with a point size of 16 they give 16.
  if (in.point_size != 0) out.integer_92 = in.point_size;
  return out;
}

// Consumes the decoded field: texts and lists are moved. The child entries keep their order, each
// with its key.
Field convert_field(DwgField in) {
  Field out;
  out.evaluator_id = std::move(in.evaluator_id);
  out.field_code = std::move(in.field_code);
  out.format = std::move(in.format);
  out.child_fields = std::move(in.child_fields);
  out.objects = std::move(in.field_objects);
  out.evaluation_options = in.evaluation_option_flags;
  out.filing_options = in.filing_option_flags;
  out.state_flags = in.field_state_flags;
  out.evaluation_status = in.evaluation_status_flags;
  out.evaluation_error_code = in.evaluation_error_code;
  out.evaluation_error_message = std::move(in.evaluation_error_message);
  out.value = convert_field_value(std::move(in.value));
  out.data.reserve(in.child_data.size());
  for (DwgFieldChildData& d : in.child_data)
    out.data.push_back(FieldDataEntry{std::move(d.key), convert_field_value(std::move(d.value))});
  // The record's value string and its length are stored as the value format. The length is the
  // record's number and is not computed from the text.
  out.value_format = std::move(in.value_string);
  out.value_format_length = in.value_string_length;
  return out;
}

FieldList convert_field_list(DwgFieldList in) {
  FieldList out;
  out.fields = std::move(in.fields);
  out.flag = in.unnamed_flag;
  return out;
}

// Reads its two values straight from the record, the number before the handle. Besides the object
// it files a pair in the batch, this record's handle with the handle just read, so the relation
// can be found without searching the objects.
ObjectPtr block_representation(const CatalogEntry& entry, DwgObjectReader& reader, const DwgObjectCommon& common,
                               RecordDecodeBatch& batch) {
  BlockRepresentationData data;
  data.value_70 = reader.data.read_bit_short_signed();
  data.handle_340 = reader.read_handle();
  batch.block_representations.emplace_back(entry.handle_for(entry.handle), data.handle_340);
  DynamicBlockObject out;
  out.dxf_type_name = "ACDB_BLOCKREPRESENTATION_DATA";
  out.subclass_marker = "AcDbBlockRepresentationData";
  out.data = data;
  return share_with_links(std::move(out), common);
}

// VBA_PROJECT: the project's values from AC1015 on; the bytes of the record always, so that the
// project of an AC1012 or AC1014 file is kept too.
ObjectPtr vba_project(const RecordDecodeContext& context, DwgObjectReader& reader, const DwgObjectCommon& common,
                      RecordDecodeBatch& batch) {
  // Stays empty when the dispatch returns anything but a NamedClassObject. The record is still
  // kept in that case, as bytes without values.
  std::optional<DwgClassRecordValues> values;
  ClassFamilyObject decoded = decode_class_family_object(reader, "VBA_PROJECT", context.version_family, context.version);
  if (auto* project = std::get_if<NamedClassObject>(&decoded)) values = DwgClassRecordValues{std::move(*project)};
  return share_with_links(raw_record_as_unknown("VBA_PROJECT", "", reader, batch.version, std::move(values)), common);
}

}  // namespace

// Copies the bytes out of the reader and leaves the rest to the overload below.
UnknownObject raw_record_as_unknown(std::string type_name, std::string class_name, const DwgObjectReader& reader,
                                    CadVersion version, std::optional<DwgClassRecordValues> values) {
  return raw_record_as_unknown(std::move(type_name), std::move(class_name), copy_record_bytes(reader), reader, version,
                               std::move(values));
}

// For callers that already hold the bytes. The reader still supplies the size of the handle
// stream, so it has to be the reader of the same record.
UnknownObject raw_record_as_unknown(std::string type_name, std::string class_name, std::vector<std::uint8_t> bytes,
                                    const DwgObjectReader& reader, CadVersion version,
                                    std::optional<DwgClassRecordValues> values) {
  UnknownObject out;
  out.form = UnknownObjectForm::Raw;
  out.type_name = std::move(type_name);
  out.class_name = std::move(class_name);
  out.raw_bytes = std::move(bytes);
  out.handle_stream_bits = reader.handle_stream_size;
  out.source_version = version_byte(version);
  // Held through a shared pointer to const, so copies of the unknown object share one set of
  // values; the pointer stays null when nothing was decoded.
  if (values) out.dwg_values = std::make_shared<const DwgClassRecordValues>(std::move(*values));
  return out;
}

// Copies rather than moves, because `common` is const here and is still needed, for instance for
// the owner, after the object is built.
void set_own_links(CadObject& object, const DwgObjectCommon& common) {
  object.xdictionary_handle = common.extension_dictionary;
  object.reactors = common.reactors;
}

// Expects a reader at the start of the record. Results leave only through `batch`: the extended
// data and links as rows by handle, the object itself through push_decoded_object.
void convert_object_record(const RecordDecodeContext& context, const CatalogEntry& entry, DwgObjectReader& reader,
                           RecordDecodeBatch& batch) {
  DwgObjectCommon common = reader.read_common_object_data(context.section, entry.kind);
  // Counts the handle exactly as the record states it, so it must run before the next line
  // replaces it.
  batch.owner_forms.count(common.handle, common.owner, common.owner_code);
  // From here on `common.handle` is the handle chosen by the catalog entry, and the rows filed
  // below use it.
  common.handle = entry.handle_for(common.handle);
  if (!common.extended_data.empty()) {
    std::vector<RawExtendedDataBlock> blocks;
    blocks.reserve(common.extended_data.size());
    // The bytes are moved into the batch, so convert_object_body must not expect them in
    // `common.extended_data` any more.
    for (EedBlock& b : common.extended_data) blocks.push_back(RawExtendedDataBlock{b.application, std::move(b.bytes)});
    batch.object_eed.emplace_back(common.handle, std::move(blocks));
  }
  // The dictionary and reactors are filed here for every kind, including those whose objects do
  // not carry the links themselves. Both are copied, since the body may still set them on the
  // object.
  if (common.extension_dictionary) batch.object_xdictionary.emplace_back(common.handle, *common.extension_dictionary);
  if (!common.reactors.empty()) batch.object_reactors.emplace_back(common.handle, common.reactors);

  ObjectPtr object = convert_object_body(context, entry, reader, common, batch);
  // No object came of the body. The rows filed above stay in the batch nevertheless.
  if (!object) return;
  const Handle key = entry.handle_for(entry.handle);
  // Handle and owner are set here for all kinds alike, which is why the cases of
  // convert_object_body leave them alone.
  object->handle = key;
  object->owner_handle = common.owner;
  push_decoded_object(batch, key, std::move(object));
}

// Continues where the common data ended, and each case must read the body with the reader for its
// kind. Cases ending in `share` rely on the batch rows for the dictionary and reactors, while
// those using share_with_links put them on the object as well. The handle and owner of the result
// are not set yet.
ObjectPtr convert_object_body(const RecordDecodeContext& context, const CatalogEntry& entry, DwgObjectReader& reader,
                              const DwgObjectCommon& common, RecordDecodeBatch& batch) {
  const std::uint8_t family = context.version_family;
  switch (entry.kind) {
    case k::kDictionary: {
      DwgDictionary in = read_dictionary(reader, family);
      Dictionary out;
      out.entries = dictionary_entries(in.entries);
      out.cloning_flag = in.cloning_flag;
      out.hard_owner = in.hard_owner;
      return share(std::move(out));
    }
    case k::kGroup: return share(convert_group(read_group(reader)));
    case k::kMLineStyle:
      return share(convert_mline_style(read_mline_style(reader, context.version), context.version, context.names));
    case k::kDummy: return database_record(DatabaseRecordKind::Dummy, common);
    case k::kLongTransaction: return database_record(DatabaseRecordKind::LongTransaction, common);
    case k::kObjectPtr: return database_record(DatabaseRecordKind::ObjectPtr, common);
    case k::kXRecord: return share_with_links(convert_xrecord(read_xrecord(reader), reader, batch.version), common);
    case k::kAcDbPlaceholder: return share(PlaceHolder{});
    case k::kVbaProject: return vba_project(context, reader, common, batch);
    case k::kLayout: return share_with_links(convert_layout(read_layout(reader, family), context.names), common);
    case k::kTableContent: {
      TableContent out;
      // Starts from a table without rows or columns at the origin, which take_table_content then
      // fills from the record.
      out.table = TableEntity(Vector3{}, 0, 0);
      take_table_content(out.table, read_table_content(reader, family), context.names);
      return share_with_links(std::move(out), common);
    }
    case k::kTableStyle: return share(convert_table_style(read_table_style(reader, family), context.names));
    // Shares the entry conversion with the plain dictionary and adds the default entry; its reader
    // does not depend on the version family.
    case k::kDictionaryWithDefault: {
      DwgDictionaryWithDefault in = read_dictionary_with_default(reader);
      DictionaryWithDefault out;
      out.entries = dictionary_entries(in.entries);
      out.cloning_flag = in.cloning_flag;
      out.hard_owner = in.hard_owner;
      out.default_entry = in.default_entry;
      return share(std::move(out));
    }
    case k::kDictionaryVar: {
      DwgDictionaryVar in = read_dictionary_var(reader);
      DictionaryVar out("", in.value);
      out.schema = in.schema;
      return share(std::move(out));
    }
    case k::kPlotSettings:
      return share_with_links(convert_plot_settings(read_plot_settings(reader, family), context.names), common);
    case k::kMLeaderStyle:
      return share(convert_mleader_style(read_mleader_style(reader, family, context.version)));
    case k::kImageDef: return share(convert_image_definition(read_image_definition(reader)));
    case k::kImageDefReactor: {
      ImageDefinitionReactor out;
      out.class_version = reader.data.read_bit_long_signed();
      return share(std::move(out));
    }
    case k::kScale: return share(convert_scale(read_scale(reader)));
    case k::kSortEntsTable: return share(convert_sort_ents_table(read_sort_ents_table(reader)));
    case k::kRasterVariables: return share(convert_raster_variables(read_raster_variables(reader)));
    case k::kDbColor: return share(convert_db_color(read_db_color(reader)));
    case k::kWipeoutVariables: {
      WipeoutVariables out;
      out.display_frame = reader.data.read_bit_short_signed();
      return share(std::move(out));
    }
    case k::kGeoData: return share_with_links(convert_geo_data(read_geo_data(reader)), common);
    case k::kBlockVisibilityParameter: {
      BlockVisibilityParameter out;
      // The handle and owner are passed in explicitly, because the object itself receives them
      // only after this function has returned.
      out.data = convert_visibility_parameter(read_block_visibility_parameter(reader), entry.handle_for(entry.handle),
                                              common.owner);
      // Copies the data into the batch; this has to happen before `out` is moved into the shared
      // object.
      batch.block_visibility_parameters.emplace_back(entry.handle_for(entry.handle), out.data);
      return share(std::move(out));
    }
    case k::kBlockRepresentation: return block_representation(entry, reader, common, batch);
    case k::kSpatialFilter: return share(convert_spatial_filter(read_spatial_filter(reader)));
    case k::kPdfDefinition: return share(read_underlay_definition(reader, UnderlayKind::Pdf));
    case k::kDwfDefinition: return share(read_underlay_definition(reader, UnderlayKind::Dwf));
    case k::kDgnDefinition: return share(read_underlay_definition(reader, UnderlayKind::Dgn));
    case k::kField: {
      Field out = convert_field(read_field(reader, family));
      // Leaves a copy of the evaluator, the code and the referenced objects in the batch, with the
      // field's handle and owner. Taken after the move below, the copy would find emptied texts
      // and lists.
      batch.field_records.emplace_back(entry.handle_for(entry.handle),
                                       FieldRecord{out.evaluator_id, out.field_code, out.objects, entry.handle_for(entry.handle), common.owner});
      return share(std::move(out));
    }
    case k::kFieldList: return share(convert_field_list(read_field_list(reader)));
    case k::kVisualStyle:
      return share_with_links(convert_visual_style(read_visual_style(reader, family, context.version)), common);
    case k::kMaterial: return share_with_links(convert_material(read_material(reader, family)), common);
    // Reached by every kind without a case above; the class name, not the kind number, then
    // decides how the body is read.
    default: return convert_class_named_object(context, entry, reader, common, batch);
  }
}

}  // namespace zaruziru
