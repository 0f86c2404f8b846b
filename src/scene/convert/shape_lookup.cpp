/*
 * Finds the strokes of a SHAPE entity by trying text styles until the font file of one yields the
 * shape. shape_for_entity picks the candidate styles and hands each to shape_from_file, which
 * resolves the file and asks the reader's two functions. A null result means a miss throughout,
 * which lets the search move on to its next candidate.
 */
#include "scene/convert/shape_lookup.hpp"

#include "platform/stored_paths.hpp"
#include "scene/convert/referenced_paths.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::convert {

ShapeFileReader ShapeFileReader::font_services() {
  return {[](const std::filesystem::path& path, std::uint16_t number) { return shx_shape_strokes(path, number); },
          [](const std::filesystem::path& path, std::string_view name) { return shx_shape_by_name(path, name); }};
}

ShapePolylines shape_from_file(std::string_view font_file, const std::optional<std::filesystem::path>& directory,
                               std::int32_t number, std::string_view name, const ShapeFileReader& reader) {
  const std::string_view file = trim_text(font_file);
  if (file.empty()) return nullptr;
  const auto path = platform::find_referenced_file(file, directory);
  if (!path) return nullptr;
  // The range check has to precede the cast: 65537 would wrap to 1 and fetch another shape. A
  // number the file lacks falls through to the name.
  if (number >= 1 && number <= 65535 && reader.by_number) {
    if (auto found = reader.by_number(*path, static_cast<std::uint16_t>(number))) return found;
  }
  if (!name.empty() && reader.by_name) return reader.by_name(*path, name);
  return nullptr;
}

ShapePolylines shape_for_entity(const zaruziru::Shape& shape, const zaruziru::Document& document,
                                const ShapeFileReader& reader) {
  const auto directory = drawing_directory(document);
  const std::string_view name = trim_text(shape.name);
  // A missing number becomes 0, outside the range shape_from_file accepts, so only the name can
  // match then.
  const std::int32_t number = shape.shape_number.value_or(0);
  auto attempt = [&](const zaruziru::TextStyle& style) {
    return shape_from_file(style.font_file, directory, number, name, reader);
  };
  const auto& styles = document.text_styles.entries();

  // Stays true when the handle is null or matches no style, so a dangling handle still gets the
  // search by name.
  bool search_by_name = true;
  if (shape.style_handle && !shape.style_handle->is_null()) {
    for (const auto& style : styles) {
      if (style.handle != *shape.style_handle) continue;
      if (auto found = attempt(style)) return found;
      search_by_name = false;  // a style found by handle that fails goes straight to the fallback
      break;
    }
  }
  if (search_by_name) {
    const std::string_view style_name = trim_text(shape.style);
    if (!style_name.empty()) {
      if (styles.empty()) return nullptr;
      for (const auto& style : styles) {
        if (!equals_ascii_ci(style.name, style_name)) continue;
        if (auto found = attempt(style)) return found;
        // Only the first style of that name is tried; a miss goes on to the unnamed styles.
        break;
      }
    }
  }
  if (name.empty() || styles.empty()) return nullptr;
  for (const auto& style : styles) {
    if (!style.name.empty() || trim_text(style.font_file).empty()) continue;
    if (auto found = attempt(style)) return found;
  }
  return nullptr;
}

}  // namespace vorn::convert
