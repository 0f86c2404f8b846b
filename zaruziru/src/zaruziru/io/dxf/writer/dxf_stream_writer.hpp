#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/io/dxf/writer/dxf_binary_writer.hpp"
#include "zaruziru/io/dxf/writer/dxf_text_writer.hpp"
#include "zaruziru/io/code_page/legacy_text_encoder.hpp"
#include "zaruziru/io/dxf/writer/output_buffer.hpp"

namespace zaruziru {

// A list's length as the 32-bit count written before it (the largest such count for a longer list).
inline std::int32_t count_of(std::size_t n) {
  return n > std::size_t{INT32_MAX} ? INT32_MAX : static_cast<std::int32_t>(n);
}

enum class DxfOutputForm : std::uint8_t { Ascii, Binary };

// The one way a group reaches a DXF file: one operation per value kind, the group code first.
// The form is fixed for the writer's life; the two forms differ only inside these operations
// (DxfTextWriter, DxfBinaryWriter), so every record writer above serves both.
//
// Errors: the first I/O error is kept and everything after it is dropped (OutputBuffer). Record
// writers write their groups and report status() at their end; nothing after a failed group
// reaches the file.
class DxfStreamWriter {
 public:
  DxfStreamWriter(OutputBuffer& out, DxfOutputForm form) : out_(out), binary_(form == DxfOutputForm::Binary) {}

  bool binary() const { return binary_; }
  // From AC1021 on texts are UTF-8; before, they are written in the code page given here.
  void set_legacy_encoding(std::optional<TextEncoding> encoding) {
    legacy_ = encoding ? std::make_unique<LegacyTextEncoder>(*encoding) : nullptr;
  }

  bool ok() const { return !out_.failed(); }
  CadResult<void> status() const {
    if (out_.failed()) return std::unexpected(CadError::io(out_.error()));
    return {};
  }

  void write_bool(std::int32_t code, bool v) {
    binary_ ? DxfBinaryWriter::write_bool(out_, code, v) : DxfTextWriter::write_bool(out_, code, v);
  }
  void write_byte(std::int32_t code, std::uint8_t v) {
    binary_ ? DxfBinaryWriter::write_integer(out_, code, v) : DxfTextWriter::write_byte(out_, code, v);
  }
  void write_i16(std::int32_t code, std::int16_t v) {
    binary_ ? DxfBinaryWriter::write_integer(out_, code, v) : DxfTextWriter::write_i16(out_, code, v);
  }
  void write_i32(std::int32_t code, std::int32_t v) {
    binary_ ? DxfBinaryWriter::write_integer(out_, code, v) : DxfTextWriter::write_i32(out_, code, v);
  }
  void write_i64(std::int32_t code, std::int64_t v) {
    binary_ ? DxfBinaryWriter::write_integer(out_, code, v) : DxfTextWriter::write_i64(out_, code, v);
  }
  void write_double(std::int32_t code, double v) {
    binary_ ? DxfBinaryWriter::write_double(out_, code, v) : DxfTextWriter::write_double(out_, code, v);
  }
  // Line breaks become "\P".
  void write_string(std::int32_t code, std::string_view text) { write_text(code, text, TextEscapes::Paragraph); }
  // ASCII: caret escapes ("^ ", "^M", "^J", "^I"); binary: the text unchanged.
  void write_escaped_string(std::int32_t code, std::string_view text) {
    write_text(code, text, binary_ ? TextEscapes::None : TextEscapes::Caret);
  }
  void write_handle(std::int32_t code, Handle h) {
    binary_ ? DxfBinaryWriter::write_handle(out_, code, h) : DxfTextWriter::write_handle(out_, code, h);
  }
  // One group holding the bytes (the caller cuts data into pieces; see write_binary_chunks).
  void write_binary(std::int32_t code, std::span<const std::uint8_t> bytes) {
    binary_ ? DxfBinaryWriter::write_binary(out_, code, bytes) : DxfTextWriter::write_binary(out_, code, bytes);
  }
  // The data as groups of at most 127 bytes, the last one shorter; nothing for no data.
  void write_binary_chunks(std::int32_t code, std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kChunk = 127;
    for (std::size_t at = 0; at < bytes.size(); at += kChunk)
      write_binary(code, bytes.subspan(at, std::min(kChunk, bytes.size() - at)));
  }
  // The ACI number: ByLayer 256, None 257, ByBlock 0, an index as is, RGB the nearest palette entry.
  void write_color(std::int32_t code, Color c) { write_i16(code, c.to_aci()); }
  void write_point2(std::int32_t code, double x, double y) {
    write_double(code, x);
    write_double(code + 10, y);
  }
  void write_point2(std::int32_t code, const Vector2& p) { write_point2(code, p.x, p.y); }
  void write_point3(std::int32_t code, const Vector3& p) {
    write_double(code, p.x);
    write_double(code + 10, p.y);
    write_double(code + 20, p.z);
  }
  void write_eof() { write_string(0, "EOF"); }

  OutputBuffer& buffer() { return out_; }

 private:
  void write_text(std::int32_t code, std::string_view text, TextEscapes escapes) {
    binary_ ? DxfBinaryWriter::write_text(out_, code, text, legacy_.get(), escapes)
            : DxfTextWriter::write_text(out_, code, text, legacy_.get(), escapes);
  }

  OutputBuffer& out_;
  bool binary_;
  std::unique_ptr<LegacyTextEncoder> legacy_;
};

}  // namespace zaruziru
