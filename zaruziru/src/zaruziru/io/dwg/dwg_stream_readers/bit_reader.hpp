#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/io/dwg/version_families.hpp"

namespace zaruziru {

// One handle reference (H): the reference code as reported and the resolved handle.
struct HandleReference {
  std::uint8_t code = 0;
  Handle handle;

  bool operator==(const HandleReference&) const = default;
};

// Entity colour (ENC): colour, transparency byte (0 when absent), the form the transparency is given
// in (a transparency_kind value, unset when absent) and whether a colour handle follows.
struct EntityColor {
  Color color;
  std::uint8_t transparency = 0;
  std::uint8_t transparency_kind = 0;
  bool has_color_handle = false;

  bool operator==(const EntityColor&) const = default;
};

// A CMC or TC colour with the colour-book names its flags announce (from AC1018); each name is empty
// when the record gives none.
struct NamedColor {
  Color color;
  std::string color_name;
  std::string book_name;

  bool operator==(const NamedColor&) const = default;
};

// 0 for AC1012 and AC1014 (and Unknown), 1 AC1015, 2 AC1018, 3 AC1021, 4 AC1024 and later.
std::uint8_t version_family(CadVersion version);

// The cursor over one DWG bit stream: a section, or one object record. Bits are taken from the most
// significant bit of each byte first; values of several bytes are little-endian.
//
// Reading never fails. Beyond the end of the data every read gives zero bits, and the reader
// remembers that it ran over (`ran_over`), so that a caller can tell a record that was cut short
// from one whose values really are zero. The position keeps counting past the end, so a loop that
// runs "while the position is below the end" always ends.
//
// Values are taken from a 64-bit window loaded at the current byte and shifted into place, never bit
// by bit. Readers are cheap to copy; copies share the bytes and move independently.
class BitReader {
 public:
  using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

  // A reader over all of `data`, at bit 0, without a string stream.
  BitReader(Bytes data, CadVersion version, TextEncoding encoding = TextEncoding::Windows1252);
  BitReader(std::vector<std::uint8_t> data, CadVersion version, TextEncoding encoding = TextEncoding::Windows1252);
  // A reader over `length` bytes of `data` from `offset` (clipped to the data); the bytes after them
  // read as zeros, exactly as if they were not there.
  BitReader(Bytes data, std::uint64_t offset, std::uint64_t length, CadVersion version,
            TextEncoding encoding = TextEncoding::Windows1252);
  // The same over bytes the reader does not own: the caller keeps them alive for as long as the
  // reader and its copies are used. Record decoding runs on many threads at once; readers that share
  // one owner would all count references on one cache line.
  static BitReader borrowing(std::span<const std::uint8_t> data, std::uint64_t offset, std::uint64_t length,
                             CadVersion version, TextEncoding encoding = TextEncoding::Windows1252);

  CadVersion version() const { return version_; }
  std::uint8_t family() const { return version_family(version_); }
  TextEncoding text_encoding() const { return encoding_; }
  // Bytes of the stream, and the stream itself.
  std::uint64_t length() const { return length_; }
  std::span<const std::uint8_t> bytes() const { return {bytes_, static_cast<std::size_t>(length_)}; }

  // Bit position of the next read; past the end of the data it keeps growing.
  std::int64_t position() const { return static_cast<std::int64_t>(position_); }
  // Moves to a bit position. A position outside the data (also a negative one) makes every later
  // read give zeros; moving is not a read and records no overrun by itself.
  void set_position(std::int64_t bit_position);
  // Bits between the position and the end of the data.
  std::uint64_t bits_left() const { return position_ < bit_length_ ? bit_length_ - position_ : 0; }
  // True once a read needed bits beyond the end of the data.
  bool ran_over() const { return ran_over_; }

  // A count read from the file, made safe to allocate for: 0 when it is 0 or below, at most `cap`,
  // and at most the number of items of at least `min_item_bits` bits that the data still holds.
  // A count the data cannot hold counts as running over the end.
  std::size_t bounded_count(std::int64_t count, std::size_t cap, std::uint32_t min_item_bits);

  bool read_bit();                                  // B
  std::uint8_t read_2bits();                        // BB
  std::uint8_t read_3bits();                        // the byte count of BLL
  std::uint16_t read_bit_short();                   // BS
  std::int16_t read_bit_short_signed() { return static_cast<std::int16_t>(read_bit_short()); }
  std::uint32_t read_bit_long();                    // BL
  std::int32_t read_bit_long_signed() { return static_cast<std::int32_t>(read_bit_long()); }
  std::uint64_t read_bit_long_long();               // BLL
  double read_bit_double();                         // BD
  // BD, telling whether it came with the code 3, which names no value (read as 0): other programs'
  // records hold it in places, and a save writes it back.
  double read_bit_double_noting_code_3(bool& code_3);
  double read_default_double(double default_value); // DD
  std::uint8_t read_raw_char();                     // RC
  std::uint16_t read_raw_short();                   // RS
  std::uint32_t read_raw_long();                    // RL
  std::uint64_t read_raw_long_long();               // RLL: 8 bytes, least significant first
  double read_raw_double();                         // RD
  // RC x n into the caller's buffer; bytes beyond the data are zeros.
  void read_bytes(std::span<std::uint8_t> out);
  // RC x n, storing no more bytes than the data still holds (the position still advances by n).
  std::vector<std::uint8_t> read_byte_vector(std::size_t n);
  Vector3 read_point3();                            // 3BD
  Vector2 read_point2();                            // 2BD
  Vector2 read_raw_point2();                        // 2RD
  Vector3 read_raw_point3();                        // 3RD
  Vector3 read_extrusion();                         // BE
  double read_thickness();                          // BT
  std::uint16_t read_object_type();                 // OT
  // H: relative codes resolve against `base` (the record's own handle).
  HandleReference read_handle_reference(Handle base = Handle{});
  std::string read_text();                          // T (TV before AC1021, TU from AC1021)
  // T with the code page's escapes of a text before AC1021 kept as stored (read_text replaces them).
  std::string read_text_with_escapes();
  // CMC: before AC1018 a colour number alone; from AC1018 a colour value whose flags may announce a
  // colour name and a book name, texts read from `text_source` (the record's string stream from
  // AC1021, where every text of a record stands; this reader before).
  NamedColor read_named_cmc_color(BitReader& text_source);
  Color read_cmc_color(BitReader& text_source) { return read_named_cmc_color(text_source).color; }
  EntityColor read_entity_color();                  // ENC
  // TC: the layout of a CMC from AC1018, in every version; its names are read from `text_source`
  // and dropped.
  Color read_true_color(BitReader& text_source);

  // Finds the string stream of a record or section from AC1021, given the bit position of its flag
  // bit (the last bit of the data). Returns the start bit of the string stream, or the flag's
  // position when there is none.
  std::int64_t locate_string_stream(std::int64_t flag_bit_position);
  std::int64_t string_cursor() const { return string_cursor_; }
  std::int64_t string_end() const { return string_end_; }
  bool has_no_string_stream() const { return no_string_stream_; }
  // The texts before AC1021 read so far whose count includes a terminating NUL, and those without.
  std::uint32_t texts_ending_in_nul() const { return texts_ending_in_nul_; }
  std::uint32_t texts_without_nul() const { return texts_without_nul_; }

 private:
  // The 64 bits from the position on, most significant first; zeros beyond the data.
  std::uint64_t window() const;
  // Takes n (1 to 57) bits from the position as an unsigned number, first bit most significant.
  std::uint64_t take_bits(unsigned n);
  void advance(std::uint64_t bits);
  std::string read_utf16_text_here();
  // The colour value, flags and names of a CMC from AC1018 and of a TC.
  NamedColor read_color_value_and_names(BitReader& text_source);
  // read_byte_vector into a buffer the caller keeps (the texts' bytes, which become strings).
  void read_byte_vector_into(std::size_t n, std::vector<std::uint8_t>& out);
  BitReader(CadVersion version, TextEncoding encoding) : encoding_(encoding), version_(version) {}

  Bytes owner_;
  const std::uint8_t* bytes_ = nullptr;
  std::uint64_t length_ = 0;
  std::uint64_t bit_length_ = 0;
  std::uint64_t position_ = 0;
  std::int64_t string_cursor_ = -1;
  std::int64_t string_end_ = -1;
  TextEncoding encoding_;
  CadVersion version_;
  bool no_string_stream_ = false;
  bool ran_over_ = false;
  std::uint32_t texts_ending_in_nul_ = 0;
  std::uint32_t texts_without_nul_ = 0;
};

// Decodes bytes a decoder has read itself (fixed-size text areas): a UTF-8 or UTF-16 byte-order mark
// selects that coding, otherwise the encoding applies. NUL characters are kept.
std::string decode_text_bytes(std::span<const std::uint8_t> bytes, TextEncoding encoding);

// UTF-16LE code units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16le_to_utf8(std::span<const std::uint8_t> bytes);

}  // namespace zaruziru
