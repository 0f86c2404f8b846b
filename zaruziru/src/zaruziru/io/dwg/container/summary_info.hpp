#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "zaruziru/document/document.hpp"

namespace zaruziru {

// A cursor over the bytes of the summary-information section.
struct SummaryCursor {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;

  std::size_t remaining() const { return bytes.size() - position; }
};

// One string: a 16-bit length, then that many 8-bit characters (UTF-8) or UTF-16LE units when wide.
// Takes what is there, replaces what does not decode with U+FFFD and drops trailing NULs. Never fails.
std::string read_summary_string(SummaryCursor& cursor, bool wide);

// Eight strings (title to hyperlink base), 24 bytes of dates not read, then at most 256 custom
// properties. A short section gives empty strings and fewer properties.
SummaryInfo read_summary_info(std::span<const std::uint8_t> section, bool wide);

}  // namespace zaruziru
