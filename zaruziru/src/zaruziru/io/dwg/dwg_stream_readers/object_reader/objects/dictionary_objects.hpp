#pragma once

// DICTIONARY, ACDBDICTIONARYWDFLT (a dictionary with a default entry) and DICTIONARYVAR records.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgDictionaryEntry {
  std::string name;
  Handle object;

  bool operator==(const DwgDictionaryEntry&) const = default;
};

struct DwgDictionary {
  std::vector<DwgDictionaryEntry> entries;  // in reading order
  std::int16_t cloning_flag = 0;            // 0 when not read
  bool hard_owner = false;                  // false when not read
};

struct DwgDictionaryWithDefault {
  std::vector<DwgDictionaryEntry> entries;
  std::int16_t cloning_flag = 0;
  bool hard_owner = false;
  Handle default_entry;
};

struct DwgDictionaryVar {
  std::uint8_t schema = 0;
  std::string value;
};

// The name cut at its first control character; AC1012 and AC1014 names also at the first
// character above 126 (their names are plain ASCII).
std::string truncate_entry_name(std::string_view name, CadVersion version);

DwgDictionary read_dictionary(DwgObjectReader& r, std::uint8_t family);
DwgDictionaryWithDefault read_dictionary_with_default(DwgObjectReader& r);
DwgDictionaryVar read_dictionary_var(DwgObjectReader& r);

}  // namespace zaruziru
