// ACAD_PROXY_OBJECT records of the proxies kept from a file, with their data and references.
#include <span>
#include <vector>

#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/document/document.hpp"
#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/dxf/writer/records/group_values.hpp"

namespace zaruziru {

namespace {

// What a proxy record carries, from either record that keeps one.
struct ProxyParts {
  std::int32_t proxy_class_id = 0;
  std::int32_t application_class_id = 0;
  std::uint32_t drawing_version = 0;
  std::uint32_t maintenance_version = 0;
  bool data_written_as_dxf = false;
  std::uint32_t bit_count = 0;
  std::span<const std::uint8_t> bytes;
  // The bits of a DWG record's string stream (AC1021 and later), which the file carries apart.
  const ChunkedData* texts = nullptr;
  std::span<const ObjectReference> references;
};

void write_proxy(ObjectSection& o, const CadObject& object, const ProxyParts& p) {
  DxfStreamWriter& w = o.w;
  // The links the object holds itself, else those the drawing keeps beside it.
  o.head("ACAD_PROXY_OBJECT", object, ObjectHead::HeldLinks);
  w.write_string(100, "AcDbProxyObject");
  w.write_i32(90, p.proxy_class_id);
  // The class by its place in the CLASSES section written, which may differ from the source's. AC1032
  // files give it too, before the two version groups (2018/Constraints.dxf).
  const auto written = p.application_class_id >= 0 ? o.section.written_class(p.application_class_id) : std::nullopt;
  w.write_i32(91, written ? static_cast<std::int32_t>(written->number) : p.application_class_id);
  if (o.section.at_least(CadVersion::AC1032)) {
    w.write_i16(71, static_cast<std::int16_t>(p.drawing_version));
    w.write_i32(97, static_cast<std::int32_t>(p.maintenance_version));
  } else {
    w.write_i32(95, static_cast<std::int32_t>((p.drawing_version & 0xFFFFu) | (p.maintenance_version << 16)));
  }
  w.write_i16(70, p.data_written_as_dxf ? 1 : 0);
  if (p.texts && p.texts->total_bit_count > 0 && o.section.at_least(CadVersion::AC1021)) {
    w.write_i64(162, p.texts->total_bit_count);
    w.write_binary_chunks(311, join_binary_chunks(*p.texts));
    w.write_i64(161, p.bit_count);
  } else {
    w.write_i32(93, static_cast<std::int32_t>(p.bit_count));
  }
  w.write_binary_chunks(310, p.bytes);
  write_typed_handle_list(w, p.references);
}

}  // namespace

void write_object_record(ObjectSection& o, const ProxyObject& proxy) {
  const std::vector<std::uint8_t> bytes = join_binary_chunks(proxy.data);
  write_proxy(o, proxy,
              ProxyParts{.proxy_class_id = proxy.proxy_class_id,
                         .application_class_id = proxy.application_class_id,
                         .drawing_version = proxy.drawing_version,
                         .maintenance_version = proxy.maintenance_version,
                         .data_written_as_dxf = proxy.data_written_as_dxf,
                         .bit_count = proxy.data.total_bit_count,
                         .bytes = bytes,
                         .texts = &proxy.second_data,
                         .references = proxy.object_references});
}


// An object of a class no decoder knows, as a DWG file held it: the proxy of its class carries the
// class's number and format version, its own data and its references.
void write_dwg_class_record_as_proxy(ObjectSection& o, const CadObject& object, const DwgClassRecordData& record) {
  constexpr std::int32_t kProxyClassId = 499;
  const DxfClass* row = o.document.classes.get(record.class_name);
  const std::vector<std::uint8_t> bytes = join_binary_chunks(record.data);
  write_proxy(o, object,
              ProxyParts{.proxy_class_id = kProxyClassId,
                         .application_class_id = row ? row->class_number : -1,
                         .drawing_version = row ? static_cast<std::uint32_t>(row->dwg_version) : 0,
                         .maintenance_version = row ? static_cast<std::uint32_t>(row->maintenance_version) : 0,
                         .bit_count = record.data.total_bit_count,
                         .bytes = bytes,
                         .texts = &record.texts,
                         .references = record.references});
}

void write_dwg_class_record_as_proxy(ObjectSection& o, const UnknownObject& object) {
  write_dwg_class_record_as_proxy(o, object, {object.type_name, object.data, object.texts, object.object_references});
}

}  // namespace zaruziru
