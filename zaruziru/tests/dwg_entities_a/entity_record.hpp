#pragma once

// Entity records for the decoder tests: the body's data, text and handle streams written as a
// version stores them, behind the least common entity data, then framed and decoded the way the
// document builder does.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "../support/dwg_record_builder.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru::testing_support {

// The body of one entity record.
struct EntityBody {
  CadVersion version = CadVersion::AC1018;
  BitPacker data;
  BitPacker strings;
  BitPacker handles;
  bool has_strings = false;

  explicit EntityBody(CadVersion v) : version(v) {}
  std::uint8_t family() const { return version_family(version); }

  // T: in the string stream from AC1021, else in the data.
  EntityBody& text(std::string_view s) {
    if (version >= CadVersion::AC1021) {
      strings.tu(s);
      has_strings = true;
    } else {
      data.tv(s);
    }
    return *this;
  }
  // H in the handle stream, as an absolute reference.
  EntityBody& handle(std::uint64_t value) {
    handles.handle(5, value);
    return *this;
  }
};

// What decoding a record gave, and how the reader ended.
template <class T>
struct Decoded {
  T value;
  bool ran_over = false;
  bool ends_exactly = false;  // the data stream stopped exactly where the record's data ends
};

// The least common entity data of the version: no extended data or graphics, entity mode 2 (no
// owner), no reactors, no extension dictionary, colour index 7, linetype scale 1.
inline void put_least_common_entity_data(DwgRecordParts& p) {
  const CadVersion v = p.version;
  p.data.handle(0, 0x2A);
  p.data.bs(0);     // no extended data
  p.data.bit(false);  // no graphics
  if (v <= CadVersion::AC1014) {
    p.object_size_at = p.data.count;
    p.data.le(0, 4);
  }
  p.data.bits(2, 2);  // entity mode
  p.data.bl(0);       // reactors
  if (v <= CadVersion::AC1015) p.handles.handle(4, 0);
  else p.data.bit(true);
  if (v >= CadVersion::AC1027) p.data.bit(false);  // has DS data
  if (v <= CadVersion::AC1014) {
    p.handles.handle(5, 0x10);  // layer
    p.data.bit(true);           // linetype by layer
  }
  if (v <= CadVersion::AC1015) p.data.bit(true);  // no links
  p.data.bs(7);
  p.data.bd(1.0);
  if (v <= CadVersion::AC1014) {
    p.data.bs(0);
    return;
  }
  p.handles.handle(5, 0x10);  // layer
  p.data.bits(0, 2);          // linetype flags
  if (v >= CadVersion::AC1021) p.data.bits(0, 2).byte(0);  // material, shadow
  p.data.bits(0, 2);  // plot style
  if (v >= CadVersion::AC1024) p.data.bits(0, 3);  // visual styles
  p.data.bs(0);
  p.data.byte(0x1D);
}

// Frames the record of `body`, reads its common entity data and decodes its body with `decode`,
// which takes the record reader.
template <class Decode>
auto decode_entity(const EntityBody& body, std::uint16_t type, Decode&& decode) {
  DwgRecordParts p;
  p.version = body.version;
  p.type = type;
  put_least_common_entity_data(p);
  p.data.append(body.data);
  if (body.has_strings) p.strings = body.strings;
  p.handles.append(body.handles);
  ObjectsSection section = objects_section_of(body.version, {build_dwg_record(p)});
  auto frame = DwgObjectReader::read_record_frame(section, 0);
  EXPECT_TRUE(frame.has_value());
  DwgObjectReader& r = frame->reader;
  r.read_common_entity_data(section, type);
  using T = decltype(decode(r));
  Decoded<T> out{decode(r)};
  out.ran_over = r.ran_over();
  out.ends_exactly = r.data.position() == r.data_end;
  return out;
}

}  // namespace zaruziru::testing_support

namespace zaruziru::testing_support {

// DD: the shortest form that turns `default_value` into `value`: the code alone, the low 4 bytes,
// bytes 4 and 5 then the low 4 bytes, or all 8.
inline void put_dd(BitPacker& b, double default_value, double value) {
  const std::uint64_t d = std::bit_cast<std::uint64_t>(default_value);
  const std::uint64_t v = std::bit_cast<std::uint64_t>(value);
  if (d == v) {
    b.bits(0, 2);
  } else if ((d >> 32) == (v >> 32)) {
    b.bits(1, 2).le(v, 4);
  } else if ((d >> 48) == (v >> 48)) {
    b.bits(2, 2).le(v >> 32, 2).le(v, 4);
  } else {
    b.bits(3, 2).le(v, 8);
  }
}

inline void put_raw_point2(BitPacker& b, const Vector2& p) { b.rd(p.x).rd(p.y); }

}  // namespace zaruziru::testing_support
