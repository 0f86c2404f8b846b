// Block definitions, INSERT with its attribute sequence, ATTRIB and ATTDEF.
#include <gtest/gtest.h>

#include <numbers>

#include <fmt/format.h>

#include "../support/record_reads.hpp"
#include "zaruziru/io/dxf/reader/entities/core_entity_readers.hpp"

namespace zaruziru::entity_test {

using namespace test_support;
namespace {

using namespace entity_reading;

// What the block reader did. `stored` has three outcomes: an error, false when the block was not
// stored, and true when it was; tests therefore check both the result and its value. `next` is the
// pair the reader left in the stream.
struct BlockRead {
  CadResult<bool> stored;
  std::optional<std::pair<int, std::string>> next;
};

// Runs the block reader on the pairs after a group 0 "BLOCK" pair.
BlockRead read_block(Document& d, const PairList& pairs) {
  // `next` is taken after the definition is read, so it shows where the reader stopped.
  Snippet s(pairs);
  BlockRead out{read_block_definition(*s.reader, d), {}};
  out.next = s.next();
  return out;
}

// Builds the pairs that follow a 0/BLOCK pair: the fields of the BLOCK record, the records inside,
// then ENDBLK with handle E1 unless `end` is false. Tests that look at the end handle rely on that
// E1.
PairList block(PairList head, PairList body, bool end = true) {
  PairList out = head;
  out.insert(out.end(), body.begin(), body.end());
  if (end) out.insert(out.end(), {{0, "ENDBLK"}, {5, "E1"}, {8, "0"}, {100, "AcDbBlockEnd"}});
  out.emplace_back(0, "BLOCK");  // the next definition, left for the BLOCKS loop
  return out;
}

// Looks up the entities of a block through the handles in its record, in list order. An unknown
// block gives an empty list. A handle that leads to no entity gives a null pointer, so the list
// can have the right size and still hold nulls.
std::vector<const AnyEntity*> block_entities(const Document& d, std::string_view name) {
  std::vector<const AnyEntity*> out;
  const BlockRecord* r = d.block_records.get(name);
  if (!r) return out;
  for (Handle h : r->entity_handles) out.push_back(d.get_entity(h));
  return out;
}

// --- Block definitions --------------------------------------------------------------------------

TEST(BlockDefinitions, NameFromGroup2OrElseGroup3) {
  // Group 2 wins whether it comes before or after group 3; group 3 counts only when there is no
  // group 2. With neither, the block is still stored.
  const std::pair<PairList, const char*> cases[] = {
      {{{3, "THREE"}, {2, "TWO"}}, "TWO"},
      {{{2, "TWO"}, {3, "THREE"}}, "TWO"},
      {{{3, "THREE"}}, "THREE"},
      {{}, ""},
  };
  for (const auto& [head, name] : cases) {
    Document d;
    auto read = read_block(d, block(head, {{0, "LINE"}}));
    ASSERT_TRUE(read.stored && *read.stored) << name;
    ASSERT_NE(d.block_records.get(name), nullptr) << name;
    EXPECT_EQ(d.block_records.get(name)->name, name);
    EXPECT_EQ(d.block_records.get(name)->entity_handles.size(), 1u);
    // The reader takes the whole ENDBLK record and stops at the following group 0 pair without
    // consuming it. If it took that pair, the loop over the section would lose the next block.
    EXPECT_EQ(read.next, (std::pair<int, std::string>{0, "BLOCK"}));
  }
}

TEST(BlockDefinitions, RecordFieldsFromTheBlockAndEndRecords) {
  Document d;
  // Flag value 7 is 1 + 2 + 4: anonymous, has attribute definitions, external reference. Bit 8,
  // the overlay, is not set, so is_xref_overlay stays false.
  auto read = read_block(d, block({{5, "B0"}, {8, "0"}, {2, "Door"}, {70, "7"}, {10, "1"}, {20, "2"}, {30, "3"},
                                   {1, "xref.dwg"}, {4, "A door"}, {100, "AcDbBlockBegin"}},
                                  {}));
  ASSERT_TRUE(read.stored && *read.stored);
  // The lookup ignores case, while the record keeps the spelling of the file, "Door".
  const BlockRecord* r = d.block_records.get("DOOR");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->name, "Door");
  // Handle B0 in the pairs belongs to the BLOCK entity, checked further down. The block record is
  // a separate object; no handle is given for it here, so it must receive one.
  EXPECT_FALSE(r->handle.is_null());
  EXPECT_TRUE(r->explodable);
  EXPECT_TRUE(r->anonymous);
  EXPECT_TRUE(r->has_attribute_definitions);
  EXPECT_TRUE(r->is_xref);
  EXPECT_FALSE(r->is_xref_overlay);
  EXPECT_EQ(r->block_entity_handle, Handle{0xB0});
  EXPECT_EQ(r->end_block_handle, Handle{0xE1});
  EXPECT_EQ(r->xref_path, "xref.dwg");
  EXPECT_EQ(r->base_point, (Vector3{1, 2, 3}));
  EXPECT_EQ(r->description, "A door");
  EXPECT_TRUE(r->entity_handles.empty());
}

TEST(BlockDefinitions, ExistingRecordOfAnotherCaseIsUpdated) {
  Document d;
  // A new document already has this record. Its handle is noted before the read to show that the
  // definition fills the existing record and does not put another in its place; the original
  // spelling of the name stays too.
  const Handle model = d.block_records.get("*Model_Space")->handle;
  auto read = read_block(d, block({{2, "*MODEL_SPACE"}}, {{0, "LINE"}, {0, "CIRCLE"}}));
  ASSERT_TRUE(read.stored && *read.stored);
  const BlockRecord* r = d.block_records.get("*Model_Space");
  EXPECT_EQ(r->name, "*Model_Space");
  EXPECT_EQ(r->handle, model);
  EXPECT_EQ(r->entity_handles.size(), 2u);
}

TEST(BlockDefinitions, SecondDefinitionReplacesTheList) {
  Document d;
  ASSERT_TRUE(read_block(d, block({{2, "B"}}, {{0, "LINE"}, {0, "LINE"}})).stored);
  ASSERT_TRUE(read_block(d, block({{2, "B"}}, {{0, "CIRCLE"}})).stored);
  auto list = block_entities(d, "B");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0]->is<Circle>());
  // Two lines and one circle. The lines of the first definition are no longer in the block's list
  // but remain in the document.
  EXPECT_EQ(d.entities.size(), 3u);
}

// Without handles (an R12 file), a block takes them from the seed in the order DWG files lay a block
// out: its record, its BLOCK entity, each entity followed by the records inside it, ENDBLK (here the
// file's own). Readers of those files walk a block's records in handle order from the record on.
TEST(BlockDefinitions, EntitiesWithoutHandlesTakeTheSeedInFileOrder) {
  Document d;
  // New handles start at the larger of the document's own counter and the seed in the header.
  const std::uint64_t seed = std::max(d.next_handle, d.header.handseed).value;
  // Counted from the seed: the record takes +0, BLOCK +1, LINE +2, POLYLINE +3, its two vertices
  // +4 and +5, SEQEND +6 and POINT +7. The parts of the polyline come before POINT, so giving
  // handles to the top-level entities first would break this order.
  ASSERT_TRUE(read_block(d, block({{2, "B"}}, {{0, "LINE"}, {0, "POLYLINE"}, {66, "1"}, {0, "VERTEX"}, {10, "1"},
                                                {20, "2"}, {0, "VERTEX"}, {10, "3"}, {20, "4"}, {0, "SEQEND"},
                                                {0, "POINT"}}))
                  .stored);
  const BlockRecord* r = d.block_records.get("B");
  EXPECT_EQ(r->handle.value, seed);
  EXPECT_EQ(r->block_entity_handle.value, seed + 1);
  ASSERT_EQ(r->entity_handles.size(), 3u);
  EXPECT_EQ(r->entity_handles[0].value, seed + 2);
  EXPECT_EQ(r->entity_handles[1].value, seed + 3);
  const auto* polyline = d.get_entity_as<Polyline2D>(r->entity_handles[1]);
  ASSERT_NE(polyline, nullptr);
  ASSERT_EQ(polyline->vertices.size(), 2u);
  EXPECT_EQ(polyline->vertices[0].handle, Handle{seed + 4});
  EXPECT_EQ(polyline->vertices[1].handle, Handle{seed + 5});
  EXPECT_EQ(polyline->seqend_handle, Handle{seed + 6});
  EXPECT_EQ(r->entity_handles[2].value, seed + 7);
  EXPECT_EQ(r->end_block_handle.value, 0xE1u);
  // Missing handles are filled in without a note; this is normal for such files.
  EXPECT_TRUE(d.notifications.empty());
}

TEST(BlockDefinitions, EmptyBlockStillStores) {
  Document d;
  auto read = read_block(d, block({{2, "EMPTY"}}, {}));
  ASSERT_TRUE(read.stored && *read.stored);
  ASSERT_NE(d.block_records.get("EMPTY"), nullptr);
  EXPECT_TRUE(d.block_records.get("EMPTY")->entity_handles.empty());
}

TEST(BlockDefinitions, StraySeqendSkippedAndStrayAttribKept) {
  Document d;
  // A SEQEND with no open sequence is dropped together with its handle 77, which must lead to
  // nothing afterwards. An ATTRIB outside an INSERT becomes an entity of its own in the block's
  // list.
  ASSERT_TRUE(read_block(d, block({{2, "B"}}, {{0, "SEQEND"}, {5, "77"}, {0, "ATTRIB"}, {2, "TAG"}, {1, "v"}})).stored);
  auto list = block_entities(d, "B");
  ASSERT_EQ(list.size(), 1u);
  ASSERT_TRUE(list[0]->is<AttributeEntity>());
  EXPECT_EQ(list[0]->get_if<AttributeEntity>()->tag, "TAG");
  EXPECT_EQ(d.get_entity(Handle{0x77}), nullptr);
}

TEST(BlockDefinitions, NamesOfTheEntitiesSectionOnlyAreUnknownWithoutANote) {
  Document d;
  ASSERT_TRUE(read_block(d, block({{2, "B"}}, {{0, "LIGHT"}, {1, "sun"}, {0, "PLANESURFACE"}, {0, "WALL"}})).stored);
  auto list = block_entities(d, "B");
  ASSERT_EQ(list.size(), 3u);
  // The records are not lost: each one takes its place in the list as an UnknownEntity, and the
  // names checked below are the ones from the file.
  for (const auto* e : list) EXPECT_TRUE(e->is<UnknownEntity>());
  EXPECT_EQ(list[0]->get_if<UnknownEntity>()->dxf_name, "LIGHT");
  EXPECT_EQ(list[2]->get_if<UnknownEntity>()->dxf_name, "WALL");
  EXPECT_TRUE(d.notifications.empty());
}

TEST(BlockDefinitions, StreamEndingInsideTheBlockChangesNothing) {
  Document d;
  const std::size_t records = d.block_records.size();
  const Handle seed = d.next_handle;
  // The pairs run out with no ENDBLK and no other boundary record. That is not an error but a
  // result of false, and the document must look untouched: no record, no entities, and no handles
  // used up for the LINE and CIRCLE already read.
  PairList pairs{{2, "CUT"}, {0, "LINE"}, {0, "CIRCLE"}, {40, "1"}};
  auto read = read_block(d, pairs);
  ASSERT_TRUE(read.stored);
  EXPECT_FALSE(*read.stored);
  EXPECT_EQ(d.block_records.size(), records);
  EXPECT_TRUE(d.entities.empty());
  EXPECT_EQ(d.next_handle, seed);
}

// A block whose ENDBLK record is missing (misspelled, or lost to damage) ends where the next block,
// the end of its section or the next section starts: it keeps the entities read before, says so, and
// leaves that record to be read. Before, the block took every record up to the end of the file.
TEST(BlockDefinitions, ABlockWithoutEndblkEndsAtTheNextBoundaryAndKeepsItsEntities) {
  for (const char* boundary : {"ENDSEC", "BLOCK", "SECTION", "EOF"}) {
    SCOPED_TRACE(boundary);
    Document d;
    const std::size_t records = d.block_records.size();
    PairList pairs{{2, "CUT"}, {0, "LINE"}, {0, "ENDBxK"}, {0, boundary}, {2, "ENTITIES"}, {0, "CIRCLE"}};
    auto read = read_block(d, pairs);
    ASSERT_TRUE(read.stored);
    EXPECT_TRUE(*read.stored);
    EXPECT_EQ(d.block_records.size(), records + 1);
    const auto list = block_entities(d, "CUT");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0]->is<Line>());
    EXPECT_EQ(list[1]->get_if<UnknownEntity>()->dxf_name, "ENDBxK");
    ASSERT_EQ(d.notifications.size(), 1u);
    EXPECT_EQ(d.notifications.entries()[0].kind, NotificationType::Error);
    EXPECT_EQ(d.notifications.entries()[0].message,
              fmt::format("Block 'CUT' of line 0 has no ENDBLK record before the {} of line 7: it is kept with the 2 "
                          "entities read before",
                          boundary));
  }
}

TEST(BlockDefinitions, BlocksSectionStoresEachBlock) {
  PairList pairs{{0, "SECTION"}, {2, "BLOCKS"}};
  for (const char* name : {"A", "B"}) {
    PairList b = block({{2, name}}, {{0, "LINE"}});
    // block() ends with the BLOCK pair of a following definition. It is dropped here because the
    // loop writes its own BLOCK before each definition; otherwise an extra, empty block would
    // start between A and B.
    b.pop_back();
    pairs.emplace_back(0, "BLOCK");
    pairs.insert(pairs.end(), b.begin(), b.end());
  }
  pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
  auto out = read_dxf_bytes(dxf_text(pairs));
  ASSERT_TRUE(out);
  EXPECT_EQ(block_entities(out->document, "A").size(), 1u);
  EXPECT_EQ(block_entities(out->document, "B").size(), 1u);
}

// Every entity keeps a handle of its own: a handle met twice gives the later entity a new one.
TEST(BlockHandles, RepeatedHandleGetsAFreshOneWithANote) {
  Document d;
  // Handle 300 is met three times: the LINE keeps it as the first, the CIRCLE repeats it within
  // the block, and the ARC repeats it from another block. The last two each get a new handle and a
  // note, which makes two notes.
  ASSERT_TRUE(read_block(d, block({{2, "A"}}, {{0, "LINE"}, {5, "300"}, {0, "CIRCLE"}, {5, "300"}})).stored);
  ASSERT_TRUE(read_block(d, block({{2, "B"}}, {{0, "ARC"}, {5, "300"}})).stored);
  auto a = block_entities(d, "A");
  auto b = block_entities(d, "B");
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_TRUE(a[0]->is<Line>());
  EXPECT_EQ(a[0]->handle(), Handle{0x300});
  // Checked for null because the list holds handles: it must name the new handle of the circle,
  // under which the document can find it.
  ASSERT_NE(a[1], nullptr);
  EXPECT_TRUE(a[1]->is<Circle>());
  EXPECT_NE(a[1]->handle(), Handle{0x300});
  ASSERT_NE(b[0], nullptr);
  EXPECT_TRUE(b[0]->is<Arc>());
  EXPECT_NE(b[0]->handle(), a[1]->handle());
  // New handles lie above those already in use, so the counter has to move past 0x300 once that
  // handle is read.
  EXPECT_GT(a[1]->handle().value, 0x300u);
  ASSERT_EQ(d.notifications.size(), 2u);
  EXPECT_NE(d.notifications.entries()[0].message.find("Entity handle 0x300 in block 'A' is already in use"),
            std::string::npos)
      << d.notifications.entries()[0].message;
}

TEST(BlockHandles, FreshHandlesDoNotTakeHandlesReadLaterInTheBlock) {
  Document d;
  const std::uint64_t seed = std::max(d.next_handle, d.header.handseed).value;
  // The CIRCLE names the handle seed + 1, written in hex as in a file. Simply counting up would
  // give that number away before the CIRCLE is reached, for the record and the BLOCK entity come
  // first and take two handles. The reader must therefore know the handles of the whole block
  // before it hands out new ones.
  const std::string later = fmt::format("{:X}", seed + 1);
  ASSERT_TRUE(read_block(d, block({{2, "A"}}, {{0, "LINE"}, {0, "CIRCLE"}, {5, later}})).stored);
  auto a = block_entities(d, "A");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[1]->handle().value, seed + 1);
  EXPECT_NE(a[0]->handle(), a[1]->handle());
  // No note, since the file's handle was kept free and no clash arose.
  EXPECT_TRUE(d.notifications.empty());
}

TEST(BlockHandles, AttributesOfInsertsInBlocksGetHandlesAndTheirOwner) {
  Document d;
  // The three attributes stand for three cases: A has no handle, B repeats the handle 400 of its
  // own INSERT, and C has a free handle, 401, which it must keep.
  ASSERT_TRUE(read_block(d, block({{2, "OUTER"}}, {{0, "INSERT"},
                                                   {5, "400"},
                                                   {2, "INNER"},
                                                   {66, "1"},
                                                   {0, "ATTRIB"},
                                                   {2, "A"},
                                                   {0, "ATTRIB"},
                                                   {5, "400"},
                                                   {2, "B"},
                                                   {0, "ATTRIB"},
                                                   {5, "401"},
                                                   {2, "C"},
                                                   {0, "SEQEND"}}))
                  .stored);
  auto list = block_entities(d, "OUTER");
  // The attributes live inside the INSERT and do not show up in the block's list.
  ASSERT_EQ(list.size(), 1u);
  const auto& insert = *list[0]->get_if<Insert>();
  ASSERT_EQ(insert.attributes.size(), 3u);
  std::vector<std::uint64_t> handles;
  for (const auto& a : insert.attributes) {
    EXPECT_FALSE(a.common.handle.is_null());
    // The file gives no owner for the attributes; the reader sets it to the INSERT that holds
    // them.
    EXPECT_EQ(a.common.owner_handle, Handle{0x400});
    handles.push_back(a.common.handle.value);
  }
  EXPECT_NE(handles[0], handles[1]);
  EXPECT_NE(handles[1], 0x400u);
  EXPECT_EQ(handles[2], 0x401u);
  // The second note counts one attribute, A. B did have a handle, only one already in use, and is
  // not part of that count.
  ASSERT_EQ(d.notifications.size(), 2u);
  EXPECT_EQ(d.notifications.entries()[1].message,
            "Block 'OUTER': 1 attributes of block references had no handle and were given new ones");
}

// --- INSERT -------------------------------------------------------------------------------------

TEST(Inserts, ScalesNearZeroBecomeTiny) {
  // A scale of 0 and one of -1e-13 both become 1e-12, so the sign of a near-zero value is dropped;
  // -0.5 is far enough from zero to stay. A scale of exactly zero would flatten the block and
  // leave a transform without an inverse.
  auto i = read_record_with(read_insert, {{41, "0"}, {42, "-0.5"}, {43, "-1e-13"}});
  EXPECT_EQ(i->x_scale, 1e-12);
  EXPECT_EQ(i->y_scale, -0.5);
  EXPECT_EQ(i->z_scale, 1e-12);
}

TEST(Inserts, GridCounts) {
  // Counts below 1 are read as 1, and 100000, which does not fit in 16 bits, leaves the count at
  // 1. Both directions get the same text, so one table covers groups 70 and 71.
  const std::pair<const char*, int> cases[] = {{"0", 1}, {"-4", 1}, {"3", 3}, {"100000", 1}, {"2", 2}};
  for (const auto& [text, expected] : cases) {
    auto i = read_record_with(read_insert, {{70, text}, {71, text}});
    EXPECT_EQ(i->column_count, expected) << text;
    EXPECT_EQ(i->row_count, expected) << text;
  }
  auto grid = read_record_with(read_insert, {{70, "3"}, {44, "2.5"}, {45, "1.5"}});
  EXPECT_EQ(grid->column_spacing, 2.5);
  EXPECT_EQ(grid->row_spacing, 1.5);
  // More than one column is enough to make the type name MINSERT; the row count is still 1 here.
  EXPECT_EQ(grid->entity_type(), "MINSERT");
}

// A column or row count that 16 bits cannot hold leaves the count as it was, one copy in that
// direction: the drawing shows fewer copies than the file names, and a note says so.
TEST(Inserts, AGridCountPastSixteenBitsIsNoted) {
  struct Case {
    const char* name;
    PairList counts;
    int columns;
    int rows;
    std::vector<std::string> notes;
  };
  // The limit is tested from both sides: 32767 is accepted without a note and 32768 is refused. In
  // the third case the refused 70000 leaves the 5 read before it, so the note speaks of 5 columns
  // and not of 1. A count that is too low, such as -40000, is read as 1 without a note.
  const Case cases[] = {
      {"40000 columns", {{70, "40000"}, {71, "3"}}, 1, 3,
       {"INSERT 2A: its column count 40000 is more than the count can hold (32767 at most): it is read with 1 "
        "column"}},
      {"32768 rows after 4 columns", {{70, "4"}, {71, "32768"}}, 4, 1,
       {"INSERT 2A: its row count 32768 is more than the count can hold (32767 at most): it is read with 1 row"}},
      {"a second column count past 16 bits", {{70, "5"}, {70, "70000"}}, 5, 1,
       {"INSERT 2A: its column count 70000 is more than the count can hold (32767 at most): it is read with 5 "
        "columns"}},
      {"32767 columns", {{70, "32767"}}, 32767, 1, {}},
      {"a count below -32768", {{71, "-40000"}}, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Handle 2A is given so that the messages can name the INSERT and the test can find it.
    PairList record = {{0, "INSERT"}, {5, "2A"}, {2, "B"}, {10, "0"}, {20, "0"}};
    record.insert(record.end(), c.counts.begin(), c.counts.end());
    const DxfReadOutput out = read_entities_drawing(record);
    const Insert* insert = out.document.get_entity_as<Insert>(Handle{0x2A});
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->column_count, c.columns);
    EXPECT_EQ(insert->row_count, c.rows);
    std::vector<std::string> notes;
    // Only notes on the INSERT are collected, and the whole list is compared, so an extra note
    // fails as well as a missing one.
    for (const Notification& n : out.document.notifications.entries())
      if (n.message.starts_with("INSERT")) notes.push_back(n.message);
    EXPECT_EQ(notes, c.notes);
  }
}

TEST(Inserts, PlacementValues) {
  // Groups 210 and 220 come without 230. The expected normal (0, 1, 0) shows that the missing z is
  // taken as 0 and not left at the 1 of the default normal.
  auto i = read_record_with(read_insert, {{2, "Door"}, {10, "1"}, {20, "2"}, {30, "3"}, {50, "90"}, {210, "0"},
                                          {220, "1"}, {8, "Doors"}, {370, "35"}});
  EXPECT_EQ(i->block_name, "Door");
  EXPECT_EQ(i->insertion_point, (Vector3{1, 2, 3}));
  EXPECT_EQ(i->rotation, 1.5707963267948966);
  EXPECT_EQ(i->normal, (Vector3{0, 1, 0}));
  EXPECT_EQ(i->common.layer.view(), "Doors");
  EXPECT_EQ(i->common.line_weight, LineWeight::from_number(35));
  // An x without its y does not make a point: the insertion point stays at the origin and the 5 is
  // not used.
  auto x_only = read_record_with(read_insert, {{10, "5"}});
  EXPECT_EQ(x_only->insertion_point, (Vector3{}));
}

TEST(Inserts, TrueColourWinsWhateverTheOrder) {
  // 65280 is 0x00FF00, pure green. The true colour in group 420 wins over the index in group 62 in
  // either order, so the reader cannot simply let the last value stand.
  auto a = read_record_with(read_insert, {{62, "1"}, {420, "65280"}});
  EXPECT_EQ(a->common.color, Color::rgb(0, 255, 0));
  auto b = read_record_with(read_insert, {{420, "65280"}, {62, "1"}});
  EXPECT_EQ(b->common.color, Color::rgb(0, 255, 0));
}

TEST(Inserts, AttributeSequenceUpToSeqend) {
  // The second ATTRIB is padded with spaces and must still be recognised, or the sequence would
  // end after one attribute. Handle 5A follows SEQEND and belongs to it, not to the INSERT or the
  // last attribute.
  Snippet s({{2, "B"},
             {66, "1"},
             {0, "ATTRIB"},
             {2, "ONE"},
             {0, "  ATTRIB "},
             {2, "TWO"},
             {0, "SEQEND"},
             {5, "5A"},
             {0, "LINE"}});
  auto i = read_insert(s.section);
  ASSERT_TRUE(i);
  ASSERT_EQ(i->attributes.size(), 2u);
  EXPECT_EQ(i->attributes[0].tag, "ONE");
  EXPECT_EQ(i->attributes[1].tag, "TWO");
  EXPECT_EQ(i->seqend_handle, Handle{0x5A});
  // The reader takes SEQEND and its fields and leaves the next record for the caller.
  EXPECT_EQ(s.next(), (std::pair<int, std::string>{0, "LINE"}));
}

TEST(Inserts, AttributesFollowOnlyFor66EqualTo1) {
  // The flag only allows attributes to follow. With "1" and no ATTRIB the list stays empty, and
  // the LINE must be left unread just as it is for "2" and for text that is no number.
  for (const char* flag : {"1", "2", "x"}) {
    Snippet s({{66, flag}, {0, "LINE"}});
    auto i = read_insert(s.section);
    ASSERT_TRUE(i);
    EXPECT_TRUE(i->attributes.empty());
    EXPECT_EQ(s.next(), (std::pair<int, std::string>{0, "LINE"}));
  }
  // Without 66 = 1 the ATTRIB records are the caller's.
  Snippet s({{66, "0"}, {0, "ATTRIB"}});
  ASSERT_TRUE(read_insert(s.section));
  EXPECT_EQ(s.next(), (std::pair<int, std::string>{0, "ATTRIB"}));
}

TEST(Inserts, ViewRepresentationReference) {
  // Group 330 changes meaning at the marker: before it, the handle is the owner; after it, a
  // reference. The marker is recognised regardless of case and surrounding spaces.
  auto i = read_record_with(read_insert,
                            {{330, "10"}, {100, "AcDbBlockReference"}, {100, " acdbviewrepblockreference "}, {330, "1F"}});
  EXPECT_EQ(i->common.owner_handle, Handle{0x10});
  EXPECT_EQ(i->reference_handles[0], Handle{0x1F});
  // XYZ is not a hex number; the slot stays empty and the INSERT is read all the same.
  auto bad = read_record_with(read_insert, {{100, "AcDbViewRepBlockReference"}, {330, "XYZ"}});
  EXPECT_EQ(bad->reference_handles[0], std::nullopt);
}

TEST(Inserts, EntitiesSectionGivesAttributesHandlesAndOwner) {
  auto read = read_section_pairs(
      {{0, "INSERT"}, {5, "80"}, {2, "B"}, {66, "1"}, {0, "ATTRIB"}, {2, "T"}, {0, "SEQEND"}, {0, "ENDSEC"}});
  const auto& i = only_entity<Insert>(read.document);
  ASSERT_EQ(i.attributes.size(), 1u);
  EXPECT_FALSE(i.attributes[0].common.handle.is_null());
  EXPECT_EQ(i.attributes[0].common.owner_handle, Handle{0x80});
  // The ATTRIB and SEQEND are part of the INSERT, so only one record is counted.
  EXPECT_EQ(read.records, 1u);
}

// --- ATTRIB and ATTDEF --------------------------------------------------------------------------

TEST(Attributes, AttribValues) {
  // The insertion point has no group 30, so its z is 0, while the alignment point gives all three
  // values. Both angles are in degrees in the file and in radians in the entity.
  auto a = read_record_with(read_attrib, {{1, "value"},
                                          {2, "TAG"},
                                          {7, "Romans"},
                                          {10, "1"},
                                          {20, "2"},
                                          {11, "3"},
                                          {21, "4"},
                                          {31, "5"},
                                          {40, "3.5"},
                                          {41, "0.8"},
                                          {50, "45"},
                                          {51, "15"},
                                          {8, "A"},
                                          {62, "2"}});
  EXPECT_EQ(a->value, "value");
  EXPECT_EQ(a->tag, "TAG");
  EXPECT_EQ(a->style.view(), "Romans");
  EXPECT_EQ(a->insertion_point, (Vector3{1, 2, 0}));
  EXPECT_EQ(a->alignment_point, (Vector3{3, 4, 5}));
  EXPECT_EQ(a->height, 3.5);
  EXPECT_EQ(a->width_factor, 0.8);
  EXPECT_EQ(a->rotation, 0.7853981633974483);
  EXPECT_DOUBLE_EQ(a->oblique_angle, 15 * std::numbers::pi / 180);
  EXPECT_EQ(a->common.layer.view(), "A");
  EXPECT_EQ(a->common.color, Color::index(2));
  auto defaults = read_record_with(read_attrib, {});
  // An attribute without group 40 has the height 2.5; for a definition the value is 0, as a later
  // test shows.
  EXPECT_EQ(defaults->height, 2.5);
}

TEST(Attributes, LockPositionFromTheSecond280) {
  // Group 280 can come twice in the record, and only the second one is the lock. A single 280 is
  // the first, so even the value 1 leaves the position unlocked.
  EXPECT_TRUE(read_record_with(read_attrib, {{280, "0"}, {280, "1"}})->lock_position);
  EXPECT_FALSE(read_record_with(read_attrib, {{280, "1"}})->lock_position);
}

TEST(Attributes, Flags) {
  // 9 is 1 + 8, invisible and preset; 144 is 16 + 128. Together the two values check that set bits
  // reach their own field and no other.
  auto a = read_record_with(read_attrib, {{70, "9"}});
  EXPECT_TRUE(a->invisible && a->preset);
  EXPECT_FALSE(a->constant || a->verify || a->flag_16 || a->flag_128);
  auto b = read_record_with(read_attrib, {{70, "144"}});
  EXPECT_TRUE(b->flag_16 && b->flag_128);
  EXPECT_FALSE(b->invisible || b->constant || b->verify || b->preset);
}

TEST(Attributes, Group71ByMarker) {
  // The latest marker decides what group 71 means. Before any marker it holds the generation
  // flags; after AcDbXrecord it holds the multiline kind and leaves the flags at 0. After
  // AcDbAttribute alone it does not set the multiline kind.
  auto before = read_record_with(read_attrib, {{71, "2"}, {100, "AcDbAttribute"}});
  EXPECT_EQ(before->generation_flags, 2);
  EXPECT_EQ(before->multiline_kind, std::nullopt);
  auto after = read_record_with(read_attrib, {{100, "AcDbAttribute"}, {100, "AcDbXrecord"}, {71, "2"}});
  EXPECT_EQ(after->multiline_kind, 2);
  EXPECT_EQ(after->generation_flags, 0);
  auto other = read_record_with(read_attrib, {{100, "AcDbAttribute"}, {71, "3"}});
  EXPECT_EQ(other->multiline_kind, std::nullopt);
}

TEST(Attributes, NormalOfAttributesAndDefinitions) {
  const std::vector<std::pair<int, std::string>> pairs{{210, "0"}, {220, "0"}, {230, "-1"}};
  EXPECT_EQ(read_record_with(read_attrib, pairs)->normal, (Vector3{0, 0, -1}));
  EXPECT_EQ(read_record_with(read_attdef, pairs)->normal, (Vector3{0, 0, -1}));
  EXPECT_EQ(read_record_with(read_attrib, {})->normal, (Vector3{0, 0, 1}));
}

TEST(Attributes, JustificationsOutOfRangeAreZero) {
  // Values outside the range fall back to 0 and are not clamped: 7 becomes 0, not 5. The second
  // record shows that 5 and 3 are still accepted.
  auto a = read_record_with(read_attrib, {{72, "7"}, {74, "-1"}});
  EXPECT_EQ(a->horizontal_alignment, 0);
  EXPECT_EQ(a->vertical_alignment, 0);
  auto b = read_record_with(read_attrib, {{72, "5"}, {74, "3"}});
  EXPECT_EQ(b->horizontal_alignment, 5);
  EXPECT_EQ(b->vertical_alignment, 3);
}

TEST(Attributes, EmbeddedTextReplacesTheValue) {
  // After the 101 marker the pairs belong to the embedded text. Its groups 1 and 3 are joined in
  // file order and replace "short", and its group 10 must not move the attribute. The extended
  // data from 1001 on belongs to the attribute again and is kept.
  auto a = read_record_with(read_attrib, {{1, "short"}, {101, "Embedded Object"}, {10, "9"}, {1, "first "},
                                          {3, "second"}, {1001, "APP"}, {1000, "x"}});
  EXPECT_EQ(a->value, "first second");
  EXPECT_EQ(a->insertion_point, (Vector3{}));
  EXPECT_EQ(a->common.extra().extended_data.records.size(), 1u);
  // An embedded object without text does not clear the value read before it.
  auto empty = read_record_with(read_attrib, {{1, "kept"}, {101, "Embedded Object"}, {70, "1"}});
  EXPECT_EQ(empty->value, "kept");
}

TEST(Attributes, AttdefValues) {
  // Group 3 is the prompt here, and the second 280 is the lock as in ATTRIB. The true colour 255
  // is blue and wins although group 62 comes after it.
  auto d = read_record_with(read_attdef, {{1, "default"},
                                          {2, "TAG"},
                                          {3, "Prompt?"},
                                          {10, "1"},
                                          {20, "2"},
                                          {50, "45"},
                                          {280, "0"},
                                          {280, "1"},
                                          {420, "255"},
                                          {62, "1"},
                                          {8, "D"}});
  EXPECT_EQ(d->default_value, "default");
  EXPECT_EQ(d->tag, "TAG");
  EXPECT_EQ(d->prompt, "Prompt?");
  EXPECT_EQ(d->insertion_point, (Vector3{1, 2, 0}));
  EXPECT_EQ(d->rotation, 0.7853981633974483);
  EXPECT_TRUE(d->lock_position);
  EXPECT_EQ(d->common.color, Color::rgb(0, 0, 255));
  EXPECT_EQ(d->common.layer.view(), "D");
  EXPECT_EQ(read_record_with(read_attdef, {})->height, 0.0);
  auto embedded = read_record_with(read_attdef, {{1, "x"}, {101, "Embedded Object"}, {1, "long text"}});
  EXPECT_EQ(embedded->default_value, "long text");
}

// A definition hidden or styled in the file shows so after the read.
TEST(Attributes, AttdefReadsFlagsStyleJustificationAndWeight) {
  // Flag value 3 is 1 + 2, invisible and constant.
  auto d = read_record_with(read_attdef, {{70, "3"},
                                          {7, "Romans"},
                                          {72, "4"},
                                          {74, "2"},
                                          {370, "50"},
                                          {11, "5"},
                                          {21, "6"},
                                          {41, "0.5"},
                                          {51, "10"}});
  EXPECT_TRUE(d->invisible);
  EXPECT_TRUE(d->constant);
  EXPECT_EQ(d->style.view(), "Romans");
  EXPECT_EQ(d->horizontal_alignment, 4);
  EXPECT_EQ(d->vertical_alignment, 2);
  EXPECT_EQ(d->common.line_weight, LineWeight::from_number(50));
  EXPECT_EQ(d->alignment_point, (Vector3{5, 6, 0}));
  EXPECT_EQ(d->width_factor, 0.5);
  EXPECT_GT(d->oblique_angle, 0.0);
  // The general question must give the same answer as the flag field, so that code which does not
  // know the entity's kind hides the definition too.
  EXPECT_TRUE(d->is_invisible());
}

}  // namespace
}  // namespace zaruziru::entity_test
