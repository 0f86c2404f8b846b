/*
 * Turns error values into display text. message() picks a prefix by the error's kind and adds the
 * payload that kind uses: the text, the number as a code or a handle, or the two checksums; fault,
 * at and found are not printed. quoted_literal() builds its escaped copy one code point at a time
 * and asks is_printable() about those without a short escape.
 */
#include "zaruziru/basic_types/cad_error.hpp"

#include <fmt/format.h>
#include <unicode/uchar.h>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

// Characters that show nothing by themselves: controls, format characters (such as U+200B and
// U+FEFF), line, paragraph and space separators other than the plain space, surrogates, private-use
// and unassigned code points.
bool is_printable(char32_t c) {
  // The categories come from ICU, so a code point newer than the linked ICU's Unicode data counts
  // as unassigned.
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
      return false;
    // U+0020 passes, while U+00A0, of the same category, does not.
    case U_SPACE_SEPARATOR:
      return c == U' ';
    default:
      return true;
  }
}

}  // namespace

std::string quoted_literal(std::string_view text) {
  std::string out = "\"";
  // The loop has no step of its own: utf8_next has to move pos forward.
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = utf8_next(text, pos);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case 0: out += "\\0"; break;
      default:
        if (!is_printable(c)) {
          out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
        } else {
          utf8_append(out, c);
        }
    }
  }
  out += '"';
  return out;
}

std::string CadError::message() const {
  // The factories store the unsigned handle value in the signed number; casting back restores the
  // same 64 bits.
  auto handle_text = [this] { return Handle{static_cast<std::uint64_t>(number)}.to_display(); };
  switch (kind) {
    case CadErrorKind::Io: return "IO error: " + text;
    case CadErrorKind::UnsupportedVersion: return "Unsupported CAD version: " + quoted_literal(text);
    case CadErrorKind::Compression: return "Compression error: " + text;
    case CadErrorKind::Parse: return "Parse error: " + text;
    case CadErrorKind::InvalidDxfCode: return fmt::format("Invalid DXF code: {}", number);
    case CadErrorKind::InvalidHandle: return "Invalid handle: " + handle_text();
    case CadErrorKind::ObjectNotFound: return "Object not found: handle " + handle_text();
    case CadErrorKind::InvalidEntityType: return "Invalid entity type: " + text;
    case CadErrorKind::CrcMismatch: return fmt::format("CRC checksum mismatch: expected 0x{:X}, got 0x{:X}", expected, actual);
    case CadErrorKind::InvalidFileHeader: return "Invalid file header: " + text;
    case CadErrorKind::InvalidFileFormat: return "Invalid file format: " + text;
    case CadErrorKind::InvalidSentinel: return "Invalid sentinel: " + text;
    case CadErrorKind::Decompression: return "Decompression error: " + text;
    case CadErrorKind::Decryption: return "Decryption error: " + text;
    case CadErrorKind::Encoding: return "Encoding error: " + text;
    case CadErrorKind::NotImplemented: return "Not implemented: " + text;
    case CadErrorKind::Other: return text;
  }
  // Reached only with a value outside the enumerators, since each of them returns above.
  return text;
}

}  // namespace zaruziru
