// Fonts into the glyph atlas: the 95 printable ASCII glyphs of a stroke font rasterised and packed
// into a fresh atlas, and the distance field of a large stroke glyph, bucketed and exhaustive.
#include <benchmark/benchmark.h>

#include "scene/text/builtin_fonts.hpp"
#include "scene/text/sdf_atlas.hpp"
#include "scene/text/sdf_raster.hpp"

namespace {

void BM_AsciiStrokeGlyphsIntoFreshAtlas(benchmark::State& state) {
  vorn::text::builtin_font_table();  // parsed once, outside the timing
  for (auto _ : state) {
    vorn::text::SdfAtlas atlas = vorn::text::SdfAtlas::create(2048, 2048);
    int placed = 0;
    for (std::uint32_t cp = 0x20; cp < 0x7F; ++cp) placed += atlas.glyph("romans", cp, false).has_value();
    benchmark::DoNotOptimize(placed);
  }
}
BENCHMARK(BM_AsciiStrokeGlyphsIntoFreshAtlas)->Unit(benchmark::kMillisecond);

vorn::text::GlyphGeometry many_segment_glyph() {
  vorn::text::GlyphGeometry g;
  vorn::text::GlyphPolyline line;
  for (int i = 0; i < 4000; ++i) line.push_back({static_cast<float>(i % 400) * 0.2f, static_cast<float>(i / 400) * 8.0f + (i % 2)});
  g.strokes.push_back(std::move(line));
  return g;
}

void BM_LargeShapeFieldBucketed(benchmark::State& state) {
  const auto g = many_segment_glyph();
  for (auto _ : state) benchmark::DoNotOptimize(vorn::text::rasterize_glyph_sdf(g, false));
}
BENCHMARK(BM_LargeShapeFieldBucketed)->Unit(benchmark::kMillisecond);

void BM_LargeShapeFieldExhaustive(benchmark::State& state) {
  const auto g = many_segment_glyph();
  for (auto _ : state) benchmark::DoNotOptimize(vorn::text::rasterize_glyph_sdf_exhaustive(g, false));
}
BENCHMARK(BM_LargeShapeFieldExhaustive)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
