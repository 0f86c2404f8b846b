// The graphics that add-ons stored with their entities: an architecture add-on's axis bubbles'
// circles and numbers and a window's label at the size the writing program gave it, in a drawing
// and its DXF twin, and an older leader's label.

#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "../../../../zaruziru/tests/support/read_drawing.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/convert/proxy_graphics.hpp"

namespace vorn::convert {
namespace {

using zaruziru::test_support::read_drawing;
using zaruziru::test_support::testdata;

std::optional<std::vector<std::uint8_t>> graphics_of(const zaruziru::Document& document, zaruziru::Handle handle) {
  const zaruziru::AnyEntity* entity = document.get_entity(handle);
  if (!entity) return std::nullopt;
  if (const auto* extended = entity->get_if<zaruziru::ExtendedEntity>())
    if (const auto* proxy = std::get_if<zaruziru::ProxyEntityData>(&extended->data)) {
      auto bytes = zaruziru::join_binary_chunks(proxy->graphics);
      if (!bytes.empty()) return bytes;
    }
  const auto& bytes = entity->common.extra().proxy_graphics;
  if (bytes && !bytes->empty()) return *bytes;
  return std::nullopt;
}

// A closed run whose points all lie at one distance from their mean.
bool is_circle(const std::vector<zaruziru::Vector3>& points) {
  if (points.size() < 16) return false;
  double cx = 0, cy = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    cx += points[i].x;
    cy += points[i].y;
  }
  cx /= static_cast<double>(points.size() - 1);
  cy /= static_cast<double>(points.size() - 1);
  const double r = std::hypot(points[0].x - cx, points[0].y - cy);
  for (const auto& p : points)
    if (std::fabs(std::hypot(p.x - cx, p.y - cy) - r) > 1e-6 * r) return false;
  return r > 0.0;
}

TEST(ProxyGraphicsDrawings, AxisBubblesAndWindowLabelsDraw) {
  for (const char* file : {"peer-a/2013/gh109_1.dxf", "peer-a/2013/gh109_1.dwg"}) {
    SCOPED_TRACE(file);
    auto read = read_drawing(testdata() / file);
    ASSERT_TRUE(read);
    // The axis: four lines, a circle at each end and the axis number in each.
    const auto axis = graphics_of(*read, zaruziru::Handle{0x36C});
    ASSERT_TRUE(axis);
    const ProxyGraphics bubbles = proxy_graphics_primitives(*axis);
    std::size_t circles = 0;
    for (const auto& wire : bubbles.wires) circles += is_circle(wire.points);
    EXPECT_EQ(circles, 4u);
    ASSERT_EQ(bubbles.texts.size(), 4u);
    for (const auto& text : bubbles.texts) {
      EXPECT_TRUE(text.text == "1" || text.text == "2") << text.text;
      EXPECT_GT(text.height, 400.0);  // not the length of its unit direction, 1
    }
    // A window's label.
    const auto window = graphics_of(*read, zaruziru::Handle{0x33C});
    ASSERT_TRUE(window);
    const ProxyGraphics labelled = proxy_graphics_primitives(*window);
    ASSERT_EQ(labelled.texts.size(), 1u);
    EXPECT_EQ(labelled.texts[0].text, "C1815");
    EXPECT_NEAR(labelled.texts[0].height, 264.35, 0.01);
  }
}

// Points on one circular arc: all as far from the centre through the first, middle and last.
bool on_one_arc(const std::vector<zaruziru::Vector3>& points) {
  if (points.size() < 5) return false;
  const auto& a = points.front();
  const auto& b = points[points.size() / 2];
  const auto& c = points.back();
  const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
  if (std::fabs(d) < 1e-12) return false;
  const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
  const double ux = (a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d;
  const double uy = (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d;
  const double r = std::hypot(a.x - ux, a.y - uy);
  for (const auto& p : points)
    if (std::fabs(std::hypot(p.x - ux, p.y - uy) - r) > 1e-6 * r) return false;
  return r > 0.0;
}

// The doors' swings are lightweight polylines with a bulge, stored as the bits of the DWG record.
TEST(ProxyGraphicsDrawings, DoorSwingsDrawAsArcs) {
  for (const char* file : {"peer-a/2013/gh109_1.dxf", "peer-a/2013/gh109_1.dwg"}) {
    SCOPED_TRACE(file);
    auto read = read_drawing(testdata() / file);
    ASSERT_TRUE(read);
    for (const std::uint64_t door : {0x2FDu, 0x2FEu, 0x2FFu}) {
      const auto bytes = graphics_of(*read, zaruziru::Handle{door});
      ASSERT_TRUE(bytes) << door;
      std::size_t arcs = 0;
      for (const auto& wire : proxy_graphics_primitives(*bytes).wires) arcs += on_one_arc(wire.points);
      EXPECT_EQ(arcs, 1u) << door;
    }
  }
}

// The R14 form: an add-on's leader whose label is an older text command of 8-bit characters, in a
// TrueType face, drawn filled as the face's glyphs.
TEST(ProxyGraphicsDrawings, ALeadersLabelInTheOlderTextCommandDraws) {
  const auto path = testdata() / "peer-a/r14/Leader.dxf";
  auto read = read_drawing(path);
  ASSERT_TRUE(read);
  const auto bytes = graphics_of(*read, zaruziru::Handle{0x732});
  ASSERT_TRUE(bytes);
  const ProxyGraphics graphics = proxy_graphics_primitives(*bytes);
  ASSERT_EQ(graphics.texts.size(), 1u);
  EXPECT_EQ(graphics.texts[0].text, "LEADER");
  EXPECT_NEAR(graphics.texts[0].height, 0.18, 1e-12);
  EXPECT_EQ(graphics.texts[0].font, "Arial");
  ConvertParams params;
  params.document = &*read;
  params.background = {0.13f, 0.16f, 0.19f, 1.0f};
  const zaruziru::AnyEntity* proxy = read->get_entity(zaruziru::Handle{0x732});
  ASSERT_NE(proxy, nullptr);
  std::size_t text_triangles = 0;
  for (const auto& wire : convert_entity(params, *proxy)) text_triangles += wire.fill_tris.size() / 3;
  EXPECT_GT(text_triangles, 20u);
}

}  // namespace
}  // namespace vorn::convert
