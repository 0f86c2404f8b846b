/*
 * Builds small drawings in memory and checks which entities a walk through nested block references
 * hands to a visitor, in what order and with what context. WalkFixture ties a document to a walk
 * setup, and each walk starts from a reference that is passed in directly and never added to the
 * document. The later tests ask whether a block reaches a hatch: one block at a time with a memo
 * owned by the caller, for all block records at once, and by name through BlockCache. Blocks are
 * added before the entities that go into them.
 */
#include <gtest/gtest.h>

#include <tbb/global_control.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "convert_test_support.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/convert/entity_walker.hpp"

namespace vorn::convert {
namespace {

using namespace zaruziru;

// Records what the walk hands over.
struct RecordingVisitor {
  // Grows in step with contexts: entry i of both vectors comes from the same visit.
  std::vector<Handle> handles;
  std::vector<EntityWalkContext> contexts;
  void visit(const AnyEntity& entity, const EntityWalkContext& context) {
    handles.push_back(entity.handle());
    contexts.push_back(context);
  }
};

// The setup holds the address of the document beside it, so a copied fixture would still walk the
// document of the fixture it was copied from.
struct WalkFixture {
  Document document;
  EntityWalkSetup setup;
  WalkFixture() { setup.document = &document; }

  // Each call uses a new visitor, so a test can walk, change the drawing and walk again without
  // mixing the results.
  RecordingVisitor walk(const Insert& insert) {
    RecordingVisitor visitor;
    EntityWalk walk(setup, visitor);
    // The handle passed here is what the contexts report as root_insert. A reference built in a
    // test gets no allocated handle, so a test that depends on it must set one.
    walk.walk_reference(insert, insert.handle());
    return visitor;
  }
};

TEST(EntityWalker, a_block_inserting_itself_visits_its_entities_once) {
  WalkFixture f;
  test::add_block(f.document, "A");
  const Handle line = test::add_to_block(f.document, "A", Line({0, 0, 0}, {1, 0, 0}));
  // If the check for a block already being walked compared names exactly, "a" would pass as a new
  // block and the line would be visited twice.
  test::add_to_block(f.document, "A", Insert("a", {5, 0, 0}));  // another letter case
  const auto visitor = f.walk(Insert("A", {0, 0, 0}));
  EXPECT_EQ(visitor.handles, std::vector<Handle>{line});
}

TEST(EntityWalker, two_blocks_inserting_each_other_are_each_walked_once) {
  WalkFixture f;
  test::add_block(f.document, "A");
  test::add_block(f.document, "B");
  const Handle a_line = test::add_to_block(f.document, "A", Line({0, 0, 0}, {1, 0, 0}));
  test::add_to_block(f.document, "A", Insert("B", {0, 0, 0}));
  const Handle b_line = test::add_to_block(f.document, "B", Line({0, 0, 0}, {2, 0, 0}));
  test::add_to_block(f.document, "B", Insert("A", {0, 0, 0}));
  const auto visitor = f.walk(Insert("A", {0, 0, 0}));
  // A gives its line, then its reference leads into B, which gives the second line. B's reference
  // back to A adds nothing because A is still being walked. The references themselves are not
  // reported.
  EXPECT_EQ(visitor.handles, (std::vector<Handle>{a_line, b_line}));
}

TEST(EntityWalker, nesting_stops_below_thirty_two_levels) {
  WalkFixture f;
  // The chain of 40 is longer than the limit, so the walk is ended by the limit and not by running
  // out of blocks.
  for (int i = 0; i < 40; ++i) test::add_block(f.document, "B" + std::to_string(i));
  for (int i = 0; i < 40; ++i) {
    test::add_to_block(f.document, "B" + std::to_string(i), Line({0, 0, 0}, {1, 0, 0}));
    if (i + 1 < 40) test::add_to_block(f.document, "B" + std::to_string(i), Insert("B" + std::to_string(i + 1), {0, 0, 0}));
  }
  const auto visitor = f.walk(Insert("B0", {0, 0, 0}));
  // One line per level: B0 to B31 give 32 lines, and the reference to B32 inside B31 is not
  // followed.
  EXPECT_EQ(visitor.handles.size(), 32u);
  EXPECT_EQ(visitor.contexts.back().nesting_depth, 32u);
}

TEST(EntityWalker, a_minsert_walks_its_grid_rows_outer_columns_inner) {
  WalkFixture f;
  test::add_block(f.document, "G");
  test::add_to_block(f.document, "G", Point({0, 0, 0}));
  Insert grid("G", {0, 0, 0});
  grid.row_count = 3;
  grid.column_count = 2;
  grid.row_spacing = 10;
  grid.column_spacing = 1;
  const auto visitor = f.walk(grid);
  ASSERT_EQ(visitor.contexts.size(), 6u);
  // Visit i falls in column i % 2 and row i / 2. For i = 3 that is column 1, row 1, so the offset
  // is (1 * 1, 1 * 10) = (1, 10).
  const std::array<std::array<double, 2>, 6> expected{{{0, 0}, {1, 0}, {0, 10}, {1, 10}, {0, 20}, {1, 20}}};
  for (std::size_t i = 0; i < 6; ++i) {
    const Vector3 p = visitor.contexts[i].transform.transform_point({0, 0, 0});
    EXPECT_EQ(p.x, expected[i][0]);
    EXPECT_EQ(p.y, expected[i][1]);
  }
  // A count of zero leaves no cells at all; it is not raised to a single row.
  grid.row_count = 0;
  EXPECT_TRUE(f.walk(grid).handles.empty());
}

TEST(EntityWalker, hidden_entities_and_attribute_definitions_inside_a_block_are_skipped) {
  WalkFixture f;
  Layer frozen("F");
  frozen.frozen = true;
  frozen.handle = f.document.allocate_handle();
  (void)f.document.layers.add(frozen);
  test::add_block(f.document, "H");
  Line hidden({0, 0, 0}, {1, 0, 0});
  hidden.common.layer = "F";
  test::add_to_block(f.document, "H", hidden);
  test::add_to_block(f.document, "H", AttributeDefinition("TAG", "prompt", "value"));
  const Handle shown = test::add_to_block(f.document, "H", Line({0, 0, 0}, {2, 0, 0}));
  EXPECT_EQ(f.walk(Insert("H", {0, 0, 0})).handles, std::vector<Handle>{shown});
  // The frozen layer now belongs to the reference, which also hides the line that was shown in the
  // walk before.
  Insert on_frozen("H", {0, 0, 0});
  on_frozen.common.layer = "F";
  EXPECT_TRUE(f.walk(on_frozen).handles.empty());
}

TEST(EntityWalker, draw_depth_of_nested_levels) {
  WalkFixture f;
  test::add_block(f.document, "Outer");
  test::add_block(f.document, "Inner");
  for (int i = 0; i < 3; ++i) test::add_to_block(f.document, "Inner", Point({0, 0, 0}));
  Insert inner("Inner", {0, 0, 0});
  const Handle inner_handle = test::add_to_block(f.document, "Outer", inner);
  // A reference to a name without a block record is passed over, so the three contexts below come
  // from the points in Inner alone.
  test::add_to_block(f.document, "Outer", Insert("Missing", {0, 0, 0}));
  Insert outer("Outer", {0, 0, 0});
  // The outer reference is not in the document, so its handle is set by hand to match its key in
  // the draw order map.
  outer.set_handle(Handle{0x500});
  DrawOrderMap order{{Handle{0x500}, {0.5f, 0.25f}}, {inner_handle, {1.0f, 1.0f}}};
  // The setup keeps only a pointer, so the map must live until the walk has returned.
  f.setup.draw_order = &order;
  const auto visitor = f.walk(outer);
  ASSERT_EQ(visitor.contexts.size(), 3u);
  // The expected base equals 0.5 + 0.25 * 1.0 = 0.75, from the outer and inner entries of the map.
  // The numbers here are exact in binary, so they can be compared without a tolerance.
  EXPECT_EQ(visitor.contexts[0].depth_base, 0.75f);
  EXPECT_EQ(visitor.contexts[0].depth_span, 0.0625f);
  // The points sit in Inner, yet the root is the outermost reference and not the one that places
  // them directly.
  EXPECT_EQ(visitor.contexts[0].root_insert, Handle{0x500});
}

TEST(EntityWalker, a_two_point_xclip_becomes_a_rectangle_at_every_level_below) {
  WalkFixture f;
  test::add_block(f.document, "C");
  test::add_block(f.document, "D");
  test::add_to_block(f.document, "C", Insert("D", {0, 0, 0}));
  // The only line is one level below the clipped reference, so the clip has to be carried down
  // through C into D.
  test::add_to_block(f.document, "D", Line({0, 0, 0}, {1, 0, 0}));
  SpatialFilter filter;
  filter.handle = f.document.allocate_handle();
  // Two points are opposite corners. (1, 1) and (4, 3) become the four corners (1, 1), (4, 1), (4,
  // 3), (1, 3), in that order.
  filter.boundary = {{1, 1}, {4, 3}};
  f.document.insert_object(filter);
  Dictionary acad_filter;
  acad_filter.handle = f.document.allocate_handle();
  acad_filter.add_entry("SPATIAL", filter.handle);
  f.document.insert_object(acad_filter);
  Dictionary xdict;
  xdict.handle = f.document.allocate_handle();
  xdict.add_entry("ACAD_FILTER", acad_filter.handle);
  f.document.insert_object(xdict);
  Insert clipped("C", {0, 0, 0});
  // The filter is found in steps: the reference's extension dictionary, its ACAD_FILTER entry,
  // then the SPATIAL entry of that dictionary.
  clipped.common.extra_mut().xdictionary_handle = xdict.handle;
  const auto visitor = f.walk(clipped);
  ASSERT_EQ(visitor.contexts.size(), 1u);
  ASSERT_EQ(visitor.contexts[0].clip_polygons.size(), 1u);
  EXPECT_EQ(visitor.contexts[0].clip_polygons[0], (ClipPolygon{{1, 1}, {4, 1}, {4, 3}, {1, 3}}));

  // Entry names are compared exactly; a disabled filter clips nothing.
  auto* dict = f.document.get_object_as_mut<Dictionary>(xdict.handle);
  dict->entries[0].name = "acad_filter";
  EXPECT_TRUE(f.walk(clipped).contexts[0].clip_polygons.empty());
  // The right name is put back first, so that only the disabled filter can explain the empty clip
  // list in the next check.
  dict->entries[0].name = "ACAD_FILTER";
  f.document.get_object_as_mut<SpatialFilter>(filter.handle)->display_boundary = false;
  EXPECT_TRUE(f.walk(clipped).contexts[0].clip_polygons.empty());
}

TEST(EntityWalker, byblock_content_takes_the_reference_colour) {
  WalkFixture f;
  test::add_block(f.document, "Inner");
  test::add_block(f.document, "Outer");
  Line line({0, 0, 0}, {1, 0, 0});
  line.common.color = Color::by_block();
  test::add_to_block(f.document, "Inner", line);
  Insert inner("Inner", {0, 0, 0});
  // The inner reference is by block as well, so the colour must pass through two levels: line to
  // inner, inner to outer, which has index 1.
  inner.common.color = Color::by_block();
  test::add_to_block(f.document, "Outer", inner);
  Insert outer("Outer", {0, 0, 0});
  outer.common.color = Color::index(1);
  const auto visitor = f.walk(outer);
  ASSERT_EQ(visitor.contexts.size(), 1u);
  // The visitor keeps handles and not entities, so the line is looked up again in the document.
  const auto style = walked_entity_style(visitor.contexts[0], f.document, *f.document.get_entity(visitor.handles[0]));
  EXPECT_EQ(style.color, (Rgba{1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(style.aci, 1);
}

TEST(EntityWalker, a_multileader_block_content_of_zero_scale_is_walked_at_the_smallest_scale) {
  Document document;
  test::add_block(document, "Content");
  MultiLeader leader;
  leader.content_type = 1;
  leader.context.has_block = true;
  leader.block_content = document.block_records.get("Content")->handle;
  leader.block_content_scale = {0, 2, 1};
  const auto insert = multileader_content_insert(document, leader);
  ASSERT_TRUE(insert);
  // Only the zero is replaced. A scale of exactly zero would make the reference's transform
  // impossible to invert.
  EXPECT_EQ(insert->x_scale, 1e-12);
  EXPECT_EQ(insert->y_scale, 2.0);
}

TEST(BlockHatchTest, answers_are_memoised_and_cycles_end) {
  Document document;
  test::add_block(document, "Lines");
  test::add_to_block(document, "Lines", Line({0, 0, 0}, {1, 0, 0}));
  test::add_block(document, "A");
  test::add_block(document, "B");
  test::add_to_block(document, "A", Insert("B", {0, 0, 0}));
  test::add_to_block(document, "B", Insert("A", {0, 0, 0}));
  test::add_block(document, "Self");
  test::add_to_block(document, "Self", Insert("Self", {0, 0, 0}));
  // The hatch comes after the reference to itself, so meeting the loop must not settle the answer
  // before the rest of the block is read.
  test::add_to_block(document, "Self", Hatch());
  std::unordered_map<std::string, bool> memo;
  EXPECT_FALSE(block_holds_hatch(document, "Lines", memo));
  // Answers of false are kept too, not only those of true.
  EXPECT_EQ(memo.at("Lines"), false);
  EXPECT_FALSE(block_holds_hatch(document, "A", memo));
  // B read A while A was being walked; A's answer, false, reaches everything B reaches.
  EXPECT_EQ(memo.count("B"), 1u);
  EXPECT_TRUE(block_holds_hatch(document, "Self", memo));
  EXPECT_TRUE(block_holds_hatch(document, "self", memo));
  // The memo is keyed by the name as it was asked for, so another spelling gets an entry of its
  // own.
  EXPECT_EQ(memo.count("self"), 1u);
}

// One memo serves many walks (every dimension of a build): what it keeps does not depend on which
// block was asked about first.
TEST(BlockHatchTest, a_shared_memo_gives_each_block_its_own_answer_in_any_order) {
  Document document;
  // P places Q and holds a hatch after it; Q places P back.
  test::add_block(document, "P");
  test::add_block(document, "Q");
  test::add_to_block(document, "P", Insert("Q", {0, 0, 0}));
  // The order matters. Asked about P first, the walk enters Q and meets P again before this hatch
  // has been seen. Keeping false for Q at that moment would be wrong, since Q reaches the hatch
  // through P.
  test::add_to_block(document, "P", Hatch());
  test::add_to_block(document, "Q", Insert("P", {0, 0, 0}));
  // R places P and Q; S has nothing but lines.
  test::add_block(document, "R");
  test::add_to_block(document, "R", Insert("P", {0, 0, 0}));
  test::add_to_block(document, "R", Insert("Q", {0, 0, 0}));
  test::add_block(document, "S");
  test::add_to_block(document, "S", Line({0, 0, 0}, {1, 0, 0}));
  const std::vector<std::string> names{"P", "Q", "R", "S"};
  std::map<std::string, bool> alone;
  for (const std::string& name : names) {
    // A new memo for each name gives an answer that no earlier question can have influenced; the
    // shared memos are measured against it.
    std::unordered_map<std::string, bool> fresh;
    alone[name] = block_holds_hatch(document, name, fresh);
  }
  EXPECT_TRUE(alone["P"]);
  EXPECT_TRUE(alone["Q"]);
  EXPECT_TRUE(alone["R"]);
  EXPECT_FALSE(alone["S"]);
  std::vector<std::string> order = names;
  // next_permutation reaches all 24 orders only when it starts from the sorted one.
  std::sort(order.begin(), order.end());
  do {
    std::unordered_map<std::string, bool> shared;
    for (const std::string& name : order) EXPECT_EQ(block_holds_hatch(document, name, shared), alone[name]) << name;
    // Checks everything the memo kept, including answers stored on the way to another block.
    for (const auto& [name, answer] : shared) EXPECT_EQ(answer, alone[name]) << "kept for " << name;
  } while (std::next_permutation(order.begin(), order.end()));
}

// The answers for all blocks at once are the walk's answer for each block, on one thread or many:
// blocks in loops, a block placing itself, names of no block, names spelt in another case, a hatch
// reached through a dimension's block, a multileader's content and a block missing from the table.
TEST(BlockHatchTest, the_answers_for_every_block_at_once_are_the_walk_of_each) {
  Document document;
  const auto block = [&](const std::string& name) { test::add_block(document, name); };
  // All blocks are added before any content, so the references below can point forward and back,
  // and the leader can take the handle of Content.
  for (const char* name : {"Fill", "Lines", "A", "B", "C", "Self", "Gone", "Dim", "DimBlock", "Leader", "Content", "Top",
                           "Case", "Loop1", "Loop2", "Loop3", "Empty"})
    block(name);
  test::add_to_block(document, "Fill", Hatch());
  test::add_to_block(document, "Lines", Line({0, 0, 0}, {1, 0, 0}));
  // A and B place each other, and B places C, which places the hatch.
  test::add_to_block(document, "A", Insert("B", {0, 0, 0}));
  test::add_to_block(document, "B", Insert("A", {0, 0, 0}));
  test::add_to_block(document, "B", Insert("C", {0, 0, 0}));
  test::add_to_block(document, "C", Insert("fill", {0, 0, 0}));
  test::add_to_block(document, "Self", Insert("Self", {0, 0, 0}));
  test::add_to_block(document, "Self", Line({0, 0, 0}, {1, 0, 0}));
  test::add_to_block(document, "Gone", Insert("NoSuchBlock", {0, 0, 0}));
  test::add_to_block(document, "DimBlock", Insert("FILL", {0, 0, 0}));
  AlignedDimension aligned({0, 0, 0}, {1, 0, 0});
  // A dimension names its block in a field of its own, so this link is found without any insert.
  aligned.block_name = "DimBlock";
  test::add_to_block(document, "Dim", Dimension(aligned));
  test::add_to_block(document, "Content", Hatch());
  MultiLeader leader;
  leader.content_type = 1;
  leader.context.has_block = true;
  leader.block_content = document.block_records.get("Content")->handle;
  test::add_to_block(document, "Leader", leader);
  // The first reference leads to no hatch and the second does, so one false answer must not end
  // the search.
  test::add_to_block(document, "Top", Insert("Gone", {0, 0, 0}));
  test::add_to_block(document, "Top", Insert("Leader", {0, 0, 0}));
  test::add_to_block(document, "Case", Insert("lines", {0, 0, 0}));
  // A loop of three without a hatch, one of them placing a block with lines.
  test::add_to_block(document, "Loop1", Insert("Loop2", {0, 0, 0}));
  test::add_to_block(document, "Loop2", Insert("Loop3", {0, 0, 0}));
  test::add_to_block(document, "Loop3", Insert("Loop1", {0, 0, 0}));
  // Case places "lines", so the loop also leads out to a block without a hatch, and its three
  // members must still agree on false.
  test::add_to_block(document, "Loop3", Insert("Case", {0, 0, 0}));

  const std::vector<BlockRecord>& records = document.block_records.entries();
  std::vector<std::uint8_t> walked;
  // Entry i of walked belongs to record i, the same order in which the answers for all blocks are
  // compared below.
  for (const BlockRecord& record : records) {
    std::unordered_map<std::string, bool> fresh;
    walked.push_back(block_holds_hatch(document, record.name, fresh) ? 1 : 0);
  }
  const std::map<std::string, bool> expected{{"Fill", true},  {"Lines", false},   {"A", true},      {"B", true},
                                             {"C", true},     {"Self", false},    {"Gone", false},  {"Dim", true},
                                             {"DimBlock", true}, {"Leader", true}, {"Content", true}, {"Top", true},
                                             {"Case", false}, {"Loop1", false},   {"Loop2", false}, {"Loop3", false},
                                             {"Empty", false}};
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto known = expected.find(records[i].name);
    // Records with names not in the table are passed over here, but they still count in the
    // comparison of the whole vector below.
    if (known != expected.end()) EXPECT_EQ(walked[i] != 0, known->second) << records[i].name;
  }
  for (const int threads : {1, 4}) {
    // The limit ends with each pass of the loop, so the limit of one thread is gone before the
    // limit of four is set.
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    EXPECT_EQ(blocks_holding_hatches(document), walked) << threads << " threads";
  }
  // The cache answers by name as the document finds it, in any case, and no for a name of no block.
  BlockCache cache;
  // "a" finds block A, whose hatch lies three references away: A to B, B to C, C to Fill.
  EXPECT_TRUE(cache.holds_hatch(document, "a"));
  EXPECT_FALSE(cache.holds_hatch(document, "LOOP2"));
  EXPECT_FALSE(cache.holds_hatch(document, "NoSuchBlock"));
  EXPECT_TRUE(cache.holds_hatch(document, "top"));
}

}  // namespace
}  // namespace vorn::convert
