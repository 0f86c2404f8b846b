// The ACAD_TABLE of another program's AC1032 drawing, read and saved in its own version: every cell's
// contents, formats and geometry come back as read, and the record keeps the bits of the original.
// (Before, a save wrote the style type 0 for the cell styles without data, which the file gives as
// the kind of their column, row, cell or table, and left out content formats of default values and
// the empty geometry blocks the file holds for its cells.)
#include <algorithm>
#include <map>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "zaruziru/entities/records/table_entity.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "entity_record_bits.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../dwg_container/dwg_files.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/test_drawings.hpp"
#include "../support/object_map_entries.hpp"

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

// The bits of a bit reader from `from` to `to`.
std::vector<bool> bits_between(BitReader reader, std::int64_t from, std::int64_t to) {
  std::vector<bool> out;
  reader.set_position(from);
  while (reader.position() < to && reader.bits_left() > 0) out.push_back(reader.read_bit());
  return out;
}

std::vector<bool> bits_of(std::span<const std::uint8_t> bytes) {
  std::vector<bool> out;
  for (std::uint8_t b : bytes)
    for (int i = 7; i >= 0; --i) out.push_back(((b >> i) & 1) != 0);
  return out;
}

bool holds(const std::vector<bool>& bits, const std::vector<bool>& pattern) {
  return std::search(bits.begin(), bits.end(), pattern.begin(), pattern.end()) != bits.end();
}

// From AC1021 a string value of a cell is held in the data stream, its byte count (a BL) in front of
// its UTF-16 units and their NUL, and not in the record's string stream: so the other program's AC1032
// table holds them, and a save in its own version gives the same records.
TEST(TableContentValues, StringValuesAreInTheDataStream) {
  const auto path = test_support::testdata() / "peer-a" / "example_2018.dwg";
  const Handle content_handle{0x89E}, table_handle{0x4F2};
  const auto real = read_dwg_file(path);
  ASSERT_TRUE(real.has_value());
  const TableContent* content = real->document.get_object_as<TableContent>(content_handle);
  const TableEntity* table = real->document.get_entity_as<TableEntity>(table_handle);
  ASSERT_TRUE(content != nullptr && table != nullptr);
  for (const TableEntity* t : {&content->table, table}) {
    ASSERT_GE(t->rows.size(), 7u);
    for (std::size_t row = 0; row < 7; ++row) {
      SCOPED_TRACE(row);
      ASSERT_FALSE(t->rows[row].cells.empty());
      ASSERT_FALSE(t->rows[row].cells[0].contents.empty());
      const CellValue& value = t->rows[row].cells[0].contents[0].value;
      EXPECT_EQ(value.data_type, 4u);
      EXPECT_EQ(value.text, row < 2 ? "test" : "xx");
    }
  }

  // Where the file holds the text: BL 10 (code 01, then the byte) and "test" with its NUL in UTF-16.
  const auto sections = test_support::drawing_sections(path);
  ASSERT_TRUE(sections.has_value());
  const ObjectsSection section{sections->objects, DwgObjectReader::read_object_map(sections->handles),
                               sections->encoding(), sections->version};
  const std::vector<std::uint8_t> text = {'t', 0, 'e', 0, 's', 0, 't', 0, 0, 0};
  std::vector<bool> counted_text = {false, true};
  for (int i = 7; i >= 0; --i) counted_text.push_back(((10 >> i) & 1) != 0);
  const std::vector<bool> text_bits = bits_of(text);
  counted_text.insert(counted_text.end(), text_bits.begin(), text_bits.end());
  const std::vector<bool> bare_text_bits = bits_of(std::span(text).first(8));
  for (const Handle handle : {content_handle, table_handle}) {
    SCOPED_TRACE(handle.value);
    auto frame = DwgObjectReader::read_record_frame(section, test_support::offset_of(section.object_map, handle));
    ASSERT_TRUE(frame.has_value());
    const DwgObjectReader& r = frame->reader;
    ASSERT_TRUE(r.strings.has_value());
    EXPECT_TRUE(holds(bits_between(r.data, r.data.position(), r.data_end), counted_text));
    EXPECT_FALSE(holds(bits_between(r.data, r.data_end, r.handles_start), bare_text_bits));
  }

  const auto written = write_dwg_bytes(real->document);
  ASSERT_TRUE(written.has_value());
  const auto records_of = [&](std::span<const std::uint8_t> file) {
    std::map<Handle, std::vector<std::uint8_t>> out;
    for (auto& [handle, bytes] : test_support::objects_section_records(file)) {
      bytes.resize(test_support::record_length(bytes, CadVersion::AC1032));
      out[handle] = std::move(bytes);
    }
    return out;
  };
  const auto theirs = records_of(test_support::file_bytes(path));
  const auto ours = records_of(*written);
  for (const Handle handle : {content_handle, table_handle}) {
    SCOPED_TRACE(handle.value);
    ASSERT_TRUE(theirs.contains(handle) && ours.contains(handle));
    EXPECT_TRUE(ours.at(handle) == theirs.at(handle));
  }
}

}  // namespace table_content_values_test
}  // namespace zaruziru
