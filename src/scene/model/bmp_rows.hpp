#pragma once

// A BMP picture read a row at a time. Opening reads and checks the header and colour table and, for
// run-length pictures, finds where each row's codes start; a row's pixels are decoded only when the
// row is read. The end-of-line, jump and end-of-picture codes let two bytes stand for any number of
// pixels, so a few bytes can claim a picture of the largest size: its unwritten rows cost nothing
// until something reads them.

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace vorn::scene {

struct BmpChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;  // the largest value once shifted
};

struct BmpHeader {
  std::uint64_t width = 0, height = 0;
  bool top_down = false;
  std::uint32_t bits = 0, compression = 0;
  std::vector<std::array<std::uint8_t, 4>> palette;  // R, G, B, 255
  BmpChannel red, green, blue, alpha;
};

// Where the codes of one stored row start, and the column they start at (a jump may enter a row
// part of the way along).
struct RunLengthRowStart {
  std::uint64_t row = 0;
  std::size_t code_at = 0;
  std::uint64_t x = 0;
};

class BmpRows {
 public:
  // `file` is a whole BMP file and must outlive the rows.
  static std::expected<BmpRows, std::string> open(std::span<const std::uint8_t> file);

  std::uint64_t width() const { return header_.width; }
  std::uint64_t height() const { return header_.height; }
  bool run_length() const;
  std::size_t code_bytes() const { return bits_.size(); }

  // Row y counted from the top, as RGBA8 into `out` (4 × width bytes). Pixels of a run-length row
  // that no code writes have colour index 0.
  void read_row(std::uint64_t y, std::span<std::uint8_t> out) const;

 private:
  void read_run_length_row(std::uint64_t stored_row, std::span<std::uint8_t> out) const;
  void read_uncompressed_row(std::uint64_t stored_row, std::span<std::uint8_t> out) const;

  BmpHeader header_;
  std::span<const std::uint8_t> bits_;
  std::vector<RunLengthRowStart> row_starts_;  // rows with codes, in increasing row order
};

}  // namespace vorn::scene
