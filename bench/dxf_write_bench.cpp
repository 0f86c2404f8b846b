// dxf_write_bench [benchmark flags] [FILE...]
//
// Reads each named DXF file once, then writes the document as ASCII and as binary DXF (one
// benchmark each), beside a benchmark of the read itself for comparison. Without files it uses the
// generated 300k-entity drawing (written once to $VORN_BENCH_DIR or /tmp/vorn_bench). When
// VORN_BENCH_OUT names a folder, each input's ASCII output is left there as "<input file name>.dxf",
// so that other readers can be run on what we write.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dxf_drawing_generator.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kGeneratedEntities = 300'000;

fs::path bench_dir() {
  const char* dir = std::getenv("VORN_BENCH_DIR");
  fs::path path = dir ? dir : "/tmp/vorn_bench";
  fs::create_directories(path);
  return path;
}

fs::path generated_drawing() {
  fs::path path = bench_dir() / "mixed_300k.dxf";
  if (!fs::exists(path)) vorn_bench::write_benchmark_drawing(path, kGeneratedEntities);
  return path;
}

void read_file(benchmark::State& state, const fs::path& path) {
  for (auto _ : state) {
    auto out = zaruziru::read_dxf_file(path);
    if (!out) {
      state.SkipWithError(out.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(out->document.entities.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}

// Formatting and writing through the file's buffer: the document to an open file, truncated first.
void write_to_file(benchmark::State& state, std::shared_ptr<const zaruziru::Document> document, bool binary) {
  const fs::path out = bench_dir() / (binary ? "write_bench_out.dxb" : "write_bench_out.dxf");
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    auto report = zaruziru::write_dxf_to_descriptor(zaruziru::DxfWriter{*document, binary}, fd);
    bytes = ::lseek(fd, 0, SEEK_CUR);
    ::close(fd);
    if (!report) {
      state.SkipWithError(report.error().message().c_str());
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["file_bytes"] = static_cast<double>(bytes);
  fs::remove(out);
}

// Formatting alone: the same write into /dev/null, without the page cache of a real file.
void write_to_null(benchmark::State& state, std::shared_ptr<const zaruziru::Document> document, bool binary) {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  for (auto _ : state) {
    auto report = zaruziru::write_dxf_to_descriptor(zaruziru::DxfWriter{*document, binary}, fd);
    if (!report) {
      state.SkipWithError(report.error().message().c_str());
      break;
    }
  }
  ::close(fd);
}

// The whole save: temporary file beside the target, fsync, rename.
void save_file(benchmark::State& state, std::shared_ptr<const zaruziru::Document> document) {
  const fs::path out = bench_dir() / "save_bench_out.dxf";
  for (auto _ : state) {
    auto report = zaruziru::write_dxf(zaruziru::DxfWriter{*document, false}, out);
    if (!report) {
      state.SkipWithError(report.error().message().c_str());
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(out)));
  fs::remove(out);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
  if (files.empty()) files.push_back(generated_drawing());
  const char* keep = std::getenv("VORN_BENCH_OUT");
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    auto read = zaruziru::read_dxf_file(file);
    if (!read) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), read.error().message().c_str());
      continue;
    }
    auto document = std::make_shared<const zaruziru::Document>(std::move(read->document));
    if (keep) {
      fs::create_directories(keep);
      auto kept = zaruziru::write_dxf(zaruziru::DxfWriter{*document, false}, fs::path(keep) / (name + ".dxf"));
      if (!kept) std::fprintf(stderr, "%s: %s\n", name.c_str(), kept.error().message().c_str());
    }
    benchmark::RegisterBenchmark(("read/" + name).c_str(), read_file, file)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("write_ascii/" + name).c_str(), write_to_file, document, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("write_binary/" + name).c_str(), write_to_file, document, true)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("format_ascii/" + name).c_str(), write_to_null, document, false)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("save_ascii/" + name).c_str(), save_file, document)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
