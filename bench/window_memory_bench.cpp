// The viewer's memory as a user meets it: the real window opened on a drawing other programs wrote
// (or the generator's 600,000-entity drawing), over the whole 1920 x 1080 screen, until the drawing's
// first frame is on screen and the window has stood still for two seconds. Reports the peak resident
// size of the process and, at the end, its resident size split into anonymous memory (heap, driver
// buffers, render targets of the software rasteriser) and file-backed pages (code of the libraries).
//
//   DISPLAY=:n build/release/bench/window_memory_bench
//
// VORN_MEMORY_BENCH_VIEWER names another viewer program to measure instead of this tree's (an
// earlier build, for a before-and-after figure). VORN_MEMORY_BENCH_SMAPS names a folder that gets
// the viewer's /proc/PID/smaps at the end of each case (<case>.smaps), to see which mappings hold
// the resident memory.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dxf_drawing_generator.hpp"
#include "viewer_child.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The number after `key` in a line.
std::optional<double> number_after(const std::string& line, std::string_view key) {
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return std::nullopt;
  const char* begin = line.data() + at + key.size();
  const char* end = line.data() + line.size();
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  double v = 0.0;
  if (std::from_chars(begin, end, v).ec != std::errc()) return std::nullopt;
  return v;
}

// The kB figures of /proc/PID/<file> named by `keys`, in MiB; 0 for a key not found.
std::vector<double> proc_figures_mib(pid_t pid, const char* file, const std::vector<std::string>& keys) {
  std::vector<double> out(keys.size(), 0.0);
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(in, line);)
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (line.starts_with(keys[i])) out[i] = number_after(line, keys[i]).value_or(0.0) / 1024.0;
  return out;
}

std::string viewer_program() {
  const char* other = std::getenv("VORN_MEMORY_BENCH_VIEWER");
  return other && *other ? std::string(other) : std::string(VORN_VIEWER_PROGRAM);
}

// The viewer as a child process with settings of its own; its standard error stream (the PERF
// lines) is read by a thread.
class ViewerProcess {
 public:
  ViewerProcess(const std::string& program, const fs::path& drawing, const fs::path& home) {
    const vorn::bench::ViewerChild child = vorn::bench::spawn_viewer_child(program, drawing, home);
    if (child.pid == 0) return;
    pid_ = child.pid;
    fd_ = child.stderr_fd;
    reader_ = std::thread([this] {
      std::string pending;
      char buffer[8192];
      for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<std::size_t>(n));
        std::lock_guard lock(mutex_);
        for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
          lines_.push_back(pending.substr(0, nl));
      }
      std::lock_guard lock(mutex_);
      ended_ = true;
    });
  }

  ~ViewerProcess() {
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(100ms);
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    reader_.join();
    close(fd_);
  }

  bool started() const { return pid_ != 0; }
  pid_t pid() const { return pid_; }
  bool ended() {
    std::lock_guard lock(mutex_);
    return ended_;
  }
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  pid_t pid_ = 0;
  int fd_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
  bool ended_ = false;
};

// Runs a program found on PATH to its end, its output thrown away.
void run_tool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

bool drawn_frame(const std::string& line) {
  return line.starts_with("[perf] frame-done") && line.find("drawn=true") != std::string::npos;
}

// Waits for the open's preparation, a drawn frame after it, and then two seconds without a drawn
// frame; false when that does not come within `limit`.
bool wait_until_settled(ViewerProcess& viewer, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  bool window_placed = false;
  auto last_frame = std::chrono::steady_clock::now();
  std::size_t seen = 0;
  bool prepared = false, drawn = false;
  while (std::chrono::steady_clock::now() < end && !viewer.ended()) {
    std::this_thread::sleep_for(100ms);
    if (!window_placed) {
      // The main window over the whole screen, as the frame benchmark places it.
      run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(viewer.pid()), "--name", ".",
                "windowmove", "%@", "0", "0", "windowsize", "%@", "1920", "1080"});
      window_placed = !viewer.lines().empty();
    }
    const std::vector<std::string> lines = viewer.lines();
    for (; seen < lines.size(); ++seen) {
      if (lines[seen].starts_with("[perf] open-prepared ")) prepared = true;
      if (prepared && drawn_frame(lines[seen])) {
        drawn = true;
        last_frame = std::chrono::steady_clock::now();
      }
    }
    if (drawn && std::chrono::steady_clock::now() - last_frame >= 2s) return true;
  }
  return false;
}

void BM_WindowMemory(benchmark::State& state, const std::function<fs::path()>& drawing_of) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display (DISPLAY)");
    return;
  }
  const fs::path drawing = drawing_of();
  if (!fs::exists(drawing)) {
    state.SkipWithError(("missing drawing " + drawing.string()).c_str());
    return;
  }
  const fs::path home = fs::temp_directory_path() / ("vorn-memory-bench-" + std::to_string(getpid()));
  fs::create_directories(home);
  for (auto _ : state) {
    ViewerProcess viewer(viewer_program(), drawing, home);
    if (!viewer.started()) {
      state.SkipWithError("the viewer did not start");
      break;
    }
    const auto t0 = std::chrono::steady_clock::now();
    if (!wait_until_settled(viewer, 600s)) {
      state.SkipWithError("the drawing did not reach the screen");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    const std::vector<double> status = proc_figures_mib(viewer.pid(), "status", {"VmHWM:", "VmRSS:"});
    const std::vector<double> rollup =
        proc_figures_mib(viewer.pid(), "smaps_rollup", {"Rss:", "Anonymous:", "Shared_Clean:", "Private_Clean:"});
    state.counters["peak_resident_mib"] = status[0];
    state.counters["resident_mib"] = status[1];
    state.counters["anonymous_mib"] = rollup[1];
    state.counters["file_backed_mib"] = rollup[2] + rollup[3];
    if (const char* folder = std::getenv("VORN_MEMORY_BENCH_SMAPS"); folder && *folder) {
      std::ifstream in("/proc/" + std::to_string(viewer.pid()) + "/smaps");
      std::ofstream(fs::path(folder) / (drawing.stem().string() + ".smaps")) << in.rdbuf();
    }
  }
  fs::remove_all(home);
}

const fs::path kTestdata = VORN_TESTDATA_DIR;

std::function<fs::path()> testdata(const char* name) {
  return [name] { return kTestdata / name; };
}

fs::path generated_drawing(std::size_t entities) {
  const fs::path path = fs::temp_directory_path() / "vorn-bench-drawings" / ("mixed-" + std::to_string(entities / 1000) + "k.dxf");
  if (!fs::exists(path)) vorn_bench::write_benchmark_drawing(path, entities);
  return path;
}

#define WINDOW_MEMORY(name, drawing) \
  BENCHMARK_CAPTURE(BM_WindowMemory, name, drawing)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)

WINDOW_MEMORY(sample_dxf, [] { return fs::path(VORN_SAMPLES_DIR) / "sample.dxf"; });
WINDOW_MEMORY(example_2018_dxf, testdata("peer-a/example_2018.dxf"));
WINDOW_MEMORY(kinetics_kin47_dxf, testdata("wild/kinetics_kin47.dxf"));
WINDOW_MEMORY(hatches_2_dxf, testdata("peer-b/hatches_2.dxf"));
WINDOW_MEMORY(netdxf_sample_binary_dxf, testdata("wild/netdxf-sample-binary.dxf"));
WINDOW_MEMORY(substation_17k_dwg, testdata("wild/substation-17k-entities.dwg"));
WINDOW_MEMORY(mixed_100k_dxf, testdata("bench/mixed-100k.dxf"));
WINDOW_MEMORY(generated_600k_dxf, [] { return generated_drawing(600'000); });

}  // namespace

BENCHMARK_MAIN();
