#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_dependencies.hpp"

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"

namespace zaruziru {

AssocValueDependency read_assoc_value_dependency(DwgObjectReader& r) {
  AssocValueDependency d;
  d.dependency = read_assoc_dependency_data(r);
  d.value_int32 = r.data.read_bit_long_signed();
  d.value_name = r.read_text();
  d.value = read_assoc_value(r);
  return d;
}

AssocGeomDependency read_assoc_geom_dependency(DwgObjectReader& r, CadVersion version) {
  AssocGeomDependency d;
  d.dependency = read_assoc_dependency_data(r);
  d.geom_int16 = r.data.read_bit_short_signed();
  d.geom_flag = r.data.read_bit();
  const bool coded = version >= CadVersion::AC1027;
  if (coded)
    d.subent_id_flag = r.data.read_bit();
  else
    d.subent_text = r.read_text();
  // The values run up to the second flag, the record's last bit; every BL takes two bits or more.
  // From AC1027 the first one stands for the id's class.
  if (coded && remaining_data_bits(r) > 2) d.subent_class_code = r.data.read_bit_long_signed();
  while (remaining_data_bits(r) > 2) d.subent_values.push_back(r.data.read_bit_long_signed());
  d.subent_flag = r.data.read_bit();
  return d;
}

AssocDimDependencyBody read_assoc_dim_dependency_body(DwgObjectReader& r) {
  AssocDimDependencyBody b;
  b.body_version = r.data.read_bit_short_signed();
  b.dim_base_version = r.data.read_bit_short_signed();
  b.dim_text = r.read_text();
  b.dim_body_version = r.data.read_bit_short_signed();
  return b;
}

}  // namespace zaruziru
