#include "previewer/path/table_operations.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::previewer::path {

std::optional<std::size_t> find_table_column(const TableRow& header, std::string_view name) {
  std::vector<std::string_view> candidates{name};
  if (name == "孔位1") candidates.push_back("孔1");
  if (name == "孔位2") candidates.push_back("孔2");
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string_view cell = zaruziru::trim_unicode_whitespace(header[i]);
    for (std::string_view candidate : candidates)
      if (cell == candidate) return i;
  }
  return std::nullopt;
}

void sort_table_rows(TableRows& rows) {
  if (rows.size() <= 2) return;
  // The first cells and the rows' places are sorted, then the rows moved once into their order:
  // ties keep the order of the places, as a stable sort of the rows would. A cell's first eight
  // bytes, read as one big-endian number (zeros past its end), order the cells as their bytes do
  // wherever those numbers differ, so the bytes themselves are compared only where they agree.
  struct Key {
    std::uint64_t prefix;
    std::string_view text;
    std::size_t row;
  };
  std::vector<Key> order;
  order.reserve(rows.size() - 1);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::string_view text = rows[r].empty() ? std::string_view() : std::string_view(rows[r].front());
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
      prefix = (prefix << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    order.push_back({prefix, text, r});
  }
  std::sort(order.begin(), order.end(), [](const Key& a, const Key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (const int c = a.text.compare(b.text); c != 0) return c < 0;
    return a.row < b.row;
  });
  TableRows sorted;
  sorted.reserve(rows.size());
  sorted.push_back(std::move(rows.front()));
  for (const Key& key : order) sorted.push_back(std::move(rows[key.row]));
  rows = std::move(sorted);
}

std::vector<SleeveMatch> match_sleeve_text(const TableRows& table, std::string_view sleeve) {
  std::vector<SleeveMatch> matches;
  if (table.empty() || table.front().empty()) return matches;
  const TableRow& header = table.front();
  const auto column = [&](std::string_view name) -> std::optional<std::size_t> {
    const auto it = std::find(header.begin(), header.end(), name);
    if (it == header.end()) return std::nullopt;
    return static_cast<std::size_t>(it - header.begin());
  };
  const auto sleeve1 = column("护套1"), sleeve2 = column("护套2"), line = column("线号"), circuit = column("回路号");
  if (!sleeve1 || !sleeve2 || !line || !circuit) return matches;
  static const std::string empty;
  std::unordered_set<std::string> seen;
  for (std::size_t r = 1; r < table.size(); ++r) {
    const TableRow& row = table[r];
    const auto cell = [&](std::size_t c) -> const std::string& { return c < row.size() ? row[c] : empty; };
    if (*line >= row.size() || row[*line].empty()) continue;
    if (sleeve != cell(*sleeve1) && sleeve != cell(*sleeve2)) continue;
    if (!seen.insert(row[*line]).second) continue;
    matches.push_back({row[*line], cell(*circuit)});
  }
  return matches;
}

std::vector<std::pair<double, double>> grid_offsets(std::size_t n) {
  std::vector<std::pair<double, double>> offsets;
  if (n == 0) return offsets;
  const double root = std::ceil(std::sqrt(static_cast<double>(n)));
  const std::size_t m = root >= 1.8446744073709552e19 ? std::numeric_limits<std::size_t>::max()
                                                       : std::max<std::size_t>(1, static_cast<std::size_t>(root));
  offsets.reserve(n);
  for (std::size_t k = 0; k < n; ++k)
    offsets.emplace_back(10.0 * static_cast<double>(k / m), -3.0 * static_cast<double>(k % m));
  return offsets;
}

}  // namespace vorn::previewer::path
