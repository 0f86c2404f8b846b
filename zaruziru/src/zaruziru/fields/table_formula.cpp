/*
 * Finds the table a formula refers to and computes the formula in a single pass, with no syntax
 * tree in between. The parser goes down from expression to term to factor, and a factor comes back
 * to parse_expression for parentheses and, through parse_arguments, for function arguments. All
 * steps share the read position pos_, which each leaves behind what it has read. An empty optional
 * from any step gives up the whole formula.
 */
#include "zaruziru/fields/table_formula.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "zaruziru/document/document.hpp"
#include "zaruziru/basic_types/number_text.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/fields/field_format.hpp"
#include "zaruziru/fields/field_limits.hpp"

namespace zaruziru {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The context may be a table itself or an entity whose owner is some table's block. When neither
// leads to a table, the document's only table is taken; with two or more the choice would be
// arbitrary, so the result is null.
const TableEntity* find_formula_table(const Document& doc, Handle context) {
  if (const auto* table = doc.get_entity_as<TableEntity>(context)) return table;
  for (const auto& e : doc.entities) {
    if (!e || e->kind() == EntityKind::Block || e->kind() == EntityKind::BlockEnd || e->handle() != context) continue;
    const Handle owner = e->common.owner_handle;
    for (const auto& t : doc.entities) {
      const auto* table = t ? t->get_if<TableEntity>() : nullptr;
      if (table && table->owner_block_handle && *table->owner_block_handle == owner) return table;
    }
    break;
  }
  const TableEntity* only = nullptr;
  for (const auto& e : doc.entities) {
    if (const auto* table = e ? e->get_if<TableEntity>() : nullptr) {
      if (only) return nullptr;
      only = table;
    }
  }
  return only;
}

// Increases the nesting depth for the life of a recursive step.
struct DepthGuard {
  // A reference to the parser's own counter, so that the destructor lowers it on every return
  // path.
  int& depth;
  explicit DepthGuard(int& d) : depth(d) { ++depth; }
  ~DepthGuard() { --depth; }
};

}  // namespace

// "AB12" gives 1 * 26 + 2 = 28 for the letters and 12 for the digits, returned as column 27 and
// row 11.
std::optional<CellReference> parse_cell_reference(std::string_view text, std::size_t& position) {
  std::size_t p = position;
  std::uint64_t column = 0;
  std::size_t letters = 0;
  while (p < text.size() && is_letter(text[p])) {
    // Setting bit 0x20 turns an upper-case ASCII letter into its lower-case form, so "b" and "B"
    // both count as 2.
    const std::uint64_t digit = static_cast<std::uint64_t>((text[p] | 0x20) - 'a' + 1);
    if (column > (UINT64_MAX - digit) / 26) return std::nullopt;
    column = column * 26 + digit;
    ++p;
    ++letters;
  }
  if (letters == 0) return std::nullopt;
  std::size_t digits_start = p;
  while (p < text.size() && is_digit(text[p])) ++p;
  if (p == digits_start) return std::nullopt;
  std::uint64_t row = 0;
  auto [end, ec] = std::from_chars(text.data() + digits_start, text.data() + p, row);
  // A row too large for 64 bits is reported by from_chars. Row 0 must be refused here, as the
  // subtraction below would wrap it to a huge index.
  if (ec != std::errc() || row == 0 || column == 0) return std::nullopt;
  position = p;
  return CellReference{static_cast<std::size_t>(column - 1), static_cast<std::size_t>(row - 1)};
}

std::optional<double> table_cell_number(const std::vector<TableRow>& rows, std::size_t column, std::size_t row) {
  if (row >= rows.size() || column >= rows[row].cells.size()) return std::nullopt;
  const TableCell& cell = rows[row].cells[column];
  // A cell without contents has no number rather than 0, so a formula that refers to it has no
  // result.
  if (cell.contents.empty()) return std::nullopt;
  const CellValue& value = cell.contents.front().value;
  if (value.data_kind == 1 || value.data_kind == 2) return value.number;
  const std::string& text = value.value_text.empty() ? value.text : value.value_text;
  return parse_decimal_real(trim_unicode_whitespace(text));
}

// Names are compared as they are, so the caller must pass them in lower case, as parse_factor
// does. An unknown name gives nothing.
std::optional<double> apply_table_function(std::string_view name, const std::vector<double>& values) {
  if (name == "sum") {
    double s = 0.0;
    for (double v : values) s += v;
    return s;
  }
  if (name == "min" || name == "max") {
    if (values.empty()) return std::nullopt;
    std::optional<double> best;
    for (double v : values) {
      // Comparisons with NaN are false, so a NaN taken first would never be displaced. It is
      // skipped, and only when all values are NaN does the first one become the result.
      if (std::isnan(v)) continue;
      if (!best || (name == "min" ? v < *best : v > *best)) best = v;
    }
    return best ? *best : values.front();
  }
  if (name == "mean" || name == "average") {
    if (values.empty()) return std::nullopt;
    double s = 0.0;
    for (double v : values) s += v;
    return s / static_cast<double>(values.size());
  }
  if (name == "count") return static_cast<double>(values.size());
  if (name == "product") {
    double p = 1.0;
    for (double v : values) p *= v;
    return p;
  }
  return std::nullopt;
}

void TableFormulaParser::skip_spaces() {
  while (!at_end() && peek() == ' ') ++pos_;
}

std::optional<double> TableFormulaParser::evaluate() {
  auto value = parse_expression();
  if (!value) return std::nullopt;
  skip_spaces();
  // Text left over is an error: in "1+2)" the expression ends at the parenthesis and the formula
  // fails.
  if (!at_end()) return std::nullopt;
  return value;
}

std::optional<double> TableFormulaParser::parse_expression() {
  auto value = parse_term();
  if (!value) return std::nullopt;
  // Each right-hand term is folded into the value before the next operator is read, so operators
  // group from the left: "8-3-2" is 5, not 7.
  while (true) {
    skip_spaces();
    if (at_end() || (peek() != '+' && peek() != '-')) return value;
    char op = peek();
    ++pos_;
    auto right = parse_term();
    if (!right) return std::nullopt;
    *value = op == '+' ? *value + *right : *value - *right;
  }
}

std::optional<double> TableFormulaParser::parse_term() {
  auto value = parse_factor();
  if (!value) return std::nullopt;
  while (true) {
    skip_spaces();
    if (at_end() || (peek() != '*' && peek() != '/')) return value;
    char op = peek();
    ++pos_;
    auto right = parse_factor();
    if (!right) return std::nullopt;
    if (op == '*')
      *value *= *right;
    else if (*right != 0.0)
      *value /= *right;
  }
}

std::optional<double> TableFormulaParser::parse_factor() {
  // Every recursion of the parser passes through this method, so counting here bounds the stack
  // for all of them. "-(A1)" takes three levels: the minus, the parenthesis and the reference.
  DepthGuard guard(depth_);
  if (depth_ > kMaxFormulaNesting) return std::nullopt;
  skip_spaces();
  if (at_end()) return std::nullopt;
  const char c = peek();
  if (c == '(') {
    ++pos_;
    auto value = parse_expression();
    if (!value) return std::nullopt;
    skip_spaces();
    if (!at_end() && peek() == ')') ++pos_;
    return value;
  }
  if (c == '-') {
    ++pos_;
    // The sign applies to the next factor only, before any "*" or "/" is seen, and may be
    // repeated: "2--3" is 5.
    auto value = parse_factor();
    if (!value) return std::nullopt;
    return -*value;
  }
  if (is_digit(c) || c == '.') {
    std::size_t start = pos_;
    while (!at_end() && (is_digit(peek()) || peek() == '.')) ++pos_;
    std::string_view run = text_.substr(start, pos_ - start);
    // "5." and ".5" are numbers, "1.2.3" and a lone "." are not.
    if (std::count(run.begin(), run.end(), '.') > 1 || run == ".") return std::nullopt;
    double value = 0.0;
    auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != run.data() + run.size()) return std::nullopt;
    return value;
  }
  if (is_letter(c)) {
    std::size_t start = pos_;
    while (!at_end() && is_letter(peek())) ++pos_;
    // Only letters followed directly by "(" name a function. Otherwise the position goes back to
    // the first letter, because a cell reference needs its letters too; "Sum (A1)" therefore
    // fails, as "Sum" has no row digits.
    if (!at_end() && peek() == '(') {
      std::string name = ascii_lower(text_.substr(start, pos_ - start));
      ++pos_;
      auto args = parse_arguments();
      if (!args) return std::nullopt;
      skip_spaces();
      if (!at_end() && peek() == ')') ++pos_;
      return apply_table_function(name, *args);
    }
    pos_ = start;
    auto ref = parse_cell_reference(text_, pos_);
    if (!ref) return std::nullopt;
    return table_cell_number(rows_, ref->column, ref->row);
  }
  return std::nullopt;
}

// Returns at least one value or fails. "A1:B2, C1*2" gives five: the four cells of the range, row
// by row, then the product.
std::optional<std::vector<double>> TableFormulaParser::parse_arguments() {
  std::vector<double> values;
  skip_spaces();
  while (true) {
    std::size_t start = pos_;
    auto first = parse_cell_reference(text_, pos_);
    bool range = false;
    if (first) {
      skip_spaces();
      if (!at_end() && peek() == ':') {
        ++pos_;
        skip_spaces();
        auto second = parse_cell_reference(text_, pos_);
        if (!second) return std::nullopt;
        range = true;
        // The corners may come in either order: "B3:A1" covers the same cells as "A1:B3".
        const std::size_t r0 = std::min(first->row, second->row), r1 = std::max(first->row, second->row);
        const std::size_t c0 = std::min(first->column, second->column), c1 = std::max(first->column, second->column);
        // Every cell of a range must exist, so the range is bounded by the table's own size.
        if (r1 >= rows_.size()) return std::nullopt;
        for (std::size_t r = r0; r <= r1; ++r) {
          // Checked for each row, since rows are separate lists of cells and may differ in length.
          if (c1 >= rows_[r].cells.size()) return std::nullopt;
          for (std::size_t col = c0; col <= c1; ++col) {
            auto n = table_cell_number(rows_, col, r);
            // One cell without a number fails the whole call, even for "count".
            if (!n) return std::nullopt;
            values.push_back(*n);
          }
        }
      } else {
        // A reference without ":" may only be the start of a longer argument such as "A1*2", so it
        // is read again as an expression.
        pos_ = start;
      }
    }
    if (!range) {
      auto value = parse_expression();
      if (!value) return std::nullopt;
      values.push_back(*value);
    }
    skip_spaces();
    if (at_end() || peek() != ',') return values;
    ++pos_;
    skip_spaces();
  }
}

std::optional<std::string> evaluate_table_formula(const Document& doc, std::string_view expression, Handle context) {
  const TableEntity* table = find_formula_table(doc, context);
  if (!table) return std::nullopt;
  // The parser keeps a view of the expression and a reference to the rows, so both must stay alive
  // and unchanged until evaluate returns.
  TableFormulaParser parser(expression, table->rows);
  auto value = parser.evaluate();
  if (!value) return std::nullopt;
  return format_number_text(*value);
}

}  // namespace zaruziru
