/*
 * Reads associative networks and variables, both of which begin with the common action part from
 * read_assoc_action_data. Their own fields follow in stored order, with counts directly before
 * their lists.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_actions.hpp"

namespace zaruziru {

dwg::AssocNetwork read_assoc_network(DwgObjectReader& r) {
  dwg::AssocNetwork n;
  n.action = read_assoc_action_data(r);
  n.network_class_version = r.data.read_bit_short_signed();
  n.network_value = r.data.read_bit_long_signed();
  n.actions = read_assoc_dependency_refs(r, r.data.read_bit_long_signed());
  n.handles = read_handle_list(r, r.data.read_bit_long_signed());
  return n;
}

dwg::AssocVariable read_assoc_variable(DwgObjectReader& r) {
  dwg::AssocVariable v;
  v.action = read_assoc_action_data(r);
  v.first_value = r.data.read_bit_long_signed();
  v.name = r.read_text();
  v.second_text = r.read_text();
  v.third_text = r.read_text();
  v.fourth_text = r.read_text();
  v.value = read_assoc_value(r);
  if (r.data.read_bit()) v.fifth_text = r.read_text();
  // A BL takes at least two bits, so a single bit left after this flag is not read as a last
  // value.
  v.flag = r.data.read_bit();
  // Older records end with the flag.
  if (remaining_data_bits(r) > 1) v.last_value = r.data.read_bit_long_signed();
  return v;
}

}  // namespace zaruziru
