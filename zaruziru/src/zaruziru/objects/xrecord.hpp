#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/objects/cad_object.hpp"
#include "zaruziru/objects/group_value.hpp"

namespace zaruziru {

// XRECORD: an application's free-form list of typed group values.
class XRecord : public ObjectRecord<ObjectKind::XRecord, XRecord> {
 public:
  // The name under which a dictionary lists the record (set by Document::name_xrecords).
  std::string name;
  std::vector<GroupValue> values;
  // The handles among the values (codes 330-369) with the kind of their code range.
  std::vector<ObjectReference> references;
  // The bytes of all binary values, concatenated in order.
  std::vector<std::uint8_t> binary_data;
  std::uint8_t cloning_flag = 0;  // 280
  bool all_values_recognised = true;
  // DWG: the raw bytes of the whole record (empty when not read from DWG).
  std::vector<std::uint8_t> dwg_data;
  // DWG: the record's data block as read, every item of it, also those after the first that did not
  // decode. A save writes it again while the values are still the ones it holds.
  std::vector<std::uint8_t> dwg_block;
  bool decoded_from_dwg = false;
  // CadVersion value of the drawing it was read from; 255 when none.
  std::uint8_t source_version = 255;

  std::string_view dxf_name() const override { return "XRECORD"; }
};

}  // namespace zaruziru
