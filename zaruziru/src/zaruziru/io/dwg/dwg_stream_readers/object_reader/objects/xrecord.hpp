#pragma once

// XRECORD records: an application's group-code/value data as raw bytes, decoded into typed items,
// and the object handles that follow them.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

// The value of one item; the alternative's index is the kind: 0 text, 1 real, 2 short, 3 long,
// 4 long long, 5 byte, 6 boolean, 7 handle, 8 point, 9 byte chunk.
using DwgXRecordValue = std::variant<std::string, double, std::int16_t, std::int32_t, std::int64_t, std::uint8_t, bool,
                                     Handle, Vector3, std::vector<std::uint8_t>>;

struct DwgXRecordItem {
  std::int32_t code = 0;  // the 16-bit group code, signed
  DwgXRecordValue value;

  bool operator==(const DwgXRecordItem&) const = default;
};

struct DwgXRecordHandle {
  Handle handle;
  std::uint8_t reference_kind = 0;  // 1 to 4 for the reference codes 2 to 5, else 0

  bool operator==(const DwgXRecordHandle&) const = default;
};

struct DwgXRecord {
  std::vector<std::uint8_t> data;  // the raw data bytes
  std::vector<DwgXRecordItem> items;
  std::vector<DwgXRecordHandle> handles;
  std::uint32_t data_size = 0;  // the data bytes actually read
  std::int16_t cloning_flag = 0;  // 0 when not read
  bool items_exact = false;       // the items were decoded exactly to the last data byte
};

// The items of XRECORD data bytes, up to the first group code outside the known ranges or the first
// value that does not fit; `exact` tells whether the last item ended on the last byte. Texts are
// UTF-16 from AC1021, before that bytes of the code page each text names. `item_ends`, when given,
// receives the offset just past each item.
std::vector<DwgXRecordItem> decode_xrecord_items(std::span<const std::uint8_t> data, CadVersion version, bool& exact,
                                                 std::vector<std::size_t>* item_ends = nullptr);

DwgXRecord read_xrecord(DwgObjectReader& r);

}  // namespace zaruziru
