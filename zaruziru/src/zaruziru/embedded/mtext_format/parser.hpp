#pragma once

#include <string_view>
#include <vector>

#include "zaruziru/embedded/mtext_format/mtext_types.hpp"

namespace zaruziru {

// Splits MTEXT text with its inline format codes into paragraphs of styled runs. Never fails: a
// malformed code is skipped or kept as text. With merge_runs, a run whose style equals the
// previous run's style is appended to it.
std::vector<MTextParagraph> parse_mtext(std::string_view text, bool merge_runs);

}  // namespace zaruziru
