// The object families whose writers are still to come. Their objects are left out of the file with
// a note (ObjectSection::push_notes), and dictionary entries that name them with it; a kind leaves
// this list when its writer is added.
#include "io/dxf/writer/object_writers.hpp"

namespace zaruziru {

#define ZARUZIRU_PENDING_OBJECT_KINDS(X) \
  X(AssociativeObject, AssociativeObject) \
  X(MiscObject, MiscObjectRecord)

#define ZARUZIRU_PENDING_WRITER(K, T) \
  void write_object_record(ObjectSection&, const T&) {}
ZARUZIRU_PENDING_OBJECT_KINDS(ZARUZIRU_PENDING_WRITER)
#undef ZARUZIRU_PENDING_WRITER

bool object_kind_has_writer(ObjectKind kind) {
  switch (kind) {
#define ZARUZIRU_PENDING_CASE(K, T) case ObjectKind::K:
    ZARUZIRU_PENDING_OBJECT_KINDS(ZARUZIRU_PENDING_CASE)
#undef ZARUZIRU_PENDING_CASE
    return false;
    default: return true;
  }
}

}  // namespace zaruziru
