#include "zaruziru/io/file_bytes.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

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
    if (map != MAP_FAILED) {
      ::madvise(map, size, MADV_SEQUENTIAL);
      bytes->mapping_ = map;
      bytes->data_ = static_cast<const char*>(map);
      bytes->size_ = size;
      return std::shared_ptr<const FileBytes>(std::move(bytes));
    }
  }
  // Not mappable (a file system without mmap): read the size the file had when it was opened.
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

FileBytes::~FileBytes() {
  if (mapping_) ::munmap(mapping_, size_);
}

}  // namespace zaruziru
