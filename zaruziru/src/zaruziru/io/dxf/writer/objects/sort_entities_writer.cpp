// SORTENTSTABLE: the draw order of one block record's entities.
#include <algorithm>
#include <numeric>
#include <vector>

#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

void write_object_record(ObjectSection& o, const SortEntitiesTable& table) {
  DxfStreamWriter& w = o.w;
  // The pairs the table was read with carry the whole record, as long as they were read under this
  // version and the table keeps its handle in this file.
  if (table.raw_pairs && table.source_version == static_cast<std::uint8_t>(o.section.version) &&
      o.handle == table.handle) {
    w.write_string(0, "SORTENTSTABLE");
    for (const RawGroupPair& pair : *table.raw_pairs) w.write_escaped_string(pair.code, pair.text);
    return;
  }
  o.head("SORTENTSTABLE", table, ObjectHead::Plain);
  w.write_string(100, "AcDbSortentsTable");
  w.write_handle(330, table.block_owner);
  // Fresh sort handles in the order of the stored ones: the draw order stays, and no sort handle
  // can collide with a record of the file.
  const auto& entries = table.entries;
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return entries[a].sort < entries[b].sort; });
  std::vector<Handle> sort(entries.size());
  for (std::size_t rank = 0; rank < order.size(); ++rank) sort[order[rank]] = o.section.fresh_handle();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    w.write_handle(331, entries[i].entity);
    w.write_handle(5, sort[i]);
  }
}

}  // namespace zaruziru
