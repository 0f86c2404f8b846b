// Entities whose geometry cannot be drawn, opened from real drawings and from small fixtures: what
// is drawn, what stays in the drawing for a save, and what is repaired as other readers repair it.

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "../../../../zaruziru/tests/dxf_writer/ezdxf_runner.hpp"
#include "zaruziru/entities/records.hpp"
#include "io/drawing_read.hpp"
#include "io/load_drawing.hpp"
#include "io/save/safe_save.hpp"
#include "io_test_support.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"

namespace vorn::io {
namespace {

using test::TempFolder;
using test::write_drawing;

OpenedDrawing open_for_refusal_test(const std::filesystem::path& path) {
  LoadRequest request;
  request.path = path;
  OpenOutcome outcome = load_drawing_and_wait(std::move(request));
  if (auto* failure = std::get_if<OpenFailure>(&outcome)) ADD_FAILURE() << failure->reason.english();
  return std::get<OpenedDrawing>(std::move(outcome));
}

// The handles, as the wires name them, of everything the first build drew.
std::set<std::string> drawn_wire_names(const OpenedDrawing& opened) {
  std::set<std::string> names;
  const auto& prepared = opened.loaded.payload.prepared;
  if (!prepared || !prepared->build) return names;
  for (const WireModel& wire : *prepared->build)
    if (!wire.points.empty()) names.insert(wire.name);
  return names;
}

std::size_t refusal_notes_with(const zaruziru::Document& document, std::string_view text) {
  const auto& entries = document.notifications.entries();
  return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [&](const zaruziru::Notification& note) {
    return note.message.find(text) != std::string::npos;
  }));
}

// Twelve arcs, each from an angle to 0.0000057 degrees short of it: nearly full circles, all drawn.
TEST(RefusedEntities, NearFullArcsOfARealDrawingAreDrawn) {
  const OpenedDrawing opened = open_for_refusal_test(zaruziru::test_support::testdata() / "wild" / "kinetics_kin47.dxf");
  EXPECT_EQ(opened.loaded.payload.corrupt_dropped, 0u);
  std::size_t arcs = 0;
  for (const auto& entity : opened.loaded.document.entities) arcs += entity->kind() == zaruziru::EntityKind::Arc;
  EXPECT_EQ(arcs, 12u);
  const std::set<std::string> drawn = drawn_wire_names(opened);
  for (std::uint64_t handle = 0x4C; handle <= 0x57; ++handle) EXPECT_TRUE(drawn.contains(std::to_string(handle))) << handle;
  EXPECT_EQ(refusal_notes_with(opened.loaded.document, "not drawn"), 0u);
}

// A closed periodic rational spline stored by one period, 5 knots for 4 control points of degree 3,
// keeps its knots as read and is drawn, without a note: the knots are its period's, not too few.
TEST(RefusedEntities, PeriodicSplineStoredByOnePeriodIsKeptAndDrawn) {
  const OpenedDrawing opened = open_for_refusal_test(zaruziru::test_support::testdata() / "wild" / "rational_spline.dxf");
  EXPECT_EQ(opened.loaded.payload.corrupt_dropped, 0u);
  const auto* spline = opened.loaded.document.get_entity_as<zaruziru::Spline>(zaruziru::Handle{0x2D});
  ASSERT_NE(spline, nullptr);
  EXPECT_TRUE(spline->periodic);
  EXPECT_EQ(spline->knots, (std::vector<double>{0, 1, 2, 3, 4}));
  EXPECT_EQ(spline->weights, (std::vector<double>{3, 1, 1, 1}));
  EXPECT_TRUE(drawn_wire_names(opened).contains(std::to_string(0x2D)));
  EXPECT_EQ(refusal_notes_with(opened.loaded.document, "SPLINE 2D"), 0u);
}

// An arc of radius 0 is not drawn, but it stays in the drawing: a save after the open writes it.
TEST(RefusedEntities, SaveAfterTheOpenKeepsAnUndrawableArc) {
  TempFolder dir;
  zaruziru::Document doc;
  (void)doc.add_entity(zaruziru::Line({0, 0, 0}, {10, 0, 0}));
  const zaruziru::Handle arc = *doc.add_entity(zaruziru::Arc({3, 4, 0}, 0.0, 0.0, 1.0));
  OpenedDrawing opened = open_for_refusal_test(write_drawing(doc, dir / "zero_radius.dxf"));
  EXPECT_EQ(opened.loaded.payload.corrupt_dropped, 0u);
  ASSERT_NE(opened.loaded.document.get_entity_as<zaruziru::Arc>(arc), nullptr);
  EXPECT_FALSE(drawn_wire_names(opened).contains(std::to_string(arc.value)));
  EXPECT_EQ(refusal_notes_with(opened.loaded.document, "ARC " + arc.to_hex()), 1u);

  const auto saved = dir / "saved.dxf";
  const SaveOutcome outcome = safe_save(SaveRequest{std::move(opened.loaded.document), saved, zaruziru::CadVersion::AC1032, false, std::nullopt});
  ASSERT_TRUE(outcome.has_value()) << outcome.error().reason.english();
  auto reread = load_drawing_file(saved, {});
  ASSERT_TRUE(reread.has_value());
  const auto* kept = reread->document.get_entity_as<zaruziru::Arc>(arc);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->radius, 0.0);
  EXPECT_EQ(kept->center, (zaruziru::Vector3{3, 4, 0}));

  // An independent reader finds the arc in the saved file too.
  const auto python = zaruziru::writer_test::python_with_ezdxf(dir.path());
  if (!python) GTEST_SKIP() << "python3-ezdxf is not installed";
  const auto report = dir / "ezdxf.txt";
  const std::string script =
      "import sys, ezdxf\n"
      "doc = ezdxf.readfile(sys.argv[1])\n"
      "print(' '.join(f'{e.dxftype()}:{e.dxf.handle}:{e.dxf.radius}' for e in doc.modelspace() if e.dxftype() == 'ARC'))\n";
  ASSERT_EQ(zaruziru::writer_test::run({*python, "-c", script, saved.string()}, report), 0)
      << zaruziru::writer_test::read_text(report);
  EXPECT_NE(zaruziru::writer_test::read_text(report).find("ARC:" + arc.to_hex() + ":0.0"), std::string::npos)
      << zaruziru::writer_test::read_text(report);
}

}  // namespace
}  // namespace vorn::io
