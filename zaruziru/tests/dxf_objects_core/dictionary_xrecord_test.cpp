// DICTIONARY, ACDBDICTIONARYWDFLT, DICTIONARYVAR and XRECORD.
#include <gtest/gtest.h>

#include "../support/record_reads.hpp"

namespace zaruziru::object_test {

using namespace test_support;
namespace {

// Keeps the order of the list, because the tests compare entries one by one and in file order.
std::vector<NamedHandle> entries(std::initializer_list<std::pair<const char*, std::uint64_t>> list) {
  std::vector<NamedHandle> out;
  for (auto [name, h] : list) out.push_back(NamedHandle{name, Handle{h}});
  return out;
}

struct DictionaryCase {
  const char* what;
  PairList pairs;
  std::vector<NamedHandle> entries;
  // Names whose entry came with a 360 pair rather than a 350.
  std::vector<std::string> hard_owned;
};

// A 3 pair sets a pending name and the next 350 or 360 uses it up, even when its handle is
// invalid: after "xyz" the handle 12 finds no name and is dropped. Handle texts are hexadecimal,
// so "10" is 0x10, and a plus sign and lower case are accepted. Repeated names stay as separate
// entries, while hard-owned names that differ only in case leave just the later one.
const DictionaryCase kDictionaryCases[] = {
    {"second name wins", {{3, "A"}, {3, "B"}, {350, "10"}}, entries({{"B", 0x10}}), {}},
    {"entry without name", {{350, "10"}, {3, "A"}, {350, "11"}}, entries({{"A", 0x11}}), {}},
    {"invalid handle drops the name", {{3, "A"}, {350, "xyz"}, {350, "12"}}, {}, {}},
    {"hard owners keep the later spelling",
     {{3, "Name"}, {360, "20"}, {3, "NAME"}, {360, "21"}},
     entries({{"Name", 0x20}, {"NAME", 0x21}}),
     {"NAME"}},
    {"same name twice", {{3, "A"}, {350, "1"}, {3, "A"}, {350, "2"}}, entries({{"A", 1}, {"A", 2}}), {}},
    {"xdictionary group meets no name",
     {{102, "{ACAD_XDICTIONARY"}, {360, "99"}, {102, "}"}, {3, "K"}, {350, "+1f"}},
     entries({{"K", 0x1F}}),
     {}},
};

TEST(Dictionary, EntriesFollowThePendingName) {
  for (const auto& c : kDictionaryCases) {
    auto d = read_one<Dictionary>("DICTIONARY", c.pairs);
    EXPECT_EQ(d.entries, c.entries) << c.what;
    EXPECT_EQ(d.hard_owned_names, c.hard_owned) << c.what;
  }
}

TEST(Dictionary, OwnerIsTheLastValidOwnerPair) {
  // For this type a 330 inside the reactors group counts as an owner pair too, so the last one in
  // the group wins.
  auto d = read_one<Dictionary>("DICTIONARY", {{5, "C"}, {102, "{ACAD_REACTORS"}, {330, "1"}, {330, "2"}, {102, "}"}});
  EXPECT_EQ(d.owner_handle, Handle{2});
  // The free-standing 7 replaces the 1 from the group, and the unreadable "x" leaves 7 in place.
  // The group's handle is not stored as a reactor either.
  d = read_one<Dictionary>("DICTIONARY", {{102, "{ACAD_REACTORS"}, {330, "1"}, {102, "}"}, {330, "7"}, {330, "x"}});
  EXPECT_EQ(d.owner_handle, Handle{7});
  EXPECT_TRUE(d.reactors.empty());
}

struct FlagCase {
  PairList pairs;
  bool hard_owner;
  std::int16_t cloning;
};

// Without pairs the cloning flag is 1 and the hard owner flag is off; any readable value but 0
// turns the latter on. 70000 does not fit 16 bits and "x" is no number, and after both the value
// read before them still stands.
const FlagCase kFlagCases[] = {
    {{}, false, 1},
    {{{280, "5"}}, true, 1},
    {{{280, "1"}, {280, "0"}}, false, 1},
    {{{280, "1"}, {280, "70000"}}, true, 1},
    {{{281, "3"}}, false, 3},
    {{{281, "3"}, {281, "x"}}, false, 3},
};

TEST(Dictionary, FlagsTakeSixteenBitIntegersOnly) {
  for (const auto& c : kFlagCases) {
    auto d = read_one<Dictionary>("DICTIONARY", c.pairs);
    EXPECT_EQ(d.hard_owner, c.hard_owner);
    EXPECT_EQ(d.cloning_flag, c.cloning);
  }
}

TEST(Dictionary, OwnerlessDictionariesNameTheRootAndTheLastOneWins) {
  auto read = read_objects({{0, "DICTIONARY"}, {5, "C1"}, {0, "DICTIONARY"}, {5, "C2"}, {330, "C1"},
                            {0, "DICTIONARY"}, {5, "C3"}, {0, "ACDBDICTIONARYWDFLT"}, {5, "C4"}, {0, "ENDSEC"}});
  ASSERT_TRUE(read.result);
  // C1 has no owner and is taken first, C2 is owned by C1 and is passed over, and C3 then replaces
  // C1. C4 has no owner either, but a dictionary of its type does not count as the root.
  EXPECT_EQ(read.document.header.named_objects_dictionary_handle, Handle{0xC3});
}

TEST(DictionaryWithDefault, DefaultIsTheFirstFreeStandingHandle) {
  auto d = read_one<DictionaryWithDefault>(
      "ACDBDICTIONARYWDFLT",
      {{340, "50"}, {340, "51"}, {3, "Normal"}, {350, "60"}, {3, "Other"}, {340, "52"}, {360, "61"}, {281, "2"}});
  // The first 340 sets the default, and 51 does not replace it.
  EXPECT_EQ(d.default_entry, Handle{0x50});
  // The 340 between "Other" and its 360 does not use up the pending name, so "Other" still
  // receives 0x61.
  EXPECT_EQ(d.entries, entries({{"Normal", 0x60}, {"Other", 0x61}}));
  EXPECT_EQ(d.cloning_flag, 2);
  auto pending = read_one<DictionaryWithDefault>("ACDBDICTIONARYWDFLT", {{3, "Open"}, {340, "52"}});
  // While a name is pending a 340 is not free-standing, so the default stays null even though no
  // other candidate exists.
  EXPECT_EQ(pending.default_entry, Handle{});
}

TEST(DictionaryVariable, ValueSchemaHandleAndOwner) {
  auto v = read_one<DictionaryVar>("DICTIONARYVAR",
                                   {{5, "2A"}, {330, "3"}, {100, "DictionaryVariables"}, {280, "0"}, {1, "old"},
                                    {1, "  kept as written "}, {280, "x"}});
  EXPECT_EQ(v.handle, Handle{0x2A});
  EXPECT_EQ(v.owner_handle, Handle{3});
  // The later code-1 pair replaces "old", and its blanks belong to the value and are not trimmed.
  EXPECT_EQ(v.value, "  kept as written ");
  EXPECT_EQ(v.schema, 0);
  EXPECT_TRUE(v.name.empty());
}

// --- XRECORD ---------------------------------------------------------------------------------------

GroupValue value(std::int32_t code, auto v) { return GroupValue{code, std::move(v)}; }

struct XRecordCase {
  const char* what;
  PairList pairs;
  std::vector<GroupValue> values;
};

// Expected values are given in the exact type the code asks for: 16 bits for 70, 32 for 90, 64 for
// 160, an unsigned byte for 280. Text that does not fit is kept as text, so 281 with "256" is not
// cut to 0. A point whose y or z is missing or unreadable gets 0 there, and the pair that cut it
// short is still read as its own value. The first 330 becomes the owner and is absent from the
// values, even inside a foreign group.
const XRecordCase kXRecordCases[] = {
    {"text point double",
     {{1, "t"}, {10, "1"}, {20, "2"}, {30, "3"}, {40, "4.5"}},
     {value(1, std::string("t")), value(10, Vector3{1, 2, 3}), value(40, 4.5)}},
    {"point cut short", {{10, "1"}, {40, "2"}}, {value(10, Vector3{1, 0, 0}), value(40, 2.0)}},
    {"point without z", {{11, "1"}, {21, "x"}, {70, "3"}}, {value(11, Vector3{1, 0, 0}), value(70, std::int16_t{3})}},
    {"number kept as text", {{70, "seven"}}, {value(70, std::string("seven"))}},
    {"integer widths",
     {{70, "-5"}, {90, "70000"}, {160, "-9000000000"}, {280, "7"}, {281, "255"}, {281, "256"}},
     {value(70, std::int16_t{-5}), value(90, std::int32_t{70000}), value(160, std::int64_t{-9000000000}),
      value(280, std::uint8_t{7}), value(281, std::uint8_t{255}), value(281, std::string("256"))}},
    {"a 280 after the cloning flag is a value",
     {{280, "1"}, {2, "AcDbDs::ID"}, {280, "10"}, {91, "8"}, {280, "15"}},
     {value(2, std::string("AcDbDs::ID")), value(280, std::uint8_t{10}), value(91, std::int32_t{8}),
      value(280, std::uint8_t{15})}},
    {"bool", {{290, "2"}, {291, "0"}, {292, "yes"}}, {value(290, true), value(291, false), value(292, std::string("yes"))}},
    {"other group kept, no group open after it",
     {{102, "{MYAPP"}, {330, "5"}, {330, "6"}, {102, "}"}},
     {value(102, std::string("{MYAPP")), value(330, Handle{6}), value(102, std::string("}"))}},
    {"other kind", {{1072, "7"}}, {value(1072, std::string("7"))}},
    {"subclass marker of another class", {{100, "AcDbXrecord"}, {100, "Mine"}}, {value(100, std::string("Mine"))}},
};

TEST(XRecord, ValuesAreTypedByTheirCode) {
  for (const auto& c : kXRecordCases) {
    auto x = read_one<XRecord>("XRECORD", c.pairs);
    EXPECT_EQ(x.values, c.values) << c.what;
  }
}

TEST(XRecord, HandlesBecomeReferencesByTheirCodeRange) {
  auto x = read_one<XRecord>("XRECORD", {{330, "1"}, {330, "2"}, {340, "3"}, {350, "4"}, {360, "5"}, {340, "bad!"},
                                         {1005, "6"}});
  EXPECT_EQ(x.owner_handle, Handle{1});
  // The first 330 is the owner and makes no reference; from the second on, the code decides the
  // kind of reference.
  EXPECT_EQ(x.references, (std::vector<ObjectReference>{{Handle{2}, ReferenceKind::SoftPointer},
                                                        {Handle{3}, ReferenceKind::HardPointer},
                                                        {Handle{4}, ReferenceKind::SoftOwner},
                                                        {Handle{5}, ReferenceKind::HardOwner}}));
  // An unreadable handle stays among the values as text but adds no reference. A 1005 handle is a
  // value only, which is why six values stand against four references.
  ASSERT_EQ(x.values.size(), 6u);
  EXPECT_EQ(x.values[4], value(340, std::string("bad!")));
  EXPECT_EQ(x.values[5], value(1005, Handle{6}));
}

TEST(XRecord, BinaryValuesAndTheirBytes) {
  auto x = read_one<XRecord>("XRECORD", {{310, "0A0B"}, {310, "0c0D0e"}, {310, "0G1"}});
  ASSERT_EQ(x.values.size(), 3u);
  EXPECT_EQ(x.values[0], value(310, std::vector<std::uint8_t>{0x0A, 0x0B}));
  EXPECT_EQ(x.values[1], value(310, std::vector<std::uint8_t>{0x0C, 0x0D, 0x0E}));
  // "0G" is no byte and the lone "1" is dropped, yet the pair keeps an empty value, so values
  // still match the file's pairs one to one.
  EXPECT_EQ(x.values[2], value(310, std::vector<std::uint8_t>{}));
  // The bytes of all 310 pairs are also joined in file order; the empty one adds nothing.
  EXPECT_EQ(x.binary_data, (std::vector<std::uint8_t>{0x0A, 0x0B, 0x0C, 0x0D, 0x0E}));
}

TEST(XRecord, CommonDataAndCloningFlag) {
  auto x = read_one<XRecord>("XRECORD", {{5, "40"}, {102, "{ACAD_REACTORS"}, {330, "41"}, {102, "}"},
                                         {102, "{ACAD_XDICTIONARY"}, {360, "42"}, {102, "}"}, {330, "43"},
                                         {100, "AcDbXrecord"}, {280, "7"}, {1, "v"}, {1072, "x"}});
  EXPECT_EQ(x.handle, Handle{0x40});
  EXPECT_EQ(x.reactors, std::vector<Handle>{Handle{0x41}});
  EXPECT_EQ(x.xdictionary_handle, Handle{0x42});
  EXPECT_EQ(x.owner_handle, Handle{0x43});
  // The 280 with 7 gives cloning flag 0 and is still used up as the flag: the two values are those
  // of codes 1 and 1072.
  EXPECT_EQ(x.cloning_flag, 0);
  // The 1072 pair is kept as a value but clears this mark; a record with only a code-1 text keeps
  // it set.
  EXPECT_FALSE(x.all_values_recognised);
  EXPECT_EQ(x.values.size(), 2u);
  EXPECT_EQ(read_one<XRecord>("XRECORD", {{280, "3"}}).cloning_flag, 3);
  // Once a value has been read, a 280 is data, so 15 does not overwrite the flag.
  EXPECT_EQ(read_one<XRecord>("XRECORD", {{280, "1"}, {1, "v"}, {280, "15"}}).cloning_flag, 1);
  EXPECT_TRUE(read_one<XRecord>("XRECORD", {{1, "v"}}).all_values_recognised);
}

TEST(XRecord, PointAtTheEndOfTheSection) {
  // The ENDSEC pair after an x coordinate is handed back to the section loop.
  auto read = read_record("XRECORD", {{10, "1"}, {20, "2"}});
  // The look for a z coordinate meets the end of the section instead; z stays 0 and the point is
  // still stored.
  ASSERT_EQ(only_object<XRecord>(read).values, std::vector<GroupValue>{value(10, Vector3{1, 2, 0})});
}

}  // namespace
}  // namespace zaruziru::object_test
