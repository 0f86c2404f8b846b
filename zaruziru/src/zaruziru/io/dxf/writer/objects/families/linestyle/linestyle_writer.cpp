// Linestyle definitions and their components: the linestyle objects of complex linestyles, written
// back with the values they were kept with or from their typed records.
#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <variant>

#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/families/linestyle/linestyle_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/dxf/writer/records/group_values.hpp"

namespace zaruziru {

namespace {

// Extended data, which closes a record, has the group codes from 1000 on.
constexpr std::int32_t kFirstExtendedDataCode = 1000;

constexpr std::array<std::string_view, 5> kComponentSubclasses = {
    "AcDbLSSymbolComponent", "AcDbLSCompoundComponent", "AcDbLSStrokePatternComponent", "AcDbLSPointComponent",
    "AcDbLSInternalComponent"};

void write_component_data(DxfStreamWriter& w, const LSSymbolComponent& c) {
  w.write_double(41, c.real_41);
  w.write_double(42, c.real_42);
  w.write_bool(290, c.flag_290);
  w.write_bool(291, c.flag_291);
  w.write_handle(340, c.handle_340);
}

void write_component_data(DxfStreamWriter& w, const LSCompoundComponent& c) {
  for (const LSCompoundEntry& e : c.entries) {
    w.write_double(41, e.real_41);
    w.write_handle(340, e.handle_340);
  }
}

void write_component_data(DxfStreamWriter& w, const LSStrokePatternComponent& c) { write_ls_stroke_pattern(w, c.pattern); }

void write_component_data(DxfStreamWriter& w, const LSPointComponent& c) {
  w.write_i32(93, static_cast<std::int32_t>(c.entries.size()));
  w.write_handle(340, c.handle_340);
  for (const LSPointEntry& e : c.entries) {
    w.write_handle(341, e.handle_341);
    w.write_bool(290, e.flag_290);
    w.write_bool(291, e.flag_291);
    w.write_bool(292, e.flag_292);
    w.write_bool(293, e.flag_293);
    w.write_bool(294, e.flag_294);
    w.write_bool(295, e.flag_295);
    w.write_i32(92, e.int_92);
    w.write_i32(94, e.int_94);
    w.write_i32(95, e.int_95);
    w.write_double(41, e.real_41);
    w.write_double(42, e.real_42);
    w.write_double(43, e.real_43);
    w.write_i32(96, e.int_96);
  }
}

void write_component_data(DxfStreamWriter& w, const LSInternalComponent& c) {
  write_ls_stroke_pattern(w, c.pattern);
  w.write_i32(96, c.int_96);
  w.write_i32(97, c.int_97);
  w.write_bool(297, c.flag_297);
  w.write_i32(98, c.int_98);
}

// The kept values that stood before the record's first subclass marker go out before it, so that
// a later read finds them where the first found them and not under the kind's marker, where a list
// field would take them; what follows them is written after the record's own fields.
std::span<const MarkedGroupValue> write_values_before_marker(DxfStreamWriter& w,
                                                             std::span<const MarkedGroupValue> values) {
  const auto first_marked = std::find_if(values.begin(), values.end(), [](const MarkedGroupValue& v) {
    return !v.text.empty() || v.group_code >= kFirstExtendedDataCode;
  });
  const auto leading = static_cast<std::size_t>(first_marked - values.begin());
  write_group_value_list(w, values.first(leading));
  return values.subspan(leading);
}

void write_linestyle_data(DxfStreamWriter& w, const LSDefinition& d) {
  constexpr std::string_view kMarker = "AcDbLSDefinition";
  const auto after_marker = write_values_before_marker(w, d.remaining_values);
  w.write_string(100, kMarker);
  w.write_string(1, d.text);
  w.write_i32(90, d.int_90);
  w.write_i32(91, d.int_91);
  w.write_binary(310, d.identifier);
  w.write_bool(290, d.flag_290);
  w.write_double(40, d.real_40);
  w.write_double(41, d.real_41);
  w.write_i32(92, d.int_92);
  w.write_bool(291, d.flag_291);
  w.write_bool(292, d.flag_292);
  w.write_bool(293, d.flag_293);
  w.write_bool(294, d.flag_294);
  w.write_handle(340, d.handle_340);
  write_group_value_list(w, after_marker, kMarker);
}

void write_linestyle_data(DxfStreamWriter& w, const LSComponent& c) {
  const std::string_view marker = kComponentSubclasses[c.kind.index()];
  const auto after_marker = write_values_before_marker(w, c.remaining_values);
  w.write_string(100, marker);
  w.write_string(1, c.text);
  w.write_i32(90, c.int_90);
  w.write_i32(91, ls_component_type_number(c.kind));
  w.write_binary(310, c.identifier);
  w.write_double(40, c.real_40);
  w.write_byte(280, c.byte_280);
  std::visit([&](const auto& data) { write_component_data(w, data); }, c.kind);
  write_group_value_list(w, after_marker, marker);
}

}  // namespace

// A definition or component goes out from its typed record, whether read from DXF or DWG; a
// linestyle object of another class with the typed values and references it was kept with. A record
// kept as the raw data a DWG file held travels as the proxy of its class, as other DWG records of no
// decoder do.
void write_object_record(ObjectSection& o, const LineStyleObject& object) {
  if (object.raw_data)
    return write_dwg_class_record_as_proxy(o, object,
                                           {object.class_name, *object.raw_data, object.raw_texts, object.object_references});
  o.head(object.class_name, object, ObjectHead::Full);
  if (object.is_known_kind()) {
    std::visit([&](const auto& data) { write_linestyle_data(o.w, data); }, object.data);
    return;
  }
  write_group_values(o.w, object.values);
  write_typed_handle_list(o.w, object.object_references);
}

}  // namespace zaruziru
