/*
 * Turns a single-line text into one placed piece of strokes and fills plus an insertion snap
 * point. The resolved frame supplies the style values, and a spanned result, when there is one,
 * replaces height, rotation, width factor and start together. Glyphs are laid out around the
 * origin and the piece's anchor carries the position, so the anchor must be set before the pieces
 * are placed for the normal. Attribute definitions take the attribute route with their tag as the
 * text.
 */
#include "scene/convert/text_geometry.hpp"

#include "zaruziru/embedded/mtext_format/text_codes.hpp"
#include "scene/convert/single_line_text.hpp"

namespace vorn::convert {

EntityGeometry convert_text(const zaruziru::Text& text, const zaruziru::Document& document) {
  const TextFrame frame = text_entity_frame(text, document);
  const std::string coded = zaruziru::text_codes_to_mtext(frame.text);
  std::optional<SpannedText> spanned;
  if (text.alignment_point) {
    spanned = spanned_text(frame.local_insertion, {text.alignment_point->x, text.alignment_point->y},
                           text.horizontal_alignment, frame.font_name, coded, frame.height, frame.upside_down,
                           frame.width_factor, frame.oblique);
  }
  // The four spanned values belong together: mixing a spanned height with the frame's rotation
  // would miss the second point. An empty result keeps the frame's own.
  const float height = spanned ? spanned->height : frame.height;
  const float rotation = spanned ? spanned->rotation : frame.rotation;
  const float width_factor = spanned ? spanned->width_factor : frame.width_factor;
  auto glyphs = layout_text_glyphs({0.0f, 0.0f}, height, rotation, width_factor, frame.oblique, 1.0f, frame.font_name,
                                   coded);
  TextPiece piece;
  piece.runs = std::move(glyphs.strokes);
  piece.fills = std::move(glyphs.triangles);
  draw_truetype_line_by_atlas(piece, frame.font_name, coded, height, rotation, width_factor, frame.oblique);
  if (spanned) {
    piece.anchor = spanned->start;
  } else {
    std::optional<std::array<double, 2>> alignment;
    if (text.alignment_point) alignment = std::array<double, 2>{text.alignment_point->x, text.alignment_point->y};
    // Reached only without a spanned result, so the frame values passed here are the ones the
    // glyphs were laid out with.
    piece.anchor = justified_text_start(frame.local_insertion, alignment, text.horizontal_alignment,
                                        text.vertical_alignment, frame.font_name, coded, frame.height, frame.rotation,
                                        frame.width_factor, frame.oblique);
  }
  EntityGeometry out;
  out.snap_points.push_back(snap_point(frame.world_insertion, SnapPointKind::Insertion));
  std::vector<TextPiece> pieces{std::move(piece)};
  place_pieces_for_normal(pieces, text.normal, text.insertion_point.z);
  out.shape.value = GeometryShape::Text{std::move(pieces)};
  return out;
}

EntityGeometry convert_attribute_definition(const zaruziru::AttributeDefinition& definition,
                                            const zaruziru::Document& document) {
  return convert_attribute_text(definition, definition.tag, document);
}

}  // namespace vorn::convert
