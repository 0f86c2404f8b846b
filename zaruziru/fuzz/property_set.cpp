// Fuzzes the OLE property set reader and writer: what is read writes to a stream that reads again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "zaruziru/embedded/compound_file/property_set.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto set = zaruziru::parse_property_set_stream(std::span<const std::uint8_t>(data, size));
  if (!set) return 0;
  auto written = zaruziru::write_property_set_stream(*set);
  auto again = zaruziru::parse_property_set_stream(written);
  if (!again) __builtin_trap();
  if (zaruziru::write_property_set_stream(*again) != zaruziru::write_property_set_stream(
                                                          *zaruziru::parse_property_set_stream(
                                                              zaruziru::write_property_set_stream(*again))))
    __builtin_trap();
  return 0;
}
