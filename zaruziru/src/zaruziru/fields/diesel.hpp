#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/fields/field_value_provider.hpp"

namespace zaruziru {

class Document;

// A DIESEL text: plain text with embedded calls "$(name,arg,...)" replaced by their results.
// Nothing means the whole field has no value.
std::optional<std::string> evaluate_diesel(const Document& doc, std::string_view text,
                                           const FieldValueProvider& provider);

// The "edtime" picture of a Julian date (MONTH, MON, MO, DDDD, DDD, DD, YYYY, YY, HH, MM, SS,
// AM/PM, am/pm, A/P, a/p, M, D, H).
std::string diesel_edtime(double julian_date, std::string_view picture);

// The argument at the index as a real (0 when missing or unreadable).
double diesel_arg_real(const std::vector<std::string>& args, std::size_t index);
// The argument at the index as a signed 64-bit integer (0 when missing, unreadable or out of range).
std::int64_t diesel_arg_integer(const std::vector<std::string>& args, std::size_t index);
std::string diesel_truth_text(bool flag);

}  // namespace zaruziru
