// Fuzzes the binary pair reader: the sentinel is put in front of the input so that the pairs are
// reached; the first input byte chooses one- or two-byte codes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zaruziru/io/dxf/reader/dxf_binary_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(zaruziru::kBinaryDxfSentinel);
  bytes.append(reinterpret_cast<const char*>(data), size);
  auto opened = zaruziru::DxfBinaryReader::open(bytes);
  if (!opened) return 0;
  auto& reader = **opened;
  for (std::size_t n = 0; n < 100000; ++n) {
    if (n % 7 == 3) (void)reader.peek_pair();
    auto next = reader.read_pair();
    if (!next || !*next) break;
    (void)(*next)->value_text();
    (void)reader.location();
  }
  (void)reader.reset();
  (void)reader.read_pair();
  return 0;
}
