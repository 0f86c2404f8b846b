#pragma once

// Small hand-written DXF snippets for the entity reader tests.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document.hpp"
#include "entities/records.hpp"
#include "io/dxf/reader/dxf_reader.hpp"
#include "../support/dxf_snippets.hpp"
#include "io/dxf/reader/entities/core_entity_readers.hpp"
#include "io/dxf/reader/sections/read_sections.hpp"

namespace zaruziru::entity_test {

using test_support::dxf_text;
using test_support::PairList;
using test_support::Snippet;

// Runs a typed reader over the record's pairs (without its group 0), followed by "0 NEXT"; checks
// that the reader left exactly that pair for its caller.
template <class Reader>
auto read_record_with(Reader reader, const PairList& record) {
  PairList pairs = record;
  pairs.emplace_back(0, "NEXT");
  Snippet s(pairs);
  auto result = reader(s.section);
  EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().message());
  EXPECT_EQ(s.next(), (std::pair<int, std::string>{0, "NEXT"}));
  return result;
}

// A whole drawing of one ENTITIES section, read with the file entry point.
inline DxfReadOutput read_entities_drawing(const PairList& entities, DxfReaderOptions options = {}) {
  PairList pairs{{0, "SECTION"}, {2, "ENTITIES"}};
  pairs.insert(pairs.end(), entities.begin(), entities.end());
  pairs.emplace_back(0, "ENDSEC");
  pairs.emplace_back(0, "EOF");
  std::string text = dxf_text(pairs);
  auto out = read_dxf_bytes(text, std::move(options));
  EXPECT_TRUE(out.has_value()) << (out ? "" : out.error().message());
  return out ? std::move(*out) : DxfReadOutput{Document(), ReadSummary{}};
}

// The ENTITIES section reader alone, on a fresh document: the section's pairs after its name.
struct SectionRead {
  Document document;
  CadResult<void> result;
  std::uint64_t records = 0;
};

inline SectionRead read_section_pairs(const PairList& pairs) {
  SectionRead out;
  Snippet s(pairs);
  out.result = read_dxf_entities(s.section, out.document);
  out.records = s.section.records;
  return out;
}

// Entities of the document that were read from a file (created defaults have no entities).
inline std::vector<const AnyEntity*> entities_of(const Document& d) {
  std::vector<const AnyEntity*> out;
  for (const auto& e : d.entities)
    if (e->kind() != EntityKind::Block && e->kind() != EntityKind::BlockEnd) out.push_back(e.get());
  return out;
}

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

}  // namespace zaruziru::entity_test
