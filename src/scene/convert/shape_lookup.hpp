#pragma once

// The strokes of the shape a SHAPE entity names: the text style that registers its shape file is
// chosen (by handle, by name, or every unnamed shape-file style in turn), the file is found next to
// the drawing, and the shape is looked up by number or by name.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "scene/convert/font_services.hpp"

namespace vorn::convert {

// How a resolved shape file is read: by shape number and by shape name. The default reads through
// the font services.
struct ShapeFileReader {
  std::function<ShapePolylines(const std::filesystem::path&, std::uint16_t)> by_number;
  std::function<ShapePolylines(const std::filesystem::path&, std::string_view)> by_name;

  static ShapeFileReader font_services();
};

// One attempt on one shape file: none when the name is blank, the file is not found, or it has no
// such shape. A number in 1..65535 is tried first, then the name when it is not empty.
ShapePolylines shape_from_file(std::string_view font_file, const std::optional<std::filesystem::path>& directory,
                               std::int32_t number, std::string_view name,
                               const ShapeFileReader& reader = ShapeFileReader::font_services());

ShapePolylines shape_for_entity(const zaruziru::Shape& shape, const zaruziru::Document& document,
                                const ShapeFileReader& reader = ShapeFileReader::font_services());

}  // namespace vorn::convert
