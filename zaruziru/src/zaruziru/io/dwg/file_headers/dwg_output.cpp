/*
 * Carries the bytes of a DWG file into a vector or to a file descriptor. The descriptor form
 * gathers small writes in a buffer and empties it when the next piece would not fit; a piece at
 * least as large as the buffer then goes straight out. Destruction does not flush, so the last
 * call on it has to be flush or write_at.
 */
#include "zaruziru/io/dwg/file_headers/dwg_output.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace zaruziru {

namespace {

CadError io_error() { return CadError::io(std::error_code(errno, std::generic_category())); }

CadResult<void> write_all(int fd, const std::uint8_t* data, std::size_t n) {
  // write may take fewer bytes than asked, so the loop goes on from where it stopped; an
  // interrupted call is repeated.
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(io_error());
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return {};
}

}  // namespace

CadResult<void> MemoryOutput::write(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return {};
}

CadResult<void> MemoryOutput::write_at(std::uint64_t position, std::span<const std::uint8_t> bytes) {
  // A range that passes the end grows the vector, with zeros in any gap.
  if (position + bytes.size() > bytes_.size()) bytes_.resize(position + bytes.size());
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(position));
  return {};
}

CadResult<void> DescriptorOutput::flush() {
  if (buffer_.empty()) return {};
  auto r = write_all(fd_, buffer_.data(), buffer_.size());
  written_ += buffer_.size();
  buffer_.clear();
  return r;
}

CadResult<void> DescriptorOutput::write(std::span<const std::uint8_t> bytes) {
  if (buffer_.size() + bytes.size() > kBufferSize) {
    if (auto r = flush(); !r) return r;
    if (bytes.size() >= kBufferSize) {
      auto r = write_all(fd_, bytes.data(), bytes.size());
      written_ += bytes.size();
      return r;
    }
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return {};
}

CadResult<void> DescriptorOutput::write_at(std::uint64_t position, std::span<const std::uint8_t> bytes) {
  // Buffered bytes go out first, so the range to replace is already in the file. pwrite leaves the
  // descriptor's offset alone, and later appends continue at the end.
  if (auto r = flush(); !r) return r;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t w = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(position + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(io_error());
    }
    done += static_cast<std::size_t>(w);
  }
  return {};
}

}  // namespace zaruziru
