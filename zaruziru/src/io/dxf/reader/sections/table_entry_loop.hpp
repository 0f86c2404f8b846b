#pragma once

#include <string_view>

#include "io/dxf/reader/dxf_section_reader.hpp"

namespace zaruziru::table_reading {

// The entry loop shared by every table: a group 0 pair naming the entry kind starts an entry, whose
// pairs are applied up to the next group 0 pair (pushed back) or the end of the stream; the entry is
// then stored and counted. The group 0 "ENDTAB" pair (consumed) or the end of the stream ends the
// table; any other pair between entries goes to `between` and is dropped.
//
//   make()                                   -> Entry
//   apply(reader, entry, pair)               -> CadResult<void>
//   store(reader, entry)                     -> void
//   between(reader, pair)                    -> CadResult<void>
template <class Make, class Apply, class Store, class Between>
CadResult<void> read_entries(DxfSectionReader& reader, std::string_view kind, Make make, Apply apply, Store store,
                             Between between) {
  DxfStreamReader& stream = reader.stream;
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return {};
    DxfPair& head = **next;
    if (head.raw_code == 0 && head.value_text() == kind) {
      auto entry = make();
      for (;;) {
        auto item = stream.read_pair();
        if (!item) return std::unexpected(std::move(item.error()));
        if (!*item) break;
        if ((*item)->raw_code == 0) {
          stream.push_back(std::move(**item));
          break;
        }
        auto applied = apply(reader, entry, **item);
        if (!applied) return applied;
      }
      store(reader, entry);
      reader.count_record();
      continue;
    }
    if (head.raw_code == 0 && head.value_text() == "ENDTAB") return {};
    auto done = between(reader, head);
    if (!done) return done;
  }
}

inline auto no_between() {
  return [](DxfSectionReader&, const DxfPair&) -> CadResult<void> { return {}; };
}

// Degrees as DXF writes angles, to radians.
inline double radians_from_degrees(double degrees) { return degrees * 0.017453292519943295; }

}  // namespace zaruziru::table_reading
