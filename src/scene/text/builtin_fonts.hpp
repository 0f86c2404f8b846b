#pragma once

// The built-in stroke fonts: 25 LFF fonts of the installed stroke-font package, each parsed when a
// text first asks for it, and three of the tree's own (the linetype shapes and the tolerance symbols), under
// their row names, their header names and the aliases of common CAD font names.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "scene/text/lff_font.hpp"

namespace vorn::text {

// Where the stroke-font package installs its LFF files.
inline constexpr std::string_view kLffFontFolder = "/usr/share/librecad/fonts";

// One font of the table, parsed on the first look into it; it lives as long as the process.
class BuiltinFontRow {
 public:
  BuiltinFontRow(std::size_t row, std::string header_name) : row_(row), header_name_(std::move(header_name)) {}
  const LffFont& font() const;
  std::size_t row() const { return row_; }
  const std::string& header_name() const { return header_name_; }

 private:
  std::size_t row_;
  std::string header_name_;
  mutable std::once_flag once_;
  mutable std::unique_ptr<LffFont> font_;
};

// What a key of the table names: used as a pointer to the font, which it parses on first use.
struct BuiltinFontRef {
  const BuiltinFontRow* row = nullptr;
  operator const LffFont*() const { return &row->font(); }
  const LffFont* operator->() const { return &row->font(); }
};

// Keys in ASCII upper case.
using BuiltinFontTable = std::unordered_map<std::string, BuiltinFontRef>;

// The table, built on the first call: every row's file is read once for its header name, and no
// font is parsed yet.
const BuiltinFontTable& builtin_font_table();

// The font of a name: the trimmed, upper-cased name, else that name without its last extension,
// else STANDARD, else UNICODE, else the embedded plain font STICK. Always gives a font.
const LffFont& builtin_lff_font(std::string_view name);

// True when the name, or the name without its last extension, is a key of the table; no fallback.
bool is_builtin_font_name(std::string_view name);

// The stroke fonts the tree carries itself; the last one stands in for every font when the
// installed stroke fonts are missing.
std::string_view embedded_ltypeshp_lff();
std::string_view embedded_gdt_lff();
std::string_view embedded_stick_lff();

}  // namespace vorn::text
