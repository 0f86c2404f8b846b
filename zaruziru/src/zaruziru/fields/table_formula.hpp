#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/entities/records/table_entity.hpp"

namespace zaruziru {

class Document;

// A table formula such as "Sum(A1:A3)/2" computed over the cells of the table the context entity
// belongs to, written with format_number_text. Nothing on any failure.
std::optional<std::string> evaluate_table_formula(const Document& doc, std::string_view expression, Handle context);

struct CellReference {
  std::size_t column = 0;  // zero-based
  std::size_t row = 0;     // zero-based
};

// Letters (column, bijective base 26) then digits (row), both at least 1. On success the position
// moves past the reference; on failure it stays.
std::optional<CellReference> parse_cell_reference(std::string_view text, std::size_t& position);
// The number of one cell: its first content's number for the integer and real kinds, else its
// value text (or text) read as a decimal real.
std::optional<double> table_cell_number(const std::vector<TableRow>& rows, std::size_t column, std::size_t row);
// sum, min, max, mean/average, count, product of the values.
std::optional<double> apply_table_function(std::string_view name, const std::vector<double>& values);

// One evaluation: recursive descent over the expression bytes, computing as it parses.
class TableFormulaParser {
 public:
  TableFormulaParser(std::string_view text, const std::vector<TableRow>& rows) : text_(text), rows_(rows) {}

  // The whole text: an expression followed by spaces only.
  std::optional<double> evaluate();
  std::optional<double> parse_expression();
  std::optional<double> parse_factor();
  std::optional<std::vector<double>> parse_arguments();

 private:
  std::optional<double> parse_term();
  void skip_spaces();
  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }

  std::string_view text_;
  const std::vector<TableRow>& rows_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace zaruziru
