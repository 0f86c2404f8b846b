#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/io/dwg/container/dwg_file_header.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"

namespace zaruziru {

// A signed offset or size read from a file, with negative values as 0.
inline std::uint64_t non_negative(std::int64_t v) { return v < 0 ? 0 : static_cast<std::uint64_t>(v); }

// AC1021 pages lie at this file position plus their offset from the pages map.
inline constexpr std::uint64_t kAc21PagesBase = 0x480;
inline constexpr std::size_t kAc21MetadataSize = 0x110;

// How a page of C compressed bytes is stored: aligned = C rounded up to 8 (on the low 32 bits of C),
// data size = aligned * factor (1 to 100,000,000), blocks = ceil(data size / block size), and
// 255 bytes a block in the file.
struct Ac21PageLayout {
  std::uint64_t data_size = 0;
  std::uint64_t block_count = 0;
  std::uint64_t page_bytes = 0;
};
CadResult<Ac21PageLayout> ac21_page_layout(std::int64_t compressed_size, std::uint64_t factor, std::size_t block_size);

// One page's bytes: the data bytes of its interleaved Reed-Solomon blocks (parity unread), then, when
// the compressed and uncompressed sizes differ, the AC1021 decompression of the first C of them.
// `stored` may be shorter than the layout's page bytes (a page cut by the end of the file): missing
// bytes read as zero. Never fails; the result is never longer than the stored data can decode to,
// nor than `max_output`.
std::vector<std::uint8_t> decode_ac21_page(std::span<const std::uint8_t> stored, const Ac21PageLayout& layout,
                                           std::size_t block_size, std::int64_t compressed_size,
                                           std::int64_t uncompressed_size,
                                           std::uint64_t max_output = UINT64_MAX);

// The same, with the CRC of the page's stored bytes (the first C data bytes) for the given seed.
struct Ac21DecodedPage {
  std::vector<std::uint8_t> bytes;
  std::uint64_t stored_crc = 0;
};
Ac21DecodedPage decode_ac21_page_with_crc(std::span<const std::uint8_t> stored, const Ac21PageLayout& layout,
                                          std::size_t block_size, std::int64_t compressed_size,
                                          std::int64_t uncompressed_size, std::uint64_t max_output,
                                          std::uint64_t crc_seed);

// The first 0x110 bytes of decoded metadata, field by field.
CadResult<Ac21Metadata> parse_ac21_metadata(std::span<const std::uint8_t> bytes);

// The header area at 0x80 (cursor there), the metadata, the pages map and the sections map.
CadResult<void> read_ac21_metadata(DwgReader& reader, DwgFileHeader& header);

CadResult<void> read_ac21_pages_map(DwgReader& reader, DwgFileHeader& header, const Ac21Metadata& metadata);
CadResult<void> read_ac21_sections_map(DwgReader& reader, DwgFileHeader& header, const Ac21Metadata& metadata);

// A system page (k = 239) at 0x480 + offset; `what` names it in notes. When the CRCs the metadata
// gives for it are passed, they are compared and a mismatch is a note.
struct Ac21SystemPageChecks {
  std::uint64_t seed = 0;
  std::uint64_t stored_crc = 0;
  std::uint64_t content_crc = 0;
};
CadResult<std::vector<std::uint8_t>> read_ac21_system_page(DwgReader& reader, std::uint64_t offset,
                                                           std::int64_t compressed_size,
                                                           std::int64_t uncompressed_size, std::uint64_t factor,
                                                           std::string_view what,
                                                           std::optional<Ac21SystemPageChecks> checks = std::nullopt);

}  // namespace zaruziru
