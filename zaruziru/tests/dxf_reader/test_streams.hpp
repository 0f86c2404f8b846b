#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/dxf/reader/dxf_text_reader.hpp"

namespace zaruziru::testing_support {

// Builds ASCII DXF text from code/value pairs.
inline std::string dxf_text(std::initializer_list<std::pair<int, std::string_view>> pairs) {
  std::string out;
  for (const auto& [code, value] : pairs) {
    out += std::to_string(code);
    out += '\n';
    out += value;
    out += '\n';
  }
  return out;
}

// A text reader that owns its bytes.
struct OwnedTextStream {
  std::unique_ptr<std::string> bytes;
  std::unique_ptr<DxfTextReader> reader;

  explicit OwnedTextStream(std::string text)
      : bytes(std::make_unique<std::string>(std::move(text))), reader(std::make_unique<DxfTextReader>(*bytes)) {}
};

}  // namespace zaruziru::testing_support
