// Texts and shortcuts: the literal table lookup, the view cube's six labels, the localiser's start
// and the panel text store's load.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "i18n/localizer.hpp"
#include "i18n/tr.hpp"
#include "i18n/ui_literal_table.hpp"
#include "i18n/ui_text.hpp"

namespace {

using namespace vorn::i18n;

// One lookup of every literal of the table per iteration; the figure is per lookup.
void literal_lookup(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const UiLiteralRow& row : ui_literal_rows()) texts.emplace_back(row.literal);
  for (auto _ : state)
    for (const std::string& text : texts) benchmark::DoNotOptimize(english_ui_text_to_message(text));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * texts.size()));
}
BENCHMARK(literal_lookup);

void view_cube_labels(benchmark::State& state) {
  Localizer localizer("quorvane", *parse_language_id("en-US"));
  if (!localizer.load(EmbeddedAssets{}, {*parse_language_id("de-DE"), *parse_language_id("en-US")})) std::abort();
  static const char* const faces[] = {"ViewCube Top",  "ViewCube Bottom", "ViewCube Front",
                                      "ViewCube Back", "ViewCube Right",  "ViewCube Left"};
  for (auto _ : state)
    for (const char* face : faces) benchmark::DoNotOptimize(tr(localizer, face));
}
BENCHMARK(view_cube_labels);

// The desktop asks for German: two resources are parsed (German and the English fallback).
void localizer_start(benchmark::State& state) {
  ::setenv("LANGUAGE", "de_DE", 1);
  for (auto _ : state) benchmark::DoNotOptimize(init_localizer());
}
BENCHMARK(localizer_start)->Unit(benchmark::kMillisecond);

void panel_text_load(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(UiText::load("zh-CN"));
}
BENCHMARK(panel_text_load)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
