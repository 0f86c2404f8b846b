/*
 * Builds the wires of a dimension from its definition and its style. A dimension with its own
 * plane is first brought into that plane, its items are built there and then placed back, and the
 * finished coordinates are checked before anything is returned. The style, with its overrides
 * applied, gives one scale and one text height on which arrows, gaps, text and frame all depend.
 * The text is made before the lines, because its width decides how wide a gap they leave. The text
 * point for other callers is found from the same style and plane, so it agrees with the drawn text
 * when the factor is the same.
 */
#include "scene/convert/dimension/dimension_conversion.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/convert/dimension/arrowheads.hpp"
#include "scene/convert/dimension/dimension_plane.hpp"
#include "scene/convert/dimension/dimension_text.hpp"
#include "scene/convert/dimension/dimstyle_overrides.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/convert/font_services.hpp"
#include "scene/convert/geometry_reports.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/text_compare.hpp"
#include "scene/convert/text_geometry.hpp"
#include "scene/convert/walker_support.hpp"

namespace vorn::entities {

using convert::Rgba;
using zaruziru::Vector3;

namespace {


// Codes 0 and 256 mean by block and by layer and take the colour passed in. A code that does not
// resolve to a non-zero colour index gives opaque white.
Rgba code_color(std::int16_t code, const Rgba& fallback) {
  if (code == 0 || code == 256) return fallback;
  const zaruziru::Color c = zaruziru::Color::from_aci(code);
  if (c.is_index() && c.index_value() != 0) {
    const auto d = convert::decode_color(c);
    return {d.rgb[0], d.rgb[1], d.rgb[2], 1.0f};
  }
  return {1.0f, 1.0f, 1.0f, 1.0f};
}

// A negative weight stands for an inherited one and takes the fallback. Otherwise 50 gives 0.5 *
// 3.7795277, about 1.89 pixels, while 13 gives about 0.49 and is raised to 1.
float weight_pixels(std::int16_t lw, float fallback) {
  if (lw < 0) return fallback;
  return std::max(static_cast<float>(lw) / 100.0f * 3.7795277f, 1.0f);
}

WireModel base_item(const std::string& name, bool selected) {
  WireModel wire;
  wire.name = name;
  wire.selected = selected;
  return wire;
}

// Puts one break between runs and none at either end. Empty runs are skipped, so they leave no
// doubled breaks.
std::vector<F3> joined_runs(const std::vector<std::vector<F3>>& runs) {
  std::vector<F3> out;
  for (const auto& run : runs) {
    if (run.empty()) continue;
    if (!out.empty()) out.push_back(convert::nan_point());
    out.insert(out.end(), run.begin(), run.end());
  }
  return out;
}

// The low parts are cleared with the points, since leftovers would be paired by index with points
// they do not belong to.
void set_f32_points(WireModel& wire, const std::vector<F3>& points) {
  wire.points = points;
  wire.points_low.clear();
}

// Converts a text entity the dimension made and gives its items the dimension's name and colour.
void append_text_items(std::vector<WireModel>& out, const convert::ConvertParams& params,
                       const zaruziru::AnyEntity& text, const std::string& name, const Rgba& color) {
  // The text already carries its drawn height, so the annotation factor is set to 1 to avoid
  // scaling it a second time. The change is made on a copy, as the caller goes on using its own
  // parameters.
  convert::ConvertParams text_params = params;
  text_params.annotation_factor = 1.0f;
  text_params.block_cache = nullptr;
  text_params.paper_space = false;
  for (auto& wire : convert::convert_entity(text_params, text)) {
    // Wires marked as selected keep the colour the conversion gave them. On the others the text
    // vertices are recoloured as well, because each holds a colour of its own.
    if (!wire.selected) {
      wire.color = color;
      for (auto& v : wire.text_verts) v.color = color;
    }
    wire.name = name;
    out.push_back(std::move(wire));
  }
}

// The width of the drawn text: a multi-line text's laid-out extent along its direction, with its
// format codes read as the layout reads them (counted as characters they widened the text box to
// several times the text, so that no break fitted in the line and frames grew large); the estimate
// from the character count otherwise.
float drawn_text_width(const zaruziru::AnyEntity* text, const zaruziru::Document& document, float estimate) {
  const auto* mtext = text ? text->get_if<zaruziru::MText>() : nullptr;
  if (!mtext) return estimate;
  const convert::MTextLayoutResult layout = convert::layout_mtext(convert::mtext_layout_request(*mtext, document));
  if (!layout.box) return estimate;
  const float width = (*layout.box)[2] - (*layout.box)[0];
  // An empty or non-finite box falls back to the estimate, so a bad layout can't pass a zero or
  // NaN width on to the gap and frame.
  return std::isfinite(width) && width > 0.0f ? width : estimate;
}

}  // namespace

// Finds the linetype by handle, then builds the pattern through its name. A null or unknown handle
// gives an empty pattern.
convert::DashPattern linetype_pattern_by_handle(const zaruziru::Document& document, zaruziru::Handle linetype,
                                                double scale) {
  if (linetype.is_null()) return {};
  for (const auto& lt : document.linetypes.entries()) {
    if (lt.handle == linetype) return convert::linetype_dash_pattern(document.linetypes, lt.name, static_cast<float>(scale));
  }
  return {};
}

namespace {

// Whether every point of the items can be drawn: finite, or a whole break of a wire's runs.
bool items_drawable(const std::vector<WireModel>& items) {
  auto drawable = [](const auto& points, bool breaks) {
    return std::all_of(points.begin(), points.end(), [breaks](const Point3f& p) {
      // A break needs NaN in all three coordinates: (NaN, 1, 2) is rejected, and so is any
      // infinity. Triangle lists are checked with breaks off, as they have no runs to separate.
      if (breaks && std::isnan(p[0]) && std::isnan(p[1]) && std::isnan(p[2])) return true;
      return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    });
  };
  return std::all_of(items.begin(), items.end(), [&](const WireModel& wire) {
    return drawable(wire.points, true) && drawable(wire.points_low, true) && drawable(wire.fill_tris, false) &&
           drawable(wire.pick_tris, false);
  });
}

// The dimension's style with the overrides of its extended data, its scale and its text height.
struct DrawnDimensionStyle {
  // A copy of the document's style, so the overrides touch this dimension alone. It is empty when
  // the style isn't found, and the two defaults below then stand.
  std::optional<zaruziru::DimStyle> working;
  double scale = 1.0;
  double text_height = 2.5;
  // Points into this object, so it must not be used after the object is gone.
  const zaruziru::DimStyle* style() const { return working ? &*working : nullptr; }
};

DrawnDimensionStyle drawn_dimension_style(const zaruziru::Document& document, const zaruziru::Dimension& dimension,
                                          float factor) {
  DrawnDimensionStyle out;
  const zaruziru::DimStyle* found = convert::find_dim_style(document, dimension.base().style);
  if (!found) return out;
  out.working = *found;
  // The overrides come before the next two lines because they may replace the scale and text
  // height read there.
  apply_dimstyle_overrides(dimension.common.extra().extended_data, document, *out.working);
  // A style scale at or near zero hands over to the factor: with DIMSCALE 0, factor 50 and DIMTXT
  // 2.5 the text is 125 high, while DIMSCALE 2 ignores the factor and gives 5.
  out.scale = out.working->dimscale > 1e-6 ? out.working->dimscale : static_cast<double>(factor);
  out.text_height = out.scale * out.working->dimtxt;
  return out;
}

// Expects the dimension's points already in its drawing plane. The items come out as extension
// lines, the dimension line with its arrow fills, the text's background, its frame, the text and
// the tolerance; those that don't apply are left out.
std::vector<WireModel> dimension_items(const convert::ConvertParams& params, zaruziru::Handle handle,
                                       const zaruziru::Dimension& dimension, bool selected, const Rgba& color,
                                       float line_weight_px, float factor) {
  const zaruziru::Document& document = *params.document;
  const auto& base = dimension.base();
  const auto& xdata = dimension.common.extra().extended_data;
  const std::string name = convert::handle_name(handle);

  const DrawnDimensionStyle drawn = drawn_dimension_style(document, dimension, factor);
  const zaruziru::DimStyle* style = drawn.style();
  const double s = drawn.scale;
  const double h = drawn.text_height;
  // A positive tick size replaces both arrowheads with oblique strokes, whatever arrow blocks the
  // style names.
  const double tick = style ? s * style->dimtsz : 0.0;
  float arrow_size = 0.18f;
  if (style) {
    arrow_size = static_cast<float>(s * style->dimasz);
    // Written as a negated comparison so that NaN is also replaced by the minimum.
    if (!(arrow_size >= 0.001f)) arrow_size = 0.001f;
  }
  DimensionLineParams line;
  // Style lengths are in unscaled units and all take the factor s. Without a style, fixed values
  // stand in.
  line.extension_offset = style ? static_cast<float>(s * style->dimexo) : 0.0f;
  line.extension_extend = style ? static_cast<float>(s * style->dimexe) : 0.0f;
  line.line_extend = style ? static_cast<float>(s * style->dimdle) : 0.0f;
  line.fixed_extension_length = style ? static_cast<float>(s * style->dimfxl) : 1.0f;
  line.center_mark = style ? static_cast<float>(s * style->dimcen) : 0.09f;
  // A negative DIMGAP asks for a frame around the text at that distance: the line is broken by the
  // same clear gap either way.
  const float gap = style ? static_cast<float>(s * std::fabs(style->dimgap)) : 0.09f;
  line.arrow_size = arrow_size;
  line.fixed_extension_on = style && style->dimfxlon ? 1 : 0;
  line.suppress_outside_lines = style && style->dimsoxd ? 1 : 0;
  line.tick_arrows = tick > 1e-9 ? 1 : 0;
  std::uint32_t suppress = 0;
  if (style) {
    // Each flag sits in its own byte: first and second extension line, then first and second half
    // of the dimension line. DIMSE1 together with DIMSD2 gives 0x1000001.
    suppress = (style->dimse1 ? 0x1u : 0u) | (style->dimse2 ? 0x100u : 0u) | (style->dimsd1 ? 0x10000u : 0u) |
               (style->dimsd2 ? 0x1000000u : 0u);
  }

  // The build's block cache walks each block once for all the dimensions that name it.
  std::unordered_map<std::string, bool> memo;
  const std::string block_name(convert::trim_text(base.block_name));
  // This concerns the dimension's own block, not the arrow blocks. When it holds a hatch, hatches
  // inside custom arrow blocks are merely noted by arrowhead_primitives and not turned into fills.
  const bool holds_hatch =
      !block_name.empty() && (params.block_cache ? params.block_cache->holds_hatch(document, block_name)
                                                 : convert::block_holds_hatch(document, block_name, memo));

  convert::ArrowheadShape arrow1, arrow2;
  if (tick > 1e-9) {
    arrow1 = convert::ArrowheadShape::of(convert::ArrowKind::Oblique, std::max(static_cast<float>(tick), 0.001f), 0.0f);
    arrow2 = arrow1;
  } else if (!style) {
    arrow1 = arrow2 = convert::ArrowheadShape::closed(arrow_size);
  } else {
    // A null handle becomes an empty optional, for which arrowhead_primitives gives the closed
    // arrow.
    auto handle_of = [](zaruziru::Handle h) { return h.is_null() ? std::nullopt : std::optional<zaruziru::Handle>(h); };
    // DIMSAH gives each end its own block; otherwise DIMBLK serves both and is resolved once.
    if (style->dimsah) {
      arrow1 = arrowhead_primitives(document, handle_of(style->dimblk1), arrow_size, holds_hatch);
      arrow2 = arrowhead_primitives(document, handle_of(style->dimblk2), arrow_size, holds_hatch);
    } else {
      arrow1 = arrowhead_primitives(document, handle_of(style->dimblk), arrow_size, holds_hatch);
      arrow2 = arrow1;
    }
  }

  // The same point goes to the line layout and to the centre of the background and frame, which
  // keeps the gap and the box around one spot.
  const Vector3 text_position = dimension_geometry(dimension, style, h, s);
  line.text_position = {static_cast<float>(text_position.x), static_cast<float>(text_position.y),
                        static_cast<float>(text_position.z)};
  auto measured = format_dimension_text(dimension, style);
  if (measured && zaruziru::utf8_char_count(*measured) > kMaxDrawnDimensionTextCharacters) {
    // Clearing the string is enough to drop everything that hangs on it: no text entity is made,
    // the width becomes 0, and fill, frame and tolerance are skipped, while the lines are still
    // drawn.
    measured.reset();
    GeometryNotes notes;
    notes.add(GeometryNote::DimensionTextLength);
    convert::report_geometry_notes(*params.document, handle, notes);
  }
  const zaruziru::EntityPtr text = measured ? draw_dimension(dimension, h, style, document.text_styles, s) : nullptr;
  // Counts 0.6 of the text height per character, so "12.50" at height 2.5 is estimated at 5 * 2.5
  // * 0.6 = 7.5. An empty string gives 0 and leaves the line without a text gap.
  const float estimate =
      measured ? static_cast<float>(zaruziru::utf8_char_count(*measured)) * static_cast<float>(h) * 0.6f : 0.0f;
  const float width = estimate > 0.0f ? drawn_text_width(text.get(), document, estimate) : 0.0f;
  if (width > 0.0f) {
    line.has_text = 1;
    // Half the text width plus the clear gap: a width of 7.5 and a gap of 0.625 give 3.75 + 0.625
    // = 4.375.
    line.text_gap = gap + 0.5f * width;
    line.text_half_height = 0.5f * static_cast<float>(h);
  } else {
    line.text_gap = gap;
  }

  DimensionWires wires;
  // Builds the lines and arrow fills first; the leader and the breaks below work on what it leaves
  // in wires, so the order must stay.
  dimension_kind_wires(wires, dimension, arrow1, arrow2, line, suppress);
  if (style && style->dimtmove == 1) moved_text_leader(wires, dimension, h);
  if (params.block_cache) {
    apply_dimension_breaks(wires.dimension_lines, params.block_cache->dimension_breaks(document, handle));
  } else {
    // Without a cache the breaks of the whole document are gathered for this one dimension, then
    // looked up by its handle.
    const convert::DimensionBreakPoints breaks = convert::dimension_break_points(document);
    if (const auto found = breaks.find(handle.value); found != breaks.end()) apply_dimension_breaks(wires.dimension_lines, found->second);
  }

  Rgba line_color = color, extension_color = color, text_color = color;
  if (selected) {
    line_color = extension_color = convert::kSelectionColor;
  } else {
    // Read straight from the extended data, so an override of the dimension line's colour takes
    // effect even when no style was found.
    const auto dimclrd = override_int(xdata, 176);
    if (dimclrd) {
      line_color = code_color(*dimclrd, color);
    } else if (style) {
      line_color = code_color(style->dimclrd, color);
    }
    if (style) {
      extension_color = code_color(style->dimclre, color);
      text_color = code_color(style->dimclrt, color);
    }
  }
  float line_weight = line_weight_px, extension_weight = line_weight_px;
  convert::DashPattern line_pattern, extension1, extension2;
  if (style) {
    line_weight = weight_pixels(style->dimlwd, line_weight_px);
    extension_weight = weight_pixels(style->dimlwe, line_weight_px);
    // The document's and the dimension's linetype scales are multiplied in single precision before
    // widening; all three patterns share the result.
    const double pattern_scale = static_cast<double>(static_cast<float>(document.header.ltscale) *
                                                     static_cast<float>(dimension.common.linetype_scale));
    line_pattern = linetype_pattern_by_handle(document, style->dimltype, pattern_scale);
    extension1 = linetype_pattern_by_handle(document, style->dimltex1, pattern_scale);
    extension2 = linetype_pattern_by_handle(document, style->dimltex2, pattern_scale);
  }

  std::vector<WireModel> out;
  if (!wires.extension_lines.empty()) {
    auto extension_item = [&](const std::vector<F3>& points, const convert::DashPattern& pattern) {
      if (points.empty()) return;
      WireModel wire = base_item(name, selected);
      set_f32_points(wire, points);
      wire.color = extension_color;
      wire.line_weight_px = extension_weight;
      wire.dash = WireDash{.pattern = pattern.pattern, .pattern_length = pattern.pattern_length};
      out.push_back(std::move(wire));
    };
    // Equal patterns allow one wire for both extension lines. Otherwise they are separated, as a
    // wire carries a single dash pattern.
    if (extension1 == extension2) {
      extension_item(wires.extension_lines, extension1);
    } else {
      // Cuts the points at their breaks, starting with one empty run so that back() is valid. For
      // {A, B, break, C, D} the first pattern gets A-B and the second C-D. The first run must
      // therefore belong to the first extension line; every later run is treated as the second's.
      std::vector<std::vector<F3>> runs(1);
      for (const auto& p : wires.extension_lines) {
        if (std::isnan(p[0])) {
          runs.emplace_back();
        } else {
          runs.back().push_back(p);
        }
      }
      extension_item(runs.front(), extension1);
      // There is at least one run, so begin() + 1 is valid; with just one the list is empty and no
      // wire is added.
      extension_item(joined_runs({runs.begin() + 1, runs.end()}), extension2);
    }
  }

  WireModel dimension_item = base_item(name, selected);
  set_f32_points(dimension_item, wires.dimension_lines);
  dimension_item.fill_tris = wires.arrow_fills;
  // The arrowheads' corners are single precision already; the fill pass draws only fills with low parts.
  dimension_item.fill_tris_low.resize(wires.arrow_fills.size(), Point3f{0.0f, 0.0f, 0.0f});
  dimension_item.color = line_color;
  dimension_item.line_weight_px = line_weight;
  dimension_item.dash = WireDash{.pattern = line_pattern.pattern, .pattern_length = line_pattern.pattern_length};
  dimension_item.snap_pts = dimension_snap_points(dimension);
  // The dimension item also carries the vertices of the extension lines, whose own items get none.
  // Breaks are left out because they are not positions.
  for (const auto* list : {&wires.dimension_lines, &wires.extension_lines}) {
    for (const auto& p : *list) {
      if (!std::isnan(p[0])) dimension_item.key_vertices.push_back({p[0], p[1], p[2]});
    }
  }
  out.push_back(std::move(dimension_item));

  // The sign of DIMGAP works apart from the fill setting, so a text may have a background, a frame
  // or both.
  const bool framed = style && style->dimgap < 0.0;
  if (style && (style->dimtfill == 1 || style->dimtfill == 2 || framed) && measured && !measured->empty()) {
    // The box turns with the text it frames.
    double angle = 0.0;
    if (const auto* t = text ? text->get_if<zaruziru::Text>() : nullptr) {
      angle = t->rotation;
    } else if (const auto* m = text ? text->get_if<zaruziru::MText>() : nullptr) {
      angle = m->rotation;
    }
    const double c = std::cos(angle), sn = std::sin(angle);
    // The text's box widened by the margin on every side, turned with the text.
    const auto box = [&](double margin) {
      // Half extents about the text point: width 7.5, height 2.5 and margin 0.625 give 4.375 by
      // 1.875.
      const double hw = 0.5 * (static_cast<double>(width) + 2.0 * margin), hh = 0.5 * (h + 2.0 * margin);
      const auto corner = [&](double x, double y) {
        return Vector3{text_position.x + c * x - sn * y, text_position.y + sn * x + c * y, text_position.z};
      };
      return std::array<Vector3, 4>{corner(-hw, -hh), corner(hw, -hh), corner(hw, hh), corner(-hw, hh)};
    };
    if (style->dimtfill == 1 || style->dimtfill == 2) {
      // With a negative gap the margin is 0 here, so the background covers the bare text box while
      // the frame stands further out.
      const auto q = box(s * std::max(style->dimgap, 0.0));
      WireModel fill = base_item(name, selected);
      // Two triangles that share the diagonal from corner 0 to corner 2.
      for (const auto& p : {q[0], q[1], q[2], q[0], q[2], q[3]}) {
        fill.fill_tris.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
        // The low part is what rounding to float lost, measured against the point just pushed, so
        // this line has to follow directly.
        fill.fill_tris_low.push_back(convert::split_low(p, fill.fill_tris.back()));
      }
      if (selected) {
        // Selection comes before either fill mode. Mode 1 takes the drawing's background; mode 2
        // takes the style's fill colour, or white when that is no usable index.
        fill.color = convert::kSelectionColor;
      } else if (style->dimtfill == 1) {
        fill.color = params.background;
      } else {
        const zaruziru::Color c2 = zaruziru::Color::from_aci(style->dimtfillclr);
        if (c2.is_index() && c2.index_value() != 0) {
          const auto d = convert::decode_color(c2);
          fill.color = {d.rgb[0], d.rgb[1], d.rgb[2], 1.0f};
        } else {
          fill.color = {1.0f, 1.0f, 1.0f, 1.0f};
        }
      }
      out.push_back(std::move(fill));
    }
    if (framed) {
      // The gap is negative here, so the sign change makes a positive margin: -0.625 at scale 1
      // sets the frame 0.625 outside the text.
      const auto q = box(s * -style->dimgap);
      WireModel frame = base_item(name, selected);
      std::vector<F3> points;
      // The first corner is repeated to close the outline.
      for (const auto& p : {q[0], q[1], q[2], q[3], q[0]})
        points.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
      set_f32_points(frame, points);
      frame.color = text_color;
      frame.line_weight_px = line_weight;
      out.push_back(std::move(frame));
    }
  }

  if (!text) return out;
  append_text_items(out, params, *text, name, text_color);
  if (!style) return out;
  // The tolerance is a text of its own, placed beside the measurement using the entity read below;
  // none is made when the style asks for none.
  const auto tolerance = dimension_tolerance_text(dimension.measurement(), style, is_angular_dimension(dimension));
  if (!tolerance) return out;
  Vector3 p;
  double a = 0.0;
  std::string measurement_text;
  std::string style_name;
  if (const auto* t = text->get_if<zaruziru::Text>()) {
    p = t->insertion_point;
    a = t->rotation;
    measurement_text = t->value;
    style_name = std::string(t->style);
  } else if (const auto* m = text->get_if<zaruziru::MText>()) {
    p = m->insertion_point;
    a = m->rotation;
    measurement_text = m->value;
    style_name = std::string(m->style);
  }
  // A DIMTFAC of practically zero means the tolerance takes the measurement's height, not that it
  // vanishes.
  const double ht = std::fabs(style->dimtfac) < 1e-12 ? h : h * style->dimtfac;
  const double nm = static_cast<double>(zaruziru::utf8_char_count(measurement_text));
  const double nt = static_cast<double>(zaruziru::utf8_char_count(*tolerance));
  // Distance between the two text centres: half of each estimated width plus a space of 0.2 of the
  // height. Five characters each at heights 2.5 and 1.25 give 3.75 + 1.875 + 0.5 = 6.125.
  const double u = 0.5 * (nm * h * 0.6) + 0.5 * (nt * ht * 0.6) + 0.2 * h;
  double v = 0.0;
  // Lines up the upper edges for 2 and the lower edges for 0; any other value keeps the centres
  // level. With heights 2.5 and 1.25, value 2 raises the tolerance by 0.625.
  if (style->dimtolj == 2) {
    v = 0.5 * h - 0.5 * ht;
  } else if (style->dimtolj == 0) {
    v = 0.5 * ht - 0.5 * h;
  }
  auto tolerance_text = std::make_shared<zaruziru::Text>();
  tolerance_text->common = text->common;
  tolerance_text->style = style_name;
  tolerance_text->value = *tolerance;
  tolerance_text->height = ht;
  tolerance_text->rotation = a;
  // Centred horizontally and at middle height, which the distances between centres above rely on.
  tolerance_text->horizontal_alignment = 1;
  tolerance_text->vertical_alignment = 2;
  // Turns the offset with the text: u runs along its direction and v at right angles to it.
  const Vector3 at{p.x + std::cos(a) * u - std::sin(a) * v, p.y + std::sin(a) * u + std::cos(a) * v, p.z};
  tolerance_text->insertion_point = at;
  tolerance_text->alignment_point = at;
  append_text_items(out, params, *tolerance_text, name, text_color);
  return out;
}

}  // namespace

// Follows the same style and plane steps as convert_dimension, so a change to either has to be
// made in both places. The factor matters just when the style is found and its own scale is
// practically zero.
zaruziru::Vector3 drawn_dimension_text_point(const zaruziru::Document& document, const zaruziru::Dimension& dimension,
                                            float factor) {
  const DrawnDimensionStyle drawn = drawn_dimension_style(document, dimension, factor);
  const zaruziru::Dimension planar =
      dimension_has_own_plane(dimension.base().normal) ? dimension_in_object_plane(dimension) : dimension;
  return dimension_geometry(planar, drawn.style(), drawn.text_height, drawn.scale);
}

// A damaged dimension whose points or style values reach beyond what single precision holds draws
// nothing rather than wires through infinity, with a note; one whose text is longer than any
// measurement (kMaxDrawnDimensionTextCharacters) draws its lines without the text, with a note.
std::vector<WireModel> convert_dimension(const convert::ConvertParams& params, zaruziru::Handle handle,
                                         const zaruziru::Dimension& dimension, bool selected, const Rgba& color,
                                         float line_weight_px, float factor) {
  const Vector3 normal = dimension.base().normal;
  std::vector<WireModel> items;
  if (dimension_has_own_plane(normal)) {
    items = dimension_items(params, handle, dimension_in_object_plane(dimension), selected, color, line_weight_px,
                            factor);
    // Comes before the check below, so that the check sees the coordinates that will be drawn.
    place_items_in_object_plane(items, normal);
  } else {
    items = dimension_items(params, handle, dimension, selected, color, line_weight_px, factor);
  }
  // One point that can't be drawn discards the whole dimension, so no partial set of items is
  // returned.
  if (items_drawable(items)) return items;
  GeometryNotes notes;
  notes.add(GeometryNote::NonFiniteValue);
  convert::report_geometry_notes(*params.document, handle, notes);
  return {};
}

}  // namespace vorn::entities
