// The loading card's bar as the open worker raises it, on mixed-100k and the generator's
// 600,000-entity drawing: the longest time the bar stood still between the start of the open and the
// worker's last value, the phase it stood still in, and the whole open. The card is meant to move to
// the end without standing still for more than a second.
//
//   build/release/bench/loading_progress_bench

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "dxf_drawing_generator.hpp"
#include "io/load_drawing.hpp"

namespace {

namespace fs = std::filesystem;

fs::path generated_drawing(std::size_t entities) {
  const fs::path path = fs::temp_directory_path() / "vorn-bench-drawings" / fmt::format("mixed-{}k.dxf", entities / 1000);
  if (!fs::exists(path)) vorn_bench::write_benchmark_drawing(path, entities);
  return path;
}

struct Rise {
  std::chrono::steady_clock::time_point at;
  std::uint16_t value = 0;
  std::uint8_t phase = 0;
};

void BM_LoadingBar(benchmark::State& state, const std::function<fs::path()>& drawing_of) {
  const fs::path drawing = drawing_of();
  if (!fs::exists(drawing)) {
    state.SkipWithError(("missing drawing " + drawing.string()).c_str());
    return;
  }
  for (auto _ : state) {
    vorn::io::LoadRequest request;
    request.path = drawing;
    std::mutex lock;
    std::vector<Rise> rises;
    vorn::io::LoadProgress& progress = *request.progress;
    progress.raised = [&](std::uint16_t value) {
      std::lock_guard guard(lock);
      rises.push_back({std::chrono::steady_clock::now(), value, progress.phase.load()});
    };
    const auto start = std::chrono::steady_clock::now();
    vorn::io::OpenOutcome outcome = vorn::io::load_drawing_and_wait(std::move(request));
    const auto end = std::chrono::steady_clock::now();
    if (!std::holds_alternative<vorn::io::OpenedDrawing>(outcome)) {
      state.SkipWithError("the drawing did not open");
      break;
    }
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    double longest = 0.0;
    int longest_phase = -1;
    auto previous = start;
    for (const Rise& r : rises) {
      if (ms(r.at - previous) > longest) {
        longest = ms(r.at - previous);
        longest_phase = r.phase;
      }
      previous = r.at;
    }
    state.counters["longest_still_ms"] = longest;
    state.counters["still_in_phase"] = longest_phase;
    state.counters["rises"] = static_cast<double>(rises.size());
    state.counters["last_value"] = rises.empty() ? 0.0 : rises.back().value;
    state.counters["open_ms"] = ms(end - start);
    state.SetIterationTime(longest / 1000.0);
  }
}

BENCHMARK_CAPTURE(BM_LoadingBar, mixed_100k_dxf, [] { return fs::path(VORN_TESTDATA_DIR) / "bench/mixed-100k.dxf"; })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadingBar, generated_600k_dxf, [] { return generated_drawing(600'000); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
