/*
 * Picks the text key and the named values that tell the user why a read failed. A fault the reader
 * named is answered first, from its position, found text and number; an unnamed one goes on to the
 * switch over the error's kind. Numbers are formatted to text here, so the message holds finished
 * strings.
 */
#include "io/read_message.hpp"

#include <optional>

#include <fmt/format.h>

namespace vorn::io {

namespace {

ReadMessage detail_message(std::string_view key, const std::string& detail) {
  return ReadMessage(std::string(key), {{"detail", detail}});
}

// A fault the reader named, in the words of the interface's texts; none for an unnamed one.
std::optional<ReadMessage> named_fault_message(const zaruziru::CadError& error) {
  using zaruziru::CadFault;
  // The same field is a line for the text faults and a byte for DxfBinaryCode, so the cases pass
  // it under different names.
  const std::string at = fmt::format("{}", error.at);
  // There is no default case, so a compiler that warns about unhandled enumerators points out a
  // fault added later.
  switch (error.fault) {
    case CadFault::Unnamed: return std::nullopt;
    case CadFault::DxfCodeNotNumber: return ReadMessage("read.dxf.codeNotNumber", {{"line", at}, {"found", error.found}});
    case CadFault::DxfCodeLineUnended:
      return ReadMessage("read.dxf.codeLineUnended", {{"line", at},
                                                      {"found", error.found},
                                                      {"bytes", fmt::format("{}", error.number)}});
    case CadFault::DxfCodeNotUtf8: return ReadMessage("read.dxf.codeNotUtf8", {{"line", at}});
    case CadFault::DxfValueMissing:
      return ReadMessage("read.dxf.valueMissing", {{"line", at}, {"code", fmt::format("{}", error.number)}});
    case CadFault::DxfBinaryCode:
      return ReadMessage("read.dxf.binaryCode", {{"byte", at}, {"code", fmt::format("{}", error.number)}});
  }
  // Reached only by a value outside the cases above, which is then told by its kind like an
  // unnamed fault.
  return std::nullopt;
}

}  // namespace

ReadMessage read_message(const zaruziru::CadError& error) {
  using zaruziru::CadErrorKind;
  if (auto named = named_fault_message(error)) return std::move(*named);
  // The handle travels in the error's general number field, which InvalidDxfCode uses for a code
  // instead; so it is built only in the two cases that call this.
  const auto handle = [&error] { return zaruziru::Handle{static_cast<std::uint64_t>(error.number)}.to_display(); };
  switch (error.kind) {
    case CadErrorKind::Io: return detail_message("read.error.io", error.text);
    case CadErrorKind::UnsupportedVersion:
      return ReadMessage("read.error.version", {{"version", zaruziru::quoted_literal(error.text)}});
    case CadErrorKind::Compression: return detail_message("read.error.compression", error.text);
    case CadErrorKind::Parse: return detail_message("read.error.parse", error.text);
    case CadErrorKind::InvalidDxfCode: return ReadMessage("read.error.dxfCode", {{"code", fmt::format("{}", error.number)}});
    case CadErrorKind::InvalidHandle: return ReadMessage("read.error.handle", {{"handle", handle()}});
    case CadErrorKind::ObjectNotFound: return ReadMessage("read.error.objectNotFound", {{"handle", handle()}});
    case CadErrorKind::InvalidEntityType: return detail_message("read.error.entityType", error.text);
    case CadErrorKind::CrcMismatch:
      // Checksums are shown in upper-case hexadecimal without padding: 255 reads 0xFF, 10 reads
      // 0xA.
      return ReadMessage("read.error.checksum", {{"expected", fmt::format("0x{:X}", error.expected)},
                                                 {"actual", fmt::format("0x{:X}", error.actual)}});
    case CadErrorKind::InvalidFileHeader: return detail_message("read.error.fileHeader", error.text);
    case CadErrorKind::InvalidFileFormat: return detail_message("read.error.fileFormat", error.text);
    case CadErrorKind::InvalidSentinel: return detail_message("read.error.sentinel", error.text);
    case CadErrorKind::Decompression: return detail_message("read.error.decompression", error.text);
    case CadErrorKind::Decryption: return detail_message("read.error.decryption", error.text);
    case CadErrorKind::Encoding: return detail_message("read.error.encoding", error.text);
    case CadErrorKind::NotImplemented: return detail_message("read.error.notImplemented", error.text);
    case CadErrorKind::Other: break;
  }
  // Kind Other ends here, as would a value outside the cases: the error's own text becomes the
  // detail of read.error.other.
  return ReadMessage(error.text);
}

}  // namespace vorn::io
