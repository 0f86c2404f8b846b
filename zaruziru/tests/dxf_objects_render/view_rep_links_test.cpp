// A view representation read from DXF gives the links that section lines follow, the same list
// that the DWG reader takes from the record of the same view.
#include <gtest/gtest.h>

#include "../dwg_writer/round_trip_support.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {
namespace {

struct ViewDrawing {
  Document document = Document::with_version(CadVersion::AC1032);
  Handle view;
};

// A view whose links fill `sections` section paths of three handles each, some null.
ViewDrawing view_drawing(std::size_t sections) {
  ViewDrawing d;
  const auto line = [&] { return *d.document.add_entity(Line(Vector3{0, 0, 0}, Vector3{1, 1, 0})); };
  ViewRep v;
  v.name = "Front";
  ViewRepSketch sketch;
  sketch.members = {SketchMember{line(), true}, SketchMember{line(), false}};
  v.sketches = {sketch};
  v.related = {line(), Handle{}};
  v.linked = {line(), line()};
  for (std::size_t i = 0; i < sections; ++i) v.section_paths.push_back(SectionPath{"S", {line(), Handle{}, line()}});
  v.mode = 1;
  v.action = Handle{};
  v.has_parent = true;
  MiscObjectRecord object;
  object.handle = d.view = d.document.allocate_handle();
  object.value.kind = MiscObjectKind::ViewRep;
  object.value.data = RenderViewRepDataBox(RenderViewRepData{v});
  d.document.insert_object(std::make_shared<MiscObjectRecord>(object));
  return d;
}

TEST(ViewRepLinks, DxfGivesTheLinksTheDwgRecordGives) {
  // One section path leaves the list short of twenty; eight run past it.
  for (std::size_t sections : {1u, 8u}) {
    SCOPED_TRACE(sections);
    const ViewDrawing drawing = view_drawing(sections);
    auto dxf = read_dxf_bytes(writer_test::file_bytes(drawing.document));
    ASSERT_TRUE(dxf.has_value()) << dxf.error().message();
    const test_support::RoundTrip dwg = test_support::write_and_read(drawing.document);
    const auto from_dwg = dwg.document.view_rep_handles.find(drawing.view);
    ASSERT_NE(from_dwg, dwg.document.view_rep_handles.end());
    const auto from_dxf = dxf->document.view_rep_handles.find(drawing.view);
    ASSERT_NE(from_dxf, dxf->document.view_rep_handles.end());
    EXPECT_EQ(from_dxf->second, from_dwg->second);
    // Twelve links before the paths; the twentieth of the longer list is a null one, dropped.
    EXPECT_EQ(from_dxf->second.size(), sections == 1 ? 15u : 19u);
  }
}

}  // namespace
}  // namespace zaruziru
