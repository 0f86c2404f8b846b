#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/objects/cad_object.hpp"

namespace zaruziru {

// One typed value of a FIELD object (its cached result or a named data value).
struct FieldValue {
  std::int32_t flags = 0;          // 93
  std::uint32_t data_type = 0;     // 90
  // data_type when it is one of the powers of two 1 to 512, else 0.
  std::uint32_t data_kind = 0;
  double real_value = 0.0;         // 140 or 91
  std::string string_value;        // 1
  std::vector<std::uint8_t> raw_bytes;  // 310
  std::int32_t integer_92 = 0;     // 92
  Vector3 point;                   // 11, 21, 31
  std::optional<Handle> object_handle;  // 330
  std::int32_t unit_type = 0;      // 94
  std::uint32_t unit_kind = 0;
  std::string format;              // 300
  std::string value_string;        // 302

  bool operator==(const FieldValue&) const = default;
};

struct FieldDataEntry {
  std::string key;  // 6
  FieldValue value;
  bool operator==(const FieldDataEntry&) const = default;
};

// FIELD: how to compute a text. The document also keeps the FieldRecord of each FIELD in its field
// map, the form the field evaluation reads.
class Field : public ObjectRecord<ObjectKind::Field, Field> {
 public:
  std::string evaluator_id;               // 1
  std::string field_code;                 // 2, then 3
  std::string format;                     // 4
  std::vector<Handle> child_fields;       // 360
  std::vector<Handle> objects;            // 331
  std::int32_t evaluation_options = 0;    // 91
  std::int32_t filing_options = 0;        // 92
  std::int32_t state_flags = 0;           // 94
  std::int32_t evaluation_status = 0;     // 95
  std::int32_t evaluation_error_code = 0;  // 96
  std::string evaluation_error_message;   // 300
  FieldValue value;
  std::vector<FieldDataEntry> data;       // 93 count, 6 key
  std::string value_format;               // 301
  std::int32_t value_format_length = 0;   // 98

  std::string_view dxf_name() const override { return "FIELD"; }
};

// FIELDLIST: the fields of the drawing.
class FieldList : public ObjectRecord<ObjectKind::FieldList, FieldList> {
 public:
  std::vector<Handle> fields;  // 330 under AcDbIdSet
  bool flag = false;           // 290

  std::string_view dxf_name() const override { return "FIELDLIST"; }
};

}  // namespace zaruziru
