#pragma once

// Notes about fonts that could not be used (a font file that is not a regular file, too large,
// unreadable or damaged, a stroke font file missing from the installation). Each distinct note is
// written once to the standard error stream and kept for the headless report; the set of notes
// already given has a byte budget and is emptied with the other font caches when a drawing closes.

#include <string>
#include <vector>

namespace vorn::text {

// Records a note; true when it was new (and so was written out).
bool note_font_problem(const std::string& text) noexcept;

// The notes recorded since the caches were last emptied, oldest first.
std::vector<std::string> font_notes();

}  // namespace vorn::text
