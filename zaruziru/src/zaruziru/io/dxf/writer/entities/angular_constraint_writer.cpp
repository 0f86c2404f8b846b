// The angular constraint parameter entity: the constraint parameter chain it shares with the
// dynamic-block objects, then its own marker and values.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/extended_entity_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/families/dynamic_block/element_bases.hpp"

namespace zaruziru {

// The value set is gathered first because it draws on the same arrays as the parameter's own
// groups: texts_305 holds the two texts of the parameter at 0 and 1 and the value set's
// description at 2.
void write_angular_constraint_parameter(const ExtendedClassWriter& x, const AngularConstraintParameterData& d) {
  write_block_constraint_parameter(x.w, constraint_parameter_part(d));
  // The lookup has to know this kind, since its result is dereferenced at once. The marker must
  // follow the shared chain and precede the values that belong to it.
  x.w.write_string(100, *dynamic_block_entity_subclass(DynamicBlockKind::AngularConstraintParameter));
  // values_128 is read by position: minimum, maximum, increment. The listed values come
  // separately, from values_131.
  const BlockParamValueSetPart values{.description = d.texts_305[2],
                                      .flags = d.value_96,
                                      .minimum = d.values_128[0],
                                      .maximum = d.values_128[1],
                                      .increment = d.values_128[2],
                                      .values = d.values_131};
  write_block_angular_constraint_values(x.w, {.point_1011 = d.point_1011,
                                             .point_1012 = d.point_1012,
                                             .text_305 = d.texts_305[0],
                                             .text_306 = d.texts_305[1],
                                             .value_140 = d.value_140,
                                             .flag_280 = d.flag_280,
                                             .value_set = values});
}
}  // namespace zaruziru
