// The checker of written files finds a changed check value of each kind: without this a checker that
// passes everything would pass every round trip.
#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"

namespace zaruziru {
namespace checksum_checker_test {

using Bytes = std::vector<std::uint8_t>;

Bytes written(CadVersion version) {
  Document d = Document::with_version(version);
  for (int i = 0; i < 40; ++i) {
    Line line;
    line.start = {static_cast<double>(i), 0.0, 0.0};
    line.end = {static_cast<double>(i), 10.0, 0.0};
    (void)d.add_entity(line);
  }
  Text text;
  text.value = "checked";
  (void)d.add_entity(text);
  return *write_dwg_bytes(d);
}

DwgContainer container_of(const Bytes& file) {
  DwgReader reader;
  reader.data = file;
  auto container = read_dwg_container(reader);
  EXPECT_TRUE(container.has_value());
  return container ? std::move(*container) : DwgContainer{};
}

std::string faults_with(Bytes file, std::uint64_t position) {
  file.at(position) ^= 0x10;
  std::string out;
  for (const std::string& f : test_support::verify_checksums(file)) out += f + "\n";
  return out;
}

// Changes a data byte of interleaved Reed-Solomon blocks and encodes the blocks again, so that only
// the CRC-64 over the data can tell.
std::string faults_with_encoded(Bytes file, std::uint64_t at, std::size_t blocks, std::size_t block_size,
                                std::uint32_t polynomial, std::size_t data_byte) {
  std::vector<std::uint8_t> data(blocks * block_size);
  rs_deinterleave(std::span(file).subspan(at, blocks * kRsBlockBytes), data, blocks, block_size);
  data.at(data_byte) ^= 0x10;
  rs_encode_interleaved(data, std::span(file).subspan(at, blocks * kRsBlockBytes), blocks, block_size, polynomial);
  std::string out;
  for (const std::string& f : test_support::verify_checksums(file)) out += f + "\n";
  return out;
}

TEST(ChecksumChecker, AC1015CheckValues) {
  const Bytes file = written(CadVersion::AC1015);
  ASSERT_EQ(test_support::verify_checksums(file), std::vector<std::string>{});
  const DwgContainer c = container_of(file);
  const std::uint32_t count = load_u32le(file.data() + 0x15);
  EXPECT_NE(faults_with(file, 0x19 + 9 * count).find("file header: CRC"), std::string::npos);
  const auto at = [&](std::string_view name) {
    return static_cast<std::uint64_t>(c.header.section_table.find(name)->second.address);
  };
  // Inside the header variables, the classes and the object map, and the first object record.
  EXPECT_NE(faults_with(file, at("AcDb:Header") + 16 + 4 + 3), "");
  EXPECT_NE(faults_with(file, at("AcDb:Classes") + 16 + 4 + 3), "");
  EXPECT_NE(faults_with(file, at("AcDb:Handles") + 4), "");
  EXPECT_NE(faults_with(file, at("AcDb:AcDbObjects") + 3), "");
}

TEST(ChecksumChecker, PagedCheckValues) {
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    const Bytes file = written(version);
    ASSERT_EQ(test_support::verify_checksums(file), std::vector<std::string>{});
    const DwgContainer c = container_of(file);
    EXPECT_NE(faults_with(file, 0x80 + 0x10).find("header block: CRC-32"), std::string::npos);
    const auto objects = std::find_if(c.header.sections.begin(), c.header.sections.end(),
                                      [](const SectionDescriptor& s) { return s.name == "AcDb:AcDbObjects"; });
    ASSERT_NE(objects, c.header.sections.end());
    const std::uint64_t page = c.header.page_map.at(static_cast<std::int32_t>(objects->pages.front().page_id)).address;
    EXPECT_NE(faults_with(file, page + 32 + 5).find("data checksum"), std::string::npos);
    EXPECT_NE(faults_with(file, page + 24), "");  // the header checksum under the mask
    // The checksums of the section map's and the page map's own pages.
    const std::uint64_t section_map = c.header.page_map.at(static_cast<std::int32_t>(c.header.section_map_id)).address;
    EXPECT_NE(faults_with(file, section_map + 16), "");
    EXPECT_NE(faults_with(file, c.header.page_map_address + 16), "");
  }
}

TEST(ChecksumChecker, AC1021CheckValues) {
  const Bytes file = written(CadVersion::AC1021);
  ASSERT_EQ(test_support::verify_checksums(file), std::vector<std::string>{});
  const DwgContainer c = container_of(file);
  // Any byte of the header page breaks its Reed-Solomon words.
  EXPECT_NE(faults_with(file, 0x80 + 100).find("Reed-Solomon"), std::string::npos);
  // Encoded again, a changed key or record CRC of the header block is found by its CRC-64.
  EXPECT_NE(faults_with_encoded(file, 0x80, 3, kRsSystemPageBlockSize, kRsSystemPagePolynomial, 9).find("key CRC-64"),
            std::string::npos);
  EXPECT_NE(faults_with_encoded(file, 0x80, 3, kRsSystemPageBlockSize, kRsSystemPagePolynomial, 17)
                .find("record CRC-64"),
            std::string::npos);
  // A data page of the objects: its parity, then its CRC-64.
  const auto objects = std::find_if(c.header.sections.begin(), c.header.sections.end(),
                                    [](const SectionDescriptor& s) { return s.name == "AcDb:AcDbObjects"; });
  ASSERT_NE(objects, c.header.sections.end());
  const std::uint64_t page =
      c.header.page_map.at(static_cast<std::int32_t>(objects->pages.front().page_id)).address + kAc21PagesBase;
  EXPECT_NE(faults_with(file, page + 3).find("Reed-Solomon"), std::string::npos);
  const auto page_blocks = static_cast<std::size_t>(((objects->pages.front().compressed_size + 7) / 8 * 8 +
                                                     kRsDataPageBlockSize - 1) / kRsDataPageBlockSize);
  EXPECT_NE(faults_with_encoded(file, page, page_blocks, kRsDataPageBlockSize, kRsDataPagePolynomial, 3).find("CRC-64"),
            std::string::npos);
  // The pages map: its parity, and encoded again its CRC-64s.
  const Ac21Metadata& m = *c.header.ac21_metadata;
  // The reader reads the first copy of the pages map; the checker checks the second one as well.
  const std::uint64_t pages_map = m.pages_map2_offset + kAc21PagesBase;
  EXPECT_NE(faults_with(file, pages_map + 1).find("Reed-Solomon"), std::string::npos);
  const auto map_blocks = static_cast<std::size_t>(((m.pages_map_size_compressed + 7) / 8 * 8 * m.pages_map_correction_factor +
                                                    kRsSystemPageBlockSize - 1) / kRsSystemPageBlockSize);
  const std::string map_faults =
      faults_with_encoded(file, pages_map, map_blocks, kRsSystemPageBlockSize, kRsSystemPagePolynomial, 1);
  EXPECT_NE(map_faults.find("second pages map: stored CRC-64"), std::string::npos) << map_faults;
}

}  // namespace checksum_checker_test
}  // namespace zaruziru
