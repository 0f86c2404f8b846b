/*
 * Writes single ACIS values as SAT text and interprets the raw bytes of tokens kept from SAB. The
 * text writer handles parsed values itself and passes stored binary tokens to a helper that
 * decodes them by tag and size. Both that helper and the integer query use the same little-endian
 * sign extension, and the string slicing rule here also serves code that looks for numbers in
 * string tokens.
 */
#include <bit>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"

namespace zaruziru {

namespace {

// Needs 1 to 8 bytes. The top bit of the last byte is spread over the higher bits: FE FF reads as
// 0xFFFE and becomes -2. Eight bytes already fill the result, and the size test also avoids a
// shift by 64, which C++ leaves undefined.
std::int64_t signed_le(std::span<const std::uint8_t> b) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < b.size(); ++i) v |= static_cast<std::uint64_t>(b[i]) << (8 * i);
  unsigned bits = static_cast<unsigned>(8 * b.size());
  if (bits < 64 && (v >> (bits - 1)) & 1) v |= ~std::uint64_t{0} << bits;
  return static_cast<std::int64_t>(v);
}

// Doesn't check the range; callers compare the payload size first.
double f64_at(std::span<const std::uint8_t> b, std::size_t at) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(b[at + i]) << (8 * i);
  return std::bit_cast<double>(v);
}

// The SAT text of a SAB token kept as stored.
void write_binary(const AcisValue::Binary& b, std::string& out) {
  std::span<const std::uint8_t> bytes(b.bytes);
  std::size_t n = bytes.size();
  if (b.tag == 22 && n == 16) {
    out += format_sat_real(f64_at(bytes, 0));
    out += ' ';
    out += format_sat_real(f64_at(bytes, 8));
    return;
  }
  if ((b.tag == 19 || b.tag == 20) && n == 24) {
    for (int i = 0; i < 3; ++i) {
      if (i) out += ' ';
      out += format_sat_real(f64_at(bytes, 8 * i));
    }
    return;
  }
  // Wrapping the token in a value reuses the tag and size rules of as_integer(). A token with an
  // integer tag but another size falls through to the branches below.
  if (auto v = AcisValue{b}.as_integer()) {
    out += fmt::format("{}", *v);
    return;
  }
  if (b.tag == 6 && n == 8) {
    out += format_sat_real(f64_at(bytes, 0));
    return;
  }
  if (b.tag == 5 && n == 4) {
    // The cast keeps the low four bytes, so the sign extension has no effect on the float's bits.
    std::uint32_t bits = static_cast<std::uint32_t>(signed_le(bytes));
    out += format_sat_real(static_cast<double>(std::bit_cast<float>(bits)));
    return;
  }
  if (auto text = slice_after_tag_prefix(b.tag, bytes)) {
    std::string_view sv(reinterpret_cast<const char*>(text->data()), text->size());
    if (is_valid_utf8(sv)) {
      // Name parts are written bare, other strings with their byte count, as in "@5 hello".
      if (b.tag == 13 || b.tag == 14) {
        out += sv;
      } else {
        out += fmt::format("@{} ", sv.size());
        out += sv;
      }
      return;
    }
  }
  if (b.tag == 15) {
    out += '{';
    return;
  }
  if (b.tag == 16) {
    out += '}';
    return;
  }
  // Last resort for tokens no branch could read. The number is the whole payload size, length
  // field included: a tag 9 string of six bytes that aren't UTF-8 gives "<sab:09:10>".
  out += fmt::format("<sab:{:02X}:{}>", b.tag, n);
}

}  // namespace

std::optional<std::int64_t> AcisValue::as_integer() const {
  if (const auto* i = get_if<Integer>()) return i->value;
  const auto* b = get_if<Binary>();
  if (!b) return std::nullopt;
  std::size_t n = b->bytes.size();
  bool fits = (b->tag == 2 && n == 1) || (b->tag == 3 && n == 2) || ((b->tag == 4 || b->tag == 21) && n == 4) ||
              (b->tag == 23 && n == 8);
  // The size must match the tag exactly, which also keeps signed_le within its range.
  if (!fits) return std::nullopt;
  return signed_le(b->bytes);
}

// A null pointer is written as "$-1".
void write_sat_reference(std::int32_t index, std::string& out) { out += fmt::format("${}", index); }

// Appends no separator before or after the value, so the caller places spaces and line ends.
void AcisValue::write_sat(std::string& out, bool modern) const {
  switch (kind()) {
    case AcisValueKind::Word: out += std::get<Word>(v).text; break;
    case AcisValueKind::Keyword: out += std::get<Keyword>(v).text; break;
    case AcisValueKind::Pointer: write_sat_reference(std::get<Pointer>(v).index, out); break;
    case AcisValueKind::Integer: out += fmt::format("{}", std::get<Integer>(v).value); break;
    case AcisValueKind::Double: out += format_sat_real(std::get<Double>(v).value); break;
    case AcisValueKind::CountedString: {
      const std::string& text = std::get<CountedString>(v).text;
      // The count is in bytes, not characters, so a two-byte UTF-8 character counts as 2.
      out += fmt::format("{}{} ", modern ? "@" : "", text.size());
      out += text;
      break;
    }
    case AcisValueKind::Position: {
      const auto& p = std::get<Position>(v).xyz;
      out += fmt::format("{} {} {}", format_sat_real(p[0]), format_sat_real(p[1]),
                         format_sat_real(p[2]));
      break;
    }
    case AcisValueKind::True: out += "TRUE"; break;
    case AcisValueKind::False: out += "FALSE"; break;
    case AcisValueKind::Terminator: out += '#'; break;
    case AcisValueKind::Binary: write_binary(std::get<Binary>(v), out); break;
  }
}

std::optional<std::span<const std::uint8_t>> slice_after_tag_prefix(std::uint8_t tag, std::span<const std::uint8_t> bytes) {
  std::size_t prefix = 0;
  switch (tag) {
    case 7:
    case 13:
    case 14: prefix = 1; break;
    case 8: prefix = 2; break;
    case 9:
    case 18: prefix = 4; break;
    default: return std::nullopt;
  }
  // Only the presence of the length field is checked; its value isn't compared with the bytes that
  // follow. A payload of just the length field gives an empty span, not an empty optional. The
  // span views the caller's bytes and must not outlive them.
  if (bytes.size() < prefix) return std::nullopt;
  return bytes.subspan(prefix);
}

std::string_view AcisRecord::base_type() const {
  std::string_view name = type_name;
  std::size_t dash = name.rfind('-');
  // The result is a view into type_name, valid only until that string changes or the record goes
  // away.
  return dash == std::string_view::npos ? name : name.substr(dash + 1);
}

}  // namespace zaruziru
