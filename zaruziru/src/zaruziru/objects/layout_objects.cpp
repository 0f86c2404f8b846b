/*
 * Splits a plot flag word into booleans and packs it again; a bit handled in one direction must be
 * handled in the other, or it is lost on rewriting.
 */
#include "zaruziru/objects/layout_objects.hpp"

namespace zaruziru {

PlotFlags PlotFlags::from_value(std::uint32_t v) {
  PlotFlags f;
  f.plot_viewport_borders = v & 1;
  f.show_plot_styles = v & 2;
  f.plot_centered = v & 4;
  f.plot_hidden = v & 8;
  f.use_standard_scale = v & 16;
  f.plot_plot_styles = v & 32;
  f.scale_lineweights = v & 64;
  f.print_lineweights = v & 128;
  f.draw_viewports_first = v & 512;
  f.model_type = v & 1024;
  f.update_paper = v & 2048;
  f.zoom_to_paper_on_update = v & 4096;
  f.initializing = v & 8192;
  f.prev_plot_init = v & 16384;
  // For 0x8105, bits 1 and 4 set their flags and 0x8100 is kept here, so to_value gives 0x8105
  // again; bits above 32768 are dropped.
  f.other_bits = v & 0x8100;
  return f;
}

std::uint16_t PlotFlags::to_value() const {
  // The mask keeps a stray bit in other_bits from turning on a named flag.
  std::uint32_t v = other_bits & 0x8100;
  v |= plot_viewport_borders ? 1 : 0;
  v |= show_plot_styles ? 2 : 0;
  v |= plot_centered ? 4 : 0;
  v |= plot_hidden ? 8 : 0;
  v |= use_standard_scale ? 16 : 0;
  v |= plot_plot_styles ? 32 : 0;
  v |= scale_lineweights ? 64 : 0;
  v |= print_lineweights ? 128 : 0;
  v |= draw_viewports_first ? 512 : 0;
  v |= model_type ? 1024 : 0;
  v |= update_paper ? 2048 : 0;
  v |= zoom_to_paper_on_update ? 4096 : 0;
  v |= initializing ? 8192 : 0;
  v |= prev_plot_init ? 16384 : 0;
  return static_cast<std::uint16_t>(v);
}

}  // namespace zaruziru
