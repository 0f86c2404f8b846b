#pragma once

// The records of a DWG file as its bytes hold them, decoded one by one with the library's record
// readers, without the document builder: the VPORT entries, the block headers and, of the entity
// records, their common data (the links to their neighbours among it) and the handles an INSERT
// names after its body. A file of another program and a file the writer made compare field by field.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/insert_viewport_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/block_header.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/view_entries.hpp"
#include "../support/dwg_drawing_sections.hpp"

namespace zaruziru::test_support {

struct FileEntity {
  std::uint16_t type = 0;
  DwgEntityCommon common;
  // INSERT and MINSERT: the handles that follow the block header in the handle stream (before
  // AC1018 the first and last attribute, then the SEQEND).
  std::vector<Handle> sub_records;
};

struct FileRecords {
  CadVersion version = CadVersion::Unknown;
  std::map<Handle, DwgVportEntry> vports;
  std::map<Handle, DwgBlockHeader> block_headers;
  std::map<Handle, FileEntity> entities;  // types 2 (ATTRIB), 6 (SEQEND), 7 (INSERT) and 8 (MINSERT)
};

inline constexpr std::uint16_t kVportRecord = 0x41;
inline constexpr std::uint16_t kBlockHeaderRecord = 0x31;
inline constexpr std::uint16_t kAttribRecord = 2;
inline constexpr std::uint16_t kSeqendRecord = 6;
inline constexpr std::uint16_t kInsertRecord = 7;
inline constexpr std::uint16_t kMInsertRecord = 8;

inline std::optional<FileRecords> file_records(const std::filesystem::path& path) {
  const auto s = drawing_sections(path);
  if (!s) return std::nullopt;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  FileRecords out;
  out.version = s->version;
  for (const auto& [handle, offset] : section.object_map) {
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame) continue;
    DwgObjectReader& r = frame->reader;
    const std::uint16_t type = frame->type_code;
    if (type == kVportRecord) {
      r.read_common_object_data(section, type);
      out.vports[handle] = read_vport_entry(r, r.family());
    } else if (type == kBlockHeaderRecord) {
      r.read_common_object_data(section, type);
      out.block_headers[handle] = read_block_header(r, r.family());
    } else if (type == kAttribRecord || type == kSeqendRecord || type == kInsertRecord || type == kMInsertRecord) {
      FileEntity e;
      e.type = type;
      e.common = r.read_common_entity_data(section, type);
      if (type == kInsertRecord || type == kMInsertRecord) {
        const DwgInsert insert = type == kInsertRecord ? read_insert(r, r.family()) : read_minsert(r, r.family()).insert;
        if (insert.has_attributes) {
          const std::size_t count = r.family() >= 2 ? insert.owned_count + 1 : 3;
          for (std::size_t i = 0; i < count && !r.ran_over(); ++i) e.sub_records.push_back(r.read_handle());
        }
      }
      out.entities[handle] = std::move(e);
    }
  }
  return out;
}

// The records of written bytes, through a file of the test's own (named after the process too, as
// the same test may run in two processes at once).
inline FileRecords file_records(std::span<const std::uint8_t> bytes, const std::string& name) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name);
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto records = file_records(path);
  std::filesystem::remove(path);
  EXPECT_TRUE(records.has_value()) << name;
  return records ? std::move(*records) : FileRecords{};
}

}  // namespace zaruziru::test_support
