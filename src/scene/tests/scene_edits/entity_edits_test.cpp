// The Scene's edits: what they add to the Document, what they keep in the per-entity models, the
// groups a deletion touches, and that undo brings the Document back.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zaruziru/entities/ocs.hpp"
#include "zaruziru/entities/records.hpp"
#include "scene/convert/fill_interior.hpp"
#include "scene/mod/marker_references.hpp"
#include "scene/mod/scene.hpp"
#include "../../../../zaruziru/tests/support/read_comparison.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Handle;

// The line has no handle yet; a test that replaces an entity sets one on it first.
zaruziru::EntityPtr line_on(const char* layer) {
  auto line = std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{1, 0, 0});
  line->common.layer = layer;
  return line;
}

// Corners 2 and 3 are stored crosswise, as a SOLID keeps them, so the outline runs 0, 1, 3, 2. It
// is the unit square, whose area of 1 the grip test counts on.
zaruziru::EntityPtr solid() {
  auto s = std::make_shared<zaruziru::Solid>();
  s->corners = {zaruziru::Vector3{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  return s;
}

TEST(EntityEdits, AddingOnAMissingLayerMakesTheLayerFirst) {
  Scene scene;
  scene.begin_change_log();
  auto insert = std::make_shared<zaruziru::Insert>("NOBLOCK", zaruziru::Vector3{});
  insert->common.layer = "Markers";
  const auto h = scene.add_entity(insert);
  ASSERT_TRUE(h.has_value());
  // The lookup ignores case, while the layer made keeps the spelling of the entity, "Markers".
  const auto* layer = scene.document.layers.get("MARKERS");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->name, "Markers");
  EXPECT_EQ(layer->color, zaruziru::Color::index(7));
  // The lower handle shows that the layer was allocated before the insert that names it.
  EXPECT_LT(layer->handle, *h);
  EXPECT_TRUE(scene.change_log->structure_changed);
  // A layer name of blanks makes no layer, so the count taken here must stay the same.
  const auto before = scene.document.layers.size();
  (void)scene.add_entity(line_on("   "));
  EXPECT_EQ(scene.document.layers.size(), before);
}

TEST(EntityEdits, ImageWithoutDefinitionGetsOneInTheImageDictionary) {
  Scene scene;
  auto image = std::make_shared<zaruziru::RasterImage>("C:\\pics\\photo.png", zaruziru::Vector3{}, -3.0, 20.0);
  const auto h = scene.add_entity(image);
  ASSERT_TRUE(h.has_value());
  const auto* stored = scene.document.get_entity_as<zaruziru::RasterImage>(*h);
  ASSERT_TRUE(stored->image_def_handle.has_value());
  const auto* def = scene.document.get_object_as<zaruziru::ImageDefinition>(*stored->image_def_handle);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->pixel_size, (zaruziru::Vector2{1.0, 1.0}));
  // The definition takes its pixel size from the image's own size, here -3 by 20. The negative
  // width becomes 0 instead of wrapping around in the unsigned field.
  EXPECT_EQ(def->size_pixels, (std::array<std::uint32_t, 2>{0, 20}));
  EXPECT_TRUE(def->image_loaded);
  const auto* dict = scene.document.get_object_as<zaruziru::Dictionary>(def->owner_handle);
  ASSERT_NE(dict, nullptr);
  // The dictionary key is the file name without folder and extension: "C:\pics\photo.png" is
  // entered as "photo".
  EXPECT_EQ(dict->find("photo"), stored->image_def_handle);
  // The links have to close: the image names its definition and its reactor, the reactor names the
  // image, and the definition lists the reactor. A change to one of them has to keep the others in
  // step.
  ASSERT_TRUE(stored->image_def_reactor_handle.has_value());
  const auto* reactor = scene.document.get_object_as<zaruziru::ImageDefinitionReactor>(*stored->image_def_reactor_handle);
  ASSERT_NE(reactor, nullptr);
  EXPECT_EQ(reactor->image_handle, *h);
  EXPECT_EQ(def->reactors, std::vector<Handle>{*stored->image_def_reactor_handle});
}

TEST(EntityEdits, AddingGoesToTheCurrentLayoutOrFails) {
  Scene scene;
  scene.layout_name = "Layout1";
  const auto h = scene.add_entity(line_on("0"));
  ASSERT_TRUE(h.has_value());
  // The new line must belong to the block of the layout and not to model space.
  EXPECT_NE(scene.document.get_entity(*h)->common.owner_handle, *scene.model_space_block_handle());
  scene.layout_name = "model";
  // With this layout name the add returns no handle and does not fall back to another layout, so
  // the result must be tested before it is dereferenced.
  EXPECT_FALSE(scene.add_entity(line_on("0")).has_value());
}

TEST(EntityEdits, ReplacingSwapsFillModels) {
  Scene scene;
  const Handle h = *scene.add_entity(line_on("0"));
  EXPECT_FALSE(scene.fill_models.contains(h));
  auto s = solid();
  // replace_entity finds its target by the handle the new entity carries, so the handle has to be
  // set before the call.
  s->common.handle = h;
  EXPECT_TRUE(scene.replace_entity(s));
  ASSERT_TRUE(scene.fill_models.contains(h));
  // The SOLID's corners in drawing order (0, 1, 3, 2) around the centre of their box, filled solid.
  const HatchModel& fill = scene.fill_models.at(h);
  EXPECT_EQ(fill.world_origin, (std::array<double, 2>{0.5, 0.5}));
  ASSERT_TRUE(fill.boundary);
  // Boundary points are floats relative to world_origin: corner (0, 0) less (0.5, 0.5) gives
  // (-0.5, -0.5).
  EXPECT_EQ(*fill.boundary, (std::vector<std::array<float, 2>>{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}));
  EXPECT_EQ(fill.name, "SOLID");
  EXPECT_TRUE(std::holds_alternative<HatchFillKind::Solid>(fill.pattern.fill));
  ASSERT_TRUE(fill.interior);
  // The triangles are a flat list of three points each, so a quadrilateral cut into two of them
  // gives six.
  EXPECT_EQ(fill.interior->triangles.size(), 6u);
  auto l = line_on("0");
  l->common.handle = h;
  EXPECT_TRUE(scene.replace_entity(l));
  // A line has no fill, so replacing the SOLID must also drop its model, or the old fill would
  // stay under the same handle.
  EXPECT_FALSE(scene.fill_models.contains(h));
  auto stray = line_on("0");
  stray->common.handle = Handle{0xABCDEF};
  // A handle the Document does not hold is refused; the entity is not added in its place.
  EXPECT_FALSE(scene.replace_entity(stray));
}

double triangles_area(const std::vector<std::array<float, 2>>& t) {
  double area = 0.0;
  // Each step of three points adds the absolute cross product of two sides, twice the triangle's
  // area, so that triangles of opposite winding do not cancel. For (0, 0), (1, 0), (0, 1) that is
  // 1, halved at the end to 0.5. An empty list gives 0, and points left over after the last full
  // triangle are ignored.
  for (std::size_t i = 0; i + 2 < t.size(); i += 3)
    area += std::fabs(double{t[i + 1][0] - t[i][0]} * (t[i + 2][1] - t[i][1]) -
                      double{t[i + 2][0] - t[i][0]} * (t[i + 1][1] - t[i][1]));
  return area / 2.0;
}

// The same unit square as solid(), but made of line edges, so that both kinds of fill share the
// expected area of 1.
zaruziru::EntityPtr square_hatch() {
  auto hatch = std::make_shared<zaruziru::Hatch>();
  hatch->solid_fill = true;
  zaruziru::HatchBoundaryPath path;
  const zaruziru::Vector2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) path.edges.push_back(zaruziru::HatchLineEdge{corners[i], corners[(i + 1) % 4]});
  hatch->boundary_paths = {path};
  return hatch;
}

// A fill's interior is cut again whenever its entity changes: by a grip drag, and back by its undo.
TEST(EntityEdits, GripDragAndUndoCutTheFillAgain) {
  struct Case {
    const char* what;
    // A function and not an entity: the cases run in scenes of their own, and a shared entity
    // would carry the drag of one into the next.
    zaruziru::EntityPtr (*make)();
    std::uint64_t grip;
  };
  const Case cases[] = {{"solid", &solid, 3}, {"hatch", &square_hatch, 0}, {"hatch", &square_hatch, 2}};
  for (const Case& c : cases) {
    Scene scene;
    const Handle h = *scene.add_entity(c.make());
    ASSERT_TRUE(scene.fill_models.contains(h)) << c.what;
    // A copy, because the drag changes the model in the map and a reference would follow it.
    const HatchModel before = scene.fill_models.at(h);
    ASSERT_TRUE(before.interior) << c.what;
    // The interior keeps the boundary it was cut from. Equality with the model's boundary tells
    // that the triangles belong to the present outline and not to an earlier one.
    EXPECT_EQ(before.interior->boundary, before.boundary) << c.what;
    EXPECT_NEAR(triangles_area(before.interior->triangles), 1.0, 1e-6) << c.what;
    scene.begin_change_log();
    // With false the vector is the point the grip moves to; with true it would be an offset.
    scene.apply_entity_edit(h, c.grip, GripMove{false, {3, 3, 0}});
    ChangeLog log = std::move(*scene.change_log);
    // Moving the log out leaves the optional engaged, so the reset is what ends the logging.
    // Without it the undo below would be logged as a new edit.
    scene.change_log.reset();
    const HatchModel& dragged = scene.fill_models.at(h);
    ASSERT_TRUE(dragged.interior) << c.what;
    EXPECT_EQ(dragged.interior->boundary, dragged.boundary) << c.what << " " << c.grip;
    EXPECT_NE(dragged.boundary, before.boundary) << c.what << " " << c.grip;
    // The triangles are those of the dragged boundary, which encloses another area.
    EXPECT_EQ(dragged.interior->triangles, convert::interior_triangles(dragged)) << c.what << " " << c.grip;
    // Triangles left over from before the drag would still measure 1, so the bound of 1.2 catches
    // them.
    EXPECT_GT(triangles_area(dragged.interior->triangles), 1.2) << c.what << " " << c.grip;

    DrainedChangeLog drained = drain_to_vec(std::move(log));
    std::vector<EntityRevision> revisions;
    // A revision holds the handle, the state to go back to and the state the Document has now. It
    // has to be built before the changes are applied, while the present entity can still be
    // fetched.
    for (auto& [eh, entity] : drained.entities) revisions.push_back({eh, entity, scene.document.get_entity_shared(eh)});
    // Applying the revisions returns the handles they touched; reloading each of them makes the
    // fill follow the restored entity.
    for (const auto& [ch, kind] : scene.apply_entity_changes(revisions, true)) scene.reload_entity(ch);
    scene.mark_document_changed();
    const HatchModel& undone = scene.fill_models.at(h);
    ASSERT_TRUE(undone.interior) << c.what;
    EXPECT_EQ(undone.interior->boundary, undone.boundary) << c.what;
    EXPECT_NEAR(triangles_area(undone.interior->triangles), 1.0, 1e-6) << c.what << " " << c.grip;
  }
}

TEST(EntityEdits, DeletingSkipsLockedLayersAndClearsTheFocus) {
  Scene scene;
  zaruziru::Layer locked("L");
  locked.locked = true;
  locked.handle = scene.document.allocate_handle();
  (void)scene.document.layers.add(locked);
  const Handle kept = *scene.add_entity(line_on("L"));
  const Handle gone = *scene.add_entity(line_on("0"));
  scene.selected_handles = {kept};
  scene.focus_handle = gone;
  const std::uint64_t g = scene.selection_generation;
  scene.delete_entities({kept, gone});
  EXPECT_NE(scene.document.get_entity(kept), nullptr);
  EXPECT_TRUE(scene.selected_handles.contains(kept));
  EXPECT_EQ(scene.document.get_entity(gone), nullptr);
  EXPECT_FALSE(scene.focus_handle.has_value());
  // One deletion call moves the generation by one, though two handles were passed. The selected
  // line stays selected, so here it is the cleared focus that counts as the change.
  EXPECT_EQ(scene.selection_generation, g + 1);
}

TEST(EntityEdits, EveryEditDropsTheRenderersCopyOfTheMeshAndNothingElse) {
  Scene scene;
  const Handle replaced = *scene.add_entity(line_on("0"));
  const Handle reloaded = *scene.add_entity(line_on("0"));
  const Handle deleted = *scene.add_entity(line_on("0"));
  const Handle untouched = *scene.add_entity(line_on("0"));
  const auto uploaded = std::make_shared<const int>(7);
  // The entries go in after the four adds, so that what is missing later was dropped by the edits
  // under test. The value does not matter, just whether an entry is there.
  for (const Handle h : {replaced, reloaded, deleted, untouched}) scene.gpu_mesh_entries[h] = uploaded;
  auto l = line_on("0");
  l->common.handle = replaced;
  ASSERT_TRUE(scene.replace_entity(l));
  scene.reload_entity(reloaded);
  scene.delete_entities({deleted});
  EXPECT_FALSE(scene.gpu_mesh_entries.contains(replaced));
  EXPECT_FALSE(scene.gpu_mesh_entries.contains(reloaded));
  EXPECT_FALSE(scene.gpu_mesh_entries.contains(deleted));
  // The untouched entry shows that the edits drop entries by handle and do not clear the whole
  // map.
  EXPECT_TRUE(scene.gpu_mesh_entries.contains(untouched));
}

TEST(EntityEdits, DeletingPrunesOnlyTheGroupsThatLostMembers) {
  Scene scene;
  const Handle a = *scene.add_entity(line_on("0"));
  const Handle b = *scene.add_entity(line_on("0"));
  const Handle dict = scene.document.header.group_dictionary_handle;
  ASSERT_NE(scene.document.get_object_as<zaruziru::Dictionary>(dict), nullptr);
  const auto add_group = [&](const char* name, std::vector<Handle> members) {
    zaruziru::Group g;
    g.handle = scene.document.allocate_handle();
    g.entities = std::move(members);
    // The handle is copied out before the group is moved into the Document; it is needed for the
    // dictionary entry and the return.
    const Handle h = g.handle;
    scene.document.insert_object(std::move(g));
    scene.document.get_object_as_mut<zaruziru::Dictionary>(dict)->add_entry(name, h);
    return h;
  };
  const Handle only_a = add_group("ONLYA", {a});
  const Handle both = add_group("BOTH", {a, b});
  const Handle empty = add_group("EMPTY", {});
  scene.begin_change_log();
  scene.delete_entities({a});
  // ONLYA lost its last member, so both the group and its dictionary entry go. BOTH keeps b and
  // stays.
  EXPECT_EQ(scene.document.get_object(only_a), nullptr);
  EXPECT_FALSE(scene.document.get_object_as<zaruziru::Dictionary>(dict)->find("ONLYA").has_value());
  EXPECT_EQ(scene.document.get_object_as<zaruziru::Group>(both)->entities, std::vector<Handle>{b});
  // A group that was empty before is no business of this deletion.
  EXPECT_NE(scene.document.get_object(empty), nullptr);
  const auto& log = *scene.change_log;
  // The log must name what an undo has to put back: the dictionary that lost an entry and the two
  // groups that lost a member. EMPTY must not appear.
  EXPECT_EQ(log.object_handles, (std::vector<Handle>{dict, only_a, both}));
}

TEST(EntityEdits, LightsJoinTheLightListOnce) {
  Scene scene;
  const Handle light = *scene.add_entity(std::make_shared<zaruziru::Light>());
  scene.invalidate_handles({{light, ChangeKind::Modified}});
  scene.invalidate_handles({{light, ChangeKind::Modified}});
  // The light is touched three times, by the add and by two invalidations, yet it is listed once.
  EXPECT_EQ(scene.object_data.light_handles.handles(), std::vector<Handle>{light});
}

// The written drawing without its handle seed (undone edits do not give their handles back), as lines.
std::vector<std::string> written_lines(const zaruziru::Document& document) {
  const std::string text = zaruziru::test_support::written_dxf(document);
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The split is at the line feed alone, so the carriage return stays on each line. A text ending
  // in a line feed leaves no empty line at the end, since start then equals the size.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // In DXF a header variable's name is followed by a group code and then its value, so the seed
  // stands two lines below its name. The bound keeps that index inside the list.
  for (std::size_t i = 0; i + 2 < lines.size(); ++i)
    if (lines[i] == "$HANDSEED\r") lines[i + 2] = "";
  return lines;
}

// The first line where two written drawings differ, or "" when they agree.
std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "<end>";
    const std::string y = i < b.size() ? b[i] : "<end>";
    if (x != y) return "line " + std::to_string(i) + ": " + x + " / " + y;
  }
  return "";
}

// One edit of each kind, logged, then undone from the log: the Document writes as before.
TEST(EntityEdits, UndoAfterEveryEditKindRestoresTheDocument) {
  struct Edit {
    const char* what;
    std::function<void(Scene&, Handle)> run;
  };
  const Edit edits[] = {
      {"add", [](Scene& s, Handle) { (void)s.add_entity(line_on("0")); }},
      {"replace", [](Scene& s, Handle h) {
         auto r = solid();
         // The replacement takes the handle of the line, so the undo has to bring back an entity
         // of another type under the same handle.
         r->common.handle = h;
         s.replace_entity(r);
       }},
      {"delete", [](Scene& s, Handle h) { s.delete_entities({h}); }},
      {"grip", [](Scene& s, Handle h) { s.apply_entity_edit(h, 0, GripMove{true, {1, 2, 3}}); }},
  };
  for (const auto& edit : edits) {
    Scene scene;
    const Handle h = *scene.add_entity(line_on("0"));
    // The group makes the deletion change an object as well as an entity, so that the object half
    // of the undo is put to the test.
    zaruziru::Group group;
    group.handle = scene.document.allocate_handle();
    group.entities = {h};
    scene.document.insert_object(std::move(group));
    // Written after the setup and before the logging starts, so that the comparison covers the
    // edit and its undo alone.
    const std::vector<std::string> before = written_lines(scene.document);
    scene.begin_change_log();
    edit.run(scene, h);
    ChangeLog log = std::move(*scene.change_log);
    scene.change_log.reset();
    DrainedChangeLog drained = drain_to_vec(std::move(log));
    // Removing first makes room for the logged state under the same handle. A null state means
    // that the object did not exist before the edit, so the removal is all that is needed.
    for (auto& [oh, object] : drained.objects) {
      scene.document.remove_object(oh);
      if (object) scene.document.insert_object(object);
    }
    std::vector<EntityRevision> revisions;
    // For an added entity the logged state is null and the undo takes it out; for a deleted one
    // the present state is missing and the logged one comes back.
    for (auto& [eh, entity] : drained.entities) revisions.push_back({eh, entity, scene.document.get_entity_shared(eh)});
    const auto changes = scene.apply_entity_changes(revisions, true);
    for (const auto& [ch, kind] : changes) scene.reload_entity(ch);
    scene.mark_document_changed();
    EXPECT_EQ(first_difference(written_lines(scene.document), before), "") << edit.what;
  }
}

TEST(ChangeLog, FirstStateWinsAndAddedThenReplacedHasNone) {
  Scene scene;
  const Handle h = *scene.add_entity(line_on("0"));
  scene.begin_change_log();
  const auto first = scene.document.get_entity_shared(h);
  scene.log_changed_handle(h, first);
  // The second call for the same handle must not overwrite the state logged first, or an undo
  // would stop at a state in the middle of the edit.
  scene.log_changed_handle(h, nullptr);
  EXPECT_EQ(scene.change_log->previous_entities.at(h), first);
  EXPECT_EQ(scene.change_log->entity_handles.size(), 1u);
  const Handle added = *scene.add_entity(line_on("0"));
  auto again = line_on("0");
  again->common.handle = added;
  scene.replace_entity(again);
  // The entry is present but null: the entity did not exist when the log began, so an undo has to
  // remove it. Keeping the line from before the replacement would leave it in the Document.
  EXPECT_EQ(scene.change_log->previous_entities.at(added), nullptr);
  const auto drained = drain_to_vec(std::move(*scene.change_log));
  ASSERT_EQ(drained.entities.size(), 2u);
  // Draining keeps the order in which the handles were first logged.
  EXPECT_EQ(drained.entities[0].first, h);
  EXPECT_EQ(drained.entities[1].first, added);
  scene.change_log.reset();
  // Without an open log the call does nothing; in particular it does not start one.
  scene.log_changed_handle(h, nullptr);
  EXPECT_FALSE(scene.change_log.has_value());
  scene.begin_change_log();
  // Beginning again while a log is open leaves an empty log, with nothing in it twice.
  scene.begin_change_log();
  EXPECT_TRUE(scene.change_log->entity_handles.empty());
}

TEST(GripEdits, AGripDraggedToAWorldPointEndsThereWhateverTheNormal) {
  const double s = std::sqrt(0.5);
  // The normals take both branches of the arbitrary axis rule, which crosses with world Y when x
  // and y are each below 1/64 and with world Z otherwise. The last one is tilted, yet its x of
  // 0.01 still falls under Y; its z makes it a unit vector, 1e-4 + (1 - 1e-4) = 1.
  const std::vector<zaruziru::Vector3> normals{{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, s, s}, {0.01, 0, std::sqrt(1 - 1e-4)}};
  for (const zaruziru::Vector3& n : normals) {
    for (const bool relative : {false, true}) {
      Scene scene;
      auto circle = std::make_shared<zaruziru::Circle>();
      circle->normal = n;
      circle->radius = 1;
      const Handle h = *scene.add_entity(circle);
      // A circle stores its centre in the axes of its normal, so it is turned into world
      // coordinates before comparing. The entity is fetched anew on each call, because an edit may
      // have put another one in its place.
      const auto world_centre = [&] {
        const auto* c = scene.document.get_entity_as<zaruziru::Circle>(h);
        return zaruziru::arbitrary_axis_matrix(c->normal).transform_vector(c->center);
      };
      const zaruziru::Vector3 start = world_centre();
      const zaruziru::Vector3 target{4, -5, 2};
      scene.apply_entity_edit(h, 0, relative ? GripMove{true, {target.x, target.y, target.z}}
                                             : GripMove{false, {target.x, target.y, target.z}});
      // A relative move adds the offset to the centre as it was before the edit, so start has to
      // be read first.
      const zaruziru::Vector3 expected = relative ? start + target : target;
      const zaruziru::Vector3 got = world_centre();
      EXPECT_NEAR(got.x, expected.x, 1e-12) << n.x << "," << n.y << "," << n.z;
      EXPECT_NEAR(got.y, expected.y, 1e-12) << n.x << "," << n.y << "," << n.z;
      EXPECT_NEAR(got.z, expected.z, 1e-12) << n.x << "," << n.y << "," << n.z;
    }
  }
  // Within 1e-10 of +Z the world axes are taken as they are, the height along the normal.
  Scene scene;
  auto circle = std::make_shared<zaruziru::Circle>();
  circle->normal = {1e-11, 0, 1};
  const Handle h = *scene.add_entity(circle);
  scene.apply_entity_edit(h, 0, GripMove{false, {4, 5, 0}});
  const auto* moved = scene.document.get_entity_as<zaruziru::Circle>(h);
  EXPECT_EQ(moved->center.x, 4.0);
  EXPECT_EQ(moved->center.y, 5.0);
  // The height is the target's dot product with the normal: 4 * 1e-11 + 5 * 0 + 0 * 1 = 4e-11.
  EXPECT_DOUBLE_EQ(moved->center.z, 4e-11);
}

TEST(GripEdits, DimensionBlockIsRemovedOnlyWhenTheLogCanBringItBack) {
  struct Case {
    const char* stored;  // the dimension's block name
    const char* block;   // the block record's name
    // True for names starting with *D in either case; the blocks named *U3 and *U5 must stay,
    // since their names do not mark them as made for a dimension.
    bool anonymous_dimension_block;
  };
  // Blanks around a stored name do not hide the block it names.
  for (const Case c : {Case{"*D7", "*D7", true}, Case{"*d2", "*d2", true}, Case{" *D3", "*D3", true},
                       Case{"*D4\t ", "*D4", true}, Case{"*U3", "*U3", false}, Case{" *U5 ", "*U5", false}}) {
    for (const bool logged : {true, false}) {
      const std::string label = std::string("'") + c.stored + "' logged " + (logged ? "yes" : "no");
      Scene scene;
      zaruziru::BlockRecord record(c.block);
      record.handle = scene.document.allocate_handle();
      (void)scene.document.block_records.add(record);
      const Handle member = *scene.document.add_entity_to_block(line_on("0"), c.block);
      auto dim = std::make_shared<zaruziru::Dimension>(zaruziru::AlignedDimension{});
      dim->base().block_name = c.stored;
      const Handle h = *scene.add_entity(dim);
      // The log begins after the block, its member and the dimension are in place, so it holds the
      // grip edit and not the setup.
      if (logged) scene.begin_change_log();
      scene.apply_entity_edit(h, 0, GripMove{true, {1, 0, 0}});
      // The dimension lets go of its block in each case, whether or not the block itself is
      // removed.
      EXPECT_TRUE(scene.document.get_entity_as<zaruziru::Dimension>(h)->base().block_name.empty()) << label;
      const bool removed = logged && c.anonymous_dimension_block;
      EXPECT_EQ(scene.document.block_records.get(c.block) == nullptr, removed) << label;
      EXPECT_EQ(scene.document.get_entity(member) == nullptr, removed) << label;
      // Without a log the removal could not be undone, so the block stays and is put down for
      // regeneration under its record's name, without the blanks of the stored one.
      EXPECT_EQ(scene.dimension_blocks_to_regenerate.contains(c.block), !logged && c.anonymous_dimension_block)
          << label;
      if (logged) {
        EXPECT_TRUE(scene.change_log->structure_changed);
        // The block's entities are in the log, so that an undo can put them back.
        EXPECT_TRUE(scene.change_log->previous_entities.contains(member)) << label;
      }
    }
  }
}

TEST(MarkerReferences, ScaleFloorAndAttributesByTag) {
  zaruziru::Document doc;
  zaruziru::BlockRecord record("Single");
  record.handle = doc.allocate_handle();
  (void)doc.block_records.add(record);
  (void)doc.add_entity_to_block(std::make_shared<zaruziru::AttributeDefinition>("SN", "serial", "none"), "Single");
  (void)doc.add_entity_to_block(std::make_shared<zaruziru::AttributeDefinition>("NAME", "name", "anon"), "Single");
  // Zero, negative, NaN and too small scales all end at the floor of 1e-6. NaN needs care, because
  // it compares false with any number: std::max(scale, 1e-6) would return the NaN.
  for (double bad : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), 1e-7}) {
    const zaruziru::Insert insert = new_block_reference(doc, "Single", {1, 2, 0}, bad, {});
    EXPECT_EQ(insert.x_scale, 1e-6);
    EXPECT_EQ(insert.z_scale, 1e-6);
  }
  // Block name and tag are matched without regard to case. SN takes the value passed in, and NAME,
  // for which none is given, falls back to its definition's default "anon".
  const zaruziru::Insert insert = new_block_reference(doc, "single", {0, 0, 0}, 1.0, {{"sn", "A1"}});
  ASSERT_EQ(insert.attributes.size(), 2u);
  EXPECT_EQ(insert.attributes[0].tag, "SN");
  EXPECT_EQ(insert.attributes[0].value, "A1");
  EXPECT_EQ(insert.attributes[1].value, "anon");
  // An unknown block still yields an insert, one without attributes.
  EXPECT_TRUE(new_block_reference(doc, "missing", {0, 0, 0}, 1.0, {}).attributes.empty());
}

TEST(MarkerReferences, ApplicationNamesAreMadeLegalAndRegistered) {
  zaruziru::Document doc;
  zaruziru::Line line({0, 0, 0}, {1, 0, 0});
  append_xdata_string(doc, line, "SN:12/34", "SN:12/34");
  // The same name again appends a second record and does not merge with the first.
  append_xdata_string(doc, line, "SN:12/34", "again");
  const auto& records = line.common.extra().extended_data.records;
  ASSERT_EQ(records.size(), 2u);
  // The colon and the slash are each replaced by an underscore, and the changed name is the one
  // registered, so record and table agree.
  EXPECT_EQ(records[0].application_name, "SN_12_34");
  EXPECT_NE(doc.app_ids.get("SN_12_34"), nullptr);
  // A name that is already legal comes back unchanged.
  EXPECT_EQ(xdata_application_name("Single"), "Single");
}

}  // namespace
}  // namespace vorn::scene
