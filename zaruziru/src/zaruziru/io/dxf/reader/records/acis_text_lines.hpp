#pragma once

// The ACIS text of a modeler-geometry part as its DXF lines hold it: each group 1 is a line of the
// SAT text and each group 3 the continuation of the line before it (a line longer than a group
// value may be is written in pieces). Group 70 tells whether the lines are coded (1) or plain (2).

#include <cstdint>
#include <string>
#include <string_view>

#include "zaruziru/embedded/acis/acis_model.hpp"

namespace zaruziru {

class AcisTextLines {
 public:
  // A group 1 (a new line) or 3 (more of the current line); other codes are not lines.
  void add(std::int32_t code, std::string_view value);
  bool empty() const { return text_.empty(); }
  // The text decoded when `format_version` (group 70, or the reader's default for it) is 1, with
  // the form kept for a save: coded (1) or plain (2).
  AcisData data(std::int16_t format_version) const;

 private:
  std::string text_;
  bool has_line_ = false;
};

}  // namespace zaruziru
