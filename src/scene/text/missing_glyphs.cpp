/*
 * Prints a line to standard error for a glyph a font lacks, at most once while the (font, code
 * point) pair stays in a byte-bounded cache. Releasing the font caches empties it, after which a
 * pair is told again.
 */
#include "scene/text/missing_glyphs.hpp"

#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/text/font_cache.hpp"

namespace vorn::text {

namespace {

using WarningSet = LruByteCache<NameCodeKey, bool, NameCodeKeyHash>;

WarningSet& warned() {
  // Allocated and never deleted, so a call during program exit still finds a live cache.
  static WarningSet* set = [] {
    auto* made = new WarningSet(1u << 20);
    register_font_cache_release([]() noexcept { warned().clear(); });
    return made;
  }();
  return *set;
}

}  // namespace

void warn_missing_glyph(std::string_view font_name, std::uint32_t code_point) {
  if (code_point < 128) return;
  WarningSet& set = warned();
  NameCodeKey key{std::string(font_name), code_point};
  const std::size_t bytes = key.name.size() + 64;
  if (!set.insert_if_absent(std::move(key), true, bytes)) return;
  const std::string line = missing_glyph_line(font_name, code_point) + "\n";
  std::fputs(line.c_str(), stderr);
}

std::string missing_glyph_line(std::string_view font_name, std::uint32_t code_point) {
  // Code point 0x41 in font "a" gives: lff: glyph U+0041 ('A') not found in font 'a'.
  std::string ch;
  zaruziru::utf8_append(ch, static_cast<char32_t>(code_point));
  return fmt::format("lff: glyph U+{:04x} ('{}') not found in font '{}'", code_point, ch, font_name);
}

}  // namespace vorn::text
