// Edits of every entity of the test drawings: transformed and back, or grip-moved and back, each
// entity is what it was; an edit's logged states restore the drawing byte for byte.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "../../../../zaruziru/tests/support/test_drawings.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "scene/modify/grip_edit.hpp"
#include "scene/modify/grip_list.hpp"
#include "scene/modify/transform_entities.hpp"

namespace vorn::modify {
namespace {

namespace fs = std::filesystem;
using namespace zaruziru;

// The drawing as our DXF writer writes it.
std::string dxf_text(const Document& document) {
  // The writer wants a descriptor. A memfd is a file that lives in memory only, so nothing is left
  // on disk.
  const int fd = ::memfd_create("vorn-modify-test", 0);
  // Failures come back as an empty string, so a caller has to check that its reference text is not
  // empty before comparing others with it.
  if (fd < 0) return {};
  std::string out;
  if (write_dxf_to_descriptor(DxfWriter{document}, fd)) {
    const off_t size = ::lseek(fd, 0, SEEK_END);
    // lseek returns -1 on failure. Raising it to 0 first keeps the cast to an unsigned size from
    // turning it into a huge number.
    out.resize(static_cast<std::size_t>(std::max<off_t>(size, 0)));
    // pread takes its own offset, so it does not matter that lseek left the position at the end. A
    // short read clears the text, so part of a drawing is not compared as if it were the whole.
    if (::pread(fd, out.data(), out.size(), 0) != static_cast<ssize_t>(out.size())) out.clear();
  }
  ::close(fd);
  return out;
}

// Compares all six coordinates with a tolerance, since a transform and its inverse do not cancel
// exactly in floating point.
bool same_box(const BoundingBox3& a, const BoundingBox3& b) {
  auto close = [](double x, double y) {
    // NaN compares unequal even to itself, so two undefined coordinates have to be matched
    // explicitly.
    if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
    // Infinities need exact equality. Against a finite number the test below would read inf <= inf
    // and pass, and two equal infinities would give NaN and fail.
    if (std::isinf(x) || std::isinf(y)) return x == y;
    // The tolerance grows with the coordinate: 1e-9 up to a size of 1, about 0.001 at a million.
    return std::fabs(x - y) <= 1e-9 * std::max({1.0, std::fabs(x), std::fabs(y)});
  };
  return close(a.min.x, b.min.x) && close(a.min.y, b.min.y) && close(a.min.z, b.min.z) && close(a.max.x, b.max.x) &&
         close(a.max.y, b.max.y) && close(a.max.z, b.max.z);
}

// Every DXF test drawing that reads, read once for the whole program: the tests below edit copies
// of its entities and leave the drawings as they were read.
const std::vector<Document>& test_documents() {
  static const std::vector<Document> all = [] {
    std::vector<Document> out;
    for (const auto& file : zaruziru::test_support::all_dxf_files()) {
      auto read = read_dxf_file(file);
      // A file that does not read is passed over without a failure, which is why the tests count
      // what they checked.
      if (read) out.push_back(std::move(read->document));
    }
    return out;
  }();
  return all;
}

// Each entity is cloned afresh for each pair, so rounding from one round trip does not carry into
// the next. The bounding box is what gets compared.
TEST(TransformDrawings, EveryEntityTransformedAndBackIsUnchanged) {
  if (!fs::exists(zaruziru::test_support::testdata())) GTEST_SKIP() << "no test drawings";
  // A base away from the origin makes the rotation and the scaling shift the entity as well, so a
  // base that was ignored on one way only would show.
  const Vector3 base{3.5, -2.25, 0.0};
  // The second of each pair undoes the first. A mirror is its own inverse, so its two halves are
  // equal; the last two pairs differ only in the third vector.
  const std::pair<EntityTransform, EntityTransform> round_trips[] = {
      {{EntityTransform::Move{{12.5, -7.25, 3.0}}}, {EntityTransform::Move{{-12.5, 7.25, -3.0}}}},
      {{EntityTransform::Rotate{base, {0, 0, 1}, 0.7}}, {EntityTransform::Rotate{base, {0, 0, 1}, -0.7}}},
      {{EntityTransform::Scale{base, 2.0}}, {EntityTransform::Scale{base, 0.5}}},
      {{EntityTransform::Mirror{{1, 2, 0}, {4, 6, 0}, {0, 0, 1}}}, {EntityTransform::Mirror{{1, 2, 0}, {4, 6, 0}, {0, 0, 1}}}},
      {{EntityTransform::Mirror{{1, 2, 0}, {4, 6, 0}, {0, 1, 0}}}, {EntityTransform::Mirror{{1, 2, 0}, {4, 6, 0}, {0, 1, 0}}}},
  };
  std::size_t checked = 0;
  // Differences are counted per kind, so a broken kind gives one failure line and not one for
  // every entity in every drawing.
  std::map<std::string, std::size_t> differing;
  for (const Document& document : test_documents()) {
    for (const auto& entity : document.entities) {
      const BoundingBox3 before = entity->bounding_box();
      for (const auto& [there, back] : round_trips) {
        const EntityPtr copy = entity->clone();
        transform_by_kind(*copy, there);
        transform_by_kind(*copy, back);
        if (!same_box(copy->bounding_box(), before)) ++differing[std::string(entity_kind_name(entity->kind()))];
        ++checked;
      }
    }
  }
  // Without this floor, drawings that failed to read would leave nothing to compare and the test
  // would pass. Five pairs an entity means at least 201 entities: 200 * 5 = 1000 is not enough.
  EXPECT_GT(checked, 1000u);
  for (const auto& [kind, count] : differing) ADD_FAILURE() << kind << ": " << count << " round trips differ";
}

TEST(TransformDrawings, EveryEntityGripMovedAndBackIsUnchanged) {
  if (!fs::exists(zaruziru::test_support::testdata())) GTEST_SKIP() << "no test drawings";
  // The offset has a z part too, so grips are also pulled out of the drawing plane.
  const Vector3 d{1.25, -0.5, 0.75};
  std::size_t checked = 0;
  std::map<std::string, std::size_t> differing;
  for (const Document& document : test_documents()) {
    for (const auto& entity : document.entities) {
      const BoundingBox3 before = entity->bounding_box();
      // An arc segment of a light polyline is refitted through its moved middle, which a move back
      // does not undo exactly: only its vertex grips are moved here.
      std::uint64_t grips = 8;
      // Other kinds are tried with indexes 0 to 7 however many grips they have, so an index past
      // the last grip must leave the entity's box as it was.
      if (const auto* poly = entity->get_if<LwPolyline>()) grips = poly->vertices.size();
      for (std::uint64_t i = 0; i < grips; ++i) {
        const EntityPtr copy = entity->clone();
        move_grip(*copy, i, {true, d});
        // The flag true makes the vector an offset, so subtracting d from zero gives the way back
        // without knowing where the grip stands.
        move_grip(*copy, i, {true, Vector3{} - d});
        if (!same_box(copy->bounding_box(), before)) ++differing[std::string(entity_kind_name(entity->kind()))];
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000u);
  for (const auto& [kind, count] : differing) ADD_FAILURE() << kind << ": " << count << " grip round trips differ";
}

// The kinds whose grips simply follow the pointer: a grip dragged by d stands d further on. (The
// others reshape: a circle's quadrants set its radius, an arc is refitted, a dimension measures
// again.)
bool grip_follows_the_pointer(const AnyEntity& entity, const entities::GripPoint& grip) {
  // A kind belongs in this list only if a drag by d moves the grip itself by d. Everything not
  // listed falls to the default and is left out of the landing test, so a new kind is not covered
  // until it is added.
  switch (entity.kind()) {
    case EntityKind::Point:
    case EntityKind::Polyline:
    case EntityKind::Polyline2D:
    case EntityKind::Polyline3D:
    case EntityKind::Text:
    case EntityKind::Spline:
    case EntityKind::Helix:
    case EntityKind::Solid:
    case EntityKind::Face3D:
    case EntityKind::Insert:
    case EntityKind::AttributeDefinition:
    case EntityKind::AttributeEntity:
    case EntityKind::MLine:
    case EntityKind::Mesh:
    case EntityKind::Solid3D:
    case EntityKind::Region:
    case EntityKind::Body:
    case EntityKind::TableEntity:
    case EntityKind::Tolerance:
    case EntityKind::Shape:
    case EntityKind::PolyfaceMesh:
    case EntityKind::PolygonMesh:
    case EntityKind::Light:
    case EntityKind::SectionLine:
    case EntityKind::DrawingView:
    case EntityKind::ExtendedEntity:
      return true;
    // The pattern's centre grip moves the pattern, not the boundary it stands on.
    case EntityKind::Hatch: return grip.index > 0 || entity.get_if<Hatch>()->pattern_lines.empty();
    // Only the base point follows. A ray's second grip is shown ten units from the base whatever
    // the pointer's distance, so it need not end up where it was dragged.
    case EntityKind::Ray:
    case EntityKind::XLine: return grip.index == 0;
    // The text width handle of a multileader with text content is its last grip.
    case EntityKind::MultiLeader: {
      const auto& leader = *entity.get_if<MultiLeader>();
      // Content type 2 is text. With two line vertices and two text grips there are four: index 2
      // passes since 2 + 1 < 4, index 3 is the width handle and does not.
      return leader.content_type != 2 || grip.index + 1 < grip_points(entity).size();
    }
    default: return false;
  }
}

// Kinds whose grips stand in the plane of their normal are moved in that plane only when it faces up.
bool lies_in_the_drawing_plane(const AnyEntity& entity) {
  const Vector3* normal = object_coordinate_normal(entity);
  // A kind without such a normal passes. The comparison is exact, so a normal that is only nearly
  // upright keeps the entity out of the test.
  return !normal || *normal == Vector3{0, 0, 1};
}

TEST(TransformDrawings, EveryGripStandsWhereItIsDragged) {
  if (!fs::exists(zaruziru::test_support::testdata())) GTEST_SKIP() << "no test drawings";
  // z stays 0 so that the drag remains in the plane of the entities let through above.
  const Vector3 d{0.5, 0.25, 0.0};
  std::size_t checked = 0;
  std::map<std::string, std::size_t> differing;
  for (const Document& document : test_documents()) {
    for (const auto& entity : document.entities) {
      if (!lies_in_the_drawing_plane(*entity)) continue;
      const std::vector<entities::GripPoint> grips = grip_points_in_world(*entity);
      for (const entities::GripPoint& grip : grips) {
        if (!grip_follows_the_pointer(*entity, grip)) continue;
        const Vector3& p = grip.position;
        // With a NaN or infinite coordinate the distance below could not come out within the
        // tolerance, so such a grip would be counted as a failure.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        const EntityPtr copy = entity->clone();
        // Both forms describe the same drag: a grip dragged by offset receives d, any other the
        // point p + d where it should end. The wrong form would send an offset grip off by its own
        // position.
        move_grip_world(*copy, grip.index, grip.drag_by_offset ? GripTarget{true, d} : GripTarget{false, p + d});
        const std::vector<entities::GripPoint> moved = grip_points_in_world(*copy);
        const Vector3 wanted = p + d;
        // The edited entity may show fewer grips than before, so the index is checked before it is
        // used. The tolerance grows with the distance from the origin, as in same_box.
        const bool lands = grip.index < moved.size() &&
                           (moved[grip.index].position - wanted).length() <= 1e-9 * std::max(1.0, wanted.length());
        if (!lands) ++differing[std::string(entity_kind_name(entity->kind()))];
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000u);
  for (const auto& [kind, count] : differing) ADD_FAILURE() << kind << ": " << count << " grips land elsewhere";
}

// Plays the part of the undo history: the log callback collects the states before an edit, and
// putting them back must give the original text, byte for byte.
TEST(TransformDrawings, LoggedStatesUndoAnEditAndTheEditedOnesRedoIt) {
  if (!fs::exists(zaruziru::test_support::testdata())) GTEST_SKIP() << "no test drawings";
  auto read = read_dxf_file(zaruziru::test_support::testdata() / "peer-a" / "example_2018.dxf");
  ASSERT_TRUE(read);
  Document& document = read->document;
  const std::string original = dxf_text(document);
  ASSERT_FALSE(original.empty());
  std::vector<Handle> handles;
  for (const auto& e : document.entities) {
    // Block and block end entities are not edited. The first 40 others are enough, since the whole
    // drawing is written out again after each step.
    if (e->kind() != EntityKind::Block && e->kind() != EntityKind::BlockEnd) handles.push_back(e->common.handle);
    if (handles.size() == 40) break;
  }
  handles.push_back(handles.front());  // one handle twice: logged once, with its state before the first change

  const EntityTransform edits[] = {{EntityTransform::Move{{5, 6, 0}}},
                                   {EntityTransform::Rotate{{1, 1, 0}, {0, 0, 1}, 0.3}},
                                   {EntityTransform::Mirror{{0, 0, 0}, {1, 1, 0}, {0, 0, 1}}}};
  for (const auto& edit : edits) {
    // One history entry: every touched handle once, with its state before.
    std::vector<std::pair<Handle, EntityPtr>> entry;
    std::size_t invalidations = 0;
    // The members go by position. The empty second one is where the next test passes its question
    // whether an entity is locked.
    TransformScene scene{document, {}, [&](Handle h, EntityPtr before) {
                           for (const auto& [logged, _] : entry) {
                             // A handle met again must not be logged again: by then it has been
                             // changed once, and undo would restore that half-way state.
                             if (logged == h) return;
                           }
                           entry.emplace_back(h, std::move(before));
                         },
                         {}, {}, {}, [&](const std::vector<HandleChange>& changes) { invalidations += changes.size(); }};
    transform_entities(scene, handles, edit);
    // The repeated handle counts here although it is logged once: 40 collected entities and the
    // repeat make 41.
    EXPECT_EQ(invalidations, handles.size());
    const std::string edited = dxf_text(document);
    // An edit that changed nothing would let the undo check below pass without proving anything.
    EXPECT_NE(edited, original);
    std::vector<std::pair<Handle, EntityPtr>> after;
    for (const auto& [h, state] : entry) {
      // The edited state has to be copied before the next line replaces it, or there would be
      // nothing left to redo.
      after.emplace_back(h, document.get_entity_shared(h)->clone());
      // A clone goes into the document, so the logged state stays in the entry and can be put back
      // a second time at the end of the loop.
      document.replace_entity(h, state->clone());
    }
    EXPECT_EQ(dxf_text(document), original) << "undo";
    for (const auto& [h, state] : after) document.replace_entity(h, state->clone());
    EXPECT_EQ(dxf_text(document), edited) << "redo";
    // Returns the drawing to its original state, which the next edit and the grip drag after the
    // loop start from and compare with.
    for (const auto& [h, state] : entry) document.replace_entity(h, state->clone());
  }

  // A grip drag is one entry as well: its entity's state before.
  const Handle dragged = handles[1];
  // The state is taken once, before the first of two moves, so a single replacement has to undo
  // both.
  const EntityPtr before = document.get_entity_shared(dragged)->clone();
  move_grip_world(*document.get_entity_mut(dragged), 0, {true, {1, 1, 0}});
  move_grip_world(*document.get_entity_mut(dragged), 0, {true, {1, 1, 0}});
  document.replace_entity(dragged, before->clone());
  EXPECT_EQ(dxf_text(document), original);
}

TEST(TransformDrawings, LockedLayersTextAndDimensionBlocks) {
  Document document = Document::create();
  Layer locked;
  locked.name = "Locked";
  locked.locked = true;
  (void)document.layers.add(locked);
  Line on_locked({0, 0, 0}, {1, 0, 0});
  on_locked.common.layer = "Locked";
  const Handle locked_line = *document.add_entity(on_locked);
  Text left;
  left.insertion_point = {1, 1, 0};
  left.rotation = 0.5;
  left.oblique_angle = 0.2;
  const Handle left_text = *document.add_entity(left);
  // The three texts share insertion point, rotation and oblique angle and differ in alignment. The
  // left one has no alignment point; right and centred have theirs at (2, 1).
  Text right = left;
  right.horizontal_alignment = 2;
  right.alignment_point = Vector3{2, 1, 0};
  const Handle right_text = *document.add_entity(right);
  Text centred = left;
  centred.horizontal_alignment = 1;
  centred.alignment_point = Vector3{2, 1, 0};
  const Handle centred_text = *document.add_entity(centred);

  std::vector<Handle> logged, invalidated;
  TransformScene scene{document,
                       [&](Handle h) { return h == locked_line; },
                       [&](Handle h, EntityPtr) { logged.push_back(h); },
                       {},
                       {},
                       {},
                       [&](const std::vector<HandleChange>& changes) {
                         for (const auto& c : changes) invalidated.push_back(c.first);
                       }};
  // The mirror line is the x axis, so (1, 1) goes to (1, -1).
  const EntityTransform mirror{EntityTransform::Mirror{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}};
  const std::vector<Handle> all{locked_line, left_text, right_text, centred_text};
  transform_entities(scene, all, mirror);
  EXPECT_EQ(document.get_entity_as<Line>(locked_line)->start, (Vector3{0, 0, 0}));
  // A locked entity must also stay out of the history and out of the list of things to refresh.
  EXPECT_EQ(std::count(logged.begin(), logged.end(), locked_line), 0);
  EXPECT_EQ(std::count(invalidated.begin(), invalidated.end(), locked_line), 0);

  const auto* l = document.get_entity_as<Text>(left_text);
  // Until mirrtext is set below, the text stays readable: its angles are kept and the alignment
  // changes sides instead.
  EXPECT_EQ(l->rotation, 0.5);
  EXPECT_EQ(l->oblique_angle, 0.2);
  EXPECT_EQ(l->insertion_point, (Vector3{1, -1, 0}));
  // Left (0) becomes right (2), so the text runs to the other side of its anchor. Right-aligned
  // text is placed by its alignment point, which therefore has to appear with the mirrored
  // position.
  EXPECT_EQ(l->horizontal_alignment, 2);
  ASSERT_TRUE(l->alignment_point);
  EXPECT_EQ(*l->alignment_point, (Vector3{1, -1, 0}));
  const auto* r = document.get_entity_as<Text>(right_text);
  // The opposite case: right becomes left, which is placed by the insertion point, so the
  // alignment point is removed.
  EXPECT_EQ(r->horizontal_alignment, 0);
  EXPECT_FALSE(r->alignment_point);
  EXPECT_EQ(document.get_entity_as<Text>(centred_text)->horizontal_alignment, 1);

  // With MIRRTEXT the generation flags turn: 0 becomes 6, 2 becomes 4.
  document.header.mirrtext = true;
  // The flag is set after the first mirroring, so the second one starts from 2 for this text and
  // from 0 for the left one.
  document.get_entity_mut(right_text)->get_if<Text>()->generation_flags = 2;
  transform_entities(scene, all, mirror);
  // Both bits of 6 are flipped: 0 xor 6 = 6 and 2 xor 6 = 4. The first mirroring must have left
  // this text's flags at 0 for that to come out.
  EXPECT_EQ(document.get_entity_as<Text>(left_text)->generation_flags, 6);
  EXPECT_EQ(document.get_entity_as<Text>(right_text)->generation_flags, 4);
}

}  // namespace
}  // namespace vorn::modify
