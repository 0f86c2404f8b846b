/*
 * Cuts the variables data out of the framed section, wraps it in a reader and has
 * read_header_variables fill a default record from it. From AC1021 locate_streams has to run
 * before the first variable is read: it consumes the size that leads the data, which would
 * otherwise be taken for variables, and it gives texts and handles their own positions.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/header_reader.hpp"

#include "zaruziru/io/dwg/dwg_stream_readers/section_frame.hpp"

namespace zaruziru {

HeaderReader HeaderReader::from_section_data(std::vector<std::uint8_t> data, CadVersion version,
                                             TextEncoding encoding) {
  return HeaderReader(BitReader(std::move(data), version, encoding));
}

void HeaderReader::locate_streams() {
  // The size in bits counts from the start of the data, itself included.
  const auto size_in_bits = static_cast<std::int64_t>(data.read_raw_long());
  BitReader string_stream = data;
  // The flag bit is the last one the size counts: with a size of 1000 it is bit 999, and the
  // handles start at bit 1000.
  string_stream.locate_string_stream(size_in_bits - 1);
  strings = std::move(string_stream);
  // The handles follow the string stream's flag bit directly, at the bit the size names.
  BitReader handle_stream = data;
  handle_stream.set_position(size_in_bits);
  handles = std::move(handle_stream);
}

CadResult<HeaderVariables> read_header_section(std::span<const std::uint8_t> section, CadVersion version,
                                               std::uint8_t maintenance_version, TextEncoding encoding) {
  if (section.size() <= 35) return std::unexpected(CadError::parse("Header section too short"));
  if (!starts_with_sentinel(section, kHeaderSectionSentinel))
    return std::unexpected(CadError::invalid_sentinel("Header section start sentinel mismatch"));
  const auto data = section_data(section, section_data_offset(version, maintenance_version),
                                 section_data_size(section), 0);
  if (!data) return std::unexpected(CadError::parse("Header section data truncated"));
  if (version == CadVersion::Unknown) return std::unexpected(CadError::unsupported_version("Unknown"));

  HeaderReader reader =
      HeaderReader::from_section_data(std::vector<std::uint8_t>(data->begin(), data->end()), version, encoding);
  if (version >= CadVersion::AC1021) reader.locate_streams();
  // Starts with the defaults, so variables without a row for this version keep them.
  HeaderVariables header;
  read_header_variables(reader, version, header);
  return header;
}

}  // namespace zaruziru
