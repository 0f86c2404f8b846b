/*
 * Checks DXF text in one pass over pairs of lines, a group code and its value, while tracking the
 * current section and record. Handles, owner references and the handle seed are collected on the
 * way and compared with each other after the last pair, since an owner may be defined later than
 * the reference to it. verify_saved_dxf chooses the text to check and verify_text does the work,
 * stopping at the first problem. The collected record names are views into that text, which has to
 * outlive the check.
 */
#include "io/save/save_verification.hpp"

#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::io {

namespace {

// The lines of the text one by one: split at line feeds, one carriage return before a line feed
// dropped, and no empty line after a final line feed.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}

  // The text "0\r\nEOF\n" gives "0", then "EOF", then nothing. An empty line in between is
  // returned as an empty view, which differs from the end of the text.
  std::optional<std::string_view> next() {
    if (pos_ >= text_.size()) return std::nullopt;
    const char* start = text_.data() + pos_;
    const void* found = std::memchr(start, '\n', text_.size() - pos_);
    std::size_t length = found ? static_cast<std::size_t>(static_cast<const char*>(found) - start) : text_.size() - pos_;
    // The position moves by the full length before the carriage return is cut off; the other way
    // round the next line would start too early.
    pos_ += length + (found ? 1 : 0);
    if (found && length > 0 && start[length - 1] == '\r') --length;
    return std::string_view(start, length);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// A signed 32-bit decimal group code with an optional sign.
std::optional<std::int32_t> parse_group_code(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Refuses an empty line and a lone sign alike.
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping here keeps a long run of digits from overflowing the 64-bit value. 2^31 itself may
    // pass, because "-2147483648" is valid; without the minus sign the range check below refuses
    // it.
    if (value > std::int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

bool is_checked_section(std::string_view section) {
  return section == "TABLES" || section == "BLOCKS" || section == "ENTITIES" || section == "OBJECTS";
}

SaveCheckFinding finding(std::string_view key) { return SaveCheckFinding(std::string(key), {}); }
SaveCheckFinding finding(std::string_view key, std::string_view record) {
  return SaveCheckFinding(std::string(key), {{"record", std::string(record)}});
}

std::expected<void, SaveCheckFinding> verify_text(std::string_view text) {
  LineCursor lines(text);
  std::string_view record;
  std::optional<std::string_view> section;
  bool end_record = false;
  bool at_handle_seed = false;
  // A draw-order table lists its entries as pairs of an entity (331) and the handle it sorts as
  // (5): only its first code 5 is its own handle; the others name handles of other records.
  bool record_has_handle = false;
  std::optional<std::uint64_t> handle_seed;
  std::unordered_map<std::uint64_t, std::string_view> handles;
  // Room for one handle per 256 bytes of text, plus 16, to save rehashing while the map grows.
  handles.reserve(text.size() / 256 + 16);
  std::vector<std::pair<std::uint64_t, std::string_view>> owners;

  for (;;) {
    const std::optional<std::string_view> code_line = lines.next();
    if (!code_line) break;
    const std::optional<std::string_view> value_line = lines.next();
    if (!value_line) return std::unexpected(finding("save.checkIncompleteRecord"));
    const std::optional<std::int32_t> code = parse_group_code(zaruziru::trim_unicode_whitespace(*code_line));
    if (!code) return std::unexpected(finding("save.checkBadGroupCode"));
    const std::string_view value = zaruziru::trim_unicode_whitespace(*value_line);

    if (*code == 0) {
      record = value;
      record_has_handle = false;
      // The loop does not stop at EOF, so lines after it must still form valid pairs; a single
      // extra blank line is an incomplete record.
      if (value == "EOF") end_record = true;
      if (value == "ENDSEC") section.reset();
      continue;
    }
    if (*code == 2 && record == "SECTION") {
      section = value;
      continue;
    }
    if (!section) continue;
    if (*section == "HEADER") {
      if (*code == 9) {
        // The flag holds until the next code 9 names another header variable, so a code 5 is taken
        // as the seed only under $HANDSEED.
        at_handle_seed = value == "$HANDSEED";
      } else if (*code == 5 && at_handle_seed) {
        auto seed = parse_handle_hex(value);
        if (!seed) return std::unexpected(std::move(seed.error()));
        handle_seed = *seed;
      }
      continue;
    }
    if (!is_checked_section(*section)) continue;
    const bool sort_key = *code == 5 && record_has_handle && record == "SORTENTSTABLE";
    if ((*code == 5 && !sort_key) || (*code == 105 && record == "DIMSTYLE")) {
      record_has_handle = true;
      auto handle = parse_handle_hex(value);
      if (!handle) return std::unexpected(std::move(handle.error()));
      if (*handle == 0) return std::unexpected(finding("save.checkZeroHandle", record));
      // try_emplace leaves an existing entry as it is, so on a duplicate it->second still names
      // the first record.
      const auto [it, inserted] = handles.try_emplace(*handle, record);
      if (!inserted) return std::unexpected(SaveCheckFinding(
            "save.checkDuplicateHandle", {{"first", std::string(it->second)}, {"second", std::string(record)}}));
    } else if (sort_key) {
      // A sort handle must be well formed but is not entered in the map, where it could clash with
      // the handle of the record it repeats.
      if (auto handle = parse_handle_hex(value); !handle) return std::unexpected(std::move(handle.error()));
    } else if (*code == 330) {
      auto owner = parse_handle_hex(value);
      if (!owner) return std::unexpected(std::move(owner.error()));
      // A zero owner means there is none, so it is not looked up later.
      if (*owner != 0) owners.emplace_back(*owner, record);
    }
  }

  if (!end_record) return std::unexpected(finding("save.checkMissingEof"));
  for (const auto& [owner, in_record] : owners)
    if (!handles.contains(owner)) return std::unexpected(finding("save.checkBadOwner", in_record));
  // Without a seed or any handles there is nothing to compare. With a largest handle of 2F, the
  // seed has to be at least 30 (hexadecimal).
  if (handle_seed && !handles.empty()) {
    std::uint64_t largest = 0;
    for (const auto& entry : handles) largest = std::max(largest, entry.first);
    if (largest >= *handle_seed) return std::unexpected(finding("save.checkBadHandleSeed"));
  }
  return {};
}

}  // namespace

std::expected<std::uint64_t, SaveCheckFinding> parse_handle_hex(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::unexpected(finding("save.checkBadHandle"));
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = zaruziru::hex_digit_value(c);
    // The top four bits must be free before the shift, or digits would be lost. The limit is on
    // the value, not the length: leading zeros are accepted, while 1 followed by sixteen zeros is
    // refused.
    if (digit < 0 || value > (UINT64_MAX >> 4)) return std::unexpected(finding("save.checkBadHandle"));
    value = (value << 4) | static_cast<std::uint64_t>(digit);
  }
  return value;
}

std::expected<void, SaveCheckFinding> verify_saved_dxf(std::span<const std::uint8_t> bytes) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Valid UTF-8 is checked where it lies; only a file with invalid sequences is copied with them
  // replaced.
  if (zaruziru::is_valid_utf8(raw)) return verify_text(raw);
  // The copy lives until verify_text returns; a finding holds its own strings, so it stays valid
  // after that.
  const std::string text = zaruziru::decode_text(raw, zaruziru::TextEncoding::Utf8);
  return verify_text(text);
}

}  // namespace vorn::io
