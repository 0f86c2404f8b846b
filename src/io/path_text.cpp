/*
 * Turns native path bytes into displayable text: valid UTF-8 is copied unchanged, anything else is
 * rebuilt character by character.
 */
#include "io/path_text.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::io {

std::string utf8_lossy(std::string_view bytes) {
  if (zaruziru::is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  // A replaced byte can grow to three, so the text may still outgrow this.
  out.reserve(bytes.size() + 8);
  std::size_t pos = 0;
  while (pos < bytes.size()) zaruziru::utf8_append(out, zaruziru::utf8_next(bytes, pos));
  return out;
}

std::string path_text(const std::filesystem::path& path) { return utf8_lossy(path.native()); }

std::string lower_extension(const std::filesystem::path& path) {
  // "a.DWG" ends as "dwg"; a file named just ".dwg" has no extension.
  std::string ext = path.extension().native();
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  return zaruziru::ascii_lower(utf8_lossy(ext));
}

}  // namespace vorn::io
