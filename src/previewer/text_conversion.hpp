#pragma once

// The path tab's operations on drawing content: the line-number block brought in from its template,
// picked texts turned into line-number blocks, line-number blocks tied to one branch path, and the
// circuit spreadsheet read into a table.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "previewer/path/circuit_table.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer::path {

// Makes sure the drawing has the block "线号块" with its four attribute definitions, bringing it in
// from its template drawing when it is missing or incomplete (always, with `reimport`).
std::expected<void, std::string> import_line_number_template(PreviewerApp& app, bool reimport);

struct TextConversion {
  std::uint64_t converted = 0;
  std::optional<std::string> template_error;
};

// The picked texts become line-number blocks at their place, as one edit.
TextConversion convert_texts_to_line_numbers(PreviewerApp& app);

// The picked line-number blocks get the one picked path line as their branch, as one edit.
void assign_branch(PreviewerApp& app);

// The circuit sheet "回路表" of the workbook, as a table; the failure's whole text otherwise.
std::expected<circuit::CircuitTableBuild, std::string> load_circuit_table_file(const std::filesystem::path& file);

// An MTEXT's width factor from its content's inline width code, else 1.
double mtext_width_factor(std::string_view contents);

}  // namespace vorn::previewer::path
