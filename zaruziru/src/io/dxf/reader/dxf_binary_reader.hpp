#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "io/dxf/reader/dxf_stream_reader.hpp"

namespace zaruziru {

class FileBytes;

// "AutoCAD Binary DXF", CR, LF, SUB, NUL.
inline constexpr std::string_view kBinaryDxfSentinel{"AutoCAD Binary DXF\r\n\x1A\0", 22};

// The binary form of the pair reader: a 22-byte sentinel, then pairs whose values are stored in the
// widths of their codes' value kinds. Numbers are given a decimal text as well (shortest round-trip
// form for doubles), so that section readers see the same pairs from both forms.
class DxfBinaryReader final : public DxfStreamReader {
 public:
  // Checks the sentinel and decides the width of group codes. The bytes must outlive the reader
  // unless `owner` keeps them alive.
  static CadResult<std::unique_ptr<DxfBinaryReader>> open(std::string_view data,
                                                           std::shared_ptr<const FileBytes> owner = {});

  DxfPairResult read_pair() override;
  CadResult<std::optional<std::int32_t>> peek_pair() override;
  void push_back(DxfPair pair) override { pushed_back_ = std::move(pair); }
  CadResult<void> reset() override;
  // Binary strings are always UTF-8.
  void set_encoding(TextEncoding) override {}
  DxfReadLocation location() const override { return location_; }
  std::optional<TextEncoding> encoding() const override { return std::nullopt; }
  // The shortest pair is two bytes: a one-byte code and an empty string.
  std::uint64_t max_pairs_left() const override { return (data_.size() - position_) / 2 + (pushed_back_ ? 1 : 0); }

  bool one_byte_codes() const { return one_byte_codes_; }

 private:
  DxfBinaryReader(std::string_view data, std::shared_ptr<const FileBytes> owner, bool one_byte_codes);

  DxfPairResult read_raw_pair();
  void release_read_bytes();
  std::string_view read_cstring();

  DxfReadLocation location_;
  std::optional<DxfPair> pushed_back_;
  std::string_view data_;
  std::shared_ptr<const FileBytes> owner_;
  std::size_t position_ = 0;
  // Where the next release of the bytes already read is due (a mapped file only).
  std::size_t next_release_ = kReleaseStep;
  bool one_byte_codes_ = false;
};

// True when the data starts with the 18 characters that mark a binary DXF file.
bool looks_like_binary_dxf(std::string_view data);

}  // namespace zaruziru
