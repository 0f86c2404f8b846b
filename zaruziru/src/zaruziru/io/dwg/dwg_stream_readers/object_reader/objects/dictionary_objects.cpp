#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dictionary_objects.hpp"

#include <algorithm>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

// A count read as BL, made safe before the entries are reserved: each entry has a handle.
std::vector<DwgDictionaryEntry> read_entries(DwgObjectReader& r, std::int32_t count) {
  const std::size_t n = record_lists::handle_count(r, count);
  std::vector<DwgDictionaryEntry> entries;
  entries.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    DwgDictionaryEntry entry;
    // The cut looks at the name as stored: a character written as an escape of the code page is
    // ASCII there, and decoded after the cut.
    entry.name = truncate_entry_name(r.read_text_with_escapes(), r.version);
    if (r.version < CadVersion::AC1021) entry.name = decode_code_page_escapes(entry.name);
    entry.object = r.read_handle();
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

std::string truncate_entry_name(std::string_view name, CadVersion version) {
  const bool ascii_only = version <= CadVersion::AC1014;
  // UTF-8 bytes: every character above 126 starts with a byte above 126.
  const auto end = std::find_if(name.begin(), name.end(), [ascii_only](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || (ascii_only && byte > 126);
  });
  return std::string(name.begin(), end);
}

DwgDictionary read_dictionary(DwgObjectReader& r, std::uint8_t family) {
  DwgDictionary d;
  const std::int32_t count = r.data.read_bit_long_signed();
  if (since(family, R2000)) d.cloning_flag = r.data.read_bit_short_signed();
  // AC1014 keeps an unnamed byte here, which fills the same flag.
  if (r.version >= CadVersion::AC1014) d.hard_owner = r.data.read_raw_char() != 0;
  d.entries = read_entries(r, count);
  return d;
}

DwgDictionaryWithDefault read_dictionary_with_default(DwgObjectReader& r) {
  DwgDictionaryWithDefault d;
  const std::int32_t count = r.data.read_bit_long_signed();
  d.cloning_flag = r.data.read_bit_short_signed();
  d.hard_owner = r.data.read_raw_char() != 0;
  d.entries = read_entries(r, count);
  d.default_entry = r.read_handle();
  return d;
}

DwgDictionaryVar read_dictionary_var(DwgObjectReader& r) {
  DwgDictionaryVar v;
  v.schema = r.data.read_raw_char();
  v.value = r.read_text();
  return v;
}

}  // namespace zaruziru
