/*
 * Turns lists of variant-held values and of handle references back into group pairs on a
 * DxfStreamWriter. Both value writers visit the variant and choose the stream call at compile time
 * from the held type, so the stored group code never decides how a value is formatted. The first
 * writer also tracks the open subclass from entry to entry, while the second keeps no state
 * between values. The two handle lists share one code table, which the enum form reaches through
 * its kind number.
 */
#include "zaruziru/io/dxf/writer/records/group_values.hpp"

#include <type_traits>

namespace zaruziru {

void write_group_value_list(DxfStreamWriter& w, std::span<const RegisteredClassEntry> values,
                            std::string_view marker_in_force) {
  std::string_view current = marker_in_force;
  for (const RegisteredClassEntry& entry : values) {
    if (entry.text != current) {
      // An empty subclass writes no marker but still becomes the current one, so the run A, empty,
      // A writes the marker A twice.
      if (!entry.text.empty()) w.write_string(100, entry.text);
      current = entry.text;
    }
    const std::int32_t code = entry.group_code;
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // The match is on the exact type, and whatever no branch names is treated as bytes. An
          // alternative added to the variant therefore needs its own branch here.
          if constexpr (std::is_same_v<T, std::string>) w.write_string(code, v);
          else if constexpr (std::is_same_v<T, bool>) w.write_bool(code, v);
          else if constexpr (std::is_same_v<T, std::uint8_t>) w.write_byte(code, v);
          else if constexpr (std::is_same_v<T, std::int16_t>) w.write_i16(code, v);
          else if constexpr (std::is_same_v<T, std::int32_t>) w.write_i32(code, v);
          else if constexpr (std::is_same_v<T, std::int64_t>) w.write_i64(code, v);
          else if constexpr (std::is_same_v<T, double>) w.write_double(code, v);
          else if constexpr (std::is_same_v<T, Handle>) w.write_handle(code, v);
          else if (v.empty()) w.write_binary(code, v);
          else w.write_binary_chunks(code, v);
        },
        entry.value);
  }
}

void write_group_values(DxfStreamWriter& w, std::span<const GroupValue> values) {
  for (const GroupValue& v : values) {
    const std::int32_t code = v.code;
    std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>) w.write_escaped_string(code, value);
          else if constexpr (std::is_same_v<T, double>) w.write_double(code, value);
          else if constexpr (std::is_same_v<T, std::int16_t>) w.write_i16(code, value);
          else if constexpr (std::is_same_v<T, std::int32_t>) w.write_i32(code, value);
          else if constexpr (std::is_same_v<T, std::int64_t>) w.write_i64(code, value);
          else if constexpr (std::is_same_v<T, std::uint8_t>) w.write_byte(code, value);
          else if constexpr (std::is_same_v<T, bool>) w.write_bool(code, value);
          else if constexpr (std::is_same_v<T, Handle>) w.write_handle(code, value);
          else if constexpr (std::is_same_v<T, Vector3>) w.write_point3(code, value);
          else w.write_binary(code, value);
        },
        v.value);
  }
}

namespace {

// Kind 3 has no case because it shares 350 with the default, as do 0 and 5.
std::int32_t reference_code(std::uint8_t kind) {
  switch (kind) {
    case 1: return 330;
    case 2: return 340;
    case 4: return 360;
    default: return 350;
  }
}

std::uint8_t kind_number(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::SoftPointer: return 1;
    case ReferenceKind::HardPointer: return 2;
    case ReferenceKind::SoftOwner: return 3;
    case ReferenceKind::HardOwner: return 4;
  }
  // Reached only by a value outside the enumerators; reference_code turns the 0 into 350.
  return 0;
}

}  // namespace

void write_typed_handle_list(DxfStreamWriter& w, std::span<const ObjectIdReference> references) {
  if (references.empty()) return;
  for (const auto& r : references) w.write_handle(reference_code(r.kind), r.handle);
  w.write_i32(94, 0);
}

void write_typed_handle_list(DxfStreamWriter& w, std::span<const ObjectReference> references) {
  if (references.empty()) return;
  // A HardOwner becomes 4 here and then goes out under 360, the same as a stored kind of 4 in the
  // other overload.
  for (const auto& r : references) w.write_handle(reference_code(kind_number(r.kind)), r.handle);
  w.write_i32(94, 0);
}

}  // namespace zaruziru
