/*
 * Gathers bits in a pending byte and appends it to the buffer once eight are in. The value writers
 * all come down to single bits and whole bytes, so a value can start at any bit position. New bits
 * are ORed in, so the unused low bits of the pending byte must stay zero.
 */
#include "io/dwg/dwg_stream_writers/bit_writer.hpp"

#include <bit>

namespace zaruziru {

BitWriter::BitWriter(std::uint8_t family, CadVersion version, TextEncoding encoding, std::size_t capacity)
    : family_(family), version_(version), encoding_(encoding) {
  bytes_.reserve(capacity);
}

void BitWriter::write_bit(bool bit) {
  if (bit) pending_ |= static_cast<std::uint8_t>(0x80u >> bit_position_);
  if (++bit_position_ == 8) {
    bytes_.push_back(pending_);
    pending_ = 0;
    bit_position_ = 0;
  }
}

void BitWriter::write_2bits(std::uint8_t code) {
  write_bit((code & 2) != 0);
  write_bit((code & 1) != 0);
}

void BitWriter::write_byte(std::uint8_t value) {
  if (bit_position_ == 0) {
    bytes_.push_back(value);
    return;
  }
  // The byte is split over two. At position 3, 0xFF puts its top five bits (0x1F) under the
  // pending ones and leaves 0xE0 pending; the position stays 3.
  bytes_.push_back(static_cast<std::uint8_t>(pending_ | (value >> bit_position_)));
  pending_ = static_cast<std::uint8_t>(value << (8 - bit_position_));
}

void BitWriter::write_bytes(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) write_byte(b);
}

void BitWriter::write_raw_double(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) write_byte(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void BitWriter::write_bit_short(std::int16_t value) {
  // Compared as unsigned, so negative values take the full form: 0 and 256 cost 2 bits, 200 costs
  // 10, and -1 costs 18.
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
    write_byte(static_cast<std::uint8_t>(v));
    write_byte(static_cast<std::uint8_t>(v >> 8));
  }
}

void BitWriter::write_bit_long(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  if (v == 0) {
    write_2bits(2);
  } else if (v <= 255) {
    write_2bits(1);
    write_byte(static_cast<std::uint8_t>(v));
  } else {
    // Unlike a bit short, 256 has no code of its own here and takes 34 bits, as do negative
    // values.
    write_2bits(0);
    for (int i = 0; i < 4; ++i) write_byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}

void BitWriter::write_bit_double(double value) {
  if (value == 0.0) {
    write_2bits(2);
  } else if (value == 1.0) {
    write_2bits(1);
  } else {
    write_2bits(0);
    write_raw_double(value);
  }
}

void BitWriter::write_3bit_double(const Vector3& point) {
  write_bit_double(point.x);
  write_bit_double(point.y);
  write_bit_double(point.z);
}

void BitWriter::write_extrusion(const Vector3& normal) {
  if (family_ == 0) {
    write_3bit_double(normal);
    return;
  }
  // The comparison is exact: only (0, 0, 1) shrinks to a single bit, and a nearly equal normal is
  // written in full after a clear bit.
  const bool default_normal = normal.x == 0.0 && normal.y == 0.0 && normal.z == 1.0;
  write_bit(default_normal);
  if (!default_normal) write_3bit_double(normal);
}

void BitWriter::write_thickness(double thickness) {
  if (family_ == 0) {
    write_bit_double(thickness);
    return;
  }
  // A set bit alone stands for zero thickness; otherwise the value follows the clear bit.
  write_bit(thickness == 0.0);
  if (thickness != 0.0) write_bit_double(thickness);
}

void BitWriter::flush() {
  // On a byte boundary nothing is added, so a repeated flush is harmless. After 10 bits, a flush
  // brings the count to 16.
  if (bit_position_ == 0) return;
  bytes_.push_back(pending_);
  pending_ = 0;
  bit_position_ = 0;
}

}  // namespace zaruziru
