/*
 * Holds what both forms of the pair reader share. While a pair is being read, kept_value shortens
 * an overlong text and stores a message about it, built from the current location, until
 * take_cut_values fetches it. track_record_state then keeps that location's record name and handle
 * up to date from the pairs that pass.
 */
#include "zaruziru/io/dxf/reader/dxf_stream_reader.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

std::size_t bounded_reserve(std::int64_t count, const DxfStreamReader& stream) {
  // A negative count has to stop here: cast to unsigned it would become huge and reserve the whole
  // bound. A count of 1,000,000 with 200 pairs left gives 200.
  if (count <= 0) return 0;
  std::uint64_t bound = stream.max_pairs_left();
  return static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(count), bound));
}

std::string_view DxfStreamReader::kept_value(std::int32_t code, std::string_view text) {
  if (text.size() <= kLongestValueBytes) return text;
  // text[kept] is the first byte dropped. If a two-byte character straddles the limit, that byte
  // is a continuation byte, and kept goes back from 262144 to 262143 to drop the character whole.
  std::size_t kept = kLongestValueBytes;
  // Back to the start of the sequence the cut falls in (a UTF-8 sequence has at most 3 continuation bytes).
  for (int i = 0; i < 3 && kept > 0 && (static_cast<unsigned char>(text[kept]) & 0xC0) == 0x80; ++i) --kept;
  const DxfReadLocation at = location();
  const std::string where = at.line ? fmt::format("line {}", *at.line)
                                    : fmt::format("byte {}", at.byte_offset.value_or(0));
  const std::string record =
      at.record_name ? fmt::format(" of the {} record{}", *at.record_name,
                                   at.handle ? fmt::format(" (handle {})", at.handle->to_hex()) : std::string())
                     : std::string();
  cut_values_.push_back(fmt::format("The value of group {}{} at {} holds {} bytes: only its first {} are read, more "
                                    "than the longest text of a drawing takes",
                                    code, record, where, text.size(), kept));
  return text.substr(0, kept);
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
      // Without this, a record that has no handle would be reported under the handle of the one
      // before it.
      location.handle.reset();
      break;
    case 5:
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
