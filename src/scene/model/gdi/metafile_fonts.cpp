/*
 * Wraps the text library's font functions in the set of callbacks that metafile text draws with.
 * Glyphs and lines are copied into shared outlines, and a missing result is passed on as null or
 * an empty optional, which is what makes the caller try its next fallback.
 */
#include "scene/model/gdi/metafile_fonts.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/text/sysfont.hpp"
#include "scene/text/ttf_glyph.hpp"

namespace vorn::text {

namespace {

// A glyph's fill triangles and advance; null for no glyph or one without fills (a space still
// advances, so it is kept).
scene::gdi::SharedGlyph fill_of(const GlyphRef& glyph) {
  if (!glyph) return nullptr;
  auto out = std::make_shared<scene::gdi::GlyphOutline>();
  out->triangles = glyph->fills;
  out->advance = glyph->advance;
  return out;
}

}  // namespace

scene::gdi::MetafileFontServices metafile_font_services_of_text_library() {
  scene::gdi::MetafileFontServices services;
  services.resolve_system_font = [](const std::string& name) { return resolve_system_font(name); };
  services.installed_families = [] { return system_font_families().families; };
  services.font_metrics = [](const std::string& family) -> std::optional<std::pair<float, float>> {
    const auto metrics = truetype_em_metrics(family);
    if (!metrics) return std::nullopt;
    return std::pair{(*metrics)[0], (*metrics)[1]};
  };
  services.truetype_glyph = [](const std::string& family, char32_t c) {
    return fill_of(truetype_glyph(family, static_cast<std::uint32_t>(c)));
  };
  services.fallback_glyph = [](char32_t c) { return fill_of(fallback_glyph(static_cast<std::uint32_t>(c))); };
  services.truetype_text_outline = [](const std::string& family, const std::u32string& text) -> scene::gdi::SharedGlyph {
    // The outline function takes its text as UTF-8, so the code points are encoded first.
    std::string utf8;
    for (char32_t c : text) zaruziru::utf8_append(utf8, c);
    const auto outline = truetype_text_outline(family, utf8);
    if (!outline) return nullptr;
    auto out = std::make_shared<scene::gdi::GlyphOutline>();
    // The triangles are joined without adding an offset per glyph, since the line's layout has
    // already placed them. The caller then draws the whole line from one pen position, and takes
    // the line's width from the advance.
    for (const TextOutlineGlyph& glyph : outline->glyphs) out->triangles.insert(out->triangles.end(), glyph.fills.begin(), glyph.fills.end());
    out->advance = outline->width;
    return out;
  };
  return services;
}

}  // namespace vorn::text
