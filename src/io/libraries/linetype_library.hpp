#pragma once

// Linetype definitions in the text form of .lin files, of which only those with complex elements
// (shapes or texts along the line) are kept: simple patterns are the drawing's own business. The
// program carries a metric library of them, parsed once on first use.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace vorn::io {

struct LinetypeDash {
  float length = 0.0f;
  bool operator==(const LinetypeDash&) const = default;
};
struct LinetypeGap {
  float length = 0.0f;  // the absolute value of the negative number written
  bool operator==(const LinetypeGap&) const = default;
};
struct LinetypeDot {
  bool operator==(const LinetypeDot&) const = default;
};
// Scale, rotation and offsets are kept as written (drawing units and the file's rotation value).
struct LinetypeShape {
  std::string name;
  std::string shape_file;  // empty when the element names none
  float scale = 1.0f;
  float rotation = 0.0f;
  float x_offset = 0.0f;
  float y_offset = 0.0f;
  bool operator==(const LinetypeShape&) const = default;
};
struct LinetypeText {
  std::string text;
  std::string style;
  float scale = 1.0f;
  float rotation = 0.0f;
  float x_offset = 0.0f;
  float y_offset = 0.0f;
  bool operator==(const LinetypeText&) const = default;
};

using LinetypeElement = std::variant<LinetypeDash, LinetypeGap, LinetypeDot, LinetypeShape, LinetypeText>;

// Upper-cased (ASCII) linetype name to its elements in line order.
using LinetypeLibrary = std::unordered_map<std::string, std::vector<LinetypeElement>>;

// The complex definitions of a linetype file's text; lines it cannot use are skipped.
LinetypeLibrary parse_linetype_library(std::string_view text);

// The built-in metric library, parsed on first access (concurrent first accesses wait for it).
const LinetypeLibrary& metric_linetype_library();

// The elements of the built-in linetype of that name (ASCII letters compared upper-cased).
const std::vector<LinetypeElement>* builtin_linetype(std::string_view name);

// The text of the built-in library, as the program carries it.
std::string_view metric_linetype_text();

}  // namespace vorn::io
