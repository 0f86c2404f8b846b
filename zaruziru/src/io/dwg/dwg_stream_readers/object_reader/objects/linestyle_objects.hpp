#pragma once

// Complex linestyles of DGN origin: a definition (LSDEFINITION) and its components
// (LSSYMBOLCOMPONENT, LSCOMPOUNDCOMPONENT, LSSTROKEPATTERNCOMPONENT, LSPOINTCOMPONENT,
// LSINTERNALCOMPONENT). The component type number stored in the record, not the class name, says
// which kind of component a record holds.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "document/handle.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

namespace zaruziru {

// What both forms start with.
struct DwgLinestyleHead {
  std::string text;                  // DXF 1
  std::int32_t value_90 = 0;
  std::int32_t component_type = 0;   // DXF 91, as read
  std::array<std::uint8_t, 16> identifier{};  // DXF 310

  bool operator==(const DwgLinestyleHead&) const = default;
};

struct DwgLinestyleStroke {
  std::array<bool, 5> flags{};        // DXF 292 to 296
  std::array<double, 3> values{};     // DXF 43, 44, 45
  std::int32_t value_94 = 0;
  std::int32_t value_95 = 0;

  bool operator==(const DwgLinestyleStroke&) const = default;
};

struct StrokePattern {
  bool flag_290 = false;
  bool flag_291 = false;
  std::int32_t value_92 = 0;
  double value_41 = 0.0;
  double value_42 = 0.0;
  std::uint8_t value_281 = 0;  // two bits, the first the high one
  std::vector<DwgLinestyleStroke> strokes;

  bool operator==(const StrokePattern&) const = default;
};

struct DwgLinestyleSymbol {
  double value_41 = 0.0;
  double value_42 = 0.0;
  bool flag_290 = false;
  bool flag_291 = false;
  Handle symbol;  // DXF 340

  bool operator==(const DwgLinestyleSymbol&) const = default;
};

struct DwgLinestyleCompoundMember {
  Handle component;    // DXF 340
  double value = 0.0;  // DXF 41

  bool operator==(const DwgLinestyleCompoundMember&) const = default;
};

struct DwgLinestyleCompound {
  std::vector<DwgLinestyleCompoundMember> members;

  bool operator==(const DwgLinestyleCompound&) const = default;
};

struct DwgLinestylePointEntry {
  Handle symbol;                   // DXF 341
  std::array<bool, 6> flags{};     // DXF 290 to 295
  std::array<double, 3> values{};  // DXF 41, 42, 43
  std::int32_t value_92 = 0;
  std::int32_t value_94 = 0;
  std::int32_t value_95 = 0;
  std::int32_t value_96 = 0;

  bool operator==(const DwgLinestylePointEntry&) const = default;
};

struct DwgLinestylePoint {
  std::vector<DwgLinestylePointEntry> entries;
  Handle stroke_component;  // DXF 340

  bool operator==(const DwgLinestylePoint&) const = default;
};

struct DwgLinestyleInternal {
  StrokePattern pattern;
  std::int32_t value_96 = 0;
  std::int32_t value_97 = 0;
  std::int32_t value_98 = 0;
  bool flag_297 = false;

  bool operator==(const DwgLinestyleInternal&) const = default;
};

// Component kinds, numbered by the component type that selects them; type 5 and any other number
// name no kind.
enum class LinestyleComponentKind : std::uint8_t { Symbol = 1, Compound = 2, StrokePattern = 3, Point = 4, Internal = 6 };

struct LinestyleComponent {
  std::variant<DwgLinestyleSymbol, DwgLinestyleCompound, StrokePattern, DwgLinestylePoint, DwgLinestyleInternal> data;

  LinestyleComponentKind kind() const;
  bool operator==(const LinestyleComponent&) const = default;
};

struct DwgLinestyleDefinition {
  DwgLinestyleHead head;
  std::vector<std::int64_t> values;  // filled by other readers, never from a DWG record
  bool flag_290 = false;
  double value_40 = 0.0;
  double value_41 = 0.0;
  std::int32_t value_92 = 0;
  std::array<bool, 4> flags{};  // DXF 291 to 294
  Handle component;             // DXF 340

  bool operator==(const DwgLinestyleDefinition&) const = default;
};

struct DwgLinestyleComponentObject {
  DwgLinestyleHead head;
  std::vector<std::int64_t> values;  // filled by other readers, never from a DWG record
  double value_40 = 0.0;
  std::uint8_t value_280 = 0;
  LinestyleComponent component;

  bool operator==(const DwgLinestyleComponentObject&) const = default;
};

struct LinestyleObject {
  std::variant<DwgLinestyleDefinition, DwgLinestyleComponentObject> form;

  bool operator==(const LinestyleObject&) const = default;
};

// Whether a class name, upper-cased, is one of the six names of the family.
bool is_linestyle_class_name(std::string_view class_name);

// Reads a record of the family (positioned after the common object data): a definition when the
// class name is LSDEFINITION in any case, otherwise a component. A component of a type other than
// 1, 2, 3, 4 or 6 gives no value, its head having been read.
std::optional<LinestyleObject> read_linestyle_object(DwgObjectReader& r, std::string_view class_name);

StrokePattern read_stroke_pattern(DwgObjectReader& r);

// One handle per double, read from the handle stream, paired in the order of the doubles.
std::vector<DwgLinestyleCompoundMember> read_compound_members(DwgObjectReader& r, const std::vector<double>& values);

}  // namespace zaruziru
