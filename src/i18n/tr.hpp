#pragma once

// `tr`: an English interface text in the current UI language. A text that the English UI literal
// table holds comes back as its attribute's text from the localiser; any other text comes back
// unchanged, byte for byte. Nothing is substituted into templates: their markers stay.

#include <string>
#include <string_view>

namespace vorn::i18n {

class Localizer;

std::string tr(std::string_view text);

// The same through a given localiser.
std::string tr(const Localizer& localizer, std::string_view text);

}  // namespace vorn::i18n
