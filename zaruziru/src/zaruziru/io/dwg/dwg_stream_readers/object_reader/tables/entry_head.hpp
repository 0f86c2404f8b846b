#pragma once

// The head every symbol-table entry record starts with: its name and the three reference flags.

#include <cstdint>
#include <string>
#include <utility>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgEntryHead {
  std::string name;
  bool referenced = false;      // the 64 bit of the entry's DXF flags
  bool xref_resolved = false;   // the external-reference index plus one was 256
  bool xref_dependent = false;  // the 16 bit of the DXF flags
};

// Up to AC1018 the name, the referenced bit, the external-reference index plus one (BS) and the
// xref-dependent bit; from AC1021 the name and that BS alone, which then decides all three flags.
DwgEntryHead read_entry_head(DwgObjectReader& r, std::uint8_t family);

// The AC1018 form, which VP_ENT_HDR records keep in every version.
DwgEntryHead read_full_entry_head(DwgObjectReader& r);

// Moves the name and all three flags into an entry that keeps them.
template <class Entry>
void keep_entry_head(Entry& entry, DwgEntryHead&& head) {
  entry.name = std::move(head.name);
  entry.referenced = head.referenced;
  entry.xref_resolved = head.xref_resolved;
  entry.xref_dependent = head.xref_dependent;
}

}  // namespace zaruziru
