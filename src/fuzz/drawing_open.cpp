// Fuzzes the whole open of a drawing as the viewer and the analysis run it: the read in recovery mode
// (DWG or DXF, told apart by the first bytes, as for backup files), the purge, the reference binding,
// the payload and the preparation of the first space. Inputs are kept small so that one run stays
// short. The parallel steps run on one thread: the opened drawing is the same on any number, and
// for a drawing of a few kilobytes the pool's threads, waking and spinning for each step, cost a
// run more than its work.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <tbb/global_control.h>

#include "io/load_drawing.hpp"
#include "scene/mod/scene_preparation.hpp"

namespace {

constexpr std::size_t kLargestInput = std::size_t{256} << 10;

// One file per process, rewritten for every input; the ".bak" name lets the content choose the reader.
const std::string& input_path() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir && *dir ? dir : "/tmp") + "/vorn-open-fuzz-XXXXXX.bak";
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) std::abort();
    ::close(fd);
    return name;
  }();
  static const bool cleaned_at_exit = (std::atexit([] { ::unlink(input_path().c_str()); }), true);
  (void)cleaned_at_exit;
  return path;
}

// The threads of the drawing reader's name in this process. The pool's worker threads that a reader
// thread starts take its name too, and they stay for the process.
std::vector<std::string> parser_named_threads() {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == vorn::io::kParserThreadName) found.push_back(task.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The reader's thread is detached and frees what it was started with after it hands over the
// result. The fuzzer runs a full leak check after every input whose allocations and frees differ in
// number, so frees that fall into the next input made every input pay for one: the thread is waited
// for, a few seconds at most. Threads of its name that were there before the open are the pool's:
// they are not waited for (a background index the open queued starts a worker of the name, which a
// later input then finds there).
void wait_for_parser_thread(const std::vector<std::string>& there_before) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < give_up) {
    const std::vector<std::string> now = parser_named_threads();
    if (std::includes(there_before.begin(), there_before.end(), now.begin(), now.end())) return;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tbb::global_control one_thread(tbb::global_control::max_allowed_parallelism, 1);
  if (size > kLargestInput) return 0;
  const std::string& path = input_path();
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) std::abort();
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(fd, data + written, size - written);
    if (n <= 0) std::abort();
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);

  vorn::io::LoadRequest request;
  request.path = path;
  const std::vector<std::string> there_before = parser_named_threads();
  const vorn::io::OpenOutcome outcome = vorn::io::load_drawing_and_wait(std::move(request));
  wait_for_parser_thread(there_before);
  // The index the open queued holds parts of the drawing until it ends; left running, it is still
  // at work when the fuzzer looks for leaks and frees into the next input.
  vorn::scene::wait_for_queued_background_work();
  if (const auto* failure = std::get_if<vorn::io::OpenFailure>(&outcome)) {
    if (failure->reason.english().empty()) __builtin_trap();  // a failure always says why
  }
  return 0;
}
