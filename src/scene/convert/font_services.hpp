#pragma once

// The font services the conversion uses, in one place: text measurement, style fonts, shapes of
// shape files, multi-line layout and glyph placement in the atlas. Glyphs and TrueType outlines
// come from the text library itself (font_glyph, text_glyph_outlines).

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "scene/convert/entity_geometry.hpp"

namespace vorn::text {
struct MTextLayoutInput;
struct GlyphQuad;
}  // namespace vorn::text

namespace vorn::convert {

// The box of a single line of text (min x, min y, max x, max y), or none.
std::optional<std::array<float, 4>> text_extents(std::string_view font_name, std::string_view text, float height,
                                                 float width_factor, float oblique);

// The fonts of a text style: an empty name or "standard" is the Standard style, other names ignore
// case; a name no style has gives the default font.
struct StyleFonts {
  std::string font_file{"txt"};
  std::string family;
  double width_factor = 1.0;
  double oblique = 0.0;
  bool backward = false;
  bool upside_down = false;

  // The font name the layout resolves: the TrueType family when set, else the font file.
  std::string font_name() const { return family.empty() ? font_file : family; }
};
StyleFonts resolve_text_style_font(std::string_view style_name, const zaruziru::Document& document);

// The polylines of one SHX shape in shape units (each of two points or more); null when none.
using ShapePolylines = std::shared_ptr<const std::vector<std::vector<std::array<double, 2>>>>;
// The shape of that number (1 to 65535) in the shape file at the path.
ShapePolylines shx_shape_strokes(const std::filesystem::path& path, std::uint16_t number);
// The shape whose name matches, ignoring ASCII case, in the shape file at the path.
ShapePolylines shx_shape_by_name(const std::filesystem::path& path, std::string_view name);

// A multi-line text layout request and its result.
struct MTextLayoutRequest {
  std::string text;
  Vector3 insertion;
  StyleFonts fonts;
  float height = 1.0f;
  float wrap_width = 0.0f;  // 0: no wrapping
  float rotation = 0.0f;
  float anchor_fraction = 0.0f;  // 0 left, 0.5 centre, 1 right
  float line_spacing = 1.0f;
  std::uint8_t vertical_kind = 0;  // 0 top, 1 middle, 2 bottom
  bool vertical = false;
  bool second_flag = false;
  bool mirrored = false;
  std::optional<std::array<float, 3>> columns;  // count, width, gutter
  std::vector<float> column_heights;            // each column's height, as text::MTextLayoutInput's
};
struct MTextLayoutResult {
  std::vector<TextPiece> pieces;
  std::optional<std::array<float, 4>> box;  // min x, min y, max x, max y
};
MTextLayoutResult layout_mtext(const MTextLayoutRequest& request);
// The text library's input for the request, for callers that read the layout's items themselves.
text::MTextLayoutInput mtext_layout_input(const MTextLayoutRequest& request);
// True when the font name resolves to an installed TrueType face.
bool is_truetype_font_name(std::string_view font_name);

// A glyph quad of the atlas in run-local drawing units (scene/text/glyph_run.hpp); the text
// library's push_glyph_quads turns quads into text vertices.
using GlyphQuad = text::GlyphQuad;

// Places the glyphs of TrueType runs in the process-wide atlas; `place` is called with the atlas
// lock held for the whole list and gets each run's quads. False when the atlas could not be locked.
bool place_glyph_runs(const std::vector<const TrueTypeRun*>& runs,
                      const std::function<void(std::size_t, const std::vector<GlyphQuad>&)>& place);

}  // namespace vorn::convert

namespace vorn::convert {

struct ComplexLinetypeItem;

// The wires that draw a complex linetype's dashes, shapes and texts along a path of single-precision
// offsets (NaN points between runs), named after `name`.
std::vector<WireModel> layout_text_primitives(const std::string& name, const std::vector<Point3f>& path,
                                              const std::vector<ComplexLinetypeItem>& items, float scale,
                                              const std::array<float, 4>& color, bool flag, float line_weight_px,
                                              std::uint32_t count, float total_length);

}  // namespace vorn::convert

namespace zaruziru {
struct MultiLeader;
}

namespace vorn::convert {

// The wires of a multileader: its leader lines, landing, text and block content. `content_depth`
// counts the multileaders whose block content holds this one; past the first their own block
// content is left out, so that a block that holds a multileader with itself as content ends.
std::vector<WireModel> convert_multileader_content(const zaruziru::MultiLeader& leader, const zaruziru::Document& document,
                                                   zaruziru::Handle handle, bool selected,
                                                   const std::array<float, 4>& color, float line_weight_px,
                                                   float annotation_factor, bool cull_small, float pixel_size,
                                                   const std::array<float, 4>& background,
                                                   std::uint8_t content_depth = 0);

}  // namespace vorn::convert
