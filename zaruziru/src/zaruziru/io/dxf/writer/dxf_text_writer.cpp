/*
 * Turns one group code and one value into the two text lines of ASCII DXF and puts them into an
 * OutputBuffer. Short values go through one helper: it takes room for both lines at once, places
 * the code line, lets a formatter write the value behind it, and commits up to the pointer that
 * comes back. Text and binary values have no fixed bound, so they commit the code line first and
 * then add the value in steps of their own. Nothing is kept between calls except a constant table
 * of ready-made code lines.
 */
#include "zaruziru/io/dxf/writer/dxf_text_writer.hpp"

#include <cstring>

#include "zaruziru/io/dxf/writer/number_text.hpp"

namespace zaruziru {

namespace {

using namespace dxf_number_text;

// Code line and value line of a short value together take at most this much room.
constexpr std::size_t kLineRoom = 16 + kMaxNumberChars;

// The group-code lines of the codes DXF uses, made once: "  0\r\n" ... "1071\r\n".
struct CodeLines {
  static constexpr std::int32_t kCount = 1072;
  char text[kCount][8];
  unsigned char length[kCount];
  CodeLines() {
    for (std::int32_t code = 0; code < kCount; ++code) {
      char* end = format_integer_aligned(text[code], code, 3);
      *end++ = '\r';
      *end++ = '\n';
      // Counts the CR LF too: code 5 gives "  5\r\n" and length 5, code 1071 gives length 6, so
      // the longest line fits the 8 bytes of a row.
      length[code] = static_cast<unsigned char>(end - text[code]);
    }
  }
};
const CodeLines kCodeLines;

char* put_code_line(char* p, std::int32_t code) {
  if (code >= 0 && code < CodeLines::kCount) {
    // Copies the full row whatever its length. The bytes past the line end are overwritten by the
    // value or left uncommitted, but the room at p must hold 8 bytes even for a 5-byte line.
    std::memcpy(p, kCodeLines.text[code], 8);
    return p + kCodeLines.length[code];
  }
  // Negative codes and codes above 1071 are formatted on the spot.
  p = format_integer_aligned(p, code, 3);
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

char* put_line_end(char* p) {
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

// The formatter gets the start of the value line and must return the end of what it wrote, within
// kMaxNumberChars, since the room is taken once for both lines.
template <class Format>
void write_short(OutputBuffer& out, std::int32_t code, Format&& format) {
  char* p = put_code_line(out.room(kLineRoom), code);
  out.commit_to(put_line_end(format(p)));
}

}  // namespace

void DxfTextWriter::write_bool(OutputBuffer& out, std::int32_t code, bool value) {
  write_short(out, code, [&](char* p) { return format_integer_aligned(p, value ? 1 : 0, 6); });
}

void DxfTextWriter::write_byte(OutputBuffer& out, std::int32_t code, std::uint8_t value) {
  write_short(out, code, [&](char* p) { return format_integer(p, value); });
}

void DxfTextWriter::write_i16(OutputBuffer& out, std::int32_t code, std::int16_t value) {
  write_short(out, code, [&](char* p) { return format_integer_aligned(p, value, 6); });
}

void DxfTextWriter::write_i32(OutputBuffer& out, std::int32_t code, std::int32_t value) {
  write_short(out, code, [&](char* p) { return format_integer_aligned(p, value, 6); });
}

void DxfTextWriter::write_i64(OutputBuffer& out, std::int32_t code, std::int64_t value) {
  write_short(out, code, [&](char* p) { return format_integer(p, value); });
}

void DxfTextWriter::write_double(OutputBuffer& out, std::int32_t code, double value) {
  write_short(out, code, [&](char* p) { return format_double(p, value); });
}

void DxfTextWriter::write_handle(OutputBuffer& out, std::int32_t code, Handle handle) {
  write_short(out, code, [&](char* p) { return format_hex(p, handle.value); });
}

void DxfTextWriter::write_text(OutputBuffer& out, std::int32_t code, std::string_view text, LegacyTextEncoder* legacy,
                               TextEscapes escapes) {
  // Committed before the value, because append_text_value writes to the buffer itself and must
  // find the code line already in it.
  out.commit_to(put_code_line(out.room(kLineRoom), code));
  append_text_value(out, text, legacy, escapes);
  out.append("\r\n", 2);
}

void DxfTextWriter::write_binary(OutputBuffer& out, std::int32_t code, std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out.commit_to(put_code_line(out.room(kLineRoom), code));
  constexpr std::size_t kPiece = 32;
  // Pieces bound the room asked for at a time: 70 bytes go out as 32, 32 and 6, that is 64, 64 and
  // 12 digits, with no break between them. An empty span skips the loop and leaves an empty value
  // line.
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::size_t n = std::min(kPiece, bytes.size() - at);
    char* p = out.room(2 * kPiece);
    for (std::size_t i = 0; i < n; ++i) {
      *p++ = kDigits[bytes[at + i] >> 4];
      *p++ = kDigits[bytes[at + i] & 15];
    }
    out.commit_to(p);
  }
  out.append("\r\n", 2);
}

}  // namespace zaruziru
