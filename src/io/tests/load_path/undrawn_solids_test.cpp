// A drawing whose only content is solids that the viewer does not mesh opens to an empty picture,
// and the open tells how many of them there are; any drawn content makes the count 0.

#include "zaruziru/entities/records.hpp"
#include "io/load_drawing.hpp"
#include "io/undrawn_solids.hpp"
#include "io_test_support.hpp"

namespace vorn::io {
namespace {

using test::TempFolder;
using test::write_drawing;

std::uint64_t undrawn_solids_after_open(const zaruziru::Document& document, const std::filesystem::path& path) {
  LoadRequest request;
  request.path = write_drawing(document, path);
  OpenOutcome outcome = load_drawing_and_wait(std::move(request));
  const auto* opened = std::get_if<OpenedDrawing>(&outcome);
  if (!opened) {
    ADD_FAILURE() << std::get<OpenFailure>(outcome).reason.english();
    return 0;
  }
  return undrawn_solid_count(opened->loaded);
}

TEST(UndrawnSolids, ADrawingOfSolidsAloneCountsThem) {
  TempFolder dir;
  zaruziru::Document doc;
  for (int i = 0; i < 3; ++i) (void)doc.add_entity(zaruziru::Solid3D());
  (void)doc.add_entity(zaruziru::Region());
  EXPECT_EQ(undrawn_solids_after_open(doc, dir / "solids.dxf"), 4u);
}

TEST(UndrawnSolids, DrawnContentBesideTheSolidsCountsNone) {
  TempFolder dir;
  zaruziru::Document doc;
  for (int i = 0; i < 4; ++i) (void)doc.add_entity(zaruziru::Solid3D());
  (void)doc.add_entity(zaruziru::Line({0, 0, 0}, {10, 0, 0}));
  EXPECT_EQ(undrawn_solids_after_open(doc, dir / "solids_and_line.dxf"), 0u);
}

TEST(UndrawnSolids, AnEmptyDrawingCountsNone) {
  TempFolder dir;
  EXPECT_EQ(undrawn_solids_after_open(zaruziru::Document(), dir / "empty.dxf"), 0u);
}

}  // namespace
}  // namespace vorn::io
