// A paper viewport bounded by a clip entity is drawn along that entity's outline and is picked
// only inside it.
#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "pick_test_support.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/pick/point_pick.hpp"

namespace vorn::pick {
namespace {

struct ViewportWires {
  zaruziru::Document document;
  zaruziru::Handle viewport;
  std::vector<WireModel> wires;
};

// A 200 x 100 viewport centred on (0, 50); `clipped` bounds it by a triangle with its apex at the
// middle of the top edge.
ViewportWires viewport_wires(bool clipped) {
  ViewportWires out;
  zaruziru::Viewport vp;
  vp.status = 2;
  vp.center = {0, 50, 0};
  vp.width = 200;
  vp.height = 100;
  if (clipped) {
    zaruziru::LwPolyline triangle;
    triangle.closed = true;
    triangle.add_vertex(-100, 0);
    triangle.add_vertex(100, 0);
    triangle.add_vertex(0, 100);
    vp.clip_entity = *out.document.add_entity_to_block(std::make_shared<zaruziru::LwPolyline>(triangle), "*Paper_Space");
  }
  out.viewport = *out.document.add_entity_to_block(std::make_shared<zaruziru::Viewport>(vp), "*Paper_Space");
  convert::ConvertParams params;
  params.document = &out.document;
  convert::TessellateRequest request{.params = params};
  request.handle = out.viewport;
  request.entity = out.document.get_entity(out.viewport);
  out.wires = convert::tessellate_entity(request);
  return out;
}

std::string picked(const std::vector<WireModel>& wires, WindowPoint p) {
  const auto overlay = InteractionOverlay::all_absent(std::make_shared<const std::vector<WireModel>>(wires));
  const std::string* name = pick_at_point(p, overlay, test::plan_view(1024, 1024, 1), false, 4);
  return name ? *name : "";
}

TEST(ClippedViewportPick, OutlineAndAreaFollowTheClipEntity) {
  const ViewportWires plain = viewport_wires(false);
  const ViewportWires clipped = viewport_wires(true);
  ASSERT_EQ(plain.wires.size(), 1u);
  ASSERT_EQ(clipped.wires.size(), 1u);
  EXPECT_EQ(plain.wires[0].points.size(), 5u);  // the closed rectangle
  const auto& outline = clipped.wires[0].points;
  ASSERT_EQ(outline.size(), 4u);  // the closed triangle
  EXPECT_EQ(outline[2], (Point3f{0, 100, 0}));
  EXPECT_EQ(outline[3], outline[0]);

  // Window = (512 + x, 512 - y). Near a top corner of the rectangle, outside the triangle.
  const std::string name = convert::handle_name(plain.viewport);
  struct Case {
    WindowPoint at;
    bool plain_hit, clipped_hit;
  };
  const Case cases[] = {
      {{512 - 80, 512 - 90}, true, false},  // (-80, 90)
      {{512, 512 - 50}, true, true},        // (0, 50), inside both
      {{512 + 90, 512 - 95}, true, false},  // (90, 95)
  };
  for (const Case& c : cases) {
    EXPECT_EQ(picked(plain.wires, c.at) == name, c.plain_hit) << c.at.x << " " << c.at.y;
    EXPECT_EQ(picked(clipped.wires, c.at) == convert::handle_name(clipped.viewport), c.clipped_hit)
        << c.at.x << " " << c.at.y;
  }
}

}  // namespace
}  // namespace vorn::pick
