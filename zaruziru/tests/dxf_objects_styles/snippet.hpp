#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "document/document.hpp"
#include "io/dxf/reader/dxf_text_reader.hpp"
#include "io/dxf/reader/section_reader.hpp"
#include "io/dxf/reader/section_reader/objects/object_reader.hpp"
#include "io/dxf/reader/section_reader/objects/style_object_readers.hpp"

namespace zaruziru::style_tests {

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

// The pairs of one record followed by the group 0 pair that ends it.
inline std::string record(std::string body) { return body + dxf({{0, "NEXT"}}); }

// One record read through the object name table, as the OBJECTS section reads it: `text` holds the
// pairs after the record's group 0 pair.
struct ObjectReading {
  Document document;
  Snippet snippet;
  CadResult<ObjectPtr> result;

  ObjectReading(std::string_view name, std::string text) : snippet(std::move(text)) {
    object_reading::ObjectReadContext context{snippet.section, document, name};
    result = object_reading::read_named_object(context);
  }
  ObjectReading(const ObjectReading&) = delete;
  ObjectReading& operator=(const ObjectReading&) = delete;

  std::string error_text() const { return result ? std::string() : result.error().message(); }

  // The object read, of the expected kind; fails the test otherwise.
  template <class T>
  const T& object() const {
    static const T fallback{};
    if (!result || !*result) {
      ADD_FAILURE() << "no object read: " << error_text();
      return fallback;
    }
    const T* typed = (*result)->template get_if<T>();
    if (!typed) {
      ADD_FAILURE() << "object of another kind: " << (*result)->dxf_name();
      return fallback;
    }
    return *typed;
  }
};

// A whole drawing with one OBJECTS section holding `objects`, read by the DXF reader.
inline std::string drawing_with_objects(const std::string& objects) {
  return dxf({{0, "SECTION"}, {2, "OBJECTS"}}) + objects + dxf({{0, "ENDSEC"}, {0, "EOF"}});
}

}  // namespace zaruziru::style_tests
