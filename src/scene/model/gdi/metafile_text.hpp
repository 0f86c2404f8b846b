#pragma once

// Text records of metafiles drawn as filled TrueType glyph outlines on the canvas, in the selected
// font, colour, alignment and escapement; and the reading of their byte strings.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "scene/model/gdi/gdi_state.hpp"

namespace vorn::scene::gdi {

// A glyph or a whole line as the font services give it: triangle vertices (x, y with y upwards) in
// text units in which the face's capital height measures 9, and the advance in the same units.
struct GlyphOutline {
  std::vector<std::array<float, 2>> triangles;
  float advance = 0;
};
using SharedGlyph = std::shared_ptr<const GlyphOutline>;

// The system font services metafile text draws with. Each may be left empty: text then falls back as
// the rules say, and with no family at all it draws nothing.
struct MetafileFontServices {
  std::function<std::optional<std::string>(const std::string& name)> resolve_system_font;
  std::function<std::vector<std::string>()> installed_families;  // the font database's family names
  std::function<std::optional<std::pair<float, float>>(const std::string& family)> font_metrics;  // ascent, capital height
  std::function<SharedGlyph(const std::string& family, char32_t c)> truetype_glyph;
  std::function<SharedGlyph(char32_t c)> fallback_glyph;
  std::function<SharedGlyph(const std::string& family, const std::u32string& text)> truetype_text_outline;
};

// The services in use: the installed TrueType faces unless others are set.
MetafileFontServices metafile_font_services();
void set_metafile_font_services(MetafileFontServices services);

// Families tried after the selected face, in this order.
inline constexpr std::array<const char*, 4> kMetafileFallbackFamilies{"Arial", "Liberation Sans", "DejaVu Sans", "Noto Sans"};

struct OpaqueBox {
  float left = 0, top = 0, right = 0, bottom = 0;  // logical units
};

void metafile_text(MetafileCanvas& canvas, GdiState& state, float x, float y, const std::u32string& text,
                   std::optional<std::span<const float>> advances, std::optional<OpaqueBox> opaque);

// Each byte one character: ASCII as itself, a few Windows punctuation bytes, Turkish letters when the
// font's character set is 162, every other byte as U+0080..U+00FF.
std::u32string decode_ansi_text(std::span<const std::uint8_t> bytes, const GdiState& state);

}  // namespace vorn::scene::gdi
