#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zaruziru/embedded/compound_file/byte_chunk.hpp"

namespace zaruziru {

// A module stream: the bytes before the text offset (the compiled part, kept as is) and the
// compressed source text from the offset on, decoded.
struct VbaModuleStream {
  ByteChunks head;
  std::string text;
  std::string text_as_read;
  ByteChunks source_as_read;
  std::uint32_t text_offset = 0;
  std::uint32_t text_offset_as_read = 0;
  std::uint16_t code_page = 1252;
  std::uint16_t code_page_as_read = 1252;

  bool operator==(const VbaModuleStream&) const = default;
};

std::optional<VbaModuleStream> parse_vba_module_stream(std::span<const std::uint8_t> bytes, std::uint32_t text_offset,
                                                       std::uint16_t code_page);
// The source as read when text, code page and offset are unchanged; otherwise compressed anew.
std::vector<std::uint8_t> write_vba_module_stream(const VbaModuleStream& module);

}  // namespace zaruziru
