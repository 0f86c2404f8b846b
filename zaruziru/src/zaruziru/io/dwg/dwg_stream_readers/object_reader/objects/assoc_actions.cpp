/*
 * Decodes networks and variables by taking the shared action part first, then the values that
 * follow it in the record. The reads run in stream order with no way back, so moving or dropping
 * one would shift what comes after it.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_actions.hpp"

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"

namespace zaruziru {

AssocNetwork read_assoc_network(DwgObjectReader& r) {
  AssocNetwork n;
  n.action = read_assoc_action_data(r);
  n.network_version = r.data.read_bit_short_signed();
  n.network_int32 = r.data.read_bit_long_signed();
  // The count is read as an argument, so it leaves the stream before the pairs it counts.
  n.actions = read_assoc_dependency_refs(r, r.data.read_bit_long_signed());
  n.handles_330 = read_handle_list(r, r.data.read_bit_long_signed());
  return n;
}

AssocVariable read_assoc_variable(DwgObjectReader& r) {
  AssocVariable v;
  v.action = read_assoc_action_data(r);
  v.int32_1 = r.data.read_bit_long_signed();
  v.text_1 = r.read_text();
  v.text_2 = r.read_text();
  v.text_3 = r.read_text();
  v.text_4 = r.read_text();
  v.value = read_assoc_value(r);
  if (r.data.read_bit()) v.text_5 = r.read_text();
  // An empty fifth text counts as absent.
  v.flag_1 = !v.text_5.empty();
  v.flag_2 = r.data.read_bit();
  // Older records end with the flag.
  if (remaining_data_bits(r) > 1) v.int32_2 = r.data.read_bit_long_signed();
  return v;
}

}  // namespace zaruziru
