#pragma once

// Hand-written DXF text for the reader tests: pairs written as ASCII DXF, and a pair stream that owns
// the text it reads. Header-only: this folder holds no test program of its own.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "io/dxf/reader/dxf_text_reader.hpp"
#include "io/dxf/reader/dxf_section_reader.hpp"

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

// A pair stream over text that it owns, with the section reader that the readers are handed.
struct Snippet {
  std::unique_ptr<std::string> bytes;
  std::unique_ptr<DxfTextReader> reader;
  DxfTextReader& stream;
  DxfSectionReader section;

  explicit Snippet(std::string text)
      : bytes(std::make_unique<std::string>(std::move(text))),
        reader(std::make_unique<DxfTextReader>(*bytes)),
        stream(*reader),
        section(*reader) {}
  explicit Snippet(const PairList& pairs) : Snippet(dxf_text(pairs)) {}
  Snippet(const Snippet&) = delete;
  Snippet& operator=(const Snippet&) = delete;

  // The code and text of the next pair; nothing at the end of the stream or on an error.
  std::optional<std::pair<int, std::string>> next() {
    auto pair = reader->read_pair();
    if (!pair || !*pair) return std::nullopt;
    return std::make_pair((*pair)->raw_code, (*pair)->text());
  }
};

}  // namespace zaruziru::test_support
