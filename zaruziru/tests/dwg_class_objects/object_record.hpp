#pragma once

// Class object records for the decoder tests: the body's streams written as a version stores them,
// behind the least common object data, then framed and decoded the way the document builder does.

#include <cstdint>
#include <string_view>

#include "../dwg_entities_a/entity_record.hpp"

namespace zaruziru::testing_support {

inline constexpr std::uint64_t kRecordHandle = 0x2A;
// A class number, as class records carry.
inline constexpr std::uint16_t kClassType = 500;

// The least common object data of the version: record handle 0x2A, no extended data, owner 0x10,
// no reactors, no extension dictionary.
inline void put_least_common_object_data(DwgRecordParts& p) {
  const CadVersion v = p.version;
  p.data.handle(0, kRecordHandle);
  p.data.bs(0);  // no extended data
  if (v <= CadVersion::AC1014) {
    p.object_size_at = p.data.count;
    p.data.le(0, 4);
  }
  p.handles.handle(4, 0x10);  // owner
  p.data.bl(0);               // reactors
  if (v <= CadVersion::AC1015) p.handles.handle(3, 0);
  else p.data.bit(true);                          // no extension dictionary
  if (v >= CadVersion::AC1027) p.data.bit(false);  // has DS data
}

// The framed record of `body`, behind the least common object data.
inline ObjectsSection object_record_section(const EntityBody& body) {
  DwgRecordParts p;
  p.version = body.version;
  p.type = kClassType;
  put_least_common_object_data(p);
  p.data.append(body.data);
  if (body.has_strings) p.strings = body.strings;
  p.handles.append(body.handles);
  return objects_section_of(body.version, {build_dwg_record(p)});
}

// Frames the record of `body`, reads its common object data and decodes its body with `decode`,
// which takes the record reader.
template <class Decode>
auto decode_object(const EntityBody& body, Decode&& decode) {
  ObjectsSection section = object_record_section(body);
  auto frame = DwgObjectReader::read_record_frame(section, 0);
  EXPECT_TRUE(frame.has_value());
  DwgObjectReader& r = frame->reader;
  r.read_common_object_data(section, kClassType);
  using T = decltype(decode(r));
  Decoded<T> out{decode(r)};
  out.ran_over = r.ran_over();
  out.ends_exactly = r.data.position() == r.data_end;
  return out;
}

}  // namespace zaruziru::testing_support
