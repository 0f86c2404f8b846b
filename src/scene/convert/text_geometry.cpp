#include "scene/convert/text_geometry.hpp"

#include "document/unicode_text.hpp"
#include "embedded/mtext_format/text_codes.hpp"
#include "scene/convert/single_line_text.hpp"
#include "scene/convert/text_compare.hpp"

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
  const float height = spanned ? spanned->height : frame.height;
  const float rotation = spanned ? spanned->rotation : frame.rotation;
  const float width_factor = spanned ? spanned->width_factor : frame.width_factor;
  auto glyphs = layout_text_glyphs({0.0f, 0.0f}, height, rotation, width_factor, frame.oblique, 1.0f, frame.font_name,
                                   coded);
  TextPiece piece;
  piece.runs = std::move(glyphs.strokes);
  piece.fills = std::move(glyphs.triangles);
  if (spanned) {
    piece.anchor = spanned->start;
  } else {
    std::optional<std::array<double, 2>> alignment;
    if (text.alignment_point) alignment = std::array<double, 2>{text.alignment_point->x, text.alignment_point->y};
    piece.anchor = justified_text_start(frame.local_insertion, alignment, text.horizontal_alignment,
                                        text.vertical_alignment, frame.font_name, coded, frame.height, frame.rotation,
                                        frame.width_factor, frame.oblique);
  }
  EntityGeometry out;
  out.snap_points.push_back(snap_point(frame.world_insertion, SnapPointKind::Insertion));
  std::vector<TextPiece> pieces{std::move(piece)};
  place_pieces_for_normal(pieces, text.normal);
  out.shape.value = GeometryShape::Text{std::move(pieces)};
  return out;
}

EntityGeometry convert_attribute_definition(const zaruziru::AttributeDefinition& definition,
                                            const zaruziru::Document& document) {
  return convert_attribute_text(definition, definition.tag, document);
}

void push_text_run_char(char32_t c, std::string_view font, std::vector<TextRun>& runs) {
  if (runs.empty() || runs.back().font != font) runs.push_back(TextRun{{}, std::string(font)});
  zaruziru::utf8_append(runs.back().text, c);
}

namespace {

// The symbol of one brace group, when the group selects the gdt font and holds a character after
// its ";".
void push_group_symbol(std::string_view group, std::vector<TextRun>& runs) {
  if (group.size() < 2 || group[0] != '\\' || (group[1] != 'F' && group[1] != 'f')) return;
  const auto semicolon = group.find(';');
  if (semicolon == std::string_view::npos) return;
  std::string_view spec = group.substr(2, semicolon - 2);
  if (const auto bar = spec.find('|'); bar != std::string_view::npos) spec = spec.substr(0, bar);
  spec = trim_text(spec);
  if (spec.size() > 3) {
    if (!spec.ends_with(".shx")) return;
    spec.remove_suffix(4);
  }
  if (spec.size() != 3 || !equals_ascii_ci(spec, "gdt")) return;
  const std::string_view rest = group.substr(semicolon + 1);
  if (rest.empty()) return;
  std::size_t pos = 0;
  push_text_run_char(zaruziru::utf8_next(rest, pos), "gdt", runs);
}

}  // namespace

std::vector<TextRun> tolerance_text_runs(std::string_view line) {
  std::vector<TextRun> runs;
  std::size_t pos = 0;
  while (pos < line.size()) {
    if (line[pos] != '{') {
      push_text_run_char(zaruziru::utf8_next(line, pos), "txt", runs);
      continue;
    }
    // Braces and backslashes are single bytes, so the group is found bytewise.
    std::size_t end = pos + 1;
    int depth = 1;
    for (; end < line.size(); ++end) {
      if (line[end] == '{') {
        ++depth;
      } else if (line[end] == '}' && --depth == 0) {
        break;
      }
    }
    push_group_symbol(line.substr(pos + 1, end - pos - 1), runs);
    pos = end < line.size() ? end + 1 : end;
  }
  return runs;
}

}  // namespace vorn::convert
