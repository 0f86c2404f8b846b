#pragma once

#include "zaruziru/document/document.hpp"

namespace zaruziru {

// Calls f(Handle) for every record the symbol tables hold: each table's own handle, the handles of its
// entries, and the BLOCK and ENDBLK markers of each block record. Null handles are passed on too.
template <class F>
void for_each_table_record_handle(const Document& document, F&& f) {
  const auto table = [&f](const auto& t) {
    f(t.handle);
    for (const auto& entry : t) f(entry.handle);
  };
  table(document.layers);
  table(document.linetypes);
  table(document.text_styles);
  table(document.dim_styles);
  table(document.app_ids);
  table(document.views);
  table(document.vports);
  table(document.ucss);
  table(document.viewport_entity_headers);
  table(document.block_records);
  for (const auto& record : document.block_records) {
    f(record.block_entity_handle);
    f(record.end_block_handle);
  }
}

}  // namespace zaruziru
