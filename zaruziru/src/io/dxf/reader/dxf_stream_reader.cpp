/*
 * Caps reservations by the pairs still left to read, and keeps a read location's record name and
 * handle in step with the pairs.
 */
#include "io/dxf/reader/dxf_stream_reader.hpp"

#include <algorithm>

#include "document/handle.hpp"

namespace zaruziru {

std::size_t bounded_reserve(std::int64_t count, const DxfStreamReader& stream) {
  if (count <= 0) return 0;
  // A count of 1000000 with 20 pairs left reserves room for 20.
  std::uint64_t bound = stream.max_pairs_left();
  return static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), bound));
}

void track_record_state(DxfReadLocation& location, const DxfPair& pair) {
  track_record_state(location, pair.raw_code, pair.value_text());
}

void track_record_state(DxfReadLocation& location, std::int32_t raw_code, std::string_view text) {
  switch (raw_code) {
    case 0:
      // Reuse the string's storage: records are named on every group 0 pair.
      if (!location.record_name) location.record_name.emplace();
      location.record_name->assign(text);
      // The previous record's handle must not be reported under the new name.
      location.handle.reset();
      break;
    case 5:
      // DIMSTYLE records give their handle under 105, so group 5 is not taken as one.
      if (location.record_name && *location.record_name == "DIMSTYLE") break;
      location.handle = Handle::from_hex_digits(trim_dxf_text(text));
      break;
    case 105:
      location.handle = Handle::from_hex_digits(trim_dxf_text(text));
      break;
    default:
      break;
  }
}

}  // namespace zaruziru
