// DXF 70's 32 of a dimension (its block is the dimension's alone) and the flag byte of the DWG
// record: a DWG read gives it as the drawing's DXF twin does, and DWG and DXF saves keep it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "zaruziru/entities/records/dimensions.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace dimension_block_flag_test {

const DimensionBase* dimension_at(const Document& d, Handle h) {
  const Dimension* dimension = d.get_entity_as<Dimension>(h);
  return dimension ? &dimension->base() : nullptr;
}

// Every dimension of these twins gives 32 in its DXF file (before, the DWG read gave none).
TEST(DimensionBlockFlag, ADwgReadGivesTheFlagOfTheDxfTwin) {
  const std::pair<const char*, const char*> twins[] = {
      {"peer-a/example_2000.dwg", "peer-a/example_2000.dxf"}, {"peer-a/example_2018.dwg", "peer-a/example_2018.dxf"},
      {"peer-a/2000/TS1.dwg", "peer-a/2000/TS1.dxf"},         {"peer-a/2013/gh109_1.dwg", "peer-a/2013/gh109_1.dxf"},
      {"peer-a/2000/entities-2d.dwg", "peer-a/2000/entities-2d.dxf"},
  };
  std::size_t compared = 0;
  for (const auto& [dwg_name, dxf_name] : twins) {
    SCOPED_TRACE(dwg_name);
    const auto dwg = test_support::read_drawing(test_support::testdata() / dwg_name);
    const auto dxf = test_support::read_drawing(test_support::testdata() / dxf_name);
    ASSERT_TRUE(dwg && dxf);
    for (const auto& e : dxf->iter_entities()) {
      const Dimension* twin = e->get_if<Dimension>();
      if (!twin) continue;
      SCOPED_TRACE(fmt::format("{:X}", e->handle().value));
      const DimensionBase* read = dimension_at(*dwg, e->handle());
      ASSERT_NE(read, nullptr);
      EXPECT_TRUE(twin->base().block_of_its_own);
      EXPECT_EQ(read->block_of_its_own, twin->base().block_of_its_own);
      EXPECT_EQ(read->user_text_position, twin->base().user_text_position);
      ++compared;
    }
  }
  EXPECT_EQ(compared, 41u);
}

// A DWG drawing saved as DXF writes 32 for its dimensions; a DXF dimension with and without it
// saved as DWG (flag byte bit 1) comes back as it was, and a DWG save of a DWG file keeps the byte.
TEST(DimensionBlockFlag, DwgAndDxfSavesKeepTheFlag) {
  auto drawing = test_support::read_drawing(test_support::testdata() / "peer-a/example_2000.dwg");
  ASSERT_TRUE(drawing);
  std::vector<Handle> dimensions;
  for (const auto& e : drawing->iter_entities())
    if (e->get_if<Dimension>()) dimensions.push_back(e->handle());
  ASSERT_EQ(dimensions.size(), 10u);

  const auto path = std::filesystem::temp_directory_path() / fmt::format("dimension-block-flag-{}.dxf", getpid());
  ASSERT_TRUE(write_dxf(DxfWriter{*drawing}, path).has_value());
  auto saved = read_dxf_file(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(saved.has_value());
  for (Handle h : dimensions) {
    const DimensionBase* back = dimension_at(saved->document, h);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->block_of_its_own) << fmt::format("{:X}", h.value);
  }

  const auto same = test_support::write_and_read(*drawing);
  test_support::expect_clean_read(same, test_support::verify_checksums(same.bytes));
  for (Handle h : dimensions) {
    const DimensionBase* original = dimension_at(*drawing, h);
    const DimensionBase* back = dimension_at(same.document, h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->dwg_flags, original->dwg_flags) << fmt::format("{:X}", h.value);
    EXPECT_TRUE(back->block_of_its_own);
  }

  auto source = std::move(saved->document);
  // One dimension without the flag: it stays without it.
  source.get_entity_mut(dimensions.front())->get_if<Dimension>()->base().block_of_its_own = false;
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    source.version = version;
    const auto r = test_support::write_and_read(source);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    for (Handle h : dimensions) {
      const DimensionBase* back = dimension_at(r.document, h);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->block_of_its_own, h != dimensions.front()) << fmt::format("{:X}", h.value);
    }
  }
}

}  // namespace dimension_block_flag_test
}  // namespace zaruziru
