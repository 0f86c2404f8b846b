#pragma once

// Object records for the table and object decoder tests: the body written as a version stores it,
// behind the least common object data, then framed and decoded the way the document builder does.

#include <gtest/gtest.h>

#include <cstdint>

#include "../dwg_entities_a/entity_record.hpp"
#include "../dwg_entities_b/entity_body_writers.hpp"

namespace zaruziru::testing_support {

// A record body: data, text and handle streams as the version keeps them.
using ObjectBody = EntityBody;

// The least common object data of the version: no extended data, owner 0x1F, no reactors, no
// extension dictionary.
inline void put_least_common_object_data(DwgRecordParts& p) {
  const CadVersion v = p.version;
  p.data.handle(0, 0x2A);
  p.data.bs(0);  // no extended data
  if (v <= CadVersion::AC1014) {
    p.object_size_at = p.data.count;
    p.data.le(0, 4);
  }
  p.handles.handle(4, 0x1F);  // owner
  p.data.bl(0);               // reactors
  if (v <= CadVersion::AC1015) p.handles.handle(3, 0);
  else p.data.bit(true);
  if (v >= CadVersion::AC1027) p.data.bit(false);  // has DS data
}

// Frames the record of `body`, reads its common object data and decodes its body with `decode`,
// which takes the record reader.
template <class Decode>
auto decode_object(const ObjectBody& body, std::uint16_t type, Decode&& decode) {
  DwgRecordParts p;
  p.version = body.version;
  p.type = type;
  put_least_common_object_data(p);
  p.data.append(body.data);
  if (body.has_strings) p.strings = body.strings;
  p.handles.append(body.handles);
  ObjectsSection section = objects_section_of(body.version, {build_dwg_record(p)});
  auto frame = DwgObjectReader::read_record_frame(section, 0);
  EXPECT_TRUE(frame.has_value());
  DwgObjectReader& r = frame->reader;
  const DwgObjectCommon common = r.read_common_object_data(section, type);
  EXPECT_EQ(common.owner, Handle{0x1F});
  using T = decltype(decode(r));
  Decoded<T> out{decode(r)};
  out.ran_over = r.ran_over();
  out.ends_exactly = r.data.position() == r.data_end;
  return out;
}

}  // namespace zaruziru::testing_support
