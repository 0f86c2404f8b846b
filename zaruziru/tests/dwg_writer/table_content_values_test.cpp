// The ACAD_TABLE of another program's AC1032 drawing, read and saved in its own version: every cell's
// contents, formats and geometry come back as read, and the record keeps the bits of the original.
// (Before, a save wrote the style type 0 for the cell styles without data, which the file gives as
// the kind of their column, row, cell or table, and left out content formats of default values and
// the empty geometry blocks the file holds for its cells.)
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "entities/records/table_entity.hpp"
#include "entity_record_bits.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace table_content_values_test {

TEST(TableContentValues, OtherProgramsAc1032TableComesBack) {
  const auto path = test_support::testdata() / "peer-a" / "example_2018.dwg";
  const auto real = read_dwg_file(path);
  ASSERT_TRUE(real.has_value());
  const TableEntity* table = real->document.get_entity_as<TableEntity>(Handle{0x4F2});
  ASSERT_NE(table, nullptr);
  const auto r = test_support::write_and_read(real->document);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  const TableEntity* back = r.document.get_entity_as<TableEntity>(Handle{0x4F2});
  ASSERT_NE(back, nullptr);
  std::size_t stored_formats = 0, stored_geometries = 0;
  for (const TableRow& row : table->rows)
    for (const TableCell& cell : row.cells) {
      stored_geometries += cell.geometry_stored;
      for (const CellContent& content : cell.contents) stored_formats += content.format_stored;
    }
  EXPECT_GT(stored_formats, 100u);
  EXPECT_GT(stored_geometries, 100u);
  ASSERT_EQ(back->rows.size(), table->rows.size());
  for (std::size_t i = 0; i < table->rows.size(); ++i) {
    const TableRow& a = table->rows[i];
    const TableRow& b = back->rows[i];
    EXPECT_EQ(a.format, b.format) << "row " << i;
    EXPECT_EQ(a.custom_data, b.custom_data) << "row " << i;
    EXPECT_EQ(a.height, b.height) << "row " << i;
    ASSERT_EQ(a.cells.size(), b.cells.size());
    for (std::size_t j = 0; j < a.cells.size(); ++j) {
      const TableCell& x = a.cells[j];
      const TableCell& y = b.cells[j];
      SCOPED_TRACE(fmt::format("cell {} {}", i, j));
      EXPECT_EQ(x.format, y.format);
      EXPECT_EQ(x.first_geometry, y.first_geometry);
      EXPECT_EQ(x.geometry, y.geometry);
      EXPECT_EQ(x.geometry_count, y.geometry_count);
      ASSERT_EQ(x.contents.size(), y.contents.size());
      for (std::size_t k = 0; k < x.contents.size(); ++k) {
        EXPECT_EQ(x.contents[k].format, y.contents[k].format) << "content " << k;
        EXPECT_EQ(x.contents[k].value, y.contents[k].value) << "content " << k;
        EXPECT_TRUE(x.contents[k] == y.contents[k]) << "content " << k;
      }
      EXPECT_TRUE(x == y);
    }
  }
  EXPECT_EQ(back->columns, table->columns);
  EXPECT_EQ(back->table_format, table->table_format);
  EXPECT_EQ(back->merged_ranges, table->merged_ranges);
  const auto theirs = test_support::entity_record_bits_of(path, Handle{0x4F2});
  const auto ours = test_support::entity_record_bits_of(r.bytes, Handle{0x4F2}, "content-table.dwg");
  ASSERT_FALSE(theirs.empty());
  EXPECT_EQ(ours.size(), theirs.size());
  EXPECT_TRUE(ours == theirs);
}

}  // namespace table_content_values_test
}  // namespace zaruziru
