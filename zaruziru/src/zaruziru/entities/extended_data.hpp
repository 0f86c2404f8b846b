#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// The fourteen kinds of extended-data value, in their fixed order (the order is the kind's number).
enum class ExtendedDataKind : std::uint8_t {
  String,             // 1000
  ControlString,      // 1002, "{" or "}"
  LayerName,          // 1003
  BinaryData,         // 1004
  Handle,             // 1005
  Point,              // 1010
  WorldPosition,      // 1011
  WorldDisplacement,  // 1012
  WorldDirection,     // 1013
  Real,               // 1040
  Distance,           // 1041
  ScaleFactor,        // 1042
  Integer16,          // 1070
  Integer32,          // 1071
};

// DXF group code of a kind (the X code for the point kinds).
std::int32_t dxf_code_of(ExtendedDataKind kind);

struct ExtendedDataValue {
  ExtendedDataKind kind = ExtendedDataKind::String;
  std::variant<std::string, std::vector<std::uint8_t>, Handle, Vector3, double, std::int16_t, std::int32_t> value;

  static ExtendedDataValue string(std::string s) { return {ExtendedDataKind::String, std::move(s)}; }
  static ExtendedDataValue control_string(std::string s) { return {ExtendedDataKind::ControlString, std::move(s)}; }
  static ExtendedDataValue layer_name(std::string s) { return {ExtendedDataKind::LayerName, std::move(s)}; }
  static ExtendedDataValue binary(std::vector<std::uint8_t> b) { return {ExtendedDataKind::BinaryData, std::move(b)}; }
  static ExtendedDataValue handle(Handle h) { return {ExtendedDataKind::Handle, h}; }
  // kind must be one of the four point kinds.
  static ExtendedDataValue point(ExtendedDataKind kind, Vector3 p) { return {kind, p}; }
  // kind must be Real, Distance or ScaleFactor.
  static ExtendedDataValue real(ExtendedDataKind kind, double d) { return {kind, d}; }
  static ExtendedDataValue int16(std::int16_t v) { return {ExtendedDataKind::Integer16, v}; }
  static ExtendedDataValue int32(std::int32_t v) { return {ExtendedDataKind::Integer32, v}; }

  const std::string* as_text() const { return std::get_if<std::string>(&value); }
  const std::vector<std::uint8_t>* as_bytes() const { return std::get_if<std::vector<std::uint8_t>>(&value); }
  const Handle* as_handle() const { return std::get_if<Handle>(&value); }
  const Vector3* as_point() const { return std::get_if<Vector3>(&value); }
  const double* as_real() const { return std::get_if<double>(&value); }
  const std::int16_t* as_int16() const { return std::get_if<std::int16_t>(&value); }
  const std::int32_t* as_int32() const { return std::get_if<std::int32_t>(&value); }

  bool operator==(const ExtendedDataValue&) const = default;
};

struct ExtendedDataRecord {
  std::string application_name;  // DXF 1001
  std::vector<ExtendedDataValue> values;

  bool operator==(const ExtendedDataRecord&) const = default;
};

// A block of extended data kept undecoded as a DWG record held it, for writing back to DWG.
struct RawExtendedDataBlock {
  Handle application;
  std::vector<std::uint8_t> bytes;

  bool operator==(const RawExtendedDataBlock&) const = default;
};

// Extended data (XData) of one entity, table entry or object.
struct ExtendedData {
  std::vector<ExtendedDataRecord> records;
  std::vector<RawExtendedDataBlock> raw_blocks;

  bool empty() const { return records.empty() && raw_blocks.empty(); }
  // First record whose application name equals the name exactly.
  const ExtendedDataRecord* find(std::string_view application_name) const;
  ExtendedDataRecord* find(std::string_view application_name);

  bool operator==(const ExtendedData&) const = default;
};

}  // namespace zaruziru
