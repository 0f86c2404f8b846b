#pragma once

// The dependency records of the associative framework: value and geometry dependencies (the
// dependency part and a few values) and the dimension dependency body, which has no dependency
// part. A plain dependency is the dependency part alone.

#include <cstdint>
#include <string>
#include <vector>

#include "document/cad_version.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"

namespace zaruziru::dwg {

struct AssocValueDependency {
  AssocDependencyData dependency;
  std::int32_t number = 0;
  std::string name;
  AssocValue value;

  bool operator==(const AssocValueDependency&) const = default;
};

// The dependency's persistent sub-entity id follows its first flag: before AC1027 its class name and
// then its values; from AC1027 a flag and its values, the first of which tells the class. The
// values are as many BL as the record holds before the second flag, its last bit.
struct AssocGeomDependency {
  AssocDependencyData dependency;
  std::int16_t class_version = 0;
  bool first_flag = false;
  std::string text;                   // the sub-entity id's class name, before AC1027
  bool subent_id_flag = false;        // from AC1027
  std::vector<std::int32_t> subent_id_values;
  bool second_flag = false;

  bool operator==(const AssocGeomDependency&) const = default;
};

struct AssocDimDependencyBody {
  std::int16_t first_class_version = 0;
  std::int16_t second_class_version = 0;
  std::string name;
  std::int16_t closing_value = 0;

  bool operator==(const AssocDimDependencyBody&) const = default;
};

}  // namespace zaruziru::dwg

namespace zaruziru {

dwg::AssocValueDependency read_assoc_value_dependency(DwgObjectReader& r);
dwg::AssocGeomDependency read_assoc_geom_dependency(DwgObjectReader& r, CadVersion version);
dwg::AssocDimDependencyBody read_assoc_dim_dependency_body(DwgObjectReader& r);

}  // namespace zaruziru
