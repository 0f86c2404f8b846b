/*
 * Converts a pair into a typed payload entry, choosing the stored type by the group code alone. A
 * number that does not convert still gives an entry, holding zero or false, so the entry's place
 * among its neighbours is kept.
 */
#include "zaruziru/io/dxf/reader/records/group_values.hpp"

#include <string>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/basic_types/hex_text.hpp"

namespace zaruziru {

ClassPayloadEntry group_value_from_pair(std::string_view subclass, const DxfPair& pair) {
  ClassPayloadEntry entry;
  entry.text = std::string(subclass);
  entry.group_code = pair.raw_code;
  // Read once at 64 bits and narrowed by a cast in the smaller cases, so an integer of 300 would
  // be stored as 44 in the Byte case.
  const auto integer = pair.value.as_i64().value_or(0);
  switch (value_kind_of_code(pair.raw_code)) {
    case DxfValueKind::Bool: entry.value = pair.value.as_bool().value_or(false); break;
    case DxfValueKind::Byte: entry.value = static_cast<std::uint8_t>(integer); break;
    case DxfValueKind::Int16: entry.value = static_cast<std::int16_t>(integer); break;
    case DxfValueKind::Int32: entry.value = static_cast<std::int32_t>(integer); break;
    case DxfValueKind::Int64: entry.value = integer; break;
    case DxfValueKind::Double: entry.value = pair.value.as_double().value_or(0.0); break;
    case DxfValueKind::BinaryChunk: entry.value = lenient_hex_bytes(pair.trimmed_text()); break;
    case DxfValueKind::Handle: entry.value = parse_handle_text(pair.value_text()); break;
    default: entry.value = pair.text(); break;
  }
  return entry;
}

}  // namespace zaruziru
