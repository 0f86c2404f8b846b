#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <system_error>

#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// The one error value of the document library. The kind's order is its tag.
enum class CadErrorKind : std::uint8_t {
  Io,
  UnsupportedVersion,
  Compression,
  Parse,
  InvalidDxfCode,
  InvalidHandle,
  ObjectNotFound,
  InvalidEntityType,
  CrcMismatch,
  InvalidFileHeader,
  InvalidFileFormat,
  InvalidSentinel,
  Decompression,
  Decryption,
  Encoding,
  NotImplemented,
  Other,
};

// A fault of a file that a reader names, so that the program can word it in its user's language;
// Unnamed for the others, which only the error's text tells. The DXF stream faults are the ones met
// when a file that is no DXF file at all, or one cut short, is read as one.
enum class CadFault : std::uint8_t {
  Unnamed,
  DxfCodeNotNumber,    // a group code line that is no number: `at` its line, `found` its start
  DxfCodeLineUnended,  // a group code line without an end: `at` its line, `found` its start, `number` the bytes looked at
  DxfCodeNotUtf8,      // a group code line that is no UTF-8: `at` its line
  DxfValueMissing,     // the file ends after a group code: `at` its line, `number` the code
  DxfBinaryCode,       // a binary group code outside the format's: `at` its byte, `number` the code
};

struct CadError {
  CadErrorKind kind = CadErrorKind::Other;
  // The text payload; for Io the system's error text.
  std::string text;
  // InvalidDxfCode: the group code. InvalidHandle, ObjectNotFound: the handle's value.
  std::int64_t number = 0;
  // CrcMismatch: expected and actual.
  std::uint32_t expected = 0;
  std::uint32_t actual = 0;
  // A named fault and where it is (a line or byte number) and what was found there.
  CadFault fault = CadFault::Unnamed;
  std::uint64_t at = 0;
  std::string found = {};

  static CadError io(const std::error_code& ec) { return {CadErrorKind::Io, ec.message()}; }
  static CadError io(std::string system_text) { return {CadErrorKind::Io, std::move(system_text)}; }
  static CadError unsupported_version(std::string t) { return {CadErrorKind::UnsupportedVersion, std::move(t)}; }
  static CadError compression(std::string t) { return {CadErrorKind::Compression, std::move(t)}; }
  static CadError parse(std::string t) { return {CadErrorKind::Parse, std::move(t)}; }
  // A parse error of a named fault, its text the same as parse() would carry.
  static CadError parse_fault(CadFault f, std::string t, std::uint64_t at, std::int64_t number = 0,
                              std::string found = {}) {
    return {CadErrorKind::Parse, std::move(t), number, 0, 0, f, at, std::move(found)};
  }
  static CadError invalid_dxf_code(std::int32_t code) { return {CadErrorKind::InvalidDxfCode, {}, code}; }
  static CadError invalid_handle(Handle h) {
    return {CadErrorKind::InvalidHandle, {}, static_cast<std::int64_t>(h.value)};
  }
  static CadError object_not_found(Handle h) {
    return {CadErrorKind::ObjectNotFound, {}, static_cast<std::int64_t>(h.value)};
  }
  static CadError invalid_entity_type(std::string t) { return {CadErrorKind::InvalidEntityType, std::move(t)}; }
  static CadError crc_mismatch(std::uint32_t expected, std::uint32_t actual) {
    return {CadErrorKind::CrcMismatch, {}, 0, expected, actual};
  }
  static CadError invalid_file_header(std::string t) { return {CadErrorKind::InvalidFileHeader, std::move(t)}; }
  static CadError invalid_file_format(std::string t) { return {CadErrorKind::InvalidFileFormat, std::move(t)}; }
  static CadError invalid_sentinel(std::string t) { return {CadErrorKind::InvalidSentinel, std::move(t)}; }
  static CadError decompression(std::string t) { return {CadErrorKind::Decompression, std::move(t)}; }
  static CadError decryption(std::string t) { return {CadErrorKind::Decryption, std::move(t)}; }
  static CadError encoding(std::string t) { return {CadErrorKind::Encoding, std::move(t)}; }
  static CadError not_implemented(std::string t) { return {CadErrorKind::NotImplemented, std::move(t)}; }
  static CadError other(std::string t) { return {CadErrorKind::Other, std::move(t)}; }

  // The display form, for example "Parse error: ..." or "Invalid handle: 0xFF".
  std::string message() const;

  bool operator==(const CadError&) const = default;
};

template <class T>
using CadResult = std::expected<T, CadError>;

// Text as a quoted literal: double quotes, backslash escapes for quote, backslash, tab, CR, LF and
// NUL, other non-printable characters (controls, format characters, separators other than the
// plain space, private-use and unassigned code points) as \u{hex}.
std::string quoted_literal(std::string_view text);

}  // namespace zaruziru
