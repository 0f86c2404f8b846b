#pragma once

#include <string>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// One FIELD object in the form the field evaluation reads; kept in Document::fields by its handle.
struct FieldRecord {
  std::string evaluator_id;  // for example "_text" or "AcVar"
  std::string field_code;    // DXF groups 2 and 3 joined in order
  std::vector<Handle> object_handles;
  Handle handle;
  Handle owner;

  bool operator==(const FieldRecord&) const = default;
};

}  // namespace zaruziru
