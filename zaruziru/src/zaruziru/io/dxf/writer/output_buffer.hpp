#pragma once

#include <cstddef>
#include <cstring>
#include <system_error>

namespace zaruziru {

// The 8192-byte buffer in front of an output file. Value writers format straight into its free
// space (room, then commit_to) or append pieces; only a piece that does not fit the free space
// writes the buffer out. The first write error is kept: from then on bytes are dropped, so that
// nothing after a failed piece reaches the file, and callers ask failed() once per record.
class OutputBuffer {
 public:
  static constexpr std::size_t kCapacity = 8192;

  // Writes to the descriptor; the caller owns it and keeps it open while the buffer lives.
  explicit OutputBuffer(int fd) noexcept : fd_(fd) {}
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // A place for n bytes (n at most kCapacity); the bytes count once commit_to is called with the
  // end of what was written there.
  char* room(std::size_t n) {
    if (kCapacity - used_ < n) make_room();
    return data_ + used_;
  }
  void commit_to(char* end) noexcept { used_ = static_cast<std::size_t>(end - data_); }

  void append(const char* bytes, std::size_t n) {
    if (n == 0) return;
    if (kCapacity - used_ >= n) {
      std::memcpy(data_ + used_, bytes, n);
      used_ += n;
      return;
    }
    append_slow(bytes, n);
  }
  void append(char c) { *room(1) = c, ++used_; }

  // Writes out what the buffer holds. False once any write has failed.
  bool flush();

  bool failed() const noexcept { return static_cast<bool>(error_); }
  const std::error_code& error() const noexcept { return error_; }
  // Bytes handed to the file so far plus those waiting in the buffer.
  std::size_t bytes_written() const noexcept { return flushed_ + used_; }

 private:
  void make_room();
  void append_slow(const char* bytes, std::size_t n);
  bool write_all(const char* bytes, std::size_t n);

  int fd_;
  std::size_t used_ = 0;
  std::size_t flushed_ = 0;
  std::error_code error_;
  char data_[kCapacity];
};

}  // namespace zaruziru
