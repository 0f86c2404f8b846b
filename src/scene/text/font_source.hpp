#pragma once

// A text style's font name (txt, romans.shx, simplex, Arial, arial.ttf...) resolved to the one
// font value that text layout, measuring and the glyph atlas work with, and the glyphs of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "scene/text/glyph_geometry.hpp"
#include "scene/text/lff_font.hpp"

namespace vorn::text {

namespace font_source {

// A built-in stroke font (lives as long as the process).
struct Lff {
  const LffFont* font = nullptr;
  bool operator==(const Lff&) const = default;
};

// An installed TrueType/OpenType face, by the family the system lookup gave.
struct TrueType {
  float space_advance = 4.5f;
  std::string family;
  bool operator==(const TrueType&) const = default;
};

// An SHX shape file, by the name exactly as given.
struct Shx {
  float height_ratio = 1.0f;  // (above + below) / above
  float space_advance = 4.5f;
  std::string file;
  bool operator==(const Shx&) const = default;
};

}  // namespace font_source

using FontSource = std::variant<font_source::Lff, font_source::TrueType, font_source::Shx>;

// Resolves a font name; never fails: a name nothing recognises ends as the built-in standard font.
FontSource resolve_font(std::string_view name);

// The glyph of a code point, from the font or else from the fallback face; null when neither has it.
GlyphRef font_glyph(const FontSource& source, std::uint32_t code_point);

// Sets, once, the name that stands in for every font name that is neither a built-in stroke font,
// nor an SHX file, nor a face the system has; a later call keeps the first name. The interactive
// viewer sets "SimSun" at start-up, so that CJK text in fonts the machine lacks shows; the headless
// analysis leaves it unset.
void set_forced_font_name(std::string name);
std::optional<std::string_view> forced_font_name();

// The LFF font of a source (null for the other kinds).
inline const LffFont* lff_of(const FontSource& source) {
  const auto* lff = std::get_if<font_source::Lff>(&source);
  return lff ? lff->font : nullptr;
}

// The letter spacing layouts add after each glyph: the LFF font's, 0 for the other kinds.
inline float letter_spacing_of(const FontSource& source) {
  const LffFont* f = lff_of(source);
  return f ? f->letter_spacing : 0.0f;
}

// The advance of a space: the LFF font's word spacing, the space advance of the other kinds.
float space_advance_of(const FontSource& source);

}  // namespace vorn::text
