// ACAD_PROXY_OBJECT and the two forms of unknown objects.
#include <gtest/gtest.h>

#include <string>

#include "zaruziru/embedded/proxy_payload/registered_class_payload.hpp"
#include "../support/record_reads.hpp"

namespace zaruziru::object_test {

using namespace test_support;
namespace {

// Gives two uppercase digits per byte, high half first, so 0x2B becomes 2B. The tests use it to
// build the text of 310 pairs.
std::string hex_of(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (auto b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// --- Proxy objects ---------------------------------------------------------------------------------

TEST(ProxyObject, ClassIdsFallBackTo499OnlyWhenPresentButInvalid) {
  // Without the pairs both ids stay 0. The fallback 499 needs a pair that is present but unusable,
  // here a number too large for 32 bits, and it touches that id alone: 91 keeps its 500.
  auto none = read_one<ProxyObject>("ACAD_PROXY_OBJECT", {});
  EXPECT_EQ(none.proxy_class_id, 0);
  EXPECT_EQ(none.application_class_id, 0);
  auto bad = read_one<ProxyObject>("ACAD_PROXY_OBJECT", {{90, "99999999999"}, {91, "500"}});
  EXPECT_EQ(bad.proxy_class_id, 499);
  EXPECT_EQ(bad.application_class_id, 500);
}

// The pairs to read, then the packed format number and the two halves it must agree with.
struct VersionCase {
  PairList pairs;
  std::uint32_t format;
  std::uint32_t drawing;
  std::uint32_t maintenance;
};

// The packed number is maintenance * 65536 + drawing. In the first row 95 is split into 33 and 25.
// In the second, 71 and 97 win over 95, and 3 * 65536 + 27 gives 196635. In the third, 71 is
// unreadable, so 95 decides: 5 is below 65536 and leaves maintenance at 0.
const VersionCase kVersionCases[] = {
    {{{95, std::to_string(25 * 65536 + 33)}}, 25 * 65536 + 33, 33, 25},
    {{{71, "27"}, {97, "3"}, {95, "5"}}, 196635, 27, 3},
    {{{95, "5"}, {71, "x"}}, 5, 5, 0},
};

TEST(ProxyObject, VersionsAndDrawingFormatAgree) {
  for (const auto& c : kVersionCases) {
    auto p = read_one<ProxyObject>("ACAD_PROXY_OBJECT", c.pairs);
    EXPECT_EQ(p.object_drawing_format, c.format);
    EXPECT_EQ(p.drawing_version, c.drawing);
    EXPECT_EQ(p.maintenance_version, c.maintenance);
  }
}

TEST(ProxyObject, DataInChunksOf127Bytes) {
  // 300 bytes are 2400 bits, the count given in the 93 pair. They come in as 200 and 100 bytes but
  // are stored as 127, 127 and 46, so chunk borders don't follow the pairs. The stray G is no hex
  // digit and adds no byte. The last byte is 299 - 256 = 43.
  std::vector<std::uint8_t> bytes(300);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  auto p = read_one<ProxyObject>("ACAD_PROXY_OBJECT", {{93, "2400"}, {310, hex_of({bytes.begin(), bytes.begin() + 200})},
                                                       {310, hex_of({bytes.begin() + 200, bytes.end()}) + "G"},
                                                       {70, "1"}});
  ASSERT_EQ(p.data.chunks.size(), 3u);
  EXPECT_EQ(p.data.chunks[0].bytes.size(), 127u);
  EXPECT_EQ(p.data.chunks[2].bytes.size(), 46u);
  EXPECT_EQ(p.data.chunks[2].bytes.back(), 43);
  EXPECT_EQ(p.data.total_bit_count, 2400u);
  EXPECT_EQ(p.data.data_flag, 1);
  EXPECT_TRUE(p.data_written_as_dxf);
}

TEST(ProxyObject, OwnerReactorsAndReferences) {
  // Here the first code 5 wins, whereas a layout takes the last readable one. The first 330
  // outside the groups is the owner; the later ones become references, with the code choosing the
  // kind: 330 soft pointer, 340 hard pointer, 350 soft owner, 360 hard owner. Pairs in the foreign
  // group give no reference.
  auto p = read_one<ProxyObject>("ACAD_PROXY_OBJECT",
                                 {{5, "70"}, {5, "71"}, {102, "{ACAD_REACTORS"}, {330, "1"}, {102, "}"},
                                  {102, "{ACAD_XDICTIONARY"}, {360, "2"}, {102, "}"}, {102, "{OTHER"}, {330, "9"},
                                  {340, "9"}, {102, "}"}, {330, "3"}, {330, "4"}, {340, "5"}, {350, "6"},
                                  {360, "7"}, {94, "0"}});
  EXPECT_EQ(p.handle, Handle{0x70});
  EXPECT_EQ(p.reactors, std::vector<Handle>{Handle{1}});
  EXPECT_EQ(p.xdictionary_handle, Handle{2});
  EXPECT_EQ(p.owner_handle, Handle{3});
  EXPECT_EQ(p.object_references, (std::vector<ObjectReference>{{Handle{4}, ReferenceKind::SoftPointer},
                                                                {Handle{5}, ReferenceKind::HardPointer},
                                                                {Handle{6}, ReferenceKind::SoftOwner},
                                                                {Handle{7}, ReferenceKind::HardOwner}}));
}

TEST(ProxyObject, RegisteredClassPayloadComesBackAsAnUnknownObject) {
  std::vector<RegisteredClassEntry> entries{{"AcDbMine", 1, std::string("text")}, {"AcDbMine", 40, 2.5}};
  // The type name, class name and values travel inside the binary data, while the handle, owner,
  // reactors and references come from the pairs of the proxy record around it. The reader has to
  // join both into one object.
  ChunkedData data = encode_registered_class_payload("MYOBJECT", "AcDbMyObject", entries, ChunkedData{});
  std::vector<std::uint8_t> bytes = join_binary_chunks(data);
  auto read = read_record("ACAD_PROXY_OBJECT", {{5, "80"}, {102, "{ACAD_REACTORS"}, {330, "1"}, {102, "}"},
                                                {330, "2"}, {93, std::to_string(data.total_bit_count)},
                                                {310, hex_of(bytes)}, {340, "3"}});
  // This is a reference into the document held by read, so read must outlive it.
  const auto& u = only_object<UnknownObject>(read);
  EXPECT_EQ(u.form, UnknownObjectForm::Typed);
  EXPECT_EQ(u.type_name, "MYOBJECT");
  EXPECT_EQ(u.class_name, "AcDbMyObject");
  EXPECT_EQ(u.values, entries);
  EXPECT_EQ(u.handle, Handle{0x80});
  EXPECT_EQ(u.owner_handle, Handle{2});
  EXPECT_EQ(u.reactors, std::vector<Handle>{Handle{1}});
  EXPECT_EQ(u.object_references, (std::vector<ObjectReference>{{Handle{3}, ReferenceKind::HardPointer}}));
}

// --- Unknown objects -------------------------------------------------------------------------------

TEST(UnknownObject, SecondHandlePairIsAValue) {
  // The first readable code 5 is the handle and a second one is kept as an ordinary value instead
  // of replacing it.
  auto u = read_one<UnknownObject>("XREFPANELOBJECT", {{5, "A"}, {5, "B"}});
  EXPECT_EQ(u.handle, Handle{0xA});
  ASSERT_EQ(u.values.size(), 1u);
  EXPECT_EQ(u.values[0].group_code, 5);
  // Code 5 is text by its value kind.
  EXPECT_EQ(u.values[0].value, RegisteredClassValue{std::string("B")});
  // An unreadable text doesn't use up the handle's place, so the next code 5 can still fill it.
  EXPECT_EQ(read_one<UnknownObject>("XREFPANELOBJECT", {{5, "x"}, {5, "C"}}).handle, Handle{0xC});
}

TEST(UnknownObject, GroupsDecideReactorsOwnerAndDictionary) {
  // The first 330 outside a group is the owner, and 4 becomes a value. A 360 outside the
  // dictionary group is a value as well, not the dictionary. The foreign group loses its 102 pairs
  // but its content 6 stays, which makes three values.
  auto u = read_one<UnknownObject>("NPOCOLLECTION", {{102, "{ACAD_REACTORS"}, {330, "1"}, {330, "2"}, {102, "}"},
                                                     {330, "3"}, {330, "4"}, {360, "5"}, {102, "{APP"}, {330, "6"},
                                                     {102, "}"}});
  EXPECT_EQ(u.reactors, (std::vector<Handle>{Handle{1}, Handle{2}}));
  EXPECT_EQ(u.owner_handle, Handle{3});
  EXPECT_FALSE(u.xdictionary_handle);
  ASSERT_EQ(u.values.size(), 3u);
  EXPECT_EQ(u.values[0].value, RegisteredClassValue{Handle{4}});
  EXPECT_EQ(u.values[1].group_code, 360);
  EXPECT_EQ(u.values[2].group_code, 330);
}

TEST(UnknownObject, ValuesCarryTheirSubclassMarkerAndType) {
  // An entry records the marker in force when it was read, so the text ahead of the first marker
  // has an empty one. The code decides the stored type: 70 a 16-bit integer, 40 a real, 290 a
  // bool, 310 bytes.
  auto u = read_one<UnknownObject>("MCDBCONTAINER2",
                                   {{1, "before"}, {100, "AcDbMine"}, {70, "3"}, {40, "1.5"}, {290, "1"},
                                    {310, "0A0B"}, {102, "{ACAD_XDICTIONARY"}, {360, "9"}, {102, "}"}});
  // This name doesn't occur in the record: it follows from the record name, and the AcDbMine
  // marker doesn't change it.
  EXPECT_EQ(u.class_name, "McDbContainer2");
  EXPECT_EQ(u.type_name, "MCDBCONTAINER2");
  EXPECT_EQ(u.xdictionary_handle, Handle{9});
  ASSERT_EQ(u.values.size(), 5u);
  EXPECT_EQ(u.values[0], (RegisteredClassEntry{"", 1, std::string("before")}));
  EXPECT_EQ(u.values[1], (RegisteredClassEntry{"AcDbMine", 70, std::int16_t{3}}));
  EXPECT_EQ(u.values[2], (RegisteredClassEntry{"AcDbMine", 40, 1.5}));
  EXPECT_EQ(u.values[3], (RegisteredClassEntry{"AcDbMine", 290, true}));
  EXPECT_EQ(u.values[4], (RegisteredClassEntry{"AcDbMine", 310, std::vector<std::uint8_t>{0x0A, 0x0B}}));
}

TEST(RawUnknownObject, HandleOwnerAndKeptPairs) {
  // The owner search passes over the unreadable zz and takes 2, while a PLOTSETTINGS record would
  // settle on its first 330 even if unreadable. The pairs used up on the way don't appear among
  // the kept ones; the surplus 330 with 3 does.
  auto u = read_one<UnknownObject>("SOMETHING", {{5, "1"}, {5, "x"}, {330, "zz"}, {330, "2"}, {330, "3"},
                                                 {102, "{ACAD_REACTORS"}, {100, "AcDbSomething"}});
  EXPECT_EQ(u.form, UnknownObjectForm::Raw);
  EXPECT_EQ(u.handle, Handle{1});
  EXPECT_EQ(u.owner_handle, Handle{2});
  ASSERT_TRUE(u.pairs);
  // The reactor group that opens the head is the record's; it holds no reactor.
  EXPECT_EQ(*u.pairs, (std::vector<RawGroupPair>{{330, "3"}, {100, "AcDbSomething"}}));
  EXPECT_TRUE(u.reactors.empty());
}

TEST(RawUnknownObject, TheHeadsReactorsAndExtensionDictionaryAreNotTheOwner) {
  // The head is the stretch before the first 100 marker. Its two known groups and the owner go
  // into fields of their own, which leaves the list of pairs present but empty.
  auto u = read_one<UnknownObject>("SOMETHING", {{102, "{ACAD_REACTORS"}, {330, "7"}, {102, "}"},
                                                 {102, "{ACAD_XDICTIONARY"}, {360, "9"}, {102, "}"}, {330, "8"}});
  EXPECT_EQ(u.owner_handle, Handle{8});
  EXPECT_EQ(u.reactors, std::vector<Handle>{Handle{7}});
  EXPECT_EQ(u.xdictionary_handle, std::optional<Handle>(Handle{9}));
  ASSERT_TRUE(u.pairs);
  EXPECT_TRUE(u.pairs->empty());
}

TEST(RawUnknownObject, GroupsOfOtherApplicationsAndGroupsAfterTheHeadStayAmongThePairs) {
  // The 5 stands inside a foreign group and so isn't the owner. After the 100 marker even a
  // reactor group is plain content: 6 is no reactor, and the group is kept with its opening and
  // closing pairs in file order.
  auto u = read_one<UnknownObject>("SOMETHING", {{102, "{MYAPP"}, {330, "5"}, {102, "}"}, {330, "8"},
                                                 {100, "AcDbSomething"}, {102, "{ACAD_REACTORS"}, {330, "6"},
                                                 {102, "}"}});
  EXPECT_EQ(u.owner_handle, Handle{8});
  EXPECT_TRUE(u.reactors.empty());
  EXPECT_EQ(*u.pairs, (std::vector<RawGroupPair>{{102, "{MYAPP"}, {330, "5"}, {102, "}"}, {100, "AcDbSomething"},
                                                 {102, "{ACAD_REACTORS"}, {330, "6"}, {102, "}"}}));
}

}  // namespace
}  // namespace zaruziru::object_test

#include "zaruziru/objects/remap_handles.hpp"

namespace zaruziru::object_test {
namespace {

TEST(UnknownObject, HandleValuesAndReferencesFollowMovedObjects) {
  UnknownObject u;
  // Both values look like 5, but one is stored as a handle and the other as text. Remapping goes
  // by the stored type, so the text must stay as it is.
  u.values = {{"M", 340, Handle{5}}, {"M", 1, std::string("5")}};
  u.object_references = {{Handle{5}, ReferenceKind::HardPointer}, {Handle{6}, ReferenceKind::SoftOwner}};
  HandleMap map;
  map.insert(Handle{5}, Handle{0x50});
  remap_object_references(u, map);
  EXPECT_EQ(u.values[0].value, RegisteredClassValue{Handle{0x50}});
  EXPECT_EQ(u.values[1].value, RegisteredClassValue{std::string("5")});
  EXPECT_EQ(u.object_references[0].handle, Handle{0x50});
  // The map has no entry for 6, and a handle without an entry keeps its value instead of being
  // cleared.
  EXPECT_EQ(u.object_references[1].handle, Handle{6});
}

}  // namespace
}  // namespace zaruziru::object_test
