/*
 * Checks the symbol tables and the helpers around them: keys that ignore letter case, entry order,
 * lookup by handle, default values, name lookup and the building of line type elements from DWG
 * dashes. The table tests change a small table step by step and compare it with what a plain list
 * of entries would hold, so the order of their calls matters. The dash tests and the Unicode test
 * run from rows of input and expected output, where a new case is a new row. No state is shared
 * between the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zaruziru/tables/line_type_dashes.hpp"
#include "zaruziru/tables/name_lookup.hpp"
#include "zaruziru/tables/symbol_table.hpp"
#include "zaruziru/tables/table_entries.hpp"

namespace zaruziru {
namespace {

TEST(SymbolTable, RefusesADuplicateInAnyLetterCase) {
  SymbolTable<Layer> layers;
  ASSERT_TRUE(layers.add(Layer("Walls")).has_value());
  auto second = layers.add(Layer("WALLS"));
  // ASSERT, because error() on the next line is valid only for a failed result.
  ASSERT_FALSE(second.has_value());
  // The message quotes the name as the caller gave it, not the stored "Walls" nor the folded key.
  EXPECT_EQ(second.error().message(), "Entry 'WALLS' already exists in table");
  ASSERT_EQ(layers.size(), 1u);
  ASSERT_NE(layers.get("walls"), nullptr);
  EXPECT_EQ(layers.get("walls")->name, "Walls");
}

TEST(SymbolTable, InsertReplacesInPlaceKeepingThePosition) {
  SymbolTable<Layer> layers;
  (void)layers.add(Layer("Walls"));
  (void)layers.add(Layer("Doors"));
  // The name differs in case from "Walls" but folds to the same key, so insert replaces that
  // entry, stored spelling included. The new entry takes position 0 and "Doors" stays at 1.
  Layer replacement("walls");
  replacement.color = Color::index(1);
  layers.insert(replacement);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers.entries()[0].name, "walls");
  EXPECT_EQ(layers.entries()[0].color, Color::index(1));
  EXPECT_EQ(layers.entries()[1].name, "Doors");
}

// An entry inserted as unique never replaces one: a taken key gets a key of its own, made of the
// handle (the entry count for none), and the name still finds the first entry.
TEST(SymbolTable, InsertUniqueKeepsEveryEntryOfAName) {
  SymbolTable<TextStyle> styles;
  // The values drive the keys checked below: a first entry, a taken name with a handle, two
  // entries without a handle, and a handle used twice.
  const std::vector<std::uint64_t> handles = {0x2AE, 0x18C9, 0, 0, 0x18C9};
  for (std::size_t i = 0; i < handles.size(); ++i) {
    TextStyle shape_file("");
    shape_file.handle = Handle{handles[i]};
    shape_file.font_file = "shape" + std::to_string(i);
    styles.insert_unique(shape_file);
  }
  ASSERT_EQ(styles.size(), handles.size());
  for (std::size_t i = 0; i < handles.size(); ++i) {
    EXPECT_EQ(styles.entries()[i].font_file, "shape" + std::to_string(i));
    EXPECT_EQ(styles.entries()[i].handle.value, handles[i]);
  }
  // All names are empty, so the first entry gets the key "" and the others a key that starts with
  // a NUL byte. Entry 1 adds its handle in hex; entries 2 and 3 have no handle and add the count
  // at that moment, 2 and 3. Entry 4 finds 18C9 taken and adds the handle in decimal, 0x18C9 =
  // 6345, with "-1". The literals are split because "\018C9" would read as an octal escape, and
  // lengths are given because a NUL would end the string.
  const std::vector<std::string> keys = {"", std::string("\0" "18C9", 5), std::string("\0" "2", 2),
                                         std::string("\0" "3", 2), std::string("\0" "6345-1", 7)};
  EXPECT_EQ(styles.keys(), keys);
  EXPECT_EQ(styles.get("")->font_file, "shape0");
  // Entries 1 and 4 share this handle; the earlier one answers.
  EXPECT_EQ(styles.get_by_handle(Handle{0x18C9})->font_file, "shape1");
}

// Keys are the full Unicode upper case in the root locale, whatever the process locale says.
struct CaseRow {
  const char* stored;
  const char* looked_up;
  // False rows guard against folding too much: a prefix or a different letter must not match.
  bool found;
};

class UnicodeKeys : public ::testing::TestWithParam<CaseRow> {};

TEST_P(UnicodeKeys, FindEntriesByTheirUpperCase) {
  const CaseRow& row = GetParam();
  SymbolTable<Layer> layers;
  (void)layers.add(Layer(row.stored));
  // Printing both spellings identifies the row, since the generated test name holds just an index.
  EXPECT_EQ(layers.get(row.looked_up) != nullptr, row.found) << row.stored << " / " << row.looked_up;
}

// Makes eight tests, numbered 0 to 7 in row order. "straße" and "STRASSE" differ in length, so
// comparing letter by letter would not match them; the whole upper-cased string must be the key.
INSTANTIATE_TEST_SUITE_P(
    Names, UnicodeKeys,
    ::testing::Values(CaseRow{"straße", "STRASSE", true}, CaseRow{"STRASSE", "straße", true},
                      CaseRow{"Layer-ä", "LAYER-Ä", true}, CaseRow{"title", "TITLE", true},
                      // Turkish dotless ı upper-cases to I, dotted İ stays İ in the root locale.
                      CaseRow{"title", "TİTLE", false}, CaseRow{"tıtle", "TITLE", true},
                      CaseRow{"ИМЯ", "имя", true}, CaseRow{"Walls", "Wall", false}));

TEST(SymbolTable, RemoveKeepsTheOrderOfTheOthers) {
  SymbolTable<AppId> apps;
  for (const char* n : {"A", "B", "C"}) (void)apps.add(AppId(n));
  ASSERT_TRUE(apps.remove("b").has_value());
  ASSERT_EQ(apps.size(), 2u);
  // "C" moves from position 2 to 1, so positions stored for later entries must move too; the
  // lookup of "c" below relies on that.
  EXPECT_EQ(apps.entries()[1].name, "C");
  EXPECT_NE(apps.get("c"), nullptr);
  // Removing a missing name is reported as an error, not passed over.
  EXPECT_FALSE(apps.remove("b").has_value());
}

// The lookup by handle answers as a search of the entries in order would, after removals,
// replacements and handles changed in place (that make no two entries share a handle).
TEST(SymbolTable, LookupByHandleFollowsEveryChangeOfTheTable) {
  auto layer = [](const char* name, std::uint64_t handle) {
    Layer l(name);
    l.handle = Handle{handle};
    return l;
  };
  // The reference answer: the first entry in order that has the handle, or null. It returns the
  // address in the table, so the comparison below demands the same entry and not just an equal
  // one.
  auto searched = [](const SymbolTable<Layer>& table, Handle handle) -> const Layer* {
    for (const Layer& l : table.entries())
      if (l.handle == handle) return &l;
    return nullptr;
  };
  SymbolTable<Layer> layers;
  // L1 to L6 get the handles 0x11 to 0x16, so "Twin" shares 0x12 with L2.
  for (std::uint64_t i = 1; i <= 6; ++i) (void)layers.add(layer(("L" + std::to_string(i)).c_str(), 0x10 + i));
  (void)layers.add(layer("Twin", 0x12));  // a handle the table holds already: the first keeps it
  auto expect_as_searched = [&](const char* step) {
    // The range covers the null handle, the handles used in this test and many that no entry has,
    // so stale answers show as well as missing ones.
    for (std::uint64_t h = 0; h <= 0x30; ++h) EXPECT_EQ(layers.get_by_handle(Handle{h}), searched(layers, Handle{h})) << step << " " << h;
  };
  expect_as_searched("added");
  // With L2 gone, 0x12 must now lead to Twin, which it hid until here.
  ASSERT_TRUE(layers.remove("L2").has_value());
  expect_as_searched("removed");
  layers.insert(layer("l3", 0x20));  // replaced in place under a new handle
  expect_as_searched("replaced");
  // Entry 0 is L1. It gives up 0x11 before L5 takes that handle on the next line, so no two
  // entries share one. Afterwards 0x15 must find nothing.
  layers.entries_mut()[0].handle = Handle{0x21};  // changed in place
  layers.get_mut("L5")->handle = Handle{0x11};
  expect_as_searched("changed in place");
  SymbolTable<Layer> copy = layers;
  layers.clear();
  EXPECT_EQ(layers.get_by_handle(Handle{0x14}), nullptr);
  // The copy must answer with its own entries, even after the source is cleared. Without L2, L4
  // with handle 0x14 stands at index 2.
  EXPECT_EQ(copy.get_by_handle(Handle{0x14}), &copy.entries()[2]);
}

TEST(EntryDefaults, ConstructorsGiveTheDocumentedValues) {
  Layer layer("L");
  EXPECT_EQ(layer.linetype, "Continuous");
  EXPECT_EQ(layer.color, Color::index(7));
  EXPECT_EQ(layer.line_weight, LineWeight::default_weight());
  EXPECT_TRUE(layer.plot);
  LineType continuous = LineType::continuous();
  EXPECT_EQ(continuous.description, "Solid line");
  EXPECT_EQ(continuous.alignment, 65u);
  TextStyle style("S");
  EXPECT_EQ(style.font_file, "txt");
  EXPECT_EQ(style.width_factor, 1.0);
  EXPECT_EQ(style.last_height, 2.5);
  View view("V");
  EXPECT_EQ(view.lens_length, 50.0);
  EXPECT_EQ(view.ambient_color, Color::index(250));
  VPort vport("*Active");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(vport.upper_right, (Vector2{1, 1}));
  EXPECT_EQ(vport.grid_spacing, (Vector2{10, 10}));
  EXPECT_EQ(vport.circle_sides, 100);
  EXPECT_EQ(vport.grid_major, 5);
  EXPECT_TRUE(vport.default_lighting);
}

TEST(NameLookup, FoldsOnlyAsciiLetters) {
  const std::vector<std::string> names = {"LAYER1", "Ä"};
  EXPECT_TRUE(find_named_entry_index(names, "layer1"));
  // Unlike the symbol table keys, which match "Layer-ä" with "LAYER-Ä", this lookup leaves letters
  // outside ASCII as they are.
  EXPECT_FALSE(find_named_entry_index(names, "ä"));
  const std::vector<NamedHandle> entries = {{"ACAD_LAYOUT", Handle{5}}, {"acad_layout", Handle{6}}};
  // Both entries match when case is ignored; the first in order wins.
  EXPECT_EQ(find_named_entry_index(entries, "Acad_Layout"), Handle{5});
  EXPECT_FALSE(find_named_entry_index(entries, "ACAD_GROUP").has_value());
}

TEST(NameLookup, PushUniqueNameKeepsOrderOnlyWhenAsked) {
  std::unordered_set<std::string> set;
  std::vector<std::string> order;
  push_unique_name(set, order, "a", true);
  push_unique_name(set, order, "a", true);
  push_unique_name(set, order, "b", false);
  // The second "a" is already in the set, so it is not listed again. "b" came with false: it
  // enters the set, which then holds two names, but not the order.
  EXPECT_EQ(order, (std::vector<std::string>{"a"}));
  EXPECT_EQ(set.size(), 2u);
}

struct DashRow {
  const char* what;
  DwgDashRecord dash;
  // Handles that go with the dashes by position; empty when the dash has none.
  std::vector<Handle> styles;
  bool plain;
  bool text;
  std::int16_t shape_number;
  Handle style;
  bool absolute;
};

// The defaults describe a plain dash of length 0.5, so a row spells out just what makes it
// different.
DwgDashRecord dash(double scale = 1.0, std::uint16_t flags = 0, std::int16_t shape = 0, std::string text = {}) {
  DwgDashRecord d;
  d.dash_length = 0.5;
  d.scale = scale;
  d.flags = flags;
  d.shape_number = shape;
  d.text = std::move(text);
  return d;
}

TEST(LineTypeDashes, ChooseThePlainDashTextOrShape) {
  // A scale off by 1e-7 makes the dash complex, one off by 1e-13 does not. A style handle alone is
  // enough too, even with flags 0. The rows with flags 3 and 1 give a text and a shape, and both
  // expect absolute rotation.
  const DashRow rows[] = {
      {"plain", dash(), {}, true, false, 0, Handle{}, false},
      {"scale differs", dash(1.0000001), {}, false, false, 0, Handle{}, false},
      {"scale within 1e-12", dash(1.0 + 1e-13), {}, true, false, 0, Handle{}, false},
      {"style handle", dash(), {Handle{0x1A}}, false, false, 0, Handle{0x1A}, false},
      {"text", dash(1.0, 3, 0, "abc"), {}, false, true, 0, Handle{}, true},
      {"shape", dash(1.0, 1, 132), {}, false, false, 132, Handle{}, true},
  };
  for (const auto& r : rows) {
    auto elements = line_type_elements_from_dwg_dashes({r.dash}, r.styles);
    ASSERT_EQ(elements.size(), 1u) << r.what;
    const auto& e = elements[0];
    EXPECT_EQ(e.dash_length, 0.5) << r.what;
    EXPECT_EQ(e.is_plain(), r.plain) << r.what;
    EXPECT_EQ(e.text() != nullptr, r.text) << r.what;
    if (e.text()) {
      EXPECT_EQ(e.text()->text, "abc");
    }
    if (e.shape()) {
      EXPECT_EQ(e.shape()->shape_number, r.shape_number) << r.what;
    }
    EXPECT_EQ(e.style_handle, r.style) << r.what;
    EXPECT_EQ(e.absolute_rotation, r.absolute) << r.what;
  }
}

TEST(LineTypeDashes, StyleHandlesShorterThanTheDashes) {
  // One handle for three dashes: the number of dashes decides the number of elements, and those
  // beyond the handles get a null style. Handles without dashes give nothing.
  std::vector<DwgDashRecord> dashes(3, dash(1.0, 1, 7));
  auto elements = line_type_elements_from_dwg_dashes(dashes, {Handle{9}});
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0].style_handle, Handle{9});
  EXPECT_TRUE(elements[1].style_handle.is_null());
  EXPECT_TRUE(elements[2].style_handle.is_null());
  EXPECT_TRUE(line_type_elements_from_dwg_dashes({}, {Handle{1}}).empty());
}

TEST(LineTypeDashes, NaNOffsetCountsAsEqual) {
  DwgDashRecord d = dash();
  // NaN is unequal to every number, itself included, so a plain equality test against the default
  // offset would make this dash complex.
  d.offset_x = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(line_type_elements_from_dwg_dashes({d}, {})[0].is_plain());
}

}  // namespace
}  // namespace zaruziru
