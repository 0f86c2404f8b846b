/*
 * Turns single DXF groups into bytes at the end of an OutputBuffer, which is the only state the
 * operations share. For numbers, handles and texts the group code, not the operation called,
 * decides the form of the value through kind_for. Numbers are built in place: room is reserved,
 * the code and value are put there, and commit_to takes the end pointer. Text under a numeric or
 * binary-chunk code is parsed first and passed on to the operation for that kind.
 */
#include "zaruziru/io/dxf/writer/dxf_binary_writer.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "zaruziru/io/dxf/reader/dxf_pair.hpp"
#include "zaruziru/io/dxf/writer/number_text.hpp"
#include "zaruziru/io/dxf/writer/text_value.hpp"

namespace zaruziru {

namespace {

// Shifting an unsigned copy gives the same byte order on any host and keeps negative values in
// two's complement: code 1071 (0x042F) becomes 2F 04, and the 16-bit value -2 becomes FE FF.
template <class T>
char* put_le(char* p, T value) {
  using U = std::make_unsigned_t<T>;
  auto u = static_cast<U>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return p + sizeof(T);
}

char* put_code(char* p, std::int32_t code) { return put_le(p, static_cast<std::int16_t>(code)); }

// The largest group built in place: two code bytes, the longest number text and its NUL.
constexpr std::size_t kRoom = 2 + dxf_number_text::kMaxNumberChars + 1;

bool is_integer_kind(DxfValueKind kind) {
  return kind == DxfValueKind::Byte || kind == DxfValueKind::Int16 || kind == DxfValueKind::Int32 ||
         kind == DxfValueKind::Int64;
}

// Returns the position after the value and checks no bounds, so the caller must have reserved
// kRoom bytes.
char* put_integer_value(char* p, DxfValueKind kind, std::int64_t value) {
  switch (kind) {
    case DxfValueKind::Bool:
      // One byte: a value that fits keeps its byte (a signed one its low eight bits), others say only
      // whether they are 0.
      *p++ = value >= -128 && value <= 255 ? static_cast<char>(static_cast<std::uint8_t>(value & 0xFF)) : static_cast<char>(value != 0 ? 1 : 0);
      return p;
    case DxfValueKind::Byte:
    case DxfValueKind::Int16: return put_le(p, static_cast<std::int16_t>(value));
    case DxfValueKind::Int32: return put_le(p, static_cast<std::int32_t>(value));
    case DxfValueKind::Int64: return put_le(p, value);
    // A reader expects eight bytes here, so the integer 3 is stored as the bit pattern of 3.0.
    case DxfValueKind::Double: return put_le(p, std::bit_cast<std::uint64_t>(static_cast<double>(value)));
    default: break;
  }
  p = dxf_number_text::format_integer(p, value);
  *p++ = '\0';
  return p;
}

// llround has no defined result for NaN or for values outside the 64-bit range, so these are
// settled first. The limits lie just inside that range, near 9.223e18. Halves round away from
// zero: 2.5 gives 3 and -2.5 gives -3.
std::int64_t double_to_integer(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return std::llround(v);
}

// The kind a value is written as: the code's own. A code outside the value table is read back as a
// NUL-terminated text, so every value under it is written as its text, whatever writer writes it;
// anything else would make the reader lose its place in the file.
DxfValueKind kind_for(std::int32_t code) {
  const DxfValueKind kind = value_kind_of_code(code);
  return kind == DxfValueKind::Unknown ? DxfValueKind::String : kind;
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

void DxfBinaryWriter::write_integer(OutputBuffer& out, std::int32_t code, std::int64_t value) {
  char* p = put_code(out.room(kRoom), code);
  out.commit_to(put_integer_value(p, kind_for(code), value));
}

void DxfBinaryWriter::write_bool(OutputBuffer& out, std::int32_t code, bool value) {
  char* p = put_code(out.room(kRoom), code);
  out.commit_to(put_integer_value(p, kind_for(code), value ? 1 : 0));
}

void DxfBinaryWriter::write_double(OutputBuffer& out, std::int32_t code, double value) {
  char* p = put_code(out.room(kRoom), code);
  const DxfValueKind kind = kind_for(code);
  if (kind == DxfValueKind::Double) {
    out.commit_to(put_le(p, std::bit_cast<std::uint64_t>(value)));
  } else if (is_integer_kind(kind) || kind == DxfValueKind::Bool) {
    out.commit_to(put_integer_value(p, kind, double_to_integer(value)));
  } else {
    p = dxf_number_text::format_double(p, value);
    *p++ = '\0';
    out.commit_to(p);
  }
}

void DxfBinaryWriter::write_handle(OutputBuffer& out, std::int32_t code, Handle handle) {
  char* p = put_code(out.room(kRoom), code);
  const DxfValueKind kind = kind_for(code);
  // Under a numeric code the handle goes out as a number, otherwise as hexadecimal text: handle 16
  // is the number 16 or the text "10".
  if (is_integer_kind(kind) || kind == DxfValueKind::Bool || kind == DxfValueKind::Double) {
    out.commit_to(put_integer_value(p, kind, static_cast<std::int64_t>(handle.value)));
    return;
  }
  p = dxf_number_text::format_hex(p, handle.value);
  *p++ = '\0';
  out.commit_to(p);
}

void DxfBinaryWriter::write_text(OutputBuffer& out, std::int32_t code, std::string_view text,
                                 LegacyTextEncoder* legacy, TextEscapes escapes) {
  const DxfValueKind kind = kind_for(code);
  if (kind == DxfValueKind::Double) {
    const std::string_view t = trim_blanks(text);
    // from_chars leaves its target alone when it finds no number, so blank text gives 0.
    double v = 0.0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    write_double(out, code, v);
    return;
  }
  if (is_integer_kind(kind) || kind == DxfValueKind::Bool) {
    std::string_view t = trim_blanks(text);
    // from_chars takes a minus sign but no plus; without this step "+5" would be written as 0.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    std::int64_t v = 0;
    // Parsing stops at the first character that is no digit, so "12.7" gives 12.
    std::from_chars(t.data(), t.data() + t.size(), v);
    write_integer(out, code, v);
    return;
  }
  if (kind == DxfValueKind::BinaryChunk) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 2);
    auto nibble = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    // Two hex digits make one byte, and the first pair with another character ends the data. A
    // single digit left at the end is not used: "1F2" gives only the byte 0x1F.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
      const int hi = nibble(text[i]);
      const int lo = nibble(text[i + 1]);
      if (hi < 0 || lo < 0) break;
      bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    write_binary(out, code, bytes);
    return;
  }
  // The code is committed by itself because a text can be longer than kRoom; the text then follows
  // through the buffer's own appends.
  out.commit_to(put_code(out.room(kRoom), code));
  append_text_value(out, text, legacy, escapes);
  out.append('\0');
}

void DxfBinaryWriter::write_binary(OutputBuffer& out, std::int32_t code, std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kMaxChunk = 255;
  std::size_t at = 0;
  // The body runs once even for empty data, which gives one group with length 0. 600 bytes give
  // groups of 255, 255 and 90, while 510 give two full groups and no empty one after them.
  do {
    const std::size_t n = std::min(kMaxChunk, bytes.size() - at);
    char* p = put_code(out.room(3), code);
    *p++ = static_cast<char>(n);
    out.commit_to(p);
    out.append(reinterpret_cast<const char*>(bytes.data() + at), n);
    at += n;
  } while (at < bytes.size());
}

}  // namespace zaruziru
