#include "scene/convert/font_services.hpp"

#include "entities/multileader/multileader_content.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::convert {

// The font library is not linked yet: no font resolves, nothing is measured or laid out, and the
// text style lookup reads the style table directly.

std::optional<TextFont> resolve_text_font(std::string_view) { return std::nullopt; }

std::optional<StrokeGlyph> text_font_glyph(const TextFont&, char32_t) { return std::nullopt; }

bool truetype_string_outlines(const TextFont&, std::string_view, float&, std::vector<std::vector<TextPoint>>&,
                              std::vector<TextPoint>&) {
  return false;
}

std::optional<std::array<float, 4>> text_extents(std::string_view, std::string_view, float, float, float) {
  return std::nullopt;
}

StyleFonts resolve_text_style_font(std::string_view style_name, const zaruziru::Document& document) {
  StyleFonts out;
  const std::string_view wanted = trim_text(style_name);
  for (const auto& style : document.text_styles.entries()) {
    const bool match = wanted.empty() ? equals_ascii_ci(style.name, "standard") : equals_ascii_ci(style.name, wanted);
    if (!match) continue;
    out.font_file = style.font_file.empty() ? std::string("txt") : style.font_file;
    out.family = style.font_family;
    out.width_factor = style.width_factor;
    out.oblique = style.oblique_angle;
    out.backward = style.backward;
    out.upside_down = style.upside_down;
    break;
  }
  return out;
}

bool builtin_font_table_contains(std::string_view) { return false; }

std::optional<std::string> resolve_system_font(std::string_view) { return std::nullopt; }

ShapePolylines shx_shape_strokes(const std::filesystem::path&, std::uint16_t) { return nullptr; }

ShapePolylines shx_shape_by_name(const std::filesystem::path&, std::string_view) { return nullptr; }

MTextLayoutResult layout_mtext(const MTextLayoutRequest&) { return {}; }

bool place_glyph_runs(const std::vector<const TrueTypeRun*>&,
                      const std::function<void(std::size_t, const std::vector<GlyphQuad>&)>&) {
  return false;
}

}  // namespace vorn::convert

namespace vorn::convert {

std::vector<WireModel> layout_text_primitives(const std::string&, const std::vector<Point3f>&,
                                              const std::vector<ComplexLinetypeItem>&, float,
                                              const std::array<float, 4>&, bool, float, std::uint32_t, float) {
  return {};
}

}  // namespace vorn::convert

namespace vorn::convert {

// The multileader's own converter; its block content is not walked from here yet.
std::vector<WireModel> convert_multileader_content(const zaruziru::MultiLeader& leader, const zaruziru::Document& document,
                                                   zaruziru::Handle handle, bool selected,
                                                   const std::array<float, 4>& color, float line_weight_px,
                                                   float annotation_factor, bool, float, const std::array<float, 4>&) {
  entities::MultiLeaderContentRequest request;
  request.key = handle.value;
  request.selected = selected;
  request.color = color;
  request.line_weight_px = line_weight_px;
  request.annotation_factor = annotation_factor;
  return entities::convert_multileader_content(leader, document, request);
}

}  // namespace vorn::convert
