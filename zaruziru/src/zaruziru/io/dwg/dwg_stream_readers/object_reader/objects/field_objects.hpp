#pragma once

// FIELD and FIELDLIST records: the fields of texts and tables and the list of a drawing's fields.

#include <cstdint>
#include <string>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/table_content.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

struct DwgFieldChildData {
  std::string key;
  DwgCellValue value;

  bool operator==(const DwgFieldChildData&) const = default;
};

struct DwgField {
  std::string evaluator_id;
  std::string field_code;
  std::string format;  // up to AC1018
  std::int32_t evaluation_option_flags = 0;
  std::int32_t filing_option_flags = 0;
  std::int32_t field_state_flags = 0;
  std::int32_t evaluation_status_flags = 0;
  std::int32_t evaluation_error_code = 0;
  std::string evaluation_error_message;
  DwgCellValue value;
  std::string value_string;
  std::int32_t value_string_length = 0;
  std::vector<DwgFieldChildData> child_data;  // at most 20,000
  std::vector<Handle> child_fields;           // at most 20,000
  std::vector<Handle> field_objects;          // at most 20,000
};

struct DwgFieldList {
  std::vector<Handle> fields;  // at most 20,000
  bool unnamed_flag = false;
};

DwgField read_field(DwgObjectReader& r, std::uint8_t family);
DwgFieldList read_field_list(DwgObjectReader& r);

}  // namespace zaruziru
