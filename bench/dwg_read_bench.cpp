// dwg_read_bench [benchmark flags] [FILE...]
//
// Reads each named DWG file into a document (one benchmark per file, on all cores and on one thread;
// the time is the read's, without freeing the document)
// and measures the decompression speed of both codecs on pages of drawing-like data. Without files
// it reads the DWG drawings of the benchmark data beside the project. Counters: the entities of the
// document and the process's peak resident memory per byte of the file. Each file is also read as
// the first read of a fresh process, against a repeated read in that process.
#include <benchmark/benchmark.h>

#include <tbb/global_control.h>

#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "first_read.hpp"
#include "zaruziru/io/dwg/codec/compression.hpp"
#include "zaruziru/io/dwg/codec/compressor_ac21.hpp"
#include "zaruziru/io/dwg/codec/decompressor_ac18.hpp"
#include "zaruziru/io/dwg/codec/decompressor_ac21.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPageSize = 0x7400;
constexpr std::size_t kPages = 64;

double peak_rss_bytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) * 1024.0;
}

void read_dwg_file(benchmark::State& state, const fs::path& path, std::size_t threads) {
  std::optional<tbb::global_control> limit;
  if (threads > 0) limit.emplace(tbb::global_control::max_allowed_parallelism, threads);
  const auto size = static_cast<std::int64_t>(fs::file_size(path));
  std::size_t entities = 0;
  std::optional<zaruziru::CadResult<zaruziru::DwgReadOutput>> out;
  for (auto _ : state) {
    out.emplace(zaruziru::read_dwg_file(path));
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
  state.counters["peak_rss_per_file_byte"] = peak_rss_bytes() / static_cast<double>(size);
}

// Pages that look like object data: records of a few kinds with small varying numbers and names.
std::vector<std::vector<std::uint8_t>> drawing_like_pages() {
  std::mt19937 rng(42);
  std::vector<std::vector<std::uint8_t>> pages(kPages, std::vector<std::uint8_t>(kPageSize));
  const char* names[] = {"Layer1", "CONTINUOUS", "Standard", "AcDbLine", "AcDbCircle", "*Model_Space"};
  for (auto& page : pages) {
    for (std::size_t i = 0; i < page.size();) {
      const std::uint32_t kind = rng() % 4;
      if (kind == 0) {
        for (const char* c = names[rng() % 6]; *c && i < page.size(); ++c) page[i++] = static_cast<std::uint8_t>(*c);
      } else if (kind == 1) {
        for (int k = 0; k < 8 && i < page.size(); ++k) page[i++] = static_cast<std::uint8_t>(rng());
      } else {
        for (int k = 0; k < 12 && i < page.size(); ++k) page[i++] = static_cast<std::uint8_t>(k < 4 ? rng() % 4 : 0);
      }
    }
  }
  return pages;
}

void decompress_ac18_pages(benchmark::State& state) {
  const auto pages = drawing_like_pages();
  zaruziru::Ac18Compressor compressor;
  std::vector<std::vector<std::uint8_t>> packed;
  for (const auto& page : pages) packed.push_back(zaruziru::compress_ac18(compressor, page, 0, page.size()));
  std::vector<std::uint8_t> out(kPageSize);
  for (auto _ : state)
    for (const auto& p : packed) benchmark::DoNotOptimize(zaruziru::decompress_ac18_into(p, out));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPages * kPageSize));
}

void decompress_ac21_pages(benchmark::State& state) {
  const auto pages = drawing_like_pages();
  std::vector<std::vector<std::uint8_t>> packed;
  for (const auto& page : pages) {
    packed.push_back(zaruziru::compress_ac21(page));
    packed.back().resize(packed.back().size() + 64, 0);
  }
  std::vector<std::uint8_t> out(kPageSize + 64);
  for (auto _ : state)
    for (const auto& p : packed) benchmark::DoNotOptimize(zaruziru::decompress_ac21(p, 0, p.size() - 64, out));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPages * kPageSize));
}

void compress_ac18_pages(benchmark::State& state) {
  const auto pages = drawing_like_pages();
  zaruziru::Ac18Compressor compressor;
  for (auto _ : state)
    for (const auto& page : pages) benchmark::DoNotOptimize(zaruziru::compress_ac18(compressor, page, 0, page.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPages * kPageSize));
}

void compress_ac21_pages(benchmark::State& state) {
  const auto pages = drawing_like_pages();
  for (auto _ : state)
    for (const auto& page : pages) benchmark::DoNotOptimize(zaruziru::compress_ac21(page));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kPages * kPageSize));
}

std::vector<fs::path> default_files() {
  std::vector<fs::path> files;
  const fs::path dir = fs::path(VORN_TESTDATA_DIR) / "bench";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".dwg") files.push_back(entry.path());
  return files;
}

// One read for the first-read figure: the document, kept alive by the caller until its clock stops.
std::shared_ptr<void> read_once(const fs::path& path) {
  auto out = zaruziru::read_dwg_file(path);
  if (!out || out->document.entity_count() == 0) return nullptr;
  return std::make_shared<std::decay_t<decltype(*out)>>(std::move(*out));
}

}  // namespace

int main(int argc, char** argv) {
  if (vorn_bench::is_first_read_child(argc, argv)) return vorn_bench::first_read_child(argv, read_once);
  benchmark::Initialize(&argc, argv);
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
  if (files.empty()) files = default_files();
  for (const auto& file : files) {
    for (std::size_t threads : {std::size_t{0}, std::size_t{1}}) {
      const std::string name = (threads == 0 ? "dwg_read/" : "dwg_read_one_thread/") + file.filename().string();
      benchmark::RegisterBenchmark(name.c_str(), read_dwg_file, file, threads)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
    vorn_bench::register_first_read_benchmarks(file);
  }
  benchmark::RegisterBenchmark("decompress_ac18/object_pages", decompress_ac18_pages)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("decompress_ac21/object_pages", decompress_ac21_pages)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("compress_ac18/object_pages", compress_ac18_pages)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("compress_ac21/object_pages", compress_ac21_pages)->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
