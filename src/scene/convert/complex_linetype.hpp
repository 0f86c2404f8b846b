#pragma once

// Linetypes that carry shapes or text: the element program that the linetype layout walks along an
// entity, from the drawing's own linetype table or the built-in library.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "scene/convert/font_services.hpp"

namespace vorn::convert {

struct ComplexLinetypeItem {
  struct Dash {
    float length = 0.0f;
    bool operator==(const Dash&) const = default;
  };
  struct Gap {
    float length = 0.0f;
    bool operator==(const Gap&) const = default;
  };
  struct Dot {
    bool operator==(const Dot&) const = default;
  };
  struct Shape {
    std::string name;
    std::int16_t number = 0;
    std::string font_path;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float scale = 1.0f;
    float rotation = 0.0f;  // degrees
    bool operator==(const Shape&) const = default;
  };
  struct Text {
    std::string text;
    StyleFonts font;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
    float scale = 1.0f;
    float rotation = 0.0f;  // degrees
    bool operator==(const Text& o) const {
      return text == o.text && font.font_name() == o.font.font_name() && offset_x == o.offset_x &&
             offset_y == o.offset_y && scale == o.scale && rotation == o.rotation;
    }
  };

  std::variant<Dash, Gap, Dot, Shape, Text> value;
  bool operator==(const ComplexLinetypeItem&) const = default;
};

using ComplexLinetype = std::vector<ComplexLinetypeItem>;

std::optional<ComplexLinetype> complex_linetype_by_name(const zaruziru::Document& document, std::string_view name);
std::optional<ComplexLinetype> complex_linetype_items(const zaruziru::Document& document, std::string_view name);
std::optional<ComplexLinetype> build_complex_linetype(const zaruziru::Document& document, std::string_view name);
// The program's built-in linetype library entry of that name (ASCII case ignored). Text styles and
// shape files are resolved against the drawing when one is given; without it texts keep the
// default font.
std::optional<ComplexLinetype> builtin_complex_linetype(std::string_view name,
                                                        const zaruziru::Document* document = nullptr);

// The built-in shape names of the standard linetype shapes (numbers 130 to 134), or empty.
std::string_view builtin_shape_name(std::int32_t number);

}  // namespace vorn::convert
