// The typed values of a FIELD object, read from its collected pairs.
#include "zaruziru/io/dxf/reader/objects/field_readers.hpp"
#include "zaruziru/basic_types/hex_text.hpp"

#include <charconv>

namespace zaruziru::object_reading {

namespace {

// v & (v - 1) clears the lowest set bit, so only a single-bit value gives 0: 8 & 7 is 0, while 6 &
// 5 is 4. Zero would pass that test too and is ruled out first.
bool is_power_of_two_up_to(std::uint32_t v, std::uint32_t limit) { return v != 0 && v <= limit && (v & (v - 1)) == 0; }

std::uint32_t unsigned32_of(std::string_view text) {
  text = trim_dxf_text(text);
  // from_chars accepts no plus sign, so one is removed here; a second sign, as in "+-5", makes the
  // result 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+' || text.front() == '-') return 0;
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  // The whole text has to be digits within 32 bits: "12x" stops early and 4294967296 is out of
  // range, and both give 0.
  if (ec != std::errc{} || end != text.data() + text.size()) return 0;
  return value;
}

}  // namespace

std::int32_t field_int32(std::string_view text) { return parse_int32_text(trim_dxf_text(text)).value_or(0); }

double field_real(std::string_view text) { return parse_dxf_double(trim_dxf_text(text)).value_or(0.0); }

std::uint64_t field_count(std::string_view text) {
  return std::min<std::uint64_t>(parse_count_text(trim_dxf_text(text)).value_or(0), kMaxFieldCount);
}

std::optional<std::size_t> seek_field_code(const std::vector<RawGroupPair>& entries, std::size_t& cursor,
                                           std::int32_t code) {
  while (cursor < entries.size()) {
    // The cursor moves before the test, so skipped entries are used up as well. In codes 5, 91, 90
    // a search for 91 returns 1 and leaves the cursor at 2. Searching for a missing code uses up
    // the rest of the list, and later searches find nothing.
    const std::size_t at = cursor++;
    if (entries[at].code == code) return at;
  }
  return std::nullopt;
}

// Main pairs are searched for with seek_field_code, which may skip others; optional pairs count
// only when they stand exactly at the cursor. That keeps a missing optional pair from swallowing
// entries that belong to what follows.
FieldValue read_field_value(const std::vector<RawGroupPair>& entries, std::size_t& cursor, CadVersion version) {
  FieldValue value;
  const bool new_layout = version >= CadVersion::AC1021;
  auto at_cursor = [&](std::int32_t code) { return cursor < entries.size() && entries[cursor].code == code; };

  // The flags have to be read before the search for 90, which would skip them.
  if (new_layout && at_cursor(93)) value.flags = field_int32(entries[cursor++].text);
  auto type_at = seek_field_code(entries, cursor, 90);
  if (!type_at) return value;
  value.data_type = unsigned32_of(entries[*type_at].text);
  // data_type keeps the number as read, while data_kind is 0 unless it is a single bit up to 512:
  // 16 stays 16, but 3 and 1024 become 0.
  value.data_kind = is_power_of_two_up_to(value.data_type, 512) ? value.data_type : 0;

  // In the newer layout either of the two low flag bits means that no value pairs are read.
  // Searching for them anyway could run into the entries after this value. The older layout reads
  // no flags and goes by the data type alone.
  if (!new_layout || (value.flags & 3) == 0) {
    switch (value.data_type) {
      case 0:
      case 1:
        // The integer of types 0 and 1 is stored in real_value, the same field that type 2 fills.
        if (auto at = seek_field_code(entries, cursor, 91)) value.real_value = field_int32(entries[*at].text);
        break;
      case 2:
        if (auto at = seek_field_code(entries, cursor, 140)) value.real_value = field_real(entries[*at].text);
        break;
      case 4:
      case 512: {
        // A long text comes as code-2 pieces before its last piece of code 1.
        std::string text;
        // Pieces are joined until a code 1 pair ends the text: 2 "ab", 2 "cd", 1 "ef" gives
        // "abcdef". Without a code 1 pair the loop reaches the end of the list and string_value is
        // left unset.
        while (cursor < entries.size()) {
          const RawGroupPair& entry = entries[cursor++];
          if (entry.code == 2) text += entry.text;
          if (entry.code == 1) {
            value.string_value = std::move(text) + entry.text;
            break;
          }
        }
        break;
      }
      case 8:
        if (auto at = seek_field_code(entries, cursor, 92)) value.integer_92 = field_int32(entries[*at].text);
        // The run of 310 pairs sets the number of bytes; the 92 value is kept but does not limit
        // it.
        while (at_cursor(310)) {
          std::vector<std::uint8_t> bytes = lenient_hex_bytes(trim_dxf_text(entries[cursor++].text));
          value.raw_bytes.insert(value.raw_bytes.end(), bytes.begin(), bytes.end());
        }
        break;
      case 16:
      case 32:
        if (auto at = seek_field_code(entries, cursor, 92)) value.integer_92 = field_int32(entries[*at].text);
        if (auto at = seek_field_code(entries, cursor, 11)) value.point.x = field_real(entries[*at].text);
        // Only x is searched for. y must follow it directly, and z must follow y and is read for
        // type 32 only.
        if (at_cursor(21)) value.point.y = field_real(entries[cursor++].text);
        if (value.data_type == 32 && at_cursor(31)) value.point.z = field_real(entries[cursor++].text);
        break;
      case 64:
        if (auto at = seek_field_code(entries, cursor, 330)) value.object_handle = parse_handle_text(entries[*at].text);
        break;
      default: break;
    }
  }

  if (new_layout) {
    if (at_cursor(94)) {
      value.unit_type = field_int32(entries[cursor++].text);
      const auto unit = static_cast<std::uint32_t>(value.unit_type);
      // The cast turns a negative unit type into a large unsigned number, which fails the limit
      // and gives kind 0. Type 12 also gives kind 0, since it has two bits set.
      value.unit_kind = is_power_of_two_up_to(unit, 32) ? unit : 0;
    }
    if (at_cursor(300)) value.format = entries[cursor++].text;
    if (value.unit_type != 12 && at_cursor(302)) value.value_string = entries[cursor++].text;
  }
  return value;
}

}  // namespace zaruziru::object_reading
