// The STYLE, VIEW, UCS and APPID tables.
#include "document/document.hpp"
#include "io/dxf/writer/dxf_section_writer.hpp"
#include "io/dxf/writer/records/record_values.hpp"
#include "io/dxf/writer/records/shared_value_records.hpp"
#include "io/dxf/writer/records/symbol_names.hpp"

namespace zaruziru {

namespace {

using namespace dxf_record_values;

}  // namespace

// Each style is one record: the common frame, the style's own groups, then the annotative data.
// The frame has to come first, because it writes the record type, the handle and the name.
CadResult<void> DxfSectionWriter::write_style_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::Style, document.text_styles.size(), document);
  for (const TextStyle& s : document.text_styles) {
    // record_handle gets the address of the entry as well as its stored handle. The loop must
    // therefore bind by reference, since a copy would have a different address.
    write_entry_frame(DxfTable::Style, record_handle(&s, s.handle), s.name, document);
    // The bits are added up into one number: a vertical style that depends on an xref gives 4 + 16
    // = 20.
    w.write_i16(70, static_cast<std::int16_t>((s.is_shape_file ? 1 : 0) | (s.is_vertical ? 4 : 0) |
                                              (s.xref_dependent ? 16 : 0)));
    w.write_double(40, s.height);
    w.write_double(41, s.width_factor);
    w.write_double(50, s.oblique_angle);
    // The stored generation flags (backward, upside down), so that such styles keep their look.
    w.write_i16(71, s.generation_flags);
    // A last height of zero or less is replaced by 2.5, so the group always holds a usable height:
    // 0 becomes 2.5, while 3.5 stays 3.5.
    w.write_double(42, s.last_height > 0.0 ? s.last_height : 2.5);
    w.write_string(3, s.font_file);
    w.write_string(4, s.big_font_file);
    // Extended data closes a DXF record, so ordinary groups of the style must be added above this
    // call.
    write_annotative_xdata(w, s.annotative);
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

// The groups grow with the version: the base groups go to every file, the render mode and UCS from
// AC1015, the background and lighting from AC1021.
CadResult<void> DxfSectionWriter::write_view_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::View, document.views.size(), document);
  for (const View& v : document.views) {
    write_entry_frame(DxfTable::View, record_handle(&v, v.handle), v.name, document);
    // Bit 1 marks a paper space view; xref_flags adds the dependence bits in the same way as for
    // the VPORT and UCS entries.
    w.write_i16(70, static_cast<std::int16_t>((v.paper_space ? 1 : 0) |
                                              xref_flags(v.xref_dependent, v.xref_resolved, v.referenced)));
    w.write_double(40, v.height);
    w.write_point2(10, v.center);
    w.write_double(41, v.width);
    w.write_point3(11, v.direction);
    w.write_point3(12, v.target);
    w.write_double(42, v.lens_length);
    w.write_double(43, v.front_clip);
    w.write_double(44, v.back_clip);
    // The document holds the twist in radians and the group takes degrees, so a quarter turn of
    // pi/2 is written as 90.
    w.write_double(50, v.twist * kDegreesPerRadian);
    // Bit 8 is not used, so the last flag is worth 16. A perspective view with both clips on gives
    // 1 + 2 + 4 = 7, and 23 when the front clip is not at the eye.
    w.write_i16(71, static_cast<std::int16_t>((v.perspective ? 1 : 0) | (v.front_clipping ? 2 : 0) |
                                              (v.back_clipping ? 4 : 0) | (v.front_clip_not_at_eye ? 16 : 0)));
    if (at_least(CadVersion::AC1015)) {
      // Group 72 announces whether the UCS groups follow, so it must rest on the same condition as
      // the block below.
      w.write_i16(72, v.has_ucs ? 1 : 0);
      w.write_i16(281, v.render_mode);
      if (v.has_ucs) {
        w.write_point3(110, v.ucs_origin);
        w.write_point3(111, v.ucs_x_axis);
        w.write_point3(112, v.ucs_y_axis);
        w.write_double(146, v.ucs_elevation);
        w.write_i16(79, v.ucs_ortho_type);
        write_optional_handle(w, 345, v.named_ucs_handle);
        write_optional_handle(w, 346, v.base_ucs_handle);
      }
    }
    if (at_least(CadVersion::AC1021)) {
      // The document keeps no camera-plottable flag: views are not plotted as cameras.
      w.write_i16(73, 0);
      write_optional_handle(w, 332, v.background_handle);
      write_optional_handle(w, 334, v.live_section_handle);
      // The values are matched by position, so their order must follow the fields of the parameter
      // type. The VPORT entries pass the same list; a new field has to be added in both places.
      write_lighting(w, {v.visual_style_handle, v.sun_handle, v.default_lighting, v.default_lighting_type,
                         v.brightness, v.contrast, v.ambient_color});
    }
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

// Files older than AC1015 get the origin and the two axes only. The orthographic types, the
// elevation and the base UCS are added from that version on.
CadResult<void> DxfSectionWriter::write_ucs_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::Ucs, document.ucss.size(), document);
  for (const Ucs& u : document.ucss) {
    write_entry_frame(DxfTable::Ucs, record_handle(&u, u.handle), u.name, document);
    w.write_i16(70, xref_flags(u.xref_dependent, u.xref_resolved, u.referenced));
    w.write_point3(10, u.origin);
    w.write_point3(11, u.x_axis);
    w.write_point3(12, u.y_axis);
    if (at_least(CadVersion::AC1015)) {
      w.write_i16(71, u.ortho_origin_type);
      w.write_i16(79, u.ortho_type);
      w.write_double(146, u.elevation);
      write_optional_handle(w, 346, u.base_ucs_handle);
    }
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

// The name is cleaned before anything is written, and the cleaned form is the one that goes into
// the record.
CadResult<void> DxfSectionWriter::write_appid_table(const Document& document) {
  DxfStreamWriter& w = writer;
  write_table_head(DxfTable::AppId, document.app_ids.size(), document);
  for (const AppId& a : document.app_ids) {
    const std::string name = clean_symbol_name(a.name);
    // An application whose name is empty after cleaning gets no record. The test must stay ahead
    // of write_entry_frame, because a record that has been opened cannot be taken back.
    if (name.empty()) continue;
    write_entry_frame(DxfTable::AppId, record_handle(&a, a.handle), name, document);
    w.write_i16(70, a.xref_dependent ? 16 : 0);
    if (!w.ok()) return status();
  }
  w.write_string(0, "ENDTAB");
  return status();
}

}  // namespace zaruziru
