#include "previewer/path/circuit_table.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vorn::previewer::circuit {
namespace {

struct Columns {
  std::size_t line, sleeve1, hole1, sleeve2, hole2, circuit;
};

// The columns the circuits are derived from, by their header names.
constexpr std::array<std::string_view, 6> kDerivationColumns{"线号", "护套1", "孔位1", "护套2", "孔位2", "回路号"};

std::optional<Columns> derivation_columns(const TableRow& header) {
  const auto line = path::find_table_column(header, "线号");
  const auto sleeve1 = path::find_table_column(header, "护套1");
  const auto hole1 = path::find_table_column(header, "孔位1");
  const auto sleeve2 = path::find_table_column(header, "护套2");
  const auto hole2 = path::find_table_column(header, "孔位2");
  const auto circuit = path::find_table_column(header, "回路号");
  if (!line || !sleeve1 || !hole1 || !sleeve2 || !hole2 || !circuit) return std::nullopt;
  return Columns{*line, *sleeve1, *hole1, *sleeve2, *hole2, *circuit};
}

const std::string& cell(const TableRow& row, std::size_t column) {
  static const std::string empty;
  return column < row.size() ? row[column] : empty;
}

}  // namespace

std::uint64_t derive_circuits(TableRows& rows) {
  if (rows.empty()) return 0;
  const auto columns = derivation_columns(rows.front());
  if (!columns) return 0;
  const std::size_t data_rows = rows.size() - 1;
  constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  // Every circuit name is the line number of some row, so names are numbered by the row that first
  // carries them: of two names the one with the smaller number has the earlier first row. The texts
  // stay in the rows, which are not changed before the names are written back.
  std::unordered_map<std::string_view, std::uint32_t> name_number;
  name_number.reserve(data_rows);
  std::vector<std::string_view> names;
  std::vector<std::uint32_t> row_name(data_rows, kNone);
  for (std::size_t i = 0; i < data_rows; ++i) {
    const std::string& line = cell(rows[i + 1], columns->line);
    if (line.empty()) continue;
    const auto [it, inserted] = name_number.try_emplace(line, static_cast<std::uint32_t>(names.size()));
    if (inserted) names.push_back(line);
    row_name[i] = it->second;
  }

  std::unordered_map<std::string, std::uint32_t> position_owner;
  position_owner.reserve(2 * data_rows);
  std::vector<std::uint32_t> parent(names.size(), kNone);
  // The name given to each line number, and the line numbers in the order they were first given one.
  std::vector<std::uint32_t> assigned(names.size(), kNone);
  std::vector<std::uint32_t> assigned_order;
  std::string keys[2];
  for (std::size_t i = 0; i < data_rows; ++i) {
    const std::uint32_t line = row_name[i];
    if (line == kNone) continue;
    const TableRow& row = rows[i + 1];
    std::size_t key_count = 0;
    const auto add_key = [&](std::size_t sleeve_column, std::size_t hole_column) {
      const std::string& sleeve = cell(row, sleeve_column);
      const std::string& hole = cell(row, hole_column);
      if (sleeve.empty() || hole.empty()) return;
      std::string& key = keys[key_count++];
      key.assign(sleeve);
      key += '+';
      key += hole;
    };
    add_key(columns->sleeve1, columns->hole1);
    add_key(columns->sleeve2, columns->hole2);
    std::uint32_t owners[2];
    std::size_t owner_count = 0;
    for (std::size_t k = 0; k < key_count; ++k)
      if (const auto it = position_owner.find(keys[k]); it != position_owner.end()) owners[owner_count++] = it->second;
    if (owner_count == 2 && owners[0] == owners[1]) owner_count = 1;
    std::uint32_t name = line;
    if (owner_count == 0) {
      parent[line] = line;
    } else {
      // The owner with the earliest first row.
      name = owner_count == 2 ? std::min(owners[0], owners[1]) : owners[0];
    }
    for (std::size_t k = 0; k < key_count; ++k) position_owner.insert_or_assign(keys[k], name);
    for (std::size_t o = 0; o < owner_count; ++o)
      if (owners[o] != name) parent[owners[o]] = name;
    if (assigned[line] == kNone) assigned_order.push_back(line);
    assigned[line] = name;
  }

  // The root of a name: follow parents until a name without one, or its own parent. A parent link
  // always leads to a smaller number, so the roots are found in one pass upwards.
  std::vector<std::uint32_t> root(names.size());
  for (std::uint32_t n = 0; n < names.size(); ++n)
    root[n] = parent[n] == kNone || parent[n] == n ? n : root[parent[n]];

  std::vector<bool> counted(names.size(), false);
  std::uint64_t distinct = 0;
  for (const std::uint32_t line : assigned_order) {
    const std::uint32_t circuit = root[assigned[line]];
    if (!counted[circuit]) {
      counted[circuit] = true;
      ++distinct;
    }
  }

  for (std::size_t i = 0; i < data_rows; ++i) {
    TableRow& row = rows[i + 1];
    if (row_name[i] == kNone || columns->circuit >= row.size()) continue;
    row[columns->circuit] = names[root[assigned[row_name[i]]]];
  }
  return distinct;
}

CircuitTableBuild build_circuit_table(TableRows rows) {
  CircuitTableBuild build;
  if (rows.empty()) return build;
  for (std::string_view name : kDerivationColumns)
    if (!path::find_table_column(rows.front(), name)) build.missing_columns.emplace_back(name);
  build.circuits = derive_circuits(rows);
  std::vector<std::optional<std::size_t>> columns;
  for (std::string_view name : kCircuitTableColumns) columns.push_back(path::find_table_column(rows.front(), name));
  build.table.rows.reserve(rows.size());
  build.table.rows.emplace_back(kCircuitTableColumns.begin(), kCircuitTableColumns.end());
  // A sheet whose first nine columns are the table's keeps its rows, cut or filled to nine cells.
  bool same_columns = true;
  for (std::size_t c = 0; c < columns.size(); ++c) same_columns = same_columns && columns[c] == c;
  // The nine names match different header cells, so each sheet cell goes to one table cell at most
  // and is moved there.
  for (std::size_t r = 1; r < rows.size(); ++r) {
    TableRow& source = rows[r];
    if (same_columns) {
      source.resize(columns.size());
      build.table.rows.push_back(std::move(source));
      continue;
    }
    TableRow& row = build.table.rows.emplace_back(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c)
      if (columns[c] && *columns[c] < source.size()) row[c] = std::move(source[*columns[c]]);
  }
  path::sort_table_rows(build.table.rows);
  return build;
}

}  // namespace vorn::previewer::circuit
