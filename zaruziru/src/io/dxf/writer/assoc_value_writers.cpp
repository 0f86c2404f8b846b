/*
 * Writes associative values as DXF pairs, choosing group code and pair format from the type the
 * variant holds. A parameter is a fixed run of pairs around its list of values, each followed by a
 * handle.
 */
#include "io/dxf/writer/assoc_value_writers.hpp"

#include "io/dxf/writer/stream_writer.hpp"

namespace zaruziru {

void write_assoc_typed_value(DxfStreamWriter& w, const AssocValue& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        // A stored code of 0 means none was given: a double then goes out under 40, while one with
        // code 140 keeps 140.
        auto code = [&](std::int32_t fallback) { return value.code != 0 ? std::int32_t{value.code} : fallback; };
        if constexpr (std::is_same_v<T, double>) w.write_double(code(40), v);
        else if constexpr (std::is_same_v<T, std::int32_t>) w.write_i32(code(90), v);
        else if constexpr (std::is_same_v<T, std::int16_t>) w.write_i16(code(70), v);
        else if constexpr (std::is_same_v<T, std::uint8_t>) w.write_byte(code(280), v);
        else if constexpr (std::is_same_v<T, std::string>) w.write_string(code(1), v);
        else if constexpr (std::is_same_v<T, Handle>) w.write_handle(code(330), v);
      },
      value.value);
}

void write_assoc_value_param(DxfStreamWriter& w, const AssocValueParam& param) {
  w.write_i32(90, param.int32_1);
  w.write_string(1, param.name);
  w.write_i32(90, param.int32_2);
  // The count precedes the entries, since group 90 may also occur inside them.
  w.write_i32(90, static_cast<std::int32_t>(param.values.size()));
  for (const AssocValueEntry& entry : param.values) {
    write_assoc_typed_value(w, entry.value);
    w.write_handle(330, entry.handle);
  }
  w.write_handle(330, param.soft_pointer);
}

}  // namespace zaruziru
