// The viewer's window as a user meets it, on drawings other programs wrote, on the generator's
// 600,000-entity drawing, on its drawing of 4,000 references to a block of hatches and on its chain of
// 100,000 blocks each placing the next: the time from
// the end of the read (and from the program's start) to the first complete frame and the longest the
// screen stood still in between, a wheel step and a middle-button pan step to the next frame the
// drawing area puts on screen (its frame-done line), the wheel step and a burst of five notches to their exact frames (past the stand-in
// picture of a zoom), the exact frame's own paint of the wheel step, and the peak resident memory.
// The benchmark starts the viewer with PERF set on the X display DISPLAY names (1920 x 1080
// expected), reads the timing lines of its standard error stream and drives the window with xdotool.
// Each figure's label is the GL renderer of the window.
//
//   DISPLAY=:n build/release/bench/window_frames_bench
//
// WINDOW_BENCH_VIEWER names another viewer program to measure, such as an older build.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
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

double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The value after `key` in a line, as a number.
std::optional<double> number_after(const std::string& line, std::string_view key) {
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return std::nullopt;
  double v = 0.0;
  const char* begin = line.data() + at + key.size();
  while (begin < line.data() + line.size() && (*begin == ' ' || *begin == '\t')) ++begin;
  const auto [end, ec] = std::from_chars(begin, line.data() + line.size(), v);
  if (ec != std::errc()) return std::nullopt;
  return v;
}

// Runs a program (searched on PATH) and returns its standard output; none when it failed.
std::optional<std::string> run_tool(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  if (rc == 0) {
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  if (rc != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

// WINDOW_BENCH_VIEWER names another viewer program, such as an older build to alternate with.
std::string viewer_program() {
  const char* other = std::getenv("WINDOW_BENCH_VIEWER");
  return other && *other ? std::string(other) : std::string(VORN_VIEWER_PROGRAM);
}

// The viewer as a child process, its standard error stream read line by line.
class Viewer {
 public:
  static std::unique_ptr<Viewer> start(const fs::path& drawing, const fs::path& home) {
    const vorn::bench::ViewerChild child = vorn::bench::spawn_viewer_child(viewer_program(), drawing, home);
    if (child.pid == 0) return nullptr;
    auto viewer = std::unique_ptr<Viewer>(new Viewer(child.pid, child.stderr_fd));
    return viewer;
  }

  ~Viewer() {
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

  // The index of the first line from `from` on that matches, waiting up to `timeout`.
  std::optional<std::size_t> wait_for(std::size_t from, const std::function<bool(const std::string&)>& match,
                                      std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      for (; from < lines_.size(); ++from)
        if (match(lines_[from])) return from;
      if (ended_ || cv_.wait_until(lock, until) == std::cv_status::timeout) {
        for (; from < lines_.size(); ++from)
          if (match(lines_[from])) return from;
        return std::nullopt;
      }
    }
  }
  std::string line(std::size_t i) {
    std::lock_guard lock(mutex_);
    return lines_.at(i);
  }
  std::size_t count() {
    std::lock_guard lock(mutex_);
    return lines_.size();
  }
  // Writes every line read so far to `path`, one a line.
  void write_lines(const fs::path& path) {
    std::lock_guard lock(mutex_);
    std::ofstream out(path);
    for (const std::string& l : lines_) out << l << '\n';
  }
  std::string output_tail() {
    std::lock_guard lock(mutex_);
    std::string out;
    for (std::size_t i = lines_.size() > 8 ? lines_.size() - 8 : 0; i < lines_.size(); ++i) out += lines_[i] + " | ";
    return out;
  }
  pid_t pid() const { return pid_; }
  // Peak resident memory so far, in MiB.
  double peak_resident_mib() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.starts_with("VmHWM:")) return number_after(line, "VmHWM:").value_or(0.0) / 1024.0;
    return 0.0;
  }

 private:
  Viewer(pid_t pid, int fd) : pid_(pid), fd_(fd) {
    reader_ = std::thread([this] {
      std::string pending;
      char buffer[8192];
      for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t nl;
        std::lock_guard lock(mutex_);
        while ((nl = pending.find('\n')) != std::string::npos) {
          lines_.push_back(pending.substr(0, nl));
          pending.erase(0, nl + 1);
        }
        cv_.notify_all();
      }
      std::lock_guard lock(mutex_);
      ended_ = true;
      cv_.notify_all();
    });
  }

  pid_t pid_;
  int fd_;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> lines_;
  bool ended_ = false;
};

bool drawn_frame(const std::string& line) {
  return line.starts_with("[perf] frame-done") && line.find("drawn=true") != std::string::npos;
}

// The largest visible window of the process: the main window.
std::optional<std::string> main_window(pid_t pid) {
  for (int attempt = 0; attempt < 600; ++attempt) {
    const std::optional<std::string> ids =
        run_tool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), "--name", "."});
    std::optional<std::string> best;
    double best_area = 0.0;
    if (ids) {
      std::size_t start = 0;
      while (start < ids->size()) {
        std::size_t end = ids->find('\n', start);
        if (end == std::string::npos) end = ids->size();
        const std::string id = ids->substr(start, end - start);
        start = end + 1;
        if (id.empty()) continue;
        const std::optional<std::string> shell = run_tool({"xdotool", "getwindowgeometry", "--shell", id});
        if (!shell) continue;
        const double area = number_after(*shell, "WIDTH=").value_or(0) * number_after(*shell, "HEIGHT=").value_or(0);
        if (area > best_area) {
          best_area = area;
          best = id;
        }
      }
    }
    if (best && best_area > 400.0 * 300.0) return best;
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
}

// The lines that end the read and the open's preparation.
struct OpenLines {
  std::size_t read = 0;
  std::size_t prepared = 0;
};

// Puts the viewer's window over the whole screen while the drawing is read, then waits for the end of
// the read and of the open's preparation; none when either does not come within `limit`.
std::optional<OpenLines> open_over_the_screen(Viewer& viewer, std::chrono::seconds limit) {
  if (const std::optional<std::string> window = main_window(viewer.pid())) {
    run_tool({"xdotool", "windowmove", *window, "0", "0"});
    run_tool({"xdotool", "windowsize", *window, "1920", "1080"});
  }
  const auto read = viewer.wait_for(0, [](const std::string& l) { return l.starts_with("[perf] open-read "); }, limit);
  if (!read) return std::nullopt;
  const auto prepared =
      viewer.wait_for(*read, [](const std::string& l) { return l.starts_with("[perf] open-prepared "); }, limit);
  if (!prepared) return std::nullopt;
  return OpenLines{*read, *prepared};
}

fs::path generated_drawing(std::size_t entities) {
  const fs::path path = fs::temp_directory_path() / "vorn-bench-drawings" / fmt::format("mixed-{}k.dxf", entities / 1000);
  if (!fs::exists(path)) vorn_bench::write_benchmark_drawing(path, entities);
  return path;
}

fs::path generated_block_hatches(std::size_t inserts) {
  const fs::path path =
      fs::temp_directory_path() / "vorn-bench-drawings" / fmt::format("block-hatches-{}k.dxf", inserts / 1000);
  if (!fs::exists(path)) vorn_bench::write_block_hatch_drawing(path, inserts);
  return path;
}

// The generator's chain of 100,000 blocks, each placing the next, written as simple writers write it:
// a handle on every record but no block records, with 256 annotative dimensions naming its first block.
fs::path generated_block_chain(std::size_t blocks) {
  const fs::path path = fs::temp_directory_path() / "vorn-bench-drawings" /
                        fmt::format("block-chain-{}k-256-dimensions-handles-without-block-records.dxf", blocks / 1000);
  if (!fs::exists(path))
    vorn_bench::write_block_chain_drawing(path, blocks, 256, vorn_bench::ChainForm::HandlesWithoutBlockRecords);
  return path;
}

struct Step {
  double ms = 0.0;
  bool ok = false;
};

// Waits until the window has put no frame on screen for `quiet` (hover and other follow-up frames of
// what came before), at most `limit`.
void wait_for_quiet(Viewer& viewer, std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  std::size_t seen = viewer.count();
  auto last_frame = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(50ms);
    const std::size_t now_seen = viewer.count();
    for (std::size_t i = seen; i < now_seen; ++i)
      if (viewer.line(i).starts_with("[perf] frame-done")) last_frame = std::chrono::steady_clock::now();
    seen = now_seen;
    if (std::chrono::steady_clock::now() - last_frame >= quiet) return;
  }
}

// The longest time the screen stood still from the end of the read to the drawing's first complete
// frame (line `first`): the card is to keep moving until the drawing replaces it.
double longest_still_after_read(Viewer& viewer, const OpenLines& open, std::size_t first) {
  double previous = number_after(viewer.line(open.read), "at=").value_or(0);
  double longest = 0.0;
  for (std::size_t i = open.read + 1; i <= first; ++i) {
    const std::string l = viewer.line(i);
    if (!l.starts_with("[perf] frame-done")) continue;
    const double at = number_after(l, "at=").value_or(previous);
    longest = std::max(longest, at - previous);
    previous = at;
  }
  return longest;
}

// From the moment `act` runs to the next drawn frame whose paint began after it: a frame that was
// already being drawn when the input came does not answer it.
Step step_to_frame(Viewer& viewer, const std::function<void()>& act, std::chrono::milliseconds timeout) {
  wait_for_quiet(viewer, 1000ms, 20s);
  const std::size_t from = viewer.count();
  const double t0 = now_ms();
  act();
  const auto at = viewer.wait_for(
      from, [&](const std::string& l) { return drawn_frame(l) && number_after(l, "painted-from=").value_or(0) > t0; },
      timeout);
  if (!at) return {};
  return {number_after(viewer.line(*at), "at=").value_or(t0) - t0, true};
}

// A zoom of `notches` wheel notches 30 ms apart over the middle of the window: from the first notch to
// the first frame that answers it (the stand-in picture of a zoom counts), and from the last notch to
// the exact frame that answers it (the first after the viewer's last zoom step).
struct WheelSteps {
  Step first;
  Step exact;
  // The exact frame's own paint, from its start to the screen: its preparation and draw apart from the
  // stand-in picture before it.
  Step exact_paint;
};

bool exact_frame(const std::string& line) { return drawn_frame(line) && line.find("interim=false") != std::string::npos; }

WheelSteps wheel_steps(Viewer& viewer, int notches, std::chrono::milliseconds timeout) {
  run_tool({"xdotool", "mousemove", "960", "540"});
  wait_for_quiet(viewer, 1000ms, 20s);
  const std::size_t from = viewer.count();
  const double t0 = now_ms();
  run_tool({"xdotool", "click", "--repeat", std::to_string(notches), "--delay", "30", "4"});
  const double last = now_ms();
  const auto answers = [](double since, bool (*kind)(const std::string&)) {
    return [since, kind](const std::string& l) { return kind(l) && number_after(l, "painted-from=").value_or(0) > since; };
  };
  WheelSteps out;
  if (const auto at = viewer.wait_for(from, answers(t0, drawn_frame), timeout))
    out.first = {number_after(viewer.line(*at), "at=").value_or(t0) - t0, true};
  if (notches == 1) {
    if (const auto at = viewer.wait_for(from, answers(t0, exact_frame), timeout)) {
      const std::string line = viewer.line(*at);
      const double shown = number_after(line, "at=").value_or(t0);
      out.exact = {shown - t0, true};
      out.exact_paint = {shown - number_after(line, "painted-from=").value_or(shown), true};
    }
    return out;
  }
  // Notches that come while a frame is drawn go into the next one, which may start before the last
  // click's tool has returned: the frame that answers the last notch is the first exact one after the
  // viewer's last zoom step of the burst.
  if (!viewer.wait_for(from, answers(t0, exact_frame), timeout)) return out;
  wait_for_quiet(viewer, 1000ms, timeout);
  std::optional<std::size_t> last_zoom;
  const std::size_t seen = viewer.count();
  for (std::size_t i = from; i < seen; ++i)
    if (viewer.line(i).starts_with("[perf] nav-prepare op=zoom")) last_zoom = i;
  if (const auto at = viewer.wait_for(last_zoom.value_or(from), answers(t0, exact_frame), timeout))
    out.exact = {number_after(viewer.line(*at), "at=").value_or(last) - last, true};
  return out;
}

void BM_WindowFrames(benchmark::State& state, const std::function<fs::path()>& drawing_of) {
  const fs::path drawing = drawing_of();
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display (DISPLAY)");
    return;
  }
  if (!fs::exists(drawing)) {
    state.SkipWithError(("missing drawing " + drawing.string()).c_str());
    return;
  }
  const fs::path home = fs::temp_directory_path() / fmt::format("vorn-window-bench-{}", getpid());
  fs::create_directories(home);
  for (auto _ : state) {
    const double started_at = now_ms();
    std::unique_ptr<Viewer> viewer = Viewer::start(drawing, home);
    if (!viewer) {
      state.SkipWithError("the viewer did not start");
      break;
    }
    const std::optional<OpenLines> open = open_over_the_screen(*viewer, 600s);
    // The first frame with the drawing's wires, past the open.
    const auto wires = open ? viewer->wait_for(open->prepared,
                                                   [](const std::string& l) {
                                                     return (l.starts_with("[perf] wire-lod ") &&
                                                             l.find("instances=0 ") == std::string::npos) ||
                                                            (l.starts_with("[perf] wire ") &&
                                                             l.find(" wires=0 ") == std::string::npos);
                                                   },
                                                   600s)
                                : std::nullopt;
    const auto first = wires ? viewer->wait_for(*wires, drawn_frame, 600s) : std::nullopt;
    if (!first) {
      state.SkipWithError(("no complete first frame: " + viewer->output_tail()).c_str());
      break;
    }
    const double read_end = number_after(viewer->line(open->read), "at=").value_or(0);
    const double first_at = number_after(viewer->line(*first), "at=").value_or(0);
    state.counters["read_ms"] = number_after(viewer->line(open->read), "open-read ").value_or(0);
    state.counters["prepared_after_read_ms"] =
        number_after(viewer->line(open->prepared), "at=").value_or(read_end) - read_end;
    state.counters["first_frame_after_read_ms"] = first_at - read_end;
    // What the user waits for: from the program's start (its own start-up and the read included).
    state.counters["first_frame_after_start_ms"] = first_at - started_at;
    state.counters["longest_still_after_read_ms"] = longest_still_after_read(*viewer, *open, *first);

    const WheelSteps wheel = wheel_steps(*viewer, 1, 120s);
    state.counters["wheel_step_ms"] = wheel.first.ok ? wheel.first.ms : -1.0;
    state.counters["wheel_exact_ms"] = wheel.exact.ok ? wheel.exact.ms : -1.0;
    state.counters["wheel_exact_paint_ms"] = wheel.exact_paint.ok ? wheel.exact_paint.ms : -1.0;
    const WheelSteps burst = wheel_steps(*viewer, 5, 120s);
    state.counters["wheel5_first_ms"] = burst.first.ok ? burst.first.ms : -1.0;
    state.counters["wheel5_exact_after_last_ms"] = burst.exact.ok ? burst.exact.ms : -1.0;
    run_tool({"xdotool", "mousemove", "900", "500"});
    run_tool({"xdotool", "mousedown", "2"});
    const Step pan = step_to_frame(*viewer, [] { run_tool({"xdotool", "mousemove", "1050", "560"}); }, 120s);
    run_tool({"xdotool", "mouseup", "2"});
    state.counters["pan_step_ms"] = pan.ok ? pan.ms : -1.0;
    state.counters["peak_resident_mib"] = viewer->peak_resident_mib();
    state.SetIterationTime((first_at - read_end) / 1000.0);
    // WINDOW_BENCH_LINES names a folder for the viewer's timing lines of each drawing.
    if (const char* folder = std::getenv("WINDOW_BENCH_LINES"))
      viewer->write_lines(fs::path(folder) / (drawing.stem().string() + ".lines.txt"));
    if (const auto renderer = viewer->wait_for(0, [](const std::string& l) { return l.starts_with("[perf] gl-renderer "); }, 1s))
      state.SetLabel(viewer->line(*renderer).substr(std::string_view("[perf] gl-renderer ").size()));
  }
  fs::remove_all(home);
}

const fs::path kTestdata = VORN_TESTDATA_DIR;

std::function<fs::path()> testdata(const char* name) {
  return [name] { return kTestdata / name; };
}

BENCHMARK_CAPTURE(BM_WindowFrames, mixed_100k_dxf, testdata("bench/mixed-100k.dxf"))
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrames, mixed_100k_r2000_dwg, testdata("bench/mixed-100k-r2000.dwg"))
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrames, hatches_2_dxf, testdata("peer-b/hatches_2.dxf"))
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
// Circles and arcs whose stored chords the zoomed views draw refined on the curve.
BENCHMARK_CAPTURE(BM_WindowFrames, kinetics_kin47_dxf, testdata("wild/kinetics_kin47.dxf"))
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrames, block_hatches_4k_dxf, [] { return generated_block_hatches(4'000); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrames, block_chain_100k_dxf, [] { return generated_block_chain(100'000); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WindowFrames, generated_600k_dxf, [] { return generated_drawing(600'000); })
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A drawing whose first picture is all there is to wait for: from the end of the read to the last
// frame drawn before the window stays still for three seconds, with the number of frames drawn on
// the way (each one more than the first is a picture the user saw that was not the finished one).
// Drawings of any content, wires or none, end this way.
void BM_SettledFirstFrame(benchmark::State& state, const fs::path& drawing) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display (DISPLAY)");
    return;
  }
  const fs::path home = fs::temp_directory_path() / fmt::format("vorn-window-bench-{}", getpid());
  fs::create_directories(home);
  for (auto _ : state) {
    std::unique_ptr<Viewer> viewer = Viewer::start(drawing, home);
    if (!viewer) {
      state.SkipWithError("the viewer did not start");
      break;
    }
    const std::optional<OpenLines> open = open_over_the_screen(*viewer, 120s);
    if (!open) {
      state.SkipWithError(("the drawing did not open: " + viewer->output_tail()).c_str());
      break;
    }
    const double read_end = number_after(viewer->line(open->read), "at=").value_or(0);
    double last_at = read_end;
    int frames = 0;
    for (std::size_t from = open->read;;) {
      const auto next = viewer->wait_for(from, drawn_frame, 3s);
      if (!next) break;
      last_at = number_after(viewer->line(*next), "at=").value_or(last_at);
      ++frames;
      from = *next + 1;
      if (last_at - read_end > 60'000.0) break;
    }
    state.counters["read_ms"] = number_after(viewer->line(open->read), "open-read ").value_or(0);
    state.counters["settled_frame_after_read_ms"] = last_at - read_end;
    state.counters["frames_drawn"] = frames;
    state.counters["peak_resident_mib"] = viewer->peak_resident_mib();
    state.SetIterationTime((last_at - read_end) / 1000.0);
    if (const auto renderer = viewer->wait_for(0, [](const std::string& l) { return l.starts_with("[perf] gl-renderer "); }, 1s))
      state.SetLabel(viewer->line(*renderer).substr(std::string_view("[perf] gl-renderer ").size()));
  }
  fs::remove_all(home);
}

// Every drawing of the folder of test drawings from other programs, in name order.
const bool kPeerDrawings = [] {
  std::vector<fs::path> drawings;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(kTestdata / "peer-b", ec)) {
    std::string ext = entry.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".dxf" || ext == ".dwg") drawings.push_back(entry.path());
  }
  std::sort(drawings.begin(), drawings.end());
  for (const fs::path& drawing : drawings)
    benchmark::RegisterBenchmark(("BM_SettledFirstFrame/peer_b/" + drawing.filename().string()).c_str(),
                                 [drawing](benchmark::State& state) { BM_SettledFirstFrame(state, drawing); })
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
