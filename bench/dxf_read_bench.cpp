// dxf_read_bench [benchmark flags] [FILE...]
//
// Reads each named DXF file into a Document (one benchmark per file, on one thread and on all
// cores, and once as the first read of a fresh process against a repeated one); the time is the
// read's, without freeing the document.
// Without files it reads a large generated drawing (written once to $VORN_BENCH_DIR or
// /tmp/vorn_bench) and the mixed drawing of the test drawings' benchmark folder, which another
// program wrote. Always: the open's read of chains of 25,000, 50,000 and 100,000 block definitions,
// written without handles and with handles but without block records.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <tbb/global_control.h>
#include <tbb/info.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "dxf_drawing_generator.hpp"
#include "first_read.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_text_reader.hpp"
#include "zaruziru/io/dxf/reader/record_scan.hpp"
#include "io/drawing_read.hpp"
#include "zaruziru/io/file_bytes.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kGeneratedEntities = 300'000;

double peak_rss_bytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

// The whole read on state.range(0) threads.
void read_with_zaruziru(benchmark::State& state, const fs::path& path) {
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(state.range(0)));
  const auto size = static_cast<std::int64_t>(fs::file_size(path));
  std::size_t entities = 0;
  std::optional<zaruziru::CadResult<zaruziru::DxfReadOutput>> out;
  for (auto _ : state) {
    out.emplace(zaruziru::read_dxf_file(path));
    // Counting the entities and freeing the document are not part of the read.
    state.PauseTiming();
    if (!*out) {
      state.SkipWithError((*out).error().message().c_str());
      return;
    }
    entities = (*out)->document.entity_count();
    out.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["entities"] = static_cast<double>(entities);
  // Peak resident memory of the process so far (mapped file pages included), against the file size.
  state.counters["peak_rss_per_file_byte"] = peak_rss_bytes() / static_cast<double>(size);
}

// The pair reader alone over the mapped file: the floor under a whole read.
void read_pairs_only(benchmark::State& state, const fs::path& path) {
  auto bytes = zaruziru::FileBytes::open(path);
  if (!bytes) {
    state.SkipWithError(bytes.error().message().c_str());
    return;
  }
  std::size_t pairs = 0;
  for (auto _ : state) {
    auto reader = zaruziru::DxfReader::open((*bytes)->view());
    pairs = 0;
    for (;;) {
      auto next = reader->stream->read_pair();
      if (!next || !*next) break;
      ++pairs;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>((*bytes)->size()));
  state.counters["pairs"] = static_cast<double>(pairs);
}

// The scan that cuts the ENTITIES section into runs of records for the workers: one stage of the
// whole read that no worker shares.
void scan_entity_records(benchmark::State& state, const fs::path& path) {
  auto bytes = zaruziru::FileBytes::open(path);
  if (!bytes) {
    state.SkipWithError(bytes.error().message().c_str());
    return;
  }
  const std::string_view text = (*bytes)->view();
  const std::size_t entities = text.find("\nENTITIES\n");
  if (entities == std::string_view::npos) {
    state.SkipWithError("no ENTITIES section");
    return;
  }
  const zaruziru::TextPlace from{entities + 10, 0};
  std::size_t runs = 0;
  for (auto _ : state) {
    zaruziru::SectionRecordScan scan(text, from, zaruziru::DxfSectionReader::kDefaultRecordRunBytes);
    runs = 0;
    while (scan.next()) ++runs;
    benchmark::DoNotOptimize(scan.end());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size() - from.offset));
  state.counters["runs"] = static_cast<double>(runs);
}

// The open's read of a chain of block definitions, each placing the next, with 256 dimensions whose
// block is the first: the read with its fix-ups, as an open runs it. Linear in the chain's length.
void open_read_block_chain(benchmark::State& state, vorn_bench::ChainForm form) {
  const auto blocks = static_cast<std::size_t>(state.range(0));
  const char* dir = std::getenv("VORN_BENCH_DIR");
  const std::string stem =
      form == vorn_bench::ChainForm::WithoutHandles ? "block_chain_" : "block_chain_handles_no_records_";
  const fs::path path = fs::path(dir ? dir : "/tmp/vorn_bench") / (stem + std::to_string(blocks) + ".dxf");
  if (!fs::exists(path)) vorn_bench::write_block_chain_drawing(path, blocks, 256, form);
  for (auto _ : state) {
    auto read = vorn::io::load_drawing_file(path, nullptr);
    if (!read) {
      const std::string reason = read.error().reason.english();
      state.SkipWithError(reason.c_str());
      return;
    }
    benchmark::DoNotOptimize(read->document.block_records.size());
  }
  state.counters["blocks"] = static_cast<double>(blocks);
}

fs::path generated_drawing() {
  const char* dir = std::getenv("VORN_BENCH_DIR");
  fs::path path = fs::path(dir ? dir : "/tmp/vorn_bench") / "mixed_300k.dxf";
  if (!fs::exists(path)) vorn_bench::write_benchmark_drawing(path, kGeneratedEntities);
  return path;
}

// One read for the first-read figure: the document, kept alive by the caller until its clock stops.
std::shared_ptr<void> read_once(const fs::path& path) {
  auto out = zaruziru::read_dxf_file(path);
  if (!out || out->document.entity_count() == 0) return nullptr;
  return std::make_shared<std::decay_t<decltype(*out)>>(std::move(*out));
}

}  // namespace

int main(int argc, char** argv) {
  if (vorn_bench::is_first_read_child(argc, argv)) return vorn_bench::first_read_child(argv, read_once);
  benchmark::Initialize(&argc, argv);
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
  if (files.empty()) {
    files.push_back(generated_drawing());
    files.push_back(fs::path(VORN_TESTDATA_DIR) / "bench" / "mixed-100k.dxf");
  }
  const int all_cores = tbb::info::default_concurrency();
  for (const auto& file : files) {
    std::string name = file.filename().string();
    benchmark::RegisterBenchmark(("zaruziru_read/" + name).c_str(), read_with_zaruziru, file)
        ->ArgName("threads")
        ->Arg(1)
        ->Arg(all_cores)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("pairs_only/" + name).c_str(), read_pairs_only, file)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("record_scan_only/" + name).c_str(), scan_entity_records, file)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    vorn_bench::register_first_read_benchmarks(file);
  }
  for (const auto& [name, form] : {std::pair{"open_read/block-chain", vorn_bench::ChainForm::WithoutHandles},
                                   std::pair{"open_read/block-chain-handles-without-block-records",
                                             vorn_bench::ChainForm::HandlesWithoutBlockRecords}})
    benchmark::RegisterBenchmark(name, open_read_block_chain, form)
        ->ArgName("blocks")
        ->Arg(25'000)
        ->Arg(50'000)
        ->Arg(100'000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
