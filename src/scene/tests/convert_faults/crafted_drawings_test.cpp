// Drawings made to hurt the conversion: blocks that contain themselves through dimensions and
// tables, references that fan out exponentially, grids of billions of cells, proxy graphics of a
// million commands and tables of many merged cells. Each must finish quickly, in bounded memory,
// and still draw something sensible.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "scene/tests/convert_parts/convert_test_support.hpp"
#include "entities/dimension/dimension_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "entities/table/table_layout.hpp"
#include "entities/text_support/drawn_text.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/convert/entity_walker.hpp"
#include "scene/convert/proxy_graphics.hpp"
#include "scene/convert/walker_support.hpp"
#include "scene/mod/hatch_model_build.hpp"
#include "scene/mod/scene_preparation.hpp"

namespace vorn::convert {
namespace {

using namespace zaruziru;
using Clock = std::chrono::steady_clock;

// Generous for the sanitizer build on a busy two-core machine; the unmended faults take minutes or
// never end.
constexpr auto kTimeLimit = std::chrono::seconds(20);

ConvertParams fault_params(const Document& document) {
  ConvertParams params;
  params.document = &document;
  return params;
}

std::size_t point_count(const std::vector<WireModel>& items) {
  std::size_t n = 0;
  for (const auto& wire : items) n += wire.points.size() + wire.fill_tris.size();
  return n;
}

bool all_finite_or_breaks(const std::vector<WireModel>& items) {
  for (const auto& wire : items) {
    for (const auto& p : wire.points) {
      if (std::isnan(p[0]) && std::isnan(p[1]) && std::isnan(p[2])) continue;
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return false;
    }
  }
  return true;
}

// A block of one diagonal line placed in a square grid.
Insert cell_grid(Document& document, Handle handle, std::uint16_t cells, double spacing) {
  test::add_block(document, "CELL");
  test::add_to_block(document, "CELL", Line({0, 0, 0}, {1, 1, 0}));
  Insert grid("CELL", {0, 0, 0});
  grid.set_handle(handle);
  grid.row_count = cells;
  grid.column_count = cells;
  grid.row_spacing = spacing;
  grid.column_spacing = spacing;
  return grid;
}

// Ten blocks, each placing the next ten times: the innermost line would be drawn 10^10 times.
TEST(CraftedDrawings, exponential_nesting_draws_the_box_of_the_reference) {
  Document document;
  const int levels = 10;
  for (int level = 0; level <= levels; ++level) test::add_block(document, "L" + std::to_string(level));
  test::add_to_block(document, "L" + std::to_string(levels), Line({0, 0, 0}, {1, 0, 0}));
  for (int level = 0; level < levels; ++level) {
    for (int copy = 0; copy < 10; ++copy) {
      test::add_to_block(document, "L" + std::to_string(level),
                         Insert("L" + std::to_string(level + 1), {static_cast<double>(copy) * 0.1, 0, 0}));
    }
  }
  Insert top("L0", {0, 0, 0});
  top.set_handle(Handle{0x77});
  ConvertParams params = fault_params(document);
  params.instance_budget = 20'000;  // keeps the sanitizer run short; the rule is the same at two million
  const auto start = Clock::now();
  const auto items = convert_entity(params, top);
  EXPECT_LT(Clock::now() - start, kTimeLimit);
  ASSERT_FALSE(items.empty());
  // The box outline (five points) and the insertion marker.
  EXPECT_EQ(items.front().points.size(), 5u);
  EXPECT_EQ(items.front().name, "119");
  EXPECT_NEAR(items.front().points[0][0], 0.0f, 1e-5f);
  EXPECT_NEAR(items.front().points[2][0], 10.0f, 1e-4f);  // nine levels of 0.9 and the line
}

// A grid of 65,535 x 65,535 cells keeps its rows, columns and spacing; the budget ends it.
TEST(CraftedDrawings, a_grid_of_billions_of_cells_draws_its_box) {
  Document document;
  const Insert grid = cell_grid(document, Handle{0x78}, 65535, 2.0);
  ConvertParams params = fault_params(document);
  params.instance_budget = 20'000;
  const auto start = Clock::now();
  const auto items = convert_entity(params, grid);
  EXPECT_LT(Clock::now() - start, kTimeLimit);
  ASSERT_FALSE(items.empty());
  ASSERT_EQ(items.front().points.size(), 5u);
  EXPECT_NEAR(items.front().points[2][0], 65534.0f * 2.0f + 1.0f, 1.0f);
  EXPECT_NEAR(items.front().points[2][1], 65534.0f * 2.0f + 1.0f, 1.0f);
  EXPECT_LT(point_count(items), 100u);
}

// The first cell lies outside the view; later cells inside it must still be drawn.
TEST(CraftedDrawings, a_grid_is_culled_by_the_union_of_its_cells) {
  Document document;
  const Insert grid = cell_grid(document, Handle{0x79}, 4, 10.0);
  ConvertParams params = fault_params(document);
  struct Case {
    ViewRect view;
    bool drawn;
  };
  const Case cases[] = {
      {{25, 25, 40, 40}, true},  // the last cell only
      {{100, 100, 110, 110}, false},
  };
  for (const auto& c : cases) {
    params.view_clip = c.view;
    const auto items = convert_entity(params, grid);
    std::size_t lines = 0;
    for (const auto& wire : items) lines += wire.points.size();
    EXPECT_EQ(lines > 0, c.drawn) << c.view[0];
  }
}

// A dimension whose block holds a dimension whose block holds the first one again, and a chain of
// forty dimension blocks each holding the next.
TEST(CraftedDrawings, dimension_blocks_containing_themselves_end) {
  Document document;
  test::add_block(document, "*D1");
  test::add_block(document, "*D2");
  AlignedDimension first({0, 0, 0}, {1, 0, 0});
  first.block_name = "*D1";
  AlignedDimension second({0, 0, 0}, {2, 0, 0});
  second.block_name = "*D2";
  test::add_to_block(document, "*D1", Dimension(second));
  test::add_to_block(document, "*D1", Line({0, 0, 0}, {1, 1, 0}));
  test::add_to_block(document, "*D2", Dimension(first));
  test::add_to_block(document, "*D2", Line({0, 0, 0}, {2, 2, 0}));

  const int chain = 40;
  for (int i = 0; i < chain; ++i) test::add_block(document, "*C" + std::to_string(i));
  for (int i = 0; i < chain; ++i) {
    AlignedDimension next({0, 0, 0}, {1, 0, 0});
    next.block_name = "*C" + std::to_string(i + 1 < chain ? i + 1 : 0);
    test::add_to_block(document, "*C" + std::to_string(i), Dimension(next));
    // Two of each, so that drawing a nested block twice would double the lines.
    test::add_to_block(document, "*C" + std::to_string(i), Dimension(next));
    test::add_to_block(document, "*C" + std::to_string(i), Line({0, 0, 0}, {1, 0, 0}));
  }
  ConvertParams params = fault_params(document);
  params.visit_budget = 5'000;  // shared by every nested block walk of one conversion
  const auto start = Clock::now();
  const auto items = convert_entity(params, Dimension(first));
  EXPECT_FALSE(items.empty());
  AlignedDimension top({0, 0, 0}, {1, 0, 0});
  top.block_name = "*C0";
  // 2^32 walks without the depth rule and the refusal of repeated names.
  const auto chained = convert_entity(params, Dimension(top));
  EXPECT_FALSE(chained.empty());
  EXPECT_LT(Clock::now() - start, kTimeLimit);
}

// A table whose block holds the table itself.
TEST(CraftedDrawings, a_table_block_holding_its_table_ends) {
  Document document;
  const Handle block = test::add_block(document, "*T1");
  TableEntity table({0, 0, 0}, 2, 2);
  table.owner_block_handle = block;
  test::add_to_block(document, "*T1", Line({0, 0, 0}, {3, 0, 0}));
  test::add_to_block(document, "*T1", table);
  const ConvertParams params = fault_params(document);
  const auto start = Clock::now();
  const auto items = convert_entity(params, table);
  EXPECT_LT(Clock::now() - start, kTimeLimit);
  EXPECT_FALSE(items.empty());
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put_f64(std::vector<std::uint8_t>& out, double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// A million full-circle arc commands (each 65 points, at most 513 a command): the entity's point
// budget ends the decoding long before the stream does.
TEST(CraftedDrawings, proxy_graphics_of_a_million_commands_stop_at_the_budget) {
  constexpr std::uint32_t commands = kMaxProxyCommands;
  const std::uint32_t command_size = 8 + 3 * 8 + 8 + 3 * 8 + 3 * 8 + 8;
  std::vector<std::uint8_t> command;
  put_u32(command, command_size);
  put_u32(command, 4);
  for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 6.283185307179586}) put_f64(command, v);
  std::vector<std::uint8_t> bytes;
  put_u32(bytes, 8 + commands * command_size);
  put_u32(bytes, commands);
  bytes.resize(8 + std::size_t{commands} * command_size);
  for (std::size_t at = 8; at < bytes.size(); at += command_size) std::memcpy(bytes.data() + at, command.data(), command_size);
  const auto start = Clock::now();
  const ProxyGraphics graphics = proxy_graphics_primitives(bytes);
  EXPECT_LT(Clock::now() - start, kTimeLimit);
  std::size_t points = 0;
  for (const auto& wire : graphics.wires) points += wire.points.size();
  EXPECT_GT(points, 0u);
  EXPECT_LE(points, kProxyPointBudget);
  EXPECT_LT(graphics.wires.size(), std::size_t{commands});

  // One command more than the limit: nothing at all.
  std::vector<std::uint8_t> over(8, 0);
  over[0] = 8;
  const std::uint32_t too_many = kMaxProxyCommands + 1;
  std::memcpy(over.data() + 4, &too_many, 4);
  EXPECT_TRUE(proxy_graphics_primitives(over).wires.empty());
}

// A chain of 100,000 blocks, each bringing in the next through a multileader's block content or a
// table's block, in turn, the last holding a hatch: asking whether the first holds a hatch and
// converting a multileader and a table that name the first finish without stack in proportion to
// the chain.
TEST(CraftedDrawings, multileader_and_table_chains_of_a_hundred_thousand_blocks_end) {
  constexpr std::size_t length = 100'000;
  Document document;
  std::vector<Handle> blocks(length);
  for (std::size_t i = 0; i < length; ++i) blocks[i] = test::add_block(document, "L" + std::to_string(i));
  const auto leader_to = [](Handle block) {
    MultiLeader leader;
    leader.content_type = 1;
    leader.context.has_block = true;
    leader.block_content = block;
    return leader;
  };
  const auto table_to = [](Handle block) {
    TableEntity table;
    table.owner_block_handle = block;
    return table;
  };
  for (std::size_t i = 0; i + 1 < length; ++i) {
    const std::string name = "L" + std::to_string(i);
    if (i % 2 == 0) test::add_to_block(document, name, leader_to(blocks[i + 1]));
    else test::add_to_block(document, name, table_to(blocks[i + 1]));
  }
  test::add_to_block(document, "L" + std::to_string(length - 1), Hatch());
  ConvertParams params = fault_params(document);
  params.visit_budget = 20'000;
  const auto start = Clock::now();
  std::unordered_map<std::string, bool> memo;
  EXPECT_TRUE(block_holds_hatch(document, "L0", memo));
  (void)convert_entity(params, leader_to(blocks[0]));
  (void)convert_entity(params, table_to(blocks[0]));
  EXPECT_LT(Clock::now() - start, kTimeLimit);
}

MultiLeader leader_with_content(Handle block) {
  MultiLeader leader;
  leader.content_type = 1;
  leader.context.has_block = true;
  leader.block_content = block;
  return leader;
}

TableEntity table_of_block(Handle block) {
  TableEntity table;
  table.owner_block_handle = block;
  return table;
}

// The primitives of a cached block that draw points.
std::size_t drawn_primitives(const CachedBlock& block) {
  std::size_t n = 0;
  for (const auto& entry : block.entries) {
    if (const auto* primitive = std::get_if<BlockPrimitive>(&entry); primitive && !primitive->wire.points.empty()) ++n;
  }
  return n;
}

// Adds a block holding that line, drawn in red.
Handle add_red_line_block(Document& document, const std::string& name, Line line) {
  const Handle block = test::add_block(document, name);
  line.common.color = Color::index(1);
  test::add_to_block(document, name, line);
  return block;
}

bool is_red(const Rgba& color) { return color[0] > 0.9f && color[1] < 0.1f && color[2] < 0.1f; }

// A multileader in the block of a table inside a cached block draws its block content through its
// own converter, in its own colour; the walk of the table's block does not draw that content again.
TEST(CraftedDrawings, a_multileader_in_a_tables_block_draws_its_content_once) {
  Document document;
  const Handle content = add_red_line_block(document, "CONTENT", Line({0, 0, 0}, {1, 1, 0}));
  const Handle cells = test::add_block(document, "CELLS");
  MultiLeader leader = leader_with_content(content);
  leader.block_content_color = Color::index(3);
  test::add_to_block(document, "CELLS", leader);
  test::add_block(document, "HOLDER");
  test::add_to_block(document, "HOLDER", table_of_block(cells));
  BlockConversionSettings settings;
  settings.document = &document;
  const CachedBlock block = convert_block_entities(document, "HOLDER", settings);
  ASSERT_EQ(drawn_primitives(block), 1u);
  for (const auto& entry : block.entries) {
    const auto* primitive = std::get_if<BlockPrimitive>(&entry);
    if (!primitive || primitive->wire.points.empty()) continue;
    const Rgba& color = primitive->wire.color;
    EXPECT_TRUE(color[0] < 0.1f && color[1] > 0.9f && color[2] < 0.1f)
        << "the content takes the multileader's green block-content colour, not the line's red";
  }
}

// A chain whose links are multileader contents, references and table blocks in turn, each block
// drawing a line besides its link. A cached block holding a table draws the levels below it down to
// the first multileader and that multileader's content as deep as a walk nests (with the box of
// each table it meets there), once: a walk of the table's block that also expanded each multileader
// it met drew the content of every one of them, the walks of all the table blocks of the chain
// costing the square of the nesting limit a link.
TEST(CraftedDrawings, tables_in_a_chain_of_multileaders_draw_each_level_once) {
  constexpr std::size_t length = 300;
  Document document;
  std::vector<Handle> blocks(length);
  for (std::size_t i = 0; i < length; ++i) blocks[i] = test::add_block(document, "L" + std::to_string(i));
  for (std::size_t i = 0; i + 1 < length; ++i) {
    const std::string name = "L" + std::to_string(i);
    test::add_to_block(document, name, Line({0, 0, 0}, {1, 0, 0}));
    switch (i % 3) {
      case 0: test::add_to_block(document, name, leader_with_content(blocks[i + 1])); break;
      case 1: test::add_to_block(document, name, Insert("L" + std::to_string(i + 1), {1, 0, 0})); break;
      default: test::add_to_block(document, name, table_of_block(blocks[i + 1])); break;
    }
  }
  BlockConversionSettings settings;
  settings.document = &document;
  // L2 holds a table of L3, whose multileader shows L4 and the levels below it.
  const CachedBlock block = convert_block_entities(document, "L2", settings);
  EXPECT_GE(drawn_primitives(block), kMaxNestingDepth);
  EXPECT_LE(drawn_primitives(block), 2 * kMaxNestingDepth);
}

// The primitives of a cached block drawn in red, and those of any other colour.
std::pair<std::size_t, std::size_t> red_and_other_primitives(const CachedBlock& block) {
  std::pair<std::size_t, std::size_t> counts;
  for (const auto& entry : block.entries) {
    const auto* primitive = std::get_if<BlockPrimitive>(&entry);
    if (!primitive || primitive->wire.points.empty()) continue;
    ++(is_red(primitive->wire.color) ? counts.first : counts.second);
  }
  return counts;
}

// A dimension or a table in the block of a table inside a cached block draws as one placed in a
// cached block directly does, once: the dimension from its definition without its own block (a red
// line), the table through its own block (the red line) without its grid drawn from its data too.
TEST(CraftedDrawings, a_dimension_or_table_in_a_tables_block_is_drawn_once) {
  struct Case {
    const char* name;
    EntityPtr (*placed)(Handle own_block);
  };
  const Case cases[] = {
      {"a dimension",
       [](Handle) -> EntityPtr {
         AlignedDimension aligned({0, 0, 0}, {4, 0, 0});
         aligned.block_name = "*OWN";
         return std::make_shared<Dimension>(aligned);
       }},
      {"a table",
       [](Handle own_block) -> EntityPtr {
         TableEntity table({0, 0, 0}, 1, 1);
         table.columns[0].width = 10.0;
         table.rows[0].height = 5.0;
         table.owner_block_handle = own_block;
         return std::make_shared<TableEntity>(std::move(table));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document;
    const Handle own_block = add_red_line_block(document, "*OWN", Line({0, 0, 0}, {4, 0, 0}));
    const Handle cells = test::add_block(document, "*T1");
    ASSERT_TRUE(document.add_entity_to_block(c.placed(own_block), "*T1"));
    test::add_block(document, "HOLDER");
    test::add_to_block(document, "HOLDER", table_of_block(cells));
    test::add_block(document, "DIRECT");
    ASSERT_TRUE(document.add_entity_to_block(c.placed(own_block), "DIRECT"));
    BlockConversionSettings settings;
    settings.document = &document;
    const auto direct = red_and_other_primitives(convert_block_entities(document, "DIRECT", settings));
    const auto in_table = red_and_other_primitives(convert_block_entities(document, "HOLDER", settings));
    ASSERT_GT(direct.first + direct.second, 0u);
    EXPECT_EQ(in_table, direct);
  }
}

// The red points of a list of wires, run breaks left out.
std::size_t red_points(const std::vector<WireModel>& items) {
  std::size_t n = 0;
  for (const auto& wire : items) {
    if (!is_red(wire.color)) continue;
    for (const auto& p : wire.points) n += std::isnan(p[0]) ? 0 : 1;
  }
  return n;
}

// A table of two cells showing a block, drawn without a table block; the cells give the block's
// attribute a value when it has one.
TableEntity table_of_cell_blocks(Handle cell_block, std::optional<Handle> attribute) {
  TableEntity table({0, 0, 0}, 1, 2);
  for (auto& column : table.columns) column.width = 10.0;
  table.rows[0].height = 5.0;
  for (auto& cell : table.rows[0].cells) {
    CellContent content;
    content.block_handle = cell_block;
    if (attribute) content.attributes.push_back(ContentAttribute{"VALUE", *attribute, 0});
    cell.contents.push_back(content);
  }
  return table;
}

// A table without a block of its own, in a block that a reference places: the blocks of its cells
// come into the reference's cache with the block holding the table, though nothing else places
// them, and are drawn as the cells of the same table in the model space are, with the values the
// cells give their attributes.
TEST(CraftedDrawings, the_cell_blocks_of_a_table_in_a_block_are_drawn_as_in_the_model_space) {
  for (const bool with_attribute : {false, true}) {
    SCOPED_TRACE(with_attribute ? "with an attribute" : "without attributes");
    Document document;
    const Handle cell_block = add_red_line_block(document, "CELL", Line({-1, -1, 0}, {1, 1, 0}));
    std::optional<Handle> attribute;
    if (with_attribute) {
      AttributeDefinition definition;
      definition.tag = "MARK";
      definition.default_value = "?";
      definition.height = 1.0;
      definition.common.color = Color::index(1);
      attribute = test::add_to_block(document, "CELL", definition);
    }
    const TableEntity table = table_of_cell_blocks(cell_block, attribute);
    test::add_block(document, "HOLDER");
    test::add_to_block(document, "HOLDER", table);
    const ConvertParams params = fault_params(document);
    const std::size_t in_model = red_points(convert_entity(params, table));
    if (with_attribute) {
      ASSERT_GT(in_model, 2u * 2u);
    } else {
      ASSERT_EQ(in_model, 2u * 2u);
    }
    EXPECT_EQ(red_points(convert_entity(params, Insert("HOLDER", {0, 0, 0}))), in_model);
  }
}

// An MTEXT nested 100,000 groups deep, each group with its own height and a stacked fraction: the
// format codes are parsed and laid out with a list of their own, not with stack in proportion to the
// nesting, and the text is drawn.
TEST(CraftedDrawings, mtext_nested_a_hundred_thousand_groups_deep_draws) {
  constexpr std::size_t depth = 100'000;
  std::string text;
  text.reserve(depth * 16);
  for (std::size_t i = 0; i < depth; ++i) text += i % 100 == 0 ? "{\\H1.01x;\\S1/2;" : "{";
  text += "A";
  text.append(depth, '}');
  MText mtext;
  mtext.value = text;
  mtext.height = 2.5;
  const Document document;
  const auto start = Clock::now();
  const auto items = convert_entity(fault_params(document), mtext);
  EXPECT_LT(Clock::now() - start, kTimeLimit);
  EXPECT_GT(point_count(items), 0u);
  EXPECT_TRUE(all_finite_or_breaks(items));
}

// A hatch of 2,000 nested square loops (islands inside islands): its outline and its fill are built
// without stack in proportion to the nesting.
TEST(CraftedDrawings, a_hatch_of_two_thousand_nested_loops_fills) {
  constexpr int loops = 2'000;  // 12,000 boundary points, below the fill's cap
  Hatch hatch;
  for (int i = 0; i < loops; ++i) {
    const double r = loops - i;
    HatchPolylineEdge square;
    square.closed = true;
    square.vertices = {{-r, -r, 0.0}, {r, -r, 0.0}, {r, r, 0.0}, {-r, r, 0.0}};
    HatchBoundaryPath path;
    path.flags = 2;
    path.edges.push_back(std::move(square));
    hatch.boundary_paths.push_back(std::move(path));
  }
  const Document document;
  const auto start = Clock::now();
  const auto items = convert_entity(fault_params(document), hatch);
  const auto model = scene::build_hatch_model(hatch, {1, 1, 1, 1});
  EXPECT_LT(Clock::now() - start, kTimeLimit);
  EXPECT_TRUE(all_finite_or_breaks(items));
  EXPECT_TRUE(model.has_value());
}

// A table of 300 x 300 cells where every other pair of cells is merged, and rows holding more cells
// than the table has columns.
TEST(CraftedDrawings, a_large_merged_table_lays_out_in_linear_time) {
  constexpr std::size_t n = 300;
  TableEntity table({0, 0, 0}, n, n);
  for (std::size_t r = 0; r < n; r += 2) {
    for (std::size_t c = 0; c + 1 < n; c += 2) {
      MergedRange range;
      range.values = {static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(r + 1),
                      static_cast<std::uint32_t>(c + 1)};
      table.merged_ranges.push_back(range);
    }
  }
  for (auto& row : table.rows) row.cells.resize(n + 7);
  const auto start = Clock::now();
  const entities::TableMergeGrid grid(table);
  EXPECT_EQ(grid.span(0, 0), (std::array<std::size_t, 2>{1, 1}));
  EXPECT_FALSE(grid.span(1, 1));
  Document document;
  (void)entities::table_layout(table, document, 1.0f);
  const auto items = convert_entity(fault_params(document), table);
  EXPECT_LT(Clock::now() - start, kTimeLimit);
  EXPECT_FALSE(items.empty());
  // Nothing is drawn right of the last column.
  const float right = static_cast<float>(table.columns.size()) * static_cast<float>(table.columns[0].width);
  for (const auto& wire : items) {
    for (const auto& p : wire.points) {
      if (!std::isnan(p[0])) {
        EXPECT_LE(p[0], right + 1e-3f);
      }
    }
  }
  EXPECT_TRUE(all_finite_or_breaks(items));
}

// Separators that name no character, and decimal counts far outside the usable range.
TEST(CraftedDrawings, dimension_separators_and_decimals_out_of_range) {
  struct Case {
    std::int16_t separator;
    const char* expected;
  };
  // The separator is a signed 16-bit code: what would be the surrogate range reads as negative and
  // leaves the full stop; the highest code is a three-byte character.
  const Case cases[] = {{44, "1,5"},  {static_cast<std::int16_t>(0xD800), "1.5"}, {0, "1.5"},
                        {46, "1.5"},  {32767, "1\xE7\xBF\xBF" "5"},                {-1, "1.5"}};
  const zaruziru::Dimension length(zaruziru::AlignedDimension({0, 0, 0}, {1.5, 0, 0}));
  zaruziru::DimStyle style;
  style.dimdec = 4;
  style.dimzin = 8;
  for (const auto& c : cases) {
    style.dimdsep = c.separator;
    EXPECT_EQ(entities::format_dimension_text(length, &style), std::optional<std::string>(c.expected)) << c.separator;
  }
  EXPECT_EQ(entities::decimal_places(32767), 16);
  EXPECT_EQ(entities::decimal_places(-32768), 0);
  const zaruziru::Dimension third(zaruziru::AlignedDimension({0, 0, 0}, {1.0 / 3.0, 0, 0}));
  style.dimdsep = 46;
  style.dimdec = 999;
  style.dimzin = 0;
  EXPECT_EQ(entities::format_dimension_text(third, &style).value_or("").size(), 18u);
}

// A dimension of a damaged file whose block is missing and whose style's suffix (or own text) was
// read from other data: thousands of characters that would be laid out as glyphs in one line,
// hundreds of thousands of fill vertices. Drawn from its own points it keeps its lines and leaves
// the text out; the same dimension with an ordinary suffix draws its text.
TEST(CraftedDrawings, a_dimension_text_of_thousands_of_characters_is_left_out) {
  std::string garbage;
  while (garbage.size() < 6500) garbage += "RTVSPost2010PropOp56Ff\xC2\x8C\xC3\xB0?f";
  struct Case {
    const char* name;
    std::string suffix;
    std::optional<std::string> text;  // none: the measurement; blank: no text
    bool text_drawn;
  };
  const Case cases[] = {{"no text", "<>", " ", false},
                        {"ordinary suffix", "<> mm", std::nullopt, true},
                        {"suffix read from other data", garbage, std::nullopt, false},
                        {"own text read from other data", "<>", garbage, false},
                        {"own text of the largest length drawn", "<>",
                         std::string(entities::kMaxDrawnDimensionTextCharacters, 'x'), true}};
  std::size_t textless = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document;
    DimStyle* standard = document.dim_styles.get_mut("Standard");
    ASSERT_NE(standard, nullptr);
    standard->dimpost = c.suffix;
    standard->dimtxt = 1.0;
    AlignedDimension kind({0, 0, 0}, {10, 0, 0});
    kind.definition_point = {10, 2, 0};
    kind.block_name = "*U0";
    kind.insertion_scale = {0, 0, 0};
    kind.replacement_text = c.text;
    const auto items = convert_entity(fault_params(document), Dimension(kind));
    std::size_t lines = 0, drawn = 0;
    for (const auto& wire : items) {
      lines += wire.points.size();
      drawn += wire.points.size() + wire.fill_tris.size() + wire.text_verts.size();
    }
    if (c.text == " ") textless = drawn;
    EXPECT_GT(lines, 0u);
    // Beyond the dimension's lines and arrowheads a drawn text adds its glyphs.
    EXPECT_EQ(drawn > textless, c.text_drawn) << drawn << " against " << textless;
  }
}

// A damaged record whose points reach beyond single precision draws nothing, not wires through
// infinity; the same record with ordinary points draws.
TEST(CraftedDrawings, points_beyond_single_precision_draw_nothing) {
  Document document;
  const ConvertParams params = fault_params(document);
  struct Case {
    const char* name;
    std::shared_ptr<const AnyEntity> entity;
  };
  auto solid = [](double far) {
    return Solid::triangle({0, 0, 0}, {far, 0, 0}, {0, 1, 0});
  };
  auto dimension = [](double far) {
    LinearDimension kind({0, 0, 0}, {far, 0, 0});
    kind.definition_point = {0, 1, 0};
    kind.text_middle_point = {far / 2, 1, 0};
    return Dimension(kind);
  };
  for (const double far : {1.0, 1e206}) {
    const bool drawable = far == 1.0;
    const Case cases[] = {{"solid", std::make_shared<Solid>(solid(far))},
                          {"dimension", std::make_shared<Dimension>(dimension(far))}};
    for (const Case& c : cases) {
      const auto items = convert_entity(params, *c.entity);
      EXPECT_EQ(point_count(items) > 0, drawable) << c.name << " at " << far;
      EXPECT_TRUE(all_finite_or_breaks(items)) << c.name << " at " << far;
    }
  }
}

// A text of a million characters, in each kind of entity that draws one, costs what the longest text
// of a DWG file (32,767 characters) costs: the scene lays out no more of it, and the preparation of
// the drawing says which texts it drew in part. Before, such a text cost 168 bytes of wires per
// character, gigabytes for one text.
TEST(CraftedDrawings, a_text_of_a_million_characters_costs_what_the_longest_text_of_a_file_costs) {
  struct Case {
    const char* kind;
    EntityPtr (*make)(const std::string& text);
  };
  const Case cases[] = {
      {"Text",
       [](const std::string& text) -> EntityPtr {
         Text t;
         t.value = text;
         t.height = 1.0;
         return std::make_shared<std::remove_cvref_t<decltype(t)>>(t);
       }},
      {"MText",
       [](const std::string& text) -> EntityPtr {
         MText m;
         m.value = text;
         m.height = 1.0;
         return std::make_shared<MText>(m);
       }},
      {"AttributeEntity",
       [](const std::string& text) -> EntityPtr {
         AttributeEntity a("TAG", text);
         a.height = 1.0;
         return std::make_shared<AttributeEntity>(a);
       }},
      {"Dimension",
       [](const std::string& text) -> EntityPtr {
         Dimension d(AlignedDimension({0, 0, 0}, {4, 0, 0}));
         d.base().text = text;
         return std::make_shared<Dimension>(d);
       }},
      {"MultiLeader",
       [](const std::string& text) -> EntityPtr {
         MultiLeader leader;
         leader.context.has_text = true;
         leader.context.text_contents = text;
         leader.context.text_height = 1.0;
         return std::make_shared<MultiLeader>(leader);
       }},
      {"Tolerance",
       [](const std::string& text) -> EntityPtr {
         Tolerance t;
         t.text = text;
         t.text_height = 1.0;
         return std::make_shared<std::remove_cvref_t<decltype(t)>>(t);
       }},
      {"TableEntity",
       [](const std::string& text) -> EntityPtr {
         TableEntity table({0, 0, 0}, 1, 1);
         table.columns[0].width = 1e6;
         table.rows[0].height = 5.0;
         CellContent content;
         content.value.text = text;
         content.value.data_kind = 4;
         table.rows[0].cells[0].contents.push_back(content);
         return std::make_shared<TableEntity>(std::move(table));
       }},
  };
  const std::string longest(text::kMostDrawnTextCharacters, 'W');
  const std::string million(1'000'000, 'W');
  const auto drawn_points = [](const std::vector<WireModel>& items) {
    std::size_t n = point_count(items);
    for (const auto& wire : items) n += wire.text_verts.size();
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Document document;
    const ConvertParams params = fault_params(document);
    const std::size_t bound = drawn_points(convert_entity(params, *c.make(longest)));
    const auto start = Clock::now();
    const std::size_t drawn = drawn_points(convert_entity(params, *c.make(million)));
    EXPECT_LT(Clock::now() - start, kTimeLimit);
    EXPECT_GT(bound, 0u);
    EXPECT_EQ(drawn, bound);

    const Handle handle = document.add_entity(c.make(million)).value();
    const scene::DocumentPayload payload = scene::collect_document_payload(document, nullptr, std::nullopt, false);
    const std::string note = fmt::format("{} {}: its text of 1000000 characters is drawn with its first 32767, the "
                                         "most one text of a DWG file holds",
                                         c.kind, handle.to_display());
    EXPECT_EQ(std::count(payload.notes.begin(), payload.notes.end(), note), 1) << fmt::format("{}", payload.notes);
  }
}

}  // namespace
}  // namespace vorn::convert
