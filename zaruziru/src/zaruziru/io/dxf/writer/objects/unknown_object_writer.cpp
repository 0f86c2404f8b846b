// The objects kept without a model of their own: registered-class objects with their typed values,
// and unknown objects with the pairs they were read with.
#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/dxf/writer/records/group_values.hpp"

namespace zaruziru {

namespace {

// The proxy class id under which a registered-class payload travels.
constexpr std::int32_t kRegisteredClassProxyId = 499;

// A typed object goes out under its own name only when the DXF reader reads that name back into
// the same typed form; any other, and one that carries references of a proxy, travels as the
// registered-class payload of a proxy object.
bool needs_proxy_form(const UnknownObject& object) {
  if (object.raw_bytes || !object.object_references.empty()) return true;
  return object_reading::find_object_reader(object.type_name) != object_reading::read_unknown_object_record;
}

void write_registered_class_proxy(ObjectSection& o, const UnknownObject& object) {
  DxfStreamWriter& w = o.w;
  o.head("ACAD_PROXY_OBJECT", object, ObjectHead::Full);
  w.write_string(100, "AcDbProxyObject");
  w.write_i32(90, kRegisteredClassProxyId);
  if (!o.section.at_least(CadVersion::AC1032)) w.write_i32(91, kRegisteredClassProxyId);
  w.write_i32(95, 0);
  w.write_i16(70, 0);
  ChunkedData raw;
  if (object.raw_bytes)
    raw = split_binary_chunks(*object.raw_bytes, static_cast<std::uint32_t>(object.raw_bytes->size() * 8), 0);
  const ChunkedData payload = encode_registered_class_payload(object.type_name, object.class_name, object.values, raw);
  w.write_i32(93, static_cast<std::int32_t>(payload.total_bit_count));
  w.write_binary_chunks(310, join_binary_chunks(payload));
  write_typed_handle_list(w, object.object_references);
}

}  // namespace

void write_object_record(ObjectSection& o, const UnknownObject& object) {
  DxfStreamWriter& w = o.w;
  if (object.form == UnknownObjectForm::Typed) {
    if (needs_proxy_form(object)) return write_registered_class_proxy(o, object);
    o.head(object.type_name, object, ObjectHead::Full);
    write_group_value_list(w, object.values);
    write_typed_handle_list(w, object.object_references);
    return;
  }
  if (!object.pairs && is_dwg_class_record(object)) return write_dwg_class_record_as_proxy(o, object);
  // The pairs stand as they were read after the head; the section leaves out an object that has none.
  o.head(object.type_name, object, ObjectHead::Full);
  if (object.pairs)
    for (const RawGroupPair& pair : *object.pairs) w.write_escaped_string(pair.code, pair.text);
}

}  // namespace zaruziru
