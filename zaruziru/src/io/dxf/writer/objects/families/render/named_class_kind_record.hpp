#pragma once

// The typed record a named-class object is written from.

#include "objects/family_objects.hpp"
#include "objects/render_viewrep_records.hpp"

namespace zaruziru {

// The object's record of kind T; an object that holds no record of that kind (none at all, or one
// of another kind) is written from the kind's empty record, so that its file record keeps the
// shape of its kind.
template <class T>
const T& named_class_record(const MiscObjectRecord& object) {
  static const T empty{};
  if (const RenderViewRepData* data = object.value.data.get())
    if (const T* record = data->get_if<T>()) return *record;
  return empty;
}

}  // namespace zaruziru
