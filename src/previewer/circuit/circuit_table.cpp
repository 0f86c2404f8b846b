/*
 * Gives the rows of a connection table their circuit names by joining line numbers that meet at
 * the same sleeve and hole, then cuts the table down to the listed columns and sorts it. The
 * derivation ranks line numbers by first row, lets rows claim positions while recording which name
 * was merged into which, follows those links to a root, and writes the roots back. It has to run
 * before the projection, because it finds its columns through the original header.
 */
#include "previewer/circuit/circuit_table.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace vorn::previewer::circuit {
namespace {

struct Columns {
  std::size_t line, sleeve1, hole1, sleeve2, hole2, circuit;
};

// A single missing heading gives no result, and derive_circuits then returns 0 and leaves the rows
// as they are.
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

// Rows may be shorter than the header, and a missing cell reads as empty. The static string keeps
// the returned reference valid in that case.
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

  std::unordered_map<std::string, std::uint64_t> first_row;
  for (std::size_t i = 0; i < data_rows; ++i) {
    const std::string& line = cell(rows[i + 1], columns->line);
    // The rank of a line number is the index of its first data row; try_emplace keeps that index
    // when the number comes again.
    if (!line.empty()) first_row.try_emplace(line, i);
  }

  std::unordered_map<std::string, std::string> position_owner, parent;
  // The assigned names in the order their line numbers were first given one.
  std::unordered_map<std::string, std::string> assigned;
  std::vector<const std::string*> assigned_order;
  for (std::size_t i = 0; i < data_rows; ++i) {
    const TableRow& row = rows[i + 1];
    const std::string& line = cell(row, columns->line);
    if (line.empty()) continue;
    std::vector<std::string> keys;
    const std::string& s1 = cell(row, columns->sleeve1);
    const std::string& h1 = cell(row, columns->hole1);
    const std::string& s2 = cell(row, columns->sleeve2);
    const std::string& h2 = cell(row, columns->hole2);
    // A position counts when both its sleeve and its hole are filled in, so a row yields zero, one
    // or two keys.
    if (!s1.empty() && !h1.empty()) keys.push_back(s1 + "+" + h1);
    if (!s2.empty() && !h2.empty()) keys.push_back(s2 + "+" + h2);
    std::vector<std::string> owners = path::lookup_texts(keys, position_owner);
    std::sort(owners.begin(), owners.end());
    // Both ends of a row can belong to the same name, which must count as one owner.
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    std::string name;
    if (owners.empty()) {
      name = line;
      parent[line] = line;
    } else {
      // Every owner is a line number of some row, so one of them always ranks.
      name = path::earliest_by_rank(owners, first_row, {UINT64_MAX, owners.front()}).second;
    }
    // Just this row's positions are renamed. Others claimed under a merged name keep it and reach
    // the new one through the parent links.
    for (const std::string& key : keys) position_owner[key] = name;
    for (const std::string& owner : owners)
      if (owner != name) parent[owner] = name;
    auto [it, inserted] = assigned.insert_or_assign(line, name);
    // Pointers to the keys of an unordered_map survive a rehash, so the order list can refer to
    // them while the map grows.
    if (inserted) assigned_order.push_back(&it->first);
  }

  // The root of a name: follow parents until a name without one, or its own parent. Each walk
  // points the names it passed straight at the root, which leaves every answer unchanged because
  // the parent links no longer change here.
  const auto resolve = [&](const std::string& start) {
    std::vector<std::string*> walked;
    const std::string* current = &start;
    while (true) {
      auto it = parent.find(*current);
      if (it == parent.end() || it->second == *current) break;
      walked.push_back(&it->second);
      current = &it->second;
    }
    const std::string root = *current;
    for (std::string* link : walked) *link = root;
    return root;
  };

  std::unordered_map<std::string, std::string> final_name;
  std::unordered_set<std::string> distinct;
  for (const std::string* line : assigned_order) {
    std::string root = resolve(assigned.at(*line));
    // The result counts roots, so line numbers merged into one circuit count once.
    distinct.insert(root);
    final_name.emplace(*line, std::move(root));
  }

  for (std::size_t i = 0; i < data_rows; ++i) {
    TableRow& row = rows[i + 1];
    const std::string& line = cell(row, columns->line);
    const auto it = final_name.find(line);
    // Rows without a line number and rows too short to hold the circuit cell stay unchanged.
    if (it == final_name.end() || columns->circuit >= row.size()) continue;
    row[columns->circuit] = it->second;
  }
  return distinct.size();
}

CircuitTableBuild build_circuit_table(TableRows rows) {
  CircuitTableBuild build;
  if (rows.empty()) return build;
  build.circuits = derive_circuits(rows);
  std::vector<std::optional<std::size_t>> columns;
  // The headings are looked up before the data rows are moved out; an absent column stays in the
  // list as an empty optional, which keeps the positions aligned with kCircuitTableColumns.
  for (std::string_view name : kCircuitTableColumns) columns.push_back(path::find_table_column(rows.front(), name));
  TableRows data(std::make_move_iterator(rows.begin() + 1), std::make_move_iterator(rows.end()));
  build.table.rows.reserve(rows.size());
  build.table.rows.emplace_back(kCircuitTableColumns.begin(), kCircuitTableColumns.end());
  for (TableRow& row : path::project_table_rows(data, columns)) build.table.rows.push_back(std::move(row));
  path::sort_table_rows(build.table.rows);
  return build;
}

}  // namespace vorn::previewer::circuit
