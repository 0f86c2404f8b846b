/*
 * Reads value, geometry and dimension dependency records in stored order; the first two begin with
 * the common dependency part.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_dependencies.hpp"

namespace zaruziru {

dwg::AssocValueDependency read_assoc_value_dependency(DwgObjectReader& r) {
  dwg::AssocValueDependency d;
  d.dependency = read_assoc_dependency_data(r);
  d.number = r.data.read_bit_long_signed();
  d.name = r.read_text();
  d.value = read_assoc_value(r);
  return d;
}

// The sub-entity values carry no count, so their number follows from the remaining data. With five
// bits left, two values of two bits each are read, and the last bit becomes the second flag. With
// two or fewer left, no value is read.
dwg::AssocGeomDependency read_assoc_geom_dependency(DwgObjectReader& r, CadVersion version) {
  dwg::AssocGeomDependency d;
  d.dependency = read_assoc_dependency_data(r);
  d.class_version = r.data.read_bit_short_signed();
  d.first_flag = r.data.read_bit();
  if (version >= CadVersion::AC1027)
    d.subent_id_flag = r.data.read_bit();
  else
    d.text = r.read_text();
  // The values run up to the second flag, the record's last bit; every BL takes two bits or more.
  while (remaining_data_bits(r) > 2) d.subent_id_values.push_back(r.data.read_bit_long_signed());
  d.second_flag = r.data.read_bit();
  return d;
}

dwg::AssocDimDependencyBody read_assoc_dim_dependency_body(DwgObjectReader& r) {
  dwg::AssocDimDependencyBody b;
  b.first_class_version = r.data.read_bit_short_signed();
  b.second_class_version = r.data.read_bit_short_signed();
  b.name = r.read_text();
  b.closing_value = r.data.read_bit_short_signed();
  return b;
}

}  // namespace zaruziru
