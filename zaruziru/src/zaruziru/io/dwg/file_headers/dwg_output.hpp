#pragma once

#include <cstdint>
#include <span>
#include <system_error>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"

namespace zaruziru {

// Where a DWG file goes: appended in order, with the file header filled in at the start last.
class DwgOutput {
 public:
  virtual ~DwgOutput() = default;
  // Appends at the end.
  virtual CadResult<void> write(std::span<const std::uint8_t> bytes) = 0;
  // Replaces bytes already written at a position (the file header at offset 0).
  virtual CadResult<void> write_at(std::uint64_t position, std::span<const std::uint8_t> bytes) = 0;
  // The end of what was written so far.
  virtual std::uint64_t position() const = 0;
  // Room for about this many bytes in all, where the output holds them itself.
  virtual void reserve(std::uint64_t) {}
};

// The file in memory (the bytes form of tests and the benchmark).
class MemoryOutput final : public DwgOutput {
 public:
  CadResult<void> write(std::span<const std::uint8_t> bytes) override;
  CadResult<void> write_at(std::uint64_t position, std::span<const std::uint8_t> bytes) override;
  std::uint64_t position() const override { return bytes_.size(); }
  // Only reserved: the bytes never written take no memory, and the file is not moved as it grows.
  void reserve(std::uint64_t size) override { bytes_.reserve(static_cast<std::size_t>(size)); }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// An open file descriptor, written through an 8192-byte buffer; `write_at` uses pwrite.
class DescriptorOutput final : public DwgOutput {
 public:
  explicit DescriptorOutput(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }
  CadResult<void> write(std::span<const std::uint8_t> bytes) override;
  CadResult<void> write_at(std::uint64_t position, std::span<const std::uint8_t> bytes) override;
  std::uint64_t position() const override { return written_ + buffer_.size(); }
  CadResult<void> flush();

 private:
  static constexpr std::size_t kBufferSize = 8192;
  int fd_;
  std::uint64_t written_ = 0;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace zaruziru
