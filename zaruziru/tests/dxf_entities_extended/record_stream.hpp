#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../support/dxf_snippets.hpp"
#include "io/dxf/reader/dxf_text_reader.hpp"
#include "io/dxf/reader/dxf_section_reader.hpp"

namespace zaruziru::testing_support {

// The pairs of one record as ASCII DXF, read by a text reader that owns its bytes. The record's own
// group 0 pair is not part of it (readers start after it); `finish` appends the group 0 pair of a
// next record so that a test can see it pushed back.
class RecordStream {
 public:
  using Pairs = std::vector<std::pair<int, std::string>>;

  explicit RecordStream(const Pairs& pairs, bool finish = true) : text_(test_support::dxf_text(pairs)) {
    if (finish) text_ += "0\nNEXT\n";
    reader_ = std::make_unique<DxfTextReader>(text_);
    section_ = std::make_unique<DxfSectionReader>(*reader_);
  }

  DxfSectionReader& section() { return *section_; }
  DxfStreamReader& stream() { return *reader_; }

  // The next pair must be the pushed-back group 0 "NEXT".
  void expect_next_record() {
    auto next = reader_->read_pair();
    ASSERT_TRUE(next.has_value());
    ASSERT_TRUE(next->has_value());
    EXPECT_EQ((*next)->raw_code, 0);
    EXPECT_EQ((*next)->value_text(), "NEXT");
  }

 private:
  std::string text_;
  std::unique_ptr<DxfTextReader> reader_;
  std::unique_ptr<DxfSectionReader> section_;
};

// Hexadecimal text of bytes, as a 310 line holds it.
inline std::string hex_text(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (auto b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace zaruziru::testing_support
