// FIELD and FIELDLIST records.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/dxf/writer/records/group_values.hpp"
#include "zaruziru/io/dxf/writer/records/shared_value_records.hpp"

namespace zaruziru {

// Writes a field with its links, evaluation state and values, and the list that gathers fields by
// handle. Both overloads start with the object head and then a subclass marker, and put a count
// ahead of each run of handles or entries, so an empty run is written as a count of 0.
void write_object_record(ObjectSection& o, const Field& field) {
  DxfStreamWriter& w = o.w;
  const CadVersion version = o.section.version;
  o.head("FIELD", field, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbField");
  w.write_string(1, field.evaluator_id);
  w.write_string(2, field.field_code);
  // Group 4 goes only into files older than AC1021; from that version on the format string is left
  // out.
  if (!o.section.at_least(CadVersion::AC1021)) w.write_string(4, field.format);
  w.write_i32(90, static_cast<std::int32_t>(field.child_fields.size()));
  for (Handle h : field.child_fields) w.write_handle(360, h);
  w.write_i32(97, static_cast<std::int32_t>(field.objects.size()));
  for (Handle h : field.objects) w.write_handle(331, h);
  w.write_i32(91, field.evaluation_options);
  w.write_i32(92, field.filing_options);
  w.write_i32(94, field.state_flags);
  w.write_i32(95, field.evaluation_status);
  w.write_i32(96, field.evaluation_error_code);
  w.write_string(300, field.evaluation_error_message);
  write_acvalue(w, version, acvalue_fields(field.value));
  w.write_i32(93, static_cast<std::int32_t>(field.data.size()));
  // Each entry is a key under 6 followed directly by its value, written by the same helper as the
  // field's own value above. The count under 93 is therefore the number of pairs, not of groups.
  for (const FieldDataEntry& entry : field.data) {
    w.write_string(6, entry.key);
    write_acvalue(w, version, acvalue_fields(entry.value));
  }
  w.write_string(301, field.value_format);
  w.write_i32(98, field.value_format_length);
}

// The count, flag and handles belong to the AcDbIdSet part. The AcDbFieldList marker closes the
// record with no groups of its own, so it has to stay after the handles.
void write_object_record(ObjectSection& o, const FieldList& list) {
  DxfStreamWriter& w = o.w;
  o.head("FIELDLIST", list, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbIdSet");
  w.write_i32(90, static_cast<std::int32_t>(list.fields.size()));
  w.write_bool(290, list.flag);
  for (Handle h : list.fields) w.write_handle(330, h);
  w.write_string(100, "AcDbFieldList");
}

}  // namespace zaruziru
