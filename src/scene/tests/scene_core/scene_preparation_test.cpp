// Preparation on the loading worker: the robust first view, the worker index thresholds, the
// progress of the loading loops and the installation under the full build's memo key.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <mutex>
#include <new>
#include <numbers>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <tbb/global_control.h>

#include "zaruziru/entities/records.hpp"
#include "scene/convert/fill_interior.hpp"
#include "scene/view/space_contents.hpp"
#include "scene/mod/scene_loops.hpp"
#include "scene/mod/scene_preparation.hpp"

namespace vorn::scene {
namespace {

TEST(FirstView, ClusterWithAStrayIgnoresTheStray) {
  std::vector<std::array<double, 2>> centres;
  for (int i = 0; i < 100; ++i) centres.push_back({static_cast<double>(i % 10), static_cast<double>(i / 10)});
  const FirstView cluster = robust_first_view(centres, zaruziru::Document());
  centres.push_back({1e7, 1e7});
  const FirstView with_stray = robust_first_view(centres, zaruziru::Document());
  EXPECT_EQ(with_stray.center, cluster.center);
  EXPECT_EQ(cluster.center, (std::array<double, 2>{5.0, 5.0}));
  EXPECT_FLOAT_EQ(cluster.half_height, 10.0f);
  EXPECT_FLOAT_EQ(with_stray.half_height, cluster.half_height);
}

TEST(FirstView, WithoutCentresTheHeaderExtentsOrTheOrigin) {
  zaruziru::Document doc;
  const FirstView none = robust_first_view({}, doc);
  EXPECT_EQ(none.center, (std::array<double, 2>{0.0, 0.0}));
  EXPECT_EQ(none.half_height, 1e9f);
  doc.header.extmin = {0, 0, 0};
  doc.header.extmax = {100, 40, 0};
  const FirstView header = robust_first_view({}, doc);
  EXPECT_EQ(header.center, (std::array<double, 2>{50.0, 20.0}));
  EXPECT_FLOAT_EQ(header.half_height, 500.0f);
  doc.header.extmax = {1e9, 40, 0};
  EXPECT_EQ(robust_first_view({}, doc).half_height, 1e9f);
}

TEST(WorkerIndex, FourThousandWiresNeedItThreeThousandNineHundredNinetyNineDoNot) {
  Scene scene;
  WireList wires(3999);
  EXPECT_FALSE(scene_needs_worker_index(scene, wires));
  wires.resize(4000);
  EXPECT_TRUE(scene_needs_worker_index(scene, wires));
  WireList heavy(1);
  heavy[0].points.resize(20000);
  EXPECT_TRUE(scene_needs_worker_index(scene, heavy));
  heavy[0].points.resize(19999);
  EXPECT_FALSE(scene_needs_worker_index(scene, heavy));
}

TEST(LoopItems, WhatAnItemThrowsBecomesItsNoteAndTheNotesKeepItemOrder) {
  std::vector<std::string> notes(4);
  run_guarded_item("conversion", Handle{0x2A}, notes[0], [] {});
  run_guarded_item("conversion", Handle{0x2A}, notes[1], [] { throw std::runtime_error("bad knot vector"); });
  run_guarded_item("the mesh", Handle{0xFF}, notes[2], [] { throw 3; });
  run_guarded_item("the fill, picture or mesh", Handle{0x10}, notes[3], [] { throw std::bad_alloc(); });
  EXPECT_EQ(notes[0], "");
  EXPECT_EQ(notes[1], "conversion of entity 2A failed: bad knot vector");
  EXPECT_EQ(notes[2], "the mesh of entity FF failed");
  EXPECT_EQ(notes[3], "the fill, picture or mesh of entity 10 failed: std::bad_alloc");
  zaruziru::NotificationList list;
  push_item_notes(notes, list);
  ASSERT_EQ(list.entries().size(), 3u);
  EXPECT_EQ(list.entries()[0].kind, zaruziru::NotificationType::Warning);
  EXPECT_EQ(list.entries()[0].message, "conversion of entity 2A failed: bad knot vector");
  EXPECT_EQ(list.entries()[2].message, "the fill, picture or mesh of entity 10 failed: std::bad_alloc");
}

TEST(LoopProgress, LoadingLoopsReportEvery256thItemAndTheLast) {
  std::vector<std::uint32_t> seen;
  std::mutex m;
  const ProgressSink sink = [&](std::uint32_t v) {
    std::lock_guard lock(m);
    seen.push_back(v);
  };
  LoopProgress progress(&sink, 1000);
  for (int i = 0; i < 1000; ++i) progress.loading_item_done();
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{4000 + 256 * 6, 4000 + 512 * 6, 4000 + 768 * 6, 10000}));
}

TEST(LoopProgress, SpaceBuildFillsSeventyPerCent) {
  std::uint32_t last = 0;
  const ProgressSink caller = [&](std::uint32_t v) { last = v; };
  const ProgressSink adapter = space_build_progress(&caller);
  adapter(10000);
  EXPECT_EQ(last, 7000u);
  adapter(9999);
  EXPECT_EQ(last, 6999u);
  adapter(20000);
  EXPECT_EQ(last, 7000u);
}

TEST(ScenePreparation, ProgressPassesSevenEightAndTenThousandWithoutAnIndex) {
  std::vector<std::uint32_t> seen;
  const ProgressSink sink = [&](std::uint32_t v) { seen.push_back(v); };
  zaruziru::Document doc;
  PreparedScene prepared = prepare_scene_for_document(std::move(doc), DocumentPayload{}, kModelBackground, false, false, &sink);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(std::vector<std::uint32_t>(seen.end() - 3, seen.end()), (std::vector<std::uint32_t>{7000, 8000, 10000}));
  EXPECT_TRUE(prepared.build != nullptr);
  EXPECT_FALSE(prepared.fit.has_value());
}

TEST(ScenePreparation, InstalledBuildIsWhatTheFirstFullBuildReturns) {
  zaruziru::Document doc;
  zaruziru::GeoData geo;
  geo.handle = doc.allocate_handle();
  doc.insert_object(std::move(geo));
  (void)doc.add_entity(zaruziru::Line({0, 0, 0}, {1, 1, 0}));
  PreparedScene prepared = prepare_scene_for_document(std::move(doc), DocumentPayload{}, kModelBackground, true, true, nullptr);
  ASSERT_EQ(prepared.build->size(), 2u);  // the line and the location marker
  const ResidentBuild build = prepared.build;
  Scene scene;
  scene.document = std::move(prepared.document);
  scene.mark_document_changed();
  install_resident(scene, std::move(prepared));
  EXPECT_EQ(scene.current_space_build(nullptr), build);
}

// The draw order the worker's build was made with is taken over by the Scene that installs it: a
// block added in between, as the marker templates are, is ordered as a build from scratch orders it,
// by its own sort table too; an entity gone in between makes the Scene order everything anew. Either
// way each entity's depth is what a build from scratch of the final drawing gives.
TEST(ScenePreparation, TheInstallingSceneTakesOverTheWorkersDrawOrder) {
  const auto drawing = [] {
    zaruziru::Document doc;
    for (int i = 0; i < 40; ++i)
      (void)doc.add_entity(zaruziru::Line({double(i), 0, 0}, {double(i), 1, 0}));
    return doc;
  };
  // What the application adds after the read: a block of three lines, the last drawn first.
  const auto add_marker_block = [](zaruziru::Document& doc) {
    zaruziru::BlockRecord record("MARKER");
    record.handle = doc.allocate_handle();
    const zaruziru::Handle block = record.handle;
    (void)doc.block_records.add(std::move(record));
    std::vector<zaruziru::Handle> lines;
    for (int i = 0; i < 3; ++i)
      lines.push_back(*doc.add_entity_to_block(
          std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, double(i), 0}, zaruziru::Vector3{1, double(i), 0}), "MARKER"));
    zaruziru::SortEntitiesTable table;
    table.handle = doc.allocate_handle();
    table.block_owner = block;
    table.set_sort_handle(lines[2], zaruziru::Handle{1});
    doc.insert_object(std::move(table));
  };
  for (const bool entity_removed : {false, true}) {
    SCOPED_TRACE(entity_removed ? "an entity removed after the read" : "a block added after the read");
    const auto finish = [&](zaruziru::Document& doc) {
      add_marker_block(doc);
      if (entity_removed) (void)doc.remove_entity(doc.entities.front()->handle());
    };
    zaruziru::Document read = drawing();
    DocumentPayload payload = collect_document_payload(read, nullptr, std::nullopt);
    PreparedScene prepared = prepare_scene_for_document(std::move(read), payload, kModelBackground, false, true, nullptr);
    ASSERT_TRUE(prepared.draw_depth);
    Scene scene;
    scene.document = std::move(prepared.document);
    finish(scene.document);
    (void)install_document_payload(scene, std::move(payload), std::move(prepared));

    Scene reference;
    reference.document = drawing();
    finish(reference.document);
    const std::shared_ptr<const DrawDepthIndex> expected = reference.draw_depth_index();
    const std::shared_ptr<const DrawDepthIndex> taken = scene.draw_depth_index();
    ASSERT_EQ(taken->size(), expected->size());
    for (const auto& entity : reference.document.entities) {
      const zaruziru::Handle h = entity->handle();
      ASSERT_TRUE(taken->contains(h)) << h.value;
      EXPECT_EQ(taken->at(h).depth, expected->at(h).depth) << h.value;
      EXPECT_EQ(taken->at(h).span, expected->at(h).span) << h.value;
    }
  }
}

TEST(ScenePreparation, TheFirstViewFramesATextFittedBetweenItsPointsByItsGlyphs) {
  // Forty characters of height 2.5 fitted and aligned between (0, 0) and (10, 0), in a stroke font
  // and in a TrueType face: the first view's box ends at the second point, where a box reckoned from
  // the character count would run some 60 units on.
  for (const char* font : {"txt", "DejaVu Sans"}) {
    for (const std::uint8_t justification : {std::uint8_t{5}, std::uint8_t{3}}) {
      zaruziru::Document doc;
      zaruziru::TextStyle style("LABEL");
      style.font_file = font;
      style.handle = doc.allocate_handle();
      (void)doc.text_styles.add(style);
      zaruziru::Text text;
      text.value = std::string(40, 'E');
      text.style = "LABEL";
      text.height = 2.5;
      text.insertion_point = {0, 0, 0};
      text.alignment_point = zaruziru::Vector3{10, 0, 0};
      text.horizontal_alignment = justification;
      (void)doc.add_entity(text);
      PreparedScene prepared =
          prepare_scene_for_document(std::move(doc), DocumentPayload{}, kModelBackground, false, true, nullptr);
      ASSERT_TRUE(prepared.fit.has_value()) << font;
      const auto& box = *prepared.fit;
      EXPECT_NEAR(box[0], 0.0f, 0.1f) << font << " " << int{justification};
      EXPECT_NEAR(box[3], 10.0f, 0.1f) << font << " " << int{justification};
    }
  }
}

// The texts of one string placed all over a drawing keep their strokes once in the drawing's build:
// each text reads its own place of them, and reads the same bits on one thread as on all.
TEST(ScenePreparation, TextsOfOneStringKeepTheirStrokesOnceAndReadTheSameOnAnyNumberOfThreads) {
  auto drawing = [] {
    zaruziru::Document doc;
    const char* strings[] = {"PUMP-1", "VALVE", "PUMP-2"};
    for (int k = 0; k < 300; ++k) {
      zaruziru::Text text;
      text.value = strings[k % 3];
      text.height = 2.5;
      text.insertion_point = {1000.0 + 13.7 * k, -250.0 + 7.3 * (k % 17), 0.0};
      (void)doc.add_entity(text);
    }
    return doc;
  };
  auto build = [&] {
    PreparedScene prepared = prepare_scene_for_document(drawing(), DocumentPayload{}, kModelBackground, false, true, nullptr);
    return prepared.build;
  };
  const ResidentBuild all = build();
  ResidentBuild one;
  {
    tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
    one = build();
  }
  ASSERT_TRUE(all && one);
  ASSERT_EQ(all->size(), one->size());
  std::vector<const void*> planes;
  std::size_t texts = 0;
  for (std::size_t i = 0; i < all->size(); ++i) {
    const WireModel& wire = (*all)[i];
    if (wire.points.empty()) continue;
    ++texts;
    ASSERT_TRUE(wire.points.placed()) << i;
    if (std::find(planes.begin(), planes.end(), wire.points.address_of(0)) == planes.end())
      planes.push_back(wire.points.address_of(0));
    const WireModel& alone = (*one)[i];
    ASSERT_EQ(wire.name, alone.name);
    ASSERT_EQ(wire.points.size(), alone.points.size()) << i;
    auto bits = [](const Point3f& p) { return std::bit_cast<std::array<std::uint32_t, 3>>(p); };
    for (std::size_t k = 0; k < wire.points.size(); ++k) {
      EXPECT_EQ(bits(wire.points[k]), bits(alone.points[k])) << i << " at " << k;
      EXPECT_EQ(bits(wire.points_low[k]), bits(alone.points_low[k])) << i << " at " << k;
    }
  }
  EXPECT_EQ(texts, 300u);
  EXPECT_EQ(planes.size(), 3u);
}

double triangles_area(const std::vector<std::array<float, 2>>& t) {
  double area = 0.0;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3)
    area += std::fabs(double{t[i + 1][0] - t[i][0]} * (t[i + 2][1] - t[i][1]) -
                      double{t[i + 2][0] - t[i][0]} * (t[i + 1][1] - t[i][1]));
  return area / 2.0;
}

// A square of side `side` at (x, 0) with a round hole of radius 2 in its middle.
zaruziru::Hatch holed_square(double x, double side) {
  zaruziru::Hatch hatch;
  hatch.solid_fill = true;
  zaruziru::HatchBoundaryPath outer;
  const zaruziru::Vector2 corners[] = {{x, 0}, {x + side, 0}, {x + side, side}, {x, side}};
  for (int i = 0; i < 4; ++i) outer.edges.push_back(zaruziru::HatchLineEdge{corners[i], corners[(i + 1) % 4]});
  zaruziru::HatchBoundaryPath hole;
  zaruziru::HatchCircularArcEdge circle;
  circle.center = {x + side / 2, side / 2};
  circle.radius = 2;
  circle.end_angle = 2.0 * std::numbers::pi;
  hole.edges.push_back(circle);
  hatch.boundary_paths = {outer, hole};
  return hatch;
}

// The open's preparation cuts every fill's interior on its pool, so that the first frame only copies
// the triangles; one thread cuts the same ones.
TEST(ScenePreparation, FillsComeWithTheirInteriorsCutTheSameOnAnyNumberOfThreads) {
  zaruziru::Document doc;
  for (int k = 0; k < 40; ++k) (void)doc.add_entity(holed_square(20.0 * k, 10.0 + k % 3));
  zaruziru::Solid solid;
  solid.corners = {zaruziru::Vector3{0, -10, 0}, {4, -10, 0}, {0, -6, 0}, {4, -6, 0}};
  (void)doc.add_entity(solid);
  const DocumentPayload all = collect_document_payload(doc, nullptr, std::nullopt);
  DocumentPayload one;
  {
    tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
    one = collect_document_payload(doc, nullptr, std::nullopt);
  }
  ASSERT_EQ(all.fill_models.size(), 41u);
  ASSERT_EQ(one.fill_models.size(), 41u);
  for (const auto& [handle, fill] : all.fill_models) {
    ASSERT_TRUE(fill.interior) << handle.value;
    EXPECT_EQ(fill.interior->boundary, fill.boundary) << handle.value;
    EXPECT_EQ(fill.interior->triangles, one.fill_models.at(handle).interior->triangles) << handle.value;
    double expected = 16.0;  // the solid
    if (const auto* hatch = doc.get_entity(handle)->get_if<zaruziru::Hatch>()) {
      const auto& edge = std::get<zaruziru::HatchLineEdge>(hatch->boundary_paths[0].edges[0]);
      const double side = edge.end.x - edge.start.x;
      expected = side * side - std::numbers::pi * 4.0;
    }
    EXPECT_NEAR(triangles_area(fill.interior->triangles), expected, 0.2) << handle.value;
  }
}

// The fills a reference places come with the interior its block's fill was cut with on the open's
// pool where the placement leaves every boundary point's bits as they were (here: none, and a move
// along x); the others (turned, scaled) are cut at upload. Either way the interior is the one a cut
// of the placed fill gives.
TEST(ScenePreparation, PlacedFillsThatKeepTheirBlockFillsPointsTakeItsInterior) {
  Scene scene;
  zaruziru::BlockRecord record("HOLED");
  record.handle = scene.document.allocate_handle();
  (void)scene.document.block_records.add(std::move(record));
  ASSERT_TRUE(scene.document.add_entity_to_block(std::make_shared<zaruziru::Hatch>(holed_square(0.0, 12.0)), "HOLED"));
  struct Placement {
    zaruziru::Vector3 at;
    double rotation;
    double scale;
    bool lends;
  };
  const Placement placements[] = {
      {{0, 0, 0}, 0.0, 1.0, true},
      {{100, 0, 0}, 0.0, 1.0, true},
      {{50, 50, 0}, 0.7, 1.0, false},
      {{90, 40, 0}, 0.0, 1.5, false},
  };
  for (const Placement& p : placements) {
    zaruziru::Insert insert("HOLED", p.at);
    insert.rotation = p.rotation;
    insert.x_scale = insert.y_scale = p.scale;
    ASSERT_TRUE(scene.add_entity(std::make_shared<zaruziru::Insert>(std::move(insert))));
  }
  DocumentPayload payload = collect_document_payload(scene.document, nullptr, std::nullopt);
  // The Scene keeps what the loader gathered about the document's objects.
  const auto groups = payload.object_properties.property_groups;
  ASSERT_TRUE(payload.block_fill_interiors);
  ASSERT_EQ(payload.block_fill_interiors->by_boundary.size(), 1u);
  const std::shared_ptr<const FillInterior> block_interior = payload.block_fill_interiors->by_boundary.begin()->second;
  (void)install_document_payload(scene, std::move(payload), std::nullopt);
  EXPECT_EQ(scene.object_data.property_groups, groups);
  SpaceContentRequest request;
  request.block = *scene.model_space_block_handle();
  const SpaceContents contents = walk_space_contents(scene, request);
  ASSERT_TRUE(contents.fills);
  ASSERT_EQ(contents.fills->size(), std::size(placements));
  std::size_t lent = 0;
  for (const HatchModel& fill : *contents.fills) {
    const bool from_block = fill.interior == block_interior;
    lent += from_block ? 1 : 0;
    if (from_block) EXPECT_EQ(fill.boundary, block_interior->boundary);
    EXPECT_EQ(convert::interior_of(fill)->triangles, convert::interior_triangles(fill));
    // Every placed fill keeps where its boundary runs on the hole's circle, for the boundary it holds.
    ASSERT_TRUE(fill.curves);
    EXPECT_EQ(fill.curves->boundary, fill.boundary);
    EXPECT_EQ(fill.curves->runs.size(), 1u);
  }
  EXPECT_EQ(lent, static_cast<std::size_t>(std::count_if(std::begin(placements), std::end(placements),
                                                        [](const Placement& p) { return p.lends; })));
}

zaruziru::Wipeout square_wipeout(double x) {
  zaruziru::Wipeout w;
  w.insertion_point = {x, 0, 0};
  w.width_pixels = 4;
  w.height_pixels = 4;
  w.u_vector = {1, 0, 0};
  w.v_vector = {0, 1, 0};
  w.clip_boundary = {{-0.5, -0.5}, {3.5, 3.5}};
  return w;
}

// The space's fills, wipeouts and pictures, with those that the blocks it places bring: a space that
// places only lines and has no wipeout anywhere keeps just its own fills.
TEST(SpaceContents, ComeFromTheSpaceAndFromWhatItsBlocksPlace) {
  struct Case {
    const char* name;
    bool top_hatch, top_wipeout, block_hatch, block_wipeout;
    std::size_t fills, wipeouts;
  };
  const Case cases[] = {
      {"lines only", false, false, false, false, 0, 0},
      {"a hatch of the space", true, false, false, false, 1, 0},
      {"a wipeout of the space", false, true, false, false, 0, 1},
      {"a hatch that a block places", false, false, true, false, 1, 0},
      {"a wipeout that a block places", false, false, false, true, 0, 1},
      {"all of them", true, true, true, true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    zaruziru::BlockRecord record("PLACED");
    record.handle = scene.document.allocate_handle();
    (void)scene.document.block_records.add(std::move(record));
    ASSERT_TRUE(scene.document.add_entity_to_block(
        std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{5, 5, 0}), "PLACED"));
    if (c.block_hatch)
      ASSERT_TRUE(scene.document.add_entity_to_block(std::make_shared<zaruziru::Hatch>(holed_square(0.0, 12.0)), "PLACED"));
    if (c.block_wipeout)
      ASSERT_TRUE(scene.document.add_entity_to_block(std::make_shared<zaruziru::Wipeout>(square_wipeout(0.0)), "PLACED"));
    ASSERT_TRUE(scene.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{-5, 5, 0})));
    ASSERT_TRUE(scene.add_entity(std::make_shared<zaruziru::Insert>("PLACED", zaruziru::Vector3{100, 0, 0})));
    if (c.top_hatch) ASSERT_TRUE(scene.add_entity(std::make_shared<zaruziru::Hatch>(holed_square(40.0, 12.0))));
    if (c.top_wipeout) ASSERT_TRUE(scene.add_entity(std::make_shared<zaruziru::Wipeout>(square_wipeout(60.0))));
    DocumentPayload payload = collect_document_payload(scene.document, nullptr, std::nullopt);
    (void)install_document_payload(scene, std::move(payload), std::nullopt);
    SpaceContentRequest request;
    request.block = *scene.model_space_block_handle();
    const SpaceContents contents = walk_space_contents(scene, request);
    ASSERT_TRUE(contents.fills && contents.wipeouts && contents.images);
    EXPECT_EQ(contents.fills->size(), c.fills);
    EXPECT_EQ(contents.wipeouts->size(), c.wipeouts);
    EXPECT_TRUE(contents.images->empty());
  }
}

TEST(ScenePreparation, BlocksThatInsertEachOtherAreNamedOnceInANote) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> inserts;  // block, the block it inserts
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"a chain", {{"B1", "B0"}, {"B2", "B1"}}, {}},
      {"a loop below a chain, reached ten times",
       {{"B1", "B0"}, {"B2", "B1"}, {"B3", "B2"}, {"B4", "B3"}, {"B1", "B4"}, {"B5", "B4"}, {"B5", "B4"}},
       {"Blocks insert each other in a loop (\"B1\" \u2192 \"B4\" \u2192 \"B3\" \u2192 \"B2\" \u2192 \"B1\"): "
        "each is drawn without the reference that comes back to a block it is already in"}},
      {"two loops, one of a block inserting itself",
       {{"B0", "B0"}, {"B1", "B2"}, {"B2", "B1"}},
       {"Blocks insert each other in 2 loops (\"B0\" \u2192 \"B0\"; \"B1\" \u2192 \"B2\" \u2192 \"B1\"): "
        "each is drawn without the reference that comes back to a block it is already in"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zaruziru::Document document;
    for (const char* name : {"B0", "B1", "B2", "B3", "B4", "B5"}) {
      zaruziru::BlockRecord record(name);
      record.handle = document.allocate_handle();
      (void)document.block_records.add(std::move(record));
    }
    for (const auto& [block, inserted] : c.inserts)
      ASSERT_TRUE(document.add_entity_to_block(std::make_shared<zaruziru::Insert>(inserted, zaruziru::Vector3{}), block));
    EXPECT_EQ(collect_document_payload(document, nullptr, std::nullopt).notes, c.notes);
  }
}

TEST(ScenePreparation, FirstViewCountsOnlyModelSpaceEntities) {
  zaruziru::Document doc;
  (void)doc.add_entity(zaruziru::Line({10, 10, 0}, {12, 12, 0}));
  (void)doc.add_entity_to_layout(std::make_shared<zaruziru::Line>(zaruziru::Vector3{500, 500, 0}, zaruziru::Vector3{501, 501, 0}),
                                 "Layout1");
  const FirstView view = document_first_view(doc);
  EXPECT_EQ(view.center, (std::array<double, 2>{11.0, 11.0}));
  EXPECT_FLOAT_EQ(view.half_height, 1.0f);
  // The preparation makes the same view beside the wires, and the install gives it to the Scene.
  PreparedScene prepared = prepare_scene_for_document(std::move(doc), DocumentPayload{}, kModelBackground, false, true, nullptr);
  EXPECT_EQ(prepared.first_view.center, view.center);
  EXPECT_EQ(prepared.first_view.half_height, view.half_height);
  Scene scene;
  scene.document = std::move(prepared.document);
  (void)install_document_payload(scene, DocumentPayload{}, std::move(prepared));
  EXPECT_EQ(scene.view_center, view.center);
  EXPECT_EQ(scene.view_half_height, view.half_height);
}

// A table without a block of its own, drawn in the model space or in a block that the model space
// places, shows the blocks of its cells the same: the space's block cache takes them in with the
// block holding the table, though nothing else places them.
TEST(ScenePreparation, TheCellBlocksOfATableInABlockAreDrawnAsInTheModelSpace) {
  std::size_t red_points[2] = {};
  for (const bool in_block : {false, true}) {
    SCOPED_TRACE(in_block ? "in a block" : "in the model space");
    zaruziru::Document doc;
    zaruziru::BlockRecord cell_block("CELL");
    cell_block.handle = doc.allocate_handle();
    const zaruziru::Handle cell_handle = cell_block.handle;
    (void)doc.block_records.add(std::move(cell_block));
    zaruziru::Line red({-1, -1, 0}, {1, 1, 0});
    red.common.color = zaruziru::Color::index(1);
    ASSERT_TRUE(doc.add_entity_to_block(std::make_shared<zaruziru::Line>(red), "CELL"));
    zaruziru::TableEntity table({0, 0, 0}, 1, 2);
    for (auto& column : table.columns) column.width = 10.0;
    table.rows[0].height = 5.0;
    for (auto& cell : table.rows[0].cells) {
      zaruziru::CellContent content;
      content.block_handle = cell_handle;
      cell.contents.push_back(content);
    }
    if (in_block) {
      zaruziru::BlockRecord holder("HOLDER");
      holder.handle = doc.allocate_handle();
      (void)doc.block_records.add(std::move(holder));
      ASSERT_TRUE(doc.add_entity_to_block(std::make_shared<zaruziru::TableEntity>(table), "HOLDER"));
      (void)doc.add_entity(zaruziru::Insert("HOLDER", {0, 0, 0}));
    } else {
      (void)doc.add_entity(table);
    }
    const PreparedScene prepared =
        prepare_scene_for_document(std::move(doc), DocumentPayload{}, kModelBackground, true, true, nullptr);
    for (const WireModel& wire : *prepared.build) {
      if (!(wire.color[0] > 0.9f && wire.color[1] < 0.1f && wire.color[2] < 0.1f)) continue;
      for (const auto& p : wire.points) red_points[in_block] += std::isnan(p[0]) ? 0 : 1;
    }
  }
  EXPECT_EQ(red_points[0], 2u * 2u);
  EXPECT_EQ(red_points[1], red_points[0]);
}

}  // namespace
}  // namespace vorn::scene

namespace vorn::scene {
namespace {

// A drawing large enough for the worker's index: the preparation leaves the 3-D trees of its layers
// to the install (a plan view's first frame needs none), which builds them all on the pool, so the
// first pick of a non-plan view builds none on the main thread.
TEST(WorkerIndex, TheInstallBuildsTheThreeDimensionalTreesOfEveryLayerOnThePool) {
  zaruziru::Document document;
  for (int i = 0; i < 4000; ++i) (void)document.add_entity(zaruziru::Line({double(i), 0, 0}, {double(i), 5.0, 0}));
  const std::array<float, 4> background{0.0f, 0.0f, 0.0f, 1.0f};
  PreparedScene prepared = prepare_scene_for_document(std::move(document), DocumentPayload{}, background, true, false, nullptr);
  ASSERT_TRUE(prepared.interaction_index.valid());
  const std::shared_ptr<const pick::InteractionIndex> index = prepared.interaction_index.get();
  ASSERT_NE(index, nullptr);
  const auto all_built = [&] {
    for (std::size_t kind = 0; kind < pick::kPieceKindCount; ++kind)
      if (!index->pieces[kind].has_tree3d()) return false;
    return index->wires.has_tree3d();
  };
  EXPECT_FALSE(index->wires.has_tree3d()) << "the preparation built the trees before its end";
  Scene scene;
  scene.document = std::move(prepared.document);
  (void)install_resident(scene, std::move(prepared));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!all_built() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(index->wires.has_tree3d());
  for (std::size_t kind = 0; kind < pick::kPieceKindCount; ++kind) EXPECT_TRUE(index->pieces[kind].has_tree3d()) << kind;
}

// The index is made apart from the hand-over: a pick right after the install waits for that index
// and keeps it, rather than indexing the build again on the main thread.
TEST(WorkerIndex, APickRightAfterTheInstallTakesTheIndexMadeApart) {
  zaruziru::Document document;
  for (int i = 0; i < 4000; ++i) (void)document.add_entity(zaruziru::Line({double(i), 0, 0}, {double(i), 5.0, 0}));
  const std::array<float, 4> background{0.0f, 0.0f, 0.0f, 1.0f};
  PreparedScene prepared = prepare_scene_for_document(std::move(document), DocumentPayload{}, background, true, false, nullptr);
  ASSERT_TRUE(prepared.interaction_index.valid());
  const Scene::PendingInteractionIndex pending = prepared.interaction_index;
  const ResidentBuild build = prepared.build;
  Scene scene;
  scene.document = std::move(prepared.document);
  (void)install_resident(scene, std::move(prepared));
  const std::shared_ptr<const pick::InteractionIndex> taken = scene.installed_interaction_index(build);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken, pending.get());
  ASSERT_TRUE(scene.current_model_index);
  EXPECT_EQ(scene.current_model_index->index, taken);
  EXPECT_EQ(scene.installed_interaction_index(build), taken);
}

}  // namespace
}  // namespace vorn::scene
