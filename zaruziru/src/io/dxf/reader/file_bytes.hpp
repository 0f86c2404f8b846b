#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "document/cad_error.hpp"

namespace zaruziru {

// The bytes of one drawing file, memory-mapped (or read whole where mapping is not possible).
// The one owner of the bytes that the pair readers view.
class FileBytes {
 public:
  static CadResult<std::shared_ptr<const FileBytes>> open(const std::filesystem::path& path);

  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  std::string_view view() const { return {data_, size_}; }
  std::size_t size() const { return size_; }

 private:
  FileBytes() = default;

  const char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;
  std::vector<char> buffer_;
};

}  // namespace zaruziru
