// The dimension association: up to four slots of object-snap point references.
#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_kind_readers.hpp"

namespace zaruziru::object_reading {

namespace {

constexpr std::string_view kDimAssoc = "AcDbDimAssoc";
constexpr std::size_t kMaxPointRefs = 6;

bool has_intersection(std::uint8_t osnap_type) { return osnap_type == 6 || osnap_type == 11; }

// The reads must follow the order in which the pairs stand, because the cursor only moves forward.
OsnapPointRef read_point_ref(DxfPairCursor& c) {
  OsnapPointRef r;
  r.class_name = c.next_text(1);
  r.osnap_type = static_cast<std::uint8_t>(c.next_i32(72));
  r.main_objects = c.handle_run(331);
  // Type 0 skips these reads altogether, since a scan for an absent 73 would run on over the pairs
  // of the following fields.
  if (r.osnap_type != 0) {
    r.main_subent_type = c.next_i32(73);
    r.main_gs_marker = c.next_i32(91);
    r.main_xrefs = c.text_run(301);
  }
  r.near_param = c.next_f64(40);
  r.osnap_point = c.next_point(10);
  if (has_intersection(r.osnap_type)) {
    r.intersect_objects = c.handle_run(332);
    r.intersect_subent_type = c.next_i32(74);
    r.intersect_gs_marker = c.next_i32(92);
    r.intersect_xrefs = c.text_run(302);
  }
  r.has_last_point_ref = c.next_i32(75) != 0;
  return r;
}

}  // namespace

DimAssoc read_dim_assoc(const DxfSubclassPairs& pairs) {
  DimAssoc d;
  d.dimension = pairs.nth_handle(kDimAssoc, 330, 0);
  DxfPairCursor c = DxfPairCursor::for_marker(pairs, kDimAssoc);
  d.associativity = c.next_i32(90);
  d.trans_space = c.next_i32(70) != 0;
  d.rotated_dim_type = static_cast<std::uint8_t>(c.next_i32(71));
  std::size_t read = 0;
  for (std::size_t slot = 0; slot < d.point_refs.size(); ++slot) {
    // Bit n stands for slot n: an associativity of 5 fills slots 0 and 2, and the clear bits
    // consume no pairs.
    if ((d.associativity & (1 << slot)) == 0) continue;
    for (;;) {
      // The limit counts the references of all slots together. Without the look at code 1, a short
      // list would let the next read scan ahead or append defaults; the references gathered so far
      // are kept.
      if (read >= kMaxPointRefs || !c.at_code(1)) return d;
      d.point_refs[slot].push_back(read_point_ref(c));
      ++read;
      if (!d.point_refs[slot].back().has_last_point_ref) break;
    }
  }
  return d;
}

}  // namespace zaruziru::object_reading
