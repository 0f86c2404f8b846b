#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/code_page/legacy_text_encoder.hpp"
#include "zaruziru/io/dxf/writer/output_buffer.hpp"
#include "zaruziru/io/dxf/writer/text_value.hpp"

namespace zaruziru {

// The ASCII form of DXF values: a group-code line (the code right-aligned in three characters)
// and a value line, each ended by CR LF.
struct DxfTextWriter {
  static void write_bool(OutputBuffer& out, std::int32_t code, bool value);
  static void write_byte(OutputBuffer& out, std::int32_t code, std::uint8_t value);
  // Right-aligned in six characters.
  static void write_i16(OutputBuffer& out, std::int32_t code, std::int16_t value);
  static void write_i32(OutputBuffer& out, std::int32_t code, std::int32_t value);
  static void write_i64(OutputBuffer& out, std::int32_t code, std::int64_t value);
  static void write_double(OutputBuffer& out, std::int32_t code, double value);
  static void write_text(OutputBuffer& out, std::int32_t code, std::string_view text, LegacyTextEncoder* legacy,
                         TextEscapes escapes);
  static void write_handle(OutputBuffer& out, std::int32_t code, Handle handle);
  // Every byte as two upper-case hexadecimal digits, all on one line.
  static void write_binary(OutputBuffer& out, std::int32_t code, std::span<const std::uint8_t> bytes);
};

}  // namespace zaruziru
