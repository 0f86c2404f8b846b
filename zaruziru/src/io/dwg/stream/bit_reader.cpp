/*
 * Decodes the bit-packed values of DWG data, highest bit of each byte first. The position is
 * shared by all reads and held as a byte index, a bit offset and the byte being taken apart;
 * single bits come through `read_bit` and whole bytes through `read_bytes`, at any bit offset.
 * Compound values are built from these two, with forms that depend on the version. From AC1021
 * texts can come from a string stream in the same data, which has its own cursor and must first be
 * found with `locate_string_stream`. Running out of data raises no error: missing bytes read as
 * zeros.
 */
#include "io/dwg/stream/bit_reader.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "document/unicode_text.hpp"

namespace zaruziru {

namespace {

// Needs `sizeof(T)` readable bytes at `p`. Shifting makes the result independent of the machine's
// byte order: 0x34, 0x12 gives 0x1234.
template <class T>
T from_le_bytes(const std::uint8_t* p) {
  T value{};
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(T{p[i]} << (8 * i));
  return value;
}

void remove_nul(std::string& text) { std::erase(text, '\0'); }

Color color_from_number(std::int16_t n) { return Color::from_aci(n); }

// The CMC and TC mapping of a colour value from AC1018.
Color color_from_value(std::uint32_t c) {
  // Neither marker has the 0x01000000 bit, so without these two tests they would end up as true
  // colours.
  if (c == 0xC0000000u) return Color::by_layer();
  if (c == 0xC8000000u) return Color::none();
  // This bit marks an index in the low byte: 0xC3000005 gives index 5, and a low byte of 0 means
  // by block. Without it, as in 0xC2FF0000, the value is a true colour.
  if (c & 0x01000000u) {
    auto i = static_cast<std::uint8_t>(c & 0xFF);
    return i == 0 ? Color::by_block() : Color::index(i);
  }
  return Color::from_true_color(c);
}

}  // namespace

// Versions from AC1024 on share one family; a version not named here, such as AC1014, gives 0.
std::uint8_t version_family(CadVersion version) {
  switch (version) {
    case CadVersion::AC1015: return 1;
    case CadVersion::AC1018: return 2;
    case CadVersion::AC1021: return 3;
    case CadVersion::AC1024:
    case CadVersion::AC1027:
    case CadVersion::AC1032: return 4;
    default: return 0;
  }
}

// A null pointer is replaced by an empty vector, so the constructor can always take the data's
// address and length.
BitReader::BitReader(Bytes data, CadVersion version, TextEncoding encoding)
    : data_(data ? std::move(data) : std::make_shared<const std::vector<std::uint8_t>>()),
      encoding_(encoding),
      version_(version) {
  // Points into the vector held by `data_`, which therefore has to live as long as the reader.
  bytes_ = data_->data();
  length_ = data_->size();
}

BitReader::BitReader(std::vector<std::uint8_t> data, CadVersion version, TextEncoding encoding)
    : BitReader(std::make_shared<const std::vector<std::uint8_t>>(std::move(data)), version, encoding) {}

std::int64_t BitReader::position() const {
  auto index = static_cast<std::int64_t>(std::min<std::uint64_t>(byte_index_, INT64_MAX / 8));
  if (bit_offset_ == 0) return index * 8;
  // Inside a byte the index already points to the next one, hence the 8 taken off. After three
  // bits of the first byte: 1 * 8 - 8 + 3 = 3.
  return index * 8 - 8 + bit_offset_;
}

void BitReader::set_position(std::int64_t p) {
  if (p < 0) {
    // Outside the data: every later read gives zeros.
    byte_index_ = length_ + 1;
    bit_offset_ = 0;
    current_byte_ = 0;
    return;
  }
  byte_index_ = static_cast<std::uint64_t>(p / 8);
  bit_offset_ = static_cast<std::uint8_t>(p % 8);
  // Restores the state `read_bit` would have left: for p = 75 byte 9 is loaded, the index becomes
  // 10 and the offset 3. At offset 0 nothing is loaded, as the next read does that.
  if (bit_offset_ != 0) {
    if (byte_index_ < length_) {
      current_byte_ = bytes_[byte_index_];
      ++byte_index_;
    } else {
      current_byte_ = 0;
    }
  }
}

bool BitReader::read_bit() {
  // A new byte is fetched only when the previous one is used up, that is when the offset has
  // wrapped to 0.
  if (bit_offset_ == 0) {
    if (byte_index_ < length_) {
      current_byte_ = bytes_[byte_index_];
      ++byte_index_;
    } else {
      current_byte_ = 0;
    }
  }
  bool bit = (current_byte_ >> (7 - bit_offset_)) & 1;
  bit_offset_ = static_cast<std::uint8_t>((bit_offset_ + 1) & 7);
  return bit;
}

std::uint8_t BitReader::read_2bits() {
  std::uint8_t hi = read_bit() ? 1 : 0;
  std::uint8_t lo = read_bit() ? 1 : 0;
  return static_cast<std::uint8_t>((hi << 1) | lo);
}

std::uint8_t BitReader::read_3bits() {
  std::uint8_t v = 0;
  for (int i = 0; i < 3; ++i) v = static_cast<std::uint8_t>((v << 1) | (read_bit() ? 1 : 0));
  return v;
}

void BitReader::read_bytes(std::span<std::uint8_t> out) {
  // Cleared first, so that whatever the data cannot fill stays zero.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  if (out.empty() || byte_index_ >= length_) return;
  std::size_t available = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), length_ - byte_index_));
  std::memcpy(out.data(), bytes_ + byte_index_, available);
  byte_index_ += available;
  // Off a byte boundary each result joins the low bits of one byte to the high bits of the next.
  // With offset 3, 0xB5 followed by 0xC0 gives 0xA8 | 0x06 = 0xAE. The offset itself does not
  // change.
  if (bit_offset_ != 0) {
    const unsigned k = bit_offset_;
    std::uint8_t previous = current_byte_;
    for (std::size_t i = 0; i < available; ++i) {
      std::uint8_t raw = out[i];
      out[i] = static_cast<std::uint8_t>((previous << k) | (raw >> (8 - k)));
      previous = raw;
    }
    // The last byte copied is only partly used; its remaining bits are the next to be read.
    current_byte_ = previous;
  }
}

// The result may be shorter than `n`, so a caller cannot take its size for granted.
std::vector<std::uint8_t> BitReader::read_byte_vector(std::size_t n) {
  // A count from the file allocates no more than the data can still give.
  std::uint64_t left = byte_index_ < length_ ? length_ - byte_index_ : 0;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::min<std::uint64_t>(n, left)));
  read_bytes(out);
  return out;
}

std::uint8_t BitReader::read_raw_char() {
  std::uint8_t b[1];
  read_bytes(b);
  return b[0];
}

std::uint16_t BitReader::read_raw_short() {
  std::uint8_t b[2];
  read_bytes(b);
  return from_le_bytes<std::uint16_t>(b);
}

std::uint32_t BitReader::read_raw_long() {
  std::uint8_t b[4];
  read_bytes(b);
  return from_le_bytes<std::uint32_t>(b);
}

double BitReader::read_raw_double() {
  std::uint8_t b[8];
  read_bytes(b);
  return std::bit_cast<double>(from_le_bytes<std::uint64_t>(b));
}

// A two-bit code picks the form: 200 takes the code and one byte, 10 bits in all, while 0 and 256
// need the code alone.
std::uint16_t BitReader::read_bit_short() {
  switch (read_2bits()) {
    case 0: return read_raw_short();
    case 1: return read_raw_char();
    case 2: return 0;
    default: return 256;
  }
}

// The one-byte form is unsigned, so a negative value needs all four bytes.
std::uint32_t BitReader::read_bit_long() {
  switch (read_2bits()) {
    case 0: return read_raw_long();
    case 1: return read_raw_char();
    default: return 0;
  }
}

std::uint64_t BitReader::read_bit_long_long() {
  // The number of low bytes stored, at most 7; the rest of the buffer stays zero. Two bytes 0x10,
  // 0x27 give 10000.
  std::uint8_t n = read_3bits();
  std::uint8_t b[8] = {};
  read_bytes(std::span<std::uint8_t>(b, n));
  return from_le_bytes<std::uint64_t>(b);
}

// 1.0 and 0.0 take two bits each.
double BitReader::read_bit_double() {
  switch (read_2bits()) {
    case 0: return read_raw_double();
    case 1: return 1.0;
    default: return 0.0;
  }
}

// Stores a double as a patch to a known one, so the caller must pass the same default that was
// used in writing.
double BitReader::read_default_double(double default_value) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(default_value);
  std::uint8_t pattern[8];
  for (int i = 0; i < 8; ++i) pattern[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  switch (read_2bits()) {
    case 0: return default_value;
    // Replaces the low four bytes and keeps the high four of the default.
    case 1: read_bytes(std::span<std::uint8_t>(pattern, 4)); break;
    case 2: {
      std::uint8_t six[6];
      read_bytes(six);
      // The first two bytes belong to positions 4 and 5, and the next four to positions 0 to 3.
      // The top two, with the sign and exponent, stay as in the default.
      pattern[4] = six[0];
      pattern[5] = six[1];
      std::memcpy(pattern, six + 2, 4);
      break;
    }
    default: return read_raw_double();
  }
  return std::bit_cast<double>(from_le_bytes<std::uint64_t>(pattern));
}

Vector3 BitReader::read_point3() {
  double x = read_bit_double();
  double y = read_bit_double();
  double z = read_bit_double();
  return {x, y, z};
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

Vector3 BitReader::read_extrusion() {
  if (version_ <= CadVersion::AC1014) return read_point3();
  // From AC1015 a set bit stands for the usual normal, and no coordinates follow it.
  if (read_bit()) return {0.0, 0.0, 1.0};
  return read_point3();
}

double BitReader::read_thickness() {
  if (version_ <= CadVersion::AC1014) return read_bit_double();
  // Here a set bit stands for zero thickness.
  if (read_bit()) return 0.0;
  return read_bit_double();
}

std::uint16_t BitReader::read_object_type() {
  if (version_ <= CadVersion::AC1021) return read_bit_short();
  switch (read_2bits()) {
    case 0: return read_raw_char();
    // Types from 0x1F0 up also fit in one byte: a byte of 5 means 0x1F5.
    case 1: return static_cast<std::uint16_t>(read_raw_char() + 0x1F0);
    default: return read_raw_short();
  }
}

HandleReference BitReader::read_handle_reference(Handle base) {
  // The high half of the first byte is the code and the low half the number of value bytes,
  // limited to the 8 a handle can hold.
  std::uint8_t first = read_raw_char();
  std::uint8_t code = first >> 4;
  std::uint8_t length = std::min<std::uint8_t>(first & 0x0F, 8);
  auto read_value = [&] {
    std::uint8_t b[8] = {};
    read_bytes(std::span<std::uint8_t>(b, length));
    std::uint64_t v = 0;
    // Handle bytes run from high to low, unlike the other numbers: 0x52, 0x01, 0x2C is code 5 with
    // handle 0x12C.
    for (std::uint8_t i = 0; i < length; ++i) v = (v << 8) | b[i];
    return v;
  };
  switch (code) {
    case 0: case 2: case 3: case 4: case 5: return {code, Handle{read_value()}};
    // Code 1 and the codes relative to `base` are returned as code 0 with the handle worked out.
    // With base 0x100, the bytes 0xA1, 0x05 give 0x105.
    case 1: return {0, Handle{read_value()}};
    case 6: return {0, Handle{base.value + 1}};
    case 8: return {0, Handle{base.value - 1}};
    case 10: return {0, Handle{base.value + read_value()}};
    case 12: return {0, Handle{base.value - read_value()}};
    default: return {0, Handle{}};
  }
}

std::string BitReader::read_text_here_utf16() {
  auto n = static_cast<std::int16_t>(read_bit_short());
  if (n <= 0) return {};
  std::vector<std::uint8_t> units(static_cast<std::size_t>(n) * 2);
  // The length counts UTF-16 units of two bytes each. Being a positive 16-bit number, it limits
  // the buffer to 65534 bytes.
  read_bytes(units);
  std::string text = utf16le_to_utf8(units);
  remove_nul(text);
  return text;
}

// Before AC1021 the text lies inline as bytes in the drawing's encoding; from AC1021 it is UTF-16,
// taken from the string stream if one was found and otherwise from the current position.
std::string BitReader::read_text() {
  if (version_ < CadVersion::AC1021) {
    auto n = static_cast<std::int16_t>(read_bit_short());
    if (n <= 0) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
    read_bytes(bytes);
    std::string text = n == 1 ? decode_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), 1), encoding_)
                              : decode_text_bytes(bytes, encoding_);
    remove_nul(text);
    return text;
  }
  if (string_cursor_ >= 0) {
    // The data position is saved and put back, so texts and data advance independently of each
    // other.
    std::int64_t back = position();
    set_position(string_cursor_);
    std::string text = read_text_here_utf16();
    string_cursor_ = position();
    set_position(back);
    return text;
  }
  return read_text_here_utf16();
}

bool BitReader::read_string_stream_bit() {
  if (string_cursor_ < 0) return false;
  std::int64_t back = position();
  set_position(string_cursor_);
  bool bit = read_bit();
  ++string_cursor_;
  set_position(back);
  return bit;
}

// `p` is the position of the bit that tells whether a string stream exists; its size and contents
// lie before that bit. The read position is moved too, so a caller that goes on with the data must
// set it again.
std::int64_t BitReader::locate_string_stream(std::int64_t p) {
  set_position(p);
  if (!read_bit()) {
    string_cursor_ = -1;
    string_end_ = p;
    no_string_stream_ = true;
    byte_index_ = length_;
    bit_offset_ = 0;
    return p;
  }
  set_position(p - 16);
  std::uint16_t first = read_raw_short();
  std::int64_t e = p - 16;
  std::int64_t size = first;
  // A set top bit means that 16 more bits of the size lie just before these: 0x8005 with a second
  // value of 1 gives 5 + 32768 = 32773 bits.
  if (first & 0x8000) {
    set_position(p - 32);
    std::uint16_t second = read_raw_short();
    e = p - 32;
    size = static_cast<std::int64_t>((first & 0x7FFFu) | (std::uint32_t{second} << 15));
  }
  // For p = 1000 and a size of 200 the stream runs from bit 784 to 984. A size larger than the
  // room before it makes `s` negative, which `read_text` takes as no string stream.
  std::int64_t s = e - size;
  string_cursor_ = s;
  string_end_ = e;
  set_position(s);
  return s;
}

Color BitReader::read_cmc_color() {
  if (version_ <= CadVersion::AC1015) return color_from_number(read_bit_short_signed());
  read_bit_short();
  std::uint32_t c = read_bit_long();
  std::uint8_t flags = read_raw_char();
  // The names are dropped, but they have to be read so that the next text starts in the right
  // place.
  if (flags & 1) read_text();
  if (flags & 2) read_text();
  return color_from_value(c);
}

Color BitReader::read_true_color(BitReader& text_source) {
  read_bit_short();
  std::uint32_t c = read_bit_long();
  std::uint8_t flags = read_raw_char();
  // The names come from `text_source`, so it is that reader's position which moves past them.
  if (flags & 1) text_source.read_text();
  if (flags & 2) text_source.read_text();
  return color_from_value(c);
}

EntityColor BitReader::read_entity_color() {
  if (version_ <= CadVersion::AC1015) return {color_from_number(read_bit_short_signed()), 0, false};
  std::uint16_t f = read_bit_short();
  if (f == 0) return {Color::by_block(), 0, false};
  EntityColor result;
  // The high bits are flags and the low 12 an index, unless 0x8000 is set without 0x4000; then a
  // full colour value follows. So 0x2005 is index 5 with transparency after it, and 0x8000 reads a
  // long.
  if ((f & 0x4000) || !(f & 0x8000)) {
    std::uint16_t i = f & 0x0FFF;
    if (i == 0) result.color = Color::by_block();
    else if (i == 256) result.color = Color::by_layer();
    else if (i == 257) result.color = Color::none();
    else if (i <= 255) result.color = Color::index(static_cast<std::uint8_t>(i));
    else result.color = Color::index(7);
  } else {
    std::uint32_t c = read_bit_long();
    if (c == 0xC0000000u) result.color = Color::by_layer();
    else if (c & 0x01000000u) result.color = Color::from_aci(static_cast<std::int16_t>(c & 0xFF));
    else result.color = Color::from_true_color(c);
  }
  // Comes after the colour value, so it must be read second. It is stored as opacity and turned
  // round here: 0x0200007F gives 255 - 127 = 128. Other kinds of value are read but leave the
  // default.
  if (f & 0x2000) {
    std::uint32_t t = read_bit_long();
    if ((t >> 25) == 1) result.transparency = static_cast<std::uint8_t>(255 - (t & 0xFF));
  }
  // Tells the caller that a colour handle belongs to this entity; the handle is not read here.
  result.has_color_handle = (f & 0x4000) != 0;
  return result;
}

// An odd last byte is ignored, and a surrogate without its partner becomes U+FFFD, so bad input
// still gives valid characters.
std::string utf16le_to_utf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() / 2);
  std::size_t n = bytes.size() / 2;
  for (std::size_t i = 0; i < n; ++i) {
    char32_t u = static_cast<char32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
      char32_t lo = static_cast<char32_t>(bytes[2 * i + 2] | (bytes[2 * i + 3] << 8));
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // Joins a surrogate pair: 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
        // extra step of `i` skips the second half.
        utf8_append(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
    utf8_append(out, u);
  }
  return out;
}

// A byte order mark at the start overrides `encoding` and is left out of the result.
std::string decode_text_bytes(std::span<const std::uint8_t> bytes, TextEncoding encoding) {
  std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (bytes.size() >= 3 && view.starts_with("\xEF\xBB\xBF")) return decode_text(view.substr(3), TextEncoding::Utf8);
  if (bytes.size() >= 2 && view.starts_with("\xFF\xFE")) return utf16le_to_utf8(bytes.subspan(2));
  if (bytes.size() >= 2 && view.starts_with("\xFE\xFF")) return decode_text(view.substr(2), TextEncoding::Utf16Be);
  return decode_text(view, encoding);
}

}  // namespace zaruziru
