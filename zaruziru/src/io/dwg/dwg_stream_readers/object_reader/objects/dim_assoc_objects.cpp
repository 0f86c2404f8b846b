/*
 * Decodes dimension associations and the two forms of the persistent sub-entity manager. The
 * fields carry no markers, so each reader takes them strictly in stored order, and a field skipped
 * or swapped would shift those after it. Flags and type numbers read early decide which later
 * fields are present, and a list's count is read just before its items.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/dim_assoc_objects.hpp"

#include <utility>

#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/family_lists.hpp"

namespace zaruziru {

namespace {

using namespace dwg;

// A record holds at most this many point references over all its slots.
constexpr int kMaxPointRefs = 6;

DimAssocPointRef read_point_ref(DwgObjectReader& r) {
  DimAssocPointRef p;
  p.class_name = r.read_text();
  p.point_type = r.data.read_raw_char();
  p.first_handles = family_lists::read_handles(r, r.data.read_bit_long_signed());
  // Type 0 has no first values or names and goes straight on to the doubles. Types 6 and 11 take
  // both this block and the second one below, while type 1, for example, takes only this one.
  if (p.point_type != 0) {
    p.first_value_1 = r.data.read_bit_long_signed();
    p.first_value_2 = r.data.read_bit_long_signed();
    p.first_names = family_lists::read_texts(r, r.data.read_bit_long_signed());
  }
  for (double& d : p.doubles) d = r.data.read_bit_double();
  if (p.point_type == 6 || p.point_type == 11) {
    p.second_handles = family_lists::read_handles(r, r.data.read_bit_long_signed());
    p.second_value_1 = r.data.read_bit_long_signed();
    p.second_value_2 = r.data.read_bit_long_signed();
    p.second_names = family_lists::read_texts(r, r.data.read_bit_long_signed());
  }
  p.more_follows = r.data.read_bit();
  return p;
}

}  // namespace

DimAssoc read_dim_assoc(DwgObjectReader& r) {
  DimAssoc d;
  d.association_flags = r.data.read_bit_long_signed();
  d.flag = r.data.read_bit();
  d.type = r.data.read_raw_char();
  d.handle = r.read_handle();
  int read = 0;
  for (std::size_t slot = 0; slot < d.point_refs.size(); ++slot) {
    // A clear bit means nothing is stored for the slot. With flags 5 (binary 101), slots 0 and 2
    // are read and slots 1 and 3 stay empty.
    if ((d.association_flags & (1 << slot)) == 0) continue;
    bool more = true;
    // The count runs over all slots: if slot 0 takes four references, at most two are left for the
    // rest.
    while (more && read < kMaxPointRefs) {
      DimAssocPointRef ref = read_point_ref(r);
      ++read;
      more = ref.more_follows;
      d.point_refs[slot].push_back(std::move(ref));
    }
  }
  return d;
}

AssocPersSubentManager read_assoc_pers_subent_manager(DwgObjectReader& r) {
  AssocPersSubentManager m;
  for (std::int32_t& v : m.values) v = r.data.read_bit_long_signed();
  m.first_list = family_lists::read_bl_list(r, r.data.read_bit_long_signed());
  m.fifth_value = r.data.read_bit_long_signed();
  // No count: values follow to the end of the data, less the flag.
  while (remaining_data_bits(r) >= 2) m.second_list.push_back(r.data.read_bit_long_signed());
  // A long takes at least two bits, so the loop above leaves a last single bit for this flag.
  m.flag = r.data.read_bit();
  return m;
}

PersSubentManager read_pers_subent_manager(DwgObjectReader& r) {
  PersSubentManager m;
  for (std::int32_t& v : m.values) v = r.data.read_bit_long_signed();
  m.first_list = family_lists::read_bl_list(r, r.data.read_bit_long_signed());
  // A record may end after the first list; the second then stays empty and no count is read for
  // it.
  if (remaining_data_bits(r) >= 1) m.second_list = family_lists::read_bl_list(r, r.data.read_bit_long_signed());
  return m;
}

}  // namespace zaruziru
