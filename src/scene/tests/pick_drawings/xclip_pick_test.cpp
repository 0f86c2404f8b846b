// A block reference clipped by an XCLIP boundary, written by our DXF writer and read back: the
// reference is picked inside its boundary and never in the part cut away.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "scene/tests/convert_parts/convert_test_support.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/pick/point_pick.hpp"
#include "scene/pick/rect_select.hpp"
#include "snap/object_snap.hpp"

namespace vorn::pick {
namespace {

namespace fs = std::filesystem;
using namespace zaruziru;

struct ClippedDrawing {
  std::uint64_t insert = 0;
  std::shared_ptr<const std::vector<WireModel>> wires;
};

Circle circle_at(double x, double y, double r) {
  Circle circle;
  circle.center = {x, y, 0};
  circle.radius = r;
  return circle;
}

// Block B: a line from (0, 0) to (100, 0), a circle in the kept half and one in the cut half;
// referenced at the origin with a boundary from (0, -10) to (50, 50).
ClippedDrawing clipped_drawing() {
  Document document = Document::create();
  convert::test::add_block(document, "B");
  convert::test::add_to_block(document, "B", Line({0, 0, 0}, {100, 0, 0}));
  convert::test::add_to_block(document, "B", circle_at(25, 25, 10));
  convert::test::add_to_block(document, "B", circle_at(75, 25, 10));
  SpatialFilter filter;
  filter.handle = document.allocate_handle();
  filter.boundary = {{0, -10}, {50, 50}};
  const Handle filter_handle = filter.handle;
  document.insert_object(filter);
  Dictionary spatial;
  spatial.handle = document.allocate_handle();
  spatial.add_entry("SPATIAL", filter_handle);
  const Handle spatial_handle = spatial.handle;
  document.insert_object(spatial);
  Dictionary xdict;
  xdict.handle = document.allocate_handle();
  xdict.add_entry("ACAD_FILTER", spatial_handle);
  const Handle xdict_handle = xdict.handle;
  document.insert_object(xdict);
  Insert reference("B", {0, 0, 0});
  reference.common.extra_mut().xdictionary_handle = xdict_handle;
  EXPECT_TRUE(document.add_entity(std::move(reference)));

  const fs::path path = fs::temp_directory_path() / ("vorn-xclip-pick-" + std::to_string(::getpid()) + ".dxf");
  EXPECT_TRUE(write_dxf(DxfWriter{document}, path));
  auto read = read_dxf_file(path);
  fs::remove(path);
  EXPECT_TRUE(read);
  ClippedDrawing out;
  if (!read) return out;
  const Document& back = read->document;

  const auto* model = back.block_records.get("*Model_Space");
  convert::ConvertParams params;
  params.document = &back;
  params.scale = convert::ScaleSelection::current(back);
  auto wires = std::make_shared<std::vector<WireModel>>();
  for (const auto& e : back.entities) {
    if (!model || e->common.owner_handle != model->handle || e->kind() != EntityKind::Insert) continue;
    out.insert = e->common.handle.value;
    for (auto& w : convert::convert_entity(params, *e)) wires->push_back(std::move(w));
  }
  out.wires = std::move(wires);
  return out;
}

// 4 px a unit, the world point (50, 20) in the middle of a 1024 x 512 window.
PickView xclip_view() {
  PickView view;
  view.matrix = {8.0f / 1024, 0, 0, 0, 0, 8.0f / 512, 0, 0, 0, 0, 1e-6f, 0, 0, 0, 0.5f, 1.0f};
  view.origin = {50, 20, 0};
  view.viewport = {0, 0, 1024, 512};
  return view;
}

WindowPoint window_of(double x, double y) { return {static_cast<float>(512 + 4 * (x - 50)), static_cast<float>(256 - 4 * (y - 20))}; }

TEST(XclipPick, AClippedReferenceIsPickedOnlyInsideItsBoundary) {
  const ClippedDrawing drawing = clipped_drawing();
  ASSERT_TRUE(drawing.wires);
  ASSERT_FALSE(drawing.wires->empty());
  const InteractionIndex index = InteractionIndex::build(*drawing.wires);
  const PickView view = xclip_view();
  const std::string expected = std::to_string(drawing.insert);
  struct Case {
    double x, y;
    bool picked;
  };
  // Within 8 px of the kept pieces (2 units at this zoom), never near the cut-away ones.
  const Case cases[] = {{25, 0, true}, {49, 0, true}, {25, 15, true}, {35, 25, true}, {53, 0, false},
                        {75, 0, false}, {99, 0, false}, {75, 15, false}, {85, 25, false}, {65, 25, false}};
  for (const auto& c : cases) {
    const WindowPoint p = window_of(c.x, c.y);
    const InteractionOverlay overlay = overlay_at_cursor(index, drawing.wires, view, {c.x, c.y, 0}, 16);
    const std::string* name = pick_at_point(p, overlay, view, false, 8);
    EXPECT_EQ(name != nullptr && *name == expected, c.picked) << c.x << "," << c.y;
    EXPECT_EQ(name != nullptr, c.picked) << c.x << "," << c.y;
  }

  // A crossing window over the cut-away half selects nothing; one over the kept half, the reference.
  const InteractionOverlay cut = overlay_query(index, drawing.wires, {60, -5, 95, 45});
  EXPECT_TRUE(select_handles_in_screen_rect(window_of(95, 45), window_of(60, -5), true, cut, view).empty());
  const InteractionOverlay kept = overlay_query(index, drawing.wires, {5, -5, 45, 45});
  const auto names = select_handles_in_screen_rect(window_of(45, 45), window_of(5, -5), true, kept, view);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(*names[0], expected);

  // Nothing in the cut-away part snaps: not the line's far end.
  const snap::ObjectSnapSettings settings = snap::startup_snap_settings();
  snap::SnapQuery query;
  query.plane_point = {100, 0, 0};
  const WindowPoint end = window_of(100, 0);
  query.cursor = {end.x, end.y};
  query.view_projection = view.matrix;
  query.eye = view.origin;
  query.viewport = view.viewport;
  const auto overlay = overlay_at_cursor(index, drawing.wires, view, query.plane_point, 2 * settings.aperture);
  const auto snapped = snap::find_object_snap(settings, query, snap::InteractionHits::from_overlay(overlay));
  EXPECT_FALSE(snapped) << static_cast<int>(snapped->mode) << " " << snapped->point[0] << "," << snapped->point[1];
}

}  // namespace
}  // namespace vorn::pick
