#include "zaruziru/io/dwg/dwg_stream_readers/classes_reader.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/bit_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/section_frame.hpp"

namespace zaruziru {

namespace {

// The check value and the end sentinel after the class data.
constexpr std::size_t kTrailerBytes = 18;
// Before AC1018 the data carries no maximum class number.
constexpr std::int16_t kNoMaximumClassNumber = 32767;
constexpr std::int16_t kFirstClassNumber = 500;

CadResult<DxfClassList> read_class_records(std::span<const std::uint8_t> section, CadVersion version,
                                           std::uint8_t maintenance_version, TextEncoding encoding) {
  if (version == CadVersion::Unknown) return std::unexpected(CadError::unsupported_version("Unknown"));
  if (section.size() <= 33) return std::unexpected(CadError::parse("Classes section too short"));
  if (!starts_with_sentinel(section, kClassesSectionSentinel))
    return std::unexpected(CadError::invalid_sentinel("Classes section start sentinel mismatch"));
  const auto data = section_data(section, section_data_offset(version, maintenance_version),
                                 section_data_size(section), kTrailerBytes);
  if (!data) return std::unexpected(CadError::parse("Classes section data truncated"));

  BitReader reader(std::vector<std::uint8_t>(data->begin(), data->end()), version, encoding);
  auto data_end = static_cast<std::int64_t>(data->size()) * 8;
  // From AC1021 the texts come from the string stream at the end of the data.
  BitReader texts = reader;
  BitReader* text_source = &reader;
  if (version >= CadVersion::AC1021) {
    const auto size_in_bits = static_cast<std::int64_t>(reader.read_raw_long());
    texts = reader;
    const std::int64_t start = texts.locate_string_stream(size_in_bits - 1);
    data_end = texts.has_no_string_stream() ? size_in_bits - 1 : start;
    text_source = &texts;
  }
  std::int16_t maximum = kNoMaximumClassNumber;
  if (version >= CadVersion::AC1018) {
    maximum = reader.read_bit_short_signed();
    reader.read_raw_char();
    reader.read_raw_char();
    reader.read_bit();
  }

  DxfClassList classes;
  while (reader.position() < data_end) {
    const std::int16_t number = reader.read_bit_short_signed();
    if (number < kFirstClassNumber || number > maximum) break;
    const std::uint16_t proxy_flags = reader.read_bit_short();
    std::string application_name = text_source->read_text();
    std::string cpp_class_name = text_source->read_text();
    std::string dxf_name = text_source->read_text();
    DxfClass c(std::move(dxf_name), std::move(cpp_class_name));
    c.application_name = std::move(application_name);
    c.class_number = number;
    c.proxy_flags = proxy_flags;
    c.was_a_proxy = reader.read_bit();
    c.item_class_id = reader.read_bit_short();
    c.is_an_entity = c.item_class_id == kEntityItemClassId;
    if (version >= CadVersion::AC1018) {
      c.instance_count = reader.read_bit_long_signed();
      c.dwg_version = reader.read_bit_long_signed();
      c.maintenance_version = reader.read_bit_long_signed();
      c.extra_value_1 = reader.read_bit_long_signed();
      c.extra_value_2 = reader.read_bit_long_signed();
    }
    classes.push(std::move(c));
  }
  return classes;
}

// The last section this thread read in a version and the classes it gave. Drawings from one
// program carry the same section byte for byte (every drawing written here lists the same 260
// defaults in the same order), and reading it again would make the same 260 classes: the list is
// shared instead.
struct LastClassesSection {
  std::uint8_t maintenance_version = 0;
  TextEncoding encoding{};
  std::vector<std::uint8_t> bytes;
  DxfClassList classes;

  bool holds(std::span<const std::uint8_t> section, std::uint8_t maintenance, TextEncoding e) const {
    return !bytes.empty() && maintenance_version == maintenance && encoding == e && std::ranges::equal(bytes, section);
  }
};

}  // namespace

CadResult<DxfClassList> read_classes_section(std::span<const std::uint8_t> section, CadVersion version,
                                             std::uint8_t maintenance_version, TextEncoding encoding) {
  thread_local std::array<LastClassesSection, kCadVersionCount> recent;
  LastClassesSection& last = recent[static_cast<std::size_t>(version) % kCadVersionCount];
  if (last.holds(section, maintenance_version, encoding)) return last.classes;
  auto classes = read_class_records(section, version, maintenance_version, encoding);
  if (classes) {
    last.maintenance_version = maintenance_version;
    last.encoding = encoding;
    last.bytes.assign(section.begin(), section.end());
    last.classes = *classes;
  }
  return classes;
}

}  // namespace zaruziru
