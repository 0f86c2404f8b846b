#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "io/dxf/reader/dxf_stream_reader.hpp"

namespace zaruziru {

class FileBytes;


// The ASCII form of the pair reader: each pair is a code line followed by a value line.
// Reads a buffer in place: lines are found with memchr and value lines that are valid UTF-8 (the
// common case) become pairs that view the buffer without a copy.
class DxfTextReader final : public DxfStreamReader {
 public:
  // The bytes must outlive the reader unless `owner` keeps them alive.
  explicit DxfTextReader(std::string_view data, std::shared_ptr<const FileBytes> owner = {});

  DxfPairResult read_pair() override;
  CadResult<std::optional<std::int32_t>> peek_pair() override;
  void push_back(DxfPair pair) override { pushed_back_ = std::move(pair); }
  CadResult<void> reset() override;
  void set_encoding(TextEncoding encoding) override { encoding_ = encoding; }
  DxfReadLocation location() const override { return location_; }
  std::optional<TextEncoding> encoding() const override { return encoding_; }
  // The shortest pair is three bytes: a digit, a line feed and an empty value line.
  std::uint64_t max_pairs_left() const override { return (data_.size() - position_) / 3 + (pushed_back_ ? 1 : 0); }

  std::uint64_t lines_read() const { return lines_read_; }
  std::uint64_t bytes_read() const { return bytes_read_; }

 private:
  DxfPairResult read_raw_pair();
  // Updates the record state and the location for a pair read from the bytes.
  void note_pair(std::int32_t code, std::string_view text, std::uint64_t offset);
  void release_read_bytes();
  // The next line without its ending; false at the end of the data.
  bool next_line(std::string_view& line);
  void rewind();

  DxfReadLocation location_;
  std::optional<DxfPair> pushed_back_;
  std::string_view data_;
  std::shared_ptr<const FileBytes> owner_;
  std::size_t position_ = 0;
  // Where the next release of the bytes already read is due (a mapped file only).
  std::size_t next_release_ = kReleaseStep;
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
