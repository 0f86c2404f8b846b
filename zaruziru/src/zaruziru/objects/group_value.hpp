#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// One typed group value of a record's value list (XRECORD data, stored values of registered-class
// and line-style records, evaluation values): the group code and the value.
struct GroupValue {
  enum class Kind : std::uint8_t { Text, Double, Int16, Int32, Int64, Byte, Bool, Handle, Point, Binary };

  std::int32_t code = 0;  // for a point, the code of its x value
  std::variant<std::string, double, std::int16_t, std::int32_t, std::int64_t, std::uint8_t, bool, Handle, Vector3,
               std::vector<std::uint8_t>>
      value;

  Kind kind() const { return static_cast<Kind>(value.index()); }
  const std::string* as_text() const { return std::get_if<std::string>(&value); }
  const double* as_double() const { return std::get_if<double>(&value); }
  const std::int16_t* as_int16() const { return std::get_if<std::int16_t>(&value); }
  const std::int32_t* as_int32() const { return std::get_if<std::int32_t>(&value); }
  const std::int64_t* as_int64() const { return std::get_if<std::int64_t>(&value); }
  const std::uint8_t* as_byte() const { return std::get_if<std::uint8_t>(&value); }
  const bool* as_bool() const { return std::get_if<bool>(&value); }
  const Handle* as_handle() const { return std::get_if<Handle>(&value); }
  Handle* as_handle() { return std::get_if<Handle>(&value); }
  const Vector3* as_point() const { return std::get_if<Vector3>(&value); }
  const std::vector<std::uint8_t>* as_binary() const { return std::get_if<std::vector<std::uint8_t>>(&value); }

  bool operator==(const GroupValue&) const = default;
};

// How an object reference is held, from the group-code range of its value.
enum class ReferenceKind : std::uint8_t { SoftPointer, HardPointer, SoftOwner, HardOwner };

// One object reference of a record's reference list.
struct ObjectReference {
  Handle handle;
  ReferenceKind kind = ReferenceKind::SoftPointer;
  bool operator==(const ObjectReference&) const = default;
};

// A raw group pair kept as read (code and text).
struct RawGroupPair {
  std::int32_t code = 0;
  std::string text;
  bool operator==(const RawGroupPair&) const = default;
};

}  // namespace zaruziru
