#include "scene/text/font_source.hpp"

#include <atomic>
#include <filesystem>
#include <mutex>

#include <fmt/format.h>

#include "document/unicode_text.hpp"
#include "platform/bounded_file.hpp"
#include "scene/text/builtin_fonts.hpp"
#include "scene/text/font_notes.hpp"
#include "scene/text/shx_font.hpp"
#include "scene/text/sysfont.hpp"
#include "scene/text/ttf_glyph.hpp"

namespace vorn::text {

namespace {

struct ForcedName {
  std::once_flag once;
  std::string name;
  std::atomic<bool> set{false};
};

ForcedName& forced() {
  static ForcedName f;
  return f;
}

float usable_space(const GlyphRef& glyph) { return glyph && glyph->advance > 0.0f ? glyph->advance : 4.5f; }

// A name of an SHX file that exists as something else than a regular file (a FIFO, a device, a
// folder) is noted; it must not be opened.
void note_unusable_shx(const std::string& name) {
  std::error_code ec;
  const auto status = std::filesystem::status(name, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found || status.type() == std::filesystem::file_type::regular)
    return;
  note_font_problem(fmt::format("SHX file {}: not a regular file; another font is used", name));
}

}  // namespace

void set_forced_font_name(std::string name) {
  ForcedName& f = forced();
  std::call_once(f.once, [&] {
    f.name = std::move(name);
    f.set.store(true, std::memory_order_release);
  });
}

std::optional<std::string_view> forced_font_name() {
  ForcedName& f = forced();
  if (!f.set.load(std::memory_order_acquire)) return std::nullopt;
  return std::string_view(f.name);
}

namespace {

// The font a name gives by itself: an SHX file of that name, a built-in stroke font, or an installed
// system face; none when the name is none of these.
std::optional<FontSource> named_font_source(std::string_view name) {
  const std::string lower = zaruziru::ascii_lower(name);
  if (lower.size() > 3 && lower.ends_with(".shx")) {
    const std::string file(name);
    if (platform::is_regular_path(file)) {
      if (auto metrics = shx_font_metrics(file)) {
        font_source::Shx shx;
        shx.height_ratio = static_cast<float>((metrics->below + metrics->above) / metrics->above);
        shx.space_advance = usable_space(shx_glyph(file, 0x20));
        shx.file = file;
        return shx;
      }
    } else {
      note_unusable_shx(file);
    }
  }
  // Layouts ask for the font of every word: the last built-in name this thread resolved is kept, as
  // its answer depends on the name alone. A built-in name never asks the system's fonts.
  thread_local std::string last_builtin_name;
  thread_local const LffFont* last_builtin_font = nullptr;
  if (last_builtin_font && name == last_builtin_name) return font_source::Lff{last_builtin_font};
  if (is_builtin_font_name(name)) {
    last_builtin_font = &builtin_lff_font(name);
    last_builtin_name.assign(name);
    return font_source::Lff{last_builtin_font};
  }
  if (!system_font_exists(name)) return std::nullopt;
  font_source::TrueType tt;
  tt.family = resolve_system_font(name).value_or(std::string(name));
  tt.space_advance = usable_space(truetype_glyph(tt.family, 0x20));
  return tt;
}

}  // namespace

FontSource resolve_font(std::string_view requested) {
  if (auto source = named_font_source(requested)) return std::move(*source);
  // The forced name stands in for the names that give nothing of their own; a stroke font, a font
  // file or a face the system has stays what the drawing asked for.
  if (const auto forced = forced_font_name(); forced && *forced != requested) {
    if (auto source = named_font_source(*forced)) return std::move(*source);
  }
  return font_source::Lff{&builtin_lff_font(requested)};
}

GlyphRef font_glyph(const FontSource& source, std::uint32_t code_point) {
  if (const auto* lff = std::get_if<font_source::Lff>(&source)) {
    if (const GlyphGeometry* glyph = lff->font->glyph(code_point)) return borrowed_glyph(*glyph);
  } else if (const auto* tt = std::get_if<font_source::TrueType>(&source)) {
    if (auto g = truetype_glyph(tt->family, code_point)) return g;
  } else if (const auto* shx = std::get_if<font_source::Shx>(&source)) {
    if (auto g = shx_glyph(shx->file, code_point)) return g;
  }
  return fallback_glyph(code_point);
}

float space_advance_of(const FontSource& source) {
  if (const auto* lff = std::get_if<font_source::Lff>(&source)) return lff->font->word_spacing;
  if (const auto* tt = std::get_if<font_source::TrueType>(&source)) return tt->space_advance;
  return std::get<font_source::Shx>(source).space_advance;
}

}  // namespace vorn::text
