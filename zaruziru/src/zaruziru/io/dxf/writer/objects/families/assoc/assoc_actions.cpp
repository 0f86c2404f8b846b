// Actions, networks, variables, value parameters and the typed values they hold.
//
// A typed value carries the group code it came with, and the DXF reader takes the value's type from
// that code: a value is written so that the reader gives it back with the same type and content.
#include "zaruziru/io/dxf/writer/objects/families/assoc/assoc_kind_writers.hpp"

#include <array>
#include <optional>
#include <type_traits>
#include <variant>

#include "zaruziru/io/dxf/reader/dxf_pair.hpp"
#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_kind_readers.hpp"
#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"

namespace zaruziru {

namespace {

using Alternatives = decltype(AssocValue::value);

template <class T>
constexpr std::size_t alternative_of = [] {
  constexpr std::array<bool, std::variant_size_v<Alternatives>> same = {
      std::is_same_v<T, std::variant_alternative_t<0, Alternatives>>,
      std::is_same_v<T, std::variant_alternative_t<1, Alternatives>>,
      std::is_same_v<T, std::variant_alternative_t<2, Alternatives>>,
      std::is_same_v<T, std::variant_alternative_t<3, Alternatives>>,
      std::is_same_v<T, std::variant_alternative_t<4, Alternatives>>,
      std::is_same_v<T, std::variant_alternative_t<5, Alternatives>>,
      std::is_same_v<T, std::variant_alternative_t<6, Alternatives>>};
  for (std::size_t i = 0; i < same.size(); ++i)
    if (same[i]) return i;
  return same.size();
}();

// The group code that introduces the value's type: 70, then the value's own code.
constexpr std::int16_t kTypeTagCode = 70;

// Codes a value inside a record must not take: the record's start, its handle, the subclass and
// application-group markers, the reader's handle-tracking code, comments and extended data.
bool reserved_inside_record(std::int16_t code) {
  return code <= 0 || code == 5 || (code >= 100 && code <= 102) || code == 105 || code >= 999;
}

// The binary form of the code stores a value of this type.
template <class T>
bool binary_class_holds(std::int16_t code) {
  const DxfValueKind kind = value_kind_of_code(code);
  if constexpr (std::is_same_v<T, double>) return kind == DxfValueKind::Double;
  if constexpr (std::is_same_v<T, std::int32_t>) return kind == DxfValueKind::Int32;
  if constexpr (std::is_same_v<T, std::int16_t>) return kind == DxfValueKind::Int16;
  if constexpr (std::is_same_v<T, std::uint8_t>) return kind == DxfValueKind::Byte;
  if constexpr (std::is_same_v<T, std::string>) return kind == DxfValueKind::String;
  // A handle is its hexadecimal text: a string code stores it as well.
  if constexpr (std::is_same_v<T, Handle>) return kind == DxfValueKind::Handle || kind == DxfValueKind::String;
  return false;
}

template <class T>
constexpr std::int16_t usual_code() {
  if constexpr (std::is_same_v<T, double>) return 40;
  if constexpr (std::is_same_v<T, std::int32_t>) return 90;
  if constexpr (std::is_same_v<T, std::int16_t>) return 70;
  if constexpr (std::is_same_v<T, std::uint8_t>) return 280;
  if constexpr (std::is_same_v<T, std::string>) return 1;
  // A pointer or owner code (330 to 369) is the reader's for the reference after the value: an
  // arbitrary handle goes under 320 unless its code is tagged (write_typed_value).
  if constexpr (std::is_same_v<T, Handle>) return 320;
}

template <class T>
std::int16_t code_for(std::int16_t stored) {
  const bool kept = !reserved_inside_record(stored) &&
                    object_reading::assoc_value_alternative(stored) == alternative_of<T> &&
                    binary_class_holds<T>(stored);
  return kept ? stored : usual_code<T>();
}

// `next_code`: the code of the group that follows in the subclass (0 when it ends); nothing when it
// is not known, which tags every 16-bit value under code 70.
void write_typed_value(DxfStreamWriter& w, const AssocValue& value, std::optional<std::int32_t> next_code) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (!std::is_same_v<T, std::monostate>) {
          const std::int16_t code = code_for<T>(value.code);
          if constexpr (std::is_same_v<T, double>) {
            w.write_double(code, v);
          } else if constexpr (std::is_same_v<T, std::int32_t>) {
            w.write_i32(code, v);
          } else if constexpr (std::is_same_v<T, std::int16_t>) {
            // The reader takes a 70 whose number is the code of the next group for a type tag.
            const bool tagged = code == kTypeTagCode && (!next_code || (*next_code != 0 && *next_code == v));
            if (tagged) w.write_i16(kTypeTagCode, kTypeTagCode);
            w.write_i16(code, v);
          } else if constexpr (std::is_same_v<T, std::uint8_t>) {
            w.write_byte(code, v);
          } else if constexpr (std::is_same_v<T, std::string>) {
            w.write_escaped_string(code, v);
          } else if constexpr (std::is_same_v<T, Handle>) {
            // Under a pointer or owner code the reader takes it for a value only behind its tag.
            if (value.code >= 330 && value.code <= 369) {
              w.write_i16(kTypeTagCode, value.code);
              w.write_handle(value.code, v);
            } else {
              w.write_handle(code, v);
            }
          }
        }
      },
      value.value);
}

}  // namespace

void write_assoc_typed_value(DxfStreamWriter& w, const AssocValue& value) { write_typed_value(w, value, std::nullopt); }

void write_assoc_typed_value_before(DxfStreamWriter& w, const AssocValue& value, std::int32_t next_code) {
  write_typed_value(w, value, next_code);
}

void write_assoc_value_param(DxfStreamWriter& w, const AssocValueParam& param) {
  w.write_i32(90, param.int32_1);
  w.write_escaped_string(1, param.name);
  w.write_i32(90, param.int32_2);
  w.write_i32(90, static_cast<std::int32_t>(param.values.size()));
  for (const AssocValueEntry& entry : param.values) {
    write_typed_value(w, entry.value, 330);
    w.write_handle(330, entry.handle);
  }
  w.write_handle(330, param.soft_pointer);
}

void write_assoc_action(DxfStreamWriter& w, const AssocAction& action) {
  w.write_string(100, "AcDbAssocAction");
  w.write_i32(90, action.version);
  w.write_i32(90, action.int32_1);
  w.write_handle(330, action.soft_pointer);
  w.write_handle(360, action.hard_owner);
  w.write_i32(90, action.int32_2);
  w.write_i32(90, action.int32_3);
  w.write_i32(90, static_cast<std::int32_t>(action.refs.size()));
  for (const AssocHandleRef& ref : action.refs) w.write_handle(ref.owned ? 360 : 330, ref.handle);
  if (action.version < 2) return;
  w.write_i32(90, 0);
  w.write_i32(90, static_cast<std::int32_t>(action.owned_handles.size()));
  for (Handle h : action.owned_handles) w.write_handle(360, h);
  w.write_i32(90, 0);
  w.write_i32(90, static_cast<std::int32_t>(action.value_params.size()));
  for (const AssocValueParam& param : action.value_params) {
    if (!w.ok()) return;
    write_assoc_value_param(w, param);
  }
}


void write_assoc_network(DxfStreamWriter& w, const AssocNetwork& n) {
  write_assoc_action(w, n.action);
  if (!w.ok()) return;
  w.write_string(100, "AcDbAssocNetwork");
  w.write_i32(90, n.network_version);
  w.write_i32(90, n.network_int32);
  w.write_i32(90, static_cast<std::int32_t>(n.actions.size()));
  for (const AssocHandleRef& ref : n.actions) w.write_handle(ref.owned ? 360 : 330, ref.handle);
  w.write_i32(90, static_cast<std::int32_t>(n.handles_330.size()));
  for (Handle h : n.handles_330) w.write_handle(330, h);
}

void write_assoc_variable(DxfStreamWriter& w, const AssocVariable& v) {
  write_assoc_action(w, v.action);
  if (!w.ok()) return;
  w.write_string(100, "AcDbAssocVariable");
  w.write_i32(90, v.int32_1);
  for (const std::string* text : {&v.text_1, &v.text_2, &v.text_3, &v.text_4}) w.write_escaped_string(1, *text);
  write_assoc_typed_value_before(w, v.value, 290);
  w.write_bool(290, v.flag_1);
  if (v.flag_1) w.write_escaped_string(1, v.text_5);
  w.write_bool(290, v.flag_2);
  w.write_i32(90, v.int32_2);
}

}  // namespace zaruziru
