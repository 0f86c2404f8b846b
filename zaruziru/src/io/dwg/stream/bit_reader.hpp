#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "document/cad_version.hpp"
#include "document/color.hpp"
#include "document/geometry.hpp"
#include "document/handle.hpp"
#include "document/text_encoding.hpp"

namespace zaruziru {

// One handle reference (H): the reference code as reported and the resolved handle.
struct HandleReference {
  std::uint8_t code = 0;
  Handle handle;

  bool operator==(const HandleReference&) const = default;
};

// Entity colour (ENC): colour, transparency byte (0 when absent) and whether a colour handle follows.
struct EntityColor {
  Color color;
  std::uint8_t transparency = 0;
  bool has_color_handle = false;

  bool operator==(const EntityColor&) const = default;
};

// 0 for AC1012 and AC1014 (and Unknown), 1 AC1015, 2 AC1018, 3 AC1021, 4 AC1024 and later.
std::uint8_t version_family(CadVersion version);

// The cursor over one DWG bit stream. Bits are taken from the most significant bit of each byte
// first. Reading never fails: beyond the end of the data every read gives zero bits.
class BitReader {
 public:
  using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

  BitReader(Bytes data, CadVersion version, TextEncoding encoding = TextEncoding::Windows1252);
  BitReader(std::vector<std::uint8_t> data, CadVersion version, TextEncoding encoding = TextEncoding::Windows1252);

  CadVersion version() const { return version_; }
  std::uint8_t family() const { return version_family(version_); }
  TextEncoding text_encoding() const { return encoding_; }
  std::uint64_t length() const { return length_; }
  const Bytes& data() const { return data_; }

  // Bit position of the next read.
  std::int64_t position() const;
  // Moves to a bit position; a position outside the data makes every later read give zeros.
  void set_position(std::int64_t bit_position);

  bool read_bit();                                  // B
  std::uint8_t read_2bits();                        // BB
  std::uint8_t read_3bits();                        // the count of BLL
  std::uint16_t read_bit_short();                   // BS
  std::int16_t read_bit_short_signed() { return static_cast<std::int16_t>(read_bit_short()); }
  std::uint32_t read_bit_long();                    // BL
  std::int32_t read_bit_long_signed() { return static_cast<std::int32_t>(read_bit_long()); }
  std::uint64_t read_bit_long_long();               // BLL
  double read_bit_double();                         // BD
  double read_default_double(double default_value); // DD
  std::uint8_t read_raw_char();                     // RC
  std::uint16_t read_raw_short();                   // RS
  std::uint32_t read_raw_long();                    // RL
  double read_raw_double();                         // RD
  // RC x n: copies the available bytes in one go; bytes beyond the data stay zero.
  void read_bytes(std::span<std::uint8_t> out);
  // Up to n bytes: never more than the data still holds.
  std::vector<std::uint8_t> read_byte_vector(std::size_t n);
  Vector3 read_point3();                            // 3BD
  Vector2 read_raw_point2();                        // 2RD
  Vector3 read_raw_point3();                        // 3RD
  Vector3 read_extrusion();                         // BE
  double read_thickness();                          // BT
  std::uint16_t read_object_type();                 // OT
  HandleReference read_handle_reference(Handle base = Handle{});  // H
  std::string read_text();                          // T (TV before AC1021, TU from AC1021)
  bool read_string_stream_bit();
  Color read_cmc_color();                           // CMC
  EntityColor read_entity_color();                  // ENC
  // TC: the same layout in every version; its colour and book names are read from `text_source`
  // (the record's string stream from AC1021, which may be this reader) and dropped.
  Color read_true_color(BitReader& text_source);

  // Finds the string stream of a record from AC1021, given the bit position of its flag bit.
  // Returns the start bit of the string stream (the flag's position when there is none).
  std::int64_t locate_string_stream(std::int64_t flag_bit_position);
  std::int64_t string_cursor() const { return string_cursor_; }
  std::int64_t string_end() const { return string_end_; }
  bool has_no_string_stream() const { return no_string_stream_; }

 private:
  std::string read_text_here_utf16();

  Bytes data_;
  const std::uint8_t* bytes_ = nullptr;
  std::uint64_t length_ = 0;
  std::uint64_t byte_index_ = 0;
  std::int64_t string_cursor_ = -1;
  std::int64_t string_end_ = -1;
  TextEncoding encoding_;
  std::uint8_t bit_offset_ = 0;
  std::uint8_t current_byte_ = 0;
  CadVersion version_;
  bool no_string_stream_ = false;
};

// Decodes bytes a decoder has read itself: a UTF-8 or UTF-16 byte-order mark selects that coding,
// otherwise the encoding applies. NUL characters are kept.
std::string decode_text_bytes(std::span<const std::uint8_t> bytes, TextEncoding encoding);

// UTF-16LE code units as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16le_to_utf8(std::span<const std::uint8_t> bytes);

}  // namespace zaruziru
