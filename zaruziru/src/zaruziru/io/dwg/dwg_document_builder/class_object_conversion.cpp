// Non-graphical records without a kind of their own: proxy objects, and the records of classes that
// the family decoders recognise by their DXF names. What no decoder takes is kept as the record's
// bytes.
#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/class_record_values.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/dynamic_block_conversion.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/entity_body_conversions.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/named_class_conversion.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/object_conversions.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/class_family_dispatch.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"
#include "zaruziru/objects/object_names.hpp"

namespace zaruziru {

namespace k = dwg::object_kind;

namespace {

// Handle reference codes 2 to 5 as the document's reference kinds; other codes count as soft
// pointers.
ReferenceKind reference_kind_of_code(std::uint8_t code) {
  switch (code) {
    case 2: return ReferenceKind::SoftOwner;
    case 3: return ReferenceKind::HardOwner;
    case 5: return ReferenceKind::HardPointer;
    default: return ReferenceKind::SoftPointer;
  }
}

// The bits of `reader` from `start` to `end`, packed from the top bit of the first byte.
std::vector<std::uint8_t> bits_between(const BitReader& reader, std::int64_t start, std::int64_t end) {
  // An empty or reversed range gives no bytes, in step with bit_count, which gives 0 for the same
  // range.
  if (end <= start) return {};
  // Reading moves a copy, so the caller's position stays put and the same stretch can be cut out
  // whether or not a decoder has already read it.
  BitReader copy = reader;
  copy.set_position(start);
  return record_lists::read_packed_bits(copy, static_cast<std::uint64_t>(end - start));
}

std::uint32_t bit_count(std::int64_t start, std::int64_t end) {
  // The difference is taken in 64 bits and capped before narrowing, so an oversized range gives
  // UINT32_MAX instead of a wrapped small count.
  return end > start ? static_cast<std::uint32_t>(std::min<std::int64_t>(end - start, UINT32_MAX)) : 0;
}

// Handle references while at least a byte of the handle stream is left; a null handle ends the
// list when `stop_at_null` is set.
std::vector<ObjectReference> read_references(DwgObjectReader& reader, bool stop_at_null) {
  // The reads move the record's own handle stream: the list begins where earlier reads stopped,
  // and a second call would go on from the end of the first.
  std::vector<ObjectReference> out;
  BitReader& handles = reader.handle_reader();
  // A handle reference takes at least one byte, its code and length, so fewer than 8 remaining
  // bits can only be padding.
  while (handles.bits_left() >= 8) {
    // The record's handle is passed along because DWG references may be stored as offsets from it.
    const HandleReference ref = handles.read_handle_reference(reader.record_handle);
    // The terminating null is consumed but not stored. Without the flag, null handles are kept as
    // entries, so later references hold their places in the list.
    if (stop_at_null && ref.handle.is_null()) break;
    out.push_back(ObjectReference{ref.handle, reference_kind_of_code(ref.code)});
  }
  return out;
}

// --- The class's own data and texts -------------------------------------------------------------

// Where a class record's own data begins in the data stream, and its own texts in the string
// stream (when the record has one).
struct ClassDataStart {
  // A bit position in the data stream, as is the end of data it is later compared with.
  std::int64_t data = 0;
  std::optional<std::int64_t> texts;
};

// Takes a snapshot of the current positions, so it has to run after the fields that do not belong
// to the class's data and before any decoder reads on.
ClassDataStart class_data_start(const DwgObjectReader& reader) {
  ClassDataStart start{reader.data.position(), std::nullopt};
  if (reader.strings && !reader.strings->has_no_string_stream()) start.texts = reader.strings->string_cursor();
  return start;
}

// The class's data from its start to the end of the record's data.
ChunkedData class_data_chunks(const DwgObjectReader& reader, const ClassDataStart& start) {
  // The bit count goes with the bytes because the data need not end on a byte boundary: from bit
  // 103 to bit 120 there are 17 bits, which fill two bytes and one bit of a third.
  return split_binary_chunks(bits_between(reader.data, start.data, reader.data_end),
                             bit_count(start.data, reader.data_end), 1);
}

// The string stream's bits from the class's texts (never before the end of the data) to its end;
// nothing when the record has no string stream.
std::optional<ChunkedData> class_text_chunks(const DwgObjectReader& reader, const ClassDataStart& start) {
  // No string stream is told apart from an empty one: callers leave their text field untouched for
  // the first and store zero bits for the second.
  if (!start.texts) return std::nullopt;
  // With texts starting at bit 900 and data ending at bit 1000, the cut begins at 1000, so that no
  // bit lands in both the data and the texts.
  const std::int64_t begin = std::max(*start.texts, reader.data_end);
  const std::int64_t end = reader.strings->string_end();
  return split_binary_chunks(bits_between(reader.data, begin, end), bit_count(begin, end), 1);
}

// --- Proxy objects -----------------------------------------------------------------------------

ObjectPtr convert_proxy_object(const RecordDecodeContext& context, DwgObjectReader& reader,
                               const DwgObjectCommon& common) {
  // The fields are read in stream order, and the version tests decide which are present. A read
  // skipped or added for one version would shift everything behind it, including the start of the
  // class's data.
  BitReader& d = reader.data;
  ProxyObject proxy;
  proxy.proxy_class_id = k::kProxyObject;
  proxy.application_class_id = d.read_bit_long_signed();
  if (context.version >= CadVersion::AC1018) proxy.class_name = reader.read_text();
  if (context.version >= CadVersion::AC1032) {
    proxy.drawing_version = d.read_bit_long();
    proxy.maintenance_version = d.read_bit_long();
    // The newer layout stores the two versions apart, and the combined number is built from them:
    // maintenance 4 and drawing version 33 give 4 * 65536 + 33 = 262177.
    proxy.object_drawing_format = (proxy.maintenance_version << 16) | (proxy.drawing_version & 0xFFFFu);
  } else {
    proxy.object_drawing_format = d.read_bit_long();
    // The older layout stores the combined number, which is split the opposite way: 262177 gives
    // drawing version 33 here and maintenance 4 below. The signed shift there carries the sign
    // along, so an upper half of 0xFFFF becomes 0xFFFFFFFF and not 65535.
    proxy.drawing_version = proxy.object_drawing_format & 0xFFFFu;
    proxy.maintenance_version =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(proxy.object_drawing_format) >> 16);
  }
  if (since(context.version_family, R2000)) proxy.data_written_as_dxf = d.read_bit();

  // Taken only now, so that the proxy's own header fields stay out of the class data cut from
  // here.
  const ClassDataStart start = class_data_start(reader);
  proxy.data = class_data_chunks(reader, start);
  // The string stream's bits behind the class name: the name read above is not kept twice.
  if (auto texts = class_text_chunks(reader, start)) proxy.second_data = std::move(*texts);
  proxy.object_references = read_references(reader, false);

  // Tried on the finished data chunks. When it yields nothing, the proxy goes on unchanged; when
  // it succeeds, the proxy is given up and its references move to the new object.
  if (auto payload = decode_registered_class_payload(proxy.data)) {
    // An object of a registered class carried as a proxy: its own names and values come back.
    UnknownObject object;
    object.form = UnknownObjectForm::Typed;
    object.type_name = std::move(payload->first_name);
    object.class_name = std::move(payload->second_name);
    object.values = std::move(payload->entries);
    object.object_references = std::move(proxy.object_references);
    object.data = std::move(payload->data);
    set_own_links(object, common);
    return std::make_shared<UnknownObject>(std::move(object));
  }
  set_own_links(proxy, common);
  return std::make_shared<ProxyObject>(std::move(proxy));
}

// --- Families ----------------------------------------------------------------------------------

DatabaseRecordKind database_record_kind(MiscClassKind kind) {
  // Both enumerations keep the thirteen kinds in the same order.
  return static_cast<DatabaseRecordKind>(static_cast<std::uint8_t>(kind));
}

// Takes the object by value so that handle lists and layer names can be moved out of it instead of
// copied.
DatabaseRecord convert_misc_class_object(MiscClassObject in) {
  DatabaseRecord out;
  out.record_kind = database_record_kind(in.kind);
  // The branches are chosen at compile time for each alternative. One that no branch names leaves
  // the record with its kind alone, and the fields of other kinds keep their defaults.
  std::visit(
      [&out](auto& data) {
        using T = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<T, DwgBreakData>) {
          out.break_count = data.value_70;
          out.associated_object = data.handle_330;
          out.second_handle = data.second_handle;
          out.break_points.reserve(data.references.size());
          for (const DwgBreakPointReference& r : data.references)
            out.break_points.push_back(BreakPointReference{.first_point = r.point_10,
                                                           .second_point = r.point_11,
                                                           .value_71 = r.value_71,
                                                           .value_91 = r.value_91,
                                                           .value_72 = r.value_72,
                                                           .leading_value = r.first_value,
                                                           .flag = r.flag,
                                                           .trailing_value = r.last_value});
        } else if constexpr (std::is_same_v<T, DwgCellStyleMap>) {
          out.cell_styles.reserve(data.styles.size());
          for (const DwgTableCellStyle& s : data.styles) out.cell_styles.push_back(convert_map_cell_style(s));
        } else if constexpr (std::is_same_v<T, DwgIdBuffer>) {
          // The visitor receives a mutable reference into the local object, which is what lets
          // this move empty the source list.
          out.object_handles = std::move(data.objects);
          out.id_buffer_byte = data.value;
        } else if constexpr (std::is_same_v<T, DwgIndexTimestamp>) {
          out.julian_day = data.timestamp.day;
          out.milliseconds = data.timestamp.milliseconds;
        } else if constexpr (std::is_same_v<T, DwgLayerIndex>) {
          out.julian_day = data.timestamp.day;
          out.milliseconds = data.timestamp.milliseconds;
          out.layer_entries.reserve(data.entries.size());
          for (DwgLayerIndexEntry& e : data.entries)
            out.layer_entries.push_back(LayerIndexEntry{std::move(e.name), e.handle, e.value_90});
        } else if constexpr (std::is_same_v<T, DwgTableGeometry>) {
          // Rows and columns are taken as the record states them. The cells stay one flat list
          // with its own length, in the order read.
          out.rows = data.value_90;
          out.columns = data.value_91;
          out.cells.reserve(data.cells.size());
          for (const DwgTableGeometryCell& c : data.cells) {
            TableGeometryCell cell{c.value_93, c.value_40, c.value_41, c.handle_330, {}};
            for (const DwgTableGeometryContent& g : c.contents)
              cell.geometries.push_back(CellContentGeometry{g.point_10, g.point_11, g.value_43, g.value_44, g.value_45,
                                                            g.value_46, g.value_95});
            out.cells.push_back(std::move(cell));
          }
        }
      },
      in.data);
  return out;
}

// --- Line styles -------------------------------------------------------------------------------

// The component's references as one list: a single reference, the handle of each entry, or a
// leading handle followed by the handle of each entry.
std::vector<std::uint64_t> flatten_component_values(const LSComponent& component) {
  // A point component with leading handle 0x2A and entries 0x30 and 0x31 gives 2A, 30, 31. Stroke
  // patterns and internal components match no branch and give an empty list.
  std::vector<std::uint64_t> out;
  std::visit(
      [&out](const auto& data) {
        using T = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<T, LSSymbolComponent>) {
          out.push_back(data.handle_340.value);
        } else if constexpr (std::is_same_v<T, LSCompoundComponent>) {
          for (const LSCompoundEntry& e : data.entries) out.push_back(e.handle_340.value);
        } else if constexpr (std::is_same_v<T, LSPointComponent>) {
          out.push_back(data.handle_340.value);
          for (const LSPointEntry& e : data.entries) out.push_back(e.handle_341.value);
        }
      },
      component.kind);
  return out;
}

// The kind byte of a component: 1 symbol, 2 compound, 3 stroke pattern, 0 point, 4 internal.
std::uint8_t component_kind_byte(const LSComponent& component) {
  // The table is indexed by the variant's alternative, so its order must follow that of
  // LSComponentKind: the fourth alternative, index 3, gives 0 for a point. An alternative added
  // without a byte here would still compile and also get 0.
  constexpr std::array<std::uint8_t, std::variant_size_v<LSComponentKind>> kKindBytes = {1, 2, 3, 0, 4};
  return kKindBytes[component.kind.index()];
}

// Each summary is filed under the handle the catalog entry gives, and carries the record's own
// handle inside it.
void file_linestyle_summary(const LinestyleData& data, const CatalogEntry& entry, Handle record_handle,
                            RecordDecodeBatch& batch) {
  if (const auto* definition = std::get_if<LSDefinition>(&data)) {
    batch.linetype_definitions.emplace_back(
        entry.handle_for(entry.handle), LinetypeDefinitionSummary{definition->text, record_handle, definition->handle_340});
  } else {
    // Whatever is not a definition must be a component; std::get would throw for any other
    // alternative.
    const auto& component = std::get<LSComponent>(data);
    batch.linetype_components.emplace_back(
        entry.handle_for(entry.handle),
        LinetypeComponentSummary{component.text, flatten_component_values(component), record_handle,
                                 component_kind_byte(component)});
  }
}

// --- View representations and section view styles ----------------------------------------------

constexpr std::size_t kViewRepHandleCount = 20;

// The view representation's handles: twenty references from the start of the handle stream, the
// null ones at the end dropped.
std::vector<Handle> view_rep_handles(DwgObjectReader reader) {
  // The reader comes by value, so that these reads do not use up the handles the family decoder
  // has yet to read.
  std::vector<Handle> out;
  out.reserve(kViewRepHandleCount);
  // Null handles between set ones survive the trimming below, because the position in the list
  // tells the references apart: with only slots 0, 1 and 4 set, five handles remain and slots 2
  // and 3 are null.
  for (std::size_t i = 0; i < kViewRepHandleCount; ++i) out.push_back(reader.read_handle());
  while (!out.empty() && out.back().is_null()) out.pop_back();
  return out;
}

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

std::optional<SectionViewStyleSummary> section_view_style_summary(const DwgSectionViewStyle& s) {
  // These three sizes must all be finite or there is no summary. The remaining reals are replaced
  // by zero one at a time, so a NaN identifier offset still gives a summary with 0 in its place.
  if (!std::isfinite(s.arrow_symbol_size) || !std::isfinite(s.arrow_symbol_extension_length) ||
      !std::isfinite(s.identifier_height))
    return std::nullopt;
  SectionViewStyleSummary out;
  out.first_reals = {s.arrow_symbol_size, s.arrow_symbol_extension_length, s.identifier_height};
  out.second_reals = {finite_or_zero(s.identifier_offset), finite_or_zero(s.bend_line_lengths[1])};
  out.third_real = finite_or_zero(s.end_line_overshoot);
  out.handles = {s.arrow_start_symbol_block, s.arrow_end_symbol_block};
  out.numbers = {static_cast<std::uint32_t>(s.identifier_position), static_cast<std::uint32_t>(s.arrow_position)};
  // Each flag tests one bit of the style's flag word: a value of 10, which is 8 + 2, gives true,
  // true, false.
  out.flags = {(s.flags & 2) != 0, (s.flags & 8) != 0, (s.flags & 32) != 0};
  out.handles_both_zero = s.arrow_start_symbol_block.is_null() && s.arrow_end_symbol_block.is_null();
  return out;
}

// The side results of view representation records, taken from the record as it stands after the
// common data whichever family decoder then reads it.
void file_view_rep_results(std::string_view name, const DwgObjectReader& reader, const DwgObjectCommon& common,
                           const CatalogEntry& entry, RecordDecodeBatch& batch) {
  if (name == "ACDBVIEWREP") {
    batch.view_rep_handles.emplace_back(entry.handle_for(entry.handle), view_rep_handles(reader));
  } else if (name == "ACDBVIEWREPSECTIONDEFINITION" && !common.owner.is_null()) {
    auto& owners = batch.section_definition_owners;
    // Several section definitions may share an owner, which is listed once, at the place where it
    // was first met.
    if (std::find(owners.begin(), owners.end(), common.owner) == owners.end()) owners.push_back(common.owner);
  }
}

// --- The last resort ---------------------------------------------------------------------------

std::string unknown_object_name(const ClassMaps& classes, std::uint16_t type_code) {
  if (const std::string* name = classes.dxf_name(type_code)) return *name;
  // The type code is shown as a signed 16-bit number: 1000 gives DWG_OBJ_1000, while 40000 gives
  // DWG_OBJ_-25536.
  return fmt::format("DWG_OBJ_{}", static_cast<std::int16_t>(type_code));
}

// Used when the class number is not in the class list, so there is no name to choose a decoder by.
// The object gets no class name and no decoded values, just the record as it stands.
ObjectPtr raw_record_object(const RecordDecodeContext& context, const CatalogEntry& entry, DwgObjectReader& reader) {
  return std::make_shared<UnknownObject>(
      raw_record_as_unknown(unknown_object_name(context.classes, entry.type_code), "", reader, context.version, std::nullopt));
}

}  // namespace

// Copies a table cell style field by field into the document's flat form, where the nested content
// format and the borders' inner values lie directly in the style and its grid formats.
MapCellStyle convert_map_cell_style(const DwgTableCellStyle& in) {
  MapCellStyle out;
  out.name = in.name;
  out.style_id = in.id;
  out.style_class = in.style_class;
  out.background_color = in.background_color;
  out.cell_type = in.type;
  // The casts to a signed type keep the bits of a 32-bit flag word, so one with its top bit set
  // shows as a negative number.
  out.property_override_flags = static_cast<std::int32_t>(in.property_override_flags);
  out.merge_flags = static_cast<std::int32_t>(in.merge_flags);
  out.content_layout_flags = static_cast<std::int32_t>(in.content_layout);
  out.data_flags = in.data_flags;
  // The margin override flags travel under this more general name; the margins themselves are
  // copied further down.
  out.extra_flags = in.margin_override_flags;
  const DwgContentFormat& f = in.content_format;
  out.value_format = f.value_format;
  out.rotation = f.rotation;
  out.block_scale = f.block_scale;
  out.text_style = f.text_style;
  out.text_height = f.text_height;
  out.content_color = f.content_color;
  out.content_override_flags = f.property_override_flags;
  out.content_property_flags = f.property_flags;
  out.value_data_type = f.value_data_type;
  out.value_unit_type = f.value_unit_type;
  out.content_alignment = f.alignment;
  out.margins = in.margins;
  out.grid_formats.reserve(in.borders.size());
  for (const DwgTableCellStyleBorder& b : in.borders) {
    MapGridFormat grid;
    grid.linetype = b.linetype;
    grid.double_line_spacing = b.border.spacing;
    grid.line_weight = b.border.line_weight;
    grid.color = b.border.color;
    grid.override_flags = static_cast<std::int32_t>(b.border.property_override_flags);
    grid.line_type = b.border.border_type;
    // The sense is turned round here: the source says whether a border is visible, the document
    // whether it is hidden.
    grid.hidden = !b.border.visible;
    // A grid format is tied to its edge by this value and not by its place in the list, which
    // merely follows the order of the borders read.
    grid.edge = static_cast<std::int32_t>(b.edge_flags);
    out.grid_formats.push_back(grid);
  }
  return out;
}

// Turns one record into a document object in three steps: find the class's names, let the family
// decoder for the DXF name read the record, then convert whichever alternative comes back. Results
// that concern other records are filed in the batch along the way.
ObjectPtr convert_class_named_object(const RecordDecodeContext& context, const CatalogEntry& entry,
                                     DwgObjectReader& reader, const DwgObjectCommon& common, RecordDecodeBatch& batch) {
  // Proxy objects have a layout of their own and need no entry in the class list, so they leave
  // before the name lookup.
  if (entry.kind == k::kProxyObject) return convert_proxy_object(context, reader, common);

  const std::string* dxf_name = context.classes.dxf_name(entry.kind);
  if (!dxf_name) return raw_record_object(context, entry, reader);
  // Names are compared in upper case from here on, in the view representation tests as well as for
  // the decoder, so the spelling in the class list does not matter.
  const std::string name = ascii_upper(*dxf_name);
  const std::string* impl_name = context.classes.impl_name(entry.kind);
  // Both names come from the same class entry, so once the DXF name is found this pointer is set
  // too. The string itself may still be empty, which the associative branch allows for.
  std::string class_name = impl_name ? *impl_name : std::string();
  // Has to come before the family decoder, which moves the reader past the handles collected here.
  file_view_rep_results(name, reader, common, entry, batch);

  // Where the class's own data and texts begin: a record kept as it stands is cut from here.
  const ClassDataStart start = class_data_start(reader);
  // The decoder answers with one alternative of a variant, so at most one of the branches below
  // applies and their order does not affect the result.
  ClassFamilyObject decoded = decode_class_family_object(reader, name, context.version_family, context.version);

  // Takes any object type by value, gives it the links from the common data and moves it into
  // shared ownership; the type made follows from the argument.
  auto links = [&common](auto object) -> ObjectPtr {
    set_own_links(object, common);
    return std::make_shared<decltype(object)>(std::move(object));
  };
  // A dynamic-block or solid-history record becomes the document's kind where a conversion exists;
  // otherwise it keeps its bytes beside what the decoder read.
  auto dynamic_block = [&](EvalGraphObject decoded) -> ObjectPtr {
    // The decoded graph is passed without being moved, because it is still needed for the fallback
    // when no conversion exists.
    if (auto data = convert_dynamic_block_object(decoded)) {
      DynamicBlockObject object;
      object.dxf_type_name = name;
      object.subclass_marker = class_name;
      object.data = std::move(*data);
      return links(std::move(object));
    }
    return links(
        raw_record_as_unknown(name, class_name, reader, batch.version, DwgClassRecordValues{std::move(decoded)}));
  };

  if (auto* assoc = std::get_if<AssocObject>(&decoded)) {
    AssociativeObject object;
    object.dxf_type_name = name;
    // A class list entry without a C++ class name falls back to the name known for the DXF name,
    // and to an empty one if there is none.
    object.class_name = class_name.empty() ? assoc_class_name(name).value_or("") : class_name;
    object.data = std::move(assoc->data);
    // The rest holds values read beside the main data. It is applied after the data has moved into
    // the object, and only if both are of the matching kind; otherwise it is dropped.
    if (auto* geometry = std::get_if<dwg::EdgeParamRest>(&assoc->rest))
      if (auto* edge = std::get_if<AssocEdgeActionParam>(&object.data)) edge->geometry = std::move(*geometry);
    if (auto* group_rest = std::get_if<dwg::ConstraintGroupRest>(&assoc->rest))
      if (auto* group = std::get_if<Assoc2dConstraintGroup>(&object.data);
          group && batch.version >= CadVersion::AC1027 && !group->nodes.empty() &&
          group_rest->node_count != static_cast<std::int32_t>(group->nodes.size() - 1))
        group->listed_node_count = group_rest->node_count;
    if (auto* body_rest = std::get_if<dwg::AsmBodyParamRest>(&assoc->rest))
      if (auto* body = std::get_if<AssocAsmbodyActionParam>(&object.data)) {
        body->wireframe = convert_modeler_wireframe(body_rest->modeler);
        // A record without a body handle gets a default-constructed one, so the field is set
        // either way.
        body->body_handle = body_rest->handle.value_or(Handle{});
        body->revision = body_rest->modeler.revision;
      }
    return links(std::move(object));
  }
  if (auto* misc = std::get_if<MiscClassObject>(&decoded)) return links(convert_misc_class_object(std::move(*misc)));
  if (auto* graph = std::get_if<EvalGraphObject>(&decoded)) return dynamic_block(std::move(*graph));
  if (auto* linestyle = std::get_if<LinestyleData>(&decoded)) {
    // Must precede the move below, since the summary copies texts and handles out of the same
    // data.
    file_linestyle_summary(*linestyle, entry, common.handle, batch);
    LineStyleObject object;
    object.class_name = name;
    object.data = std::move(*linestyle);
    return links(std::move(object));
  }
  if (auto* named = std::get_if<NamedClassObject>(&decoded)) {
    if (const auto* style = std::get_if<DwgSectionViewStyle>(&named->form)) {
      // The batch has room for one summary: a later style replaces an earlier one, but a style
      // that yields no summary leaves the earlier in place.
      if (auto summary = section_view_style_summary(*style)) batch.section_view_style = summary;
    }
    if (auto data = convert_named_class_object(*named)) {
      MiscObjectRecord record;
      // The kind is the index of the variant's alternative, so MiscObjectKind has to list its
      // values in the same order. It is read before the next line moves the data away.
      record.value.kind = static_cast<MiscObjectKind>(data->value.index());
      record.value.data = RenderViewRepDataBox(std::move(*data));
      return links(std::move(record));
    }
    return links(
        raw_record_as_unknown(name, class_name, reader, batch.version, DwgClassRecordValues{std::move(*named)}));
  }
  if (auto* context_data = std::get_if<DwgObjectContextData>(&decoded)) {
    ObjectContextData object = convert_context_data(std::move(*context_data), name);
    // Pairs the record's handle with its scale. A null scale handle makes no pair.
    if (!object.scale_handle.is_null()) batch.context_data_scales.emplace_back(common.handle, object.scale_handle);
    return links(std::move(object));
  }

  // The last alternative left: the decoder made no object, and the cause it gives decides how much
  // is kept beside the bytes.
  RawRecordBytes& raw = std::get<RawRecordBytes>(decoded);
  switch (raw.cause) {
    case RawRecordCause::DeclinedLinestyleComponent: {
      // A component of a kind no decoder knows keeps its own data and references, so that the
      // definition referring to it does not dangle.
      LineStyleObject object;
      object.class_name = name;
      // Cut from the start noted before decoding, so the data is whole however far the decoder had
      // read before it declined.
      object.raw_data = class_data_chunks(reader, start);
      if (auto texts = class_text_chunks(reader, start)) object.raw_texts = std::move(*texts);
      object.object_references = read_references(reader, false);
      return links(std::move(object));
    }
    // The record's whole bytes are kept next to the class data cut from them. Unlike the other
    // cases, the reference list here ends at the first null handle.
    case RawRecordCause::KeptWithReferences: {
      UnknownObject object;
      object.form = UnknownObjectForm::Typed;
      object.type_name = name;
      object.class_name = class_name;
      object.data = class_data_chunks(reader, start);
      object.object_references = read_references(reader, true);
      object.raw_bytes = std::move(raw.bytes);
      // The handle stream's size and the version byte accompany the raw bytes, because the layout
      // of a DWG record depends on the format version.
      object.handle_stream_bits = reader.handle_stream_size;
      object.source_version = version_byte(batch.version);
      return links(std::move(object));
    }
    case RawRecordCause::ContextDataWithoutLayout:
      // The scale the decoder did find is still filed, although the record itself is kept as bytes
      // without separate class data or references.
      if (raw.context_data_scale) batch.context_data_scales.emplace_back(common.handle, *raw.context_data_scale);
      return std::make_shared<UnknownObject>(raw_record_as_unknown(unknown_object_name(context.classes, entry.type_code),
                                                                   "", std::move(raw.bytes), reader, context.version,
                                                                   std::nullopt));
    // Leaves the switch for the code below, which is reached in no other listed case since each of
    // those returns.
    case RawRecordCause::NoDecoder: break;
  }
  // An object of a class no decoder knows: beside its bytes, the class's own data (what follows the
  // common object data) and references, which a DXF file carries in a proxy object.
  auto object = std::make_shared<UnknownObject>(raw_record_as_unknown(
      unknown_object_name(context.classes, entry.type_code), "", std::move(raw.bytes), reader, context.version,
      std::nullopt));
  // These additions come on top of the raw bytes and use the noted start, not the reader's present
  // position. The texts field stays untouched when the record has no string stream.
  object->data = class_data_chunks(reader, start);
  if (auto texts = class_text_chunks(reader, start)) object->texts = std::move(*texts);
  // Reads to the end of the handle stream and keeps null handles, so each reference stays at its
  // original place in the list.
  object->object_references = read_references(reader, false);
  return object;
}

}  // namespace zaruziru
