#pragma once

// Reads of hand-written records for the entity and object reader tests: one record through the
// name tables, a typed reader over one record, a whole ENTITIES or OBJECTS section, and a whole
// drawing. Header-only: this folder holds no test program of its own.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "dxf_snippets.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/io/dxf/reader/entities/block_definition.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_section.hpp"
#include "zaruziru/io/dxf/reader/objects/object_section.hpp"
#include "zaruziru/io/dxf/reader/sections/read_sections.hpp"
#include "zaruziru/objects/all_objects.hpp"

namespace zaruziru::test_support {

// One record read by a reader of a name table, as its section reads it: the text holds the pairs
// after the record's group 0 pair.
template <class Pointer>
struct NamedRecordRead {
  Document document;
  Snippet snippet;
  CadResult<Pointer> result;

  explicit NamedRecordRead(std::string text) : snippet(std::move(text)) {}
  NamedRecordRead(const NamedRecordRead&) = delete;
  NamedRecordRead& operator=(const NamedRecordRead&) = delete;

  bool ok() const { return result.has_value() && *result != nullptr; }
  std::string error_text() const { return result ? std::string() : result.error().message(); }

  // The notes the read left on the drawing.
  std::vector<std::string> notes() const {
    std::vector<std::string> out;
    for (const auto& n : document.notifications.entries()) out.push_back(n.message);
    return out;
  }

  // The record read, of the expected kind; fails the test otherwise.
  template <class T>
  const T& record() const {
    static const T fallback{};
    if (!ok()) {
      ADD_FAILURE() << "no record read: " << error_text();
      return fallback;
    }
    const T* typed = (*result)->template get_if<T>();
    if (!typed) {
      ADD_FAILURE() << "record of another kind";
      return fallback;
    }
    return *typed;
  }
};

// Through the entity name table of the ENTITIES section.
struct EntityRecordRead : NamedRecordRead<EntityPtr> {
  EntityRecordRead(std::string_view name, std::string text) : NamedRecordRead(std::move(text)) {
    entity_reading::EntityReadContext context{snippet.section, document, name,
                                              entity_reading::RecordPlace::EntitiesSection};
    result = entity_reading::read_named_record(context);
  }
  template <class T>
  const T& entity() const {
    return record<T>();
  }
};

// Through the object name table of the OBJECTS section.
struct ObjectRecordRead : NamedRecordRead<ObjectPtr> {
  ObjectRecordRead(std::string_view name, std::string text) : NamedRecordRead(std::move(text)) {
    object_reading::ObjectReadContext context{snippet.section, document, name};
    result = object_reading::read_named_object(context);
    // What the section records about the object besides storing it.
    if (result && *result) object_reading::store_object_side_tables(document, *result);
  }
  template <class T>
  const T& object() const {
    return record<T>();
  }
};

// Runs a typed reader over the record's pairs (without its group 0), followed by "0 NEXT"; checks
// that the reader left exactly that pair for its caller.
template <class Reader>
auto read_record_with(Reader reader, const PairList& record) {
  Snippet s(record_text(record));
  auto result = reader(s.section);
  EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().message());
  s.expect_next_record();
  return result;
}

// A whole drawing read with the file entry point; an empty document when the read failed.
inline DxfReadOutput read_drawing_text(const std::string& text, DxfReaderOptions options = {}) {
  auto out = read_dxf_bytes(text, std::move(options));
  EXPECT_TRUE(out.has_value()) << (out ? "" : out.error().message());
  return out ? std::move(*out) : DxfReadOutput{Document(), ReadSummary{}};
}

// A whole drawing of one ENTITIES section.
inline DxfReadOutput read_entities_drawing(const PairList& entities, DxfReaderOptions options = {}) {
  return read_drawing_text(drawing_with_section("ENTITIES", dxf_text(entities)), std::move(options));
}

// The outcome of one section reader run on a document.
struct SectionRead {
  Document document;
  CadResult<void> result;
  std::uint64_t records = 0;
  // The pair the stream gives after the section reader returned; code -1 at the end of the stream.
  std::pair<int, std::string> after{-1, ""};

  std::size_t notes() const { return document.notifications.size(); }
};

// Runs a section reader over the section's pairs (after its name pair) on `document`.
template <class Reader>
SectionRead read_section_with(Reader reader, Document document, const PairList& pairs) {
  SectionRead out{std::move(document), {}, 0, {-1, ""}};
  Snippet s(pairs);
  out.result = reader(s.section, out.document);
  out.records = s.section.records;
  if (auto p = s.next()) out.after = *p;
  return out;
}

// The ENTITIES section reader alone, on a fresh document.
inline SectionRead read_section_pairs(const PairList& pairs) {
  return read_section_with(read_dxf_entities, Document(), pairs);
}

// The OBJECTS section reader on `document`, or on a fresh document of the version.
inline SectionRead read_objects_into(Document document, const PairList& pairs) {
  return read_section_with(read_dxf_objects, std::move(document), pairs);
}
inline SectionRead read_objects(const PairList& pairs, CadVersion version = CadVersion::AC1032) {
  return read_objects_into(Document::with_version(version), pairs);
}

// One object record of the given name and pairs, closed by ENDSEC and followed by a marker pair.
inline SectionRead read_record(std::string_view name, const PairList& record, CadVersion version = CadVersion::AC1032) {
  PairList pairs{{0, std::string(name)}};
  pairs.insert(pairs.end(), record.begin(), record.end());
  pairs.emplace_back(0, "ENDSEC");
  pairs.emplace_back(0, "AFTER");
  SectionRead out = read_objects(pairs, version);
  EXPECT_TRUE(out.result.has_value()) << (out.result ? "" : out.result.error().message());
  EXPECT_EQ(out.after, (std::pair<int, std::string>{0, "AFTER"}));
  return out;
}

// The single object of the read, which must be of kind T.
template <class T>
const T& only_object(const SectionRead& read) {
  static const T empty{};
  if (read.document.objects.size() != 1) {
    ADD_FAILURE() << "objects read: " << read.document.objects.size();
    return empty;
  }
  const T* object = read.document.objects.begin()->second->template get_if<T>();
  if (!object) {
    ADD_FAILURE() << "object of another kind: " << object_kind_name(read.document.objects.begin()->second->kind());
    return empty;
  }
  return *object;
}

// Reads one object record and returns a copy of its object.
template <class T>
T read_one(std::string_view name, const PairList& record, CadVersion version = CadVersion::AC1032) {
  return only_object<T>(read_record(name, record, version));
}

// Entities of the document that were read from a file (created defaults have no entities).
inline std::vector<const AnyEntity*> entities_of(const Document& d) {
  std::vector<const AnyEntity*> out;
  for (const auto& e : d.entities)
    if (e->kind() != EntityKind::Block && e->kind() != EntityKind::BlockEnd) out.push_back(e.get());
  return out;
}

// The single entity of the document, which must be of kind T.
template <class T>
const T& only_entity(const Document& d) {
  auto list = entities_of(d);
  EXPECT_EQ(list.size(), 1u);
  static const T empty{};
  if (list.size() != 1 || !list[0]->is<T>()) {
    ADD_FAILURE() << "no single entity of the kind";
    return empty;
  }
  return *list[0]->get_if<T>();
}

}  // namespace zaruziru::test_support
