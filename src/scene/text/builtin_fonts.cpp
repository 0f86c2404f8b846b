/*
 * Finds the built-in stroke fonts by name and loads them on demand. The first lookup builds one
 * table for the whole process: each font file is read for the name in its header, and row names,
 * header names and aliases become upper-case keys to the rows. The glyphs are parsed later, once
 * per row, when font() is first called. A name that matches nothing gets a fallback font, so a
 * caller of builtin_lff_font always receives one.
 */
#include "scene/text/builtin_fonts.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "platform/bounded_file.hpp"
#include "scene/text/font_notes.hpp"

namespace vorn::text {

namespace {

// 16 MiB; a larger file is not read.
constexpr std::size_t kFontFileCap = 16u << 20;

struct FontRow {
  std::string_view row_name;
  bool embedded;  // the tree's own text instead of a file of the package
};

// The position in this array is a row's identity: BuiltinFontRow keeps the index and font() uses
// it to read the text again. The name is both the file's stem and a lookup key. Keep the size in
// step with the entries, since a size too large compiles and leaves blank rows.
constexpr std::array<FontRow, 28> kBuiltinRows{{
    {"cyrillic_ii", false}, {"gothgbt", false},  {"gothgrt", false},  {"gothitt", false}, {"greekc", false},
    {"greeks", false},      {"iso3098", false},  {"iso", false},      {"italicc", false}, {"italict", false},
    {"ltypeshp", true},     {"romanc", false},   {"romand", false},   {"romans", false},  {"romant", false},
    {"scriptc", false},     {"scripts", false},  {"simplex", false},  {"standard", false}, {"syastro", false},
    {"symap", false},       {"symath", false},   {"symbol", false},   {"symeteo", false}, {"symusic", false},
    {"unicode", false},     {"gdt", true},       {"stick", true},
}};

struct FontAlias {
  std::string_view alias;
  std::string_view target;
};

// Aliases are stored as keys just as written while lookups are upper-cased, so they must be in
// capitals here. Targets are row names in any case.
constexpr std::array<FontAlias, 20> kFontAliases{{
    {"TXT", "standard"},       {"MONOTXT", "standard"},   {"ISOCP", "iso"},          {"ISOCP2", "iso"},
    {"ISOCP3", "iso"},         {"ISOCPEUR", "iso"},       {"ISOCT", "iso3098"},      {"ISOCT2", "iso3098"},
    {"ISOCT3", "iso3098"},     {"ISOCTEUR", "iso3098"},   {"COMPLEX", "romanc"},     {"ITALIC", "italicc"},
    {"GOTHICE", "gothgbt"},    {"GOTHICG", "gothgrt"},    {"GOTHICI", "gothitt"},    {"CYRILLIC", "cyrillic_ii"},
    {"CYRILTLC", "cyrillic_ii"}, {"GREEK", "greekc"},     {"BIGFONT", "unicode"},    {"EXTFONT", "unicode"},
}};

struct Table {
  BuiltinFontTable keys;
  // The keys hold plain pointers to the rows; owning each through unique_ptr keeps its address
  // fixed while the vector grows.
  std::vector<std::unique_ptr<BuiltinFontRow>> rows;  // row order, the rows that could be read
};

std::string_view embedded_text(std::string_view row_name) {
  if (row_name == "gdt") return embedded_gdt_lff();
  if (row_name == "stick") return embedded_stick_lff();
  // Whatever is not named above ends here, so a further embedded row needs its own branch.
  return embedded_ltypeshp_lff();
}

// A missing file is added to `missing` (said once for all of them); any other failure is said here.
std::string row_text(const FontRow& row, std::vector<std::string_view>& missing) {
  if (row.embedded) return std::string(embedded_text(row.row_name));
  const std::string path = fmt::format("{}/{}.lff", kLffFontFolder, row.row_name);
  auto text = platform::read_bounded_text(path, kFontFileCap);
  if (!text) {
    if (text.error() == platform::BoundedReadError::NotFound) {
      missing.push_back(row.row_name);
    } else {
      note_font_problem(fmt::format("stroke font {}: {}; texts in it use another font", path,
                                    platform::bounded_read_error_text(text.error(), kFontFileCap)));
    }
    // An empty text stands for a failed read, and callers have no other sign of it.
    return {};
  }
  return std::move(*text);
}

// The font's name as its header gives it: the text up to the first glyph, parsed.
std::string header_name(std::string_view text) {
  std::size_t end = 0;
  // Moves a whole line at a time, so only a '[' at the start of a line ends the header. For "#
  // a\n[41] A" the end goes from 0 to 4 and stops.
  while (end < text.size() && text[end] != '[') {
    const std::size_t nl = text.find('\n', end);
    end = nl == std::string_view::npos ? text.size() : nl + 1;
  }
  return parse_lff_font(text.substr(0, end)).name;
}

const Table& table() {
  // The language runs this initialiser once even if several threads arrive together. The table is
  // never deleted, so references and row pointers taken from it stay valid until the process ends.
  static const Table* built = [] {
    // Each row is read for its header name and let go; its glyphs are parsed when a text first
    // asks for the font.
    std::vector<std::string_view> missing;
    auto* t = new Table();
    for (std::size_t i = 0; i < kBuiltinRows.size(); ++i) {
      const std::string text = row_text(kBuiltinRows[i], missing);
      // Skipped rows make positions in t->rows differ from those in kBuiltinRows, so use
      // row->row() to get back to the name. Embedded rows are kept in any case.
      if (text.empty() && !kBuiltinRows[i].embedded) continue;
      t->rows.push_back(std::make_unique<BuiltinFontRow>(i, header_name(text)));
    }
    if (!missing.empty()) {
      std::string names;
      for (std::string_view name : missing) names += fmt::format("{}{}", names.empty() ? "" : ", ", name);
      note_font_problem(fmt::format("stroke fonts missing from {} (the librecad-data package): {}; texts in them "
                                    "use another stroke font",
                                    kLffFontFolder, names));
    }
    for (const auto& row : t->rows) {
      const BuiltinFontRef ref{row.get()};
      // Row names overwrite while header names only take a free key, so a row name wins whichever
      // row comes first.
      t->keys[zaruziru::ascii_upper(kBuiltinRows[row->row()].row_name)] = ref;
      t->keys.try_emplace(zaruziru::ascii_upper(row->header_name()), ref);
    }
    // Aliases come last because they need their target's key, and they replace a header name that
    // is spelled the same. One whose target could not be read is left out.
    for (const FontAlias& a : kFontAliases) {
      auto it = t->keys.find(zaruziru::ascii_upper(a.target));
      if (it != t->keys.end()) t->keys[std::string(a.alias)] = it->second;
    }
    return t;
  }();
  return *built;
}

const BuiltinFontRow* find_key(const BuiltinFontTable& keys, std::string_view name) {
  const std::string key = zaruziru::ascii_upper(zaruziru::trim_unicode_whitespace(name));
  if (auto it = keys.find(key); it != keys.end()) return it->second.row;
  // The full name is tried first, then the name without its last extension: " romans.shx" becomes
  // ROMANS.SHX, which is no key, and then ROMANS.
  if (const std::size_t dot = key.rfind('.'); dot != std::string::npos)
    if (auto it = keys.find(key.substr(0, dot)); it != keys.end()) return it->second.row;
  return nullptr;
}

}  // namespace

const BuiltinFontTable& builtin_font_table() { return table().keys; }

// A read that fails now (the file went away since the table was made) leaves the font without
// glyphs.
const LffFont& BuiltinFontRow::font() const {
  // Threads asking for the same font wait for one parse. The missing list is dropped here, so a
  // file that has gone is not reported, while other read errors still are.
  std::call_once(once_, [this] {
    std::vector<std::string_view> missing;
    const std::string text = row_text(kBuiltinRows[row_], missing);
    font_ = std::make_unique<LffFont>(parse_lff_font(text));
    index_ascii_glyphs(*font_);
  });
  return *font_;
}

const LffFont& builtin_lff_font(std::string_view name) {
  const Table& t = table();
  if (const BuiltinFontRow* row = find_key(t.keys, name)) return row->font();
  // STICK is embedded and always has a row, so this search ends with a font even when no font file
  // could be read.
  for (std::string_view fallback : {"STANDARD", "UNICODE", "STICK"})
    if (auto it = t.keys.find(std::string(fallback)); it != t.keys.end()) return *it->second;
  if (t.rows.empty()) {
    std::fputs("at least one LFF font must be embedded\n", stderr);
    std::abort();
  }
  return t.rows.front()->font();
}

// False for a name that builtin_lff_font would serve with a fallback; aliases and header names
// count as built in.
bool is_builtin_font_name(std::string_view name) { return find_key(table().keys, name) != nullptr; }

}  // namespace vorn::text
