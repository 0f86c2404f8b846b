#pragma once

// The glyph record shared by every glyph source, in glyph units: the capital height is 9 units,
// x grows to the right of the glyph's origin and y up from the baseline.

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace vorn::text {

using GlyphPoint = std::array<float, 2>;
using GlyphPolyline = std::vector<GlyphPoint>;

struct GlyphGeometry {
  // Open pen strokes (stroke fonts) or outline contours (TrueType faces).
  std::vector<GlyphPolyline> strokes;
  // Filled triangles, three points each; empty for stroke fonts.
  std::vector<GlyphPoint> fills;
  // Horizontal pen advance.
  float advance = 0.0f;

  bool operator==(const GlyphGeometry&) const = default;
};

// A glyph handed out by a lookup: either borrowed from a built-in font that lives as long as the
// process (no owner), or shared with a glyph cache (counted). Null means no glyph.
using GlyphRef = std::shared_ptr<const GlyphGeometry>;

// A borrowed reference: no count is kept, the glyph outlives every holder.
inline GlyphRef borrowed_glyph(const GlyphGeometry& glyph) { return GlyphRef(std::shared_ptr<void>(), &glyph); }

// What a glyph costs in a cache, roughly.
inline std::size_t glyph_bytes(const GlyphGeometry& g) {
  std::size_t n = sizeof(GlyphGeometry) + g.fills.size() * sizeof(GlyphPoint);
  for (const auto& s : g.strokes) n += sizeof(GlyphPolyline) + s.size() * sizeof(GlyphPoint);
  return n;
}

}  // namespace vorn::text
