#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/section_buffer.hpp"
#include "zaruziru/io/dwg/file_headers/dwg_output.hpp"

namespace zaruziru {

// The sections of an AC1012 to AC1015 file in file order, with the locator records of its header.
class Ac15SectionList {
 public:
  struct Entry {
    std::string name;
    std::optional<std::uint8_t> record_number;
    std::optional<SectionBuffer> data;
  };

  explicit Ac15SectionList(CadVersion version);

  std::uint16_t code_page = 30;
  std::uint8_t maintenance_version = 15;

  // Stores a section's bytes; a name the version does not hold is dropped.
  void set_data(std::string_view name, SectionBuffer bytes);
  void set_data(std::string_view name, std::span<const std::uint8_t> bytes) {
    set_data(name, SectionBuffer(bytes.begin(), bytes.end()));
  }
  // The file offset of the objects section, counting the sections stored before it.
  std::uint64_t objects_offset() const;
  // The end of the file with the sections stored so far.
  std::uint64_t file_size() const;
  CadVersion version() const { return version_; }
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t header_size() const;

 private:
  CadVersion version_;
  std::vector<Entry> entries_;
};

// The file header with its locator records, then every stored section in list order.
CadResult<void> write_file_header_ac15(const Ac15SectionList& list, DwgOutput& out);

}  // namespace zaruziru
