// The OBJECTS section as a whole: its frame, the root dictionary, the order of its records, the head
// forms, what it leaves out and the notes it makes about that.
#include <gtest/gtest.h>

#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "object_test_support.hpp"

namespace zaruziru {
namespace {

using objects_test::Pairs;
using objects_test::record_with_handle;
using objects_test::records_named;
using objects_test::trimmed;
using objects_test::written_objects;

// The default drawing: root dictionary C and the objects it lists.
using objects_test::kRoot;

// Stores the object under a fresh handle and returns it. Any handle or owner set before is
// overwritten, and the root dictionary gets no entry, so a test that needs one adds it itself.
template <class T>
Handle add(Document& d, T object, Handle owner = kRoot) {
  object.handle = d.allocate_handle();
  object.owner_handle = owner;
  const Handle h = object.handle;
  d.insert_object(std::move(object));
  return h;
}

// Keeps what stands before the first subclass marker: name, handle, reactors, extension dictionary
// and owner.
Pairs head_of(const Pairs& record) {
  Pairs out;
  for (const auto& pair : record) {
    if (pair.first == 100) break;
    out.push_back(pair);
  }
  return trimmed(out);
}

TEST(DxfObjectSection, EmptyObjectMapGivesTheFrameOnly) {
  Document d;
  d.objects.clear();
  // The whole file is read because the section's own frame is what is being tested.
  const auto pairs = writer_test::ascii_pairs(writer_test::file_bytes(d));
  std::size_t at = 0;
  while (at + 1 < pairs.size() && !(pairs[at].second == "SECTION" && pairs[at + 1].second == "OBJECTS")) ++at;
  // If the section is missing, the search stops at the end of the list and this fails before
  // anything is read past it.
  ASSERT_LT(at + 2, pairs.size());
  EXPECT_EQ(pairs[at + 2], (std::pair<int, std::string>{0, "ENDSEC"}));
}

TEST(DxfObjectSection, RootFirstThenAscendingHandles) {
  Document d;
  // An object stored under a lower handle than the root still comes after it.
  Scale scale("1:2", 1.0, 2.0);
  // 4 is below the root's C, so plain ascending order would put this record first.
  scale.handle = Handle{4};  // no record of the default drawing holds it
  scale.owner_handle = kRoot;
  d.insert_object(scale);
  const Pairs pairs = written_objects(d);
  std::vector<std::uint64_t> handles;
  // Relies on the handle group standing directly after each record's name.
  for (std::size_t i = 0; i + 1 < pairs.size(); ++i)
    if (pairs[i].first == 0) handles.push_back(Handle::from_hex(pairs[i + 1].second).value().value);
  ASSERT_GE(handles.size(), 3u);
  EXPECT_EQ(handles[0], kRoot.value);
  // The root is skipped, since its place does not depend on its handle; the line after makes sure
  // it does not appear again among the rest.
  EXPECT_TRUE(std::is_sorted(handles.begin() + 1, handles.end()));
  EXPECT_EQ(std::count(handles.begin(), handles.end(), kRoot.value), 1);
}

// The root is picked among the dictionaries without an owner. The most entries win and a tie goes
// to the larger handle, but a dictionary listed by another one is out of the running.
TEST(DxfObjectSection, RootChoice) {
  struct Case {
    const char* name;
    std::uint64_t header;  // the header's named-object dictionary
    std::vector<std::pair<std::uint64_t, std::size_t>> ownerless;  // handle, entry count
    std::uint64_t root;
    // The default of 0 means that nothing is listed, which lets most cases leave it out.
    std::uint64_t listed_by_first = 0;  // a dictionary the first one lists (and does not own)
  };
  const Case cases[] = {
      {"header names the root", 0x100, {{0x100, 1}, {0x101, 1}}, 0x100},
      {"header of 0: the largest", 0, {{0x100, 1}, {0x101, 2}}, 0x101},
      {"header names nothing: the largest", 0x999, {{0x100, 2}, {0x101, 1}}, 0x100},
      {"a tie goes to the larger handle", 0, {{0x100, 2}, {0x101, 2}}, 0x101},
      {"a larger ownerless dictionary wins over the header's", 0x100, {{0x100, 1}, {0x101, 3}}, 0x101},
      {"one the header's lists does not, however large", 0x100, {{0x100, 1}, {0x101, 3}}, 0x100, 0x101},
      {"nor where the header names none", 0, {{0x100, 1}, {0x101, 3}}, 0x100, 0x101},
  };
  for (const Case& c : cases) {
    Document d;
    d.objects.clear();
    d.header.named_objects_dictionary_handle = Handle{c.header};
    for (const auto& [h, entries] : c.ownerless) {
      Dictionary dict;
      dict.handle = Handle{h};
      // The entries point back at their own dictionary, so the count grows without any other
      // dictionary being listed by accident.
      for (std::size_t i = 0; i < entries; ++i) dict.add_entry("E" + std::to_string(i), Handle{h});
      // This brings the first dictionary to two entries, still fewer than the other's three, so
      // size alone would choose the wrong one.
      if (h == c.ownerless.front().first && c.listed_by_first) dict.add_entry("LISTED", Handle{c.listed_by_first});
      d.insert_object(dict);
    }
    const Pairs pairs = written_objects(d);
    ASSERT_GE(pairs.size(), 2u) << c.name;
    // The root is written first, so the first two pairs of the section name it.
    EXPECT_EQ(trimmed({pairs[0], pairs[1]}), (Pairs{{0, "DICTIONARY"}, {5, Handle{c.root}.to_hex()}})) << c.name;
  }
}

// Types differ in what stands before the owner. An XRecord writes its stored reactors and
// extension dictionary as they are, a DICTIONARYVAR names its owner as a reactor, and a LAYOUT
// writes only handles the file holds.
TEST(DxfObjectSection, HeadForms) {
  Document d;
  XRecord plain_full;  // the full head with nothing to say writes 0, 5 and 330 only
  const Handle full = add(d, plain_full);
  XRecord with_groups;
  with_groups.reactors = {Handle{0xC}, Handle{0x999}};
  with_groups.xdictionary_handle = Handle{0x998};
  const Handle grouped = add(d, with_groups);
  DictionaryVar orphan_var;  // owner as reactor, with owner 0
  // With owner 0 there is nothing to name as a reactor, so only the owner group remains.
  const Handle var0 = add(d, orphan_var, Handle{});
  DictionaryVar var;
  const Handle var1 = add(d, var);
  Layout layout("L");
  layout.reactors = {Handle{0xC}, Handle{0x999}};  // the second is not in the file
  layout.xdictionary_handle = Handle{0x998};       // not in the file either
  layout.block_record = d.block_records.get("*Paper_Space")->handle;
  const Handle laid = add(d, layout);
  const Pairs pairs = written_objects(d);
  const std::string c = kRoot.to_hex();
  EXPECT_EQ(head_of(record_with_handle(pairs, full.to_hex())),
            (Pairs{{0, "XRECORD"}, {5, full.to_hex()}, {330, c}}));
  // 999 and 998 are kept here although no object has them. The extension dictionary follows the
  // reactors, and the owner comes last.
  EXPECT_EQ(head_of(record_with_handle(pairs, grouped.to_hex())),
            (Pairs{{0, "XRECORD"}, {5, grouped.to_hex()}, {102, "{ACAD_REACTORS"}, {330, c}, {330, "999"},
                   {102, "}"}, {102, "{ACAD_XDICTIONARY"}, {360, "998"}, {102, "}"}, {330, c}}));
  EXPECT_EQ(head_of(record_with_handle(pairs, var0.to_hex())),
            (Pairs{{0, "DICTIONARYVAR"}, {5, var0.to_hex()}, {330, "0"}}));
  EXPECT_EQ(head_of(record_with_handle(pairs, var1.to_hex())),
            (Pairs{{0, "DICTIONARYVAR"}, {5, var1.to_hex()}, {102, "{ACAD_REACTORS"}, {330, c}, {102, "}"}, {330, c}}));
  // The layout has the same stored handles, but 999 is dropped from its list and the extension
  // dictionary group disappears altogether.
  EXPECT_EQ(head_of(record_with_handle(pairs, laid.to_hex())),
            (Pairs{{0, "LAYOUT"}, {5, laid.to_hex()}, {102, "{ACAD_REACTORS"}, {330, c}, {102, "}"}, {330, c}}));
}

// An object that cannot be written must also vanish from the dictionaries that list it, or their
// entries would point at nothing.
TEST(DxfObjectSection, WhatIsLeftOutIsNoted) {
  Document d;
  UnknownObject without_pairs;  // read with nothing but its handle and owner
  without_pairs.type_name = "SOMETHING";
  const Handle bare = add(d, without_pairs);
  UnknownObject nameless;  // of no known kind
  nameless.pairs = std::vector<RawGroupPair>{{1, "text"}};
  const Handle no_name = add(d, nameless);
  UnknownObject kept;
  kept.type_name = "KEPT";
  // The spaces before the 7 show below that kept values are not reformatted, which is why that
  // comparison uses the untrimmed record.
  kept.pairs = std::vector<RawGroupPair>{{100, "AcDbKept"}, {70, "   7"}};
  const Handle raw = add(d, kept);
  Dictionary& root = *d.get_object_as_mut<Dictionary>(kRoot);
  for (Handle h : {bare, no_name, raw}) root.add_entry("E" + h.to_hex(), h);
  // No object has this handle, so the entry is dropped for the same reason as the two for skipped
  // objects.
  root.add_entry("NOTHING", Handle{0x777});

  const Pairs pairs = written_objects(d);
  for (Handle h : {bare, no_name}) EXPECT_TRUE(record_with_handle(pairs, h.to_hex()).empty()) << h.to_hex();
  // An object without a type name must not leave a record with an empty name behind.
  for (const auto& pair : pairs) EXPECT_FALSE(pair.first == 0 && pair.second.empty());
  // The kept pairs go out as they were read, right after the owner.
  EXPECT_EQ(record_with_handle(pairs, raw.to_hex()),
            (Pairs{{0, "KEPT"}, {5, raw.to_hex()}, {330, kRoot.to_hex()}, {100, "AcDbKept"}, {70, "   7"}}));
  const Pairs root_record = record_with_handle(pairs, kRoot.to_hex());
  EXPECT_EQ(std::count(root_record.begin(), root_record.end(), std::pair<int, std::string>{3, "E" + raw.to_hex()}), 1);
  for (Handle h : {bare, no_name})
    EXPECT_EQ(std::count(root_record.begin(), root_record.end(), std::pair<int, std::string>{350, h.to_hex()}), 0);

  const auto notes = writer_test::notes_of(d);
  EXPECT_TRUE(writer_test::any_note_contains(notes, "1 unknown objects were not written")) << ::testing::PrintToString(notes);
  EXPECT_TRUE(writer_test::any_note_contains(notes, "1 objects of no known kind were not written"));
  // The three are the entries for the two skipped objects and the one for 777.
  EXPECT_TRUE(writer_test::any_note_contains(notes, "3 dictionary entries were left out"));
}

// Sort handles are renumbered into fresh handles in the order of the stored ones; the header's seed
// stays above them.
TEST(DxfObjectSection, DrawOrderTablesTakeFreshSortHandles) {
  Document d;
  const Handle a = d.allocate_handle();
  const Handle b = d.allocate_handle();
  const Handle c = d.allocate_handle();
  SortEntitiesTable table;
  table.block_owner = d.block_records.get("*Model_Space")->handle;
  // The stored handles are out of order and hold a duplicate, so both the sorting and the
  // treatment of ties are tested.
  table.entries = {{a, Handle{0x30}}, {b, Handle{0x10}}, {c, Handle{0x30}}};
  const Handle h = add(d, table);
  // The table and the header are read from the same bytes, because fresh handles can be compared
  // with the seed only within one write.
  const std::string bytes = writer_test::file_bytes(d);
  const Pairs record = record_with_handle(objects_test::objects_section(bytes), h.to_hex());
  const Pairs entries = objects_test::after(record, 330, table.block_owner.to_hex());
  ASSERT_EQ(entries.size(), 6u);
  // Each entry is two pairs, the entity and then its sort handle, so entry i has its sort handle
  // at 2 * i + 1.
  const auto sort = [&](std::size_t i) { return Handle::from_hex(entries[2 * i + 1].second).value().value; };
  EXPECT_EQ(entries[0].second, a.to_hex());
  EXPECT_EQ(sort(0), sort(1) + 1);  // (A, 30) after (B, 10)
  EXPECT_EQ(sort(2), sort(0) + 1);  // (C, 30) after (A, 30): equal sort handles keep their order
  const auto all = writer_test::ascii_pairs(bytes);
  for (std::size_t i = 0; i + 1 < all.size(); ++i) {
    if (all[i].second == "$HANDSEED") {
      // sort(2) is the largest of the three, so one comparison covers them all.
      EXPECT_GT(Handle::from_hex(all[i + 1].second).value().value, sort(2));
    }
  }
}

TEST(DxfObjectSection, TableStyleFromKeptPairsCarriesItsHandle) {
  Document d;
  TableStyle style("Kept");
  // The kept pairs hold an outdated handle, ABC, and only the first line of the annotative data.
  style.raw_pairs = std::vector<RawGroupPair>{{5, "ABC"}, {330, kRoot.to_hex()}, {100, "AcDbTableStyle"}, {3, "Kept"},
                                              {1001, "AcadAnnotative"}};
  style.annotative = true;
  const Handle h = add(d, style);
  const Pairs record = trimmed(record_with_handle(written_objects(d), h.to_hex()));
  // The handle is the object's own and not ABC. The annotative data is completed behind the kept
  // 1001, without a second one.
  EXPECT_EQ(record, (Pairs{{0, "TABLESTYLE"}, {5, h.to_hex()}, {330, kRoot.to_hex()}, {100, "AcDbTableStyle"},
                           {3, "Kept"}, {1001, "AcadAnnotative"}, {1000, "AnnotativeData"}, {1002, "{"},
                           {1070, "1"}, {1070, "1"}, {1002, "}"}}));
}

// Entries go out under 360 when the dictionary owns them and under 350 otherwise. Ownership comes
// from the dictionary's flag, its own list of names or a fixed set of names.
TEST(DxfObjectSection, DictionaryOwnerAndEntryCodes) {
  Document d;
  Dictionary dict;
  dict.hard_owned_names = {"listed"};
  Scale target("1:1", 1.0, 1.0);
  const Handle t = add(d, target);
  // The first matches the list in another case, the next three match fixed names in any case, and
  // the last two match nothing. SPATIAL_INDEX shows that the whole name has to match and not just
  // its beginning.
  for (const char* name : {"LISTED", "acad_sortents", "Acad_Filter", "spatial", "SPATIAL_INDEX", "ACAD_GROUP"})
    dict.add_entry(name, t);
  const Handle orphan = add(d, dict, Handle{0x4444});  // an owner the file does not hold
  Dictionary hard;
  hard.hard_owner = true;
  hard.add_entry("ACAD_GROUP", t);
  const Handle owning = add(d, hard, Handle{});
  const Pairs pairs = written_objects(d);
  const Pairs record = trimmed(record_with_handle(pairs, orphan.to_hex()));
  // An owner the file does not hold is replaced by the root.
  EXPECT_EQ(objects_test::after(record, 0, "DICTIONARY")[1], (std::pair<int, std::string>{330, kRoot.to_hex()}));
  std::vector<int> codes;
  // 281 is the last group before the entries; the names in group 3 are skipped to leave one code
  // per entry.
  for (const auto& [code, text] : objects_test::after(record, 281, "1"))
    if (code != 3) codes.push_back(code);
  EXPECT_EQ(codes, (std::vector<int>{360, 360, 360, 360, 350, 350}));
  // An owner of 0 stays 0, unlike an unknown one. The flag turns ACAD_GROUP, a 350 above, into a
  // 360.
  EXPECT_EQ(trimmed(record_with_handle(pairs, owning.to_hex())),
            (Pairs{{0, "DICTIONARY"}, {5, owning.to_hex()}, {330, "0"}, {100, "AcDbDictionary"}, {280, "1"},
                   {281, "1"}, {3, "ACAD_GROUP"}, {360, t.to_hex()}}));
}

// Writing must not depend on chance, such as the order of a hash table, nor leave traces in the
// document that change the next write.
TEST(DxfObjectSection, SameBytesEveryTime) {
  Document d;
  for (int i = 0; i < 50; ++i) add(d, Scale("1:" + std::to_string(i), 1.0, i + 1.0));
  const std::string first = writer_test::file_bytes(d);
  for (bool binary : {false, true})
    for (int run = 0; run < 3; ++run) EXPECT_EQ(writer_test::file_bytes(d, binary), writer_test::file_bytes(d, binary));
  // After all the writes in both forms, the text form still equals the very first one.
  EXPECT_EQ(writer_test::file_bytes(d), first);
}

}  // namespace
}  // namespace zaruziru
