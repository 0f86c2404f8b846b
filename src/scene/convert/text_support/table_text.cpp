/*
 * Measures wrapped cell lines and splits tolerance text into cells. ToleranceLines keeps its place
 * between calls, so it is asked again until it returns none; its parser turns pieces into runs,
 * which tolerance_cell_width can then measure. It holds only a view, so the text must outlive it.
 */
#include "scene/convert/text_support/table_text.hpp"

#include <algorithm>
#include <cmath>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/convert/text_support/text_style_font.hpp"
#include "scene/text/font_source.hpp"

namespace vorn::text {

std::vector<float> wrapped_line_heights(const std::vector<std::vector<std::size_t>>& lines,
                                        const std::vector<MeasuredItem>& items) {
  std::vector<float> out;
  out.reserve(lines.size());
  for (const auto& line : lines) {
    float best = 0.0f;
    // An index past the items is passed over, and a line with nothing to measure keeps height 0,
    // so results match lines one to one.
    for (std::size_t i : line)
      if (i < items.size() && !std::isnan(items[i].height)) best = std::max(best, items[i].height);
    out.push_back(best);
  }
  return out;
}

std::optional<std::vector<ToleranceCell>> ToleranceLines::tolerance_line_cells() {
  while (!done_) {
    const std::size_t lf = rest_.find('\n');
    const std::string_view line = rest_.substr(0, lf);
    // The last line leaves rest_ as it is, so this flag is what ends the loop.
    if (lf == std::string_view::npos)
      done_ = true;
    else
      rest_.remove_prefix(lf + 1);
    if (zaruziru::trim_unicode_whitespace(line).empty()) continue;

    std::vector<ToleranceCell> cells;
    std::string_view pieces = line;
    while (true) {
      const std::size_t sep = pieces.find("%%v");
      const std::string_view piece = zaruziru::trim_unicode_whitespace(pieces.substr(0, sep));
      auto cell = parse_(piece);
      if (!cell) break;  // a rejected piece ends the line's cells
      cells.push_back(std::move(*cell));
      if (sep == std::string_view::npos) break;
      pieces.remove_prefix(sep + 3);
    }
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    // Only trailing empty cells were dropped; inner ones keep later cells in their columns.
    if (!cells.empty()) return cells;
  }
  return std::nullopt;
}

float tolerance_cell_width(const ToleranceCell& runs, float height) {
  if (runs.empty()) return 0.0f;
  float width = 0.0f;
  for (const auto& run : runs)
    if (auto e = text_extents(run.font, run.text, height, 1.0f, 0.0f)) width += e->total_advance;
  // The measure counts a stroke font's letter spacing after the last glyph too.
  if (const LffFont* f = lff_of(resolve_font(runs.back().font))) width -= height * f->letter_spacing / 9.0f;
  // The spacing taken off, 6 at height 18 and letter spacing 3, may exceed the measured sum.
  return std::max(width, 0.0f);
}

}  // namespace vorn::text
