/*
 * Filters symbol names one code point at a time and tests block record names for the two space
 * prefixes.
 */
#include "zaruziru/io/dxf/writer/records/symbol_names.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

bool is_left_out(char32_t c) {
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return true;
  switch (c) {
    case U'"': case U'*': case U',': case U'/': case U':': case U';': case U'<': case U'=':
    case U'>': case U'?': case U'\\': case U'`': case U'|': return true;
    default: return false;
  }
}

bool starts_with_ignoring_case(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && ascii_iequals(name.substr(0, prefix.size()), prefix);
}

}  // namespace

std::string clean_symbol_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t pos = 0; pos < name.size();) {
    const std::size_t start = pos;
    const char32_t c = utf8_next(name, pos);
    // utf8_next has moved pos past the character, so start to pos spans its bytes; they are copied
    // as they stand instead of being encoded again.
    if (!is_left_out(c)) out.append(name.substr(start, pos - start));
  }
  return out;
}

// Only the beginning is compared, so *PAPER_SPACE and *Paper_Space12 both pass.
bool has_paper_space_prefix(std::string_view name) { return starts_with_ignoring_case(name, "*Paper_Space"); }

bool has_model_space_prefix(std::string_view name) { return starts_with_ignoring_case(name, "*Model_Space"); }

}  // namespace zaruziru
