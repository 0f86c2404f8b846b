#pragma once

#include <string_view>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/reader/dxf_section_reader.hpp"
#include "zaruziru/io/dxf/reader/records/extended_data_tap.hpp"

namespace zaruziru::table_reading {

// Keeps the extended data an entry's tap gathered under the entry's handle.
inline void keep_extended_data(Document& document, ExtendedDataTap& tap) {
  ExtendedData data = tap.take_extended_data();
  const std::optional<Handle> handle = tap.record_handle();
  if (data.records.empty() || !handle || handle->is_null()) return;
  document.extended_data_by_handle.insert_or_assign(*handle, std::move(data.records));
}

// The entry loop shared by every table: a group 0 pair naming the entry kind starts an entry, whose
// pairs are applied up to the next group 0 pair (pushed back) or the end of the stream; the entry is
// then stored and counted. The group 0 "ENDTAB" pair (consumed) or the end of the stream ends the
// table; any other pair between entries goes to `between` and is dropped. The extended data of an
// entry is kept in the drawing under the entry's handle (the entry's own reader may read it too,
// for a value it models).
//
//   make()                                   -> Entry
//   apply(reader, entry, pair)               -> CadResult<void>
//   store(reader, entry)                     -> void
//   between(reader, pair)                    -> CadResult<void>
template <class Make, class Apply, class Store, class Between>
CadResult<void> read_entries(DxfSectionReader& reader, Document& document, std::string_view kind, Make make,
                             Apply apply, Store store, Between between) {
  DxfStreamReader& stream = reader.stream;
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return {};
    DxfPair& head = **next;
    if (head.raw_code == 0 && head.value_text() == kind) {
      auto entry = make();
      ExtendedDataTap tap(stream, kind == "DIMSTYLE" ? 105 : 5);
      DxfSectionReader entry_reader(tap, reader.notes);
      for (;;) {
        auto item = tap.read_pair();
        if (!item) return std::unexpected(std::move(item.error()));
        if (!*item) break;
        if ((*item)->raw_code == 0) {
          tap.push_back(std::move(**item));
          break;
        }
        auto applied = apply(entry_reader, entry, **item);
        if (!applied) return applied;
      }
      store(reader, entry);
      keep_extended_data(document, tap);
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
