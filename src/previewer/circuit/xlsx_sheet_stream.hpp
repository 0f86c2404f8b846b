#pragma once

// The cells of a worksheet read straight from the part's text, without building a tree of it: a
// large sheet's tree costs several times its text in memory and most of the reading time. Only the
// plain XML that spreadsheet writers produce is read this way; anything else (comments, CDATA,
// character references, line ends or attribute white space that a parser converts, a tag that is
// not plainly formed) or any bad cell answers nothing, and the caller reads the part through the
// tree parser, which gives the same cells or the exact error.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "previewer/circuit/xlsx_cells.hpp"

namespace vorn::previewer::circuit {

std::optional<SheetCells> stream_sheet_cells(std::string_view xml, const std::vector<std::string>& shared);

// A text that may still be arriving: the bytes from `begin` to `end` are there; `more`, when set,
// waits for further bytes, moves `end` past them and answers true, or answers false once no more
// will come. The bytes already there never move.
struct SheetText {
  const char* begin = nullptr;
  const char* end = nullptr;
  std::function<bool(const char*& end)> more;
};
std::optional<SheetCells> stream_sheet_cells(const SheetText& text, const std::vector<std::string>& shared);

}  // namespace vorn::previewer::circuit
