// ACAD_PROXY_ENTITY records: a proxy entity kept from a file, and a registered class that only this
// library reads back as such, carried whole inside a proxy.
#include <algorithm>
#include <limits>
#include <vector>

#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"
#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/extended_entity_writer.hpp"
#include "zaruziru/io/dxf/writer/records/group_values.hpp"

namespace zaruziru {

namespace {

constexpr std::int32_t kProxyEntityClassId = 498;
constexpr std::int32_t kProxyApplicationClassId = 499;

std::int32_t bits_of(std::size_t bytes) {
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(std::uint64_t{bytes} * 8, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// A proxy entity kept from a file, written back with its graphics, data and references.
void write_extended_class(const ExtendedClassWriter& x, const ProxyEntityData& d) { write_proxy_groups(x.s, d); }

void write_proxy_groups(DxfSectionWriter& s, const ProxyEntityData& d) {
  DxfStreamWriter& w = s.writer;
  w.write_string(100, "AcDbProxyEntity");
  w.write_i32(90, static_cast<std::int32_t>(d.class_id));
  // The class by its place in the CLASSES section written, which may differ from the source's; in
  // every version, as AC1032 proxy objects give it too.
  const auto written = s.written_class(d.application_class_id);
  w.write_i32(91, static_cast<std::int32_t>(written ? written->number : d.application_class_id));
  if (s.at_least(CadVersion::AC1032)) {
    w.write_i16(71, static_cast<std::int16_t>(d.format_version));
    w.write_i32(97, static_cast<std::int32_t>(d.maintenance_version));
  } else {
    w.write_i32(95, static_cast<std::int32_t>((d.format_version & 0xFFFFu) | (d.maintenance_version << 16)));
  }
  w.write_i16(70, d.data_in_dxf_form ? 1 : 0);
  const std::vector<std::uint8_t> graphics = join_binary_chunks(d.graphics);
  if (s.at_least(CadVersion::AC1024)) {
    w.write_i64(160, static_cast<std::int64_t>(graphics.size()));
  } else {
    w.write_i32(92, count_of(graphics.size()));
  }
  w.write_binary_chunks(310, graphics);
  // From AC1021 a record keeps its texts in a stream of their own, which the file carries apart
  // from the data. Texts of a proxy read from such a file are kept for any version written.
  const bool split_streams = s.at_least(CadVersion::AC1021);
  if (split_streams || d.further_data.total_bit_count > 0) {
    w.write_i64(162, d.further_data.total_bit_count);
    w.write_binary_chunks(311, join_binary_chunks(d.further_data));
  }
  const std::vector<std::uint8_t> data = join_binary_chunks(d.entity_data);
  if (split_streams) {
    w.write_i64(161, d.entity_data.total_bit_count);
  } else {
    w.write_i32(93, static_cast<std::int32_t>(d.entity_data.total_bit_count));
  }
  w.write_binary_chunks(310, data);
  write_typed_handle_list(w, d.object_ids);
}

void write_registered_class_proxy(const ExtendedClassWriter& x, const RegisteredClassData& data) {
  const RegisteredClassPayload& payload = data.payload;
  const std::vector<std::uint8_t> bytes = join_binary_chunks(
      encode_registered_class_payload(payload.first_name, payload.second_name, payload.entries, payload.data));
  x.w.write_string(0, "ACAD_PROXY_ENTITY");
  const Handle handle = x.s.record_handle(&x.e, x.e.handle());
  if (x.e.common.extra().proxy_graphics) {
    x.s.write_entity_head(x.e.common, handle, x.owner);
  } else {
    // A proxy says how long its graphics are, also when it has none.
    CommonEntityData common = x.e.common;
    common.extra_mut().proxy_graphics.emplace();
    x.s.write_entity_head(common, handle, x.owner);
  }
  x.w.write_string(100, "AcDbProxyEntity");
  x.w.write_i32(90, kProxyEntityClassId);
  if (!x.s.at_least(CadVersion::AC1032)) x.w.write_i32(91, kProxyApplicationClassId);
  x.w.write_i32(95, 0);
  x.w.write_i16(70, 0);
  x.w.write_i32(93, bits_of(bytes.size()));
  x.w.write_binary_chunks(310, bytes);
  write_typed_handle_list(x.w, data.object_ids);
}
}  // namespace zaruziru
