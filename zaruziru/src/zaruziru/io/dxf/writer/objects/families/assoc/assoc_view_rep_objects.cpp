// The associative objects of view representations: the view parameters, the hatch manager and the
// view-representation action body.
#include <array>
#include <string_view>

#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/families/assoc/assoc_kind_writers.hpp"

namespace zaruziru {

namespace {

// By view parameter kind: border, view representation, symbol, style.
constexpr std::array<std::string_view, 4> kViewParamMarkers = {
    "AcDbAssocViewBorderActionParam", "AcDbAssocViewRepActionParam", "AcDbAssocViewSymbolActionParam",
    "AcDbAssocViewStyleActionParam"};

}  // namespace

// The shared view base goes first, then the marker picked by kind, then the one value of this
// parameter.
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocViewRepActionParam& p) {
  write_assoc_view_param_base(w, version, p);
  // The kind indexes the marker table: 2 gives "AcDbAssocViewSymbolActionParam". The bound check
  // keeps a kind of 4 or more from reading past the table; no marker is written then, and the 70
  // below follows the base groups directly.
  if (p.view_param_kind < kViewParamMarkers.size()) w.write_string(100, kViewParamMarkers[p.view_param_kind]);
  w.write_i16(70, p.view_int16);
}


void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocViewRepHatchActionParam& p) {
  write_assoc_view_param_base(w, version, p);
  w.write_string(100, "AcDbAssocViewRepHatchActionParam");
  w.write_i16(70, p.hatch_int16);
  w.write_point3(210, p.hatch_point);
  w.write_i32(90, p.hatch_int32_1);
  w.write_i32(90, p.hatch_int32_2);
}


void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocViewLabelActionParam& p) {
  write_assoc_view_param_base(w, version, p);
  w.write_string(100, "AcDbAssocViewLabelActionParam");
  w.write_i16(70, p.label_int16_1);
  w.write_i16(70, p.label_int16_2);
  // Under 210 and 220 stand two separate reals, unlike the hatch parameter, whose 210 is a point.
  w.write_double(210, p.label_real_1);
  w.write_double(220, p.label_real_2);
  w.write_byte(280, p.label_int8);
}


// This one opens with the body of its compound member, through the overload for that member's
// type, and not with the view base directly.
void write_assoc_param_body(DxfStreamWriter& w, CadVersion version, const AssocViewRepHatchManager& p) {
  write_assoc_param_body(w, version, p.compound);
  w.write_string(100, "AcDbAssocViewRepHatchManager");
  w.write_i16(70, p.manager_int16);
  // The count tells how many entries follow, each as four groups: 160, 160, 90, 330. Three entries
  // give 90 = 3 and then twelve groups; an empty list gives 90 = 0 and nothing more.
  w.write_i32(90, static_cast<std::int32_t>(p.hatch_entries.size()));
  for (const ViewRepHatchEntry& e : p.hatch_entries) {
    w.write_i64(160, e.int64_1);
    w.write_i64(160, e.int64_2);
    w.write_i32(90, e.entry_int32);
    w.write_handle(330, e.entry_pointer);
  }
}


// The head, with the general action body marker and its version, must come before this subclass's
// own marker.
void write_view_rep_action_body(DxfStreamWriter& w, const AssocViewRepActionBody& body) {
  write_action_body_head(w, body.body_version);
  w.write_string(100, "AcDbAssocViewRepActionBody");
  w.write_i16(70, body.view_body_int16);
  w.write_handle(360, body.view_body_owner);
  w.write_i32(90, body.view_body_int32);
  w.write_double(40, body.view_body_real);
}

}  // namespace zaruziru
