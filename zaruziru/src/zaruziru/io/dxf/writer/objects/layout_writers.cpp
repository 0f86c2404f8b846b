// PLOTSETTINGS and LAYOUT records: the page setup both carry, and the layout's own subclass.
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

// The AcDbPlotSettings groups after the marker; `model_layout` adds the model-type flag. A page
// setup holds its six small settings unsigned, a layout signed: both go out as 16-bit integers.
template <class Setting>
void write_plot_values(DxfStreamWriter& w, const BasicPlotValues<Setting>& p, bool model_layout) {
  // Every group up to 78 is written whatever its value, empty strings and zeros included; only the
  // shade plot handle at the end can be missing.
  w.write_string(1, p.page_setup_name);
  w.write_string(2, p.printer_name);
  w.write_string(4, p.paper_size);
  w.write_string(6, p.plot_view_name);
  w.write_string(7, p.style_sheet);
  w.write_double(40, p.margin_left);
  w.write_double(41, p.margin_bottom);
  w.write_double(42, p.margin_right);
  w.write_double(43, p.margin_top);
  w.write_double(44, p.paper_width);
  w.write_double(45, p.paper_height);
  // Points are split into single numbers with a code for each coordinate. The window runs from 48
  // and 49 for its minimum to 140 and 141 for its maximum.
  w.write_double(46, p.plot_origin.x);
  w.write_double(47, p.plot_origin.y);
  w.write_double(48, p.window_min.x);
  w.write_double(49, p.window_min.y);
  w.write_double(140, p.window_max.x);
  w.write_double(141, p.window_max.y);
  w.write_double(142, p.scale_numerator);
  w.write_double(143, p.scale_denominator);
  w.write_double(147, p.standard_scale_factor);
  w.write_double(148, p.paper_image_origin.x);
  w.write_double(149, p.paper_image_origin.y);
  // Only the low 16 bits of the flag word reach the file.
  std::uint16_t flags = p.plot_flags.to_value();
  // Sets the bit without disturbing the others: 688 becomes 1712, and a word that already has it
  // stays the same. For other layouts a stored bit is not cleared.
  if (model_layout) flags |= 1024;
  // Group 70 is signed, so a word with its top bit set goes out negative: 32768 is written as
  // -32768.
  w.write_i16(70, static_cast<std::int16_t>(flags));
  w.write_i16(72, p.plot_paper_units);
  w.write_i16(73, p.plot_rotation);
  w.write_i16(74, p.plot_type);
  w.write_i16(75, p.standard_scale_type);
  w.write_i16(76, p.shade_plot_mode);
  w.write_i16(77, p.shade_plot_resolution);
  w.write_i16(78, p.shade_plot_dpi);
  if (!p.shade_plot.is_null()) w.write_handle(333, p.shade_plot);
}

}  // namespace

// A page setup is never treated as the model layout, so bit 1024 appears only if its stored flags
// hold it.
void write_object_record(ObjectSection& o, const PlotSettings& settings) {
  o.head("PLOTSETTINGS", settings, ObjectHead::Full);
  o.w.write_string(100, "AcDbPlotSettings");
  write_plot_values(o.w, settings.plot, false);
}

// The record has two subclass parts, and codes such as 1, 70 and 76 occur in both with different
// meanings. Each marker must directly precede its own part.
void write_object_record(ObjectSection& o, const Layout& layout) {
  DxfStreamWriter& w = o.w;
  o.head("LAYOUT", layout, ObjectHead::Layout);
  w.write_string(100, "AcDbPlotSettings");
  // Raw pairs replace the typed page setup completely: the values in layout.plot are not written
  // and the model flag is not added. The pairs keep their stored order and codes.
  if (layout.raw_plot_settings) {
    for (const RawGroupPair& pair : *layout.raw_plot_settings) w.write_escaped_string(pair.code, pair.text);
  } else {
    // The model layout is recognised by its exact name, so "MODEL" would not get the flag.
    write_plot_values(w, layout.plot, layout.name == "Model");
  }
  w.write_string(100, "AcDbLayout");
  w.write_string(1, layout.name);
  w.write_i16(70, layout.layout_flags);
  w.write_i16(71, layout.tab_order);
  w.write_point2(10, layout.limits_min);
  w.write_point2(11, layout.limits_max);
  w.write_point3(12, layout.insertion_base);
  w.write_point3(14, layout.extents_min);
  w.write_point3(15, layout.extents_max);
  w.write_double(146, layout.elevation);
  w.write_point3(13, layout.ucs_origin);
  w.write_point3(16, layout.ucs_x_axis);
  w.write_point3(17, layout.ucs_y_axis);
  w.write_i16(76, layout.ucs_ortho_type);
  // The owning section supplies this handle, and it is written without a null test, unlike the
  // three optional handles below it.
  w.write_handle(330, o.layout_block_record(layout));
  if (!layout.last_active_viewport.is_null()) w.write_handle(331, layout.last_active_viewport);
  if (!layout.named_ucs.is_null()) w.write_handle(345, layout.named_ucs);
  if (!layout.base_ucs.is_null()) w.write_handle(346, layout.base_ucs);
}

}  // namespace zaruziru
