// The layout of AC1021 files: a 0x480-byte head (file prefix and a Reed-Solomon protected header
// page), data pages compressed and Reed-Solomon encoded (or stored, for the small sections), and at
// the end two copies of the sections map, two of the pages map and a copy of the header page.
#include "zaruziru/io/dwg/file_headers/file_header_ac21.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <bit>
#include <cstring>

#include <fmt/format.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include "zaruziru/io/dwg/codec/checksum.hpp"
#include "zaruziru/io/dwg/codec/compressor_ac21.hpp"
#include "zaruziru/io/dwg/codec/crc.hpp"
#include "zaruziru/io/dwg/codec/reed_solomon.hpp"
#include "zaruziru/io/dwg/file_headers/section_encryption.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"
#include "zaruziru/trace/perf_trace.hpp"

namespace zaruziru {

namespace {

// The prefix and the header page fill the head exactly: 0x80 + 0x400 = 0x480. Offsets in the
// header record are counted from this point, so begin_file_ac21 has to reserve these bytes before
// any page is written.
constexpr std::size_t kHeadSize = 0x480;
constexpr std::size_t kPrefixSize = 0x80;
constexpr std::size_t kHeaderPageSize = 1024;
constexpr std::size_t kHeaderBlocks = 3;
constexpr std::size_t kHeaderData = kHeaderBlocks * kRsSystemPageBlockSize;  // 717
// 33 values of 8 bytes reach 0x108, where an 8-byte CRC closes the record at 0x110.
constexpr std::size_t kRecordSize = 0x110;
constexpr std::uint32_t kStoredEncoding = 1;
constexpr std::uint32_t kEncodedEncoding = 4;
// The generator of the bytes that fill the header page: the format's linear congruential steps,
// from a fixed seed so that a file is the same in every run.
constexpr std::uint32_t kGeneratorSeed = 0x5A52;

// The fixed values tied to a section name. write_section_ac21 finds them by exact name and copies
// hash, page size and encoding into the section, from where finish_file_ac21 puts them in the
// sections map.
struct SectionProperties {
  std::string_view name;
  std::uint32_t hash;
  std::uint32_t page_size;
  std::uint32_t encoding;
  // One page whose size is the section's length rounded up to a multiple of `page_size`, as the
  // format's own program writes its preview and small stored sections.
  bool one_page = false;
};

constexpr std::array<SectionProperties, 14> kSections = {{
    {"AcDb:Header", 0x32B803D9, 0x800, 4},          {"AcDb:Classes", 0x3F54045F, 0xF800, 4},
    {"AcDb:Handles", 0x3F6E0450, 0xF800, 4},        {"AcDb:Preview", 0x40AA0473, 0x400, 1, true},
    {"AcDb:AppInfo", 0x3FA0043E, 0x80, 1, true},    {"AcDb:Template", 0x4A1404CE, 0x400, 4},
    {"AcDb:Security", 0x4A0204EA, 0xF800, 1},       {"AcDb:AuxHeader", 0x54F0050A, 0x800, 4},
    {"AcDb:RevHistory", 0x60A205B3, 0x1000, 4},     {"AcDb:VBAProject", 0x586E0544, 0xF800, 1},
    {"AcDb:AcDbObjects", 0x674C05A9, 0xF800, 4},    {"AcDb:SummaryInfo", 0x717A060F, 0x80, 1, true},
    {"AcDb:FileDepList", 0x6C4205CA, 0x80, 1, true}, {"AcDb:ObjFreeSpace", 0x77E2061F, 0xF800, 4},
}};

// The order of the descriptors in the sections map.
constexpr std::array<std::string_view, 14> kMapOrder = {
    "AcDb:Security",    "AcDb:FileDepList", "AcDb:VBAProject", "AcDb:AppInfo",    "AcDb:Preview",
    "AcDb:SummaryInfo", "AcDb:RevHistory",  "AcDb:AcDbObjects", "AcDb:ObjFreeSpace", "AcDb:Template",
    "AcDb:Handles",     "AcDb:Classes",     "AcDb:AuxHeader",  "AcDb:Header"};

// Adding m - 1 before the integer division rounds up: (1000, 32) gives 1031 / 32 * 32 = 1024.
// Multiples of m, 0 included, stay as they are; m must not be 0.
std::uint64_t round_up(std::uint64_t n, std::uint64_t m) { return (n + m - 1) / m * m; }

// The result of encoding one data page, kept apart from ids and file offsets, which are known only
// once the pages are written in order.
struct EncodedPage {
  std::vector<std::uint8_t> data;  // what goes to the file
  std::uint64_t stored_size = 0;
  std::uint32_t checksum = 0;
  std::uint64_t crc = 0;
};

// Works on its arguments alone and touches no layout or output, which lets write_section_ac21 run
// it for several pages at once. The checksum covers the raw bytes, while the CRC covers the bytes
// as stored, before Reed-Solomon encoding and its padding.
EncodedPage encode_data_page(std::span<const std::uint8_t> raw, std::uint32_t encoding) {
  EncodedPage page;
  page.checksum = checksum_ac21_page(0, raw);
  if (encoding == kStoredEncoding) {
    page.data.assign(raw.begin(), raw.end());
    page.stored_size = raw.size();
    page.crc = crc64_page(0, raw);
    return page;
  }
  std::vector<std::uint8_t> stored = compress_ac21(raw);
  // Compression that gains nothing is dropped and the raw bytes are used. stored_size then equals
  // the raw size, which is the only trace of this in the page record.
  if (stored.size() >= raw.size()) stored.assign(raw.begin(), raw.end());
  page.stored_size = stored.size();
  page.crc = crc64_page(0, stored);
  // The stored length is first rounded up to 8 bytes, then to whole Reed-Solomon blocks. The rest
  // of the buffer stays zero, and stored_size keeps the unpadded length.
  const std::size_t blocks = static_cast<std::size_t>((round_up(stored.size(), 8) + kRsDataPageBlockSize - 1) /
                                                      kRsDataPageBlockSize);
  std::vector<std::uint8_t> buffer(blocks * kRsDataPageBlockSize, 0);
  std::copy(stored.begin(), stored.end(), buffer.begin());
  page.data.assign(blocks * kRsBlockBytes, 0);
  rs_encode_interleaved(buffer, page.data, blocks, kRsDataPageBlockSize, kRsDataPagePolynomial);
  return page;
}

using SystemPage = Ac21SystemPage;

// The size in the file of a system page with this much content: twice the content in whole encoded
// blocks, rounded to 32 and at least 1024. For 1000 bytes, 2000 needs 9 blocks of 239, so 9 * 255
// = 2295 becomes 2304. It depends on the uncompressed length only, so the size is known before the
// page is encoded.
std::uint64_t system_page_target(std::uint64_t length) {
  const std::uint64_t r = (round_up(2 * length, 16) + kRsSystemPageBlockSize - 1) / kRsSystemPageBlockSize * kRsBlockBytes;
  return r < 1024 ? 1024 : round_up(r, 32);
}

// Compresses and encodes one map into a page of exactly system_page_target bytes. Both CRCs start
// from the same seed, one over the content and one over the stored bytes.
SystemPage encode_system_page(std::span<const std::uint8_t> content, std::uint64_t seed) {
  SystemPage page;
  const std::uint64_t target = system_page_target(content.size());
  page.crc_content = crc64_page(seed, content);
  std::vector<std::uint8_t> stored = compress_ac21(content);
  if (stored.size() >= content.size()) stored.assign(content.begin(), content.end());
  page.stored_size = stored.size();
  page.crc_stored = crc64_page(seed, stored);
  const std::uint64_t r = round_up(stored.size(), 8);
  std::uint64_t factor = 1;
  if (r != 0) {
    // The factor is how often the stored bytes, rounded to 8, go into the data blocks of the
    // target. With 100 bytes stored and a target of 1024, that is 4 * 239 / 104 = 9. Results below
    // 3 become 2, which still fits since the target allows for twice the content.
    factor = (target / kRsBlockBytes) * kRsSystemPageBlockSize / r;
    if (factor < 3) factor = 2;
  }
  page.factor = factor;
  const std::size_t blocks =
      static_cast<std::size_t>((r * factor + kRsSystemPageBlockSize - 1) / kRsSystemPageBlockSize);
  // The stored bytes are placed once at the start; the factor only sets how many blocks are
  // encoded, and the remainder is zero.
  std::vector<std::uint8_t> buffer(blocks * kRsSystemPageBlockSize, 0);
  std::copy(stored.begin(), stored.end(), buffer.begin());
  page.data.assign(blocks * kRsBlockBytes, 0);
  rs_encode_interleaved(buffer, page.data, blocks, kRsSystemPageBlockSize, kRsSystemPagePolynomial);
  // The encoded blocks never exceed the target, so this pads up to it: 4 blocks give 1020 bytes
  // and the page becomes 1024. finish_file_ac21 relies on that when it lists the pages map's own
  // size.
  page.data.resize(std::max<std::uint64_t>(target, round_up(page.data.size(), 32)), 0);
  return page;
}

// A deterministic byte source. Each call advances the state, so adding, dropping or reordering
// calls changes all bytes drawn afterwards.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : state_(seed) {}
  std::uint8_t byte() {
    // The unsigned arithmetic wraps modulo 2^32 by design. From state 1 the next state is 2745024,
    // and the byte taken from bits 16 to 23 is 41.
    state_ = state_ * 214013u + 2531011u;
    return static_cast<std::uint8_t>(state_ >> 16);
  }
  std::uint64_t draw() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{byte()} << (8 * i);
    return v;
  }

 private:
  std::uint32_t state_;
};

// The seed with its ten low bits spread over fixed positions of a generator draw.
std::uint64_t encoded_seed(Generator& g, std::uint64_t seed) {
  // Bit i of the seed goes to position kBits[i]: seed 5 sets bits 3 and 14 and clears the other
  // eight positions. Seed 0 clears all ten, and seed bits from 10 up are ignored.
  static constexpr std::array<int, 10> kBits = {3, 9, 14, 20, 27, 35, 41, 46, 52, 59};
  std::uint64_t v = g.draw();
  for (std::size_t i = 0; i < kBits.size(); ++i) {
    const std::uint64_t bit = std::uint64_t{1} << kBits[i];
    v = ((seed >> i) & 1) ? (v | bit) : (v & ~bit);
  }
  return v;
}

// Wraps the record in a page of fixed length. The generator restarts from the same seed on each
// call, so equal records give equal pages, and the length is the same for any record.
// finish_file_ac21 needs this to overwrite a page already written.
std::vector<std::uint8_t> header_page(std::span<const std::uint8_t, kRecordSize> record) {
  Generator g(kGeneratorSeed);
  std::vector<std::uint8_t> stored = compress_ac21(record);
  const bool compressed = stored.size() < kRecordSize;
  if (!compressed) stored.assign(record.begin(), record.end());
  // The block opens with 32 bytes: CRC of the key bytes, key, CRC of the stored record and its
  // length. The last 4 of them stay zero.
  std::vector<std::uint8_t> block(32, 0);
  const std::uint64_t key = g.draw();
  std::array<std::uint8_t, 16> key_bytes{};
  store_u64le(key_bytes.data(), key);
  // The second half of the checked bytes is the key rotated left by its own low five bits, so both
  // halves follow from the one stored key.
  store_u64le(key_bytes.data() + 8, std::rotl(key, static_cast<int>(key & 31)));
  store_u64le(block.data(), ~crc64_normal(crc64_seed_for_length(16), key_bytes));
  store_u64le(block.data() + 8, key);
  store_u64le(block.data() + 16, ~crc64_normal(crc64_seed_for_length(stored.size()), stored));
  // A negative length marks a record stored uncompressed: -272 for the 0x110 bytes.
  store_u32le(block.data() + 24, compressed ? static_cast<std::uint32_t>(stored.size())
                                            : static_cast<std::uint32_t>(-static_cast<std::int32_t>(kRecordSize)));
  block.insert(block.end(), stored.begin(), stored.end());
  while (block.size() % 8 != 0) block.push_back(g.byte());
  // Whole copies of the block are repeated while they fit into the 717 data bytes, and generator
  // bytes fill the rest. A block is at most 32 + 272 = 304 bytes, so at least two copies fit.
  std::vector<std::uint8_t> area;
  area.reserve(kHeaderData);
  while (area.size() + block.size() <= kHeaderData) area.insert(area.end(), block.begin(), block.end());
  while (area.size() < kHeaderData) area.push_back(g.byte());
  std::vector<std::uint8_t> page(kHeaderBlocks * kRsBlockBytes, 0);
  rs_encode_interleaved(area, page, kHeaderBlocks, kRsSystemPageBlockSize, kRsSystemPagePolynomial);
  // 3 * 255 encoded bytes, 219 fill bytes and the five 8-byte values below add up to 1024, the
  // size of the header page. A change to one part has to be made up in another.
  for (int i = 0; i < 219; ++i) page.push_back(g.byte());
  const std::uint64_t a = g.draw();
  const std::uint64_t b = g.draw();
  const std::uint64_t c = encoded_seed(g, 0);
  std::array<std::uint8_t, 16> ab{};
  store_u64le(ab.data(), a);
  store_u64le(ab.data() + 8, b);
  for (std::uint64_t v : {a, b, c, crc64_normal(crc64_seed_for_length(16), ab), crc64_reflected(~std::uint64_t{0}, ab)})
    append_u64le(page, v);
  return page;
}

// Needs both maps encoded and both pages map offsets set. The page offsets are relative to the end
// of the head, whereas file_size is absolute. The generator restarts here too, so two calls on the
// same layout differ only through their last two arguments and the closing CRC.
std::vector<std::uint8_t> header_record(const Ac21Layout& l, std::uint64_t file_size, std::uint64_t header_copy) {
  std::vector<std::uint8_t> r;
  r.reserve(kRecordSize);
  Generator g(kGeneratorSeed + 1);
  // Position in this list is the field's place in the record, and a braced list is evaluated left
  // to right, which also fixes the order of the seed draws. The page count adds 2 because the
  // copies of the pages map are not in page_list.
  for (std::uint64_t v : {std::uint64_t{0x70}, file_size, l.pages_map.crc_stored, l.pages_map.factor,
                          encoded_seed(g, 0), l.pages_map_offsets[1] - kHeadSize, l.pages_map_id + 1,
                          l.pages_map_offsets[0] - kHeadSize, l.pages_map_id, header_copy, l.pages_map.stored_size,
                          l.pages_map_size, l.page_list.size() + 2, l.next_page_id - 1, std::uint64_t{0x20},
                          std::uint64_t{0x40}, l.pages_map.crc_content, std::uint64_t{0xF800}, std::uint64_t{4},
                          std::uint64_t{1}, l.sections.size() + 1, l.sections_map.crc_content,
                          l.sections_map.stored_size, l.sections_map_id + 1, l.sections_map_id, l.sections_map_size,
                          l.sections_map.crc_stored, l.sections_map.factor, encoded_seed(g, 0),
                          std::uint64_t{0x60100}, std::uint64_t{0}, encoded_seed(g, 0), std::uint64_t{0}})
    append_u64le(r, v);
  r.resize(kRecordSize, 0);
  // The CRC is taken while its own field at 0x108 is still zero, then stored there.
  store_u64le(r.data() + 0x108, crc64_metadata(r));
  return r;
}

}  // namespace

// Must come first: the zeros move the output to 0x480, where the first page starts, and
// finish_file_ac21 later overwrites them in place.
CadResult<Ac21Layout> begin_file_ac21(DwgOutput& out) {
  Ac21Layout layout;
  layout.perf = perf_switch_set();
  const std::vector<std::uint8_t> zeros(kHeadSize, 0);
  if (auto r = out.write(zeros); !r) return std::unexpected(r.error());
  return layout;
}

CadResult<void> write_section_ac21(Ac21Layout& layout, DwgOutput& out, std::string_view name,
                                   std::span<const std::uint8_t> bytes, const std::function<void(std::size_t)>& written) {
  const PerfTimer timer(layout.perf);
  // The lookup comes before any output, so an unknown name leaves both the file and the layout
  // unchanged.
  const auto props = std::find_if(kSections.begin(), kSections.end(), [&](const auto& p) { return p.name == name; });
  if (props == kSections.end())
    return std::unexpected(CadError::invalid_file_format(fmt::format("Unknown AC21 section: {}", name)));
  Ac21Section section;
  section.name = std::string(name);
  section.hash = props->hash;
  // For a one-page section the page grows to hold all of the data: 1500 bytes of preview with a
  // unit of 0x400 give one page of 2048.
  const auto page_size = static_cast<std::size_t>(
      props->one_page ? std::max<std::uint64_t>(props->page_size, round_up(bytes.size(), props->page_size)) : props->page_size);
  section.page_size = static_cast<std::uint32_t>(page_size);
  section.encoding = props->encoding;
  section.data_size = bytes.size();
  // Empty data gives no pages, yet the section is still recorded and gets a descriptor in the
  // sections map.
  const std::size_t page_count = (bytes.size() + page_size - 1) / page_size;
  const std::size_t threads = static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
  // Only one batch of encoded pages is held in memory at a time, and its slots are reused by the
  // next batch.
  const std::size_t batch = 2 * threads;
  std::vector<EncodedPage> encoded(std::min(batch, page_count));
  for (std::size_t first = 0; first < page_count; first += batch) {
    const std::size_t n = std::min(batch, page_count - first);
    // Each worker writes only its own slot of `encoded`. Ids, offsets and output are left to the
    // serial loop below, so the file does not depend on how the work was scheduled.
    tbb::parallel_for(std::size_t{0}, n, [&](std::size_t i) {
      const std::size_t from = (first + i) * page_size;
      encoded[i] = encode_data_page(bytes.subspan(from, std::min<std::size_t>(page_size, bytes.size() - from)),
                                    props->encoding);
    });
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t index = first + i;
      const std::uint64_t offset = out.position();
      const EncodedPage& page = encoded[i];
      if (auto r = out.write(page.data); !r) return r;
      // Pages are padded to 32 bytes in the file. The padding counts in the page_list entry, but
      // not in the record's stored_size.
      const std::size_t padding = static_cast<std::size_t>(round_up(page.data.size(), 32) - page.data.size());
      if (padding != 0)
        if (auto r = out.write(std::vector<std::uint8_t>(padding, 0)); !r) return r;
      Ac21PageRecord record;
      // Ids are handed out in writing order across all sections and start at 1.
      record.id = layout.next_page_id++;
      record.section_offset = static_cast<std::uint64_t>(index) * page_size;
      record.raw_size = std::min<std::uint64_t>(page_size, bytes.size() - record.section_offset);
      record.stored_size = page.stored_size;
      record.checksum = page.checksum;
      record.crc = page.crc;
      record.file_offset = offset;
      layout.page_list.push_back({record.id, page.data.size() + padding, offset});
      section.pages.push_back(record);
    }
    // The last page may be short, so the count is capped at the section's length.
    if (written) written(std::min<std::size_t>((first + n) * page_size, bytes.size()));
  }
  if (timer.on())
    timer.line("[perf] dwg-write-section name={} format=ac21 time={:.1f}ms bytes={} pages={} encoding={}", name,
               timer.elapsed_ms(), section.data_size, section.pages.size(), section.encoding);
  // The section is added only after all its pages are out; an earlier return on a write error
  // leaves it out of the layout.
  layout.sections.push_back(std::move(section));
  return {};
}

CadResult<void> finish_file_ac21(Ac21Layout& layout, DwgOutput& out) {
  // The sections map, its descriptors in the fixed order.
  std::vector<const Ac21Section*> ordered;
  // These pointers refer into layout.sections, which must not grow while they are in use. Sorting
  // them leaves the sections themselves in writing order.
  for (const Ac21Section& s : layout.sections) ordered.push_back(&s);
  // A name not in kMapOrder would rank 14 and sort last. A section added to kSections therefore
  // needs a place in kMapOrder too.
  const auto rank = [](std::string_view name) {
    const auto it = std::find(kMapOrder.begin(), kMapOrder.end(), name);
    return static_cast<std::size_t>(it - kMapOrder.begin());
  };
  std::stable_sort(ordered.begin(), ordered.end(),
                   [&](const Ac21Section* a, const Ac21Section* b) { return rank(a->name) < rank(b->name); });
  std::vector<std::uint8_t> map;
  for (const Ac21Section* s : ordered) {
    // The length in bytes of the name as 16-bit units with a closing zero: the 11 characters of
    // "AcDb:Header" give 24.
    const std::uint64_t name_length = s->name.empty() ? 0 : 2 * s->name.size() + 2;
    const std::uint64_t encryption = section_map_encryption(s->name);
    for (std::uint64_t v : {s->data_size, std::uint64_t{s->page_size}, encryption, std::uint64_t{s->hash}, name_length,
                            std::uint64_t{0}, std::uint64_t{s->encoding}, std::uint64_t{s->pages.size()}})
      append_u64le(map, v);
    if (!s->name.empty()) {
      // The cast to an unsigned byte keeps a negative char from being sign-extended into the
      // 16-bit unit.
      for (char c : s->name) append_u16le(map, static_cast<std::uint8_t>(c));
      append_u16le(map, 0);
    }
    for (const Ac21PageRecord& p : s->pages)
      for (std::uint64_t v : {p.section_offset, std::uint64_t{s->page_size}, p.id, p.raw_size, p.stored_size,
                              std::uint64_t{p.checksum}, p.crc})
        append_u64le(map, v);
  }
  layout.sections_map = encode_system_page(map, 0);
  layout.sections_map_size = map.size();
  // Only the first copy's id is kept. The loop gives the second copy the next one, and
  // header_record counts on that when it writes sections_map_id + 1.
  layout.sections_map_id = layout.next_page_id;
  for (int copy = 0; copy < 2; ++copy) {
    const std::uint64_t offset = out.position();
    if (auto r = out.write(layout.sections_map.data); !r) return r;
    layout.page_list.push_back({layout.next_page_id++, layout.sections_map.data.size(), offset});
  }

  // Taken after both sections map copies have joined page_list, so they are counted and listed as
  // well.
  const std::uint64_t n = layout.page_list.size();
  // The pages map lists its own two copies, so their ids and size must be fixed before its content
  // exists.
  layout.pages_map_id = layout.next_page_id;
  layout.next_page_id += 2;
  // 16 bytes for each listed page, plus 48 for the map's two own entries and the closing zero
  // pair. This must match the length of `pages` built below, or the size listed for the map would
  // differ from the size written.
  const std::uint64_t target = system_page_target(16 * n + 48);
  std::vector<std::uint8_t> pages;
  for (const Ac21PageEntry& e : layout.page_list) {
    append_u64le(pages, e.file_size);
    append_u64le(pages, e.id);
  }
  for (std::uint64_t v : {target, layout.pages_map_id, target, layout.pages_map_id + 1, std::uint64_t{0}, std::uint64_t{0}})
    append_u64le(pages, v);
  layout.pages_map = encode_system_page(pages, 0);
  layout.pages_map_size = pages.size();
  for (int copy = 0; copy < 2; ++copy) {
    // The offsets are needed by header_record, so both copies are written before the header page
    // is built.
    layout.pages_map_offsets[copy] = out.position();
    if (auto r = out.write(layout.pages_map.data); !r) return r;
  }

  // The header page: once to reserve its copy at the end, then with the final values.
  const std::uint64_t header_copy = out.position();
  // The values of this first record are provisional; only the length of the page matters, since it
  // moves the output to the file's final end.
  std::vector<std::uint8_t> record = header_record(layout, header_copy + kHeaderPageSize, 0);
  std::vector<std::uint8_t> page = header_page(std::span<const std::uint8_t, kRecordSize>(record.data(), kRecordSize));
  if (auto r = out.write(page); !r) return r;
  const std::uint64_t file_size = out.position();
  record = header_record(layout, file_size, header_copy - kHeadSize);
  page = header_page(std::span<const std::uint8_t, kRecordSize>(record.data(), kRecordSize));
  // The page fills 0x80 to 0x480 of the reserved head, and the same bytes then replace the
  // provisional copy at the end.
  if (auto r = out.write_at(kPrefixSize, page); !r) return r;
  if (auto r = out.write_at(header_copy, page); !r) return r;

  // Gives 0 for a section that was not written or has no pages, and that 0 goes into the prefix as
  // its address.
  const auto first_page_offset = [&](std::string_view name) -> std::uint64_t {
    for (const Ac21Section& s : layout.sections)
      if (s.name == name && !s.pages.empty()) return s.pages.front().file_offset;
    return 0;
  };
  // The prefix holds these addresses in 32 bits.
  for (std::string_view name : {"AcDb:Preview", "AcDb:SummaryInfo", "AcDb:VBAProject", "AcDb:AppInfo"})
    if (first_page_offset(name) > 0xFFFFFFFFu)
      return std::unexpected(CadError::invalid_file_format(fmt::format("Section {} beyond 4 GiB", name)));
  // The narrowing loses nothing for the four names used below, since the loop above has refused
  // larger offsets.
  const auto first_page = [&](std::string_view name) {
    return static_cast<std::uint32_t>(first_page_offset(name));
  };
  std::array<std::uint8_t, kPrefixSize> prefix{};
  // Six characters without a terminator; bytes of the prefix that are not set here stay zero.
  std::memcpy(prefix.data(), "AC1021", 6);
  prefix[0x0B] = 0x19;
  prefix[0x0C] = 0x03;
  // The address starts at the odd offset 0x0D, which works because store_u32le writes byte by
  // byte.
  store_u32le(prefix.data() + 0x0D, first_page("AcDb:Preview"));
  prefix[0x11] = 0x1B;
  prefix[0x12] = 0x19;
  // Low byte first: the default code page 30 is written as 0x1E, 0x00.
  prefix[0x13] = static_cast<std::uint8_t>(layout.code_page);
  prefix[0x14] = static_cast<std::uint8_t>(layout.code_page >> 8);
  store_u32le(prefix.data() + 0x20, first_page("AcDb:SummaryInfo"));
  store_u32le(prefix.data() + 0x24, first_page("AcDb:VBAProject"));
  store_u32le(prefix.data() + 0x28, 0x80);
  store_u32le(prefix.data() + 0x2C, first_page("AcDb:AppInfo"));
  // The prefix goes in last, so a file whose writing failed earlier still has zeros where the
  // version string belongs.
  return out.write_at(0, prefix);
}

}  // namespace zaruziru
