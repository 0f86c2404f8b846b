#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "document/document.hpp"
#include "../support/dxf_snippets.hpp"
#include "io/dxf/reader/dxf_section_reader.hpp"
#include "io/dxf/reader/entities/entity_dispatch.hpp"

namespace zaruziru::annotation_tests {

using test_support::dxf_text;
using test_support::Snippet;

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
