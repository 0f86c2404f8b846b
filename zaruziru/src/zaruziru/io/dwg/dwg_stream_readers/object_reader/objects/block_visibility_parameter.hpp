#pragma once

// BLOCKVISIBILITYPARAMETER records: the visibility parameter of a dynamic block, with its states.

#include <string>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_forms.hpp"

namespace zaruziru {

struct DwgVisibilityState {
  std::string name;
  std::vector<Handle> entities;
  std::vector<Handle> parameters;

  bool operator==(const DwgVisibilityState&) const = default;
};

// The one-point parameter part the other dynamic-block parameters share, then the parameter's own
// values.
struct DwgBlockVisibilityParameter {
  dwg::Block1PtParameter one_point;
  bool flag_281 = false;
  std::string visibility_name;         // 301
  std::string visibility_description;  // 302
  bool flag_91 = false;
  std::vector<Handle> block_entities;
  std::vector<DwgVisibilityState> states;

  bool operator==(const DwgBlockVisibilityParameter&) const = default;
};

DwgBlockVisibilityParameter read_block_visibility_parameter(DwgObjectReader& r);

}  // namespace zaruziru
