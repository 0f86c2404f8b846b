#include "bin/crash_trace.hpp"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

namespace vorn::app {

namespace {

constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kRecordBytes = 16 * 1024;
constexpr int kMaxFrames = 64;

std::atomic<bool> installed{false};
// Set once a terminate record is written: the abort that follows is the same failure.
std::atomic<bool> terminate_recorded{false};
std::terminate_handler previous_terminate = nullptr;
std::array<struct sigaction, kFatalSignals.size()> previous_actions{};
// The signal stack of the thread that installed the hook; other threads' stack overflows reach the
// handler on their own stacks (they are given one where the viewer starts them).
alignas(16) char alternate_stack[64 * 1024];

// A record is built in a fixed buffer with these appenders: a crash may come from a corrupt heap,
// so nothing here allocates.
struct RecordBuffer {
  char bytes[kRecordBytes];
  std::size_t size = 0;

  void text(const char* s) {
    if (!s) return;
    while (*s && size < sizeof(bytes)) bytes[size++] = *s++;
  }
  void text(const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n && size < sizeof(bytes); ++i) bytes[size++] = s[i];
  }
  void decimal(unsigned long long v) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
    while (n > 0 && size < sizeof(bytes)) bytes[size++] = digits[--n];
  }
  void hex(unsigned long long v) {
    static constexpr char kHex[] = "0123456789abcdef";
    text("0x");
    char digits[20];
    int n = 0;
    do {
      digits[n++] = kHex[v & 15];
      v >>= 4;
    } while (v);
    while (n > 0 && size < sizeof(bytes)) bytes[size++] = digits[--n];
  }
};

void append_stack_trace(RecordBuffer& record) {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  for (int i = 0; i < count; ++i) {
    record.text("  #");
    record.decimal(static_cast<unsigned>(i));
    record.text(" ");
    record.hex(reinterpret_cast<std::uintptr_t>(frames[i]));
    Dl_info info{};
    if (dladdr(frames[i], &info) && info.dli_fname) {
      record.text(" ");
      record.text(info.dli_fname);
      if (info.dli_sname) {
        record.text(" (");
        record.text(info.dli_sname);
        record.text("+");
        record.hex(reinterpret_cast<std::uintptr_t>(frames[i]) - reinterpret_cast<std::uintptr_t>(info.dli_saddr));
        record.text(")");
      }
    }
    record.text("\n");
  }
}

}  // namespace

void write_crash_trace(const char* description) {
  static RecordBuffer record;  // one failure at a time writes it; see the lock below
  static std::atomic_flag busy = ATOMIC_FLAG_INIT;
  // A second failure while a record is being written (another thread, or the writer itself)
  // writes nothing rather than interleave.
  if (busy.test_and_set()) return;
  record.size = 0;
  record.text("[");
  record.decimal(static_cast<unsigned long long>(getpid()));
  record.text("] PANIC: ");
  record.text(description);
  record.text("\n");
  append_stack_trace(record);
  record.text("\n");

  int fd = ::open(kCrashTraceFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && static_cast<unsigned long long>(st.st_size) >= kCrashTraceRotateBytes) {
      // The old file moves aside (replacing the older copy), so the log never grows without end.
      ::close(fd);
      ::rename(kCrashTraceFile, kCrashTraceRotated);
      fd = ::open(kCrashTraceFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
  }
  if (fd >= 0) {
    // One write per record, so that records of several processes never interleave.
    [[maybe_unused]] const ssize_t n = ::write(fd, record.bytes, record.size);
    ::close(fd);
  }
  busy.clear();
}

namespace {

[[noreturn]] void on_terminate() {
  static char description[1024];
  description[0] = '\0';
  std::size_t used = 0;
  const auto put = [&](const char* s) {
    while (s && *s && used + 1 < sizeof(description)) description[used++] = *s++;
    description[used] = '\0';
  };
  put("terminate called");
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      put(" after an exception: ");
      put(e.what());
    } catch (...) {
      put(" after an exception of unknown type");
    }
  } else {
    put(" without an active exception");
  }
  write_crash_trace(description);
  terminate_recorded.store(true);
  if (previous_terminate) previous_terminate();
  std::abort();
}

void on_fatal_signal(int signal, siginfo_t* info, void*) {
  static char description[160];
  RecordBuffer line;
  line.text("fatal signal ");
  line.decimal(static_cast<unsigned>(signal));
  line.text(" (");
  line.text(sigdescr_np(signal));
  line.text(") at address ");
  line.hex(reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr));
  const std::size_t n = std::min(line.size, sizeof(description) - 1);
  std::memcpy(description, line.bytes, n);
  description[n] = '\0';
  if (!(signal == SIGABRT && terminate_recorded.load())) write_crash_trace(description);
  // The previous handler runs as if this one had not been there: restore it and raise again.
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
    if (kFatalSignals[i] == signal) sigaction(signal, &previous_actions[i], nullptr);
  raise(signal);
}

}  // namespace

void install_crash_trace_hook() {
  if (installed.exchange(true)) return;
  // Loading the unwinder may allocate: do it now rather than in a crash.
  void* warm[1];
  backtrace(warm, 1);
  previous_terminate = std::set_terminate(on_terminate);
  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof(alternate_stack);
  sigaltstack(&stack, nullptr);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(kFatalSignals[i], &action, &previous_actions[i]);
  }
}

}  // namespace vorn::app
