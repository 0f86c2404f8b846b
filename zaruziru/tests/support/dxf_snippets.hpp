#pragma once

// Hand-written DXF text for the reader tests: pairs written as ASCII DXF, and a pair stream that owns
// the text it reads. Header-only: this folder holds no test program of its own.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_text_reader.hpp"

namespace zaruziru::test_support {

using PairList = std::vector<std::pair<int, std::string>>;

// ASCII DXF text of code/value pairs.
template <class Pairs>
std::string dxf_text(const Pairs& pairs) {
  std::string out;
  for (const auto& [code, value] : pairs) {
    out += std::to_string(code);
    out += '\n';
    out += value;
    out += '\n';
  }
  return out;
}

inline std::string dxf_text(std::initializer_list<std::pair<int, std::string_view>> pairs) {
  return dxf_text<std::initializer_list<std::pair<int, std::string_view>>>(pairs);
}

// The pairs of one record (readers start after its group 0 pair) followed by the group 0 pair of a
// next record, "0 NEXT", which the reader must leave for its caller.
inline std::string record_text(std::string body) { return body + "0\nNEXT\n"; }
inline std::string record_text(const PairList& pairs) { return record_text(dxf_text(pairs)); }

// A whole drawing of one section holding `body`.
inline std::string drawing_with_section(std::string_view name, const std::string& body) {
  return dxf_text({{0, "SECTION"}, {2, name}}) + body + dxf_text({{0, "ENDSEC"}, {0, "EOF"}});
}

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

// A pair stream over text that it owns, with the section reader that the readers are handed.
struct Snippet {
  std::unique_ptr<std::string> bytes;
  std::unique_ptr<DxfTextReader> reader;
  DxfTextReader& stream;
  DxfSectionReader section;

  explicit Snippet(std::string text, NotificationList* notes = nullptr)
      : bytes(std::make_unique<std::string>(std::move(text))),
        reader(std::make_unique<DxfTextReader>(*bytes)),
        stream(*reader),
        section(*reader, notes) {}
  explicit Snippet(const PairList& pairs) : Snippet(dxf_text(pairs)) {}
  Snippet(const Snippet&) = delete;
  Snippet& operator=(const Snippet&) = delete;

  // The code and text of the next pair; nothing at the end of the stream or on an error.
  std::optional<std::pair<int, std::string>> next() {
    auto pair = reader->read_pair();
    if (!pair || !*pair) return std::nullopt;
    return std::make_pair((*pair)->raw_code, (*pair)->text());
  }

  // The next pair must be the "0 NEXT" of record_text, left by the reader.
  void expect_next_record() { EXPECT_EQ(next(), (std::pair<int, std::string>{0, "NEXT"})); }
};

// The pairs of one record as a Snippet, followed by "0 NEXT" unless `finish` is false.
struct RecordStream : Snippet {
  using Pairs = PairList;
  explicit RecordStream(const PairList& pairs, bool finish = true)
      : Snippet(finish ? record_text(pairs) : dxf_text(pairs)) {}
};

}  // namespace zaruziru::test_support
