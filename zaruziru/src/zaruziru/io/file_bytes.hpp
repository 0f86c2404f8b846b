#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"

namespace zaruziru {

// The bytes of one drawing file, memory-mapped (or read whole where mapping is not possible).
// The one owner of the bytes that the DXF pair readers and the DWG reader view. Only a regular
// file opens; anything else (a folder, a FIFO, a device) is an I/O error at once.
class FileBytes {
 public:
  static CadResult<std::shared_ptr<const FileBytes>> open(const std::filesystem::path& path);
  // The same for a file the caller opened and keeps open for the call: the bytes stay readable
  // after the descriptor is closed.
  static CadResult<std::shared_ptr<const FileBytes>> of_descriptor(int fd);

  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  std::string_view view() const { return {data_, size_}; }

  // Lets the system drop the mapped pages before the offset from this process's resident memory.
  // The bytes stay readable (a later access reads them from the file again), so views into them
  // remain valid; a read that moves forward calls this to keep only a window of the file resident.
  void release_before(std::size_t offset) const;
  std::size_t size() const { return size_; }

  // Whether another program shortened the file while its mapping was read: the pages past the new
  // end read as zeros, so what was read from them is not the drawing. A reader that finishes over
  // such bytes refuses its result with `shortened_while_read_error()`.
  bool shortened_while_read() const;

 private:
  FileBytes() = default;

  const char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;
  // The mapping's entry in the list the fault handler searches; none for bytes read into the buffer.
  int guard_slot_ = -1;
  mutable std::size_t released_ = 0;
  std::vector<char> buffer_;
};

// The I/O error of a read whose file was shortened under it.
CadError shortened_while_read_error();

}  // namespace zaruziru
