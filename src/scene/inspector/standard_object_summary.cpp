/*
 * Turns single drawing objects into one label and value row each. standard_object_rows walks the
 * object map of the document and asks standard_object_summary for each entry; that function
 * switches on the object kind and either builds the row in place or passes the typed object to a
 * helper. Database records take one more step, a second switch on their record kind that yields
 * the text after the owner. Nothing here changes the document or keeps state between calls, and
 * kinds without a case give no row.
 */
#include "scene/inspector/standard_object_summary.hpp"

#include <numeric>

#include "scene/inspector/debug_notation.hpp"
#include "scene/inspector/value_format.hpp"

namespace vorn::scene {

namespace {

using namespace zaruziru;

// Makes the label of a row, such as "Field List 2A" for handle 42. The handle tells apart the rows
// of objects of the same kind.
std::string labelled(std::string_view title, Handle handle) {
  return fmt::format("{} {}", title, format_optional_handle(handle));
}

// Prints sizes only, never cell contents, so the row stays short for a large table. The "fields"
// number is the count of linked handles.
ObjectProperty table_content_row(const TableContent& object) {
  const TableEntity& table = object.table;
  return new_object_property(labelled("Table Content", object.handle),
                             fmt::format("{} rows \u00d7 {} columns; {} merged ranges; {} fields", table.rows.size(),
                                         table.columns.size(), table.merged_ranges.size(),
                                         table.linked_handles.size()));
}

// The drawing format and the two version values are cast to integers so that the row shows their
// numeric codes. The payload is given as two separate bit counts, one for each data block, and not
// as their sum.
ObjectProperty proxy_object_row(const ProxyObject& proxy) {
  return new_object_property(
      labelled("Proxy Object", proxy.handle),
      fmt::format("class {} / id {}; subclass '{}'; version {}/{} maintenance {}; DXF {}; payload {} + {} bits; "
                  "references {}",
                  proxy.application_class_id, proxy.proxy_class_id, proxy.class_name,
                  static_cast<std::int32_t>(proxy.object_drawing_format),
                  static_cast<std::int32_t>(proxy.drawing_version),
                  static_cast<std::int32_t>(proxy.maintenance_version), proxy.data_written_as_dxf,
                  proxy.data.total_bit_count, proxy.second_data.total_bit_count, proxy.object_references.size()));
}

// Row for an unknown object in the Typed form, whose values were read as named entries and can be
// listed, at most 64 of them. The payload and reference counts describe the rest of the object by
// size alone.
ObjectProperty registered_class_row(const UnknownObject& object) {
  // Falls back to the class name when the type name is empty, so the label has a title whenever
  // either is set. The view borrows its characters from the object, which outlives this call.
  const std::string_view name = object.type_name.empty() ? std::string_view(object.class_name) : object.type_name;
  const std::string properties = join_limited(object.values, 64, [](const RegisteredClassEntry& entry) {
    return format_tagged_value(entry.text, entry.group_code, entry.value);
  });
  return new_object_property(labelled(name, object.handle),
                             fmt::format("owner {}; properties [{}]; payload {} bits / {} records; references {}",
                                         format_optional_handle(object.owner_handle), properties,
                                         object.data.total_bit_count, object.data.chunks.size(),
                                         object.object_references.size()));
}

// Row for the other forms, where only the amount of raw data can be reported. The DXF pairs and
// the DWG bytes may each be absent; that prints 0, just like a present but empty one.
ObjectProperty unknown_object_row(const UnknownObject& object) {
  return new_object_property(
      labelled("Unknown Object", object.handle),
      fmt::format("{}; owner {}; DXF codes {}; DWG bytes {}; handle bits {}", object.type_name,
                  format_optional_handle(object.owner_handle), object.pairs ? object.pairs->size() : 0,
                  object.raw_bytes ? object.raw_bytes->size() : 0,
                  static_cast<std::int64_t>(object.handle_stream_bits)));
}

// Shared by the Index and LayerIndex texts so that both word the time stamp the same way.
std::string update_time(const DatabaseRecord& record) {
  return fmt::format("updated Julian {} @ {} ms", record.julian_day, record.milliseconds);
}

// Gives the part of the row after the owner. Kinds with nothing more to report return a fixed
// phrase. The switch has no default, which lets a compiler warn when a new enumerator lacks a
// case.
std::string database_record_summary(const DatabaseRecord& record) {
  switch (record.record_kind) {
    case DatabaseRecordKind::BreakPointRef: return "break point reference";
    case DatabaseRecordKind::BreakData:
      return fmt::format("v{} dimension {}; reserved {}; point references {}", record.break_count,
                         format_optional_handle(record.associated_object), format_optional_handle(record.second_handle),
                         record.break_points.size());
    case DatabaseRecordKind::CellStyleMap: return fmt::format("{} named cell styles", record.cell_styles.size());
    case DatabaseRecordKind::AcdsRecord: return "AcDs record";
    case DatabaseRecordKind::AcdsSchema: return "AcDs schema";
    case DatabaseRecordKind::Dummy: return "dummy helper";
    case DatabaseRecordKind::IdBuffer:
      return fmt::format("flags {}; objects [{}]", record.id_buffer_byte, join_handles_wide(record.object_handles));
    case DatabaseRecordKind::Index: return update_time(record);
    case DatabaseRecordKind::LayerIndex:
      return fmt::format("{}; entries [{}]", update_time(record),
                         join_limited(record.layer_entries, 64, [](const LayerIndexEntry& entry) {
                           return format_layer_index_entry(entry.layer_name, entry.entry_count, entry.id_buffer);
                         }));
    case DatabaseRecordKind::LongTransaction: return "long transaction";
    case DatabaseRecordKind::ObjectPtr: return "object pointer";
    case DatabaseRecordKind::PartialViewingFilter: return "partial viewing filter";
    case DatabaseRecordKind::TableGeometry: {
      // The start value is a std::size_t because std::accumulate sums in the type of that
      // argument; a plain 0 would add up in int. Cells with 3 and 2 geometries give 5, and no
      // cells give 0.
      const std::size_t primitives = std::accumulate(
          record.cells.begin(), record.cells.end(), std::size_t{0},
          [](std::size_t sum, const TableGeometryCell& cell) { return sum + cell.geometries.size(); });
      // Rows and columns are stored fields while the cell count is the size of the list, so the
      // text can show when they do not agree.
      return fmt::format("{} rows \u00d7 {} columns; {} cell geometry records; {} primitives", record.rows,
                         record.columns, record.cells.size(), primitives);
    }
  }
  // Reached only when the value matches no case above; the row then ends after the owner part.
  return {};
}

}  // namespace

// The get_if results are dereferenced without a test, which relies on kind() agreeing with the
// stored type. Each case must therefore ask for exactly the type that belongs to its enumerator.
std::optional<ObjectProperty> standard_object_summary(const CadObject& object) {
  switch (object.kind()) {
    case ObjectKind::TableContent: return table_content_row(*object.get_if<TableContent>());
    case ObjectKind::ImageDefinitionReactor: {
      const auto& reactor = *object.get_if<ImageDefinitionReactor>();
      return new_object_property(labelled("Image Reactor", reactor.handle),
                                 fmt::format("owner {}; image {}", format_optional_handle(reactor.owner_handle),
                                             format_optional_handle(reactor.image_handle)));
    }
    case ObjectKind::BookColor: {
      const auto& color = *object.get_if<BookColor>();
      return new_object_property(labelled("Book Color", color.handle),
                                 fmt::format("{} / {} = {}", color.book_name, color.color_name,
                                             debug_text(color.color)));
    }
    // Needs no typed access, since handle and owner can be read from the CadObject itself.
    case ObjectKind::PlaceHolder:
      return new_object_property(labelled("Placeholder", object.handle),
                                 fmt::format("owner {}", format_optional_handle(object.owner_handle)));
    case ObjectKind::FieldList: {
      const auto& list = *object.get_if<FieldList>();
      return new_object_property(labelled("Field List", list.handle),
                                 fmt::format("owner {}; unknown {}; fields [{}]",
                                             format_optional_handle(list.owner_handle), list.flag,
                                             join_handles_wide(list.fields)));
    }
    case ObjectKind::ProxyObject: return proxy_object_row(*object.get_if<ProxyObject>());
    case ObjectKind::UnknownObject: {
      const auto& unknown = *object.get_if<UnknownObject>();
      // One object kind covers two row layouts; the form decides which one can be filled.
      if (unknown.form == UnknownObjectForm::Typed) return registered_class_row(unknown);
      return unknown_object_row(unknown);
    }
    case ObjectKind::DatabaseRecord: {
      const auto& record = *object.get_if<DatabaseRecord>();
      // The title comes from the record's own DXF name, so the different record kinds get
      // different labels from this one case.
      return new_object_property(labelled(record.dxf_name(), record.handle),
                                 fmt::format("owner {}; {}", format_optional_handle(record.owner_handle),
                                             database_record_summary(record)));
    }
    default: return std::nullopt;
  }
}

std::vector<ObjectProperty> standard_object_rows(const Document& document) {
  std::vector<ObjectProperty> rows;
  for (const auto& [handle, object] : document.objects) {
    // An entry of the map may hold no object; skipping it here protects the dereference on the
    // next line.
    if (!object) continue;
    if (auto row = standard_object_summary(*object)) rows.push_back(std::move(*row));
  }
  return rows;
}

}  // namespace vorn::scene
