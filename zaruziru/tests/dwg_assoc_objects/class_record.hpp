#pragma once

// Class object records for the decoder tests: the body's streams written as a version stores them,
// behind the least common object data, then framed and decoded the way the document builder does.

#include <cstdint>

#include "../dwg_entities_a/entity_record.hpp"

namespace zaruziru::testing_support {

// A class number, as class records carry.
inline constexpr std::uint16_t kClassNumber = 500;

inline constexpr CadVersion kVersionsFrom2000[] = {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                                                   CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032};

// Record handle 0x2A, no extended data, owner 0x10, no reactors, no extension dictionary.
inline void put_common_object_data(DwgRecordParts& p) {
  const CadVersion v = p.version;
  p.data.handle(0, 0x2A);
  p.data.bs(0);
  if (v <= CadVersion::AC1014) {
    p.object_size_at = p.data.count;
    p.data.le(0, 4);
  }
  p.handles.handle(4, 0x10);
  p.data.bl(0);
  if (v <= CadVersion::AC1015) p.handles.handle(3, 0);
  else p.data.bit(true);
  if (v >= CadVersion::AC1027) p.data.bit(false);
}

// Frames the record of `body`, reads its common object data and decodes the body with `decode`,
// which takes the record reader.
template <class Decode>
auto decode_class_record(const EntityBody& body, Decode&& decode) {
  DwgRecordParts p;
  p.version = body.version;
  p.type = kClassNumber;
  put_common_object_data(p);
  p.data.append(body.data);
  if (body.has_strings) p.strings = body.strings;
  p.handles.append(body.handles);
  ObjectsSection section = objects_section_of(body.version, {build_dwg_record(p)});
  auto frame = DwgObjectReader::read_record_frame(section, 0);
  EXPECT_TRUE(frame.has_value());
  DwgObjectReader& r = frame->reader;
  r.read_common_object_data(section, kClassNumber);
  using T = decltype(decode(r));
  Decoded<T> out{decode(r)};
  out.ran_over = r.ran_over();
  out.ends_exactly = r.data.position() == r.data_end;
  return out;
}

}  // namespace zaruziru::testing_support
