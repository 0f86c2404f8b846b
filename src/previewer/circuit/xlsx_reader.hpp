#pragma once

// Reads one worksheet of an XLSX workbook as rows of display texts: the sheet is found by its exact
// name through the workbook and its relationships, every cell becomes the plain text of its value
// (shared, inline and rich strings as written, numbers in their shortest fixed form, booleans as
// true/false, error codes, ISO dates as written). Bad input is refused with a message, never read
// past its bytes: each part's inflation is capped, cell references stay within XFD1048576, the
// used range is bounded by the cells actually present.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::previewer::circuit {

struct XlsxLimits {
  // The largest workbook file read.
  std::uint64_t file_bytes = 512ull << 20;
  // The most bytes one part of the archive may inflate to.
  std::uint64_t part_bytes = 1ull << 30;
  // Inflation beyond this many times the archive's size is taken for a zip bomb.
  std::uint64_t inflation_ratio = 200;
  // The least the ratio rule allows, so that small workbooks are never refused by it.
  std::uint64_t inflation_floor = 64ull << 20;
};

// The used range of a sheet, from its first to its last row and column holding a value. Rows may
// be shorter than the range is wide: cells past a row's end are empty.
using SheetRows = std::vector<std::vector<std::string>>;

class XlsxWorkbook {
 public:
  ~XlsxWorkbook();
  XlsxWorkbook(XlsxWorkbook&&) noexcept;
  XlsxWorkbook& operator=(XlsxWorkbook&&) noexcept;

  // Opens the workbook in the file, or in bytes already read.
  static std::expected<XlsxWorkbook, std::string> open(const std::filesystem::path& path, const XlsxLimits& limits = {});
  static std::expected<XlsxWorkbook, std::string> open_bytes(std::vector<std::uint8_t> bytes,
                                                             const XlsxLimits& limits = {});

  // The used range of the worksheet of exactly that name.
  std::expected<SheetRows, std::string> read_sheet(std::string_view name) const;

 private:
  struct Archive;
  explicit XlsxWorkbook(std::unique_ptr<Archive> archive);
  std::unique_ptr<Archive> archive_;
};

// A number as the sheet shows it: the shortest decimal that reads back as the same value, never
// with an exponent, whole numbers without a point.
std::string xlsx_number_text(double value);

// The text with its _xHHHH_ escapes decoded.
std::string decode_xlsx_escapes(std::string_view text);

}  // namespace vorn::previewer::circuit
