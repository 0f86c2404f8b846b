#pragma once

// A freshly written ASCII DXF file is read back before it may replace the user's drawing: every
// group code a number with its value line, record handles well formed, non-zero and unique, every
// owner reference leading to a record of the file, the handle seed above every handle, and the end
// record present. Only the structure is checked; the first problem found is the answer, and its
// words say that the file on disk was not replaced.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "io/ui_message.hpp"

namespace vorn::io {

// What the check found, in the interface's words: "save.checkIncompleteRecord", "save.checkBadGroupCode",
// "save.checkBadHandle", "save.checkMissingEof" and "save.checkBadHandleSeed" alone;
// "save.checkZeroHandle" and "save.checkBadOwner" with the record's type as "record";
// "save.checkDuplicateHandle" with the two record types as "first" and "second".
using SaveCheckFinding = UiMessage;

// An unsigned 64-bit hexadecimal number: an optional "+", then one or more digits 0-9, A-F, a-f,
// nothing else, at most 2^64 - 1. Anything else is the finding "save.checkBadHandle".
std::expected<std::uint64_t, SaveCheckFinding> parse_handle_hex(std::string_view text);

// Success, or the first problem found in the file's bytes.
std::expected<void, SaveCheckFinding> verify_saved_dxf(std::span<const std::uint8_t> bytes);

}  // namespace vorn::io
