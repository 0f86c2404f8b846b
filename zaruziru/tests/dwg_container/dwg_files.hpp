#pragma once

// The DWG test drawings and a reader over their bytes.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru::test_support {

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A reader over bytes the caller keeps alive.
inline DwgReader reader_over(const std::vector<std::uint8_t>& bytes, bool recovery = false) {
  DwgReader reader;
  reader.data = bytes;
  reader.recovery = recovery;
  return reader;
}

// A reader that keeps the bytes itself.
inline DwgReader reader_over(std::vector<std::uint8_t>&& bytes, bool recovery = false) {
  auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  DwgReader reader = reader_over(*owned, recovery);
  reader.owner = std::move(owned);
  return reader;
}

}  // namespace zaruziru::test_support
