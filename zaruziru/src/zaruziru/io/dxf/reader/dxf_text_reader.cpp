/*
 * Turns the bytes of an ASCII DXF file into pairs, each a code line followed by a value line.
 * read_raw_pair tries the cheap ways first: a plain code line, then a number in a common form,
 * then a text that can be returned as a view of the buffer. Only a value that needs decoding or
 * unescaping gets a string of its own. The position, byte count and line count advance together
 * with each line consumed, and errors and locations are built from them. The encoding and the
 * escape switch are looked at for each pair, so a change acts on the pairs read after it.
 */
#include "zaruziru/io/dxf/reader/dxf_text_reader.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "zaruziru/document/notifications.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/dxf_lines.hpp"
#include "zaruziru/io/dxf/reader/dxf_numbers.hpp"
#include "zaruziru/io/file_bytes.hpp"

namespace zaruziru {

namespace {

using dxf_lines::line_length_with_ending;
using dxf_lines::plain_code_line;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

using dxf_lines::kLongestCodeLine;
// How much of a bad code line its error quotes.
constexpr std::size_t kQuotedCodeBytes = 40;

// The start of a bad line as its error quotes it: printable ASCII as it is, a backslash and every
// other byte as \xNN, so that a NUL or a control byte neither ends nor garbles the message.
std::string quoted_line_start(std::string_view line) {
  std::string out;
  // The limit counts bytes of the line, not of the quote: 40 control bytes give 160 characters,
  // since a tab, for example, becomes \x09.
  for (std::size_t i = 0; i < line.size() && i < kQuotedCodeBytes; ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\')
      out.push_back(static_cast<char>(byte));
    else
      out += fmt::format("\\x{:02X}", byte);
  }
  if (line.size() > kQuotedCodeBytes) out += "\u2026";
  return out;
}

std::uint64_t saturating_increment(std::uint64_t v) { return v == UINT64_MAX ? v : v + 1; }

// The search goes on behind each match in the old text, so a character just put in is never
// matched again. `from` must not be empty, or the loop would not advance.
void replace_all(std::string& text, std::string_view from, char to) {
  std::size_t at = text.find(from);
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (at != std::string::npos) {
    out.append(text, start, at - start);
    out.push_back(to);
    start = at + from.size();
    at = text.find(from, start);
  }
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

enum class TextClass : std::uint8_t { Plain, Caret, NotAscii };

bool is_numeric_kind(DxfValueKind kind) {
  switch (kind) {
    case DxfValueKind::Bool:
    case DxfValueKind::Byte:
    case DxfValueKind::Int16:
    case DxfValueKind::Int32:
    case DxfValueKind::Int64:
    case DxfValueKind::Double: return true;
    default: return false;
  }
}

// One pass over the value: plain ASCII without carets (the common case, taken as is), ASCII with a
// caret, or bytes above 0x7F (which may or may not be UTF-8).
TextClass classify_text(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  constexpr std::uint64_t kCaret = kOnes * static_cast<unsigned char>('^');
  const char* p = text.data();
  std::size_t n = text.size();
  bool caret = false;
  // Eight bytes are tested at a time. The XOR turns each '^' (0x5E) into a zero byte, and the
  // subtraction with the two masks leaves a high bit only if there is a zero byte: 0x00 gives
  // 0x80, while 'A' (0x41) becomes 0x1F and gives 0. A caret does not end the loop, because a
  // later byte above 0x7F still decides the class.
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (word & kHigh) return TextClass::NotAscii;
    std::uint64_t x = word ^ kCaret;
    if ((x - kOnes) & ~x & kHigh) caret = true;
    p += 8;
    n -= 8;
  }
  for (; n > 0; ++p, --n) {
    if (static_cast<unsigned char>(*p) >= 0x80) return TextClass::NotAscii;
    if (*p == '^') caret = true;
  }
  return caret ? TextClass::Caret : TextClass::Plain;
}

// Only names and texts hold escapes (a backslash followed by "U+" or "M+n" and hexadecimal digits).
bool holds_escape(DxfValueKind kind, std::string_view text) {
  return (kind == DxfValueKind::String || kind == DxfValueKind::Unknown) && holds_code_page_escape(text);
}

// Latin-1 byte values are the code points themselves, so this cannot fail: 0xE9 becomes U+00E9,
// the bytes C3 A9. The cast keeps bytes from 0x80 up from turning negative where char is signed.
std::string latin1_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) utf8_append(out, static_cast<unsigned char>(c));
  return out;
}

}  // namespace

bool is_ascii_text(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size();
  while (n >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (word & 0x8080808080808080ull) return false;
    p += 8;
    n -= 8;
  }
  while (n > 0) {
    if (static_cast<unsigned char>(*p) >= 0x80) return false;
    ++p;
    --n;
  }
  return true;
}

std::string unescape_caret_text(std::string_view text) {
  std::string out(text);
  replace_all(out, "^J", '\n');
  replace_all(out, "^M", '\r');
  replace_all(out, "^I", '\t');
  // This has to come last. "^ J" stands for a caret and a J; replaced first, it would become "^J"
  // and then a line feed.
  replace_all(out, "^ ", '^');
  return out;
}

DxfTextReader::DxfTextReader(std::string_view data, std::shared_ptr<const FileBytes> owner)
    : DxfBytePairReader(data, std::move(owner), 0) {
  rewind();
}

void DxfTextReader::rewind() {
  // A byte-order mark before the first code line is no part of the text.
  restart_at(data_.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0);
  bytes_read_ = position_;
  lines_read_ = 0;
}

void DxfTextReader::start_at(std::size_t offset, std::uint64_t lines_before) {
  position_ = std::min(offset, data_.size());
  bytes_read_ = position_;
  lines_read_ = lines_before;
  pushed_back_.reset();
}

CadResult<void> DxfTextReader::reset() {
  rewind();
  return {};
}

[[gnu::always_inline]] inline bool DxfTextReader::next_line(std::string_view& line) {
  if (position_ >= data_.size()) return false;
  const char* start = data_.data() + position_;
  std::size_t left = data_.size() - position_;
  std::size_t consumed = line_length_with_ending(start, left);
  position_ += consumed;
  lines_read_ = saturating_increment(lines_read_);
  bytes_read_ = saturating_add(bytes_read_, consumed);
  line = dxf_lines::line_without_ending(start, consumed);
  return true;
}

DxfPairResult DxfTextReader::read_raw_pair() {
  release_passed_bytes();
  const std::uint64_t offset = bytes_read_;
  // Set before anything is consumed, so that an error or the end of the stream is located at the
  // code line being tried and not at the last pair.
  location_.byte_offset = offset;
  location_.line = saturating_increment(lines_read_);

  if (position_ >= data_.size()) return DxfPairResult(std::in_place, std::nullopt);
  std::int32_t code_number;
  if (const std::size_t consumed =
          plain_code_line(data_.data() + position_, data_.data() + data_.size(), code_number)) {
    position_ += consumed;
    lines_read_ = saturating_increment(lines_read_);
    bytes_read_ = saturating_add(bytes_read_, consumed);
  } else {
    const char* start = data_.data() + position_;
    const std::size_t window = std::min(data_.size() - position_, kLongestCodeLine + 2);
    // The search for a line end is limited, so a huge line without one is not scanned whole for a
    // code. When no more than the window is left, a missing line end is accepted, as the last line
    // of a file may lack it.
    if (window < data_.size() - position_ && !std::memchr(start, '\n', window)) {
      // Only the bytes looked at are passed: the next read starts inside the same long line.
      position_ += window;
      lines_read_ = saturating_increment(lines_read_);
      bytes_read_ = saturating_add(bytes_read_, window);
      std::string found = quoted_line_start({start, window});
      std::string text = fmt::format("Invalid DXF code at line {}: '{}' (no line end in {} bytes)", lines_read_, found, window);
      return std::unexpected(CadError::parse_fault(CadFault::DxfCodeLineUnended, std::move(text), lines_read_,
                                                   static_cast<std::int64_t>(window), std::move(found)));
    }
    std::string_view code_line;
    next_line(code_line);
    // The line is already consumed here, so after either error below the next read starts at the
    // line that follows.
    const std::optional<std::int32_t> code = dxf_lines::parse_code_text(code_line);
    if (!code) {
      if (!is_valid_utf8(code_line))
        return std::unexpected(CadError::parse_fault(
            CadFault::DxfCodeNotUtf8, fmt::format("Invalid UTF-8 in code at line {}", lines_read_), lines_read_));
      std::string found = quoted_line_start(code_line);
      std::string text = fmt::format("Invalid DXF code at line {}: '{}'", lines_read_, found);
      return std::unexpected(
          CadError::parse_fault(CadFault::DxfCodeNotNumber, std::move(text), lines_read_, 0, std::move(found)));
    }
    code_number = *code;
  }

  std::string_view text;
  if (!next_line(text))
    return std::unexpected(CadError::parse_fault(CadFault::DxfValueMissing,
                                                 fmt::format("Unexpected EOF after code {} at line {}", code_number, lines_read_),
                                                 lines_read_, code_number));

  // Numbers in their common forms are plain ASCII: no classification, no general parse.
  const DxfValueKind kind = value_kind_of_code(code_number);
  const bool numeric = is_numeric_kind(kind);
  if (numeric) {
    DxfValue parsed;
    // A number in a less common form is no error here: it falls through to the general path, with
    // its text uncut.
    if (parse_common_number(kind, text, parsed)) {
      note_pair(code_number, text, offset);
      return DxfPairResult(std::in_place, std::in_place, DxfPair::ViewTag{}, code_number, text, parsed);
    }
  }
  // The cut comes before note_pair, so its message names the code line set above and the record of
  // the earlier pairs. Classification and decoding then see only the part kept.
  if (kind != DxfValueKind::BinaryChunk && !numeric) text = kept_value(code_number, text);
  const TextClass text_class = classify_text(text);
  const bool utf8 = text_class != TextClass::NotAscii || is_valid_utf8(text);
  // classify_text stops at the first byte above 0x7F, so NotAscii says nothing about carets and
  // they are searched for here.
  const bool caret = text_class == TextClass::Caret ||
                     (text_class == TextClass::NotAscii && std::memchr(text.data(), '^', text.size()) != nullptr);
  const bool escapes = code_page_escapes_ && holds_escape(kind, text);
  if (utf8 && !caret && !escapes) {
    // Valid UTF-8 is never decoded again, and the pair views the buffer. Only the numeric kinds have
    // a value to parse from text.
    note_pair(code_number, text, offset);
    if (!numeric)
      return DxfPairResult(std::in_place, std::in_place, DxfPair::ViewTag{}, code_number, text, DxfValue::none());
    return DxfPairResult(std::in_place, std::in_place, DxfPair::ViewTag{}, code_number, text);
  }
  std::string decoded;
  if (utf8) {
    decoded.assign(text);
  } else if (encoding_) {
    decoded = decode_text_with_bom(text, *encoding_);
  } else {
    decoded = latin1_to_utf8(text);
  }
  // Carets are looked for again after decoding, because in some multi-byte code pages 0x5E can be
  // the second byte of a character. They are resolved before the escapes, so that a caret that
  // comes out of \U+005E is not taken for the start of a caret code.
  if (decoded.find('^') != std::string::npos) decoded = unescape_caret_text(decoded);
  if (escapes) decoded = decode_code_page_escapes(decoded);
  note_pair(code_number, decoded, offset);
  return DxfPairResult(std::in_place, std::in_place, DxfPair::OwnedTag{}, code_number, std::move(decoded));
}

void DxfTextReader::note_pair(std::int32_t code, std::string_view text, std::uint64_t offset) {
  // Only groups 0, 5 and 105 change the record state.
  if (code == 0 || code == 5 || code == 105) track_record_state(location_, code, text);
  location_.byte_offset = offset;
  location_.line = lines_read_ == 0 ? 0 : lines_read_ - 1;
}

}  // namespace zaruziru
