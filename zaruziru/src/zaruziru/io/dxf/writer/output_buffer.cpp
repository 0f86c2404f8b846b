/*
 * Sends buffered bytes and oversized pieces to the descriptor through one retrying loop, so a
 * single stored error stops all later output.
 */
#include "zaruziru/io/dxf/writer/output_buffer.hpp"

#include <cerrno>

#include <unistd.h>

namespace zaruziru {

bool OutputBuffer::write_all(const char* bytes, std::size_t n) {
  if (error_) return false;
  while (n > 0) {
    const ssize_t done = ::write(fd_, bytes, n);
    if (done < 0) {
      // A signal interrupted the call before any byte went out, so the same range is tried again.
      if (errno == EINTR) continue;
      error_ = std::error_code(errno, std::generic_category());
      return false;
    }
    bytes += done;
    n -= static_cast<std::size_t>(done);
    flushed_ += static_cast<std::size_t>(done);
  }
  return true;
}

bool OutputBuffer::flush() {
  const bool written = write_all(data_, used_);
  // Emptied on failure too, since room() counts on free space after make_room().
  used_ = 0;
  return written;
}

void OutputBuffer::make_room() { flush(); }

void OutputBuffer::append_slow(const char* bytes, std::size_t n) {
  flush();
  if (n >= kCapacity) {
    // A piece as large as the whole buffer goes straight to the file.
    write_all(bytes, n);
    return;
  }
  std::memcpy(data_, bytes, n);
  used_ = n;
}

}  // namespace zaruziru
