// Section maps and assembly from pages built here: page order, thread count, short and damaged pages.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <tbb/global_control.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "dwg_files.hpp"
#include "zaruziru/io/dwg/codec/checksum.hpp"
#include "zaruziru/io/dwg/codec/compression.hpp"
#include "zaruziru/io/dwg/codec/compressor_ac21.hpp"
#include "zaruziru/io/dwg/codec/crc.hpp"
#include "zaruziru/io/dwg/codec/reed_solomon.hpp"
#include "zaruziru/io/dwg/container/ac15_file_header.hpp"
#include "zaruziru/io/dwg/container/ac18_maps.hpp"
#include "zaruziru/io/dwg/container/ac21_file_layout.hpp"
#include "zaruziru/io/dwg/container/section_extraction.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds section pages, page maps and locator records in memory with the project's own
// compressors, checksums and Reed-Solomon encoder, then reads them back through extract_section
// and the header readers. Each builder fills two things that must agree: the file bytes, and the
// DwgFileHeader that says where the pages lie. The damage tests break one side and leave the
// other, and compare the exact error or note. Extraction is repeated under different thread
// limits, since neither bytes nor notes may depend on them. This constant is the uncompressed size
// of one AC1018 page, 29696 bytes.
constexpr std::size_t kPage = 0x7400;

// Mixes runs that compress well with a random byte at each seventh place. The generator has a
// fixed seed, so equal sizes give equal bytes. For example, byte 98 is random because 98 is a
// multiple of 7, and byte 99 is 99 / 97 = 1.
Bytes section_data(std::size_t size) {
  Bytes data(size);
  std::mt19937 rng(9);
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(i % 7 == 0 ? rng() : i / 97);
  return data;
}

// An AC1018-family file body: one compressed data page per 0x7400 bytes of the section, each with
// its masked 32-byte header, the pages listed in `order`.
struct Ac18Fixture {
  // The leading 0x100 bytes keep the first page away from offset 0, so an address that is lost or
  // taken as relative shows up.
  Bytes file = Bytes(0x100, 0);
  DwgFileHeader header;

  // Each number in order is a page's place in the section; its place in the vector is where the
  // page goes in the file and in the page list. bad_size_page is a page id counted from 1, so the
  // default 0 matches no page.
  void add_section(const Bytes& data, const std::vector<std::size_t>& order, std::uint32_t bad_size_page = 0) {
    SectionDescriptor section;
    section.name = "AcDb:AcDbObjects";
    section.data_size = data.size();
    section.max_size = kPage;
    section.encoding = 2;
    Ac18Compressor compressor;
    for (std::size_t index : order) {
      // Each page is compressed at full length. A shorter last page is filled with zeros, and
      // data_size is what cuts them off again after reading.
      Bytes page(kPage, 0);
      const std::size_t start = index * kPage;
      std::copy(data.begin() + start, data.begin() + std::min(data.size(), start + kPage), page.begin());
      const Bytes packed = compress_ac18(compressor, page, 0, page.size());
      // Index 0 becomes page 1, and so on.
      const std::int32_t id = static_cast<std::int32_t>(index + 1);
      Bytes head(32, 0);
      // For the bad page only this field is wrong: its packed bytes, checksums and map entry are
      // still the real ones.
      store_u32le(head.data() + 8, id == static_cast<std::int32_t>(bad_size_page) ? 0 : static_cast<std::uint32_t>(packed.size()));
      store_u64le(head.data() + 16, start);
      // The order matters. The data checksum comes first because it seeds the header checksum, and
      // that one is computed while bytes 24 to 27 are still zero.
      const std::uint32_t data_checksum = adler_checksum(0, packed);
      store_u32le(head.data() + 28, data_checksum);
      store_u32le(head.data() + 24, adler_checksum(data_checksum, head));
      // Taken before anything is appended, so it is the offset of the page's header. The mask is
      // derived from it and must come after all header fields are filled in.
      const std::uint64_t address = file.size();
      mask_page_header(head, static_cast<std::uint32_t>(address));
      file.insert(file.end(), head.begin(), head.end());
      file.insert(file.end(), packed.begin(), packed.end());
      // The map's size covers the 32-byte header and the packed data, while the page record below
      // gives the packed size alone.
      header.page_map[id] = PageMapEntry{address, 32 + packed.size()};
      section.pages.push_back(SectionPage{id, start, 0, static_cast<std::int64_t>(kPage),
                                          static_cast<std::int64_t>(packed.size()), 0, 0});
    }
    header.sections.push_back(section);
    header.ac18 = true;
  }
};

// The same section is stored in ascending, reversed and shuffled order, and each file is read with
// four thread limits. Every combination must give the same bytes and leave no note.
TEST(SectionAssembly, ac18_bytes_do_not_depend_on_page_order_or_threads) {
  // Nine full pages and 1234 bytes of a tenth, so the cut of the last page is tested too.
  const Bytes data = section_data(9 * kPage + 1234);
  std::vector<std::size_t> order(10);
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::vector<std::size_t>> orders{order};
  std::reverse(order.begin(), order.end());
  orders.push_back(order);
  // A fixed seed gives the same shuffle in each run, so a failure can be repeated.
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  orders.push_back(order);
  for (const auto& o : orders) {
    Ac18Fixture fixture;
    fixture.add_section(data, o);
    for (int threads : {1, 2, 3, 8}) {
      // The limit holds as long as this object lives, here for one pass of the loop.
      tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
      DwgReader reader = test_support::reader_over(fixture.file);
      auto bytes = extract_section(reader, "AcDb:AcDbObjects", fixture.header);
      // The message is evaluated only when the assertion fails, so error() is not called on a
      // result that holds bytes.
      ASSERT_TRUE(bytes) << bytes.error().message();
      ASSERT_EQ(*bytes, data) << threads;
      for (const auto& note : reader.notifications.entries()) ADD_FAILURE() << note.message;
    }
  }
}

TEST(SectionAssembly, ac18_damaged_pages) {
  const Bytes data = section_data(3 * kPage);
  Ac18Fixture fixture;
  // Page 2 gets the size 0. It covers the section's bytes from 0x7400 up to 0xE800.
  fixture.add_section(data, {0, 1, 2}, 2);
  DwgReader reader = test_support::reader_over(fixture.file);
  auto bytes = extract_section(reader, "AcDb:AcDbObjects", fixture.header);
  ASSERT_TRUE(bytes);
  // A page with an unusable size leaves zeros in its range and a note, and the section as a whole
  // still succeeds.
  EXPECT_TRUE(std::all_of(bytes->begin() + kPage, bytes->begin() + 2 * kPage, [](auto b) { return b == 0; }));
  EXPECT_TRUE(std::equal(bytes->begin(), bytes->begin() + kPage, data.begin()));
  ASSERT_FALSE(reader.notifications.empty());
  EXPECT_EQ(reader.notifications.entries()[0].message,
            "AC18: Invalid compressed size 0 for page 2 in section 'AcDb:AcDbObjects'");

  // A page missing from the page map fails the section; a cut file fails with the I/O error.
  Ac18Fixture missing;
  missing.add_section(data, {0, 1, 2});
  // The section still lists page 2, so the lookup by id fails. Unlike the bad size above, this
  // ends the extraction with an error.
  missing.header.page_map.erase(2);
  DwgReader r2 = test_support::reader_over(missing.file);
  EXPECT_EQ(extract_section(r2, "AcDb:AcDbObjects", missing.header).error().message(),
            "Parse error: AC18 page 2 not found in page records for section 'AcDb:AcDbObjects'");
  Bytes cut(missing.file.begin(), missing.file.end() - 10);
  Ac18Fixture whole;
  whole.add_section(data, {0, 1, 2});
  // The ten bytes are taken from the packed data of the last page, while the header of the whole
  // file still gives its full length.
  Bytes cut_file(whole.file.begin(), whole.file.end() - 10);
  DwgReader r3 = test_support::reader_over(cut_file);
  EXPECT_EQ(extract_section(r3, "AcDb:AcDbObjects", whole.header).error().message(),
            "IO error: failed to fill whole buffer");
  DwgReader r4 = test_support::reader_over(whole.file);
  EXPECT_EQ(extract_section(r4, "AcDb:Nothing", whole.header).error().message(),
            "Parse error: Section 'AcDb:Nothing' not found in AC18 file");
}

TEST(SectionAssembly, ac18_claimed_size_beyond_the_file_is_cut) {
  const Bytes data = section_data(kPage);
  Ac18Fixture fixture;
  fixture.add_section(data, {0});
  // 2 to the power of 40 is 1099511627776, the number in the note, while the file holds one page.
  fixture.header.sections[0].data_size = std::uint64_t{1} << 40;
  DwgReader reader = test_support::reader_over(fixture.file);
  auto bytes = extract_section(reader, "AcDb:AcDbObjects", fixture.header);
  ASSERT_TRUE(bytes);
  // The section gets the reader's limit as its size, neither the claimed size nor the length of
  // the one page present.
  EXPECT_EQ(bytes->size(), reader.max_section_bytes());
  EXPECT_TRUE(reader.notifications.entries()[0].message.starts_with("Section 'AcDb:AcDbObjects' declares 1099511627776 bytes"));
}

TEST(SectionAssembly, ac18_page_map_records) {
  // Records (5, 0x100), (-1, 0x80), (6, 0), (7, 0x200) and a stray byte, stored uncompressed.
  Bytes records;
  for (auto [n, s] : std::vector<std::pair<std::int32_t, std::int32_t>>{{5, 0x100}, {-1, 0x80}, {6, 0}, {7, 0x200}}) {
    Bytes r(8);
    store_u32le(r.data(), static_cast<std::uint32_t>(n));
    store_u32le(r.data() + 4, static_cast<std::uint32_t>(s));
    records.insert(records.end(), r.begin(), r.end());
  }
  // Makes the length 33, which is no multiple of the 8-byte record; the odd byte must not turn
  // into a record.
  records.push_back(0xEE);
  Bytes file(0x100, 0);
  Bytes head(20, 0);
  // The same length goes into both size fields, at 4 and at 8, as the records are stored
  // uncompressed.
  store_u32le(head.data() + 4, static_cast<std::uint32_t>(records.size()));
  store_u32le(head.data() + 8, static_cast<std::uint32_t>(records.size()));
  // Here the header is summed first, with its checksum field still zero, and the result seeds the
  // sum over the records. In the data pages above it is the other way round.
  store_u32le(head.data() + 16, adler_checksum(adler_checksum(0, head), records));
  file.insert(file.end(), head.begin(), head.end());
  file.insert(file.end(), records.begin(), records.end());
  DwgReader reader = test_support::reader_over(file);
  DwgFileHeader header;
  ASSERT_TRUE(read_ac18_page_map(reader, header, 0x100));
  // Addresses add up from 0x100. Page 5 takes 0x100 bytes, the record with number -1 moves the
  // address on by 0x80 without being entered, and page 6 has no size and is left out. Page 7
  // therefore starts at 0x100 + 0x100 + 0x80 = 0x280.
  ASSERT_EQ(header.page_map.size(), 2u);
  EXPECT_EQ(header.page_map[5].address, 0x100u);
  EXPECT_EQ(header.page_map[7].address, 0x280u);
  EXPECT_EQ(header.page_map[7].size, 0x200u);
  EXPECT_EQ(reader.notifications.entries().back().message, "AC18: Read 2 page records from page map");
  // A name that fills all 64 bytes has no terminating zero and is still read whole.
  EXPECT_EQ(section_name_from_bytes(Bytes(64, 'x')), std::string(64, 'x'));

  // Clears the size field at offset 8 of the header; the read must stop with an error that names
  // the size.
  store_u32le(file.data() + 0x100 + 8, 0);
  DwgReader bad = test_support::reader_over(file);
  EXPECT_EQ(read_ac18_page_map(bad, header, 0x100).error().message(),
            "Invalid file format: Invalid AC18 page map compressed size: 0");
}

TEST(SectionAssembly, ac15_locator_records) {
  struct Record {
    std::uint8_t number;
    std::int32_t address;
    std::int32_t size;
  };
  // Writes a 25-byte head with the version text and the record count at 0x15, then 9 bytes for
  // each record: number, address, size. The count is passed separately, so it can differ from the
  // number of records.
  auto file_with = [](std::int32_t count, const std::vector<Record>& records) {
    Bytes file(0x19, 0);
    std::copy_n("AC1015", 6, file.begin());
    store_u32le(file.data() + 0x15, static_cast<std::uint32_t>(count));
    for (const auto& r : records) {
      Bytes b(9);
      b[0] = r.number;
      store_u32le(b.data() + 1, static_cast<std::uint32_t>(r.address));
      store_u32le(b.data() + 5, static_cast<std::uint32_t>(r.size));
      file.insert(file.end(), b.begin(), b.end());
    }
    file.resize(file.size() + 18, 0);
    return file;
  };
  {
    const Bytes file = file_with(3, {{0, 0x100, 0x200}, {1, 0x300, 0x40}, {2, 0x8000, 0x10}});
    DwgReader reader = test_support::reader_over(file);
    DwgFileHeader header;
    ASSERT_TRUE(read_ac15_file_header(reader, header));
    EXPECT_EQ(header.section_table.at("AcDb:AcDbObjects").address, 673);
    // The objects have no locator record. Their entry starts at 673 and runs up to the address in
    // record 2: 0x8000 is 32768, and 32768 - 673 = 32095.
    EXPECT_EQ(header.section_table.at("AcDb:AcDbObjects").size, 32095);
    EXPECT_EQ(header.objects_base, 673);
    EXPECT_EQ(reader.notifications.entries().back().message,
              "AC15 file header: 3 locator records, objects at offset 673, size 32095");
  }
  {
    // Nine announced, six read; record 7 is "Unknown"; without record 2 no objects entry.
    std::vector<Record> records;
    // Records 2 and 3 both carry the number 7, with the addresses 20 and 30. The table keeps the
    // later one.
    for (int i = 0; i < 9; ++i) records.push_back({static_cast<std::uint8_t>(i == 2 ? 7 : i == 3 ? 7 : 0), 10 * i, 1});
    const Bytes file = file_with(9, records);
    DwgReader reader = test_support::reader_over(file);
    DwgFileHeader header;
    ASSERT_TRUE(read_ac15_file_header(reader, header));
    EXPECT_EQ(header.section_table.at("Unknown").address, 30);
    EXPECT_FALSE(header.section_table.contains("AcDb:AcDbObjects"));
    EXPECT_EQ(header.objects_base, 0);
    EXPECT_TRUE(reader.notifications.entries().back().message.starts_with("AC15 file header: 9 locator records"));
    // The cursor stands right behind the sixth record, at 25 + 54 = 79, although the note repeats
    // the announced nine.
    EXPECT_EQ(reader.cursor, 0x19u + 6 * 9);
  }
  {
    // Record 4 has an address but no size. It gets a table entry, and the error comes only when
    // the section is extracted.
    const Bytes file = file_with(1, {{4, 0x40, 0}});
    DwgReader reader = test_support::reader_over(file);
    DwgFileHeader header;
    ASSERT_TRUE(read_ac15_file_header(reader, header));
    EXPECT_EQ(extract_section(reader, "AcDb:Template", header).error().message(),
              "Parse error: Section 'AcDb:Template' has zero size");
  }
  {
    // Addresses and sizes are unsigned 32-bit: past 2 GiB they stay positive and are checked
    // against the file, never wrapped to a negative offset.
    const Bytes file = file_with(3, {{0, static_cast<std::int32_t>(0x80000000u), 0x40},
                                     {1, 0x40, static_cast<std::int32_t>(0xFFFFFFFBu)},
                                     {2, static_cast<std::int32_t>(0xFFFFFFF0u), 0x10}});
    DwgReader reader = test_support::reader_over(file);
    DwgFileHeader header;
    ASSERT_TRUE(read_ac15_file_header(reader, header));
    // A 32-bit signed value would be negative here; the comparison holds only if the field is
    // wider.
    EXPECT_EQ(header.section_table.at("AcDb:Header").address, 0x80000000);
    EXPECT_EQ(header.section_table.at("AcDb:Classes").size, 0xFFFFFFFB);
    EXPECT_EQ(header.section_table.at("AcDb:Handles").address, 0xFFFFFFF0);
    EXPECT_GT(header.objects_base, 0);
    // Builds the expected error from the section's name and range. The numbers are the decimal
    // forms of the record fields, such as 2147483648 for 0x80000000.
    const auto past_end = [&](std::string_view name, std::string_view where) {
      return fmt::format("Parse error: Section '{}' {} runs past the end of the file ({} bytes)", name, where, file.size());
    };
    EXPECT_EQ(extract_section(reader, "AcDb:Header", header).error().message(),
              past_end("AcDb:Header", "at offset 2147483648 with 64 bytes"));
    EXPECT_EQ(extract_section(reader, "AcDb:Classes", header).error().message(),
              past_end("AcDb:Classes", "at offset 64 with 4294967291 bytes"));
    EXPECT_EQ(extract_section(reader, "AcDb:Handles", header).error().message(),
              past_end("AcDb:Handles", "at offset 4294967280 with 16 bytes"));
    EXPECT_EQ(reader.cursor, file.size());
  }
  // One byte less than the 0x19-byte head. The temporary is moved into the reader, which keeps it
  // alive.
  DwgReader short_reader = test_support::reader_over(Bytes(0x18, 0));
  DwgFileHeader header;
  EXPECT_EQ(read_ac15_file_header(short_reader, header).error().message(), "IO error: failed to fill whole buffer");
}

// An AC1021 data page stored as the writer stores it: compressed, padded to 8, Reed-Solomon encoded.
Bytes ac21_page_bytes(const Bytes& raw, std::int64_t& compressed_size, std::uint64_t& crc) {
  Bytes packed = compress_ac21(raw);
  // Size and CRC are taken before the padding is added, because both describe the packed bytes
  // alone.
  compressed_size = static_cast<std::int64_t>(packed.size());
  crc = crc64_page(0, packed);
  const auto layout = ac21_page_layout(compressed_size, 1, kRsDataPageBlockSize);
  // Fills up to whole data blocks with zeros, the length the encoder is given; the encoded page is
  // longer by the parity bytes.
  packed.resize(layout->block_count * kRsDataPageBlockSize, 0);
  Bytes stored(layout->page_bytes);
  rs_encode_interleaved(packed, stored, layout->block_count, kRsDataPageBlockSize, kRsDataPagePolynomial);
  return stored;
}

TEST(SectionAssembly, ac21_pages_in_recovery_mode) {
  const Bytes data = section_data(12 * 1000);
  // Page map offsets count from kAc21PagesBase, so the file begins with that many bytes and the
  // base is subtracted from each offset below.
  Bytes file(kAc21PagesBase, 0);
  DwgFileHeader header;
  SectionDescriptor section;
  section.name = "AcDb:AcDbObjects";
  section.data_size = data.size();
  section.encoding = 4;
  for (std::int64_t i = 0; i < 12; ++i) {
    const Bytes raw(data.begin() + i * 1000, data.begin() + (i + 1) * 1000);
    std::int64_t compressed = 0;
    std::uint64_t crc = 0;
    const Bytes stored = ac21_page_bytes(raw, compressed, crc);
    const std::uint64_t offset = file.size() - kAc21PagesBase;
    file.insert(file.end(), stored.begin(), stored.end());
    // Page 7 is written to the file but left out of the map, so only its lookup can fail.
    if (i != 6) header.page_map[static_cast<std::int32_t>(i + 1)] = PageMapEntry{offset, stored.size()};
    // The second field, the page's place in the section in the AC1018 fixture, is 0 for each page
    // here. The expected bytes still follow in list order, 1000 from each page.
    section.pages.push_back(SectionPage{i + 1, 0, 0, 1000, compressed, checksum_ac21_page(0, raw), crc});
  }
  header.sections.push_back(section);

  for (int threads : {1, 4}) {
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    DwgReader reader = test_support::reader_over(file, true);
    auto bytes = extract_section(reader, "AcDb:AcDbObjects", header);
    ASSERT_TRUE(bytes);
    Bytes expected = data;
    // Page 7 covers bytes 6000 to 6999, which stay zero while the pages after it keep their
    // places.
    std::fill(expected.begin() + 6000, expected.begin() + 7000, 0);
    EXPECT_EQ(*bytes, expected);
    // One note for the page and one for the section, in this order with one thread as with four.
    ASSERT_EQ(reader.notifications.size(), 2u);
    EXPECT_EQ(reader.notifications.entries()[0].message,
              "Failsafe: skipped corrupt page 7 in section 'AcDb:AcDbObjects': page 7 not found in page map");
    EXPECT_EQ(reader.notifications.entries()[1].message, "Failsafe: 1 of 12 pages skipped in section 'AcDb:AcDbObjects'");
  }
  // Without recovery mode the same gap fails the whole section.
  DwgReader strict = test_support::reader_over(file);
  EXPECT_EQ(extract_section(strict, "AcDb:AcDbObjects", header).error().message(),
            "Parse error: Page 7 not found in page map");

  // A page cut by the end of the file is named in a note.
  header.page_map[7] = PageMapEntry{file.size() - kAc21PagesBase - 100, 0};
  // Page 7 now has a map entry that starts 100 bytes before the end of the file, less than a
  // stored page needs. This reader is not in recovery mode, and the extraction still succeeds.
  DwgReader cut = test_support::reader_over(file);
  ASSERT_TRUE(extract_section(cut, "AcDb:AcDbObjects", header));
  bool named = false;
  for (const auto& note : cut.notifications.entries())
    named = named || note.message.starts_with("AC1021: page 7 of section 'AcDb:AcDbObjects' is cut short");
  EXPECT_TRUE(named);
}

TEST(SectionAssembly, ac21_page_layouts) {
  // One byte is aligned to 8 and fits one block of 251 data bytes, which is stored as 255 bytes
  // with its parity.
  EXPECT_EQ(ac21_page_layout(1, 1, 251)->page_bytes, 255u);
  EXPECT_EQ(ac21_page_layout(1, 1, 251)->data_size, 8u);
  // 239 bytes would fill one block exactly, but aligning to 8 makes them 240, and the last byte
  // needs a second block.
  EXPECT_EQ(ac21_page_layout(239, 1, 239)->block_count, 2u);
  EXPECT_EQ(ac21_page_layout(0, 0, 239).error().message(),
            "Invalid file format: Invalid page buffer size: 0 (compressed=0, factor=0, aligned=0)");
  EXPECT_FALSE(ac21_page_layout(200'000'000, 1, 251));
  // 1000 times 2 to the power of 62 would wrap to 0 in 64 bits, so the size must be refused and
  // not computed by plain multiplication.
  EXPECT_FALSE(ac21_page_layout(1000, std::uint64_t{1} << 62, 251));
  // A stored page is returned cut to its compressed size.
  const Bytes raw = section_data(100);
  Bytes stored(255);
  rs_encode_interleaved(raw, stored, 1, 251, kRsDataPagePolynomial);
  // The two sizes are both 100, so the decoded bytes are compared with the raw ones directly, with
  // no compression in between.
  EXPECT_EQ(decode_ac21_page(stored, *ac21_page_layout(100, 1, 251), 251, 100, 100), raw);
}

}  // namespace
}  // namespace zaruziru
