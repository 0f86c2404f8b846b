#include <gtest/gtest.h>

#include "previewer/path/circuit_table.hpp"

namespace vorn::previewer::circuit {
namespace {

const TableRow kNine(kCircuitTableColumns.begin(), kCircuitTableColumns.end());

TEST(CircuitTable, SharedPositionsMakeOneCircuit) {
  // Columns in another order, an alias with blanks around it, and a column of another name.
  const TableRows sheet{
      {"备注", "护套1", " 孔1 ", "线号", "护套2", "孔位2", "回路号"},
      {"a", "X1", "1", "L1", "X2", "1", ""},
      {"b", "X2", "1", "L2", "X3", "2", ""},
      {"c", "X9", "9", "L3", "X8", "8", "old"},
  };
  const CircuitTableBuild build = build_circuit_table(sheet);
  EXPECT_EQ(build.circuits, 2u);
  const TableRows expected{kNine,
                           {"L1", "L1", "", "", "", "X1", "1", "X2", "1"},
                           {"L1", "L2", "", "", "", "X2", "1", "X3", "2"},
                           {"L3", "L3", "", "", "", "X9", "9", "X8", "8"}};
  EXPECT_EQ(build.table.rows, expected);
}

TEST(CircuitTable, ASheetOfTheTablesOwnColumnsKeepsNineCellsARow) {
  TableRow header = kNine;
  header.push_back("备注");
  const TableRows sheet{header,
                        {"", "L2", "0.5", "红", "FLRY", "X1", "1", "X2", "1", "note"},
                        {"", "L1", "0.5", "", "", "X2", "1"},
                        {"old", "L3"}};
  const CircuitTableBuild build = build_circuit_table(sheet);
  EXPECT_EQ(build.circuits, 2u);
  const TableRows expected{kNine,
                           {"L2", "L2", "0.5", "红", "FLRY", "X1", "1", "X2", "1"},
                           {"L2", "L1", "0.5", "", "", "X2", "1", "", ""},
                           {"L3", "L3", "", "", "", "", "", "", ""}};
  EXPECT_EQ(build.table.rows, expected);
}

TEST(CircuitTable, LaterRowsJoinCircuitsThroughEarlierNames) {
  // L3 first stands alone, then L4 joins the L1 circuit and L3's; every one ends as L1.
  TableRows sheet{{"线号", "护套1", "孔位1", "护套2", "孔位2", "回路号"},
                  {"L1", "A", "1", "", "", ""},
                  {"L3", "B", "1", "", "", ""},
                  {"L4", "A", "1", "B", "1", ""},
                  {"L5", "B", "1", "", "9", ""},
                  {"", "A", "1", "", "", "keep"},
                  {"L6"}};
  EXPECT_EQ(derive_circuits(sheet), 2u);
  std::vector<std::string> circuits;
  for (std::size_t i = 1; i < sheet.size(); ++i) circuits.push_back(sheet[i].size() > 5 ? sheet[i][5] : "-");
  EXPECT_EQ(circuits, (std::vector<std::string>{"L1", "L1", "L1", "L1", "keep", "-"}));
}

TEST(CircuitTable, PositionsAreKeyedByTheirJoinedTextAndALineNumberMayStartOver) {
  // X with hole 1+3 and X+1 with hole 3 are one position (X+1+3). L2 is joined to L1 through L3,
  // then a row of its own with a new position makes L2 a circuit again.
  TableRows sheet{{"线号", "护套1", "孔位1", "护套2", "孔位2", "回路号"},
                  {"L1", "A", "1", "", "", ""},
                  {"L2", "B", "1", "", "", ""},
                  {"L3", "A", "1", "B", "1", ""},
                  {"L2", "C", "1", "", "", ""},
                  {"L7", "X", "1+3", "", "", ""},
                  {"L8", "X+1", "3", "", "", ""}};
  EXPECT_EQ(derive_circuits(sheet), 3u);
  std::vector<std::string> circuits;
  for (std::size_t i = 1; i < sheet.size(); ++i) circuits.push_back(sheet[i][5]);
  EXPECT_EQ(circuits, (std::vector<std::string>{"L1", "L2", "L1", "L2", "L7", "L7"}));
}

TEST(CircuitTable, HeadersAndOrder) {
  // Without hole columns there is no derivation; "孔位 1" with a blank inside is no alias.
  const CircuitTableBuild partial = build_circuit_table({{"线号", "护套1", "孔位 1", "护套2", "孔2", "回路号"},
                                                         {"L1", "A", "1", "B", "2", "B"},
                                                         {"L2", "A", "1", "B", "2", "A2"},
                                                         {"L3", "A", "1", "B", "2", "A"},
                                                         {"L4", "A", "1", "B", "2", "A"}});
  EXPECT_EQ(partial.circuits, 0u);
  std::vector<std::string> order;
  for (const TableRow& row : partial.table.rows) order.push_back(row[0] + "/" + row[1]);
  EXPECT_EQ(order, (std::vector<std::string>{"回路号/线号", "A/L3", "A/L4", "A2/L2", "B/L1"}));
  EXPECT_EQ(partial.table.rows[1][6], "");

  EXPECT_EQ(build_circuit_table({{"线号"}}).table.rows, TableRows{kNine});
  EXPECT_TRUE(build_circuit_table({}).table.rows.empty());
}

TEST(CircuitTable, TableOperations) {
  EXPECT_EQ(path::find_table_column({"x", "孔1"}, "孔位1"), 1u);
  EXPECT_EQ(path::find_table_column({"x", "\u3000护套1 "}, "护套1"), 1u);
  EXPECT_FALSE(path::find_table_column({"孔1"}, "孔位2"));
  TableRows rows{{"h"}, {"10", "a"}, {"9"}, {"10", "b"}, {}};
  path::sort_table_rows(rows);
  EXPECT_EQ(rows, (TableRows{{"h"}, {}, {"10", "a"}, {"10", "b"}, {"9"}}));
  // By the bytes, unsigned, past the eighth one too, a text before its longer ones, ties in order.
  using namespace std::string_literals;
  TableRows longer{{"h"}, {"回路1"}, {"ABCDEFGH2", "x"}, {"ABCDEFGH10"}, {"L1\0"s}, {"ABCDEFGH2", "y"}, {"L1"}, {"ABCDEFGH"}};
  path::sort_table_rows(longer);
  EXPECT_EQ(longer, (TableRows{{"h"}, {"ABCDEFGH"}, {"ABCDEFGH10"}, {"ABCDEFGH2", "x"}, {"ABCDEFGH2", "y"}, {"L1"},
                               {"L1\0"s}, {"回路1"}}));
}

TEST(CircuitTable, ARowTakesTheNameOfTheOwnerWithTheEarliestFirstRow) {
  // L4's first position belongs to L3 and its second to L1: L1 came first, whatever the column order.
  // L5's two positions have one owner; L6's positions have none yet, so it names its own circuit.
  TableRows sheet{{"线号", "护套1", "孔位1", "护套2", "孔位2", "回路号"},
                  {"L1", "A", "1", "", "", ""},
                  {"L3", "B", "1", "", "", ""},
                  {"L4", "B", "1", "A", "1", ""},
                  {"L5", "C", "2", "C", "3", ""},
                  {"L7", "C", "2", "C", "3", ""},
                  {"L6", "D", "1", "E", "1", ""}};
  EXPECT_EQ(derive_circuits(sheet), 3u);
  std::vector<std::string> circuits;
  for (std::size_t i = 1; i < sheet.size(); ++i) circuits.push_back(sheet[i][5]);
  EXPECT_EQ(circuits, (std::vector<std::string>{"L1", "L1", "L1", "L5", "L5", "L6"}));
}

TEST(CircuitTable, SleeveMatchesAndGrid) {
  const TableRows table{{"回路号", "线号", "护套1", "护套2"},
                        {"C1", "L1", "S5", "S6"},
                        {"C2", "L2", "S6", "S7"},
                        {"C3", "L1", "S6", "-"},
                        {"C4", "", "S6", "S6"}};
  EXPECT_EQ(path::match_sleeve_text(table, "S6"),
            (std::vector<path::SleeveMatch>{{"L1", "C1"}, {"L2", "C2"}}));
  EXPECT_TRUE(path::match_sleeve_text({{"回路号", "线号", "护套1"}, {"C1", "L1", "S6"}}, "S6").empty());
  EXPECT_TRUE(path::match_sleeve_text({}, "S6").empty());

  using Offsets = std::vector<std::pair<double, double>>;
  EXPECT_TRUE(path::grid_offsets(0).empty());
  EXPECT_EQ(path::grid_offsets(1), (Offsets{{0, 0}}));
  EXPECT_EQ(path::grid_offsets(2), (Offsets{{0, 0}, {0, -3}}));
  EXPECT_EQ(path::grid_offsets(5), (Offsets{{0, 0}, {0, -3}, {0, -6}, {10, 0}, {10, -3}}));
  const Offsets ten = path::grid_offsets(10);
  EXPECT_EQ(ten[3], (std::pair<double, double>{0, -9}));
  EXPECT_EQ(ten[4], (std::pair<double, double>{10, 0}));
  EXPECT_EQ(ten[9], (std::pair<double, double>{20, -3}));
}

}  // namespace
}  // namespace vorn::previewer::circuit
