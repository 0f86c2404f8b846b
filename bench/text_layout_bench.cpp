// Text layout: 10,000 single-line TEXTs in a stroke font (glyph strokes, and quads of the atlas),
// and 10,000 MTEXTs with inline codes laid out on all cores, and in system fonts on one thread.
#include <benchmark/benchmark.h>

#include <tbb/parallel_for.h>

#include <string>
#include <vector>

#include "scene/convert/text_support/mtext_layout.hpp"
#include "scene/convert/text_support/text_glyphs.hpp"
#include "scene/text/builtin_fonts.hpp"
#include "scene/text/glyph_run.hpp"

namespace {

std::vector<std::string> single_line_texts() {
  std::vector<std::string> texts;
  for (int i = 0; i < 10000; ++i) texts.push_back("ROOM " + std::to_string(i) + " %%c25 Level-" + std::to_string(i % 7));
  return texts;
}

void BM_TenThousandStrokeTextsGlyphs(benchmark::State& state) {
  const auto texts = single_line_texts();
  vorn::text::builtin_font_table();
  for (auto _ : state) {
    std::size_t strokes = 0;
    for (const auto& t : texts)
      strokes += vorn::text::layout_text_glyphs({0, 0}, 2.5f, 0.3f, 1.0f, 0.0f, 1.0f, "romans", t).strokes.size();
    benchmark::DoNotOptimize(strokes);
  }
}
BENCHMARK(BM_TenThousandStrokeTextsGlyphs)->Unit(benchmark::kMillisecond);

void BM_TenThousandStrokeTextsQuads(benchmark::State& state) {
  const auto texts = single_line_texts();
  {
    auto atlas = vorn::text::lock_sdf_atlas();
    for (const auto& t : texts) vorn::text::place_glyph_run(*atlas, 2.5f, 0.3f, 1.0f, 0.0f, 1.0f, "romans", false, t);
  }
  for (auto _ : state) {
    std::size_t quads = 0;
    auto atlas = vorn::text::lock_sdf_atlas();
    for (const auto& t : texts)
      quads += vorn::text::place_glyph_run(*atlas, 2.5f, 0.3f, 1.0f, 0.0f, 1.0f, "romans", false, t).size();
    benchmark::DoNotOptimize(quads);
  }
}
BENCHMARK(BM_TenThousandStrokeTextsQuads)->Unit(benchmark::kMillisecond);

void BM_TenThousandMTextsAllCores(benchmark::State& state) {
  std::vector<vorn::text::MTextLayoutInput> inputs(10000);
  for (int i = 0; i < 10000; ++i) {
    auto& in = inputs[static_cast<std::size_t>(i)];
    in.text = "\\pxqc;\\LRoom\\l " + std::to_string(i) + "\\P\\fromans|b1;\\H0.7x;Area \\S" + std::to_string(i % 9) +
              "/4; m%%178\\P\\C3;Note: keep clear";
    in.height = 2.5f;
    in.reference_width = 40.0f;
    in.style_font.font_name = "standard";
    in.insertion = {i * 10.0, i * 3.0, 0.0};
  }
  vorn::text::builtin_font_table();
  for (auto _ : state) {
    std::vector<std::size_t> items(inputs.size());
    tbb::parallel_for(std::size_t{0}, inputs.size(),
                      [&](std::size_t i) { items[i] = vorn::text::layout_mtext(inputs[i]).items.size(); });
    benchmark::DoNotOptimize(items.data());
  }
}
BENCHMARK(BM_TenThousandMTextsAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same MTEXTs in installed faces (by family, by an alias, by a file name) and an SHX file the
// machine lacks: every word resolves its font by name. On one thread, so that the figure does not
// hang on how busy the machine's other cores are.
void BM_TenThousandMTextsSystemFonts(benchmark::State& state) {
  static const char* const kFonts[] = {"DejaVu Sans", "Arial", "times.ttf", "missing.shx"};
  std::vector<vorn::text::MTextLayoutInput> inputs(10000);
  for (int i = 0; i < 10000; ++i) {
    auto& in = inputs[static_cast<std::size_t>(i)];
    in.text = "\\pxqc;\\LRoom\\l " + std::to_string(i) + "\\P\\H0.7x;Area of the north wing \\S" + std::to_string(i % 9) +
              "/4; m%%178\\P\\C3;Note: keep this door clear at all times";
    in.height = 2.5f;
    in.reference_width = 40.0f;
    in.style_font.font_name = kFonts[i % 4];
    in.insertion = {i * 10.0, i * 3.0, 0.0};
  }
  vorn::text::builtin_font_table();
  for (auto _ : state) {
    std::size_t items = 0;
    for (const auto& in : inputs) items += vorn::text::layout_mtext(in).items.size();
    benchmark::DoNotOptimize(items);
  }
}
BENCHMARK(BM_TenThousandMTextsSystemFonts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
