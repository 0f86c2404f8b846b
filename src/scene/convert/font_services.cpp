#include "scene/convert/font_services.hpp"

#include <cmath>
#include <limits>
#include <variant>

#include "scene/convert/multileader/multileader_content.hpp"
#include "scene/convert/text_support/mtext_layout.hpp"
#include "scene/convert/text_support/text_style_font.hpp"
#include "scene/convert/complex_linetype.hpp"
#include "scene/convert/entity_walker.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/convert/walker_visitors.hpp"
#include "scene/text/complex_linetype.hpp"
#include "scene/text/font_source.hpp"
#include "scene/text/glyph_run.hpp"
#include "scene/text/sdf_atlas.hpp"
#include "scene/text/shx_font.hpp"

namespace vorn::convert {

// The conversion's font services are the text library's: fonts resolved by name, glyphs in glyph
// units (capital height 9), whole TrueType lines shaped at once, the multi-line layout engine, glyph
// quads of the process's atlas and complex linetypes.

namespace {

text::TextStyleFont layout_style_font(const StyleFonts& fonts, bool mirrored) {
  text::TextStyleFont out;
  out.font_name = fonts.font_name();
  out.width_factor = static_cast<float>(fonts.width_factor);
  out.oblique_angle = static_cast<float>(fonts.oblique);
  out.backward = fonts.backward || mirrored;
  out.upside_down = fonts.upside_down;
  return out;
}

text::VerticalAnchor anchor_of(std::uint8_t kind) {
  switch (kind) {
    case 1: return text::VerticalAnchor::Middle;
    case 2: return text::VerticalAnchor::Bottom;
    default: return text::VerticalAnchor::Top;
  }
}

}  // namespace

bool is_truetype_font_name(std::string_view font_name) {
  return std::holds_alternative<text::font_source::TrueType>(text::resolve_font(font_name));
}

std::optional<std::array<float, 4>> text_extents(std::string_view font_name, std::string_view text, float height,
                                                 float width_factor, float oblique) {
  const auto e = text::text_extents(font_name, text, height, width_factor, oblique);
  if (!e) return std::nullopt;
  return std::array<float, 4>{e->min_x, e->min_y, e->max_x, e->max_y};
}

StyleFonts resolve_text_style_font(std::string_view style_name, const zaruziru::Document& document) {
  const text::TextStyleFont font = text::resolve_text_style_font(style_name, document);
  StyleFonts out;
  out.font_file = font.font_name;
  out.family.clear();
  out.width_factor = font.width_factor;
  out.oblique = font.oblique_angle;  // radians
  out.backward = font.backward;
  out.upside_down = font.upside_down;
  return out;
}

ShapePolylines shx_shape_strokes(const std::filesystem::path& path, std::uint16_t number) {
  return text::shx_shape_strokes(path.string(), number).polylines;
}

ShapePolylines shx_shape_by_name(const std::filesystem::path& path, std::string_view name) {
  return text::shx_shape_by_name(path.string(), name);
}

text::MTextLayoutInput mtext_layout_input(const MTextLayoutRequest& request) {
  text::MTextLayoutInput input;
  if (request.columns) {
    const float count = (*request.columns)[0];
    input.column_count = count >= 1.0f && count < 1e18f ? static_cast<std::uint64_t>(count) : 0;
    input.column_width = (*request.columns)[1];
    input.column_gutter = (*request.columns)[2];
    input.column_heights = request.column_heights;
  }
  input.text = request.text;
  input.insertion = {request.insertion.x, request.insertion.y, request.insertion.z};
  input.style_font = layout_style_font(request.fonts, request.mirrored);
  input.height = request.height;
  input.reference_width = request.wrap_width;
  input.rotation = request.rotation;
  input.attachment_x = request.anchor_fraction;
  input.line_spacing_factor = request.line_spacing;
  input.vertical_anchor = anchor_of(request.vertical_kind);
  input.vertical_text = request.vertical;
  return input;
}

MTextLayoutResult layout_mtext(const MTextLayoutRequest& request) {
  text::MTextLayout layout = text::layout_mtext(mtext_layout_input(request));

  MTextLayoutResult out;
  out.pieces.reserve(layout.items.size());
  std::optional<std::pair<std::string, bool>> last_font;  // one font lookup per run of equal fonts
  for (text::TextItem& item : layout.items) {
    TextPiece piece;
    piece.runs = std::move(item.strokes);
    piece.fills = std::move(item.fills);
    if (item.run) {
      if (!last_font || last_font->first != item.run->font_name)
        last_font = std::pair{item.run->font_name, is_truetype_font_name(item.run->font_name)};
      if (last_font->second) {
        const text::TextItemRun& run = *item.run;
        piece.truetype_run = TrueTypeRun{run.font_name, run.text,   run.height,   run.rotation,
                                         run.width_factor, run.oblique, run.tracking, run.bold};
      }
    }
    if (item.color) {
      piece.has_own_color = true;
      piece.own_color = *item.color;
    }
    piece.anchor = item.position;
    out.pieces.push_back(std::move(piece));
  }
  if (layout.bounds[0] <= layout.bounds[2]) out.box = layout.bounds;
  return out;
}

bool place_glyph_runs(const std::vector<const TrueTypeRun*>& runs,
                      const std::function<void(std::size_t, const std::vector<GlyphQuad>&)>& place) {
  for (const TrueTypeRun* run : runs) text::prepare_sdf_glyphs(run->font_name, run->bold, run->text);
  text::LockedSdfAtlas atlas = text::lock_sdf_atlas();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TrueTypeRun& run = *runs[i];
    place(i, text::place_glyph_run(*atlas, run.height, run.rotation, run.width_factor, run.oblique, run.tracking,
                                   run.font_name, run.bold, run.text));
  }
  return true;
}

std::vector<WireModel> layout_text_primitives(const std::string& name, const std::vector<Point3f>& path,
                                              const std::vector<ComplexLinetypeItem>& items, float scale,
                                              const std::array<float, 4>& color, bool flag, float line_weight_px,
                                              std::uint32_t, float total_length) {
  std::vector<text::LinetypeElement> elements;
  elements.reserve(items.size());
  for (const ComplexLinetypeItem& item : items) {
    if (const auto* dash = std::get_if<ComplexLinetypeItem::Dash>(&item.value)) {
      elements.emplace_back(text::linetype_element::Dash{dash->length});
    } else if (const auto* gap = std::get_if<ComplexLinetypeItem::Gap>(&item.value)) {
      elements.emplace_back(text::linetype_element::Gap{gap->length});
    } else if (std::holds_alternative<ComplexLinetypeItem::Dot>(item.value)) {
      elements.emplace_back(text::linetype_element::Dot{});
    } else if (const auto* shape = std::get_if<ComplexLinetypeItem::Shape>(&item.value)) {
      text::linetype_element::Shape s;
      s.name = shape->name;
      s.file = shape->font_path;
      s.offset_x = shape->offset_x;
      s.offset_y = shape->offset_y;
      s.scale = shape->scale;
      s.rotation = shape->rotation;
      s.code = shape->number > 0 ? static_cast<std::uint16_t>(shape->number) : 0;
      elements.emplace_back(std::move(s));
    } else if (const auto* label = std::get_if<ComplexLinetypeItem::Text>(&item.value)) {
      text::linetype_element::Text t;
      t.text = label->text;
      t.font_name = label->font.font_name();
      t.offset_x = label->offset_x;
      t.offset_y = label->offset_y;
      t.height = label->scale;
      t.rotation = label->rotation;
      elements.emplace_back(std::move(t));
    }
  }

  // One polyline at a time: the path holds runs separated by points that are not numbers.
  std::vector<WireModel> out;
  std::vector<Point3f> run;
  auto flush = [&] {
    if (run.size() >= 2) {
      auto wires = text::apply_complex_linetype(name, run, elements, scale, color, flag, line_weight_px,
                                                total_length > 0.0f ? std::optional<float>(total_length) : std::nullopt);
      for (auto& wire : wires) out.push_back(std::move(wire));
    }
    run.clear();
  };
  for (const Point3f& p : path) {
    if (std::isnan(p[0])) {
      flush();
      continue;
    }
    run.push_back(p);
  }
  flush();
  return out;
}

// The multileader's own converter; its block content is walked here, entity by entity, in the
// content's colour with the leader's dash pattern and weight (annotation scale chosen by name).
std::vector<WireModel> convert_multileader_content(const zaruziru::MultiLeader& leader, const zaruziru::Document& document,
                                                   zaruziru::Handle handle, bool selected,
                                                   const std::array<float, 4>& color, float line_weight_px,
                                                   float annotation_factor, bool cull_small, float pixel_size,
                                                   const std::array<float, 4>& background, std::uint8_t content_depth) {
  entities::MultiLeaderContentRequest request;
  request.key = handle.value;
  request.selected = selected;
  request.color = color;
  request.line_weight_px = line_weight_px;
  request.annotation_factor = annotation_factor;
  request.walk_block = [&](const zaruziru::Insert& reference, const std::array<float, 4>& content_color,
                           const DashPattern& dash, float weight) {
    if (content_depth > 0) return std::vector<WireModel>{};
    // The content's inputs, once for the multileader: its own annotation scale is chosen by name and
    // its texts keep their own strokes.
    ConvertParams params;
    params.document = &document;
    params.cull_small = cull_small;
    params.pixel_size = pixel_size;
    params.background = background;
    MultileaderContentVisitor visitor{.style = {.params = params,
                                                .selected = selected,
                                                .color = content_color,
                                                .pattern_length = dash.pattern_length,
                                                .pattern = dash.pattern,
                                                .line_weight_px = weight,
                                                .annotation_factor = 1.0f,
                                                .multileader_depth = static_cast<std::uint8_t>(content_depth + 1)},
                                      .name = handle_name(handle),
                                      .out = {}};
    EntityWalkSetup setup;
    setup.document = &document;
    EntityWalk walk(setup, visitor);
    walk.walk_reference(reference, handle, LayerShow::Shown);
    return std::move(visitor.out);
  };
  return entities::convert_multileader_content(leader, document, request);
}

}  // namespace vorn::convert
