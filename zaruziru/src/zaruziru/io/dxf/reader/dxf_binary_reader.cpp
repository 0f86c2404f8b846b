/*
 * Reads a binary DXF held in memory as a run of group code and value pairs. open checks the start
 * of the data and settles the width of the group codes; after that, each read_raw_pair call
 * decodes one code, picks the value's width from the code's kind, and moves the shared read
 * position past both. Numbers leave with their decimal text and typed value, chunks as hex digits,
 * and strings as views into the data unless they had to be decoded. The base class calls
 * read_raw_pair and keeps the pushed-back pair.
 */
#include "zaruziru/io/dxf/reader/dxf_binary_reader.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/dxf_text_reader.hpp"
#include "zaruziru/io/file_bytes.hpp"

namespace zaruziru {

namespace {

// Both the length of the sentinel and the offset of the first group code.
constexpr std::size_t kSentinelSize = 22;

CadError unexpected_end() { return CadError::io(std::string("unexpected end of file")); }

// Copies the bytes because a value can start at any offset, where a direct load could be
// misaligned. Bytes 2F 04 give the int16 0x042F, 1071, on hosts of either byte order.
template <class T>
T load_le(const char* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) value = std::byteswap(value);
  return value;
}

// The view points into the caller's buffer. The longest int64 text has 20 characters, so 32 are
// enough and the error code can be ignored.
std::string_view format_integer(char (&buffer)[32], std::int64_t v) {
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), v);
  (void)ec;
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

// NaN and infinities get fixed spellings, and the sign of a NaN is dropped. Other values take the
// shortest text that reads back as the same double, at most 24 characters, which fits the buffer.
std::string_view format_double(char (&buffer)[32], double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), v);
  (void)ec;
  return {buffer, static_cast<std::size_t>(end - buffer)};
}

std::string replace_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 8);
  // utf8_next moves `pos` forward itself, so the loop has no step of its own.
  for (std::size_t pos = 0; pos < bytes.size();) utf8_append(out, utf8_next(bytes, pos));
  return out;
}

// Checks the sentinel and the two bytes after it; true for one-byte group codes.
CadResult<bool> check_start(std::string_view data) {
  if (data.size() < kSentinelSize) return std::unexpected(unexpected_end());
  if (data.substr(0, kSentinelSize) != kBinaryDxfSentinel)
    return std::unexpected(CadError::parse("Invalid binary DXF sentinel"));
  if (data.size() < kSentinelSize + 2) return std::unexpected(unexpected_end());
  auto first = static_cast<unsigned char>(data[kSentinelSize]);
  auto second = static_cast<unsigned char>(data[kSentinelSize + 1]);
  // A file that opens with group 0 and the text "SECTION" has bytes 00 53 here when codes take one
  // byte, and 00 00 when they take two. A printable character after the zero therefore means
  // one-byte codes.
  return first == 0 && second >= 32 && second <= 126;
}

}  // namespace

// Tests less than open does: data with these 18 characters but other bytes in the rest of the
// sentinel passes here and is refused there.
bool looks_like_binary_dxf(std::string_view data) { return data.starts_with(kBinaryDxfSentinel.substr(0, 18)); }

CadResult<std::unique_ptr<DxfBinaryReader>> DxfBinaryReader::open(std::string_view data,
                                                                  std::shared_ptr<const FileBytes> owner) {
  auto one_byte = check_start(data);
  if (!one_byte) return std::unexpected(std::move(one_byte.error()));
  // The constructor is private, which rules out std::make_unique.
  return std::unique_ptr<DxfBinaryReader>(new DxfBinaryReader(data, std::move(owner), *one_byte));
}

DxfBinaryReader::DxfBinaryReader(std::string_view data, std::shared_ptr<const FileBytes> owner, bool one_byte_codes)
    : DxfBytePairReader(data, std::move(owner), kSentinelSize), one_byte_codes_(one_byte_codes) {}

CadResult<void> DxfBinaryReader::reset() {
  auto checked = check_start(data_);
  // A failed check leaves the position where it was, but the pushed-back pair and the location are
  // cleared either way. The encoding and the code width stay as they were.
  restart_at(checked ? kSentinelSize : position_);
  if (!checked) return std::unexpected(std::move(checked.error()));
  return {};
}

// Returns a view into the data without the NUL and steps past the NUL. When there is none, the
// rest of the data is the string and the position ends at the end of the data.
std::string_view DxfBinaryReader::read_cstring() {
  const char* start = data_.data() + position_;
  std::size_t left = data_.size() - position_;
  const void* nul = std::memchr(start, '\0', left);
  std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : left;
  position_ += nul ? length + 1 : length;
  return {start, length};
}

DxfPairResult DxfBinaryReader::read_raw_pair() {
  release_passed_bytes();
  location_.byte_offset = position_;
  location_.line.reset();
  const std::size_t size = data_.size();
  // Measures from the current position, which must never pass `size`, or the unsigned difference
  // would wrap round.
  auto has = [&](std::size_t n) { return size - position_ >= n; };

  std::int32_t code;
  if (one_byte_codes_) {
    if (!has(1)) return DxfPairResult(std::in_place, std::nullopt);
    auto b = static_cast<unsigned char>(data_[position_++]);
    // In the one-byte form, 255 announces a two-byte code: FF 2F 04 is code 1071. Data that ends
    // inside such a code is an error, while data that ends before a code is the normal end.
    if (b == 255) {
      if (!has(2)) return std::unexpected(unexpected_end());
      code = load_le<std::int16_t>(data_.data() + position_);
      position_ += 2;
    } else {
      code = b;
    }
  } else {
    if (!has(2)) {
      // A code cut in half by the end of the file ends the stream as well.
      position_ = size;
      return DxfPairResult(std::in_place, std::nullopt);
    }
    code = load_le<std::int16_t>(data_.data() + position_);
    position_ += 2;
  }
  // The format's group codes run from -5 to 1071. A code outside them (a damaged byte of one) gives its
  // value no known form: it is taken as a text, which keeps most damaged pairs in step, and refused,
  // so that the record it is in counts as damaged instead of losing the pair, or a whole record whose
  // group 0 it was, unsaid.
  if (code < -5 || code > dxf_code_tables::kLastTableCode) {
    const std::uint64_t at = location_.byte_offset.value_or(0);
    (void)read_cstring();
    return std::unexpected(
        CadError::parse_fault(CadFault::DxfBinaryCode, fmt::format("Invalid DXF code {} at byte {}", code, at), at, code));
  }

  char buffer[32];
  // Taken after the code was consumed, so `p` stays at the start of the value while position_
  // moves on.
  const char* p = data_.data() + position_;
  // The value as text, and its typed value for the numeric kinds.
  std::string_view text;
  std::string owned;
  DxfValue decoded;
  enum class Form : std::uint8_t { Decoded, View, Owned } form = Form::Decoded;
  switch (value_kind_of_code(code)) {
    case DxfValueKind::Bool: {
      if (!has(1)) return std::unexpected(unexpected_end());
      bool v = *p != 0;
      position_ += 1;
      text = v ? "1" : "0";
      decoded = DxfValue::of_bool(v);
      break;
    }
    // Values of the Byte kind take two bytes here, just as Int16 does.
    case DxfValueKind::Byte:
    case DxfValueKind::Int16: {
      if (!has(2)) return std::unexpected(unexpected_end());
      auto v = load_le<std::int16_t>(p);
      position_ += 2;
      text = format_integer(buffer, v);
      decoded = DxfValue::of_integer(v);
      break;
    }
    case DxfValueKind::Int32: {
      if (!has(4)) return std::unexpected(unexpected_end());
      auto v = load_le<std::int32_t>(p);
      position_ += 4;
      text = format_integer(buffer, v);
      decoded = DxfValue::of_integer(v);
      break;
    }
    case DxfValueKind::Int64: {
      if (!has(8)) return std::unexpected(unexpected_end());
      auto v = load_le<std::int64_t>(p);
      position_ += 8;
      text = format_integer(buffer, v);
      decoded = DxfValue::of_integer(v);
      break;
    }
    case DxfValueKind::Double: {
      if (!has(8)) return std::unexpected(unexpected_end());
      // Loaded as an integer first, because std::byteswap takes integers only.
      auto v = std::bit_cast<double>(load_le<std::uint64_t>(p));
      position_ += 8;
      text = format_double(buffer, v);
      decoded = DxfValue::of_double(v);
      break;
    }
    case DxfValueKind::BinaryChunk: {
      if (!has(1)) return std::unexpected(unexpected_end());
      auto n = static_cast<unsigned char>(*p);
      // The length byte is not consumed yet, so it is counted along with the `n` bytes after it.
      if (!has(1 + std::size_t{n})) return std::unexpected(unexpected_end());
      static constexpr char kDigits[] = "0123456789ABCDEF";
      std::string hex(std::size_t{n} * 2, '0');
      for (std::size_t i = 0; i < n; ++i) {
        auto b = static_cast<unsigned char>(p[1 + i]);
        // High half first: byte 0xAF becomes "AF", and a full chunk of 255 bytes gives 510 digits.
        hex[2 * i] = kDigits[b >> 4];
        hex[2 * i + 1] = kDigits[b & 15];
      }
      position_ += 1 + std::size_t{n};
      owned = std::move(hex);
      form = Form::Owned;
      break;
    }
    default: {
      text = kept_value(code, read_cstring());
      // Text that is already valid UTF-8 stays a view even when an encoding is set; the encoding
      // is used only for the rest.
      if (is_ascii_text(text) || is_valid_utf8(text)) {
        form = Form::View;
      } else {
        owned = encoding_ ? decode_text_with_bom(text, *encoding_) : replace_invalid_utf8(text);
        form = Form::Owned;
      }
      // Names and texts of a file before AC1021 hold the characters of no code page as escapes.
      if (code_page_escapes_ && value_kind_of_code(code) != DxfValueKind::Handle && holds_code_page_escape(text)) {
        // Escapes are expanded after the decoding above, so they are taken from the decoded text
        // if there is one. Handles are left out of this step.
        owned = decode_code_page_escapes(form == Form::Owned ? std::string_view(owned) : text);
        form = Form::Owned;
      }
      break;
    }
  }

  switch (form) {
    case Form::Decoded:
      track_record_state(location_, code, text);
      return DxfPairResult(std::in_place, std::in_place, DxfPair::DecodedTag{}, code, text, decoded);
    case Form::View:
      track_record_state(location_, code, text);
      return DxfPairResult(std::in_place, std::in_place, DxfPair::ViewTag{}, code, text);
    case Form::Owned:
      break;
  }
  // Must come before the return, which moves `owned` away.
  track_record_state(location_, code, owned);
  return DxfPairResult(std::in_place, std::in_place, DxfPair::OwnedTag{}, code, std::move(owned));
}

}  // namespace zaruziru
