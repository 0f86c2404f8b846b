#pragma once

// The first read of a drawing in a fresh process, against a second read in that process: a user
// opens one drawing per process, so the first read is the one that counts. The benchmark program
// starts itself with `--first-read-child FILE HEAP`; the child prepares its heap as the viewer does
// at start-up (HEAP "prepared") or not ("plain"), reads the file twice and writes both times and
// the time of the preparation in nanoseconds to its standard output. The first document is freed
// between the reads, outside the timed span, so that the second read reuses the heap the first one
// touched. The benchmark's time is the first read; the counters give the repeated read, the ratio
// of the two and the preparation, which the program spends before its first read.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zaruziru/io/read_heap.hpp"

extern char** environ;

namespace vorn_bench {

inline constexpr const char* kFirstReadChildFlag = "--first-read-child";
inline constexpr const char* kPreparedHeap = "prepared";
inline constexpr const char* kPlainHeap = "plain";
// malloc's heaps asking the system for huge pages, which the first touch then faults in 2 MiB at a
// time instead of 4 KiB, and growing 64 MiB at a time, so that whole huge pages fit.
inline constexpr const char* kHugePageTunables = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";

// One read of the file: what it read (held until the clock stops), or null when it failed.
using ReadOnce = std::function<std::shared_ptr<void>(const std::filesystem::path&)>;

// Whether the arguments start the child.
inline bool is_first_read_child(int argc, char** argv) {
  return argc == 4 && std::strcmp(argv[1], kFirstReadChildFlag) == 0;
}

// In the child: the heap prepared as asked, both reads timed, "first second preparation" written;
// the exit code tells whether both read.
inline int first_read_child(char** argv, const ReadOnce& read) {
  const std::filesystem::path file = argv[2];
  std::int64_t ns[3]{};
  const auto prepare_start = std::chrono::steady_clock::now();
  if (std::strcmp(argv[3], kPreparedHeap) == 0) zaruziru::prepare_heap_for_reading();
  ns[2] = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - prepare_start).count();
  for (int i = 0; i < 2; ++i) {
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<void> held = read(file);
    ns[i] = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    if (!held) return 1;
  }
  char text[96];
  char* end = text;
  for (std::int64_t t : ns) {
    end = std::to_chars(end, text + 94, t).ptr;
    *end++ = ' ';
  }
  end[-1] = '\n';
  return ::write(STDOUT_FILENO, text, static_cast<std::size_t>(end - text)) == end - text ? 0 : 1;
}

// The environment of the child: this process's, with the malloc tunables given when not empty.
inline std::vector<std::string> child_environment(const std::string& tunables) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e)
    if (tunables.empty() || std::strncmp(*e, "GLIBC_TUNABLES=", 15) != 0) out.emplace_back(*e);
  if (!tunables.empty()) out.push_back("GLIBC_TUNABLES=" + tunables);
  return out;
}

// In the benchmark: one child per iteration, its heap prepared or plain, started with the given
// malloc tunables (none: as this process was started).
inline void first_read_in_fresh_process(benchmark::State& state, const std::filesystem::path& file, bool prepared,
                                        const std::string& tunables = {}) {
  std::vector<std::string> env_text = child_environment(tunables);
  std::vector<char*> env;
  for (std::string& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  double repeat_total = 0.0;
  double first_total = 0.0;
  double prepare_total = 0.0;
  for (auto _ : state) {
    int fds[2];
    if (::pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args{"/proc/self/exe", kFirstReadChildFlag, file.string(),
                                  prepared ? kPreparedHeap : kPlainHeap};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    char buffer[128];
    for (;;) {
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n > 0) {
        out.append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    ::close(fds[0]);
    int status = 0;
    if (spawned == 0)
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    std::int64_t first = 0, repeat = 0, prepare = 0;
    const char* p = out.data();
    const char* const e = out.data() + out.size();
    const auto a = std::from_chars(p, e, first);
    const auto b = a.ec == std::errc() && a.ptr < e ? std::from_chars(a.ptr + 1, e, repeat) : a;
    const auto c = b.ec == std::errc() && b.ptr < e ? std::from_chars(b.ptr + 1, e, prepare) : b;
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || c.ec != std::errc()) {
      state.SkipWithError("the child read failed");
      return;
    }
    state.SetIterationTime(static_cast<double>(first) / 1e9);
    first_total += static_cast<double>(first);
    repeat_total += static_cast<double>(repeat);
    prepare_total += static_cast<double>(prepare);
  }
  if (state.iterations() == 0 || repeat_total <= 0.0) return;
  state.counters["repeat_ms"] = repeat_total / static_cast<double>(state.iterations()) / 1e6;
  state.counters["first_to_repeat"] = first_total / repeat_total;
  state.counters["heap_prepare_ms"] = prepare_total / static_cast<double>(state.iterations()) / 1e6;
}

// The first-read benchmarks of one file: with the heap prepared as the viewer prepares it
// (`first_read`), without (`first_read_plain`), and without but with the C library's own huge-page
// heaps, which only the environment of a starting process can ask for (`first_read_huge_pages`).
inline void register_first_read_benchmarks(const std::filesystem::path& file) {
  struct Form {
    const char* name;
    bool prepared;
    const char* tunables;
  };
  for (const Form& form : {Form{"first_read/", true, ""}, Form{"first_read_plain/", false, ""},
                           Form{"first_read_huge_pages/", false, kHugePageTunables}})
    benchmark::RegisterBenchmark((form.name + file.filename().string()).c_str(), first_read_in_fresh_process, file,
                                 form.prepared, std::string(form.tunables))
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(5);
}

}  // namespace vorn_bench
