/*
 * Turns a tolerance into text pieces: first the outlines of its rows with their dividers, then one
 * piece for each text run. The text is decoded, its line breaks are unified and its lines are cut
 * into cells of font runs. The cell widths are measured before anything is placed, because
 * outlines, dividers and centred text must agree on them. Layout is done unrotated around the
 * insertion point, and map() turns it into the frame's direction.
 */
#include "scene/convert/tolerance/tolerance_conversion.hpp"

#include <algorithm>
#include <cmath>

#include "scene/convert/text_support/drawn_text.hpp"
#include "scene/convert/annotation_scales.hpp"
#include "scene/convert/font_services.hpp"
#include "scene/convert/single_line_text.hpp"
#include "scene/convert/text_compare.hpp"
#include "scene/convert/text_support/text_style_font.hpp"

namespace vorn::entities {

using convert::TextPiece;
using convert::TextPoint;
using convert::Vector3;

namespace {

// The bytes of the first UTF-8 character of a non-empty text (a lone lead or continuation byte is
// one character).
std::size_t first_character_size(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  // The lead byte gives the length, but the loop stops at the end of the text or at a byte that is
  // no continuation: E2 8C 80 gives 3, E2 followed by a plain A gives 1.
  const std::size_t size = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  std::size_t n = 1;
  while (n < size && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

// For A{\Fgdt;jk}B the runs are A in txt, j in gdt and B in txt; k is dropped. The font names
// passed to push are literals, never slices of the cell, so a run's font does not hang on the
// cell's lifetime.
std::optional<text::ToleranceCell> parse_tolerance_cell(std::string_view cell) {
  text::ToleranceCell out;
  auto push = [&](std::string_view text, std::string_view font) {
    if (text.empty()) return;
    if (!out.empty() && out.back().font == font) {
      out.back().text.append(text);
    } else {
      out.push_back({std::string(text), font});
    }
  };
  std::size_t pos = 0;
  while (pos < cell.size()) {
    if (cell[pos] != '{') {
      const std::size_t next = cell.find('{', pos);
      const std::size_t end = next == std::string_view::npos ? cell.size() : next;
      push(cell.substr(pos, end - pos), "txt");
      pos = end;
      continue;
    }
    // Counts nested braces, so that an inner group stays part of the outer one. A group that is
    // never closed runs to the end of the cell.
    std::size_t end = pos + 1;
    int depth = 1;
    for (; end < cell.size(); ++end) {
      if (cell[end] == '{') {
        ++depth;
      } else if (cell[end] == '}' && --depth == 0) {
        break;
      }
    }
    const std::string_view group = cell.substr(pos + 1, end - pos - 1);
    pos = end < cell.size() ? end + 1 : end;
    // Only a switch to the symbol font draws anything: its first character, the symbol. A group of
    // any other format code (a height, a colour) or of any other font is left out whole.
    if (group.size() < 2 || group[0] != '\\' || (group[1] != 'F' && group[1] != 'f')) continue;
    const auto semicolon = group.find(';');
    if (semicolon == std::string_view::npos) return std::nullopt;
    std::string_view font = group.substr(2, semicolon - 2);
    if (const auto bar = font.find('|'); bar != std::string_view::npos) font = font.substr(0, bar);
    font = convert::trim_text(font);
    if (font.empty()) return std::nullopt;
    if (font.size() > 3) {
      if (!font.ends_with(".shx")) continue;
      font.remove_suffix(4);
    }
    if (!convert::equals_ascii_ci(font, "gdt")) continue;
    const std::string_view symbols = group.substr(semicolon + 1);
    if (!symbols.empty()) push(symbols.substr(0, first_character_size(symbols)), "gdt");
  }
  return out;
}

namespace {

std::string normalise_line_breaks(std::string_view text) {
  std::string s(text);
  auto replace_all = [&](std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (true) {
      const std::size_t next = s.find(from, pos);
      if (next == std::string::npos) break;
      out.append(s, pos, next - pos);
      out.append(to);
      pos = next + from.size();
    }
    out.append(s, pos);
    s = std::move(out);
  };
  replace_all("^J", "\n");
  replace_all("\\P", "\n");
  // Must run before the lone \r is replaced, or one CR LF pair would become two breaks.
  replace_all("\r\n", "\n");
  replace_all("\r", "\n");
  return s;
}

const zaruziru::DimStyle* tolerance_style(const zaruziru::Tolerance& tolerance, const zaruziru::Document& document) {
  // A handle that is set decides alone: when no style has it, the name is not tried and the
  // tolerance has no style.
  if (tolerance.reference_value && !tolerance.reference_value->is_null()) {
    for (const auto& style : document.dim_styles.entries()) {
      if (style.handle == *tolerance.reference_value) return &style;
    }
    return nullptr;
  }
  const std::string_view name = convert::trim_text(tolerance.dimension_style);
  if (name.empty()) return nullptr;
  for (const auto& style : document.dim_styles.entries()) {
    if (convert::equals_ascii_ci(style.name, tolerance.dimension_style)) return &style;
  }
  return nullptr;
}

std::optional<double> dimtxt_override(const zaruziru::Tolerance& tolerance) {
  const auto* record = tolerance.common.extra().extended_data.find("ACAD");
  if (!record || record->values.empty()) return std::nullopt;
  const auto* first = record->values.front().as_text();
  if (record->values.front().kind != zaruziru::ExtendedDataKind::String || !first || *first != "DSTYLE") {
    return std::nullopt;
  }
  std::optional<double> found;
  const auto& values = record->values;
  // Each code is read with the value after it, so the loop ends one short. The last fitting 140
  // wins, and one not followed by a real or a distance is passed over.
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    const auto* code = values[i].as_int16();
    if (values[i].kind != zaruziru::ExtendedDataKind::Integer16 || !code || *code != 140) continue;
    const auto kind = values[i + 1].kind;
    if (kind != zaruziru::ExtendedDataKind::Real && kind != zaruziru::ExtendedDataKind::Distance) continue;
    found = *values[i + 1].as_real();
  }
  return found;
}

// The pen advance of a run, 0 when it measures nothing.
float run_advance(const text::ToleranceTextRun& run, float h) {
  const auto e = text::text_extents(run.font, run.text, h, 1.0f, 0.0f);
  return e ? e->total_advance : 0.0f;
}

}  // namespace

double tolerance_text_height(const zaruziru::Tolerance& tolerance, const zaruziru::Document& document) {
  const zaruziru::DimStyle* style = tolerance_style(tolerance, document);
  // A style scale of zero or below counts as 1. With a scale of 2 and a style height of 0.18 the
  // height is 0.36; an override of 0.25 gives 0.5 instead. The entity's own height is used
  // unscaled.
  const double dimscale = style && style->dimscale > 1e-6 ? style->dimscale : 1.0;
  double h = tolerance.text_height;
  if (auto over = dimtxt_override(tolerance)) {
    h = dimscale * *over;
  } else if (style) {
    h = dimscale * style->dimtxt;
  }
  // The negated test lets a NaN height fall back to 2.5 too.
  if (!(h > 1.0000000543186614e-6)) h = 2.5;
  return h;
}

convert::OptionalGeometry convert_tolerance(const zaruziru::Tolerance& tolerance,
                                            const zaruziru::Document& document) {
  if (tolerance.text.empty()) return convert::kNoGeometry;
  const std::string text = normalise_line_breaks(text::drawn_text(tolerance.text));
  std::vector<std::vector<text::ToleranceCell>> rows;
  text::ToleranceLines lines(text, parse_tolerance_cell);
  while (auto cells = lines.tolerance_line_cells()) rows.push_back(std::move(*cells));

  const float h = static_cast<float>(tolerance_text_height(tolerance, document));
  const float angle = static_cast<float>(std::atan2(tolerance.x_direction.y, tolerance.x_direction.x));
  const float c = std::cos(angle), s = std::sin(angle);
  auto map = [&](float x, float y) -> TextPoint { return {x * c - y * s, x * s + y * c}; };
  const Vector3 p = tolerance.insertion_point;

  std::vector<std::vector<float>> widths(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // Leaves half a text height on each side and is never narrower than the row is tall: with h =
    // 2.5, text 6 wide gives 8.5, and a very narrow cell gives 5, a square.
    for (const auto& cell : rows[r]) widths[r].push_back(std::max(text::tolerance_cell_width(cell, h) + h, 2.0f * h));
  }

  TextPiece frame;
  frame.anchor = {p.x, p.y};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    float total = 0.0f;
    for (float w : widths[r]) total += w;
    // The first row spans -h to h, centred on the insertion point, and each further row lies 2h
    // lower, so that neighbours share an edge.
    const float y0 = -h - 2.0f * h * static_cast<float>(r);
    frame.runs.push_back({map(0, y0), map(total, y0), map(total, y0 + 2 * h), map(0, y0 + 2 * h), map(0, y0)});
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const float y0 = -h - 2.0f * h * static_cast<float>(r);
    float x = 0.0f;
    // The last cell needs no divider, as the outline already draws its right side; k + 1 also
    // keeps an empty row from wrapping below zero.
    for (std::size_t k = 0; k + 1 < widths[r].size(); ++k) {
      x += widths[r][k];
      frame.runs.push_back({map(x, y0), map(x, y0 + 2 * h)});
    }
  }

  std::vector<TextPiece> pieces;
  // The outline goes first, anchored at the insertion point; text_wires scales around the anchor
  // of the first piece.
  if (!frame.runs.empty()) pieces.push_back(std::move(frame));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const float y0 = -h - 2.0f * h * static_cast<float>(r);
    float x0 = 0.0f;
    for (std::size_t k = 0; k < rows[r].size(); ++k) {
      const auto& cell = rows[r][k];
      const float w = widths[r][k];
      float t = x0 + (w - text::tolerance_cell_width(cell, h)) / 2.0f;
      const float y = y0 + h / 2.0f;
      for (const auto& run : cell) {
        // Laid out at the origin without rotation, since map() turns the strokes below; the
        // TrueType run is not turned there and so carries the angle itself.
        auto glyphs = convert::layout_text_glyphs({0.0f, 0.0f}, h, 0.0f, 1.0f, 0.0f, 1.0f, run.font, run.text);
        TextPiece piece;
        for (auto& stroke : glyphs.strokes) {
          for (auto& q : stroke) q = map(q[0], q[1]);
          piece.runs.push_back(std::move(stroke));
        }
        if (convert::is_truetype_font_name(run.font)) {
          piece.truetype_run = convert::TrueTypeRun{std::string(run.font), run.text, h, angle, 1.0f, 0.0f, 1.0f, false};
        }
        const TextPoint at = map(t, y);
        piece.anchor = {p.x + static_cast<double>(at[0]), p.y + static_cast<double>(at[1])};
        pieces.push_back(std::move(piece));
        t += run_advance(run, h);
      }
      x0 += w;
    }
  }
  // Every row adds an outline, so this holds only when the text gave no rows.
  if (pieces.empty()) return convert::kNoGeometry;
  convert::place_pieces_in_text_plane(pieces, tolerance.normal, tolerance.x_direction, angle, {p.x, p.y});
  convert::EntityGeometry out;
  out.snap_points.push_back(convert::snap_point(p, SnapPointKind::Insertion));
  out.shape.value = convert::GeometryShape::Text{std::move(pieces)};
  return out;
}

}  // namespace vorn::entities
