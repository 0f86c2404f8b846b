#include "scene/text/font_source.hpp"

#include <atomic>
#include <filesystem>
#include <mutex>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "platform/bounded_file.hpp"
#include "scene/text/builtin_fonts.hpp"
#include "scene/text/font_cache.hpp"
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
std::optional<FontSource> look_up_named_font(std::string_view name) {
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
  // A built-in name never asks the system's fonts.
  if (is_builtin_font_name(name)) return font_source::Lff{&builtin_lff_font(name)};
  if (!system_font_exists(name)) return std::nullopt;
  font_source::TrueType tt;
  tt.family = resolve_system_font(name).value_or(std::string(name));
  tt.space_advance = usable_space(truetype_glyph(tt.family, 0x20));
  return tt;
}

// Layouts ask for the font of every word, and the answer for a name asks the file system (is there
// such an SHX file), fontconfig's matching and the space glyph. The installed fonts are loaded once
// and stay as they are, so the answer is kept per name, like the other font memos until the drawing
// is closed (an SHX file may have come or gone by the next one). The first answer stored is the one
// every thread gets.
using NamedFontMemo = LruByteCache<std::string, std::optional<FontSource>>;

// Counts the emptyings of the memo, so that the answer a thread keeps for its last name is not used
// after one.
std::atomic<std::uint64_t> named_font_memo_generation{0};

NamedFontMemo& named_font_memo() {
  static NamedFontMemo* memo = [] {
    auto* made = new NamedFontMemo(1u << 20);
    register_font_cache_release([]() noexcept {
      named_font_memo().clear();
      named_font_memo_generation.fetch_add(1, std::memory_order_acq_rel);
    });
    return made;
  }();
  return *memo;
}

std::size_t memo_bytes(std::string_view name, const std::optional<FontSource>& source) {
  std::size_t bytes = name.size() + sizeof(std::optional<FontSource>) + 96;
  if (source) {
    if (const auto* tt = std::get_if<font_source::TrueType>(&*source)) bytes += tt->family.size();
    if (const auto* shx = std::get_if<font_source::Shx>(&*source)) bytes += shx->file.size();
  }
  return bytes;
}

std::optional<FontSource> named_font_source(std::string_view name) {
  // Consecutive words mostly share their font: the last answer of this thread is asked first, which
  // keeps the threads of a parallel layout off the memo's lock.
  struct LastAnswer {
    std::uint64_t generation = 0;
    bool set = false;
    std::string name;
    std::optional<FontSource> source;
  };
  thread_local LastAnswer last;
  NamedFontMemo& memo = named_font_memo();
  const std::uint64_t generation = named_font_memo_generation.load(std::memory_order_acquire);
  if (last.set && last.generation == generation && name == last.name) return last.source;

  std::string key(name);
  std::optional<FontSource> source;
  if (auto stored = memo.find(key)) {
    source = std::move(*stored);
  } else {
    source = look_up_named_font(name);
    if (!memo.insert_if_absent(key, source, memo_bytes(name, source)))
      if (auto first = memo.find(key)) source = std::move(*first);
  }
  last.generation = generation;
  last.set = true;
  last.name = std::move(key);
  last.source = source;
  return source;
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
