#pragma once

// The bits of entity records after their common entity data, by handle, as the file holds them: a
// record of another program's drawing and the record the writer made of it compare bit for bit.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "../support/object_map_entries.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "../support/dwg_drawing_sections.hpp"

namespace zaruziru::test_support {

// The records of the type code.
inline std::map<Handle, std::vector<bool>> entity_record_bits(const std::filesystem::path& path, std::uint16_t type) {
  std::map<Handle, std::vector<bool>> out;
  const auto s = drawing_sections(path);
  EXPECT_TRUE(s.has_value()) << path;
  if (!s) return out;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  for (const auto& [handle, offset] : section.object_map) {
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame || frame->type_code != type) continue;
    DwgObjectReader& r = frame->reader;
    r.read_common_entity_data(section, type);
    std::vector<bool>& bits = out[handle];
    while (r.data.position() < r.data_end && !r.ran_over()) bits.push_back(r.data.read_bit());
  }
  return out;
}

// The record of the handle; empty when the file has none.
inline std::vector<bool> entity_record_bits_of(const std::filesystem::path& path, Handle handle) {
  const auto s = drawing_sections(path);
  EXPECT_TRUE(s.has_value()) << path;
  if (!s) return {};
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  const auto offset = test_support::find_entry(section.object_map, handle);
  if (offset == section.object_map.end()) return {};
  auto frame = DwgObjectReader::read_record_frame(section, offset->second);
  if (!frame) return {};
  DwgObjectReader& r = frame->reader;
  r.read_common_entity_data(section, frame->type_code);
  std::vector<bool> bits;
  while (r.data.position() < r.data_end && !r.ran_over()) bits.push_back(r.data.read_bit());
  return bits;
}

// The same of written bytes, through a file of the test's own (named after the process too, as the
// same test may run in two processes at once).
inline std::map<Handle, std::vector<bool>> entity_record_bits(std::span<const std::uint8_t> bytes, std::uint16_t type,
                                                              const std::string& name) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name);
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto bits = entity_record_bits(path, type);
  std::filesystem::remove(path);
  return bits;
}

}  // namespace zaruziru::test_support

namespace zaruziru::test_support {

inline std::vector<bool> entity_record_bits_of(std::span<const std::uint8_t> bytes, Handle handle, const std::string& name) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name);
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto bits = entity_record_bits_of(path, handle);
  std::filesystem::remove(path);
  return bits;
}

}  // namespace zaruziru::test_support
