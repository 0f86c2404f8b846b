// The entity kinds whose writers are still to come. Their entities are left out of the file and
// counted (DxfSectionWriter::unwritten_by_kind); a kind leaves this list when its writer is added.
#include "io/dxf/writer/entity_writers.hpp"
#include "io/dxf/writer/section_writer.hpp"

namespace zaruziru {

#define ZARUZIRU_PENDING_ENTITY_KINDS(X)                                                                   \

#define ZARUZIRU_PENDING_WRITER(K) \
  void write_entity_record(DxfSectionWriter&, const K&, Handle) {}
ZARUZIRU_PENDING_ENTITY_KINDS(ZARUZIRU_PENDING_WRITER)
#undef ZARUZIRU_PENDING_WRITER

bool entity_kind_has_writer(EntityKind kind) {
  switch (kind) {
#define ZARUZIRU_PENDING_CASE(K) case EntityKind::K:
    ZARUZIRU_PENDING_ENTITY_KINDS(ZARUZIRU_PENDING_CASE)
#undef ZARUZIRU_PENDING_CASE
    return false;
    default: return true;
  }
}

}  // namespace zaruziru
