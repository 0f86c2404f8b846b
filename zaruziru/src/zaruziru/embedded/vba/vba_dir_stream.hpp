#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/embedded/compound_file/byte_chunk.hpp"

namespace zaruziru {

struct VbaDirEmpty {
  bool operator==(const VbaDirEmpty&) const = default;
};
struct VbaDirU16 {
  std::uint16_t value = 0;
  bool operator==(const VbaDirU16&) const = default;
};
struct VbaDirU32 {
  std::uint32_t value = 0;
  bool operator==(const VbaDirU32&) const = default;
};
struct VbaDirVersion {
  std::uint32_t major = 0;
  std::uint16_t minor = 0;
  bool operator==(const VbaDirVersion&) const = default;
};
// Text in the project's code page (project name, module names, stream names ...).
struct VbaDirCodePageText {
  std::string text;
  std::string text_as_read;
  ByteChunks bytes_as_read;
  std::uint16_t code_page = 1252;
  bool operator==(const VbaDirCodePageText&) const = default;
};
// Text in UTF-16LE (the Unicode forms of the names).
struct VbaDirUnicodeText {
  std::string text;
  std::string text_as_read;
  ByteChunks bytes_as_read;
  bool operator==(const VbaDirUnicodeText&) const = default;
};
struct VbaDirRaw {
  ByteChunks bytes;
  bool operator==(const VbaDirRaw&) const = default;
};

// One record of the decompressed dir stream.
struct VbaDirRecord {
  std::uint16_t id = 0;
  std::variant<VbaDirEmpty, VbaDirU16, VbaDirU32, VbaDirVersion, VbaDirCodePageText, VbaDirUnicodeText, VbaDirRaw> value;

  bool operator==(const VbaDirRecord&) const = default;
};

// Record ids of the dir stream that the library looks at.
inline constexpr std::uint16_t kVbaProjectCodePage = 3;
inline constexpr std::uint16_t kVbaProjectVersion = 9;
inline constexpr std::uint16_t kVbaModuleName = 25;
inline constexpr std::uint16_t kVbaModuleNameUnicode = 71;
inline constexpr std::uint16_t kVbaModuleStreamName = 26;
inline constexpr std::uint16_t kVbaModuleStreamNameUnicode = 50;
inline constexpr std::uint16_t kVbaModuleOffset = 49;
inline constexpr std::uint16_t kVbaModuleTerminator = 43;
inline constexpr std::uint16_t kVbaDirTerminator = 16;

// The "dir" stream of a VBA storage: its records decoded, with what is needed to write the stream
// back unchanged.
struct VbaDirStream {
  std::vector<VbaDirRecord> records;
  std::vector<VbaDirRecord> records_as_read;
  ByteChunks stream_as_read;
  std::uint16_t code_page = 1252;
  std::uint16_t code_page_as_read = 1252;

  bool operator==(const VbaDirStream&) const = default;
};

struct VbaModuleInfo {
  std::string name;
  std::string stream_name;
  std::uint32_t text_offset = 0;
  std::uint16_t code_page = 1252;

  bool operator==(const VbaModuleInfo&) const = default;
};

std::optional<VbaDirStream> parse_vba_dir_stream(std::span<const std::uint8_t> bytes);
std::vector<VbaModuleInfo> collect_vba_modules(const VbaDirStream& dir);
// The bytes as read when nothing changed, otherwise the records written again and compressed.
std::vector<std::uint8_t> write_vba_dir_stream(const VbaDirStream& dir);

}  // namespace zaruziru
