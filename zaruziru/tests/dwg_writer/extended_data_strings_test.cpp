// Extended-data strings before AC1021 as the files of other programs hold them: the byte length, then
// the code page number with its most significant byte first, then the text.
#include <vector>

#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "round_trip_support.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace extended_data_strings_test {

using test_support::read_drawing;
using test_support::write_and_read;

std::vector<RawExtendedDataBlock> raw_blocks(const Document& d, Handle h) {
  const AnyEntity* e = d.get_entity(h);
  if (!e) return {};
  return e->common.extra().extended_data.raw_blocks;
}

// The spotlight of the example drawing carries a string and a 16-bit value under one application:
// the DXF twin written as AC1015 and AC1018 holds the same bytes as the DWG the other program saved.
TEST(ExtendedDataStrings, HoldTheBytesOfOtherProgramsFiles) {
  const Handle light{0x75E};
  const auto real = read_dwg_file(test_support::testdata() / "peer-a" / "example_2000.dwg");
  ASSERT_TRUE(real.has_value());
  const std::vector<RawExtendedDataBlock> expected = raw_blocks(real->document, light);
  ASSERT_EQ(expected.size(), 1u);
  ASSERT_GE(expected[0].bytes.size(), 4u);
  // Item code 0, 24 bytes of text, code page 30 (Windows-1252).
  EXPECT_EQ(expected[0].bytes[0], 0x00);
  EXPECT_EQ(expected[0].bytes[2], 0x00);
  EXPECT_EQ(expected[0].bytes[3], 0x1E);

  auto source = read_drawing(test_support::testdata() / "peer-a" / "example_2000.dxf");
  ASSERT_TRUE(source.has_value());
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018}) {
    SCOPED_TRACE(std::string(code_text(version)));
    source->version = version;
    const auto r = write_and_read(*source);
    const std::vector<RawExtendedDataBlock> written = raw_blocks(r.document, light);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].bytes, expected[0].bytes);
    // Our reader takes the text back in the code page the bytes name.
    const AnyEntity* e = r.document.get_entity(light);
    ASSERT_NE(e, nullptr);
    const auto& records = e->common.extra().extended_data.records;
    ASSERT_FALSE(records.empty());
    ASSERT_FALSE(records[0].values.empty());
    ASSERT_NE(records[0].values[0].as_text(), nullptr);
    EXPECT_EQ(*records[0].values[0].as_text(), "AcDbSavedByObjectVersion");
  }
}

// A handle item and a layer item written from the document's values come back as they were: the
// handle item with the handle's most significant byte first, as other programs' files hold it, the
// layer item's handle least significant byte first, as other readers take it.
TEST(ExtendedDataStrings, HandleAndLayerItemsComeBack) {
  for (CadVersion version : {CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    AppId application("LINKS");
    application.handle = d.allocate_handle();
    d.app_ids.insert(application);
    Layer layer("LINKED");
    layer.handle = d.allocate_handle();
    d.layers.insert(layer);
    Line line;
    line.end = {10, 0, 0};
    line.common.extra_mut().extended_data.records.push_back(
        {"LINKS", {ExtendedDataValue::handle(layer.handle), ExtendedDataValue::layer_name("LINKED")}});
    const Handle h = *d.add_entity_to_block(std::make_shared<Line>(line), "*Model_Space");
    const auto r = write_and_read(d);
    const std::vector<RawExtendedDataBlock> written = raw_blocks(r.document, h);
    ASSERT_EQ(written.size(), 1u);
    ASSERT_EQ(written[0].bytes.size(), 18u);
    const std::vector<std::uint8_t> handle_bytes(written[0].bytes.begin() + 1, written[0].bytes.begin() + 9);
    const std::vector<std::uint8_t> layer_bytes(written[0].bytes.begin() + 10, written[0].bytes.end());
    std::vector<std::uint8_t> low_first(8, 0);
    for (std::size_t i = 0; i < 8; ++i) low_first[i] = static_cast<std::uint8_t>(layer.handle.value >> (8 * i));
    EXPECT_EQ(written[0].bytes[0], 5);
    EXPECT_EQ(handle_bytes, std::vector<std::uint8_t>(low_first.rbegin(), low_first.rend()));
    EXPECT_EQ(written[0].bytes[9], 3);
    EXPECT_EQ(layer_bytes, low_first);
    const AnyEntity* e = r.document.get_entity(h);
    ASSERT_NE(e, nullptr);
    const auto& records = e->common.extra().extended_data.records;
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].values.size(), 2u);
    ASSERT_NE(records[0].values[0].as_handle(), nullptr);
    EXPECT_EQ(*records[0].values[0].as_handle(), layer.handle);
    ASSERT_NE(records[0].values[1].as_text(), nullptr);
    EXPECT_EQ(*records[0].values[1].as_text(), "LINKED");
  }
}

}  // namespace extended_data_strings_test
}  // namespace zaruziru
