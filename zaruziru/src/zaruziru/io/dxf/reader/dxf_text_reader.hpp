#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "zaruziru/io/dxf/reader/dxf_byte_pair_reader.hpp"
#include "zaruziru/io/file_bytes.hpp"

namespace zaruziru {

// The ASCII form of the pair reader: each pair is a code line followed by a value line.
// Reads a buffer in place: lines are found with memchr and value lines that are valid UTF-8 (the
// common case) become pairs that view the buffer without a copy.
class DxfTextReader final : public DxfBytePairReader<DxfTextReader> {
 public:
  // The bytes must outlive the reader unless `owner` keeps them alive.
  explicit DxfTextReader(std::string_view data, std::shared_ptr<const FileBytes> owner = {});

  // The shortest pair is three bytes: a digit, a line feed and an empty value line.
  static constexpr std::size_t kShortestPair = 3;

  CadResult<void> reset() override;
  void set_encoding(TextEncoding encoding) override { encoding_ = encoding; }
  std::optional<TextEncoding> encoding() const override { return encoding_; }

  std::uint64_t lines_read() const { return lines_read_; }

  // The whole text the reader reads, and the encoding of its value text, for readers of parts of it.
  std::string_view text() const { return data_; }
  bool has_pushed_back_pair() const { return pushed_back_.has_value(); }
  // Goes on at a code line found by a scan of the text: `offset` bytes into it, after
  // `lines_before` lines. The pushed-back pair is dropped; the location keeps the last pair read
  // until the next read.
  void start_at(std::size_t offset, std::uint64_t lines_before);
  // Lets a mapped file's pages before the offset leave resident memory (the text stays readable).
  void release_text_before(std::size_t offset) const {
    if (owner_) owner_->release_before(offset);
  }
  // Where the code line of the last pair read starts, and the lines before it.
  std::uint64_t last_pair_offset() const { return location_.byte_offset.value_or(0); }
  std::uint64_t last_pair_lines_before() const { return location_.line.value_or(1) - 1; }
  std::uint64_t bytes_read() const { return bytes_read_; }

 private:
  friend class DxfBytePairReader<DxfTextReader>;

  DxfPairResult read_raw_pair();
  // Updates the record state and the location for a pair read from the bytes.
  void note_pair(std::int32_t code, std::string_view text, std::uint64_t offset);
  // The next line without its ending; false at the end of the data.
  bool next_line(std::string_view& line);
  void rewind();

  std::uint64_t lines_read_ = 0;
  std::uint64_t bytes_read_ = 0;
  std::optional<TextEncoding> encoding_;
};

// Replaces ^J, ^M, ^I and "^ " by line feed, carriage return, tab and '^', each pass on the result
// of the one before.
std::string unescape_caret_text(std::string_view text);

// True when every byte is below 0x80.
bool is_ascii_text(std::string_view text);

}  // namespace zaruziru
