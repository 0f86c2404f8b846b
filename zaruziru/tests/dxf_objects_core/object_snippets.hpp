#pragma once

// Small hand-written OBJECTS sections for the object reader tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/document.hpp"
#include "../support/dxf_snippets.hpp"
#include "io/dxf/reader/sections/read_sections.hpp"
#include "objects/all_objects.hpp"

namespace zaruziru::object_test {

using test_support::dxf_text;
using test_support::PairList;

// The outcome of one OBJECTS section read on a fresh document.
struct ObjectsRead {
  Document document;
  CadResult<void> result;
  std::uint64_t records = 0;
  // The pair the stream gives after the section reader returned; code -1 at the end of the stream.
  std::pair<int, std::string> after{-1, ""};

  std::size_t notes() const { return document.notifications.size(); }
};

// Runs the OBJECTS reader over the section's pairs (after its name pair) on `document`.
inline ObjectsRead read_objects_into(Document document, const PairList& pairs) {
  ObjectsRead out{std::move(document), {}, 0, {-1, ""}};
  std::string bytes = dxf_text(pairs);
  DxfTextReader reader(bytes);
  DxfSectionReader section(reader);
  out.result = read_dxf_objects(section, out.document);
  out.records = section.records;
  if (auto p = reader.read_pair(); p && *p) out.after = {(*p)->raw_code, (*p)->text()};
  return out;
}

inline ObjectsRead read_objects(const PairList& pairs, CadVersion version = CadVersion::AC1032) {
  return read_objects_into(Document::with_version(version), pairs);
}

// One record of the given name and pairs, closed by ENDSEC and followed by a marker pair.
inline ObjectsRead read_record(std::string_view name, const PairList& record,
                               CadVersion version = CadVersion::AC1032) {
  PairList pairs{{0, std::string(name)}};
  pairs.insert(pairs.end(), record.begin(), record.end());
  pairs.emplace_back(0, "ENDSEC");
  pairs.emplace_back(0, "AFTER");
  ObjectsRead out = read_objects(pairs, version);
  EXPECT_TRUE(out.result.has_value()) << (out.result ? "" : out.result.error().message());
  EXPECT_EQ(out.after, (std::pair<int, std::string>{0, "AFTER"}));
  return out;
}

// The single object of the read, which must be of kind T.
template <class T>
const T& only_object(const ObjectsRead& read) {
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

// Reads one record and returns a copy of its object.
template <class T>
T read_one(std::string_view name, const PairList& record, CadVersion version = CadVersion::AC1032) {
  return only_object<T>(read_record(name, record, version));
}

}  // namespace zaruziru::object_test
