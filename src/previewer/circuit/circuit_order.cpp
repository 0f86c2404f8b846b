/*
 * Compares two texts step by step in code points, taking digit runs as whole numbers, and builds
 * the row order of the circuit list on that. A row comparison picks one column and, unless it is
 * the sequence number, hands the two cell texts to the natural order.
 */
#include "previewer/circuit/circuit_order.hpp"

#include <vector>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::previewer::circuit {
namespace {

std::u32string decode(std::string_view text) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < text.size()) out.push_back(zaruziru::utf8_next(text, pos));
  return out;
}

bool is_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The value of the digit run at i (0 when it passes 64 bits); i moves past the run.
std::uint64_t read_run(const std::u32string& text, std::size_t& i) {
  std::uint64_t value = 0;
  bool overflow = false;
  // The loop goes on after an overflow, so i still ends behind the whole run and the caller
  // resumes at the next character that is no digit.
  for (; i < text.size() && is_digit(text[i]); ++i) {
    if (__builtin_mul_overflow(value, std::uint64_t{10}, &value) ||
        __builtin_add_overflow(value, static_cast<std::uint64_t>(text[i] - U'0'), &value))
      overflow = true;
  }
  return overflow ? 0 : value;
}

const std::string& column_text(std::uint8_t column, const LineNumberRecord& row) {
  switch (column) {
    case 1: return row.line_number;
    case 2: return row.circuit_number;
    case 3: return row.remark;
    default: return row.completion;
  }
}

}  // namespace

std::strong_ordering natural_text_order(std::string_view a_text, std::string_view b_text) {
  const std::u32string a = decode(a_text), b = decode(b_text);
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (!is_digit(a[i]) || !is_digit(b[j])) {
      // A digit facing another character is compared by code point, so 7 comes before A.
      if (a[i] != b[j]) return a[i] <=> b[j];
      ++i;
      ++j;
      continue;
    }
    const std::uint64_t x = read_run(a, i), y = read_run(b, j);
    if (x != y) return x <=> y;
  }
  return a.size() <=> b.size();
}

bool circuit_row_less(std::uint8_t column, bool ascending, const LineNumberRecord& a, const LineNumberRecord& b) {
  // Descending swaps the operands instead of negating the result, so two equal rows are less in
  // neither direction, as a sort requires.
  const LineNumberRecord& first = ascending ? a : b;
  const LineNumberRecord& second = ascending ? b : a;
  if (column == 0) return first.seq < second.seq;
  return natural_text_order(column_text(column, first), column_text(column, second)) < 0;
}

}  // namespace vorn::previewer::circuit
