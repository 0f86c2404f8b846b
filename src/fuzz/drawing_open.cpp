// Fuzzes the whole open of a drawing as the viewer and the analysis run it: the read in recovery mode
// (DWG or DXF, told apart by the first bytes, as for backup files), the purge, the reference binding,
// the payload and the preparation of the first space. Inputs are kept small so that one run stays
// short. The parallel steps run on one thread: the opened drawing is the same on any number, and
// for a drawing of a few kilobytes the pool's threads, waking and spinning for each step, cost a
// run more than its work.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <variant>

#include <tbb/global_control.h>

#include "io/load_drawing.hpp"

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

// Whether a thread of the drawing reader's name is still running in this process.
bool parser_thread_running() {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == vorn::io::kParserThreadName) return true;
  }
  return false;
}

// The reader's thread is detached and frees what it was started with after it hands over the
// result. The fuzzer runs a full leak check after every input whose allocations and frees differ in
// number, so frees that fall into the next input made every input pay for one: the thread is waited
// for, a few seconds at most.
void wait_for_parser_thread() {
  for (int i = 0; i < 100000 && parser_thread_running(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(20));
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
  const vorn::io::OpenOutcome outcome = vorn::io::load_drawing_and_wait(std::move(request));
  wait_for_parser_thread();
  if (const auto* failure = std::get_if<vorn::io::OpenFailure>(&outcome)) {
    if (failure->message.empty()) __builtin_trap();  // a failure always says why
  }
  return 0;
}
