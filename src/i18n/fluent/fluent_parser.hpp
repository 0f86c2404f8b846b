#pragma once

// A parser of Fluent resources (the messages, terms, attributes, multi-line patterns, placeables
// and select expressions of the Fluent syntax). An entry with a syntax error is dropped and
// reported; the entries around it stay.

#include <string_view>

#include "i18n/fluent/fluent_syntax.hpp"

namespace vorn::i18n::fluent {

// The text must use LF line ends (the loader turns CR LF into LF first).
Resource parse_resource(std::string_view source);

}  // namespace vorn::i18n::fluent
