// SORTENTSTABLE: the draw order of one block record's entities.
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

// Reads a draw-order table by pairing each entity handle (331) with the sort handle (5) that
// follows it. The raw pairs are kept beside the decoded entries, along with the version they were
// read from.
CadResult<SortEntitiesTable> read_sort_entities_table(DxfStreamReader& stream, CadVersion version) {
  SortEntitiesTable table;
  std::vector<RawGroupPair> raw;
  Handle handle;
  Handle owner;
  std::optional<Handle> pending_entity;
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) {
    raw.push_back(RawGroupPair{pair.raw_code, pair.text()});
    switch (pair.raw_code) {
      case 5: {
        auto h = handle_of(pair);
        if (!h) break;
        // The first handle is the table's own; later ones are sort handles of the pending entity.
        if (handle.is_null()) {
          handle = *h;
        } else if (pending_entity) {
          // With 5 = A0, 331 = 1F, 5 = 2C the table's handle is A0 and entity 1F gets sort handle
          // 2C. Clearing the pending entity makes a further 5 without its own 331 count for
          // nothing.
          table.set_sort_handle(*pending_entity, *h);
          pending_entity.reset();
        }
        break;
      }
      case 330: set_handle(owner, pair); break;
      case 331:
        if (auto h = handle_of(pair)) pending_entity = *h;
        break;
      default: break;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  table.raw_pairs = std::move(raw);
  table.handle = handle;
  table.owner_handle = owner;
  table.block_owner = owner;
  table.source_version = static_cast<std::uint8_t>(version);
  return table;
}

CadResult<ObjectPtr> read_sort_entities_table_record(ObjectReadContext& context) {
  return share_result(read_sort_entities_table(context.stream(), context.version()));
}

}  // namespace zaruziru::object_reading
