#pragma once

// The circuit table made from a spreadsheet's rows: every wire row names its line number and the
// two sleeve-and-hole positions it joins; wires sharing a position are one circuit, named after the
// line number of its earliest row. The table keeps nine fixed columns, sorted by circuit name.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "previewer/path/table_operations.hpp"

namespace vorn::previewer::circuit {

using path::TableRow;
using path::TableRows;

inline constexpr std::array<std::string_view, 9> kCircuitTableColumns{
    "回路号", "线号", "线径", "线色", "线材", "护套1", "孔位1", "护套2", "孔位2"};

// Row 0 the header, then one row per wire; empty before the first import.
struct CircuitTable {
  TableRows rows;
  bool operator==(const CircuitTable&) const = default;
};

struct CircuitTableBuild {
  CircuitTable table;
  std::uint64_t circuits = 0;
  // The header names of the sheet's columns that the circuits need and the sheet lacks, in the
  // order the table lists its columns; no circuits are derived while any is missing.
  std::vector<std::string> missing_columns;
};

// Writes the derived circuit name into the circuit column of every data row (first row the
// header); the number of distinct circuit names. Nothing changes (0) when a needed column is missing.
std::uint64_t derive_circuits(TableRows& sheet_rows);

// The table of the sheet's rows: circuits derived, projected onto the nine columns, sorted.
CircuitTableBuild build_circuit_table(TableRows sheet_rows);

}  // namespace vorn::previewer::circuit
