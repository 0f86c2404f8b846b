// The headless analysis as a user runs it: one `vorn --analyze-json` process per drawing, timed
// from the start of the process to its end, on the two drawings of the benchmark folder (the same
// content written as DXF and as DWG by another program); beside it the same with the C library's
// default heap instead of the analysis heap; and on the generator's chain of 100,000 block definitions
// with 256 dimensions naming its first block.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dxf_drawing_generator.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kBenchFolder = fs::path(VORN_TESTDATA_DIR) / "bench";

// The exit status of one run of the executable, or -1 when it could not be started; with malloc
// tunables given, the child starts with them.
int run_analysis_process(const fs::path& drawing, const fs::path& report, const std::string& tunables) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e)
    if (tunables.empty() || std::string_view(*e).substr(0, 15) != "GLIBC_TUNABLES=") env_text.emplace_back(*e);
  if (!tunables.empty()) env_text.push_back("GLIBC_TUNABLES=" + tunables);
  std::vector<char*> env;
  for (std::string& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<std::string> args{VORN_EXECUTABLE, "--analyze-json", report.string(), drawing.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, VORN_EXECUTABLE, nullptr, nullptr, argv.data(), env.data()) != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_AnalyzeJsonProcess(benchmark::State& state, const fs::path& drawing, const std::string& tunables) {
  const fs::path report = fs::temp_directory_path() / ("vorn_analysis_bench_" + std::to_string(::getpid()) + ".json");
  for (auto _ : state) {
    if (run_analysis_process(drawing, report, tunables) != 0) {
      state.SkipWithError("the analysis did not succeed");
      break;
    }
  }
  std::error_code ignored;
  fs::remove(report, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  for (const char* name : {"mixed-100k.dxf", "mixed-100k-r2000.dwg"}) {
    benchmark::RegisterBenchmark((std::string("analyze_json/") + name).c_str(), BM_AnalyzeJsonProcess,
                                 kBenchFolder / name, std::string())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    // The C library's default heap: the analysis keeps the caller's heap settings when any are
    // given, and these are the defaults.
    benchmark::RegisterBenchmark((std::string("analyze_json_default_heap/") + name).c_str(), BM_AnalyzeJsonProcess,
                                 kBenchFolder / name, std::string("glibc.malloc.top_pad=131072"))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
  }
  // A chain of 100,000 blocks, each placing the next, written without handles, and with handles but
  // without block records, as simple writers write it.
  for (const auto& [stem, form] :
       {std::pair{"block-chain-100k-256-dimensions", vorn_bench::ChainForm::WithoutHandles},
        std::pair{"block-chain-100k-256-dimensions-handles-without-block-records",
                  vorn_bench::ChainForm::HandlesWithoutBlockRecords}}) {
    const fs::path chain = fs::temp_directory_path() / "vorn-bench-drawings" / (std::string(stem) + ".dxf");
    if (!fs::exists(chain)) vorn_bench::write_block_chain_drawing(chain, 100'000, 256, form);
    benchmark::RegisterBenchmark((std::string("analyze_json/") + stem).c_str(), BM_AnalyzeJsonProcess, chain,
                                 std::string())
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
