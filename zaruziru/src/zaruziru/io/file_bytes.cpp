#include "zaruziru/io/file_bytes.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <system_error>

#include "zaruziru/io/read_heap.hpp"

namespace zaruziru {

namespace {

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) ::close(fd);
  }
};

CadError last_io_error() { return CadError::io(std::error_code(errno, std::system_category())); }

// A file another program shortens while it is read takes the mapped pages past its new end with it,
// and touching one ends the process with SIGBUS. Every live mapping is listed here; a fault inside
// one maps a page of zeros over the missing page and marks the mapping, so the read goes on over
// zeros to its end and its result is refused. A fault anywhere else goes to the handler that was
// there before (the sanitizers' report, or the default end of the process).
struct MappingGuard {
  std::atomic<bool> claimed{false};
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> shortened{false};
};
constexpr std::size_t kMappingGuards = 256;
std::array<MappingGuard, kMappingGuards> mapping_guards;
struct sigaction bus_handler_before {};
std::uintptr_t guard_page_size = 4096;

void on_bus_fault(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (MappingGuard& guard : mapping_guards) {
    const std::uintptr_t begin = guard.begin.load(std::memory_order_acquire);
    if (begin == 0 || address < begin || address >= guard.end.load(std::memory_order_acquire)) continue;
    // The raw call: nothing between the handler and the kernel may allocate or take a lock.
    const long zeros = ::syscall(SYS_mmap, address & ~(guard_page_size - 1), guard_page_size, PROT_READ,
                                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros == -1) break;
    guard.shortened.store(true, std::memory_order_release);
    return;
  }
  if ((bus_handler_before.sa_flags & SA_SIGINFO) && bus_handler_before.sa_sigaction != nullptr) {
    bus_handler_before.sa_sigaction(signal, info, context);
    return;
  }
  if (!(bus_handler_before.sa_flags & SA_SIGINFO) && bus_handler_before.sa_handler != SIG_DFL &&
      bus_handler_before.sa_handler != SIG_IGN) {
    bus_handler_before.sa_handler(signal);
    return;
  }
  // Nothing was there before: the default action ends the process, for a fault (which repeats on
  // return) as for a signal sent to it.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigaction(SIGBUS, &fallback, nullptr);
  ::raise(signal);
}

void install_bus_fault_handler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    guard_page_size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = on_bus_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &bus_handler_before);
  });
}

// The slot of a new mapping, or -1 when every slot is taken (the file is then read, not mapped).
int guard_mapping(const void* data, std::size_t size) {
  install_bus_fault_handler();
  for (std::size_t i = 0; i < kMappingGuards; ++i) {
    MappingGuard& guard = mapping_guards[i];
    bool expected = false;
    if (!guard.claimed.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) continue;
    guard.shortened.store(false, std::memory_order_relaxed);
    guard.end.store(reinterpret_cast<std::uintptr_t>(data) + size, std::memory_order_release);
    guard.begin.store(reinterpret_cast<std::uintptr_t>(data), std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

void release_guard(int slot) {
  MappingGuard& guard = mapping_guards[static_cast<std::size_t>(slot)];
  guard.begin.store(0, std::memory_order_release);
  guard.end.store(0, std::memory_order_release);
  guard.claimed.store(false, std::memory_order_release);
}

}  // namespace

CadError shortened_while_read_error() { return CadError::io("the file was shortened by another program while it was read"); }

CadResult<std::shared_ptr<const FileBytes>> FileBytes::open(const std::filesystem::path& path) {
  // The thread that opens a drawing builds much of its document: its heap too, where the program
  // prepared its heap for reading (once per thread).
  prepare_thread_heap_for_reading();
  // Whatever a caller checked about the path before, another file may stand there by now: the file
  // is opened without blocking and taken only when it is a regular file, so that a FIFO or a device
  // fails at once instead of hanging the read or feeding it without end.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(last_io_error());
  FdCloser closer{fd};
  return of_descriptor(fd);
}

CadResult<std::shared_ptr<const FileBytes>> FileBytes::of_descriptor(int fd) {
  prepare_thread_heap_for_reading();
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::unexpected(last_io_error());
  if (S_ISDIR(st.st_mode)) return std::unexpected(CadError::io(std::make_error_code(std::errc::is_a_directory)));
  if (!S_ISREG(st.st_mode) || st.st_size < 0) return std::unexpected(CadError::io("not a regular file"));
  // A regular file never blocks; clearing the flag keeps short reads out of the loop below.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

  std::shared_ptr<FileBytes> bytes(new FileBytes());
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size > 0) {
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    const int slot = map != MAP_FAILED ? guard_mapping(map, size) : -1;
    if (map != MAP_FAILED && slot < 0) ::munmap(map, size);
    if (slot >= 0) {
      ::madvise(map, size, MADV_SEQUENTIAL);
      bytes->mapping_ = map;
      bytes->guard_slot_ = slot;
      bytes->data_ = static_cast<const char*>(map);
      bytes->size_ = size;
      return std::shared_ptr<const FileBytes>(std::move(bytes));
    }
  }
  // Not mappable (a file system without mmap, or too many mappings at once): read the size the file
  // had when it was opened.
  std::vector<char>& buf = bytes->buffer_;
  buf.resize(size);
  std::size_t used = 0;
  while (used < size) {
    const ssize_t n = ::pread(fd, buf.data() + used, size - used, static_cast<off_t>(used));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(last_io_error());
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  buf.resize(used);
  bytes->data_ = buf.data();
  bytes->size_ = buf.size();
  return std::shared_ptr<const FileBytes>(std::move(bytes));
}

void FileBytes::release_before(std::size_t offset) const {
  if (!mapping_ || offset > size_) return;
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::size_t end = offset / page * page;
  if (end <= released_) return;
  ::madvise(static_cast<char*>(mapping_) + released_, end - released_, MADV_DONTNEED);
  released_ = end;
}

bool FileBytes::shortened_while_read() const {
  return guard_slot_ >= 0 && mapping_guards[static_cast<std::size_t>(guard_slot_)].shortened.load(std::memory_order_acquire);
}

FileBytes::~FileBytes() {
  if (guard_slot_ >= 0) release_guard(guard_slot_);
  if (mapping_) ::munmap(mapping_, size_);
}

}  // namespace zaruziru
