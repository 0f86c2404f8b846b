/*
 * Reads workbooks made by a Python script through XlsxWorkbook::open and read_sheet, and checks
 * the resulting rows, the circuits built from them and the reasons given for refusals. The fixture
 * generates the files once per suite and shares the folder, the outcome and the log through static
 * members. When generation fails, its tests are skipped with that log, while the number and escape
 * test needs no workbook and still runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <unistd.h>

#include "../../../../../zaruziru/tests/dxf_writer/ezdxf_runner.hpp"
#include "previewer/circuit/circuit_table.hpp"
#include "previewer/circuit/xlsx_reader.hpp"

namespace vorn::previewer::circuit {
namespace {

namespace fs = std::filesystem;

// The workbooks of make_workbooks.py, written once for all the tests of this file.
class Workbooks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test programs running at the same time out of each other's folders.
    folder_ = new fs::path(fs::temp_directory_path() / ("vorn_xlsx_" + std::to_string(::getpid())));
    fs::create_directories(*folder_);
    const int status = zaruziru::writer_test::run(
        {"/usr/bin/python3", std::string(VORN_TEST_FOLDER) + "/make_workbooks.py", folder_->string()}, *folder_ / "log.txt");
    ready_ = status == 0;
    if (!ready_) log_ = zaruziru::writer_test::read_text(*folder_ / "log.txt");
  }
  static void TearDownTestSuite() {
    // With an error code remove_all reports a failure instead of throwing, so leftover files
    // cannot fail the suite.
    std::error_code ignored;
    fs::remove_all(*folder_, ignored);
    delete folder_;
  }
  void SetUp() override {
    if (!ready_) GTEST_SKIP() << "python3-openpyxl is needed (scripts/setup installs it): " << log_;
  }
  static SheetRows read(const std::string& file, std::string_view sheet = "回路表") {
    auto book = XlsxWorkbook::open(*folder_ / file);
    // EXPECT, because ASSERT returns without a value and needs a void function; a failed read is
    // recorded and the caller goes on with empty rows.
    EXPECT_TRUE(book) << (book ? "" : book.error());
    if (!book) return {};
    auto rows = book->read_sheet(sheet);
    EXPECT_TRUE(rows) << (rows ? "" : rows.error());
    return rows ? *rows : SheetRows{};
  }
  // Tells the stage by its text: "open: " leads an error from opening, a bare message comes from
  // reading the sheet, and "read" means that nothing was refused.
  static std::string failure(const std::string& file, const XlsxLimits& limits = {}) {
    auto book = XlsxWorkbook::open(*folder_ / file, limits);
    if (!book) return "open: " + book.error();
    auto rows = book->read_sheet("回路表");
    return rows ? std::string("read") : rows.error();
  }
  static inline fs::path* folder_ = nullptr;
  static inline bool ready_ = false;
  static inline std::string log_;
};

// Rows may differ in length, so a cell beyond the end reads as empty, just like a blank one.
std::string cell(const SheetRows& rows, std::size_t r, std::size_t c) {
  return r < rows.size() && c < rows[r].size() ? rows[r][c] : std::string();
}

TEST_F(Workbooks, OpenpyxlValuesAsTheSheetShowsThem) {
  const SheetRows rows = read("openpyxl.xlsx");
  ASSERT_EQ(rows.size(), 11u);
  // openpyxl writes 0.1 + 0.2 rounded to 0.3; the hand-written workbook holds the exact value.
  const std::vector<std::string> values{"值", "12", "1.5", "0.3", "1000000000000000000000", "true", "false",
                                        "#N/A", "45292.5", "", "-7"};
  for (std::size_t r = 0; r < values.size(); ++r) EXPECT_EQ(cell(rows, r, 6), values[r]) << r;
  EXPECT_EQ(cell(rows, 4, 0), "线号一");
  EXPECT_EQ(cell(rows, 0, 2), " 孔1 ");
  // Sheet names match exactly: one trailing space selects another sheet, two select none.
  EXPECT_EQ(read("openpyxl.xlsx", "回路表 ")[0][0], "decoy");

  auto book = XlsxWorkbook::open(*folder_ / "openpyxl.xlsx");
  ASSERT_TRUE(book);
  for (const char* missing : {"回路表  ", "回路", "Sheet"}) EXPECT_FALSE(book->read_sheet(missing)) << missing;

  const CircuitTableBuild build = build_circuit_table(rows);
  EXPECT_EQ(build.circuits, 3u);
  EXPECT_EQ(build.table.rows[1], (TableRow{"", "", "", "", "", "", "", "", ""}));
  // Maps the second column to the first. L2 carries L1, so the four lines looked up form three
  // groups, agreeing with the count above.
  std::map<std::string, std::string> circuit_of;
  for (const TableRow& row : build.table.rows) circuit_of[row[1]] = row[0];
  EXPECT_EQ(circuit_of["L1"], "L1");
  EXPECT_EQ(circuit_of["L2"], "L1");
  EXPECT_EQ(circuit_of["L3"], "L3");
  EXPECT_EQ(circuit_of["线号一"], "线号一");
}

TEST_F(Workbooks, GnumericWritesTheSameTexts) {
  if (!fs::exists(*folder_ / "gnumeric.xlsx")) GTEST_SKIP() << "gnumeric's ssconvert is not installed";
  const SheetRows rows = read("gnumeric.xlsx");
  ASSERT_GE(rows.size(), 11u);
  // Rows 3, 7, 8 and 9 are not compared, so a difference there passes.
  for (std::size_t r : {0, 1, 2, 4, 5, 6, 10})
    EXPECT_EQ(cell(rows, r, 6), cell(read("openpyxl.xlsx"), r, 6)) << r;
  EXPECT_EQ(cell(rows, 4, 0), "线号一");
  EXPECT_EQ(build_circuit_table(rows).circuits, 3u);
}

TEST_F(Workbooks, HandWrittenPartsWithEveryStringForm) {
  const SheetRows rows = read("edited.xlsx");
  const SheetRows expected{{"线号", "护套1", "回路号"},
                           {"L7", " a\rb_x0041_ ", "公式", "2024-01-01T12:00:00", "#DIV/0!"},
                           {"true", "1000000000000000000000", "", "45292.5", "0.30000000000000004"}};
  EXPECT_EQ(rows, expected);
}

TEST_F(Workbooks, BadWorkbooksAreRefusedWithAReason) {
  XlsxLimits small;
  small.inflation_floor = 1 << 20;
  small.inflation_ratio = 10;
  // The same file reads under the default limits below, so this refusal comes from the limits and
  // not from a damaged workbook.
  EXPECT_NE(failure("bad_bomb.xlsx", small).find("inflates beyond"), std::string::npos);
  EXPECT_EQ(failure("bad_bomb.xlsx"), "read");
  for (const char* file : {"bad_column.xlsx", "bad_row.xlsx", "bad_range.xlsx"})
    EXPECT_NE(failure(file).find("XFD1048576"), std::string::npos) << file << ": " << failure(file);
  EXPECT_NE(failure("bad_index.xlsx").find("shared string index"), std::string::npos);
  EXPECT_NE(failure("bad_xml.xlsx").find("broken XML"), std::string::npos);
  EXPECT_NE(failure("bad_span.xlsx").find("used range"), std::string::npos);
  // A match at position 0 means "starts with"; the rest of the message is left open.
  EXPECT_EQ(failure("not_a_zip.xlsx").rfind("open: ", 0), 0u);
  EXPECT_EQ(failure("absent.xlsx"), "open: not found");
}

TEST(XlsxTexts, NumbersAndEscapes) {
  struct Case {
    double value;
    const char* text;
  };
  // Large and small values are written out without an exponent, and 0.1 + 0.2 keeps the 17 digits
  // needed to read back the same double.
  for (const Case& c : {Case{12.0, "12"}, Case{1.5, "1.5"}, Case{0.1 + 0.2, "0.30000000000000004"},
                        Case{1e21, "1000000000000000000000"}, Case{-0.25, "-0.25"}, Case{45292.5, "45292.5"},
                        Case{1e-7, "0.0000001"}})
    EXPECT_EQ(xlsx_number_text(c.value), c.text);
  EXPECT_EQ(decode_xlsx_escapes("a_x0041_b"), "aAb");
  // Two escapes forming a surrogate pair join into one character: D83D and DE00 give U+1F600, four
  // bytes in UTF-8. A high half alone becomes U+FFFD.
  EXPECT_EQ(decode_xlsx_escapes("_xD83D__xDE00_"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(decode_xlsx_escapes("_xD83D_x"), "\xEF\xBF\xBD" "x");
  // G is no hex digit and x12 has two digits instead of four, so both stay as written.
  EXPECT_EQ(decode_xlsx_escapes("_x00G1_ _x12_"), "_x00G1_ _x12_");
  EXPECT_EQ(decode_xlsx_escapes("回路_x005F_"), "回路_");
}

}  // namespace
}  // namespace vorn::previewer::circuit
