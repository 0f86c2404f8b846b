#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "zaruziru/io/dxf/reader/dxf_byte_pair_reader.hpp"

namespace zaruziru {

// "AutoCAD Binary DXF", CR, LF, SUB, NUL.
inline constexpr std::string_view kBinaryDxfSentinel{"AutoCAD Binary DXF\r\n\x1A\0", 22};

// The binary form of the pair reader: a 22-byte sentinel, then pairs whose values are stored in the
// widths of their codes' value kinds. Numbers are given a decimal text as well (shortest round-trip
// form for doubles), so that section readers see the same pairs from both forms.
class DxfBinaryReader final : public DxfBytePairReader<DxfBinaryReader> {
 public:
  // Checks the sentinel and decides the width of group codes. The bytes must outlive the reader
  // unless `owner` keeps them alive.
  static CadResult<std::unique_ptr<DxfBinaryReader>> open(std::string_view data,
                                                           std::shared_ptr<const FileBytes> owner = {});

  // The shortest pair is two bytes: a one-byte code and an empty string.
  static constexpr std::size_t kShortestPair = 2;

  CadResult<void> reset() override;
  // Strings that are not UTF-8 (those of a file before AC1021 in its code page) are decoded with
  // this encoding from now on; without one, invalid sequences become U+FFFD.
  void set_encoding(TextEncoding encoding) override { encoding_ = encoding; }
  std::optional<TextEncoding> encoding() const override { return encoding_; }

  bool one_byte_codes() const { return one_byte_codes_; }

 private:
  friend class DxfBytePairReader<DxfBinaryReader>;

  DxfBinaryReader(std::string_view data, std::shared_ptr<const FileBytes> owner, bool one_byte_codes);

  DxfPairResult read_raw_pair();
  std::string_view read_cstring();

  bool one_byte_codes_ = false;
  std::optional<TextEncoding> encoding_;
};

// True when the data starts with the 18 characters that mark a binary DXF file.
bool looks_like_binary_dxf(std::string_view data);

}  // namespace zaruziru
