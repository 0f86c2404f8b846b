// Multiline wires: one wire per style element in its own colour and linetype, the dash pattern aligned
// on the multiline's length, snap data on the first wire only.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "convert_test_support.hpp"
#include "zaruziru/objects/style_objects.hpp"
#include "scene/convert/tessellate.hpp"

namespace vorn::convert {
namespace {

using namespace zaruziru;

// The style in the document and the multilines of these tests meet through this one handle, so a
// document needs add_mline_style before wires_of can find any elements to draw.
constexpr Handle kMLineStyleHandle{0x500};

void add_mline_style(Document& document, std::vector<MLineStyleElement> elements) {
  auto style = std::make_shared<MLineStyle>("TWIN");
  style->handle = kMLineStyleHandle;
  style->elements = std::move(elements);
  // Stored straight under its own handle, so a second call on the same document replaces the first
  // style.
  document.objects[style->handle] = style;
}

void add_plain_linetype(Document& document, const std::string& name, std::vector<double> lengths) {
  LineType linetype(name);
  for (double length : lengths) {
    LineTypeElement e;
    e.dash_length = length;
    linetype.elements.push_back(e);
  }
  linetype.handle = document.allocate_handle();
  (void)document.linetypes.add(std::move(linetype));
}

// A straight multiline along +x from the origin, of the given length.
MLine straight_mline(double length) {
  MLine m;
  m.style_handle = kMLineStyleHandle;
  // The two vertices differ only in x and share one direction and miter, so the drawn length is
  // the argument itself.
  for (double x : {0.0, length}) {
    MLineVertex v;
    v.position = {x, 0, 0};
    v.direction = {1, 0, 0};
    v.miter_direction = {0, 1, 0};
    m.vertices.push_back(v);
  }
  return m;
}

std::vector<WireModel> wires_of(const Document& document, const MLine& m, bool selected) {
  ConvertParams params;
  params.document = &document;
  // The request refers to params and does not copy it, so params has to live until mline_wires
  // returns.
  TessellateRequest request{.params = params};
  request.selected = selected;
  request.color = {0.2f, 0.4f, 0.6f, 0.8f};
  request.line_weight_px = 2.0f;
  return mline_wires(request, m, "77");
}

TEST(MLineWires, one_wire_per_element_with_its_colour_and_the_snap_data_on_the_first) {
  Document document;
  // The first element has no colour of its own and takes the whole request colour; index 1 is red
  // and takes only the alpha, 0.8, from the request.
  add_mline_style(document, {{"ByLayer", 0.5, Color::by_layer()}, {"ByLayer", -0.5, Color::index(1)}});
  const MLine m = straight_mline(10.0);

  const auto plain = wires_of(document, m, false);
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0].color, (Rgba{0.2f, 0.4f, 0.6f, 0.8f}));
  EXPECT_EQ(plain[0].aci, 0);
  EXPECT_EQ(plain[1].color, (Rgba{1.0f, 0.0f, 0.0f, 0.8f}));
  EXPECT_EQ(plain[1].aci, 1);
  ASSERT_EQ(plain[0].snap_pts.size(), 2u);
  for (const auto& snap : plain[0].snap_pts) EXPECT_EQ(snap.kind, SnapPointKind::Node);
  EXPECT_EQ(plain[0].key_vertices, (std::vector<std::array<double, 3>>{{0, 0, 0}, {10, 0, 0}}));
  EXPECT_TRUE(plain[1].snap_pts.empty());
  EXPECT_TRUE(plain[1].key_vertices.empty());
  for (const auto& wire : plain) {
    EXPECT_FALSE(wire.plinegen);
    EXPECT_EQ(wire.name, "77");
    EXPECT_EQ(wire.line_weight_px, 2.0f);
    EXPECT_EQ(wire.points.size(), wire.points_low.size());
  }

  const auto selected = wires_of(document, m, true);
  ASSERT_EQ(selected.size(), 2u);
  for (std::size_t i = 0; i < selected.size(); ++i) {
    EXPECT_EQ(selected[i].color, (Rgba{0.15f, 0.55f, 1.0f, 1.0f}));
    // Selection replaces the colour, alpha included, but keeps the element's colour index: 0 and
    // 1, which here equal the position in the list.
    EXPECT_EQ(selected[i].aci, i);
    EXPECT_TRUE(selected[i].selected);
    EXPECT_EQ(selected[i].dash->pattern, (std::array<float, 8>{}));
    EXPECT_EQ(selected[i].dash->pattern_length, 0.0f);
    EXPECT_FALSE(selected[i].dash->align_end);
  }

  // No vertices, or no elements at all: nothing to draw.
  MLine bare = m;
  bare.vertices.clear();
  EXPECT_TRUE(wires_of(document, bare, false).empty());
}

TEST(MLineWires, dash_patterns_are_aligned_on_the_multiline_length) {
  struct AlignCase {
    const char* what;
    std::vector<double> pattern;
    double length;
    std::optional<float> align_end;
  };
  // In the first case the period is 0.75, and 10.0 is filled by an end dash of 0.375, thirteen
  // gaps of 0.25 with twelve whole dashes of 0.5 between them, and another end dash of 0.375. In
  // the fourth, two periods take 2.2, so the same sum gives (2.0 - 2.2 + 0.1) / 2 = -0.05, and a
  // tiny positive 1e-4 is expected instead. An empty value means that the pattern is not aligned.
  const AlignCase cases[] = {
      {"thirteen whole patterns", {0.5, -0.25}, 10.0, 0.375f},
      {"not longer than the pattern", {0.5, -0.25}, 0.6, std::nullopt},
      {"a pattern opening with a gap", {-0.25, 0.5}, 10.0, std::nullopt},
      {"an offset below zero", {0.1, -1.0}, 2.0, 1e-4f},
      {"a dash without a gap", {1.0, 0.0}, 10.0, std::nullopt},
  };
  for (const auto& c : cases) {
    Document document;
    add_plain_linetype(document, "STEPS", c.pattern);
    add_mline_style(document, {{"STEPS", 0.0, Color::by_layer()}});
    const auto wires = wires_of(document, straight_mline(c.length), false);
    ASSERT_EQ(wires.size(), 1u) << c.what;
    // The pattern has to be present in every case, so an empty align_end means an unaligned
    // pattern and not a missing one.
    EXPECT_EQ(wires[0].dash->pattern[0], static_cast<float>(c.pattern[0])) << c.what;
    EXPECT_EQ(wires[0].dash->align_end, c.align_end) << c.what;
  }
}

}  // namespace
}  // namespace vorn::convert
