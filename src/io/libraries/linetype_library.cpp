/*
 * Reads linetype text line by line and keeps, under upper-cased names, the patterns that contain a
 * bracketed element. A star line leaves its name pending, and the next line starting with A uses
 * it up and supplies the pattern. That pattern is cut into numbers, which become dashes, gaps or
 * dots, and brackets, which become a text or a shape. Input that fits no rule is skipped without a
 * report. Lookups by name go to the built-in library, parsed once, and ignore ASCII case.
 */
#include "io/libraries/linetype_library.hpp"

#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "io/libraries/library_text.hpp"

namespace vorn::io {

namespace {

struct PendingHeader {
  std::string name;
};

// The sign picks the element: 12.7 is a dash of 12.7, -6.35 a gap of 6.35, and 0 a dot. Empty or
// unreadable tokens add nothing.
void add_number(std::vector<LinetypeElement>& elements, std::string_view token) {
  token = trim_text(token);
  if (token.empty()) return;
  const std::optional<float> value = parse_library_float(token);
  if (!value) return;
  if (*value > 0.0f) elements.emplace_back(LinetypeDash{*value});
  else if (*value < 0.0f) elements.emplace_back(LinetypeGap{-*value});
  else elements.emplace_back(LinetypeDot{});
}

// The X=, Y=, S=, R= and U= parameters of a shape or text element; a value that does not parse puts
// the parameter back to its default. True when the field was such a parameter.
template <class Element>
bool apply_parameter(Element& element, std::string_view field) {
  // The equals sign must directly follow the letter. The value is not trimmed, so "S= 2" does not
  // parse and gives the default scale 1.
  if (field.size() < 2 || field[1] != '=') return false;
  const std::optional<float> value = parse_library_float(field.substr(2));
  switch (field[0]) {
    case 'X':
    case 'x': element.x_offset = value.value_or(0.0f); return true;
    case 'Y':
    case 'y': element.y_offset = value.value_or(0.0f); return true;
    case 'S':
    case 's': element.scale = value.value_or(1.0f); return true;
    case 'R':
    case 'r':
    case 'U':
    case 'u': element.rotation = value.value_or(0.0f); return true;
    default: return false;
  }
}

bool ends_with_shx(std::string_view field) {
  return field.size() >= 4 && zaruziru::ascii_iequals(field.substr(field.size() - 4), ".shx");
}

std::optional<LinetypeElement> text_element(std::string_view content) {
  content.remove_prefix(1);  // the opening quote
  const std::size_t close = content.find('"');
  if (close == std::string_view::npos) return std::nullopt;
  LinetypeText element;
  element.text = std::string(content.substr(0, close));
  std::string_view rest = trim_text(content.substr(close + 1));
  while (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
  const std::vector<std::string_view> fields = split_at_commas(rest);
  // split_at_commas returns at least one field, so front() exists even for an empty rest. The
  // first field is taken as the style whatever it holds; parameters count from the second on.
  const std::string_view style = trim_text(fields.front());
  element.style = style.empty() ? std::string("Standard") : std::string(style);
  for (std::size_t i = 1; i < fields.size(); ++i) apply_parameter(element, trim_text(fields[i]));
  return element;
}

std::optional<LinetypeElement> shape_element(std::string_view content) {
  const std::vector<std::string_view> fields = split_at_commas(content);
  const std::string_view name = trim_text(fields.front());
  if (name.empty()) return std::nullopt;
  LinetypeShape element;
  element.name = std::string(name);
  for (std::size_t i = 1; i < fields.size(); ++i) {
    const std::string_view field = trim_text(fields[i]);
    // Order is free: a field that is no parameter is the shape file if it ends in .shx, and
    // otherwise is ignored.
    if (!apply_parameter(element, field) && ends_with_shx(field)) element.shape_file = std::string(field);
  }
  return element;
}

void add_bracket(std::vector<LinetypeElement>& elements, std::string_view content) {
  content = trim_text(content);
  std::optional<LinetypeElement> element =
      !content.empty() && content.front() == '"' ? text_element(content) : shape_element(content);
  if (element) elements.push_back(std::move(*element));
}

// In 12.7,-5,["GAS",STANDARD,S=2],-5 the commas outside the bracket end the tokens 12.7 and -5,
// the bracket goes to add_bracket whole, and the last -5 is added after the loop: dash, gap, text,
// gap.
std::vector<LinetypeElement> tokenise_pattern(std::string_view text) {
  std::vector<LinetypeElement> elements;
  std::size_t token_start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ',') {
      add_number(elements, text.substr(token_start, i - token_start));
      token_start = ++i;
    } else if (c == '[') {
      // A number directly before a bracket, with no comma between, still counts.
      add_number(elements, text.substr(token_start, i - token_start));
      const std::size_t content_start = ++i;
      // Nested brackets are counted so that only the matching one ends the element; without a
      // match the content runs to the end of the text.
      int depth = 0;
      while (i < text.size()) {
        if (text[i] == '[') {
          ++depth;
        } else if (text[i] == ']') {
          if (depth == 0) break;
          --depth;
        }
        ++i;
      }
      add_bracket(elements, text.substr(content_start, i - content_start));
      if (i < text.size()) ++i;                       // the closing bracket
      if (i < text.size() && text[i] == ',') ++i;     // and one comma after it
      token_start = i;
    } else {
      ++i;
    }
  }
  add_number(elements, text.substr(token_start));
  return elements;
}

}  // namespace

LinetypeLibrary parse_linetype_library(std::string_view text) {
  LinetypeLibrary library;
  std::optional<PendingHeader> pending;
  for_each_trimmed_line(text, [&](std::string_view line) {
    if (line.empty() || line.starts_with(";;")) return;
    if (line.front() == '*') {
      const std::string_view rest = line.substr(1);
      const std::size_t comma = rest.find(',');
      if (comma == std::string_view::npos) return;
      // The description after the comma is not kept.
      pending = PendingHeader{std::string(trim_text(rest.substr(0, comma)))};
      return;
    }
    if (line.front() != 'A' && line.front() != 'a') return;
    if (!pending) return;
    const std::string name = zaruziru::ascii_upper(pending->name);
    // The name is used up even when the rest of this line turns out unusable, so a second A line
    // under the same header is ignored.
    pending.reset();
    std::string_view rest = line.substr(1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    rest = trim_text(rest);
    if (rest.empty() || rest.front() != ',') return;
    rest.remove_prefix(1);
    // Simple patterns stay with the drawing: only definitions with a bracketed element are kept.
    if (rest.find('[') == std::string_view::npos) return;
    std::vector<LinetypeElement> elements = tokenise_pattern(rest);
    // A later definition of the same name replaces the earlier one.
    if (!elements.empty()) library.insert_or_assign(name, std::move(elements));
  });
  return library;
}

const LinetypeLibrary& metric_linetype_library() {
  static const LinetypeLibrary library = parse_linetype_library(metric_linetype_text());
  return library;
}

// The pointer leads into the static library, which is not changed after parsing, so it stays valid
// until static objects are destroyed at exit; null means an unknown name.
const std::vector<LinetypeElement>* builtin_linetype(std::string_view name) {
  const LinetypeLibrary& library = metric_linetype_library();
  const auto it = library.find(zaruziru::ascii_upper(name));
  return it != library.end() ? &it->second : nullptr;
}

}  // namespace vorn::io
