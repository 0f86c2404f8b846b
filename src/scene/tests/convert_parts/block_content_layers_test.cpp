// Which block content the states of the layers show, as the walk of a space hands it to its visitors
// and as the block cache draws a reference: an entity on layer "0" inside a block takes the layer of
// the reference placing it (through every level), a reference on a layer that is off shows its content
// on other layers, one on a frozen layer nothing, and the state of layer "0" itself does not matter
// inside a block.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "convert_test_support.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/convert/entity_walker.hpp"

namespace vorn::convert {
namespace {

using namespace zaruziru;

enum class State { Shown, Off, Frozen };

void set_state(Document& document, const std::string& name, State state) {
  Layer* layer = document.layers.get_mut(name);
  ASSERT_NE(layer, nullptr) << name;
  layer->off = state == State::Off;
  layer->frozen = state == State::Frozen;
}

void add_layer(Document& document, const std::string& name) {
  if (document.layers.get(name)) return;
  Layer layer(name);
  layer.handle = document.allocate_handle();
  (void)document.layers.add(layer);
}

Line line_on(const std::string& layer, double y) {
  Line line({0, y, 0}, {1, y, 0});
  line.common.layer = layer;
  return line;
}

// Block "Inner": a line on layer "0" at y 0 and one on layer E at y 1. Block "Outer": a line on layer
// "0" at y 2, Inner placed 10 up by a reference on layer "0" and 20 up by one on layer N. Model space:
// Outer placed by a reference on layer R. Each line is known by the height it is drawn at.
struct NestedDrawing {
  Document document;
  Handle top;

  NestedDrawing() {
    for (const char* name : {"0", "R", "N", "E"}) add_layer(document, name);
    test::add_block(document, "Inner");
    test::add_to_block(document, "Inner", line_on("0", 0));
    test::add_to_block(document, "Inner", line_on("E", 1));
    test::add_block(document, "Outer");
    test::add_to_block(document, "Outer", line_on("0", 2));
    Insert through_zero("Inner", {0, 10, 0});
    through_zero.common.layer = "0";
    test::add_to_block(document, "Outer", through_zero);
    Insert through_n("Inner", {0, 20, 0});
    through_n.common.layer = "N";
    test::add_to_block(document, "Outer", through_n);
    Insert outer("Outer", {0, 0, 0});
    outer.common.layer = "R";
    top = test::add_to_model(document, outer);
  }
};

struct VisitedHeights {
  std::set<int> heights;
  void visit(const AnyEntity& entity, const EntityWalkContext& context) {
    if (const auto* line = entity.get_if<Line>())
      heights.insert(static_cast<int>(std::lround(context.transform.transform_point(line->start).y)));
  }
};

std::set<int> walked_heights(const Document& document) {
  EntityWalkSetup setup;
  setup.document = &document;
  VisitedHeights visitor;
  EntityWalk walk(setup, visitor);
  walk.walk_block(document.block_records.get("*Model_Space")->handle);
  return visitor.heights;
}

std::set<int> drawn_heights(const Document& document, Handle reference) {
  ConvertParams params;
  params.document = &document;
  params.background = {0, 0, 0, 1};
  std::set<int> heights;
  for (const WireModel& wire : convert_entity(params, *document.get_entity(reference)))
    for (std::size_t i = 0; i < wire.points.size(); ++i) {
      const double y = double(wire.points[i][1]) + (i < wire.points_low.size() ? double(wire.points_low[i][1]) : 0.0);
      if (std::isfinite(y)) heights.insert(static_cast<int>(std::lround(y)));
    }
  return heights;
}

TEST(BlockContentLayers, the_layers_of_the_references_decide_through_every_level) {
  struct Case {
    const char* what;
    State r, n, e, zero;
    std::set<int> shown;
  };
  const Case cases[] = {
      {"all shown", State::Shown, State::Shown, State::Shown, State::Shown, {2, 10, 11, 20, 21}},
      {"top reference off", State::Off, State::Shown, State::Shown, State::Shown, {11, 20, 21}},
      {"top reference frozen", State::Frozen, State::Shown, State::Shown, State::Shown, {}},
      {"nested reference off", State::Shown, State::Off, State::Shown, State::Shown, {2, 10, 11, 21}},
      {"nested reference frozen", State::Shown, State::Frozen, State::Shown, State::Shown, {2, 10, 11}},
      {"own layer off", State::Shown, State::Shown, State::Off, State::Shown, {2, 10, 20}},
      {"own layer frozen", State::Shown, State::Shown, State::Frozen, State::Shown, {2, 10, 20}},
      {"layer 0 off", State::Shown, State::Shown, State::Shown, State::Off, {2, 10, 11, 20, 21}},
      {"layer 0 frozen", State::Shown, State::Shown, State::Shown, State::Frozen, {2, 10, 11, 20, 21}},
      {"both references off", State::Off, State::Off, State::Shown, State::Shown, {11, 21}},
      {"top reference off, layer 0 frozen", State::Off, State::Shown, State::Shown, State::Frozen, {11, 20, 21}},
  };
  for (const Case& c : cases) {
    NestedDrawing d;
    set_state(d.document, "R", c.r);
    set_state(d.document, "N", c.n);
    set_state(d.document, "E", c.e);
    set_state(d.document, "0", c.zero);
    EXPECT_EQ(walked_heights(d.document), c.shown) << c.what;
    // A space leaves a reference on a frozen layer out before converting it.
    if (c.r != State::Frozen) EXPECT_EQ(drawn_heights(d.document, d.top), c.shown) << c.what;
  }
}

// An attribute on layer "0" takes the reference's layer; one on a layer of its own shows by that layer.
TEST(BlockContentLayers, attributes_take_the_reference_layer_only_on_layer_zero) {
  struct Case {
    State r, e;
    bool zero_shown, own_shown;
  };
  const Case cases[] = {
      {State::Shown, State::Shown, true, true},
      {State::Off, State::Shown, false, true},
      {State::Shown, State::Off, true, false},
  };
  for (const Case& c : cases) {
    Document document;
    for (const char* name : {"R", "E"}) add_layer(document, name);
    set_state(document, "R", c.r);
    set_state(document, "E", c.e);
    Insert insert("Missing", {0, 0, 0});
    insert.common.layer = "R";
    AttributeEntity on_zero("Z", "zero");
    on_zero.common.layer = "0";
    on_zero.insertion_point = {0, 0, 0};
    AttributeEntity on_own("O", "own");
    on_own.common.layer = "E";
    on_own.insertion_point = {0, 100, 0};
    insert.attributes = {on_zero, on_own};
    const Handle h = test::add_to_model(document, insert);
    ConvertParams params;
    params.document = &document;
    params.background = {0, 0, 0, 1};
    bool zero_drawn = false, own_drawn = false;
    for (const WireModel& wire : convert_entity(params, *document.get_entity(h))) {
      for (const auto& v : wire.text_verts) {
        (v.pos[1] > 50.0f ? own_drawn : zero_drawn) = true;
      }
      for (const auto& p : wire.points)
        if (std::isfinite(p[1])) (p[1] > 50.0f ? own_drawn : zero_drawn) = true;
    }
    EXPECT_EQ(zero_drawn, c.zero_shown) << static_cast<int>(c.r) << static_cast<int>(c.e);
    EXPECT_EQ(own_drawn, c.own_shown) << static_cast<int>(c.r) << static_cast<int>(c.e);
  }
}

}  // namespace
}  // namespace vorn::convert
