/*
 * Decodes linestyle records: the head comes first, then either a definition or a component. The
 * class name only separates the definition from the components; the type number in the head then
 * picks the component's layout. Numbers, flags and text are read in stored order, while handles
 * are paired with their entries purely by the order in which they are read. The stroke pattern
 * reader serves both as a component of its own and as the first part of an internal component.
 */
#include "io/dwg/dwg_stream_readers/object_reader/objects/linestyle_objects.hpp"

#include <utility>

#include "document/unicode_text.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;

constexpr std::string_view kDefinitionName = "LSDEFINITION";
constexpr std::array<std::string_view, 6> kClassNames = {"LSDEFINITION",        "LSSYMBOLCOMPONENT",
                                                         "LSCOMPOUNDCOMPONENT", "LSSTROKEPATTERNCOMPONENT",
                                                         "LSPOINTCOMPONENT",    "LSINTERNALCOMPONENT"};

// Fewest bits a stroke can occupy: five flags, three doubles and two longs in their shortest
// forms. The terms must match the fields that read_stroke_pattern takes for each stroke.
constexpr std::uint32_t kMinStrokeBits = 5 + 3 * kMinBdBits + 2 * kMinBlBits;
// The same for a point entry: six flags, four longs and three doubles. The symbol is left out
// because its handle is not read with the entry's other fields.
constexpr std::uint32_t kMinPointEntryBits = 6 + 4 * kMinBlBits + 3 * kMinBdBits;

DwgLinestyleHead read_head(DwgObjectReader& r) {
  DwgLinestyleHead head;
  head.text = r.read_text();
  head.value_90 = r.data.read_bit_long_signed();
  head.component_type = r.data.read_bit_long_signed();
  r.data.read_bytes(head.identifier);
  return head;
}

DwgLinestyleDefinition read_definition(DwgObjectReader& r, DwgLinestyleHead head) {
  DwgLinestyleDefinition d;
  d.head = std::move(head);
  d.flag_290 = r.data.read_bit();
  d.value_40 = r.data.read_bit_double();
  d.value_41 = r.data.read_bit_double();
  d.value_92 = r.data.read_bit_long_signed();
  for (bool& f : d.flags) f = r.data.read_bit();
  // The only handle of a definition; it is the component the definition refers to.
  d.component = r.read_handle();
  return d;
}

DwgLinestyleSymbol read_symbol(DwgObjectReader& r) {
  DwgLinestyleSymbol s;
  s.value_41 = r.data.read_bit_double();
  s.value_42 = r.data.read_bit_double();
  s.flag_290 = r.data.read_bit();
  s.flag_291 = r.data.read_bit();
  s.symbol = r.read_handle();
  return s;
}

DwgLinestyleCompound read_compound(DwgObjectReader& r) {
  // All doubles first, then all handles in the same order.
  const std::int32_t n = r.data.read_bit_long_signed();
  // The doubles must all be in hand before the first handle is read, as their number decides how
  // many handles follow.
  const std::vector<double> values = collect_range_values(r, 0, n);
  return {read_compound_members(r, values)};
}

DwgLinestylePoint read_point(DwgObjectReader& r) {
  DwgLinestylePoint p;
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinPointEntryBits);
  p.entries.resize(n);
  for (DwgLinestylePointEntry& e : p.entries) {
    for (bool& f : e.flags) f = r.data.read_bit();
    e.value_92 = r.data.read_bit_long_signed();
    e.value_94 = r.data.read_bit_long_signed();
    e.value_95 = r.data.read_bit_long_signed();
    for (double& v : e.values) v = r.data.read_bit_double();
    e.value_96 = r.data.read_bit_long_signed();
  }
  p.stroke_component = r.read_handle();
  // The symbols come after the stroke component in handle order. With three entries, the first
  // handle is the stroke component and the next three are the symbols, so reading a symbol inside
  // the loop above would give entry 0 the wrong handle.
  for (DwgLinestylePointEntry& e : p.entries) e.symbol = r.read_handle();
  return p;
}

DwgLinestyleInternal read_internal(DwgObjectReader& r) {
  DwgLinestyleInternal i;
  i.pattern = read_stroke_pattern(r);
  i.value_96 = r.data.read_bit_long_signed();
  i.value_97 = r.data.read_bit_long_signed();
  i.flag_297 = r.data.read_bit();
  i.value_98 = r.data.read_bit_long_signed();
  return i;
}

// The kind a component type number selects: 1, 2, 3, 4 and 6 name one; 5 and any other number none.
std::optional<LinestyleComponentKind> component_kind(std::int32_t type) {
  switch (type) {
    // The cast relies on the enumerators having the stored numbers as their values.
    case 1: case 2: case 3: case 4: case 6: return static_cast<LinestyleComponentKind>(type);
    default: return std::nullopt;
  }
}

LinestyleComponent read_component_data(DwgObjectReader& r, LinestyleComponentKind kind) {
  switch (kind) {
    case LinestyleComponentKind::Symbol: return {read_symbol(r)};
    case LinestyleComponentKind::Compound: return {read_compound(r)};
    case LinestyleComponentKind::StrokePattern: return {read_stroke_pattern(r)};
    case LinestyleComponentKind::Point: return {read_point(r)};
    case LinestyleComponentKind::Internal: return {read_internal(r)};
  }
  // Not reached for the kinds that component_kind returns. An empty component would hold a default
  // symbol, the first alternative of the variant.
  return {};
}

}  // namespace

LinestyleComponentKind LinestyleComponent::kind() const {
  // Must keep the order of the variant's alternatives, because the index is a position and not a
  // type number: index 4 is Internal, whose number is 6.
  constexpr std::array<LinestyleComponentKind, 5> kKinds = {LinestyleComponentKind::Symbol, LinestyleComponentKind::Compound,
                                                            LinestyleComponentKind::StrokePattern,
                                                            LinestyleComponentKind::Point, LinestyleComponentKind::Internal};
  return kKinds[data.index()];
}

bool is_linestyle_class_name(std::string_view class_name) {
  const std::string name = ascii_upper(class_name);
  for (std::string_view known : kClassNames)
    if (name == known) return true;
  return false;
}

StrokePattern read_stroke_pattern(DwgObjectReader& r) {
  StrokePattern p;
  p.flag_290 = r.data.read_bit();
  p.flag_291 = r.data.read_bit();
  p.value_92 = r.data.read_bit_long_signed();
  p.value_41 = r.data.read_bit_double();
  p.value_42 = r.data.read_bit_double();
  const bool high = r.data.read_bit();
  const bool low = r.data.read_bit();
  // The bits are read in separate statements because the operands of a sum have no fixed order of
  // evaluation. High set and low clear gives 2; the range is 0 to 3.
  p.value_281 = static_cast<std::uint8_t>((high ? 2 : 0) + (low ? 1 : 0));
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinStrokeBits);
  p.strokes.resize(n);
  for (DwgLinestyleStroke& s : p.strokes) {
    for (bool& f : s.flags) f = r.data.read_bit();
    for (double& v : s.values) v = r.data.read_bit_double();
    s.value_94 = r.data.read_bit_long_signed();
    s.value_95 = r.data.read_bit_long_signed();
  }
  return p;
}

std::vector<DwgLinestyleCompoundMember> read_compound_members(DwgObjectReader& r, const std::vector<double>& values) {
  std::vector<DwgLinestyleCompoundMember> members;
  members.reserve(values.size());
  // Reads exactly one handle for each double, so an empty list reads none.
  for (double v : values) members.push_back({r.read_handle(), v});
  return members;
}

std::optional<LinestyleObject> read_linestyle_object(DwgObjectReader& r, std::string_view class_name) {
  DwgLinestyleHead head = read_head(r);
  // Decided before the type number is looked at, so a definition is read whatever its component
  // type is.
  if (class_name.size() == kDefinitionName.size() && ascii_iequals(class_name, kDefinitionName))
    return LinestyleObject{read_definition(r, std::move(head))};
  const std::optional<LinestyleComponentKind> kind = component_kind(head.component_type);
  // Without a known type the layout of the component data is unknown, so reading stops right after
  // the head.
  if (!kind) return std::nullopt;
  DwgLinestyleComponentObject c;
  // These two fields precede the data of every component kind, whichever layout follows.
  c.value_40 = r.data.read_bit_double();
  c.value_280 = r.data.read_raw_char();
  c.component = read_component_data(r, *kind);
  c.head = std::move(head);
  return LinestyleObject{std::move(c)};
}

}  // namespace zaruziru
