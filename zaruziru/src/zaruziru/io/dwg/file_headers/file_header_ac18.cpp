// The paged layout of AC1018, AC1024, AC1027 and AC1032 files: 32-byte-aligned pages behind a
// 256-byte file header, a section map and a page map at the end.
#include "zaruziru/io/dwg/file_headers/file_header_ac18.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <zlib.h>

#include "zaruziru/io/dwg/codec/checksum.hpp"
#include "zaruziru/io/dwg/codec/compression.hpp"
#include "zaruziru/io/dwg/container/ac18_file_header.hpp"

#include "zaruziru/io/dwg/file_headers/section_encryption.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace zaruziru {

namespace {

constexpr std::size_t kFileHeaderSize = 0x100;
constexpr std::size_t kPageHeaderSize = 32;
constexpr std::size_t kSystemPageHeaderSize = 20;
constexpr std::uint32_t kDataPageType = 0x4163043B;
constexpr std::uint32_t kSectionMapType = 0x4163003B;
constexpr std::uint32_t kPageMapType = 0x41630E3B;
constexpr std::size_t kHeaderBlockSize = 0x6C;

// 33 gives 64, while 32 and 0 stay as they are.
std::uint64_t round_up_32(std::uint64_t n) { return (n + 31) / 32 * 32; }

// Masking a block of zeros leaves the bare sequence, which later pads pages and fills the tail of
// the file header.
std::array<std::uint8_t, 256> make_sequence() {
  std::array<std::uint8_t, 256> s{};
  xor_ac18_header(s);
  return s;
}

const std::array<std::uint8_t, 256> kSequence = make_sequence();

// A system page: 20-byte header (not masked) and the compressed content.
CadResult<void> write_system_page(DwgOutput& out, std::uint32_t type, std::span<const std::uint8_t> content,
                                  std::uint64_t& written) {
  thread_local Ac18Compressor compressor;
  const std::vector<std::uint8_t> data = compress_ac18(compressor, content, 0, content.size());
  std::array<std::uint8_t, kSystemPageHeaderSize> head{};
  store_u32le(head.data(), type);
  store_u32le(head.data() + 4, static_cast<std::uint32_t>(content.size()));
  store_u32le(head.data() + 8, static_cast<std::uint32_t>(data.size()));
  store_u32le(head.data() + 12, 2);
  // The checksum is taken while its own four bytes are still zero, over the header first and then
  // the compressed data.
  store_u32le(head.data() + 16, adler_checksum(adler_checksum(0, head), data));
  if (auto r = out.write(head); !r) return r;
  if (auto r = out.write(data); !r) return r;
  written = head.size() + data.size();
  return {};
}

}  // namespace

// Writes 256 zero bytes to hold the place of the file header, so the first page lands at 0x100.
// The output must be empty at this point, because finish_file_ac18 fills the header in at offset
// 0.
CadResult<Ac18Layout> begin_file_ac18(CadVersion version, std::uint8_t maintenance, DwgOutput& out) {
  Ac18Layout layout;
  layout.version = version;
  layout.maintenance = maintenance;
  layout.perf = perf_switch_set();
  const std::array<std::uint8_t, kFileHeaderSize> zeros{};
  if (auto r = out.write(zeros); !r) return std::unexpected(r.error());
  return layout;
}

// Cuts a section into pages of page_size bytes, prepares them in parallel and appends them in
// order, noting each one in the layout for the maps that finish_file_ac18 writes. The layout gains
// the section only after its last page, so a failed call leaves pages without a section and the
// file cannot be finished from it.
CadResult<void> write_section_ac18(Ac18Layout& layout, DwgOutput& out, std::string_view name,
                                   std::span<const std::uint8_t> bytes, bool compressed, std::uint32_t page_size,
                                   const std::function<void(std::size_t)>& written) {
  const PerfTimer timer(layout.perf);
  WrittenSection section;
  section.name = std::string(name);
  section.data_size = bytes.size();
  section.max_page_size = page_size;
  section.compression = compressed ? 2 : 1;
  // Sections are numbered from 0 in the order they are written.
  section.number = static_cast<std::uint32_t>(layout.sections.size());

  // Pages: every whole piece, and a last partial piece only when it holds a non-zero byte.
  std::size_t page_count = bytes.size() / page_size;
  // With pages of 29696 bytes, 30000 bytes leave a rest of 304; if these are all zero only one
  // page is written, though data_size still records 30000. An empty section has no pages.
  if (const std::size_t rest = bytes.size() % page_size; rest != 0) {
    const auto tail = bytes.subspan(page_count * page_size);
    if (std::any_of(tail.begin(), tail.end(), [](std::uint8_t b) { return b != 0; })) ++page_count;
  }

  // Pages are prepared in batches of twice the pool's threads and written in order.
  const std::size_t threads = static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
  // The batch bounds how many prepared pages are held at once: 8 threads give 16.
  const std::size_t batch = std::max<std::size_t>(1, 2 * threads);
  std::vector<std::vector<std::uint8_t>> prepared(std::min(batch, page_count));
  for (std::size_t first = 0; first < page_count; first += batch) {
    const std::size_t n = std::min(batch, page_count - first);
    // Runs on several threads at once, so it touches only its own slot of prepared. The page
    // starts as zeros, which fills up a short last piece to the full page size before it is
    // compressed or stored.
    const auto prepare = [&](std::size_t i) {
      const std::size_t index = first + i;
      std::vector<std::uint8_t> page(page_size, 0);
      const std::size_t from = index * page_size;
      const std::size_t count = std::min<std::size_t>(page_size, bytes.size() - from);
      std::memcpy(page.data(), bytes.data() + from, count);
      if (compressed) {
        thread_local Ac18Compressor compressor;
        prepared[i] = compress_ac18(compressor, page, 0, page.size());
      } else {
        prepared[i] = std::move(page);
      }
    };
    if (n == 1) {
      prepare(0);
    } else {
      tbb::parallel_for(std::size_t{0}, n, prepare);
    }
    // This part stays sequential: the header mask depends on the page's address, and the page
    // number on the pages before it.
    for (std::size_t i = 0; i < n; ++i) {
      const std::vector<std::uint8_t>& data = prepared[i];
      const std::uint64_t address = out.position();
      // 100 bytes of data take 28 bytes of padding, and a multiple of 32 takes none.
      const std::size_t padding = (32 - data.size() % 32) % 32;
      // An uncompressed page is page_size bytes long, so page_size has to be a multiple of 32
      // here.
      if (!compressed && padding != 0)
        return std::unexpected(CadError::invalid_file_format("Uncompressed page has non-zero compression padding"));
      std::array<std::uint8_t, kPageHeaderSize> head{};
      const std::uint32_t data_checksum = adler_checksum(0, data);
      store_u32le(head.data(), kDataPageType);
      store_u32le(head.data() + 4, section.number);
      store_u32le(head.data() + 8, static_cast<std::uint32_t>(data.size()));
      store_u32le(head.data() + 12, static_cast<std::uint32_t>(kPageHeaderSize + data.size() + padding));
      store_u64le(head.data() + 16, static_cast<std::uint64_t>(first + i) * page_size);
      store_u32le(head.data() + 28, data_checksum);
      // The header checksum starts from the data checksum and covers the header with that value
      // already at 28 and its own field at 24 still zero, so these two stores cannot change
      // places.
      store_u32le(head.data() + 24, adler_checksum(data_checksum, head));
      // Masking comes after the last field is stored, since the checksum is taken over the plain
      // header.
      mask_page_header(head, static_cast<std::uint32_t>(address));
      if (auto r = out.write(head); !r) return r;
      if (auto r = out.write(data); !r) return r;
      if (padding != 0)
        if (auto r = out.write(std::span<const std::uint8_t>(kSequence.data(), padding)); !r) return r;
      WrittenPage page;
      page.section_offset = static_cast<std::uint64_t>(first + i) * page_size;
      page.stored_size = static_cast<std::uint32_t>(data.size());
      page.address = address;
      page.file_size = kPageHeaderSize + data.size() + padding;
      // Page numbers start at 1 and run on across sections, in file order.
      page.number = static_cast<std::uint32_t>(layout.pages.size() + 1);
      layout.pages.push_back(page);
      section.pages.push_back(page);
    }
    // Progress counts section bytes, not stored ones, and is capped at the section size. When a
    // zero tail was left out, the last report stops at the end of the last whole page.
    if (written) written(std::min<std::size_t>((first + n) * page_size, bytes.size()));
  }
  if (timer.on())
    timer.line("[perf] dwg-write-section name={} format=ac18 time={:.1f}ms bytes={} pages={} compressed={}", name,
               timer.elapsed_ms(), section.data_size, section.pages.size(), compressed);
  layout.sections.push_back(std::move(section));
  return {};
}

// Writes the section map, the page map and a copy of the header block, then the file header over
// the reserved zeros. It runs once, after the last section, because it adds the two map pages to
// the layout.
CadResult<void> finish_file_ac18(Ac18Layout& layout, DwgOutput& out) {
  const auto d = static_cast<std::uint32_t>(layout.pages.size());
  // The two maps take the next page numbers, fixed before either is written: with 10 data pages
  // they are 11 and 12.
  const std::uint32_t section_map_id = d + 1;
  const std::uint32_t page_map_id = d + 2;

  std::vector<std::uint8_t> map;
  const auto count = static_cast<std::uint32_t>(layout.sections.size());
  for (std::uint32_t v : {count, 2u, 0x7400u, 0u, count}) append_u32le(map, v);
  for (const WrittenSection& s : layout.sections) {
    append_u64le(map, s.data_size);
    append_u32le(map, static_cast<std::uint32_t>(s.pages.size()));
    append_u32le(map, s.max_page_size);
    append_u32le(map, 1);
    append_u32le(map, s.compression);
    append_u32le(map, s.number);
    append_u32le(map, section_map_encryption(s.name));
    std::array<std::uint8_t, 64> name{};
    // The name field is 64 bytes, zero-filled; a longer name is cut.
    std::memcpy(name.data(), s.name.data(), std::min<std::size_t>(s.name.size(), 64));
    map.insert(map.end(), name.begin(), name.end());
    for (const WrittenPage& p : s.pages) {
      append_u32le(map, p.number);
      append_u32le(map, p.stored_size);
      append_u64le(map, p.section_offset);
    }
  }
  const std::uint64_t section_map_address = out.position();
  std::uint64_t written = 0;
  if (auto r = write_system_page(out, kSectionMapType, map, written); !r) return r;
  const std::size_t padding = (32 - written % 32) % 32;
  if (padding != 0)
    if (auto r = out.write(std::span<const std::uint8_t>(kSequence.data(), padding)); !r) return r;
  WrittenPage section_map_page;
  section_map_page.address = section_map_address;
  section_map_page.file_size = written + padding;
  section_map_page.number = section_map_id;
  // Both map pages join the list before the page map is built, as it lists the section map and
  // itself too.
  layout.pages.push_back(section_map_page);

  const std::uint64_t page_map_address = out.position();
  WrittenPage page_map_page;
  page_map_page.address = page_map_address;
  // The page map contains its own size, so that size comes from the uncompressed content, known
  // beforehand at 8 bytes a page: 13 pages give 104, rounded up to 128.
  page_map_page.file_size = round_up_32(8ull * page_map_id);
  page_map_page.number = page_map_id;
  layout.pages.push_back(page_map_page);
  std::vector<std::uint8_t> pages;
  for (const WrittenPage& p : layout.pages) {
    append_u32le(pages, p.number);
    append_u32le(pages, static_cast<std::uint32_t>(p.file_size));
  }
  if (auto r = write_system_page(out, kPageMapType, pages, written); !r) return r;
  const std::uint64_t end = out.position();

  std::array<std::uint8_t, kHeaderBlockSize> block{};
  // Eleven characters and the closing zero byte.
  std::memcpy(block.data(), "AcFssFcAJMB", 12);
  store_u32le(block.data() + 0x10, 0x6C);
  store_u32le(block.data() + 0x14, 4);
  store_u32le(block.data() + 0x24, 1);
  store_u32le(block.data() + 0x28, page_map_id);
  const std::uint64_t map_end = page_map_address + round_up_32(8ull * page_map_id);
  // Addresses at 0x2C and 0x54 count from the end of the 256-byte file header, whereas the one at
  // 0x34 counts from the start of the file.
  store_u64le(block.data() + 0x2C, map_end >= 0x100 ? map_end - 0x100 : 0);
  store_u64le(block.data() + 0x34, end);
  store_u32le(block.data() + 0x40, page_map_id);
  store_u32le(block.data() + 0x44, 0x20);
  store_u32le(block.data() + 0x48, 0x80);
  store_u32le(block.data() + 0x4C, 0x40);
  store_u32le(block.data() + 0x50, page_map_id);
  store_u64le(block.data() + 0x54, page_map_address >= 0x100 ? page_map_address - 0x100 : 0);
  store_u32le(block.data() + 0x5C, section_map_id);
  store_u32le(block.data() + 0x60, page_map_id);
  // The CRC covers the whole block with its own field still zero, so it follows the other stores
  // and precedes the masking.
  store_u32le(block.data() + 0x68, static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), block.data(), kHeaderBlockSize)));
  xor_ac18_header(block);
  // The masked block stands twice in the file: here at the end, and at 0x80 in the file header.
  if (auto r = out.write(block); !r) return r;

  // Adding 32 skips the page header, so the address points at the stored data. A section that is
  // absent or has no pages gives 0.
  const auto first_data_address = [&](std::string_view name) -> std::uint64_t {
    for (const WrittenSection& s : layout.sections)
      if (s.name == name) return s.pages.empty() ? 0 : s.pages.front().address + 32;
    return 0;
  };
  // The file header holds these addresses in 32 bits.
  for (std::string_view name : {"AcDb:Preview", "AcDb:SummaryInfo", "AcDb:AppInfo"})
    if (first_data_address(name) > 0xFFFFFFFFu)
      return std::unexpected(CadError::invalid_file_format(fmt::format("Section {} beyond 4 GiB", name)));
  std::array<std::uint8_t, kFileHeaderSize> head{};
  const std::string_view version_text = code_text(layout.version);
  std::memcpy(head.data(), version_text.data(), std::min<std::size_t>(6, version_text.size()));
  head[0x0B] = layout.maintenance;
  head[0x0C] = 3;
  store_u32le(head.data() + 0x0D, static_cast<std::uint32_t>(first_data_address("AcDb:Preview")));
  head[0x11] = 0x21;
  head[0x12] = layout.maintenance;
  head[0x13] = static_cast<std::uint8_t>(layout.code_page);
  head[0x14] = static_cast<std::uint8_t>(layout.code_page >> 8);
  store_u32le(head.data() + 0x20, static_cast<std::uint32_t>(first_data_address("AcDb:SummaryInfo")));
  store_u32le(head.data() + 0x28, 0x80);
  store_u32le(head.data() + 0x2C, static_cast<std::uint32_t>(first_data_address("AcDb:AppInfo")));
  std::memcpy(head.data() + 0x80, block.data(), kHeaderBlockSize);
  // The block ends at 0x80 + 0x6C = 0xEC; the remaining 20 bytes take the sequence bytes of the
  // same positions.
  std::memcpy(head.data() + 0xEC, kSequence.data() + 0xEC, 0x100 - 0xEC);
  return out.write_at(0, head);
}

}  // namespace zaruziru
