#pragma once

#include <cstddef>

namespace zaruziru {

// Fields are computed from drawing content, which may nest fields, formulas and DIESEL calls
// without end or ask for texts of any length. Past these limits a field has no value, and the text
// stored in the drawing is shown instead.
inline constexpr int kMaxFieldNesting = 16;           // composite fields inside composite fields
inline constexpr int kMaxFormulaNesting = 64;         // parentheses, unary minus, function calls
inline constexpr int kMaxDieselNesting = 32;          // nested calls and "eval"
inline constexpr std::size_t kMaxFieldTextBytes = 64 * 1024;  // any field result or intermediate text
// The largest number of digits after the decimal point a number is written with.
inline constexpr unsigned long long kMaxFieldPrecision = 65535;

}  // namespace zaruziru
