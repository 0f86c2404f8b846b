// dwg_write_bench [benchmark flags] [FILE...]
//
// Reads each named drawing (DXF or DWG) once, then writes it as DWG in AC1018 and AC1032, to memory
// and to a file. Without files it uses ../shared/testdata/bench/mixed-100k.dxf. Counters:
// output_bytes, and peak_extra_per_output_byte: the growth of the peak resident memory (VmHWM, reset
// after the read and before each write, once the allocator has returned what it holds free) over the
// size of the written file.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"

#include "../zaruziru/tests/support/read_drawing.hpp"

namespace fs = std::filesystem;

namespace {

// VmHWM of this process in bytes; 0 when /proc does not tell.
std::uint64_t peak_resident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
  return 0;
}

std::uint64_t resident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
  return 0;
}

// Resets VmHWM to the current resident size.
void reset_peak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

void write_bytes(benchmark::State& state, std::shared_ptr<const zaruziru::Document> document) {
  std::uint64_t bytes = 0;
  double extra = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    // Memory the previous write freed goes back first: kept by the allocator, it would be counted in
    // `before` and its reuse would hide this write's growth.
    malloc_trim(0);
    reset_peak();
    const std::uint64_t before = resident();
    state.ResumeTiming();
    auto out = zaruziru::write_dwg_bytes(*document);
    if (!out) {
      state.SkipWithError(out.error().message().c_str());
      return;
    }
    bytes = out->size();
    const std::uint64_t peak = peak_resident();
    extra = bytes == 0 || peak < before ? 0.0 : static_cast<double>(peak - before) / static_cast<double>(bytes);
    benchmark::DoNotOptimize(out->data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.counters["output_bytes"] = static_cast<double>(bytes);
  state.counters["peak_extra_per_output_byte"] = extra;
}

void save_file(benchmark::State& state, std::shared_ptr<const zaruziru::Document> document) {
  const fs::path out = fs::temp_directory_path() / "vorn_dwg_write_bench.dwg";
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(out);
    state.ResumeTiming();
    auto report = zaruziru::write_dwg(*document, out);
    if (!report) {
      state.SkipWithError(report.error().message().c_str());
      return;
    }
    bytes = fs::file_size(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  fs::remove(out);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
  if (files.empty()) files.push_back(fs::path(VORN_TESTDATA_DIR) / "bench" / "mixed-100k.dxf");
  for (const auto& file : files) {
    auto read = zaruziru::test_support::read_drawing(file);
    if (!read) {
      std::fprintf(stderr, "%s: not read\n", file.c_str());
      continue;
    }
    const std::string name = file.filename().string();
    for (zaruziru::CadVersion version : {zaruziru::CadVersion::AC1018, zaruziru::CadVersion::AC1032}) {
      auto document = std::make_shared<zaruziru::Document>(*read);
      document->version = version;
      const std::string tag = std::string(zaruziru::code_text(version)) + "/" + name;
      benchmark::RegisterBenchmark(("write/" + tag).c_str(), write_bytes, document)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("save/" + tag).c_str(), save_file, document)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
