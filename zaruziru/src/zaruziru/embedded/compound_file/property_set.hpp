#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zaruziru/embedded/compound_file/byte_chunk.hpp"

namespace zaruziru {

struct PropertyValue;

struct PropertyEmpty {
  bool operator==(const PropertyEmpty&) const = default;
};
struct PropertyNull {
  bool operator==(const PropertyNull&) const = default;
};
struct PropertyI2 {
  std::int16_t value = 0;
  bool operator==(const PropertyI2&) const = default;
};
struct PropertyI4 {
  std::int32_t value = 0;
  bool operator==(const PropertyI4&) const = default;
};
struct PropertyR4 {
  std::uint32_t bits = 0;
  bool operator==(const PropertyR4&) const = default;
};
struct PropertyR8 {
  std::uint64_t bits = 0;
  bool operator==(const PropertyR8&) const = default;
};
struct PropertyBool {
  bool value = false;
  bool operator==(const PropertyBool&) const = default;
};
struct PropertyUI2 {
  std::uint16_t value = 0;
  bool operator==(const PropertyUI2&) const = default;
};
struct PropertyUI4 {
  std::uint32_t value = 0;
  bool operator==(const PropertyUI4&) const = default;
};
struct PropertyI8 {
  std::int64_t value = 0;
  bool operator==(const PropertyI8&) const = default;
};
struct PropertyUI8 {
  std::uint64_t value = 0;
  bool operator==(const PropertyUI8&) const = default;
};
// A string in the section's code page (VT_LPSTR).
struct PropertyCodePageString {
  std::string text;
  std::string text_as_read;
  ByteChunks bytes_as_read;
  std::uint16_t code_page = 1252;
  std::uint16_t code_page_as_read = 1252;
  bool operator==(const PropertyCodePageString&) const = default;
};
struct PropertyUnicodeString {
  std::string text;
  bool operator==(const PropertyUnicodeString&) const = default;
};
struct PropertyFileTime {
  std::uint64_t value = 0;
  bool operator==(const PropertyFileTime&) const = default;
};
struct PropertyBlob {
  ByteChunks bytes;
  bool operator==(const PropertyBlob&) const = default;
};
struct PropertyClipboardData {
  std::uint32_t format = 0;
  ByteChunks bytes;
  bool operator==(const PropertyClipboardData&) const = default;
};
struct PropertyClsid {
  std::array<std::uint8_t, 16> bytes{};
  bool operator==(const PropertyClsid&) const = default;
};
// The names of the section's properties (the value of property 0).
struct PropertyDictionary {
  std::vector<std::pair<std::uint32_t, std::string>> entries;
  bool operator==(const PropertyDictionary&) const = default;
};
struct PropertyVector {
  std::uint16_t element_type = 0;  // the low 12 bits of the VT type
  std::vector<PropertyValue> elements;
  bool operator==(const PropertyVector& o) const;
};
// A value of another type, or one with fewer bytes than its type needs.
struct PropertyRaw {
  std::uint32_t vt = 0;
  ByteChunks bytes;
  bool operator==(const PropertyRaw&) const = default;
};

struct PropertyValue {
  std::variant<PropertyEmpty, PropertyNull, PropertyI2, PropertyI4, PropertyR4, PropertyR8, PropertyBool, PropertyUI2,
               PropertyUI4, PropertyI8, PropertyUI8, PropertyCodePageString, PropertyUnicodeString, PropertyFileTime,
               PropertyBlob, PropertyClipboardData, PropertyClsid, PropertyDictionary, PropertyVector, PropertyRaw>
      v;

  bool operator==(const PropertyValue&) const = default;
};

inline bool PropertyVector::operator==(const PropertyVector& o) const {
  return element_type == o.element_type && elements == o.elements;
}

struct PropertySection {
  std::vector<std::pair<std::uint32_t, PropertyValue>> properties;  // sorted by identifier
  std::array<std::uint8_t, 16> fmtid{};

  bool operator==(const PropertySection&) const = default;
};

// An OLE property set stream (summary information and the like).
struct PropertySetStream {
  std::vector<PropertySection> sections;
  std::array<std::uint8_t, 16> clsid{};
  std::uint32_t system_identifier = 0;
  std::uint16_t version = 0;

  bool operator==(const PropertySetStream&) const = default;
};

inline constexpr std::uint32_t kMaxPropertySetSections = 64;
inline constexpr std::uint32_t kMaxPropertyCount = 1'000'000;

std::optional<PropertySetStream> parse_property_set_stream(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> write_property_set_stream(const PropertySetStream& stream);

// Text of a code-page string in a section's code page; code page 1200 is UTF-16LE.
std::string decode_property_text(std::span<const std::uint8_t> bytes, std::uint16_t code_page);
std::vector<std::uint8_t> encode_property_text(std::string_view text, std::uint16_t code_page);

}  // namespace zaruziru
