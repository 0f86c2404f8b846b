#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "document/document.hpp"
#include "../support/dxf_snippets.hpp"
#include "io/dxf/reader/dxf_section_reader.hpp"
#include "io/dxf/reader/objects/object_reader.hpp"
#include "io/dxf/reader/objects/style_object_readers.hpp"

namespace zaruziru::style_tests {

using test_support::dxf_text;
using test_support::Snippet;

// The pairs of one record followed by the group 0 pair that ends it.
inline std::string record(std::string body) { return body + dxf_text({{0, "NEXT"}}); }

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
  return dxf_text({{0, "SECTION"}, {2, "OBJECTS"}}) + objects + dxf_text({{0, "ENDSEC"}, {0, "EOF"}});
}

}  // namespace zaruziru::style_tests
