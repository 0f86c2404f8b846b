#pragma once

// The plain text of MTEXT contents: format codes with their arguments removed, paragraph breaks as
// line feeds, stacked fractions as their two parts side by side.

#include <string>
#include <string_view>

namespace vorn::previewer::path {

std::string mtext_plain_text(std::string_view contents);

}  // namespace vorn::previewer::path
