// Fuzzes the DWG classes section of every version.
#include <cstddef>
#include <cstdint>

#include "dwg_fuzz_input.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/classes_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zaruziru;
  if (size < 1) return 0;
  auto in = fuzzing::section_input(data, size, kClassesSectionSentinel);
  auto classes = read_classes_section(in.section, in.version, in.maintenance_version, TextEncoding::ShiftJis);
  if (!classes) return 0;
  // Numbers below 500 belong to the fixed object types, so a class that carried one would be
  // confused with them: 499 traps, 500 passes.
  for (const auto& c : *classes)
    if (c.class_number < 500) __builtin_trap();
  return 0;
}
