#pragma once

// The body of BLOCK_HEADER entries: the block records of *Model_Space, *Paper_Space and every
// user or anonymous block, with the handles of their entities, inserts and layout.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgBlockHeader {
  std::string name;
  bool anonymous = false;
  bool has_attributes = false;
  bool is_xref = false;
  bool xref_overlaid = false;
  std::optional<bool> loaded;                    // from AC1015
  std::optional<std::uint32_t> owned_count;      // from AC1018, not for external references; 0..100,000
  Vector3 base_point;
  std::string xref_path;
  std::vector<std::uint8_t> insert_count_bytes;  // one non-zero byte per insert handle
  std::string description;
  // From AC1015: the preview size as read, and its bytes; a preview longer than 100,000 bytes is
  // passed over whole and not kept.
  std::optional<std::uint32_t> preview_size;
  std::vector<std::uint8_t> preview_data;
  std::optional<std::int16_t> insert_units;  // from AC1021
  bool explodable = false;
  std::uint8_t block_scaling = 0;
  bool explodable_and_scaling_present = false;  // true from AC1021
  Handle first_handle;  // stored as read
  Handle block_entity;
  std::vector<Handle> owned_entities;
  Handle endblk_entity;
  std::vector<Handle> inserts;
  std::optional<Handle> layout;  // from AC1015
};

DwgBlockHeader read_block_header(DwgObjectReader& r, std::uint8_t family);

}  // namespace zaruziru
