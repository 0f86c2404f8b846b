// Linestyle definitions and their components.
#include "zaruziru/io/dxf/reader/objects/families/linestyle/linestyle_reader.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// Definition leads to an LSDefinition; the other five are the kinds of an LSComponent.
enum class LinestyleKind : std::uint8_t { Definition, Symbol, Compound, StrokePattern, Point, Internal };

// The name is in upper case, since row_of compares it with an upper-cased name; the marker is the
// subclass under which the kind's values are taken.
struct LinestyleRow {
  std::string_view name;
  std::string_view marker;
  LinestyleKind kind;
};

// The same six names stand in kLinestyleNames in family_dispatch.cpp, which decides whether a
// record gets here at all. A new kind needs an entry in both tables.
constexpr std::array<LinestyleRow, 6> kLinestyleRows = {{
    {"LSDEFINITION", "AcDbLSDefinition", LinestyleKind::Definition},
    {"LSSYMBOLCOMPONENT", "AcDbLSSymbolComponent", LinestyleKind::Symbol},
    {"LSCOMPOUNDCOMPONENT", "AcDbLSCompoundComponent", LinestyleKind::Compound},
    {"LSSTROKEPATTERNCOMPONENT", "AcDbLSStrokePatternComponent", LinestyleKind::StrokePattern},
    {"LSPOINTCOMPONENT", "AcDbLSPointComponent", LinestyleKind::Point},
    {"LSINTERNALCOMPONENT", "AcDbLSInternalComponent", LinestyleKind::Internal},
}};

// Finds the row whatever the case of the name. The pointer leads into a constant table and stays
// valid; it is null for a name that is no linestyle name.
const LinestyleRow* row_of(std::string_view name) {
  const std::string upper = unicode_upper(name);
  auto it = std::find_if(kLinestyleRows.begin(), kLinestyleRows.end(),
                         [&](const LinestyleRow& row) { return row.name == upper; });
  return it == kLinestyleRows.end() ? nullptr : &*it;
}

// Takes the fields of one record in their fixed order, all under one marker.
struct Taker {
  // A reference to the caller's list: what the methods take leaves that list, and what is left
  // over later becomes remaining_values.
  MarkedValues& values;
  std::string_view marker;

  // Takes one value at a time, so a second call for the same code yields the next one. The order
  // of the calls is thus part of the result wherever a code is used twice under one marker.
  std::optional<RegisteredClassValue> first(std::int32_t code) { return take_first_group_value(values, marker, code); }
  std::vector<RegisteredClassValue> all(std::int32_t code) { return take_all_group_values(values, marker, code); }
  std::string text(std::int32_t code) { return value_or(first(code), std::string()); }
  std::int32_t i32(std::int32_t code) { return value_or(first(code), std::int32_t{0}); }
  // The fallback is the caller's choice because it differs by field: a missing 40 counts as 1.0 in
  // a component but as 0.0 in a definition.
  double real(std::int32_t code, double fallback) { return value_or(first(code), fallback); }
  bool flag(std::int32_t code) { return value_or(first(code), false); }
  Handle handle(std::int32_t code) { return value_or(first(code), Handle{}); }
};

LSDefinition read_definition(Taker& t) {
  LSDefinition d;
  d.text = t.text(1);
  d.int_90 = t.i32(90);
  d.int_91 = t.i32(91);
  d.identifier = identifier_of(t.first(310));
  d.flag_290 = t.flag(290);
  d.real_40 = t.real(40, 0.0);
  d.real_41 = t.real(41, 0.0);
  d.int_92 = t.i32(92);
  d.flag_291 = t.flag(291);
  d.flag_292 = t.flag(292);
  d.flag_293 = t.flag(293);
  d.flag_294 = t.flag(294);
  d.handle_340 = t.handle(340);
  return d;
}

LSSymbolComponent read_symbol(Taker& t) {
  LSSymbolComponent s;
  // A missing 41 or 42 gives 1.0 here, not the 0.0 used in the definition and in the point
  // entries.
  s.real_41 = t.real(41, 1.0);
  s.real_42 = t.real(42, 1.0);
  s.flag_290 = t.flag(290);
  s.flag_291 = t.flag(291);
  s.handle_340 = t.handle(340);
  return s;
}

// The compound has no count: as many entries as the longer of its two lists.
LSCompoundComponent read_compound(Taker& t) {
  const auto scales = t.all(41);
  const auto handles = t.all(340);
  LSCompoundComponent c;
  const std::size_t n = std::max(scales.size(), handles.size());
  c.entries.reserve(n);
  // The shorter list is filled up with a null handle or 0.0: three 340s and two 41s give three
  // entries, the last with 0.0.
  for (std::size_t i = 0; i < n; ++i) c.entries.push_back({item_or(handles, i, Handle{}), item_or(scales, i, 0.0)});
  return c;
}

LSPointComponent read_point(Taker& t) {
  LSPointComponent p;
  const std::int32_t count = t.i32(93);
  // The count comes from the file, so it is bounded against the values present before it sizes
  // anything. This is done while the entries' values are still in t.values, ahead of the calls
  // that take them out.
  const std::size_t entry_count = bounded_entry_count(count, t.values);
  p.handle_340 = t.handle(340);
  // The entries are stored by column: all values of a code are taken together, and the i-th of
  // them belongs to entry i.
  const auto h341 = t.all(341);
  const auto f290 = t.all(290), f291 = t.all(291), f292 = t.all(292), f293 = t.all(293), f294 = t.all(294),
             f295 = t.all(295);
  const auto i92 = t.all(92), i94 = t.all(94), i95 = t.all(95);
  const auto r41 = t.all(41), r42 = t.all(42), r43 = t.all(43);
  const auto i96 = t.all(96);
  p.entries.reserve(entry_count);
  // A list shorter than the count yields its fallback. With a count of 2 and a single 41 of 3.5,
  // entry 0 gets 3.5 and entry 1 gets 0.0.
  for (std::size_t i = 0; i < entry_count; ++i) {
    LSPointEntry e;
    e.handle_341 = item_or(h341, i, Handle{});
    e.flag_290 = item_or(f290, i, false);
    e.flag_291 = item_or(f291, i, false);
    e.flag_292 = item_or(f292, i, false);
    e.flag_293 = item_or(f293, i, false);
    e.flag_294 = item_or(f294, i, false);
    e.flag_295 = item_or(f295, i, false);
    e.int_92 = item_or(i92, i, std::int32_t{0});
    e.int_94 = item_or(i94, i, std::int32_t{0});
    e.int_95 = item_or(i95, i, std::int32_t{0});
    e.real_41 = item_or(r41, i, 0.0);
    e.real_42 = item_or(r42, i, 0.0);
    e.real_43 = item_or(r43, i, 0.0);
    e.int_96 = item_or(i96, i, std::int32_t{0});
    p.entries.push_back(e);
  }
  return p;
}

LSInternalComponent read_internal(Taker& t) {
  LSInternalComponent c;
  // The pattern is read first and under the same marker; the component's own numbers are taken
  // from what it leaves.
  c.pattern = read_ls_stroke_pattern(t.values, t.marker);
  c.int_96 = t.i32(96);
  c.int_97 = t.i32(97);
  c.flag_297 = t.flag(297);
  c.int_98 = t.i32(98);
  return c;
}

LSComponentKind read_component_kind(Taker& t, LinestyleKind kind) {
  switch (kind) {
    case LinestyleKind::Symbol: return read_symbol(t);
    case LinestyleKind::Compound: return read_compound(t);
    case LinestyleKind::StrokePattern: return LSStrokePatternComponent{read_ls_stroke_pattern(t.values, t.marker)};
    case LinestyleKind::Point: return read_point(t);
    // Stands for Internal. A Definition does not come this way, since build_linestyle_data handles
    // it before reading a component.
    default: return read_internal(t);
  }
}

// The fields every component has, then its kind's; code 91 (the component type number) is taken and
// dropped, since the kind comes from the object name alone.
LSComponent read_component(Taker& t, LinestyleKind kind) {
  LSComponent c;
  c.text = t.text(1);
  c.int_90 = t.i32(90);
  // Called only for its effect on the list: left there, the 91 would end up in remaining_values.
  t.first(91);
  c.identifier = identifier_of(t.first(310));
  c.real_40 = t.real(40, 1.0);
  c.byte_280 = value_or(t.first(280), std::uint8_t{0});
  c.kind = read_component_kind(t, kind);
  return c;
}

}  // namespace

bool is_linestyle_object_name(std::string_view name) { return row_of(name) != nullptr; }

// Takes the values by value, so it owns the list that the reading empties step by step. The result
// is empty when the name has no row.
std::optional<LinestyleData> build_linestyle_data(std::string_view name, MarkedValues values) {
  const LinestyleRow* row = row_of(name);
  if (!row) return std::nullopt;
  // The taker refers to the local `values`, so that list may be moved into remaining_values only
  // after the last field is read, and the taker must not be used afterwards.
  Taker t{values, row->marker};
  if (row->kind == LinestyleKind::Definition) {
    LSDefinition d = read_definition(t);
    d.remaining_values = std::move(values);
    return d;
  }
  LSComponent c = read_component(t, row->kind);
  c.remaining_values = std::move(values);
  return c;
}

// Reads in two steps: the record is first gathered as an unknown object, then its values are
// sorted into typed fields. A read error from the first step is passed on and no object is made.
CadResult<LineStyleObject> read_linestyle_object_family(DxfStreamReader& stream, std::string_view name) {
  auto gathered = read_unknown_object(stream, name);
  if (!gathered) return std::unexpected(std::move(gathered.error()));
  LineStyleObject object;
  object.handle = gathered->handle;
  object.owner_handle = gathered->owner_handle;
  object.reactors = std::move(gathered->reactors);
  object.xdictionary_handle = gathered->xdictionary_handle;
  // Stored in upper case, so that the class name has one form however the record spelled it.
  object.class_name = unicode_upper(name);
  // The typed record is the object's one copy of its values: the writer writes it back with its
  // subclass marker, then what no field took with theirs. The extended data is the object's own, as
  // for every object (both writers write it from there), and is left out here.
  std::erase_if(gathered->values, [](const MarkedGroupValue& v) { return v.group_code >= 1000; });
  // The extended data has to be gone by this point, because whatever no field takes is kept in
  // remaining_values.
  if (auto data = build_linestyle_data(name, std::move(gathered->values))) object.data = std::move(*data);
  return object;
}

}  // namespace zaruziru::object_reading
