#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "document/document.hpp"
#include "io/dxf/reader/dxf_text_reader.hpp"
#include "io/dxf/reader/section_reader.hpp"
#include "io/dxf/reader/section_reader/entities/entity_dispatch.hpp"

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

// One record read through the entity name table, as the ENTITIES section reads it: `text` holds
// the pairs after the record's group 0 pair.
struct RecordReading {
  Document document;
  Snippet snippet;
  CadResult<EntityPtr> result;

  RecordReading(std::string_view name, std::string text) : snippet(std::move(text)) {
    entity_reading::EntityReadContext context{snippet.section, document, name,
                                              entity_reading::RecordPlace::EntitiesSection};
    result = entity_reading::read_named_record(context);
  }
  RecordReading(const RecordReading&) = delete;
  RecordReading& operator=(const RecordReading&) = delete;

  bool ok() const { return result.has_value() && *result != nullptr; }
  std::string error_text() const { return result ? std::string() : result.error().message(); }

  // The entity read, of the expected kind; fails the test otherwise.
  template <class T>
  const T& entity() const {
    static const T fallback{};
    if (!result || !*result) {
      ADD_FAILURE() << "no entity read: " << error_text();
      return fallback;
    }
    const T* typed = (*result)->template get_if<T>();
    if (!typed) {
      ADD_FAILURE() << "entity of another kind";
      return fallback;
    }
    return *typed;
  }

  // The notes the read left on the drawing.
  std::vector<std::string> notes() const {
    std::vector<std::string> out;
    for (const auto& n : document.notifications.entries()) out.push_back(n.message);
    return out;
  }
};

}  // namespace zaruziru::annotation_tests
