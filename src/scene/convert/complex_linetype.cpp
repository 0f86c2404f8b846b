/*
 * Turns a linetype name into the list of dashes, gaps, dots, shapes and texts that a layout can
 * walk along an entity. The drawing's own table comes first: complex_linetype_by_name asks the
 * built-in library when the table lacks the name, so a plain table entry gives nothing even where
 * the library has a richer one. Both builders write the same item types, with offsets as floats
 * and rotation in degrees. An empty optional tells the caller to go on without such a pattern.
 */
#include "scene/convert/complex_linetype.hpp"

#include <cmath>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "io/libraries/linetype_library.hpp"
#include "platform/stored_paths.hpp"
#include "scene/convert/referenced_paths.hpp"
#include "scene/convert/text_compare.hpp"

namespace vorn::convert {

namespace {

// A dash length between minus and plus this value is neither dash nor gap: 1e-12 on a plain
// element becomes a dot.
constexpr double kLengthEpsilon = 1.0000000272292196e-9;

// Scans in table order with ASCII case ignored, and the first match wins. The pointer refers to
// the table's entry, so it must not outlive the document or a change to its table.
const zaruziru::LineType* find_linetype(const zaruziru::Document& document, std::string_view name) {
  for (const auto& lt : document.linetypes.entries()) {
    if (equals_ascii_ci(lt.name, name)) return &lt;
  }
  return nullptr;
}

// Gives null when no style carries the handle. The text branch then resolves its font from an
// empty style name, and the shape branch has no font file to look for.
const zaruziru::TextStyle* style_by_handle(const zaruziru::Document& document, zaruziru::Handle handle) {
  for (const auto& style : document.text_styles.entries()) {
    if (style.handle == handle) return &style;
  }
  return nullptr;
}

// A scale that is zero to within 1e-6 becomes 1, since the shape or text would otherwise shrink to
// nothing. The sign survives: -2 stays -2.
float element_scale(double scale) {
  const auto s = static_cast<float>(scale);
  return std::fabs(s) < 1e-6f ? 1.0f : s;
}

}  // namespace

std::string_view builtin_shape_name(std::int32_t number) {
  switch (number) {
    case 130: return "TRACK1";
    case 131: return "ZIG";
    case 132: return "BOX";
    case 133: return "CIRC1";
    case 134: return "BAT";
    default: return {};
  }
}

std::optional<ComplexLinetype> build_complex_linetype(const zaruziru::Document& document, std::string_view name) {
  const zaruziru::LineType* linetype = find_linetype(document, name);
  if (!linetype) return std::nullopt;
  ComplexLinetype items;
  bool has_length = false;
  for (const auto& e : linetype->elements) {
    // The sign tells dash from gap: 0.5 gives a dash of 0.5, and -0.25 gives a gap of 0.25. A zero
    // length gives a dot if the element is plain; with a shape or text it adds nothing here.
    if (e.dash_length > kLengthEpsilon) {
      items.push_back({ComplexLinetypeItem::Dash{static_cast<float>(e.dash_length)}});
      has_length = true;
    } else if (e.dash_length < -kLengthEpsilon) {
      items.push_back({ComplexLinetypeItem::Gap{static_cast<float>(-e.dash_length)}});
      has_length = true;
    } else if (e.is_plain()) {
      items.push_back({ComplexLinetypeItem::Dot{}});
      has_length = true;
    }
    const float ox = static_cast<float>(e.offset_x), oy = static_cast<float>(e.offset_y);
    // The table holds radians and the items hold degrees, so 1.5708 becomes about 90.
    const float rotation = static_cast<float>(e.rotation * 57.29578);
    // An element can give two items: its dash or gap was pushed above, and its text or shape
    // follows. The layout relies on that order.
    if (const auto* text = e.text()) {
      const zaruziru::TextStyle* style = style_by_handle(document, e.style_handle);
      ComplexLinetypeItem::Text item;
      item.text = text->text;
      item.font = resolve_text_style_font(style ? std::string_view(style->name) : std::string_view(), document);
      item.offset_x = ox;
      item.offset_y = oy;
      item.scale = element_scale(e.scale);
      item.rotation = rotation;
      items.push_back({std::move(item)});
    } else if (const auto* shape = e.shape()) {
      // Skips the shape alone; a dash or gap pushed for this element stays in the list.
      if (shape->shape_number <= 0) continue;
      const zaruziru::TextStyle* style = style_by_handle(document, e.style_handle);
      std::optional<std::filesystem::path> font_path;
      if (style && !trim_text(style->font_file).empty()) {
        font_path = platform::find_referenced_file(trim_text(style->font_file), drawing_directory(document));
      }
      const std::string_view builtin = builtin_shape_name(shape->shape_number);
      // A shape needs one source to draw it from. Number 132 passes without a font file because it
      // has a built-in name, while number 140 is dropped unless its file was found.
      if (builtin.empty() && !font_path) continue;
      ComplexLinetypeItem::Shape item;
      item.name = std::string(builtin);
      item.number = shape->shape_number;
      item.font_path = font_path ? font_path->string() : std::string();
      item.offset_x = ox;
      item.offset_y = oy;
      item.scale = element_scale(e.scale);
      item.rotation = rotation;
      items.push_back({std::move(item)});
    }
  }
  // Shapes or texts with no dash, gap or dot among them make no pattern, so the linetype is
  // refused.
  if (!has_length) return std::nullopt;
  return items;
}

std::optional<ComplexLinetype> complex_linetype_items(const zaruziru::Document& document, std::string_view name) {
  const zaruziru::LineType* linetype = find_linetype(document, name);
  if (!linetype) return std::nullopt;
  bool complex = false;
  for (const auto& e : linetype->elements) {
    // One element is enough to make the linetype complex: a shape that refers to a style, or a
    // text with something left after trimming. The build afterwards takes in the remaining
    // elements too.
    if (e.shape() && !e.style_handle.is_null()) complex = true;
    if (const auto* text = e.text(); text && !trim_text(text->text).empty()) complex = true;
  }
  if (!complex) return std::nullopt;
  return build_complex_linetype(document, name);
}

std::optional<ComplexLinetype> complex_linetype_by_name(const zaruziru::Document& document, std::string_view name) {
  if (find_linetype(document, name)) return complex_linetype_items(document, name);
  return builtin_complex_linetype(name, &document);
}

// Copies the library's values without the epsilon test or the conversion from radians. An unknown
// name gives no list, but an entry without elements would give an empty one. Shapes are known by
// name here, so their number stays 0.
std::optional<ComplexLinetype> builtin_complex_linetype(std::string_view name, const zaruziru::Document* document) {
  const std::vector<io::LinetypeElement>* elements = io::builtin_linetype(name);
  if (!elements) return std::nullopt;
  ComplexLinetype items;
  items.reserve(elements->size());
  for (const io::LinetypeElement& element : *elements) {
    if (const auto* dash = std::get_if<io::LinetypeDash>(&element)) {
      items.push_back({ComplexLinetypeItem::Dash{dash->length}});
    } else if (const auto* gap = std::get_if<io::LinetypeGap>(&element)) {
      items.push_back({ComplexLinetypeItem::Gap{gap->length}});
    } else if (std::holds_alternative<io::LinetypeDot>(element)) {
      items.push_back({ComplexLinetypeItem::Dot{}});
    } else if (const auto* shape = std::get_if<io::LinetypeShape>(&element)) {
      // The library names its shapes; a shape file the machine lacks leaves the built-in linetype
      // shapes to draw them.
      ComplexLinetypeItem::Shape item;
      item.name = shape->name;
      if (!shape->shape_file.empty()) {
        const auto directory = document ? drawing_directory(*document) : std::optional<std::filesystem::path>();
        if (auto path = platform::find_referenced_file(shape->shape_file, directory)) item.font_path = path->string();
      }
      item.offset_x = shape->x_offset;
      item.offset_y = shape->y_offset;
      item.scale = element_scale(shape->scale);
      item.rotation = shape->rotation;
      items.push_back({std::move(item)});
    } else if (const auto* text = std::get_if<io::LinetypeText>(&element)) {
      ComplexLinetypeItem::Text item;
      item.text = text->text;
      if (document) item.font = resolve_text_style_font(text->style, *document);
      item.offset_x = text->x_offset;
      item.offset_y = text->y_offset;
      item.scale = element_scale(text->scale);
      item.rotation = text->rotation;
      items.push_back({std::move(item)});
    }
  }
  return items;
}

}  // namespace vorn::convert

