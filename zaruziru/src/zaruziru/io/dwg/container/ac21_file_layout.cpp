/*
 * Reads the page and section structure of an AC1021 file and decodes its pages. read_ac21_metadata
 * unpacks the metadata record from the header area, then loads the pages map and, through it, the
 * sections map. Both maps pass through read_ac21_system_page, which sizes the page with
 * ac21_page_layout, collects its data bytes from the interleaved Reed-Solomon blocks, decompresses
 * them if needed and compares CRCs. The results gather in DwgFileHeader, whose page_map has to be
 * filled before read_ac21_sections_map can find its page. Short pages and CRC mismatches bring
 * warnings, while impossible page sizes are errors.
 */
#include "zaruziru/io/dwg/container/ac21_file_layout.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include <fmt/format.h>

#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/io/dwg/codec/crc.hpp"
#include "zaruziru/io/dwg/codec/decompressor_ac21.hpp"
#include "zaruziru/io/dwg/codec/reed_solomon.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

constexpr std::size_t kHeaderAreaSize = 1024;
constexpr std::size_t kHeaderBlocks = 3;
constexpr std::size_t kHeaderBlockSize = kHeaderBlocks * kRsSystemPageBlockSize;  // 717
constexpr std::size_t kMetadataOffset = 32;
// Limit on a page's data bytes, parity not counted. It is tested before a page buffer is
// allocated, so a damaged size or factor cannot ask for an enormous one.
constexpr std::uint64_t kMaxPageDataSize = 100'000'000;
constexpr std::size_t kPagesMapEntrySize = 16;
constexpr std::size_t kSectionHeadSize = 64;
constexpr std::size_t kSectionPageSize = 56;
// Spare zero bytes after a compressed stream: well-formed streams never need more.
constexpr std::size_t kStreamPadding = 64;


}  // namespace

// Rounds the compressed size up to a multiple of 8, multiplies it by the factor and spreads the
// product over whole code blocks. For 1001 bytes, factor 3 and 239-byte blocks: 1008 * 3 = 3024
// data bytes, 13 blocks, 13 * 255 = 3315 page bytes. A zero size or factor gives zero data bytes
// and is an error.
CadResult<Ac21PageLayout> ac21_page_layout(std::int64_t compressed_size, std::uint64_t factor, std::size_t block_size) {
  // Only the low 32 bits of the size count, so -8 becomes 0xFFFFFFF8 and, with a nonzero factor,
  // fails the limit below.
  const std::uint64_t aligned = (std::uint64_t{static_cast<std::uint32_t>(compressed_size)} + 7) & ~std::uint64_t{7};
  std::uint64_t data_size = 0;
  // An overflowing product is replaced by the largest value so that the range check rejects it;
  // the wrapped product could be small enough to pass.
  if (__builtin_mul_overflow(aligned, factor, &data_size)) data_size = std::numeric_limits<std::uint64_t>::max();
  if (data_size < 1 || data_size > kMaxPageDataSize)
    return std::unexpected(CadError::invalid_file_format(fmt::format(
        "Invalid page buffer size: {} (compressed={}, factor={}, aligned={})", data_size, compressed_size, factor, aligned)));
  Ac21PageLayout layout;
  layout.data_size = data_size;
  layout.block_count = (data_size + block_size - 1) / block_size;
  layout.page_bytes = layout.block_count * kRsBlockBytes;
  return layout;
}

// Collects the data bytes, takes their CRC in the stored form, then decompresses them. The CRC has
// to come before decompression because it covers the compressed bytes; the caller checks the
// decoded content separately.
Ac21DecodedPage decode_ac21_page_with_crc(std::span<const std::uint8_t> stored, const Ac21PageLayout& layout,
                                          std::size_t block_size, std::int64_t compressed_size,
                                          std::int64_t uncompressed_size, std::uint64_t max_output,
                                          std::uint64_t crc_seed) {
  // Only the first C data bytes are ever used, and no more data bytes exist than stored bytes.
  const std::uint64_t compressed = non_negative(compressed_size);
  const std::size_t used = static_cast<std::size_t>(std::min({compressed, layout.data_size, std::uint64_t{stored.size()}}));
  std::vector<std::uint8_t> data(used + kStreamPadding, 0);
  rs_deinterleave(stored, std::span<std::uint8_t>(data.data(), used), static_cast<std::size_t>(layout.block_count),
                  block_size);
  Ac21DecodedPage page;
  page.stored_crc = crc64_page(crc_seed, std::span<const std::uint8_t>(data.data(), used));
  // Equal sizes mark a page stored without compression, so cutting off the padding is all that
  // remains. max_output plays no part here: the result is no longer than the stored bytes.
  if (compressed_size == uncompressed_size) {
    data.resize(used);
    page.bytes = std::move(data);
    return page;
  }
  // The claimed size is only one of three limits, so a damaged size field cannot force a huge
  // allocation. The result may therefore be shorter than claimed, which read_ac21_system_page
  // reports.
  const std::size_t size =
      static_cast<std::size_t>(std::min({non_negative(uncompressed_size), std::uint64_t{ac21_max_decoded_size(used)}, max_output}));
  // The decoder gets 64 bytes of room beyond the wanted size, which the resize then removes. Bytes
  // it does not write stay zero.
  page.bytes.assign(size + kStreamPadding, 0);
  decompress_ac21(data, 0, used, page.bytes);
  page.bytes.resize(size);
  return page;
}

// The CRC is computed here too but dropped, so the seed of 0 has no effect on the returned bytes.
std::vector<std::uint8_t> decode_ac21_page(std::span<const std::uint8_t> stored, const Ac21PageLayout& layout,
                                           std::size_t block_size, std::int64_t compressed_size,
                                           std::int64_t uncompressed_size, std::uint64_t max_output) {
  return decode_ac21_page_with_crc(stored, layout, block_size, compressed_size, uncompressed_size, max_output, 0).bytes;
}

CadResult<Ac21Metadata> parse_ac21_metadata(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kAc21MetadataSize)
    return std::unexpected(CadError::invalid_file_format(fmt::format(
        "AC1021 metadata buffer too small: {} bytes, expected at least 0x110 (272)", bytes.size())));
  std::array<std::uint64_t, 34> v{};
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = load_u64le(bytes.data() + 8 * i);
  Ac21Metadata m;
  // The order of this table is the layout of the record: entry i receives the 8 bytes at offset 8
  // * i, so pages_map_offset, entry 7, comes from 0x38. Moving an entry misreads fields without an
  // error, since the assertion below notices only a changed count.
  std::uint64_t* fields[] = {
      &m.header_size, &m.file_size, &m.pages_map_crc_compressed, &m.pages_map_correction_factor,
      &m.pages_map_crc_seed, &m.pages_map2_offset, &m.pages_map2_id, &m.pages_map_offset, &m.pages_map_id,
      &m.header2_offset, &m.pages_map_size_compressed, &m.pages_map_size_uncompressed, &m.pages_amount,
      &m.pages_max_id, &m.unknown_0x70, &m.unknown_0x78, &m.pages_map_crc_uncompressed, &m.unknown_0x88,
      &m.unknown_0x90, &m.unknown_0x98, &m.sections_amount, &m.sections_map_crc_uncompressed,
      &m.sections_map_size_compressed, &m.sections_map2_id, &m.sections_map_id, &m.sections_map_size_uncompressed,
      &m.sections_map_crc_compressed, &m.sections_map_correction_factor, &m.sections_map_crc_seed,
      &m.stream_version, &m.crc_seed, &m.crc_seed_encoded, &m.random_seed, &m.header_crc64,
  };
  static_assert(std::size(fields) == 34);
  for (std::size_t i = 0; i < v.size(); ++i) *fields[i] = v[i];
  return m;
}

CadResult<std::vector<std::uint8_t>> read_ac21_system_page(DwgReader& reader, std::uint64_t offset,
                                                           std::int64_t compressed_size,
                                                           std::int64_t uncompressed_size, std::uint64_t factor,
                                                           std::string_view what,
                                                           std::optional<Ac21SystemPageChecks> checks) {
  auto layout = ac21_page_layout(compressed_size, factor, kRsSystemPageBlockSize);
  if (!layout) return std::unexpected(layout.error());
  // An offset too large for the base to be added is pinned to the maximum, so it cannot wrap round
  // to a position near the start of the file.
  const std::uint64_t position = offset > std::numeric_limits<std::uint64_t>::max() - kAc21PagesBase
                                     ? std::numeric_limits<std::uint64_t>::max()
                                     : kAc21PagesBase + offset;
  std::span<const std::uint8_t> stored = reader.tail_from(position);
  // A page cut short is still decoded, with the missing positions read as zero. Interleaving puts
  // all parity at the end: with 13 blocks the last 13 * 16 = 208 bytes are parity, so a cut within
  // them loses no data.
  if (stored.size() < layout->page_bytes) {
    reader.warn(fmt::format("AC1021: the {} page is cut short by the end of the file ({} of {} bytes)", what,
                            stored.size(), layout->page_bytes));
  } else {
    stored = stored.first(layout->page_bytes);
  }
  reader.cursor = std::min<std::uint64_t>(position, reader.size()) + stored.size();
  Ac21DecodedPage decoded = decode_ac21_page_with_crc(stored, *layout, kRsSystemPageBlockSize, compressed_size,
                                                      uncompressed_size, reader.max_section_bytes(),
                                                      checks ? checks->seed : 0);
  std::vector<std::uint8_t> page = std::move(decoded.bytes);
  // One seed serves two CRCs, one over the bytes as stored and one over the decoded page. A
  // mismatch in either is reported, and the page is used all the same.
  if (checks) {
    const std::uint64_t content_crc = crc64_page(checks->seed, page);
    if (decoded.stored_crc != checks->stored_crc || content_crc != checks->content_crc)
      reader.warn(fmt::format("AC1021: {} CRC mismatch (stored 0x{:016X}/0x{:016X}, content 0x{:016X}/0x{:016X})", what,
                              checks->stored_crc, decoded.stored_crc, checks->content_crc, content_crc));
  }
  if (page.size() < non_negative(uncompressed_size) && compressed_size != uncompressed_size)
    reader.warn(fmt::format("AC1021: the {} page decodes to {} of its {} bytes", what, page.size(), uncompressed_size));
  return page;
}

CadResult<void> read_ac21_metadata(DwgReader& reader, DwgFileHeader& header) {
  auto area = reader.read_bytes(kHeaderAreaSize);
  if (!area) return std::unexpected(area.error());
  std::array<std::uint8_t, kHeaderBlockSize> block{};
  // Three code blocks take 765 of the area's 1024 bytes and yield 717 data bytes: a 32-byte head,
  // then the metadata.
  rs_deinterleave(*area, block, kHeaderBlocks, kRsSystemPageBlockSize);
  header.ac21_crc = load_u64le(block.data());
  header.ac21_unknown_key = load_u64le(block.data() + 8);
  header.ac21_compressed_data_crc = load_u64le(block.data() + 16);
  const std::int32_t compressed_length = load_i32le(block.data() + 24);
  reader.trace(fmt::format("AC1021 header: CRC=0x{:016X}, UnknownKey=0x{:016X}, CompressedDataCRC=0x{:016X}, ComprLen={}",
                          header.ac21_crc, header.ac21_unknown_key, header.ac21_compressed_data_crc, compressed_length));

  // The metadata follows at offset 32 inside the 717-byte block: a length beyond it is damage.
  constexpr std::int64_t kRoom = kHeaderBlockSize - kMetadataOffset;
  // Widened to 64 bits so that negating the smallest 32-bit value below cannot overflow.
  const std::int64_t length = compressed_length;
  if (length > kRoom)
    return std::unexpected(CadError::invalid_file_format(fmt::format(
        "AC1021 header: metadata length {} exceeds the {} bytes of the header block", length, kRoom)));
  std::array<std::uint8_t, kAc21MetadataSize> record{};
  // A negative length marks a record stored uncompressed: -272 means 272 plain bytes. The copy
  // stops at the size of the record, and a shorter one leaves the remaining fields zero.
  if (length < 0) {
    std::copy_n(block.begin() + kMetadataOffset, std::min<std::int64_t>(-length, kAc21MetadataSize), record.begin());
  } else {
    decompress_ac21(block, kMetadataOffset, static_cast<std::size_t>(length), record);
  }
  auto metadata = parse_ac21_metadata(record);
  if (!metadata) return std::unexpected(metadata.error());
  const Ac21Metadata& m = *metadata;
  reader.trace(fmt::format("AC1021 Header CRC-64 extracted: 0x{:016X}", m.header_crc64));
  reader.trace(fmt::format("AC1021 CRC Seeds: CrcSeed=0x{:016X}, CrcSeedEncoded=0x{:016X}, RandomSeed=0x{:016X}",
                          m.crc_seed, m.crc_seed_encoded, m.random_seed));
  reader.trace(fmt::format("AC1021 Pages Map CRC: compressed=0x{:016X}, uncompressed=0x{:016X}, seed=0x{:016X}",
                          m.pages_map_crc_compressed, m.pages_map_crc_uncompressed, m.pages_map_crc_seed));
  reader.trace(fmt::format("AC1021 Sections Map CRC: compressed=0x{:016X}, uncompressed=0x{:016X}, seed=0x{:016X}",
                          m.sections_map_crc_compressed, m.sections_map_crc_uncompressed, m.sections_map_crc_seed));
  if (const std::uint64_t computed = crc64_metadata(record); computed != m.header_crc64)
    reader.warn(fmt::format("AC1021: metadata CRC mismatch (stored 0x{:016X}, computed 0x{:016X})", m.header_crc64,
                            computed));

  if (auto pages = read_ac21_pages_map(reader, header, m); !pages) return pages;
  if (auto sections = read_ac21_sections_map(reader, header, m); !sections) return sections;
  // Set last, so a failure in either map leaves the header's metadata as it was.
  header.ac21_metadata = m;
  return {};
}

CadResult<void> read_ac21_pages_map(DwgReader& reader, DwgFileHeader& header, const Ac21Metadata& m) {
  // Both maps are checked under the general crc_seed; the seed fields of the single maps are only
  // traced.
  auto page = read_ac21_system_page(reader, m.pages_map_offset, static_cast<std::int64_t>(m.pages_map_size_compressed),
                                    static_cast<std::int64_t>(m.pages_map_size_uncompressed),
                                    m.pages_map_correction_factor, "pages map",
                                    Ac21SystemPageChecks{m.crc_seed, m.pages_map_crc_compressed, m.pages_map_crc_uncompressed});
  if (!page) return std::unexpected(page.error());
  std::uint64_t offset = 0;
  for (std::size_t at = 0; at < page->size(); at += kPagesMapEntrySize) {
    // A remainder of 1 to 15 bytes is an error, unless an entry with zero size and zero id has
    // already ended the list.
    if (page->size() - at < kPagesMapEntrySize) return std::unexpected(unexpected_end_error());
    const std::int64_t size = load_i64le(page->data() + at);
    const std::int64_t id = load_i64le(page->data() + at + 8);
    if (size == 0 && id == 0) break;
    // The key is the absolute value of the id taken as 32 bits, computed without overflow.
    const std::int32_t id32 = static_cast<std::int32_t>(id);
    // An id of -5 is filed under 5, and an id of 0x100000007 under 7, its low 32 bits.
    const std::int64_t key = id32 < 0 ? -std::int64_t{id32} : id32;
    // Addresses count from zero here, unlike those of the AC1018 page map, because
    // read_ac21_system_page adds kAc21PagesBase itself. Sizes 0x400 and 0x800 put the third page
    // at 0xC00.
    header.page_map[static_cast<std::int32_t>(key)] = PageMapEntry{offset, static_cast<std::uint64_t>(size)};
    offset += static_cast<std::uint64_t>(size);
  }
  reader.trace(fmt::format("AC1021: Read {} page records from page map", header.page_map.size()));
  return {};
}

CadResult<void> read_ac21_sections_map(DwgReader& reader, DwgFileHeader& header, const Ac21Metadata& m) {
  const std::uint32_t id = static_cast<std::uint32_t>(m.sections_map_id);
  const auto entry = header.page_map.find(static_cast<std::int32_t>(id));
  if (entry == header.page_map.end())
    return std::unexpected(CadError::invalid_file_format(fmt::format("Section map page ID {} not found in page records", id)));
  auto page = read_ac21_system_page(reader, entry->second.address, static_cast<std::int64_t>(m.sections_map_size_compressed),
                                    static_cast<std::int64_t>(m.sections_map_size_uncompressed),
                                    m.sections_map_correction_factor, "sections map",
                                    Ac21SystemPageChecks{m.crc_seed, m.sections_map_crc_compressed,
                                                         m.sections_map_crc_uncompressed});
  if (!page) return std::unexpected(page.error());
  const std::span<const std::uint8_t> map(*page);
  std::size_t at = 0;
  // `at` never passes the end of the map, since each step forward is tested first, so the
  // subtraction cannot wrap. A tail shorter than a section head ends the list without an error.
  while (map.size() - at >= kSectionHeadSize) {
    const std::uint8_t* head = map.data() + at;
    at += kSectionHeadSize;
    SectionDescriptor section;
    section.data_size = load_u64le(head);
    section.max_size = load_i64le(head + 8);
    section.encryption = load_i64le(head + 16);
    section.hash_code = load_i64le(head + 24);
    const std::int64_t name_length = load_i64le(head + 32);
    section.encoding = load_i64le(head + 48);
    section.page_count = load_i64le(head + 56);
    if (name_length > 0) {
      // A name that runs past the map ends the reading: this section is dropped and the earlier
      // ones are kept.
      if (static_cast<std::uint64_t>(name_length) > map.size() - at) break;
      // The length counts bytes, not characters. An odd length such as 7 decodes 6 bytes, three
      // UTF-16 units, while `at` still moves by all 7.
      const std::size_t units = static_cast<std::size_t>(name_length) / 2 * 2;
      std::string name = decode_text(std::string_view(reinterpret_cast<const char*>(map.data() + at), units),
                                     TextEncoding::Utf16Le);
      while (!name.empty() && name.back() == '\0') name.pop_back();
      section.name = std::move(name);
      at += static_cast<std::size_t>(name_length);
    }
    // Reserves for no more records than the remaining bytes can hold: with 560 bytes left, at most
    // 10, whatever page_count claims.
    if (section.page_count > 0)
      section.pages.reserve(std::min<std::uint64_t>(static_cast<std::uint64_t>(section.page_count),
                                                    (map.size() - at) / kSectionPageSize));
    // If the map ends early, the section keeps the pages read so far, so pages.size() can be below
    // page_count.
    for (std::int64_t k = 0; k < section.page_count && map.size() - at >= kSectionPageSize; ++k) {
      const std::uint8_t* p = map.data() + at;
      at += kSectionPageSize;
      SectionPage page_record;
      page_record.offset = load_u64le(p);
      page_record.page_size = load_i64le(p + 8);
      page_record.page_id = load_i64le(p + 16);
      page_record.uncompressed_size = load_i64le(p + 24);
      page_record.compressed_size = load_i64le(p + 32);
      page_record.checksum = load_u64le(p + 40);
      page_record.crc = load_u64le(p + 48);
      reader.trace(fmt::format("  Section '{}' page {}: CRC=0x{:016X}, Checksum=0x{:016X}, CompSize={}, DecompSize={}",
                              section.name, page_record.page_id, page_record.crc, page_record.checksum,
                              page_record.compressed_size, page_record.uncompressed_size));
      section.pages.push_back(page_record);
    }
    // The test is on the stored length, so a name made up only of NULs still counts. Nameless
    // sections are dropped after their page records have been passed, which leaves `at` on the
    // next head.
    if (name_length > 0) header.sections.push_back(std::move(section));
  }
  reader.trace(fmt::format("AC1021: Read {} section descriptors from section map", header.sections.size()));
  return {};
}

}  // namespace zaruziru
