// The ENTITIES section and the dispatch of one entity to the writer of its kind.
#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/entity_visit.hpp"
#include "zaruziru/entities/records/views.hpp"
#include "zaruziru/io/older_version_xdata/viewport_view_xdata.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/records/extended_data_writer.hpp"

namespace zaruziru {

CadResult<void> DxfSectionWriter::write_entity(const AnyEntity& entity, Handle owner) {
  visit_entity(entity, [&](const auto& record) { write_entity_record(*this, record, owner); });
  return status();
}

void DxfSectionWriter::write_entity_xdata(const AnyEntity& entity) {
  if (kind_places_own_xdata(entity.kind())) return;
  // Before AC1015 a viewport's view is also kept in its extended data.
  if (const Viewport* viewport = entity.get_if<Viewport>(); viewport && source_document &&
                                                            version != CadVersion::Unknown && version < CadVersion::AC1015)
    if (auto with_view = viewport_extended_data_with_view(*viewport, *source_document)) {
      write_extended_data(writer, with_view->records);
      return;
    }
  write_extended_data(writer, entity.common.extra().extended_data.records);
}

CadResult<void> DxfSectionWriter::write_block_entities(std::size_t position, Handle owner) {
  const auto& list = block_entities(position);
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Each entity lives in its own heap block: fetch the ones ahead while this one is written.
    if (i + kAhead < list.size()) __builtin_prefetch(list[i + kAhead]);
    if (auto r = write_entity(*list[i], owner); !r) return r;
    write_entity_xdata(*list[i]);
  }
  return status();
}

CadResult<void> DxfSectionWriter::write_entities(const Document&) {
  writer.write_string(0, "SECTION");
  writer.write_string(2, "ENTITIES");
  auto write_space = [&](std::size_t position, bool paper) -> CadResult<void> {
    in_paper_space = paper;
    if (position == kNoPosition) return status();
    return write_block_entities(position, block_record_handle(position));
  };
  if (auto r = write_space(model_space_position(), false); !r) return r;
  if (auto r = write_space(paper_space_position(), true); !r) return r;
  in_paper_space = false;
  writer.write_string(0, "ENDSEC");
  return status();
}

}  // namespace zaruziru
