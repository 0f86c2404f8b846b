// Fuzzes the ASCII pair reader: every pair, error and end of stream, with an encoding switch halfway.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zaruziru/io/dxf/reader/dxf_text_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zaruziru::DxfTextReader reader(bytes);
  int errors = 0;
  for (std::size_t n = 0; n < 100000; ++n) {
    if (n == 8) reader.set_encoding(zaruziru::TextEncoding::Windows1251);
    if (n % 7 == 3) (void)reader.peek_pair();
    auto next = reader.read_pair();
    if (!next) {
      if (++errors > 64) break;
      continue;
    }
    if (!*next) break;
    const zaruziru::DxfPair& pair = **next;
    (void)pair.trimmed_text();
    (void)reader.location();
    if (n % 5 == 1) reader.push_back(pair);
  }
  (void)reader.reset();
  (void)reader.read_pair();
  return 0;
}
