/*
 * Packs numbers, texts, colors and handles into a byte buffer, highest bit first, in the compact
 * codes of the DWG format. The write position is a byte index and a bit index. The bits of an
 * unfinished byte wait in pending_ and reach the buffer once the byte fills or a call completes
 * it. Higher-level writers build on the bit, two-bit and byte writers, and choose their layout by
 * family_. The position can be moved back to overwrite earlier data, and flush belongs before
 * take_bytes so that the last partial byte is not lost.
 */
#include "zaruziru/io/dwg/dwg_stream_writers/bit_writer.hpp"

#include <bit>
#include <cstring>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/handle_set.hpp"
#include "zaruziru/io/dwg/owner_reference_form.hpp"
#include "zaruziru/io/code_page/legacy_text_encoder.hpp"

namespace zaruziru {

namespace {

// The largest value whose byte count fits the 3 bits of BLL.
constexpr std::uint64_t kMaxBitLongLong = (std::uint64_t{1} << 56) - 1;

// Characters above 0xFFFF become a surrogate pair: U+1F600 leaves 0xF600 after the subtraction,
// which gives 0xD83D and 0xDE00. A value beyond 0x10FFFF becomes the single replacement unit
// 0xFFFD.
void append_utf16(std::u16string& out, char32_t c) {
  if (c >= 0x10000 && c <= 0x10FFFF) {
    out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(c > 0xFFFF ? 0xFFFD : c));
  }
}

}  // namespace

std::u16string to_utf16(std::string_view text) {
  std::u16string units;
  units.reserve(text.size());
  // The loop has no step of its own: utf8_next moves pos past the character it decodes.
  for (std::size_t pos = 0; pos < text.size();) append_utf16(units, utf8_next(text, pos));
  return units;
}

DwgWriterVersionIndex dwg_writer_version_index(CadVersion version) {
  switch (version) {
    case CadVersion::AC1012:
    case CadVersion::AC1014: return 0;
    case CadVersion::AC1015: return 1;
    case CadVersion::AC1018: return 2;
    case CadVersion::AC1021: return 3;
    // Versions not listed above share the newest index, so a version with a different layout needs
    // its own case here.
    default: return 4;
  }
}

std::int16_t dwg_color_number(const Color& color) {
  switch (color.tag) {
    case Color::Tag::ByLayer: return 256;
    case Color::Tag::None: return 257;
    case Color::Tag::ByBlock: return 0;
    case Color::Tag::Index: return color.index_value();
    // Only an approximation remains of an RGB color here. Callers that must keep the exact value
    // write it separately, as write_entity_color does.
    case Color::Tag::Rgb: return nearest_aci(color.r(), color.g(), color.b());
  }
  return 256;
}

// The top byte tells the kind of color and the low bits hold its index or RGB value, so index 7
// gives 0xC3000007.
std::uint32_t dwg_color_value(const Color& color) {
  switch (color.tag) {
    case Color::Tag::ByLayer: return 0xC0000000u;
    case Color::Tag::None: return 0xC8000000u;
    case Color::Tag::ByBlock: return 0xC1000000u;
    case Color::Tag::Index: return 0xC3000000u | color.index_value();
    case Color::Tag::Rgb: return 0xC2000000u | color.true_color_value();
  }
  return 0xC0000000u;
}

// Returns the longest prefix that fits in the given number of UTF-16 units without splitting a
// character. With room for 3 units, two characters of 2 units each are cut to the first one. The
// unit count per character must match append_utf16, because callers convert the prefix with
// to_utf16 and rely on the limit.
std::string_view cut_to_utf16_units(std::string_view text, std::size_t units) {
  std::size_t used = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    const char32_t c = utf8_next(text, next);
    const std::size_t n = c >= 0x10000 && c <= 0x10FFFF ? 2 : 1;
    if (used + n > units) break;
    used += n;
    pos = next;
  }
  return text.substr(0, pos);
}

BitWriter::BitWriter(DwgWriterVersionIndex family, CadVersion version, TextEncoding encoding, std::size_t capacity)
    : family_(family), version_(version), encoding_(encoding) {
  // Only capacity is set aside. The size stays 0, and store compares the position with that size
  // to choose between overwriting and appending.
  buffer_.reserve(capacity);
}

// The destructor and moves are defined here because destroying or replacing the encoder behind
// legacy_ needs its complete type.
BitWriter::~BitWriter() = default;
BitWriter::BitWriter(BitWriter&&) noexcept = default;
BitWriter& BitWriter::operator=(BitWriter&&) noexcept = default;

// Overwrites a byte already in the buffer, or appends at the end after filling any gap with zeros.
// It ignores the bit position, so callers pass a complete byte and update pending_ and bit_pos_
// themselves.
void BitWriter::store(std::uint8_t byte) {
  if (byte_pos_ < buffer_.size()) {
    buffer_[byte_pos_] = byte;
  } else {
    if (byte_pos_ > buffer_.size()) buffer_.resize(byte_pos_, 0);
    buffer_.push_back(byte);
  }
  ++byte_pos_;
}

void BitWriter::write_bit(bool bit) {
  if (bit) pending_ |= static_cast<std::uint8_t>(0x80u >> bit_pos_);
  if (++bit_pos_ == 8) {
    store(pending_);
    pending_ = 0;
    bit_pos_ = 0;
  }
}

// Writes the two bits high one first. They may fit in the current byte, end exactly with it, or
// straddle two bytes. At bit position 7, code 2 (binary 10) completes the byte with its 1 and
// leaves the 0 as the top bit of the next.
void BitWriter::write_2bits(std::uint8_t code) {
  code &= 3;
  if (bit_pos_ <= 5) {
    pending_ |= static_cast<std::uint8_t>(code << (6 - bit_pos_));
    bit_pos_ += 2;
    if (bit_pos_ == 8) {
      store(pending_);
      pending_ = 0;
      bit_pos_ = 0;
    }
  } else if (bit_pos_ == 6) {
    store(static_cast<std::uint8_t>(pending_ | code));
    pending_ = 0;
    bit_pos_ = 0;
  } else {
    store(static_cast<std::uint8_t>(pending_ | (code >> 1)));
    pending_ = static_cast<std::uint8_t>((code & 1) << 7);
    bit_pos_ = 1;
  }
}

void BitWriter::write_byte(std::uint8_t value) {
  if (bit_pos_ == 0) {
    store(value);
    return;
  }
  store(static_cast<std::uint8_t>(pending_ | (value >> bit_pos_)));
  // The bit position does not change, as eight bits went in and eight came out. At position 3, the
  // value 0xFF adds 0x1F to the stored byte and leaves 0xE0 pending.
  pending_ = static_cast<std::uint8_t>(value << (8 - bit_pos_));
}

void BitWriter::write_bytes(std::span<const std::uint8_t> bytes) {
  // As write_byte does for each byte, in one step: the bytes written over those already at the
  // position (a record's texts and handles go after a size written back into its data), the buffer
  // grown for the rest. Between bytes, each byte completes the partial one and leaves its low bits
  // as the next.
  const std::size_t at = byte_pos_;
  // The buffer only grows here. Shrinking it to the end of this write would drop later data when
  // an earlier part is being overwritten.
  if (buffer_.size() < at + bytes.size()) buffer_.resize(at + bytes.size());
  std::uint8_t* out = buffer_.data() + at;
  if (bit_pos_ == 0) {
    if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
    byte_pos_ += bytes.size();
    return;
  }
  std::uint8_t pending = pending_;
  const unsigned shift = bit_pos_;
  const std::uint8_t* in = bytes.data();
  const std::uint8_t* const end = in + bytes.size();
  // Eight bytes at a time as one big-endian word shifted down, the partial byte above them.
  for (; end - in >= 8; in += 8, out += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, in, 8);
    // The swap puts the first byte in memory at the top of the word, so that one right shift moves
    // bits from each byte into the following one.
    if constexpr (std::endian::native == std::endian::little) word = std::byteswap(word);
    // The pending bits occupy only the top `shift` bits, which the shifted word leaves zero. With
    // shift 4, pending 0xA0 and input 12 34, the output starts A1 23.
    std::uint64_t shifted = (word >> shift) | (std::uint64_t{pending} << 56);
    if constexpr (std::endian::native == std::endian::little) shifted = std::byteswap(shifted);
    std::memcpy(out, &shifted, 8);
    pending = static_cast<std::uint8_t>(in[7] << (8 - shift));
  }
  for (; in != end; ++in) {
    *out++ = static_cast<std::uint8_t>(pending | (*in >> shift));
    pending = static_cast<std::uint8_t>(*in << (8 - shift));
  }
  pending_ = pending;
  byte_pos_ += bytes.size();
}

void BitWriter::write_utf16_units(std::u16string_view units) {
  // Little-endian units as bytes, written at once.
  thread_local std::vector<std::uint8_t> bytes;
  bytes.resize(units.size() * 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(units[i]);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
  }
  write_bytes(bytes);
}

// The text must be ASCII: each byte becomes one unit with a zero high byte, with no UTF-8
// decoding.
void BitWriter::write_ascii_as_utf16(std::string_view text) {
  thread_local std::vector<std::uint8_t> bytes;
  bytes.resize(text.size() * 2);
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Four characters a step: their bytes spread apart to every other byte of a word, the zero high
    // bytes of their units between them.
    for (; i + 4 <= text.size(); i += 4) {
      std::uint32_t four = 0;
      std::memcpy(&four, text.data() + i, 4);
      std::uint64_t units = four;
      // "ABCD" loads as 0x44434241. This step gives 0x0000444300004241 and the next
      // 0x0044004300420041, stored as 41 00 42 00 43 00 44 00.
      units = (units | (units << 16)) & 0x0000FFFF0000FFFFu;
      units = (units | (units << 8)) & 0x00FF00FF00FF00FFu;
      std::memcpy(bytes.data() + 2 * i, &units, 8);
    }
  }
  for (; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(text[i]);
    bytes[2 * i + 1] = 0;
  }
  write_bytes(bytes);
}

// The low byte goes first, as in the other raw integers and doubles. Handles differ and put the
// high byte first.
void BitWriter::write_raw_short(std::uint16_t value) {
  write_byte(static_cast<std::uint8_t>(value));
  write_byte(static_cast<std::uint8_t>(value >> 8));
}

void BitWriter::write_raw_long(std::uint32_t value) {
  for (int i = 0; i < 4; ++i) write_byte(static_cast<std::uint8_t>(value >> (8 * i)));
}

void BitWriter::write_raw_long_long(std::uint64_t value) {
  for (int i = 0; i < 8; ++i) write_byte(static_cast<std::uint8_t>(value >> (8 * i)));
}

void BitWriter::write_raw_double(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) write_byte(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void BitWriter::write_raw_point2(double x, double y) {
  write_raw_double(x);
  write_raw_double(y);
}

// A two-bit code selects the form: 2 for zero, 3 for 256, 1 for a single byte, 0 for the full
// short. So 7 takes 10 bits and 256 takes 2, while -1 is compared as 0xFFFF and takes 18.
void BitWriter::write_bit_short(std::int16_t value) {
  const auto v = static_cast<std::uint16_t>(value);
  if (v == 0) {
    write_2bits(2);
  } else if (v == 256) {
    write_2bits(3);
  } else if (v < 256) {
    write_2bits(1);
    write_byte(static_cast<std::uint8_t>(v));
  } else {
    write_2bits(0);
    write_raw_short(v);
  }
}

// Uses the codes of write_bit_short except 3, so 256 is written in full. Negative values are large
// when unsigned and also take the full 34 bits.
void BitWriter::write_bit_long(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  if (v == 0) {
    write_2bits(2);
  } else if (v <= 255) {
    write_2bits(1);
    write_byte(static_cast<std::uint8_t>(v));
  } else {
    write_2bits(0);
    write_raw_long(v);
  }
}

// Writes a 3-bit byte count, then that many bytes, low byte first: 300 becomes 010, 0x2C, 0x01. A
// value that needs more than 7 bytes is replaced by the largest that fits, and the result is then
// false.
bool BitWriter::write_bit_long_long(std::uint64_t value) {
  const bool whole = value <= kMaxBitLongLong;
  if (!whole) value = kMaxBitLongLong;
  const std::uint8_t n = significant_bytes(value);
  write_bit((n & 4) != 0);
  write_bit((n & 2) != 0);
  write_bit((n & 1) != 0);
  for (std::uint8_t i = 0; i < n; ++i) write_byte(static_cast<std::uint8_t>(value >> (8 * i)));
  return whole;
}

void BitWriter::write_bit_double(double value) {
  // Negative zero compares equal to zero, so it is written as the short code and its sign is not
  // kept.
  if (value == 0.0) {
    write_2bits(2);
  } else if (value == 1.0) {
    write_2bits(1);
  } else {
    write_2bits(0);
    write_raw_double(value);
  }
}

void BitWriter::write_bit_double_or_code_3(double value, bool code_3) {
  if (code_3 && value == 0.0) write_2bits(3);
  else write_bit_double(value);
}

// Writes only the bytes that differ from a default the reader already knows. Code 0 means equal, 1
// replaces the low four bytes, 2 the low six, and 3 sends the whole double. Against a default of
// 1.0, the value 1.00390625 differs first in byte 5 and takes code 2, while 1.5 differs in byte 6
// and takes code 3.
void BitWriter::write_bit_double_with_default(double value, double default_value) {
  if (value == default_value) {
    write_2bits(0);
    return;
  }
  const auto v = std::bit_cast<std::uint64_t>(value);
  const auto d = std::bit_cast<std::uint64_t>(default_value);
  const auto byte = [](std::uint64_t x, int i) { return static_cast<std::uint8_t>(x >> (8 * i)); };
  if (byte(v, 7) != byte(d, 7) || byte(v, 6) != byte(d, 6)) {
    write_2bits(3);
    write_raw_double(value);
  } else if (byte(v, 5) != byte(d, 5) || byte(v, 4) != byte(d, 4)) {
    write_2bits(2);
    // In this form bytes 4 and 5 come before the low four, so this is not plain little-endian
    // order.
    for (int i : {4, 5, 0, 1, 2, 3}) write_byte(byte(v, i));
  } else {
    write_2bits(1);
    for (int i = 0; i < 4; ++i) write_byte(byte(v, i));
  }
}

void BitWriter::write_2bit_double(double x, double y) {
  write_bit_double(x);
  write_bit_double(y);
}

void BitWriter::write_3bit_double(const Vector3& point) {
  write_bit_double(point.x);
  write_bit_double(point.y);
  write_bit_double(point.z);
}

void BitWriter::write_extrusion(const Vector3& normal) {
  if (family_ == R13) {
    write_3bit_double(normal);
    return;
  }
  // The comparison is exact: a normal slightly off (0, 0, 1) is written as three doubles after a 0
  // bit.
  const bool default_normal = normal.x == 0.0 && normal.y == 0.0 && normal.z == 1.0;
  write_bit(default_normal);
  if (!default_normal) write_3bit_double(normal);
}

// From R14's successor families on, a single 1 bit stands for zero thickness. The R13 family has
// no such bit.
void BitWriter::write_thickness(double thickness) {
  if (family_ == R13) {
    write_bit_double(thickness);
    return;
  }
  write_bit(thickness == 0.0);
  if (thickness != 0.0) write_bit_double(thickness);
}

// A reference to a record the file lacks becomes the null handle (see `check_references`).
bool BitWriter::keeps_reference(Handle target) {
  if (target.value == 0) return true;
  if (known_ && !known_->contains(target)) return false;
  if (seen_) seen_->insert(target);
  return true;
}

// The first byte holds the code in its high half and the byte count in its low half, followed by
// the value with its high byte first. Code 4 with handle 0x1A2 gives 42 01 A2.
void BitWriter::write_handle(std::uint8_t code, Handle value) {
  if (!keeps_reference(value)) value = Handle{};
  const std::uint8_t n = significant_bytes(value.value);
  write_byte(static_cast<std::uint8_t>((code << 4) | n));
  for (int i = n - 1; i >= 0; --i) write_byte(static_cast<std::uint8_t>(value.value >> (8 * i)));
}

// Encodes the target by its distance from the base. With base 0x100, target 0x101 is the single
// byte 0x60, 0xFF is 0x80, 0x150 is A1 50, and 0x80 is C1 80.
void BitWriter::write_handle_reference(Handle base, Handle target) {
  if (!keeps_reference(target)) {
    // A dropped target is written as an absolute null, not as a distance from the base.
    write_handle(4, Handle{});
    return;
  }
  if (target.value == base.value + 1) {
    write_byte(0x60);
    return;
  }
  // The test for a zero base keeps the subtraction from wrapping round to the largest handle.
  if (base.value != 0 && target.value == base.value - 1) {
    write_byte(0x80);
    return;
  }
  const bool below = target.value < base.value;
  const std::uint64_t distance = below ? base.value - target.value : target.value - base.value;
  const std::uint8_t n = significant_bytes(distance);
  write_byte(static_cast<std::uint8_t>((below ? 0xC0 : 0xA0) | n));
  for (int i = n - 1; i >= 0; --i) write_byte(static_cast<std::uint8_t>(distance >> (8 * i)));
}

void BitWriter::write_owner_reference(Handle base, Handle owner) {
  if (relative_owner_reference_is_shorter(base, owner))
    write_handle_reference(base, owner);
  else
    write_handle(4, owner);
}

// From R2010 on, a two-bit code picks the width. Types 496 to 751 are stored as a byte less 496,
// so 500 becomes code 1 and byte 4. Types 256 to 495 and those above 751 need the full short.
void BitWriter::write_object_type(std::uint16_t type) {
  if (before(family_, R2010)) {
    write_bit_short(static_cast<std::int16_t>(type));
  } else if (type < 256) {
    write_2bits(0);
    write_byte(static_cast<std::uint8_t>(type));
  } else if (type >= 496 && type <= 751) {
    write_2bits(1);
    write_byte(static_cast<std::uint8_t>(type - 496));
  } else {
    write_2bits(2);
    write_raw_short(type);
  }
}

void BitWriter::write_cmc_color(const Color& color) {
  if (before(family_, R2004)) {
    write_bit_short(dwg_color_number(color));
    return;
  }
  write_enc_color(color);
}

// The kind and value of the color travel in the long. The short before it and the byte after it
// are written as zero.
void BitWriter::write_enc_color(const Color& color) {
  write_bit_short(0);
  write_bit_long(static_cast<std::int32_t>(dwg_color_value(color)));
  write_byte(0);
}

// The high bits of the first short announce what follows: 0x2000 a transparency long, 0x8000 an
// RGB long. Index 1 with transparency starts with 0x2001, and RGB with transparency starts with
// 0xA000, followed by the color and then the transparency. A book color takes precedence over RGB
// and adds 0xC000 to its color number. Families before R2004 get the number alone, without
// transparency.
void BitWriter::write_entity_color(const Color& color, std::optional<std::uint32_t> transparency, bool book) {
  if (before(family_, R2004)) {
    write_bit_short(dwg_color_number(color));
    return;
  }
  const std::uint16_t transparent = transparency ? 0x2000 : 0;
  if (book) {
    write_bit_short(static_cast<std::int16_t>((dwg_color_number(color) + 0xC000) | transparent));
  } else if (color.is_rgb()) {
    write_bit_short(static_cast<std::int16_t>(0x8000 | transparent));
    write_bit_long(static_cast<std::int32_t>(0xC2000000u | color.true_color_value()));
  } else {
    write_bit_short(static_cast<std::int16_t>(static_cast<std::uint16_t>(dwg_color_number(color)) | transparent));
  }
  if (transparency) write_bit_long(static_cast<std::int32_t>(*transparency));
}

std::string BitWriter::legacy_bytes(std::string_view text, bool& whole, std::size_t max_bytes) {
  // The encoder is created on first use and kept for later texts, so a writer that needs no code
  // page text does not build one.
  if (!legacy_) legacy_ = std::make_unique<LegacyTextEncoder>(encoding_);
  return legacy_->encode_up_to(text, max_bytes, whole);
}

// Writes a count and the text, and returns false if the text could not be kept whole. Before R2007
// the count is in code page bytes and may include a closing NUL: "ABC" gives 4 and 41 42 43 00.
// From R2007 on it counts UTF-16 units without a NUL, and counted_nul has no effect.
bool BitWriter::write_variable_text(std::string_view text, bool counted_nul) {
  if (text.empty()) {
    write_bit_short(0);
    return true;
  }
  // An ASCII text within the count is its own code page bytes and UTF-16 units: written straight
  // from the text (class and table names, most texts of a drawing).
  const bool short_ascii = text.size() < kMaxTextCount && is_ascii(text);
  if (before(family_, R2007)) {
    if (short_ascii) {
      write_bit_short(static_cast<std::int16_t>(static_cast<std::uint16_t>(text.size() + (counted_nul ? 1 : 0))));
      write_bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
      if (counted_nul) write_byte(0);
      return true;
    }
    bool whole = true;
    std::string bytes = legacy_bytes(text, whole);
    if (counted_nul && bytes.size() < kMaxTextCount) bytes.push_back('\0');
    // Going through the unsigned type keeps the 16-bit pattern of counts above 32767.
    write_bit_short(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes.size())));
    write_bytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    return whole;
  }
  if (short_ascii) {
    write_bit_short(static_cast<std::int16_t>(static_cast<std::uint16_t>(text.size())));
    write_ascii_as_utf16(text);
    return true;
  }
  const std::string_view kept = cut_to_utf16_units(text, kMaxTextCount);
  const std::u16string units = to_utf16(kept);
  write_bit_short(static_cast<std::int16_t>(static_cast<std::uint16_t>(units.size())));
  write_utf16_units(units);
  return kept.size() == text.size();
}

// The raw count includes the closing zero unit, so the text is cut one unit below the limit to
// make room for it.
bool BitWriter::write_unicode_text(std::string_view text) {
  const std::string_view kept = cut_to_utf16_units(text, kMaxTextCount - 1);
  const std::u16string units = to_utf16(kept);
  write_raw_short(static_cast<std::uint16_t>(units.size() + 1));
  write_utf16_units(units);
  write_raw_short(0);
  return kept.size() == text.size();
}

void BitWriter::write_value_text(std::string_view text) {
  if (before(family_, R2007)) {
    bool whole = true;
    const std::string bytes = legacy_bytes(text, whole);
    write_bit_long(static_cast<std::int32_t>(bytes.size() + 1));
    write_bytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    write_byte(0);
    return;
  }
  const std::u16string units = to_utf16(text);
  // This count is in bytes, not units, and includes the terminator: "AB" gives 2 * 2 + 2 = 6.
  write_bit_long(static_cast<std::int32_t>(2 * units.size() + 2));
  write_utf16_units(units);
  write_raw_short(0);
}

// Splits the size into 15-bit groups, highest first. The top bit on a later word says that another
// word precedes it, which suits a reader starting from the end. For 0x12345 the words are 0x0002
// and 0xA345.
void BitWriter::write_string_stream_size(std::uint64_t bits) {
  if (bits < 0x8000) {
    write_raw_short(static_cast<std::uint16_t>(bits));
  } else if (bits < 0x40000000) {
    write_raw_short(static_cast<std::uint16_t>(bits >> 15));
    write_raw_short(static_cast<std::uint16_t>((bits & 0x7FFF) | 0x8000));
  } else {
    write_raw_short(static_cast<std::uint16_t>(bits >> 30));
    write_raw_short(static_cast<std::uint16_t>(((bits >> 15) & 0x7FFF) | 0x8000));
    write_raw_short(static_cast<std::uint16_t>((bits & 0x7FFF) | 0x8000));
  }
}

// Puts the pending bits into the buffer without moving the position, so writing can go on in the
// same byte. Over existing data, the bits below the position are preserved: at bit position 3 the
// mask keeps 0x1F.
void BitWriter::complete_current_byte() {
  if (bit_pos_ == 0) return;
  if (byte_pos_ < buffer_.size()) {
    const auto keep = static_cast<std::uint8_t>(0xFFu >> bit_pos_);
    buffer_[byte_pos_] = static_cast<std::uint8_t>((buffer_[byte_pos_] & keep) | pending_);
  } else {
    if (byte_pos_ > buffer_.size()) buffer_.resize(byte_pos_, 0);
    buffer_.push_back(pending_);
  }
}

void BitWriter::set_position_in_bits(std::uint64_t position) {
  // The partial byte at the old position must be saved before pending_ is replaced.
  complete_current_byte();
  byte_pos_ = position / 8;
  bit_pos_ = static_cast<std::uint8_t>(position % 8);
  pending_ = 0;
  if (bit_pos_ > 0 && byte_pos_ < buffer_.size())
    pending_ = static_cast<std::uint8_t>(buffer_[byte_pos_] & ~(0xFFu >> bit_pos_));
  if (buffer_.size() < byte_pos_) buffer_.resize(byte_pos_, 0);
}

// Ends the current byte and moves to the next boundary. The unused low bits are zero at the end of
// the buffer and keep their old values inside it.
void BitWriter::flush() {
  if (bit_pos_ == 0) return;
  complete_current_byte();
  ++byte_pos_;
  pending_ = 0;
  bit_pos_ = 0;
}

// Hands over the buffer and starts again at position zero. Bits still pending are discarded, so
// call flush first.
std::vector<std::uint8_t> BitWriter::take_bytes() {
  std::vector<std::uint8_t> out = std::move(buffer_);
  buffer_ = {};
  byte_pos_ = 0;
  pending_ = 0;
  bit_pos_ = 0;
  return out;
}

void BitWriter::reset() {
  // Clearing keeps the allocated capacity for the next record, unlike take_bytes, which gives the
  // storage away. The family, encoder and reference sets remain in place.
  buffer_.clear();
  byte_pos_ = 0;
  pending_ = 0;
  bit_pos_ = 0;
}

}  // namespace zaruziru
