#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "document/cad_version.hpp"
#include "document/geometry.hpp"
#include "document/text_encoding.hpp"

namespace zaruziru {

// Packs values into a DWG bit stream: bits fill each byte from the most significant bit down, and
// values of several bytes go least significant byte first. The version family (0 AC1012/AC1014,
// 1 AC1015, ... 4 AC1024 and later) selects the compact thickness and extrusion forms.
class BitWriter {
 public:
  BitWriter(std::uint8_t family, CadVersion version, TextEncoding encoding, std::size_t capacity = 4096);

  std::uint8_t family() const { return family_; }
  CadVersion version() const { return version_; }
  TextEncoding text_encoding() const { return encoding_; }

  void write_bit(bool bit);                          // B
  void write_2bits(std::uint8_t code);               // BB, the code's bit 1 first
  void write_byte(std::uint8_t value);               // RC
  void write_bytes(std::span<const std::uint8_t> bytes);  // raw bytes at the current bit position
  void write_raw_double(double value);               // RD
  void write_bit_short(std::int16_t value);          // BS
  void write_bit_long(std::int32_t value);           // BL
  void write_bit_double(double value);               // BD in its shortest form
  void write_3bit_double(const Vector3& point);      // 3BD
  void write_extrusion(const Vector3& normal);       // BE
  void write_thickness(double thickness);            // BT

  // Completes the partial byte with zero bits.
  void flush();

  // Bits written so far, the partial byte's included.
  std::uint64_t bit_count() const { return bytes_.size() * 8 + bit_position_; }
  // The whole bytes written; `flush` first to include a partial byte.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint8_t pending_ = 0;       // the partial byte; its top bit_position_ bits are valid
  std::uint8_t bit_position_ = 0;  // 0 to 7
  std::uint8_t family_;
  CadVersion version_;
  TextEncoding encoding_;
};

}  // namespace zaruziru
