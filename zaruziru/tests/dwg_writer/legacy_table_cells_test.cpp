// The cell grid of ACAD_TABLE records before AC1021: other programs write an empty cell as a text
// cell with an empty text, and a save keeps it so; a cell made without contents writes cell type 0.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "zaruziru/entities/records/table_entity.hpp"
#include "entity_record_bits.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace legacy_table_cells_test {

struct RealTable {
  const char* name;
  Handle handle;
};

// Read and saved in their own version (AC1015), the tables of two drawings of another program keep
// every bit of their records.
TEST(LegacyTableCells, OtherProgramsTablesComeBackBitForBit) {
  for (const RealTable& t : {RealTable{"2000/TS1.dwg", Handle{0x236}}, RealTable{"example_2000.dwg", Handle{0x4F2}}}) {
    SCOPED_TRACE(t.name);
    const auto path = test_support::testdata() / "peer-a" / t.name;
    const auto real = read_dwg_file(path);
    ASSERT_TRUE(real.has_value());
    ASSERT_EQ(real->document.version, CadVersion::AC1015);
    const TableEntity* table = real->document.get_entity_as<TableEntity>(t.handle);
    ASSERT_NE(table, nullptr);
    std::size_t empty_cells = 0;
    for (const TableRow& row : table->rows)
      for (const TableCell& cell : row.cells) empty_cells += cell.empty_text_stored;
    EXPECT_GT(empty_cells, 10u);
    const auto r = test_support::write_and_read(real->document);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const auto theirs = test_support::entity_record_bits_of(path, t.handle);
    const auto ours = test_support::entity_record_bits_of(r.bytes, t.handle, "legacy-table.dwg");
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(ours, theirs);
    const TableEntity* back = r.document.get_entity_as<TableEntity>(t.handle);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->rows, table->rows);
  }
}

// A cell without contents or text writes cell type 0 unless its record held an empty text.
TEST(LegacyTableCells, EmptyCellsWriteTheirType) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018}) {
    for (bool stored : {false, true}) {
      SCOPED_TRACE(fmt::format("{} {}", code_text(version), stored));
      Document d = Document::with_version(version);
      TableEntity t(Vector3{}, 1, 2);
      for (TableCell& cell : t.rows[0].cells) {
        cell.contents.clear();
        cell.text.clear();
      }
      t.rows[0].cells[1].empty_text_stored = stored;
      const Handle h = *d.add_entity(t);
      const auto r = test_support::write_and_read(d);
      test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
      const TableEntity* back = r.document.get_entity_as<TableEntity>(h);
      ASSERT_NE(back, nullptr);
      EXPECT_FALSE(back->rows[0].cells[0].empty_text_stored);
      EXPECT_EQ(back->rows[0].cells[1].empty_text_stored, stored);
      EXPECT_TRUE(back->rows[0].cells[1].contents.empty());
      EXPECT_EQ(back->rows[0].cells[1].text, "");
    }
  }
}

// A text cell that names its block through its content (as cells of tables read from AC1024 and
// later do) writes the block as its handle and no text, which a reader takes only from a text cell
// whose handle is null: the cells after it are read in step, the text of the next one with them.
TEST(LegacyTableCells, ATextCellThatNamesABlockWritesNoText) {
  for (CadVersion version : {CadVersion::AC1012, CadVersion::AC1015, CadVersion::AC1018}) {
    SCOPED_TRACE(code_text(version));
    Document d = Document::with_version(version);
    const Handle block = d.block_records.get("*Model_Space")->handle;
    TableEntity t(Vector3{}, 1, 2);
    TableCell& named = t.rows[0].cells[0];
    named.cell_type = 1;
    named.text.clear();
    named.contents.assign(1, CellContent{});
    named.contents[0].kind = 4;
    named.contents[0].block_handle = block;
    TableCell& next = t.rows[0].cells[1];
    next.contents.clear();
    next.text = "after";
    const Handle h = *d.add_entity(t);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const TableEntity* back = r.document.get_entity_as<TableEntity>(h);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->rows.size(), 1u);
    ASSERT_EQ(back->rows[0].cells.size(), 2u);
    EXPECT_EQ(back->rows[0].cells[0].handle, std::optional<Handle>(block));
    const TableCell& after = back->rows[0].cells[1];
    const bool has_text = after.text == "after" || (!after.contents.empty() && after.contents[0].value.text == "after");
    EXPECT_TRUE(has_text);
  }
}

}  // namespace legacy_table_cells_test
}  // namespace zaruziru
