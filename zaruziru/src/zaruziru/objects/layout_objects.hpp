#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/objects/cad_object.hpp"
#include "zaruziru/objects/group_value.hpp"

namespace zaruziru {

// The plot layout flags (DXF 70) taken apart.
struct PlotFlags {
  bool plot_viewport_borders = false;   // 1
  bool show_plot_styles = false;        // 2
  bool plot_centered = false;           // 4
  bool plot_hidden = false;             // 8
  bool use_standard_scale = false;      // 16
  bool plot_plot_styles = false;        // 32
  bool scale_lineweights = false;       // 64
  bool print_lineweights = false;       // 128
  bool draw_viewports_first = false;    // 512
  bool model_type = false;              // 1024
  bool update_paper = false;            // 2048
  bool zoom_to_paper_on_update = false;  // 4096
  bool initializing = false;            // 8192
  bool prev_plot_init = false;          // 16384
  // Bits 256 and 32768, which have no flag of their own.
  std::uint32_t other_bits = 0;

  static PlotFlags from_value(std::uint32_t v);
  std::uint16_t to_value() const;

  bool operator==(const PlotFlags&) const = default;
};

// The page-setup values shared by PLOTSETTINGS and LAYOUT. `Enumeration` is the type of the six
// enumerations of codes 72 to 77: unsigned 8-bit in a PLOTSETTINGS object, which folds them into
// their ranges, signed 16-bit in a LAYOUT, which keeps them as read.
template <class Enumeration>
struct BasicPlotValues {
  std::string page_setup_name;  // 1
  std::string printer_name;     // 2
  std::string paper_size;       // 4
  std::string plot_view_name;   // 6
  std::string style_sheet;      // 7
  double margin_left = 0.0;     // 40
  double margin_bottom = 0.0;   // 41
  double margin_right = 0.0;    // 42
  double margin_top = 0.0;      // 43
  double paper_width = 0.0;     // 44
  double paper_height = 0.0;    // 45
  Vector2 plot_origin;          // 46, 47
  Vector2 window_min;           // 48, 49
  Vector2 window_max;           // 140, 141
  double scale_numerator = 1.0;        // 142
  double scale_denominator = 1.0;      // 143
  double standard_scale_factor = 1.0;  // 147
  Vector2 paper_image_origin;          // 148, 149
  PlotFlags plot_flags;                // 70
  Enumeration plot_paper_units = 0;    // 72
  Enumeration plot_rotation = 0;       // 73
  Enumeration plot_type = 4;           // 74; 4 window, 5 layout
  Enumeration standard_scale_type = 0;    // 75
  Enumeration shade_plot_mode = 0;        // 76
  Enumeration shade_plot_resolution = 2;  // 77
  std::int16_t shade_plot_dpi = 300;      // 78
  Handle shade_plot;                      // 333
  // The VIEW entry used for plotting (written to DWG only).
  Handle plot_view;

  bool operator==(const BasicPlotValues&) const = default;
};

// The plot values of a LAYOUT.
using PlotValues = BasicPlotValues<std::int16_t>;
// The plot values of a PLOTSETTINGS object.
using PlotSettingsValues = BasicPlotValues<std::uint8_t>;

// PLOTSETTINGS: a named page setup.
class PlotSettings : public ObjectRecord<ObjectKind::PlotSettings, PlotSettings> {
 public:
  PlotSettingsValues plot;

  PlotSettings() = default;
  // Numerator, denominator and scale factor 1.0, plot type 4 (window), shade resolution 2 at 300 dpi.
  explicit PlotSettings(std::string_view page_setup_name) { plot.page_setup_name = page_setup_name; }

  std::string_view dxf_name() const override { return "PLOTSETTINGS"; }
};

// LAYOUT: a paper or model layout with its page setup.
class Layout : public ObjectRecord<ObjectKind::Layout, Layout> {
 public:
  PlotValues plot;
  std::string name;                   // 1
  std::int16_t layout_flags = 0;      // 70: 1 paper-space linetype scaling, 2 limits checking
  std::int16_t tab_order = 0;         // 71
  Vector2 limits_min;                 // 10
  Vector2 limits_max;                 // 11
  Vector3 insertion_base;             // 12
  Vector3 extents_min;                // 14
  Vector3 extents_max{12.0, 9.0, 0.0};  // 15
  double elevation = 0.0;             // 146
  Vector3 ucs_origin;                 // 13
  Vector3 ucs_x_axis{1.0, 0.0, 0.0};  // 16
  Vector3 ucs_y_axis{0.0, 1.0, 0.0};  // 17
  std::int16_t ucs_ortho_type = 0;    // 76
  Handle block_record;                // 330 of the layout data
  Handle last_active_viewport;        // 331
  Handle named_ucs;                   // 345
  Handle base_ucs;                    // 346
  // The layout's VIEWPORT entities (written to DWG only).
  std::vector<Handle> viewport_handles;
  // The raw plot-settings pairs as read.
  std::optional<std::vector<RawGroupPair>> raw_plot_settings;
  // The layout's entities; filled from its block record after a DXF read.
  std::vector<Handle> entity_handles;

  Layout() : Layout(std::string_view{}) {}
  // Maximum extents (12, 9, 0), plot type 5 (layout), scales 1.0, shade resolution 300 dpi.
  explicit Layout(std::string_view name_) : name(name_) {
    plot.plot_type = 5;
    plot.shade_plot_resolution = 0;
  }

  std::string_view dxf_name() const override { return "LAYOUT"; }
};

}  // namespace zaruziru
