#include <fmt/format.h>

#include <algorithm>

#include "zaruziru/io/dwg/codec/crc.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/modular_char.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

namespace {

// The type of a record is read from at most this many of its first bytes.
constexpr std::uint64_t kTypePeekBytes = 32;

struct SizePrefix {
  std::uint64_t record_size = 0;         // MS: bytes of the record
  std::uint64_t handle_stream_size = 0;  // UMC from AC1024: bits of the handle stream
  std::uint64_t record_start = 0;        // the byte after both
};

// MS: 2-byte little-endian words of 15 bits each, least significant first; bit 15 announces another
// word. Reading stops at the end of the data.
std::uint64_t read_modular_short(std::span<const std::uint8_t> data, std::size_t& at) {
  std::uint64_t value = 0;
  unsigned shift = 0;
  while (at < data.size()) {
    const std::uint16_t low = data[at++];
    const std::uint16_t high = at < data.size() ? data[at++] : 0;
    const std::uint16_t word = static_cast<std::uint16_t>(low | (high << 8));
    if (shift < 64) value |= std::uint64_t{word & 0x7FFFu} << shift;
    shift += 15;
    if ((word & 0x8000) == 0) break;
  }
  return value;
}

CadResult<SizePrefix> read_size_prefix(const ObjectsSection& section, std::int64_t offset) {
  const std::span<const std::uint8_t> data = section.bytes();
  if (offset < 0 || static_cast<std::uint64_t>(offset) >= data.size())
    return std::unexpected(CadError::parse(fmt::format("Object offset {} out of range (data len {})", offset, data.size())));
  SizePrefix prefix;
  std::size_t at = static_cast<std::size_t>(offset);
  prefix.record_size = read_modular_short(data, at);
  if (section.version >= CadVersion::AC1024) prefix.handle_stream_size = read_modular_char(data, at);
  prefix.record_start = at;
  return prefix;
}

// Every record is followed by the CRC of its size prefix and its bytes (seed 0xC0C1, low byte first).
// A record whose bytes do not give it was damaged, or its offset points into the middle of other
// data: what it would decode to is made up, so it is refused rather than read.
CadResult<void> check_record_crc(std::span<const std::uint8_t> data, std::int64_t offset, const SizePrefix& prefix) {
  const std::uint64_t end = prefix.record_start + prefix.record_size;
  if (data.size() - end < 2)
    return std::unexpected(CadError::parse(
        fmt::format("Object record at {} has no room for its check value after its {} bytes", offset, prefix.record_size)));
  const auto start = static_cast<std::size_t>(offset);
  const std::uint16_t computed = crc16_update(0xC0C1, data.subspan(start, static_cast<std::size_t>(end) - start));
  const auto stored = static_cast<std::uint16_t>(data[end] | (data[end + 1] << 8));
  if (computed != stored)
    return std::unexpected(CadError::parse(fmt::format(
        "Object record at {} fails its check (CRC 0x{:04X}, stored 0x{:04X}): its bytes are damaged", offset, computed,
        stored)));
  return {};
}

// The data stream's own bits end where the string stream starts, or at its flag bit when the record
// has none.
void locate_strings(DwgObjectReader& reader) {
  BitReader strings = reader.data;
  const std::int64_t start = strings.locate_string_stream(reader.handles_start - 1);
  reader.data_end = strings.has_no_string_stream() ? reader.handles_start - 1 : start;
  reader.strings = std::move(strings);
}

}  // namespace

DwgObjectReader::DwgObjectReader(BitReader data_stream) : data(std::move(data_stream)), version(data.version()) {}

DwgObjectReader DwgObjectReader::data_only(BitReader data_stream) {
  DwgObjectReader reader(std::move(data_stream));
  reader.handles_start = static_cast<std::int64_t>(reader.data.length() * 8);
  reader.data_end = reader.handles_start;
  return reader;
}

CadResult<RecordFrame> DwgObjectReader::read_record_frame(const ObjectsSection& section, std::int64_t offset) {
  auto prefix = read_size_prefix(section, offset);
  if (!prefix) return std::unexpected(std::move(prefix.error()));
  const std::uint64_t data_length = section.size();
  if (prefix->record_size > data_length - prefix->record_start)
    return std::unexpected(CadError::parse(fmt::format("Object record extends past data: offset={}, size={}, data_len={}",
                                                       offset, prefix->record_size, data_length)));
  if (auto checked = check_record_crc(section.bytes(), offset, *prefix); !checked)
    return std::unexpected(std::move(checked.error()));

  const CadVersion version = section.version;
  DwgObjectReader reader(
      BitReader::borrowing(section.bytes(), prefix->record_start, prefix->record_size, version, section.text_encoding));
  RecordFrame frame{reader.data.read_object_type(), std::move(reader)};
  DwgObjectReader& r = frame.reader;
  const auto record_bits = static_cast<std::int64_t>(prefix->record_size * 8);
  if (version >= CadVersion::AC1024) {
    r.handle_stream_size = prefix->handle_stream_size;
    r.handles_start = record_bits - static_cast<std::int64_t>(std::min<std::uint64_t>(prefix->handle_stream_size, INT64_MAX / 2));
    locate_strings(r);
  } else if (version == CadVersion::AC1021) {
    r.handles_start = static_cast<std::int64_t>(r.data.read_raw_long());
    locate_strings(r);
  } else if (version >= CadVersion::AC1015) {
    // The object size in bits follows the type; the common data reads it again.
    BitReader scratch = r.data;
    r.handles_start = static_cast<std::int64_t>(scratch.read_raw_long());
    r.data_end = r.handles_start;
  }
  // Before AC1015 the handle stream's start is known only once the common data reads the size.
  r.handles = r.data;
  r.handles->set_position(r.handles_start);
  return frame;
}

CadResult<std::uint16_t> peek_record_type(const ObjectsSection& section, std::int64_t offset) {
  auto prefix = read_size_prefix(section, offset);
  if (!prefix) return std::unexpected(std::move(prefix.error()));
  if (prefix->record_size == 0 || prefix->record_start >= section.size())
    return std::unexpected(CadError::parse(fmt::format("Object record at {} has no type prefix", offset)));
  const std::uint64_t window = std::min(prefix->record_size, kTypePeekBytes);
  BitReader reader =
      BitReader::borrowing(section.bytes(), prefix->record_start, window, section.version, section.text_encoding);
  if (section.version >= CadVersion::AC1024) return reader.read_object_type();
  return reader.read_bit_short();
}

bool DwgObjectReader::ran_over() const {
  if (data.ran_over()) return true;
  if (handles && handles->ran_over()) return true;
  if (strings && !strings->has_no_string_stream() && strings->ran_over()) return true;
  return data_end > 0 && data.position() > data_end;
}

}  // namespace zaruziru
