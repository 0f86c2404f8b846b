// Fuzzed MTEXT contents turned into plain text: never reads past the input, never grows it by more
// than one byte per input byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "previewer/path/mtext_plain_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view contents(reinterpret_cast<const char*>(data), size);
  const std::string plain = vorn::previewer::path::mtext_plain_text(contents);
  if (plain.size() > contents.size()) std::abort();
  return 0;
}
