#pragma once

// The typed records of the complex linestyles of DGN origin: a definition (LSDEFINITION) and the
// five component kinds. A field named after its group code carries the value of that code, which
// the reader stores without interpreting it. Each record keeps, in file order and with its subclass
// marker, every value that no field took, so that the object can be written back whole.

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"

namespace zaruziru {

// One kept value of an object: the subclass marker in force (`text`), the group code and the value
// typed by the code.
using MarkedGroupValue = RegisteredClassEntry;

// The 16-byte identifier of code 310.
using LinestyleIdentifier = std::array<std::uint8_t, 16>;

struct LSDefinition {
  std::string text;                  // 1
  std::int32_t int_90 = 0;
  std::int32_t int_91 = 0;
  LinestyleIdentifier identifier{};  // 310
  bool flag_290 = false;
  double real_40 = 0.0;
  double real_41 = 0.0;
  std::int32_t int_92 = 0;
  bool flag_291 = false;
  bool flag_292 = false;
  bool flag_293 = false;
  bool flag_294 = false;
  Handle handle_340;
  std::vector<MarkedGroupValue> remaining_values;

  bool operator==(const LSDefinition&) const = default;
};

// One dash or gap of a stroke pattern.
struct LSStroke {
  bool is_dash = false;  // 292
  bool flag_293 = false;
  bool flag_294 = false;
  bool flag_295 = false;
  bool flag_296 = false;
  double length = 0.0;  // 43
  double real_44 = 0.0;
  double real_45 = 0.0;
  std::int32_t int_94 = 0;
  std::int32_t int_95 = 0;

  bool operator==(const LSStroke&) const = default;
};

struct LSStrokePattern {
  bool flag_290 = false;
  bool flag_291 = false;
  std::int32_t int_92 = 0;
  double real_41 = 0.0;
  double real_42 = 0.0;
  std::uint8_t byte_281 = 0;  // the two low bits only (0 to 3)
  std::vector<LSStroke> strokes;

  bool operator==(const LSStrokePattern&) const = default;
};

struct LSSymbolComponent {
  double real_41 = 1.0;
  double real_42 = 1.0;
  bool flag_290 = false;
  bool flag_291 = false;
  Handle handle_340;

  bool operator==(const LSSymbolComponent&) const = default;
};

struct LSCompoundEntry {
  Handle handle_340;
  double real_41 = 0.0;

  bool operator==(const LSCompoundEntry&) const = default;
};

struct LSCompoundComponent {
  std::vector<LSCompoundEntry> entries;

  bool operator==(const LSCompoundComponent&) const = default;
};

struct LSStrokePatternComponent {
  LSStrokePattern pattern;

  bool operator==(const LSStrokePatternComponent&) const = default;
};

struct LSPointEntry {
  Handle handle_341;
  bool flag_290 = false;
  bool flag_291 = false;
  bool flag_292 = false;
  bool flag_293 = false;
  bool flag_294 = false;
  bool flag_295 = false;
  std::int32_t int_92 = 0;
  std::int32_t int_94 = 0;
  std::int32_t int_95 = 0;
  double real_41 = 0.0;
  double real_42 = 0.0;
  double real_43 = 0.0;
  std::int32_t int_96 = 0;

  bool operator==(const LSPointEntry&) const = default;
};

struct LSPointComponent {
  Handle handle_340;
  std::vector<LSPointEntry> entries;

  bool operator==(const LSPointComponent&) const = default;
};

struct LSInternalComponent {
  LSStrokePattern pattern;
  std::int32_t int_96 = 0;
  std::int32_t int_97 = 0;
  bool flag_297 = false;
  std::int32_t int_98 = 0;

  bool operator==(const LSInternalComponent&) const = default;
};

// The component kinds, in this fixed order.
using LSComponentKind =
    std::variant<LSSymbolComponent, LSCompoundComponent, LSStrokePatternComponent, LSPointComponent, LSInternalComponent>;

// The component type number written with a component (code 91), by the kind's index in
// LSComponentKind: symbol 1, compound 2, stroke pattern 3, point 4, internal 6 (there is no 5).
inline constexpr std::array<std::int32_t, 5> kLSComponentTypeNumbers = {1, 2, 3, 4, 6};

inline std::int32_t ls_component_type_number(const LSComponentKind& kind) {
  return kLSComponentTypeNumbers[kind.index()];
}

// What every component carries besides its kind's fields.
struct LSComponent {
  std::string text;                  // 1
  std::int32_t int_90 = 0;
  LinestyleIdentifier identifier{};  // 310
  double real_40 = 1.0;
  std::uint8_t byte_280 = 0;
  LSComponentKind kind;
  std::vector<MarkedGroupValue> remaining_values;

  bool operator==(const LSComponent&) const = default;
};

using LinestyleData = std::variant<LSDefinition, LSComponent>;

}  // namespace zaruziru
