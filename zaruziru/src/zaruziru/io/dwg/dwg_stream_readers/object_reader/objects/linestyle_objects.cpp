/*
 * Decodes linestyle objects: either a definition or one of five kinds of component.
 * read_linestyle_object reads the head that both forms share, then lets the class name pick the
 * definition and the type number in the head pick the component kind. The stroke pattern and
 * compound member readers are outside the anonymous namespace, so other readers can share them.
 * Reads run in stream order, and the head must come first because the choice of component depends
 * on it.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/linestyle_objects.hpp"

#include <array>
#include <string>
#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/record_values.hpp"

namespace zaruziru {

namespace {

using record_lists::data_count;

constexpr std::string_view kDefinitionName = "LSDEFINITION";
constexpr std::array<std::string_view, 6> kClassNames = {"LSDEFINITION",        "LSSYMBOLCOMPONENT",
                                                         "LSCOMPOUNDCOMPONENT", "LSSTROKEPATTERNCOMPONENT",
                                                         "LSPOINTCOMPONENT",    "LSINTERNALCOMPONENT"};

// One stroke as read_stroke_pattern takes it: five flag bits, three doubles and two longs. A field
// added to the loop belongs in this sum too.
constexpr std::uint32_t kMinStrokeBits = 5 + 3 * kMinBdBits + 2 * kMinBlBits;
// Six flags, four longs and three doubles. Each entry's handle is read in a later pass and is not
// counted.
constexpr std::uint32_t kMinPointEntryBits = 6 + 4 * kMinBlBits + 3 * kMinBdBits;

// What both forms start with: the text, code 90, the component type number and the identifier.
struct LinestyleHead {
  std::string text;
  std::int32_t int_90 = 0;
  std::int32_t component_type = 0;
  LinestyleIdentifier identifier{};
};

LinestyleHead read_head(DwgObjectReader& r) {
  LinestyleHead head;
  head.text = r.read_text();
  head.int_90 = r.data.read_bit_long_signed();
  head.component_type = r.data.read_bit_long_signed();
  r.data.read_bytes(head.identifier);
  return head;
}

LSDefinition read_definition(DwgObjectReader& r, LinestyleHead head) {
  LSDefinition d;
  d.text = std::move(head.text);
  d.int_90 = head.int_90;
  // In a definition the third head value does not select a kind; it is kept as plain data.
  d.int_91 = head.component_type;
  d.identifier = head.identifier;
  d.flag_290 = r.data.read_bit();
  d.real_40 = r.data.read_bit_double();
  d.real_41 = r.data.read_bit_double();
  d.int_92 = r.data.read_bit_long_signed();
  d.flag_291 = r.data.read_bit();
  d.flag_292 = r.data.read_bit();
  d.flag_293 = r.data.read_bit();
  d.flag_294 = r.data.read_bit();
  d.handle_340 = r.read_handle();
  return d;
}

LSSymbolComponent read_symbol(DwgObjectReader& r) {
  LSSymbolComponent s;
  s.real_41 = r.data.read_bit_double();
  s.real_42 = r.data.read_bit_double();
  s.flag_290 = r.data.read_bit();
  s.flag_291 = r.data.read_bit();
  s.handle_340 = r.read_handle();
  return s;
}

LSCompoundComponent read_compound(DwgObjectReader& r) {
  // All doubles first, then all handles in the same order.
  const std::int32_t n = r.data.read_bit_long_signed();
  // The values are gathered before a handle is read, and their number then decides how many
  // handles follow. Value and handle belong together by position.
  const std::vector<double> values = collect_range_values(r, 0, n);
  return {read_compound_members(r, values)};
}

LSPointComponent read_point(DwgObjectReader& r) {
  LSPointComponent p;
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinPointEntryBits);
  p.entries.resize(n);
  for (LSPointEntry& e : p.entries) {
    // The pointers are listed in stream order, so rearranging them would swap flags without any
    // compile error.
    for (bool* f : {&e.flag_290, &e.flag_291, &e.flag_292, &e.flag_293, &e.flag_294, &e.flag_295})
      *f = r.data.read_bit();
    e.int_92 = r.data.read_bit_long_signed();
    e.int_94 = r.data.read_bit_long_signed();
    e.int_95 = r.data.read_bit_long_signed();
    e.real_41 = r.data.read_bit_double();
    e.real_42 = r.data.read_bit_double();
    e.real_43 = r.data.read_bit_double();
    e.int_96 = r.data.read_bit_long_signed();
  }
  p.handle_340 = r.read_handle();
  // A second pass is needed because handle_340 comes before the handles of the entries. Reading
  // handle_341 inside the first loop would give the first entry the component's handle.
  for (LSPointEntry& e : p.entries) e.handle_341 = r.read_handle();
  return p;
}

LSInternalComponent read_internal(DwgObjectReader& r) {
  LSInternalComponent i;
  // Starts with the same pattern layout that type 3 consists of, then adds its own fields.
  i.pattern = read_stroke_pattern(r);
  i.int_96 = r.data.read_bit_long_signed();
  i.int_97 = r.data.read_bit_long_signed();
  i.flag_297 = r.data.read_bit();
  i.int_98 = r.data.read_bit_long_signed();
  return i;
}

// The component kind a type number selects: 1, 2, 3, 4 and 6 name one; 5 and any other number none.
std::optional<LSComponentKind> read_component_kind(DwgObjectReader& r, std::int32_t type) {
  switch (type) {
    case 1: return read_symbol(r);
    case 2: return read_compound(r);
    case 3: return LSStrokePatternComponent{read_stroke_pattern(r)};
    case 4: return read_point(r);
    case 6: return read_internal(r);
    default: return std::nullopt;
  }
}

// Must accept exactly the numbers that read_component_kind has a case for, since its result is
// dereferenced without a test in read_linestyle_object.
bool is_component_type(std::int32_t type) { return type >= 1 && type <= 6 && type != 5; }

}  // namespace

bool is_linestyle_class_name(std::string_view class_name) {
  // Upper-casing first makes the match independent of case, so "LsDefinition" is found; the whole
  // name must match, not a prefix.
  const std::string name = ascii_upper(class_name);
  for (std::string_view known : kClassNames)
    if (name == known) return true;
  return false;
}

LSStrokePattern read_stroke_pattern(DwgObjectReader& r) {
  LSStrokePattern p;
  p.flag_290 = r.data.read_bit();
  p.flag_291 = r.data.read_bit();
  p.int_92 = r.data.read_bit_long_signed();
  p.real_41 = r.data.read_bit_double();
  p.real_42 = r.data.read_bit_double();
  const bool high = r.data.read_bit();
  const bool low = r.data.read_bit();
  // The two bits form a number from 0 to 3, high bit first: 1 then 0 gives 2, and 1 then 1 gives
  // 3.
  p.byte_281 = static_cast<std::uint8_t>((high ? 2 : 0) + (low ? 1 : 0));
  const std::size_t n = data_count(r, r.data.read_bit_long_signed(), kMinStrokeBits);
  p.strokes.resize(n);
  for (LSStroke& s : p.strokes) {
    for (bool* f : {&s.is_dash, &s.flag_293, &s.flag_294, &s.flag_295, &s.flag_296}) *f = r.data.read_bit();
    s.length = r.data.read_bit_double();
    s.real_44 = r.data.read_bit_double();
    s.real_45 = r.data.read_bit_double();
    s.int_94 = r.data.read_bit_long_signed();
    s.int_95 = r.data.read_bit_long_signed();
  }
  return p;
}

// Reads one handle for each value given, so an empty list reads nothing. The caller must have read
// the values already.
std::vector<LSCompoundEntry> read_compound_members(DwgObjectReader& r, const std::vector<double>& values) {
  std::vector<LSCompoundEntry> members;
  members.reserve(values.size());
  for (double v : values) members.push_back({r.read_handle(), v});
  return members;
}

std::optional<LinestyleData> read_linestyle_object(DwgObjectReader& r, std::string_view class_name) {
  LinestyleHead head = read_head(r);
  // Any name other than the definition's takes the component path, where the number in the head
  // decides and the name is not consulted again.
  if (class_name.size() == kDefinitionName.size() && ascii_iequals(class_name, kDefinitionName))
    return read_definition(r, std::move(head));
  // An unknown type ends the decoding with only the head consumed, as the layout of what follows
  // depends on the type.
  if (!is_component_type(head.component_type)) return std::nullopt;
  LSComponent c;
  c.real_40 = r.data.read_bit_double();
  c.byte_280 = r.data.read_raw_char();
  // The number and the byte above are common to the five kinds and precede the part specific to
  // the kind. The check on the type guarantees a value here.
  c.kind = *read_component_kind(r, head.component_type);
  c.text = std::move(head.text);
  c.int_90 = head.int_90;
  c.identifier = head.identifier;
  return c;
}

}  // namespace zaruziru
