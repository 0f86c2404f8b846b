#pragma once

// The dependency records of the associative framework: value and geometry dependencies (the
// dependency part and a few values) and the dimension dependency body, which has no dependency
// part. A plain dependency is the dependency part alone.

#include <cstdint>
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/objects/associative_records.hpp"

namespace zaruziru {

AssocValueDependency read_assoc_value_dependency(DwgObjectReader& r);
// The geometry dependency with its persistent sub-entity id: before AC1027 the class name and then
// the values; from AC1027 a flag and the values, the first of which stands for the class. The
// values are as many BL as the record holds before the second flag, its last bit.
AssocGeomDependency read_assoc_geom_dependency(DwgObjectReader& r, CadVersion version);
AssocDimDependencyBody read_assoc_dim_dependency_body(DwgObjectReader& r);

}  // namespace zaruziru
