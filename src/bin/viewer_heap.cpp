#include "bin/viewer_heap.hpp"

#include <filesystem>
#include <system_error>

namespace vorn::app {

bool viewer_heap_pays_off(const std::optional<std::string>& file) {
  if (!file) return false;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(*file, ec);
  return !ec && size >= kPreparedHeapFileBytes;
}

}  // namespace vorn::app
