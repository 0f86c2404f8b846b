// Heap bytes a drawing spends per LINE: the entity with its shared-pointer control block and common
// data, its slot in the entity list and handle index, and its owner's handle list.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstddef>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/curves.hpp"

namespace {

constexpr std::size_t kLines = 1'000'000;

std::size_t heap_in_use() { return mallinfo2().uordblks; }

void BM_DocumentWithMillionLines(benchmark::State& state) {
  double bytes_per_line = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    zaruziru::Document document;
    const std::size_t before = heap_in_use();
    state.ResumeTiming();
    for (std::size_t i = 0; i < kLines; ++i) {
      const double x = static_cast<double>(i);
      auto added = document.add_entity(zaruziru::Line({x, 0, 0}, {x, 1, 0}));
      benchmark::DoNotOptimize(added);
    }
    state.PauseTiming();
    bytes_per_line = static_cast<double>(heap_in_use() - before) / static_cast<double>(kLines);
    state.ResumeTiming();
  }
  state.counters["bytes_per_line"] = bytes_per_line;
  state.counters["line_object_bytes"] = static_cast<double>(sizeof(zaruziru::Line));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLines));
}

BENCHMARK(BM_DocumentWithMillionLines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
