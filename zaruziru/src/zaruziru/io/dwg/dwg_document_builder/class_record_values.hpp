#pragma once

// What a family decoder read from a class record whose kind the DWG builder does not yet convert
// into the document's family records. The document keeps it beside the record's bytes in an
// UnknownObject (`dwg_values`).

#include <variant>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/named_class_objects.hpp"

namespace zaruziru {

struct DwgClassRecordValues {
  // Dynamic-block and solid-history records; the rendering, view-representation, point-cloud and
  // other named class records.
  std::variant<EvalGraphObject, NamedClassObject> value;
};

}  // namespace zaruziru
