/*
 * Decodes dimension associations and two persistent sub-entity manager records by taking fields
 * from the reader in exactly their stored order. Nothing marks where a field starts, so a field
 * skipped, added or moved shifts the ones after it. List lengths are read just before their lists
 * and handed to the family_lists helpers.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dim_assoc_objects.hpp"

#include <utility>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/family_lists.hpp"

namespace zaruziru {

namespace {

// A record holds at most this many point references over all its slots.
constexpr int kMaxPointRefs = 6;

OsnapPointRef read_point_ref(DwgObjectReader& r) {
  OsnapPointRef p;
  p.class_name = r.read_text();
  p.osnap_type = r.data.read_raw_char();
  p.main_objects = family_lists::read_handles(r, r.data.read_bit_long_signed());
  // Type 0 stores no main sub-entity part, so its fields keep their defaults and near_param
  // follows the main handles directly.
  if (p.osnap_type != 0) {
    p.main_subent_type = r.data.read_bit_long_signed();
    p.main_gs_marker = r.data.read_bit_long_signed();
    p.main_xrefs = family_lists::read_texts(r, r.data.read_bit_long_signed());
  }
  p.near_param = r.data.read_bit_double();
  p.osnap_point.x = r.data.read_bit_double();
  p.osnap_point.y = r.data.read_bit_double();
  p.osnap_point.z = r.data.read_bit_double();
  // Only these two types store a second object set. For any other type the last-reference bit
  // comes right after the point.
  if (p.osnap_type == 6 || p.osnap_type == 11) {
    p.intersect_objects = family_lists::read_handles(r, r.data.read_bit_long_signed());
    p.intersect_subent_type = r.data.read_bit_long_signed();
    p.intersect_gs_marker = r.data.read_bit_long_signed();
    p.intersect_xrefs = family_lists::read_texts(r, r.data.read_bit_long_signed());
  }
  p.has_last_point_ref = r.data.read_bit();
  return p;
}

}  // namespace

DimAssoc read_dim_assoc(DwgObjectReader& r) {
  DimAssoc d;
  d.associativity = r.data.read_bit_long_signed();
  d.trans_space = r.data.read_bit();
  d.rotated_dim_type = r.data.read_raw_char();
  d.dimension = r.read_handle();
  int read = 0;
  for (std::size_t slot = 0; slot < d.point_refs.size(); ++slot) {
    // Bit n of associativity says whether slot n has a chain: 5 (binary 101) fills slots 0 and 2,
    // and slot 1 stays empty without reading anything.
    if ((d.associativity & (1 << slot)) == 0) continue;
    bool more = true;
    // The count runs over all slots, so a chain that uses up the six leaves later slots empty even
    // when their bits are set.
    while (more && read < kMaxPointRefs) {
      OsnapPointRef ref = read_point_ref(r);
      ++read;
      more = ref.has_last_point_ref;
      d.point_refs[slot].push_back(std::move(ref));
    }
  }
  return d;
}

AssocPersSubentManager read_assoc_pers_subent_manager(DwgObjectReader& r) {
  AssocPersSubentManager m;
  for (std::int32_t* v : {&m.int32_1, &m.int32_2, &m.int32_3, &m.int32_4}) *v = r.data.read_bit_long_signed();
  m.values_1 = family_lists::read_bl_list(r, r.data.read_bit_long_signed());
  m.int32_5 = r.data.read_bit_long_signed();
  // No count: values follow to the end of the data, less the flag.
  while (remaining_data_bits(r) >= 2) m.values_2.push_back(r.data.read_bit_long_signed());
  m.flag_1 = r.data.read_bit();
  return m;
}

PersSubentManager read_pers_subent_manager(DwgObjectReader& r) {
  PersSubentManager m;
  for (std::int32_t* v : {&m.class_version, &m.reserved_1, &m.reserved_2, &m.steps_declared, &m.subentities_declared})
    *v = r.data.read_bit_long_signed();
  m.steps = family_lists::read_bl_list(r, r.data.read_bit_long_signed());
  // The second list is optional: when no data bits are left, subentities stays empty, whatever
  // subentities_declared says.
  if (remaining_data_bits(r) >= 1) m.subentities = family_lists::read_bl_list(r, r.data.read_bit_long_signed());
  return m;
}

}  // namespace zaruziru
