#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/io/dwg/version_families.hpp"

namespace zaruziru {

class HandleSet;
class LegacyTextEncoder;

// The writer's version family: 0 AC1012/AC1014, 1 AC1015, 2 AC1018, 3 AC1021, 4 AC1024 and later.
using DwgWriterVersionIndex = std::uint8_t;

// The family of a version; Unknown has none and gives 4 (callers refuse it before).
DwgWriterVersionIndex dwg_writer_version_index(CadVersion version);

// Packs values into a DWG bit stream: bits fill each byte from the most significant bit down, and
// values of several bytes go least significant byte first (handles most significant first). The
// cursor can be moved back (`set_position_in_bits`) to fill in a size written as a placeholder;
// writing there replaces exactly the bits written and keeps the bits behind them.
class BitWriter {
 public:
  // The longest count a TV or TU field holds.
  static constexpr std::size_t kMaxTextCount = 0xFFFF;

  BitWriter(DwgWriterVersionIndex family, CadVersion version, TextEncoding encoding, std::size_t capacity = 4096);
  ~BitWriter();
  BitWriter(BitWriter&&) noexcept;
  BitWriter& operator=(BitWriter&&) noexcept;

  DwgWriterVersionIndex family() const { return family_; }
  CadVersion version() const { return version_; }
  TextEncoding text_encoding() const { return encoding_; }

  void write_bit(bool bit);                               // B
  void write_2bits(std::uint8_t code);                    // BB, the code's bit 1 first
  void write_byte(std::uint8_t value);                    // RC
  void write_bytes(std::span<const std::uint8_t> bytes);  // raw bytes at the current bit position
  void write_raw_short(std::uint16_t value);              // RS
  void write_raw_long(std::uint32_t value);               // RL
  void write_raw_long_long(std::uint64_t value);          // RLL: 8 bytes, least significant first
  void write_raw_double(double value);                    // RD
  void write_raw_point2(double x, double y);              // 2RD
  void write_bit_short(std::int16_t value);               // BS
  void write_bit_long(std::int32_t value);                // BL
  // BLL: a 3-bit byte count and that many bytes. A value of 2^56 or more does not fit the count;
  // it is clamped to 2^56 - 1 and the result is false (the caller notes it).
  bool write_bit_long_long(std::uint64_t value);
  void write_bit_double(double value);                    // BD in its shortest form
  // BD; a 0 that was read with the code 3 (which names no value) is written with it again.
  void write_bit_double_or_code_3(double value, bool code_3);
  void write_bit_double_with_default(double value, double default_value);  // DD
  void write_2bit_double(double x, double y);             // 2BD
  void write_3bit_double(const Vector3& point);           // 3BD
  void write_extrusion(const Vector3& normal);            // BE
  void write_thickness(double thickness);                 // BT
  void write_handle(std::uint8_t code, Handle value);     // H
  void write_handle_reference(Handle base, Handle target);  // H relative to a base (codes 6, 8, 10, 12)
  // An owner reference, or an entity's link to its neighbour, as other programs write it: relative
  // to the record's own handle when the distance is a smaller number than the target's handle, else
  // absolute (code 4).
  void write_owner_reference(Handle base, Handle owner);
  void write_object_type(std::uint16_t type);             // OT
  // For the handle stream of a record: with `known`, a reference to a handle outside it is written
  // as the null handle, so that a file never points at a record it lacks; with `seen`, every
  // reference written is added to it. Either may be null.
  void check_references(const HandleSet* known, HandleSet* seen) {
    known_ = known;
    seen_ = seen;
  }
  void write_cmc_color(const Color& color);               // CMC
  void write_enc_color(const Color& color);               // the true-colour form of CMC
  // ENC: the colour of an entity with its transparency value (none when the record gives none) and
  // whether it names a colour book.
  void write_entity_color(const Color& color, std::optional<std::uint32_t> transparency, bool book);
  // TV: before AC1021 in the code page (characters it lacks as "\U+XXXX"), from AC1021 UTF-16. Its
  // count is 16 bits: a longer text is cut at a character boundary (the result tells). With
  // `counted_nul`, a non-empty text before AC1021 ends with a NUL that its count includes.
  bool write_variable_text(std::string_view text, bool counted_nul = false);
  bool write_unicode_text(std::string_view text);         // TU, with the same limit
  // The text of a string-typed value, counted in bytes by a BL: before AC1021 in the code page with
  // a closing 0 byte, from AC1021 UTF-16 with a closing 0 unit. The count holds any length.
  void write_value_text(std::string_view text);
  // A text in the drawing's code page as the strings before AC1021 hold it (characters it lacks as
  // "\U+XXXX"), cut at the first character that would pass `max_bytes` (by default the 16-bit count
  // of TV); `whole` tells.
  std::string legacy_bytes(std::string_view text, bool& whole, std::size_t max_bytes = kMaxTextCount);
  void write_string_stream_size(std::uint64_t bits);

  // Moves the cursor to a bit position (see the class comment).
  void set_position_in_bits(std::uint64_t position);
  // Completes the partial byte (zero bits, or the bits already there) and moves to the next byte.
  void flush();

  // The cursor's bit position.
  std::uint64_t bit_count() const { return byte_pos_ * 8 + bit_pos_; }
  std::uint64_t byte_position() const { return byte_pos_; }
  std::uint8_t bit_position() const { return bit_pos_; }
  // The bytes written; `flush` first to include a partial byte.
  const std::vector<std::uint8_t>& bytes() const { return buffer_; }
  // Hands the buffer over and leaves the writer empty at position 0.
  std::vector<std::uint8_t> take_bytes();
  // Empties the buffer (keeping its capacity) and moves to position 0.
  void reset();

 private:
  void store(std::uint8_t byte);
  void write_utf16_units(std::u16string_view units);  // each unit as RS
  void write_ascii_as_utf16(std::string_view text);   // each character as an RS unit
  bool keeps_reference(Handle target);
  void complete_current_byte();

  std::vector<std::uint8_t> buffer_;
  std::uint64_t byte_pos_ = 0;
  std::uint8_t pending_ = 0;  // the partial byte; its top bit_pos_ bits are valid
  std::uint8_t bit_pos_ = 0;  // 0 to 7
  DwgWriterVersionIndex family_;
  CadVersion version_;
  TextEncoding encoding_;
  std::unique_ptr<LegacyTextEncoder> legacy_;  // made at the first code-page text
  const HandleSet* known_ = nullptr;
  HandleSet* seen_ = nullptr;
};

// The number of significant bytes of a value (0 for 0).
inline std::uint8_t significant_bytes(std::uint64_t v) {
  std::uint8_t n = 0;
  while (v != 0) {
    ++n;
    v >>= 8;
  }
  return n;
}

// The colour number of a colour: ByLayer 256, the colour of tag 1 257, ByBlock 0, an index its
// index, RGB the nearest palette entry.
std::int16_t dwg_color_number(const Color& color);
// The 32-bit true-colour value: method in the top byte.
std::uint32_t dwg_color_value(const Color& color);

// The longest prefix of a UTF-8 text that is whole characters and at most `units` UTF-16 units.
std::string_view cut_to_utf16_units(std::string_view text, std::size_t units);
// The UTF-16 units of a UTF-8 text, a character beyond U+FFFF as its two halves.
std::u16string to_utf16(std::string_view text);

}  // namespace zaruziru
