/*
 * Decodes the primitive values of a DWG bit stream (bits, compressed numbers, handles, texts,
 * colours) from one moving bit position. Most reads load a 64-bit word through window, cut the
 * wanted bits from its top and move on through advance, which records any overrun; the composite
 * reads are built from these in the order the values are stored. Texts have a second position of
 * their own once locate_string_stream has found a string stream, so it must run before the first
 * text is read there. The free functions at the end turn raw text bytes into UTF-8.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/bit_reader.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/common_entity_data.hpp"

namespace zaruziru {

namespace {

// read_bit points at this byte once the position is past the data, so its load stays valid and
// gives a zero bit.
constexpr std::uint8_t kZeroByte = 0;
// Positions far outside any data stop here, so that no skip from a file's count can wrap around.
constexpr std::uint64_t kFarPosition = std::uint64_t{1} << 62;

// Reads exactly 8 bytes, so the caller must have checked that they exist. The copy through memcpy
// allows any alignment, and the first byte ends up as the most significant one, matching the bit
// order of the stream.
std::uint64_t big_endian_load(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = std::byteswap(word);
  return word;
}

void remove_nul(std::string& text) { std::erase(text, '\0'); }

// Flags of a CMC from AC1018 and of a TC: the texts that follow.
constexpr std::uint8_t kColorNameFollows = 1;
constexpr std::uint8_t kBookNameFollows = 2;

// The CMC and TC mapping of a colour value from AC1018.
Color color_from_value(std::uint32_t c) {
  // This value and the next would otherwise fall through to the true-colour case, since neither
  // has bit 0x01000000 set.
  if (c == 0xC0000000u) return Color::by_layer();
  if (c == 0xC8000000u) return Color::none();
  // With this bit set, only the low byte counts: 0xC3000005 gives index 5 and 0xC3000000 gives
  // by-block. 0xC2FF0000 has the bit clear and goes on as a true colour.
  if (c & 0x01000000u) {
    auto i = static_cast<std::uint8_t>(c & 0xFF);
    return i == 0 ? Color::by_block() : Color::index(i);
  }
  return Color::from_true_color(c);
}

// The colour index of an ENC word (bit 0x4000 set or 0x8000 clear): its low 12 bits.
Color color_from_enc_index(std::uint16_t i) {
  // The word's values that are no plain index come first, so the test for 255 below sees only 1 to
  // 255 as indexes. Anything above 257, such as 300, becomes index 7.
  if (i == 0) return Color::by_block();
  if (i == 256) return Color::by_layer();
  if (i == 257) return Color::none();
  if (i <= 255) return Color::index(static_cast<std::uint8_t>(i));
  return Color::index(7);
}

}  // namespace

std::uint8_t version_family(CadVersion version) { return dwg_version_generation(version).value_or(0); }

// A null `data` is replaced by an empty vector, so the body can dereference owner_ without a check
// and the reader simply has no bits.
BitReader::BitReader(Bytes data, std::uint64_t offset, std::uint64_t length, CadVersion version,
                     TextEncoding encoding)
    : owner_(data ? std::move(data) : std::make_shared<const std::vector<std::uint8_t>>()),
      encoding_(encoding),
      version_(version) {
  // The offset is clipped before the length, which keeps size - offset from wrapping below zero.
  // For 100 bytes, offset 90 and length 50 leave 10 bytes; offset 200 leaves none.
  const std::uint64_t size = owner_->size();
  offset = std::min(offset, size);
  length_ = std::min(length, size - offset);
  bytes_ = owner_->data() + offset;
  bit_length_ = length_ * 8;
}

// Leaves owner_ null, so nothing here keeps the bytes alive. The clipping is the same as in the
// owning constructor, and the reads go through bytes_ and length_ alone, so they work alike for
// both kinds of reader.
BitReader BitReader::borrowing(std::span<const std::uint8_t> data, std::uint64_t offset, std::uint64_t length,
                               CadVersion version, TextEncoding encoding) {
  BitReader reader(version, encoding);
  offset = std::min<std::uint64_t>(offset, data.size());
  reader.length_ = std::min<std::uint64_t>(length, data.size() - offset);
  reader.bytes_ = data.data() + offset;
  reader.bit_length_ = reader.length_ * 8;
  return reader;
}

// `data` is passed on as a copy rather than moved, because its size is taken in the same argument
// list and the order in which arguments are evaluated is not fixed.
BitReader::BitReader(Bytes data, CadVersion version, TextEncoding encoding)
    : BitReader(data, 0, data ? data->size() : 0, version, encoding) {}

BitReader::BitReader(std::vector<std::uint8_t> data, CadVersion version, TextEncoding encoding)
    : BitReader(std::make_shared<const std::vector<std::uint8_t>>(std::move(data)), version, encoding) {}

void BitReader::set_position(std::int64_t p) {
  // A negative position lies outside the data just as one beyond its end does.
  position_ = p < 0 ? bit_length_ + 8 : std::min(static_cast<std::uint64_t>(p), kFarPosition);
}

// Landing exactly on the end is no overrun; only a position beyond it is. The flag is sticky:
// moving back into the data with set_position does not clear it.
void BitReader::advance(std::uint64_t bits) {
  position_ += bits;
  ran_over_ |= position_ > bit_length_;
}

std::uint64_t BitReader::window() const {
  const std::uint64_t byte = position_ >> 3;
  std::uint64_t word = 0;
  // The first test guards the subtraction, which would wrap for a byte beyond the end. The full
  // load is used only when 8 whole bytes remain; otherwise the loop below places what is left from
  // the top down, the first byte at shift 56, and leaves zeros under it.
  if (byte < length_ && length_ - byte >= 8) {
    word = big_endian_load(bytes_ + byte);
  } else {
    for (std::uint64_t i = 0; i < 8 && byte + i < length_; ++i) word |= std::uint64_t{bytes_[byte + i]} << (56 - 8 * i);
  }
  // Dropping the bits already consumed in the first byte leaves up to 7 zero bits at the bottom.
  // Only the top 57 bits are therefore sure to come from the stream, which is where the limit of
  // take_bits comes from.
  return word << (position_ & 7);
}

// n must not be 0, as a shift by 64 is undefined; callers with a variable width test for zero
// first.
std::uint64_t BitReader::take_bits(unsigned n) {
  std::uint64_t value = window() >> (64 - n);
  advance(n);
  return value;
}

// Cutting the count down to `cap` is silent, while cutting it to what the data holds sets
// ran_over_. With 400 bits left and items of at least 16 bits, a count of 100 becomes 25 and marks
// the overrun.
std::size_t BitReader::bounded_count(std::int64_t count, std::size_t cap, std::uint32_t min_item_bits) {
  if (count <= 0) return 0;
  std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(count), cap);
  // A minimum of 0 bits is raised to 1 to avoid a division by zero.
  std::uint64_t fit = bits_left() / std::max<std::uint32_t>(min_item_bits, 1);
  if (n > fit) {
    ran_over_ = true;
    n = fit;
  }
  return static_cast<std::size_t>(n);
}

bool BitReader::read_bit() {
  // One load and shift; the choice of the byte compiles to a conditional move, not a branch.
  const std::uint64_t byte = position_ >> 3;
  const std::uint8_t* p = byte < length_ ? bytes_ + byte : &kZeroByte;
  const bool bit = ((*p >> (7 - (position_ & 7))) & 1) != 0;
  advance(1);
  return bit;
}

std::uint8_t BitReader::read_2bits() { return static_cast<std::uint8_t>(take_bits(2)); }

std::uint8_t BitReader::read_3bits() { return static_cast<std::uint8_t>(take_bits(3)); }

std::uint8_t BitReader::read_raw_char() { return static_cast<std::uint8_t>(take_bits(8)); }

// take_bits puts the first byte on top, but the stored number has its least significant byte
// first, so the bytes are swapped: 34 12 is taken as 0x3412 and returned as 0x1234.
std::uint16_t BitReader::read_raw_short() { return std::byteswap(static_cast<std::uint16_t>(take_bits(16))); }

std::uint32_t BitReader::read_raw_long() { return std::byteswap(static_cast<std::uint32_t>(take_bits(32))); }

std::uint64_t BitReader::read_raw_long_long() {
  const std::uint64_t low = read_raw_long();
  return low | (std::uint64_t{read_raw_long()} << 32);
}

// 64 bits are more than one take_bits call can give, so the pattern is taken in two halves, joined
// in stream order and swapped as a whole.
double BitReader::read_raw_double() {
  std::uint64_t high = take_bits(32);
  std::uint64_t low = take_bits(32);
  return std::bit_cast<double>(std::byteswap((high << 32) | low));
}

// Copies the raw bytes first and then shifts them in place when the position is not on a byte
// boundary. With 4 bits already consumed, raw bytes AB CD EF and a buffer of two bytes, the copy
// gives AB CD and the shifting turns it into BC DE.
void BitReader::read_bytes(std::span<std::uint8_t> out) {
  const std::size_t n = out.size();
  if (n == 0) return;
  const std::uint64_t byte = position_ >> 3;
  const unsigned shift = position_ & 7;
  const std::size_t available = byte < length_ ? static_cast<std::size_t>(std::min<std::uint64_t>(n, length_ - byte)) : 0;
  if (available > 0) std::memcpy(out.data(), bytes_ + byte, available);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(available), out.end(), std::uint8_t{0});
  if (shift != 0 && available > 0) {
    // Each byte is the rest of one raw byte and the head of the next; the forward walk reads the
    // next raw byte before it is overwritten.
    std::size_t i = 0;
    // Eight bytes at a time while a ninth follows: one big-endian word shifted up, the head of the
    // ninth below it.
    for (; i + 9 <= available; i += 8) {
      std::uint64_t word = big_endian_load(out.data() + i);
      word = (word << shift) | (out[i + 8] >> (8 - shift));
      if constexpr (std::endian::native == std::endian::little) word = std::byteswap(word);
      std::memcpy(out.data() + i, &word, 8);
    }
    for (; i + 1 < available; ++i)
      out[i] = static_cast<std::uint8_t>((out[i] << shift) | (out[i + 1] >> (8 - shift)));
    // The last copied byte takes its low bits from the raw byte behind the copied ones, which is
    // not in `out`; at the end of the data they are zeros.
    const std::uint64_t after = byte + available;
    const std::uint8_t next = after < length_ ? bytes_[after] : 0;
    out[available - 1] = static_cast<std::uint8_t>((out[available - 1] << shift) | (next >> (8 - shift)));
  }
  // Advances by the full request, also when part of it was filled with zeros, so a short read is
  // recorded as an overrun.
  advance(std::uint64_t{n} * 8);
}

std::vector<std::uint8_t> BitReader::read_byte_vector(std::size_t n) {
  std::vector<std::uint8_t> out;
  read_byte_vector_into(n, out);
  return out;
}

void BitReader::read_byte_vector_into(std::size_t n, std::vector<std::uint8_t>& out) {
  // A count from the file allocates no more than the data can still give.
  const std::uint64_t held = (bits_left() + 7) / 8;
  // A partly consumed last byte counts as a whole one: with 12 bits left and n = 5, two bytes are
  // stored, the second padded with zero bits. The resize also lets a caller's buffer keep its
  // capacity from one text to the next.
  out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(n, held)));
  read_bytes(out);
  const std::uint64_t unread = std::uint64_t{n} - out.size();
  if (unread > 0) {
    // Counts the bytes that were not stored, so the position ends where a full read would have
    // left it. The comparison is made by division so that unread * 8 cannot overflow; a count too
    // large stops at kFarPosition.
    position_ = unread >= (kFarPosition - std::min(position_, kFarPosition)) / 8 ? kFarPosition : position_ + unread * 8;
    ran_over_ = true;
  }
}

// Two code bits select the form: 0 a full 16-bit number, 1 a single byte, 2 the value 0 and 3 the
// value 256. The longest form has 18 bits, so one window holds code and value together. Past the
// end the code reads as 0 and the value as 0.
std::uint16_t BitReader::read_bit_short() {
  const std::uint64_t w = window();
  switch (w >> 62) {
    // The shift by 46 brings the top 18 bits down, and the cast to 16 bits drops the two code
    // bits.
    case 0: advance(18); return std::byteswap(static_cast<std::uint16_t>(w >> 46));
    case 1: advance(10); return static_cast<std::uint16_t>((w >> 54) & 0xFF);
    case 2: advance(2); return 0;
    default: advance(2); return 256;
  }
}

// Works like read_bit_short with a 32-bit full form, 34 bits in all. Codes 2 and 3 both give 0
// here.
std::uint32_t BitReader::read_bit_long() {
  const std::uint64_t w = window();
  switch (w >> 62) {
    case 0: advance(34); return std::byteswap(static_cast<std::uint32_t>(w >> 30));
    case 1: advance(10); return static_cast<std::uint32_t>((w >> 54) & 0xFF);
    default: advance(2); return 0;
  }
}

std::uint64_t BitReader::read_bit_long_long() {
  const unsigned n = read_3bits();
  if (n == 0) return 0;
  // n bytes, the first the least significant: as a big-endian number placed at the top, swapped.
  return std::byteswap(take_bits(8 * n) << (64 - 8 * n));
}

// Only the code comes from this window; the full form needs 64 bits more, so the position first
// steps over the code and read_raw_double loads anew.
double BitReader::read_bit_double() {
  const std::uint64_t w = window();
  switch (w >> 62) {
    case 0: advance(2); return read_raw_double();
    case 1: advance(2); return 1.0;
    default: advance(2); return 0.0;
  }
}

double BitReader::read_bit_double_noting_code_3(bool& code_3) {
  // Peeks at the code without moving, so the read that follows starts at the same position. The
  // flag is set to false for the other codes as well.
  code_3 = (window() >> 62) == 3;
  return read_bit_double();
}

// Codes 1 and 2 patch the low bytes of the default's bit pattern, 4 and 6 of them, and keep the
// upper ones. Code 0 keeps the default whole and code 3 replaces it. The caller must pass the same
// default the value was stored against, or the result is a different number.
double BitReader::read_default_double(double default_value) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(default_value);
  switch (read_2bits()) {
    case 0: return default_value;
    case 1: {
      bits = (bits & 0xFFFFFFFF00000000ull) | read_raw_long();
      break;
    }
    case 2: {
      // The first two bytes replace bytes 4 and 5 of the pattern, the next four bytes 0 to 3.
      const std::uint64_t high = read_raw_short();
      const std::uint64_t low = read_raw_long();
      bits = (bits & 0xFFFF000000000000ull) | (high << 32) | low;
      break;
    }
    default: return read_raw_double();
  }
  return std::bit_cast<double>(bits);
}

Vector3 BitReader::read_point3() {
  double x = read_bit_double();
  double y = read_bit_double();
  double z = read_bit_double();
  return {x, y, z};
}

Vector2 BitReader::read_point2() {
  double x = read_bit_double();
  double y = read_bit_double();
  return {x, y};
}

Vector2 BitReader::read_raw_point2() {
  double x = read_raw_double();
  double y = read_raw_double();
  return {x, y};
}

Vector3 BitReader::read_raw_point3() {
  double x = read_raw_double();
  double y = read_raw_double();
  double z = read_raw_double();
  return {x, y, z};
}

// Through AC1014 there is no flag bit, and reading one would shift every value that follows. Later
// versions store a single set bit for the direction (0, 0, 1).
Vector3 BitReader::read_extrusion() {
  if (version_ <= CadVersion::AC1014) return read_point3();
  if (read_bit()) return {0.0, 0.0, 1.0};
  return read_point3();
}

double BitReader::read_thickness() {
  if (version_ <= CadVersion::AC1014) return read_bit_double();
  if (read_bit()) return 0.0;
  return read_bit_double();
}

std::uint16_t BitReader::read_object_type() {
  if (version_ <= CadVersion::AC1021) return read_bit_short();
  switch (read_2bits()) {
    case 0: return read_raw_char();
    // The byte is an offset from 0x1F0, so a stored 0x05 gives type 0x1F5, which is 501.
    case 1: return static_cast<std::uint16_t>(read_raw_char() + 0x1F0);
    default: return read_raw_short();
  }
}

HandleReference BitReader::read_handle_reference(Handle base) {
  const auto first = static_cast<std::uint8_t>(take_bits(8));
  const std::uint8_t code = first >> 4;
  // The low half of the first byte can say up to 15, but a handle value has at most 8 bytes, so no
  // more than that are read.
  const unsigned length = std::min(first & 0x0Fu, 8u);
  // The value bytes are big-endian, unlike every other number of the format.
  auto value = [&]() -> std::uint64_t {
    if (length == 0) return 0;
    if (length <= 4) return take_bits(8 * length);
    // Five to eight bytes can exceed the 57 bits of one take_bits call, so the first four are
    // taken apart. For length 5 they are shifted up by 8 and the last byte goes below them.
    std::uint64_t high = take_bits(32);
    return (high << (8 * (length - 4))) | take_bits(8 * (length - 4));
  };
  // Codes 0 and 2 to 5 carry the handle itself; 6, 8, 10 and 12 are relative to `base` and are
  // reported with code 0 once resolved. With base 0x50, code 12 and value 3 give 0x4D. The lambda
  // runs only in the cases that use it, so codes 6 and 8 and unknown codes consume nothing beyond
  // the first byte.
  switch (code) {
    case 0: case 2: case 3: case 4: case 5: return {code, Handle{value()}};
    case 1: return {0, Handle{value()}};
    case 6: return {0, Handle{base.value + 1}};
    case 8: return {0, Handle{base.value - 1}};
    case 10: return {0, Handle{base.value + value()}};
    case 12: return {0, Handle{base.value - value()}};
    default: return {0, Handle{}};
  }
}

std::string BitReader::read_utf16_text_here() {
  // The count is unsigned: a text holds up to 65,535 units.
  const std::uint16_t n = read_bit_short();
  if (n == 0) return {};
  // Units past the end would be NULs, which a text drops: they are skipped, not stored.
  thread_local std::vector<std::uint8_t> units;
  // The count is in units of two bytes. The buffer is shared by all readers on a thread, so its
  // content is valid only until the next text.
  read_byte_vector_into(static_cast<std::size_t>(n) * 2, units);
  std::string text = utf16le_to_utf8(units);
  remove_nul(text);
  return text;
}

std::string BitReader::read_text() {
  if (version_ >= CadVersion::AC1021) return read_text_with_escapes();
  std::string text = read_text_with_escapes();
  // A text without a backslash has no escape; its NULs are gone already.
  if (text.find('\\') == std::string::npos) return text;
  text = decode_code_page_escapes(text);
  // NULs are removed a second time because the replaced escapes may have added some.
  remove_nul(text);
  return text;
}

std::string BitReader::read_text_with_escapes() {
  if (version_ < CadVersion::AC1021) {
    // The count is unsigned: a text holds up to 65,535 bytes.
    const std::uint16_t n = read_bit_short();
    if (n == 0) return {};
    thread_local std::vector<std::uint8_t> bytes;
    read_byte_vector_into(static_cast<std::size_t>(n), bytes);
    // Looks at the last stored byte before any NUL is removed. Texts with a count of 0, or with no
    // data left, are in neither tally.
    if (!bytes.empty()) ++(bytes.back() == 0 ? texts_ending_in_nul_ : texts_without_nul_);
    const std::string_view stored(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // ASCII without a NUL reads as itself in every code page.
    if (encoding_ != TextEncoding::Utf16Le && encoding_ != TextEncoding::Utf16Be && is_ascii(stored) &&
        stored.find('\0') == std::string_view::npos)
      return std::string(stored);
    // A single byte cannot hold a byte-order mark, so it skips the check for one.
    std::string text = n == 1 ? decode_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), encoding_)
                              : decode_text_bytes(bytes, encoding_);
    remove_nul(text);
    return text;
  }
  // The text is read at the string cursor, which then moves behind it, and the main position is
  // restored. Values and texts can thus be read alternately from one reader.
  if (string_cursor_ >= 0) {
    const std::int64_t back = position();
    set_position(string_cursor_);
    std::string text = read_utf16_text_here();
    string_cursor_ = position();
    set_position(back);
    return text;
  }
  return read_utf16_text_here();
}

// Works backwards from the flag bit at p: the 16 bits before it hold the size of the string stream
// in bits, and the stream ends where the size begins. With p = 1000 and a size of 200, the stream
// spans bits 784 to 984.
std::int64_t BitReader::locate_string_stream(std::int64_t p) {
  set_position(p);
  if (!read_bit()) {
    string_cursor_ = -1;
    string_end_ = p;
    no_string_stream_ = true;
    // With the position at the end of the data, texts asked of this reader come out empty instead
    // of being taken from the other values.
    position_ = bit_length_;
    return p;
  }
  set_position(p - 16);
  const std::uint16_t first = read_raw_short();
  std::int64_t end = p - 16;
  std::int64_t size = first;
  if (first & 0x8000) {
    // A long string stream keeps the high part of its size in the word before.
    set_position(p - 32);
    const std::uint16_t second = read_raw_short();
    end = p - 32;
    // The high bit of the first word is only a marker. 0x8005 followed by a second word of 1 gives
    // 5 + 32768 = 32773 bits.
    size = static_cast<std::int64_t>((first & 0x7FFFu) | (std::uint32_t{second} << 15));
  }
  const std::int64_t start = end - size;
  // A size larger than the data before it makes the start negative. The cursor then counts as
  // unset and the position lies past the end, so texts read as empty.
  string_cursor_ = start;
  string_end_ = end;
  set_position(start);
  return start;
}

NamedColor BitReader::read_color_value_and_names(BitReader& text_source) {
  // The leading number is read only to step over it; the colour value stands behind it.
  read_bit_short();
  NamedColor result;
  result.color = color_from_value(read_bit_long());
  const std::uint8_t flags = read_raw_char();
  // The colour name comes before the book name, and each is present only if its flag is set.
  // Reading a text that is not announced would shift all later texts of `text_source`.
  if (flags & kColorNameFollows) result.color_name = text_source.read_text();
  if (flags & kBookNameFollows) result.book_name = text_source.read_text();
  return result;
}

NamedColor BitReader::read_named_cmc_color(BitReader& text_source) {
  // These versions store a signed number alone, so `text_source` is left untouched.
  if (version_ <= CadVersion::AC1015) return {Color::from_aci(read_bit_short_signed()), {}, {}};
  return read_color_value_and_names(text_source);
}

Color BitReader::read_true_color(BitReader& text_source) { return read_color_value_and_names(text_source).color; }

EntityColor BitReader::read_entity_color() {
  if (version_ <= CadVersion::AC1015) return {Color::from_aci(read_bit_short_signed()), 0, false};
  const std::uint16_t f = read_bit_short();
  if (f == 0) return {Color::by_block(), 0, false};
  EntityColor result;
  // Bit 0x4000 wins over 0x8000: a word with both is still an index. 0x0005 gives index 5, while
  // 0x8000 alone means that a 32-bit colour value follows.
  if ((f & 0x4000) || !(f & 0x8000)) {
    result.color = color_from_enc_index(f & 0x0FFF);
  } else {
    // Unlike CMC and TC, 0xC8000000 is an RGB value here.
    const std::uint32_t c = read_bit_long();
    if (c == 0xC0000000u) result.color = Color::by_layer();
    else if (c & 0x01000000u) result.color = Color::from_aci(static_cast<std::int16_t>(c & 0xFF));
    else result.color = Color::from_true_color(c);
  }
  // The transparency stands after the colour value, so this test must stay behind the colour
  // branch.
  if (f & 0x2000) {
    const std::uint32_t t = read_bit_long();
    // Only a value whose top seven bits equal 1 carries an alpha byte: 0x0200007F gives 255 - 127
    // = 128. For other values the byte stays 0 and just the kind is recorded.
    if ((t >> 25) == 1) result.transparency = static_cast<std::uint8_t>(255 - (t & 0xFF));
    result.transparency_kind = transparency_kind_from_dxf(static_cast<std::int32_t>(t));
  }
  // The handle is only announced here; the caller has to read it.
  result.has_color_handle = (f & 0x4000) != 0;
  return result;
}

namespace {

// Eight bytes of UTF-16LE as a number whose low 16 bits are the first unit.
std::uint64_t four_utf16le_units(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = std::byteswap(word);
  return word;
}

}  // namespace

std::string utf16le_to_utf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() / 2);
  // An odd last byte forms no unit and is ignored.
  const std::size_t n = bytes.size() / 2;
  for (std::size_t i = 0; i < n; ++i) {
    // Most texts are ASCII: four units below 0x80 are four bytes of UTF-8, taken in one step.
    if (i + 4 <= n) {
      const std::uint64_t units = four_utf16le_units(bytes.data() + 2 * i);
      // The mask covers the upper nine bits of each unit, so one unit of 0x80 or more sends the
      // group to the single-unit path.
      if ((units & 0xFF80FF80FF80FF80ull) == 0) {
        const char ascii[4] = {static_cast<char>(units), static_cast<char>(units >> 16), static_cast<char>(units >> 32),
                               static_cast<char>(units >> 48)};
        out.append(ascii, 4);
        // The loop's own increment adds the fourth unit.
        i += 3;
        continue;
      }
    }
    auto u = static_cast<char32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
      continue;
    }
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
      auto lo = static_cast<char32_t>(bytes[2 * i + 2] | (bytes[2 * i + 3] << 8));
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra increment
        // skips the low half, which would otherwise be read as unpaired.
        utf8_append(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    // Reached by a low half on its own, or a high half at the end or before something else; in
    // that last case the next unit is still decoded by itself.
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    utf8_append(out, u);
  }
  return out;
}

std::string decode_text_bytes(std::span<const std::uint8_t> bytes, TextEncoding encoding) {
  return decode_text_with_bom(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), encoding);
}

}  // namespace zaruziru
