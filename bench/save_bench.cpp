// save_bench [benchmark flags]
//
// The safe save of the 100,000-entity benchmark drawing to a memory file system (write, sync, read
// back and check, stamp, backup, rename), the stamp of a 1 GiB file, and the SHA-256 of a whole file
// in bytes per second.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "io/file_identity.hpp"
#include "io/save/safe_save.hpp"

namespace {

const std::filesystem::path kScratch = "/dev/shm/vorn-save-bench";

// A file of that size whose content costs no memory (a hole reads as zeros).
std::filesystem::path sparse_file(const char* name, std::uint64_t size) {
  std::filesystem::create_directories(kScratch);
  const auto path = kScratch / name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    (void)!::ftruncate(fd, static_cast<off_t>(size));
    ::close(fd);
  }
  return path;
}

void BM_SafeSaveMixed100k(benchmark::State& state) {
  auto read = zaruziru::read_dxf_file(std::filesystem::path(VORN_TESTDATA_DIR) / "bench/mixed-100k.dxf");
  if (!read) {
    state.SkipWithError("cannot read bench/mixed-100k.dxf");
    return;
  }
  std::filesystem::create_directories(kScratch);
  const auto target = kScratch / "mixed.dxf";
  std::filesystem::remove(target);
  for (auto _ : state) {
    state.PauseTiming();
    zaruziru::Document copy = read->document;
    const bool existed = std::filesystem::exists(target);
    std::optional<vorn::io::FileStamp> stamp;
    if (existed)
      if (auto s = vorn::io::file_stamp(target)) stamp = *s;
    state.ResumeTiming();
    auto outcome = vorn::io::safe_save(
        vorn::io::SaveRequest{std::move(copy), target, zaruziru::CadVersion::AC1032, existed, stamp});
    if (!outcome) state.SkipWithError(outcome.error().reason.english().c_str());
    state.PauseTiming();
    copy = zaruziru::Document();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(target)));
}
BENCHMARK(BM_SafeSaveMixed100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FileStamp1GiB(benchmark::State& state) {
  const auto path = sparse_file("stamp.bin", std::uint64_t{1} << 30);
  for (auto _ : state) benchmark::DoNotOptimize(vorn::io::file_stamp(path));
}
BENCHMARK(BM_FileStamp1GiB)->Unit(benchmark::kMicrosecond);

void BM_Sha256(benchmark::State& state) {
  const std::uint64_t size = std::uint64_t{256} << 20;
  const auto path = sparse_file("hash.bin", size);
  for (auto _ : state) benchmark::DoNotOptimize(vorn::io::file_sha256_hex(path));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_Sha256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
