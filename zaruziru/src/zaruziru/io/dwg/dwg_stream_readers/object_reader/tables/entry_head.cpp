#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/entry_head.hpp"

namespace zaruziru {

namespace {

// The external-reference index plus one that marks an entry resolved from an external reference.
constexpr std::uint16_t kResolvedXrefIndex = 256;

}  // namespace

DwgEntryHead read_full_entry_head(DwgObjectReader& r) {
  DwgEntryHead head;
  head.name = r.read_text();
  head.referenced = r.data.read_bit();
  head.xref_resolved = r.data.read_bit_short() == kResolvedXrefIndex;
  head.xref_dependent = r.data.read_bit();
  return head;
}

DwgEntryHead read_entry_head(DwgObjectReader& r, std::uint8_t family) {
  if (before(family, R2007)) return read_full_entry_head(r);
  DwgEntryHead head;
  head.name = r.read_text();
  head.referenced = true;
  head.xref_resolved = r.data.read_bit_short() == kResolvedXrefIndex;
  head.xref_dependent = head.xref_resolved;
  return head;
}

}  // namespace zaruziru
