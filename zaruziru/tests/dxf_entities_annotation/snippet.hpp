#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "io/dxf/reader/dxf_text_reader.hpp"
#include "io/dxf/reader/section_reader.hpp"

namespace zaruziru::annotation_tests {

// ASCII DXF text of code/value pairs.
inline std::string dxf(std::initializer_list<std::pair<int, std::string_view>> pairs) {
  std::string out;
  for (const auto& [code, value] : pairs) {
    out += std::to_string(code);
    out += '\n';
    out += value;
    out += '\n';
  }
  return out;
}

// A hand-written run of pairs with the stream that reads it.
struct Snippet {
  std::string bytes;
  DxfTextReader stream;
  DxfSectionReader section;

  explicit Snippet(std::string text) : bytes(std::move(text)), stream(bytes), section(stream) {}
  Snippet(const Snippet&) = delete;
  Snippet& operator=(const Snippet&) = delete;

  // The code and text of the next pair; nothing at the end of the stream or on an error.
  std::optional<std::pair<int, std::string>> next() {
    auto pair = stream.read_pair();
    if (!pair || !*pair) return std::nullopt;
    return std::make_pair((*pair)->raw_code, (*pair)->text());
  }
};

}  // namespace zaruziru::annotation_tests
