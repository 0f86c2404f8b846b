// The dimension association: up to four slots of object-snap point references.
#include <vector>

#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/families/assoc/assoc_kind_writers.hpp"

namespace zaruziru {

namespace {

// Only these two object-snap types carry the second group of objects, codes 332, 74, 92 and 302;
// for the others the group is left out entirely.
bool has_intersection(std::uint8_t osnap_type) { return osnap_type == 6 || osnap_type == 11; }

// Type 0 leaves out 73, 91 and 301, while 40 and 10 are written for every type. The handles under
// 331 and the strings under 301 go out without a count.
void write_point_ref(DxfStreamWriter& w, const OsnapPointRef& ref, bool another_follows) {
  w.write_string(1, ref.class_name);
  w.write_i16(72, ref.osnap_type);
  for (Handle h : ref.main_objects) w.write_handle(331, h);
  if (ref.osnap_type != 0) {
    w.write_i16(73, static_cast<std::int16_t>(ref.main_subent_type));
    w.write_i32(91, ref.main_gs_marker);
    for (const std::string& text : ref.main_xrefs) w.write_string(301, text);
  }
  w.write_double(40, ref.near_param);
  w.write_point3(10, ref.osnap_point);
  if (has_intersection(ref.osnap_type)) {
    for (Handle h : ref.intersect_objects) w.write_handle(332, h);
    w.write_i16(74, static_cast<std::int16_t>(ref.intersect_subent_type));
    w.write_i32(92, ref.intersect_gs_marker);
    for (const std::string& text : ref.intersect_xrefs) w.write_string(302, text);
  }
  w.write_i16(75, another_follows ? 1 : 0);
}

}  // namespace

void write_dim_assoc(DxfStreamWriter& w, const DimAssoc& dim_assoc) {
  w.write_string(100, "AcDbDimAssoc");
  w.write_handle(330, dim_assoc.dimension);
  w.write_i32(90, dim_assoc.associativity);
  w.write_i16(70, dim_assoc.trans_space ? 1 : 0);
  w.write_i16(71, dim_assoc.rotated_dim_type);
  for (std::size_t slot = 0; slot < dim_assoc.point_refs.size(); ++slot) {
    // The value already written under 90 is the slot mask: 5 writes slots 0 and 2. References in a
    // slot whose bit is clear are dropped, and no slot number is written with the others.
    if ((dim_assoc.associativity & (1 << slot)) == 0) continue;
    const std::vector<OsnapPointRef>& refs = dim_assoc.point_refs[slot];
    // A slot marked associated always holds a reference.
    if (refs.empty()) write_point_ref(w, OsnapPointRef{}, false);
    // Code 75 chains the references of one slot, so three of them end in 1, 1 and 0.
    for (std::size_t i = 0; i < refs.size(); ++i) write_point_ref(w, refs[i], i + 1 < refs.size());
  }
}

}  // namespace zaruziru
