#pragma once

// The dependency records of the associative framework: value and geometry dependencies (the
// dependency part and a few values) and the dimension dependency body, which has no dependency
// part. A plain dependency is the dependency part alone.

#include <cstdint>
#include <vector>

#include "document/cad_version.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "objects/associative_records.hpp"

namespace zaruziru::dwg {

// The geometry dependency's persistent sub-entity id, which the document's record does not keep
// beyond its class name: before AC1027 the class name (kept as the record's sub-entity text) and
// then the values; from AC1027 a flag and the values, the first of which tells the class. The
// values are as many BL as the record holds before the second flag, its last bit.
struct GeomDependencyRest {
  bool subent_id_flag = false;  // from AC1027
  std::vector<std::int32_t> subent_id_values;

  bool operator==(const GeomDependencyRest&) const = default;
};

}  // namespace zaruziru::dwg

namespace zaruziru {

AssocValueDependency read_assoc_value_dependency(DwgObjectReader& r);
AssocGeomDependency read_assoc_geom_dependency(DwgObjectReader& r, CadVersion version, dwg::GeomDependencyRest& rest);
AssocDimDependencyBody read_assoc_dim_dependency_body(DwgObjectReader& r);

}  // namespace zaruziru
