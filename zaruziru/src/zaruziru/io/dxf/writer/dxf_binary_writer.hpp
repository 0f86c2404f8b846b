#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/code_page/legacy_text_encoder.hpp"
#include "zaruziru/io/dxf/writer/output_buffer.hpp"
#include "zaruziru/io/dxf/writer/text_value.hpp"

namespace zaruziru {

// The binary form of DXF values: the group code as two little-endian bytes, then the value in the
// width that the group code has in binary DXF (the code table the readers use), whatever operation
// wrote it: a 16-bit number under a 32-bit code is widened, a number under a text code becomes its
// decimal text. Texts end with a NUL byte; binary chunks start with their length byte.
struct DxfBinaryWriter {
  // The 22 bytes that open every binary DXF file.
  static constexpr std::string_view kSentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

  static void write_integer(OutputBuffer& out, std::int32_t code, std::int64_t value);
  static void write_bool(OutputBuffer& out, std::int32_t code, bool value);
  static void write_double(OutputBuffer& out, std::int32_t code, double value);
  // A text value; under a numeric or binary-chunk code the text is read as that value.
  static void write_text(OutputBuffer& out, std::int32_t code, std::string_view text, LegacyTextEncoder* legacy,
                         TextEscapes escapes);
  static void write_handle(OutputBuffer& out, std::int32_t code, Handle handle);
  // At most 255 bytes per group: longer data is split into groups of the same code, never cut.
  static void write_binary(OutputBuffer& out, std::int32_t code, std::span<const std::uint8_t> bytes);
};

}  // namespace zaruziru
