#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

// The bit of the DXF 90 status word that each entry of Viewport::status_flags stands for.
inline constexpr std::array<std::uint32_t, 16> kViewportStatusBits = {32768, 1,   2,   4,    8,    16,   32,   64,
                                                                    128,   256, 512, 1024, 2048, 4096, 8192, 16384};

// VIEWPORT of paper space; the defaults describe a 297 x 210 sheet viewport looking down Z.
struct Viewport : EntityRecord<EntityKind::Viewport, Viewport> {
  std::vector<Handle> frozen_layers;   // DXF 331
  // The status bits of DXF 90, in the order of kViewportStatusBits.
  std::array<bool, 16> status_flags{true};
  // Bits 16 and up of the status word, as a file holds them (real files set 0x40000 and 0x80000).
  std::uint32_t status_high_bits = 0;
  std::string sheet_name;
  Vector3 center;                      // DXF 10, paper space
  double width = 297.0;                // DXF 40
  double height = 210.0;               // DXF 41
  Vector2 view_center;                 // DXF 12
  Vector2 snap_base;                   // DXF 13
  Vector2 snap_spacing{10, 10};        // DXF 14
  Vector2 grid_spacing{10, 10};        // DXF 15
  Vector3 view_direction{0, 0, 1};     // DXF 16
  Vector3 view_target;                 // DXF 17
  double lens_length = 50.0;           // DXF 42
  double front_clip = 0.0;             // DXF 43
  double back_clip = 0.0;              // DXF 44
  double view_height = 210.0;          // DXF 45
  double snap_angle = 0.0;             // DXF 50
  double twist_angle = 0.0;            // DXF 51
  Vector3 ucs_origin;                  // DXF 110, written only when not zero
  Vector3 ucs_x_axis{1, 0, 0};         // DXF 111
  Vector3 ucs_y_axis{0, 1, 0};         // DXF 112
  double elevation = 0.0;              // DXF 146
  double brightness = 0.0;             // DXF 141
  double contrast = 0.0;               // DXF 142
  std::int16_t status = 0;             // DXF 68
  std::int16_t viewport_id = 0;        // DXF 69
  std::int16_t circle_zoom_percent = 1000;  // DXF 72
  std::int16_t major_grid_lines = 5;   // DXF 61
  std::int16_t default_lighting_type = 1;  // DXF 282
  std::uint8_t render_mode = 0;        // DXF 281
  bool ucs_per_viewport = false;       // DXF 71
  bool default_lighting_on = true;     // DXF 292
  std::int16_t ucs_ortho_type = 0;     // DXF 79
  bool ucs_at_origin = false;          // DXF 74
  Color ambient_color = Color::index(250);  // DXF 63 / 421
  std::optional<Handle> visual_style;  // DXF 348
  std::optional<Handle> background;    // DXF 332
  // The entity whose outline bounds a viewport that is not rectangular; 0 for the rectangle.
  Handle clip_entity;                  // DXF 340
  std::optional<Handle> named_ucs;     // DXF 345
  std::optional<Handle> base_ucs;      // DXF 346
  std::optional<Handle> plot_style_sheet;
  std::optional<Handle> shade_plot;    // DXF 333, the visual style or view the viewport plots with
  std::optional<Handle> sun;           // DXF 361, owned by the viewport
  std::int32_t shade_plot_mode = 0;    // DXF 170
  std::int32_t further_value = 2;
  double further_scale = 1.0;

  Viewport() = default;
};

// The viewport's scale as its view shows it, paper height per view height: the scale the viewport
// stores (a fit of its view writes it, the readers take it from the view read); none when the view
// height is too small to divide by or the ratio is not a finite number.
inline std::optional<double> viewport_view_scale(const Viewport& viewport) {
  if (!(std::fabs(viewport.view_height) > 1e-9)) return std::nullopt;
  const double scale = viewport.height / viewport.view_height;
  if (!std::isfinite(scale)) return std::nullopt;
  return scale;
}

struct LightExtendedProperties {
  std::string file_name;                    // DXF 300
  std::array<double, 3> values_40{};        // DXF 40 to 42
  Vector3 vector{1, 1, 1};
  std::array<double, 4> values_46{};        // DXF 46 to 49
  std::array<double, 5> values_50{};        // DXF 50 to 54
  std::array<std::int16_t, 8> values_70{};  // DXF 70 to 77
  bool flag = false;                        // DXF 290

  bool operator==(const LightExtendedProperties&) const = default;
};

// LIGHT.
struct Light : EntityRecord<EntityKind::Light, Light> {
  std::string name;                        // DXF 1
  std::int32_t version = 1;                // DXF 90
  std::int32_t light_type = 2;             // DXF 70: 1 distant, 2 point, 3 spot
  bool status = true;                      // DXF 290, on
  Color color = Color::index(7);           // DXF 63 / 421
  bool plot_glyph = false;                 // DXF 291
  double intensity = 1.0;                  // DXF 40
  Vector3 position;                        // DXF 10
  Vector3 target;                          // DXF 11
  std::int32_t attenuation_type = 0;       // DXF 72
  bool use_attenuation_limits = false;     // DXF 292
  double attenuation_start = 0.0;          // DXF 41
  double attenuation_end = 0.0;            // DXF 42
  double hotspot_angle = 0.0;              // DXF 50
  double falloff_angle = 0.0;              // DXF 51
  bool cast_shadows = false;               // DXF 293
  std::int32_t shadow_type = 0;            // DXF 73
  std::int16_t shadow_map_size = 0;        // DXF 91
  std::uint8_t shadow_softness = 0;        // DXF 280
  bool has_extended_properties = false;    // DXF 295
  std::optional<LightExtendedProperties> extended_properties;

  Light() = default;
};

struct SectionLineVertex {
  std::string label;       // DXF 1
  Vector3 point;           // DXF 10
  double value = 0.0;      // DXF 40
  Vector3 second_point;    // DXF 11, an offset from the point
  std::uint8_t flag = 0;   // DXF 280

  bool operator==(const SectionLineVertex&) const = default;
};

// SECTIONLINE (section symbol).
struct SectionLine : EntityRecord<EntityKind::SectionLine, SectionLine> {
  std::vector<SectionLineVertex> vertices;
  std::string label;
  Handle view_handle_a;                 // DXF 340 in AcDbViewSymbol
  double view_real = 1.0;               // DXF 40 in AcDbViewSymbol
  Handle view_handle_b;                 // DXF 330 in AcDbViewSymbol
  Vector2 start_point;
  Vector2 end_point;
  double start_value = 0.0;
  double end_value = 0.0;
  double scale = 1.0;
  std::array<std::int32_t, 3> counts{};  // DXF 90 in AcDbSectionSymbol
  std::array<std::int16_t, 2> view_flags{};  // DXF 70 in AcDbViewSymbol
  std::int16_t symbol_flags = 0;        // DXF 70 in AcDbSectionSymbol

  SectionLine() = default;
  // After the vertices moved: the end points and values from the first and last vertex, the
  // label from the first vertex that has one.
  void sync();
};

// DRAWINGVIEW (view border).
struct DrawingView : EntityRecord<EntityKind::DrawingView, DrawingView> {
  std::int16_t flags = 0;         // DXF 70
  Vector2 first_corner;           // the first DXF 10/20
  Vector2 second_corner;          // the second DXF 10/20
  Vector2 anchor_point;
  std::array<double, 4> reals{1.0, 0.0, 0.0, 0.0};  // DXF 40
  Handle handle_a;                // DXF 330
  Handle handle_b;                // DXF 340

  DrawingView() = default;
};

// Points of a circle or arc: for i in [first, last], angle = start + i sweep / n and
// point = center + radius (x_axis cos + y_axis sin); appended to `out`.
void arc_sample_points(std::vector<Vector3>& out, const Vector3& center, double radius, const Vector3& x_axis,
                       const Vector3& y_axis, double start, double sweep, std::uint32_t n, std::uint32_t first,
                       std::uint32_t last);

// Maps the four corners through the matrix, in order.
std::array<Vector3, 4> transform_corners(const std::array<Vector3, 4>& corners, const Matrix4& m);

}  // namespace zaruziru
