#pragma once

// The values the passes of the DWG document builder hand to each other.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/class_maps.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/block_header.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/dimstyle_entry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/symbol_table_entries.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/view_entries.hpp"

namespace zaruziru {

// One located and typed record of the objects data, as the catalog keeps it: 16 bytes a record,
// since the catalog lives through most of the build beside the growing document.
struct LocatedRecord {
  Handle handle;
  // A record further on than 4 GiB cannot be catalogued; the catalog notes it.
  std::uint32_t offset = 0;
  std::uint16_t type_code = 0;
  // What decides the decoder: the kind of the class for a class number the classes map, else the
  // type code itself.
  dwg::ObjectKind kind = 0;

  bool operator==(const LocatedRecord&) const = default;
};
static_assert(sizeof(LocatedRecord) == 16);

// A catalog record as its decoder sees it.
struct CatalogEntry : LocatedRecord {
  // Not 0 for the later of two records that the handle map lists under one handle: the record
  // takes this new handle in place of the one it holds.
  Handle fresh_handle;

  // The handle the record's content goes under: the fresh one, else the one the record holds.
  Handle handle_for(Handle read) const { return fresh_handle.is_null() ? read : fresh_handle; }

  bool operator==(const CatalogEntry&) const = default;
};

// The new handles of the catalog's records that take one, by catalog position, ascending. Few
// drawings have any.
class FreshHandles {
 public:
  void add(std::size_t position, Handle handle) { entries_.emplace_back(position, handle); }
  bool empty() const { return entries_.empty(); }
  // The new handle of the record at a catalog position, 0 when it keeps its own.
  Handle at(std::size_t position) const;
  // The record at a catalog position as its decoder sees it.
  CatalogEntry entry(std::span<const LocatedRecord> catalog, std::size_t position) const {
    return CatalogEntry{catalog[position], at(position)};
  }

 private:
  std::vector<std::pair<std::size_t, Handle>> entries_;
};

// Handle-to-name maps of the symbol-table records, filled before any other record is decoded so
// that entity and object records can name their layers, linetypes, styles, blocks and views.
// Names are kept exactly as the records hold them.
struct TableNameMaps {
  // Linetype names other than ByLayer and ByBlock, in record order, repeats kept.
  std::vector<std::string> linetype_name_list;
  std::unordered_map<Handle, std::string> layer_names;
  std::unordered_map<Handle, std::string> block_names;
  std::unordered_map<Handle, std::string> text_style_names;
  std::unordered_map<Handle, std::string> linetype_names;
  std::unordered_map<Handle, std::string> dimstyle_names;
  std::unordered_map<Handle, std::string> view_names;
};

// One decoded symbol-table entry as its reader gave it, with the record's own handle.
using TableRecordBody = std::variant<DwgLayerEntry, DwgBlockHeader, DwgTextStyleEntry, DwgLinetypeEntry,
                                     DwgDimStyleEntry, DwgViewEntry, DwgUcsEntry, DwgVportEntry, DwgAppIdEntry,
                                     DwgViewportEntityHeader>;

struct TableRecord {
  Handle handle;
  TableRecordBody body;
};

// Raised inside the decoding of one record when its data cannot be taken any further (an
// impossible value that no default can stand for). The pass that decodes the record catches it,
// notes the record and goes on with the next one; it never leaves the builder.
class RecordDecodeAbort : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zaruziru
