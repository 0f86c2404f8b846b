// Properties that every entity kind must keep, checked on one sample of each kind.

#include <gtest/gtest.h>

#include <cmath>

#include "entity_samples.hpp"

namespace zaruziru {
namespace {

using testing::entity_samples;
using testing::geometry_numbers;

void expect_near_numbers(const AnyEntity& actual, const AnyEntity& expected, double tolerance) {
  const auto a = geometry_numbers(actual);
  const auto b = geometry_numbers(expected);
  ASSERT_EQ(a.size(), b.size()) << actual.entity_type();
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_NEAR(a[i], b[i], tolerance) << entity_kind_name(actual.kind()) << " number " << i;
}

void expect_same_numbers(const AnyEntity& actual, const AnyEntity& expected) {
  EXPECT_EQ(geometry_numbers(actual), geometry_numbers(expected)) << entity_kind_name(actual.kind());
}

// Kinds that keep their box in the paper plane and move only in x and y.
bool is_planar_2d(const AnyEntity& e) { return e.is<Viewport>() || e.is<DrawingView>(); }

TEST(EntityProperties, OneSamplePerKindInOrder) {
  const auto samples = entity_samples();
  ASSERT_EQ(samples.size(), kEntityKindCount);
  for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(samples[i]->kind()), i);
}

TEST(EntityProperties, MoveThereAndBackRestores) {
  const Vector3 v{1.25, -2.5, 0.75};
  for (const auto& sample : entity_samples()) {
    EntityPtr e = sample->clone();
    e->translate(v);
    e->translate(-v);
    expect_same_numbers(*e, *sample);
  }
}

TEST(EntityProperties, BoxOfMovedEntityIsMovedBox) {
  const Vector3 v{1.25, -2.5, 0.75};
  for (const auto& sample : entity_samples()) {
    const Vector3 offset = is_planar_2d(*sample) ? Vector3{v.x, v.y, 0} : v;
    EntityPtr e = sample->clone();
    const BoundingBox3 before = e->bounding_box();
    e->translate(v);
    const BoundingBox3 after = e->bounding_box();
    if (before == BoundingBox3::zero() && (e->is<BlockEnd>() || e->is<Seqend>() || e->is<UnknownEntity>())) {
      EXPECT_EQ(after, BoundingBox3::zero());
      continue;
    }
    EXPECT_EQ(after, before.translated(offset)) << entity_kind_name(e->kind());
  }
}

TEST(EntityProperties, MoveEqualsTranslationMatrix) {
  const Vector3 v{1.25, -2.5, 0.75};
  for (const auto& sample : entity_samples()) {
    // A viewport's view target is a model-space point: a move of the paper-space frame keeps it,
    // a matrix carries it along.
    if (sample->is<Viewport>()) continue;
    EntityPtr moved = sample->clone();
    moved->translate(v);
    EntityPtr transformed = sample->clone();
    transformed->apply_transform(Matrix4::translation(v));
    expect_near_numbers(*transformed, *moved, 1e-12);
  }
}

// Mirrors that pass through the origin or are vertical and tilted planes, with the kinds for which
// mirroring twice gives the entity back.
struct Mirror {
  const char* name;
  void (*apply)(AnyEntity&);
  bool through_origin;
  bool vertical;
};

bool mirror_twice_restores(const AnyEntity& e, const Mirror& mirror) {
  // Dimensions and extended entities follow only the translation of a matrix.
  if ((e.is<Dimension>() || e.is<ExtendedEntity>()) && !mirror.through_origin) return false;
  // A drawing view's border stays axis-aligned: only the coordinate-plane mirrors keep it.
  if (e.is<DrawingView>() && !mirror.through_origin) return false;
  // Text rotations are measured in the world XY plane: a tilted mirror plane loses their tilt.
  const bool world_xy_rotation = e.is<Text>() || e.is<MText>() || e.is<AttributeDefinition>() ||
                                 e.is<AttributeEntity>() || e.is<Shape>() || e.is<Underlay>() || e.is<Insert>();
  if (world_xy_rotation && !mirror.vertical) return false;
  // The end points of a section line are 2-D: a tilted plane moves them out of their plane.
  if (e.is<SectionLine>() && !mirror.vertical) return false;
  return true;
}

TEST(EntityProperties, MirrorTwiceIsIdentity) {
  const Mirror mirrors[] = {
      {"x", [](AnyEntity& e) { e.mirror_x(); }, true, true},
      {"y", [](AnyEntity& e) { e.mirror_y(); }, true, true},
      {"z", [](AnyEntity& e) { e.mirror_z(); }, true, false},
      {"line", [](AnyEntity& e) { e.mirror_about_line({1, 2, 3}, {4, 6, -1}); }, false, true},
      {"plane", [](AnyEntity& e) { e.mirror_about_plane({1, 2, 3}, {0, 3, 4}); }, false, false},
  };
  for (const auto& mirror : mirrors)
    for (const auto& sample : entity_samples()) {
      if (!mirror_twice_restores(*sample, mirror)) continue;
      SCOPED_TRACE(mirror.name);
      EntityPtr e = sample->clone();
      mirror.apply(*e);
      mirror.apply(*e);
      expect_near_numbers(*e, *sample, 1e-9);
    }
}

TEST(EntityProperties, MarkersAndUnknownEntitiesNeverChange) {
  for (const auto& sample : entity_samples()) {
    if (!(sample->is<BlockEnd>() || sample->is<Seqend>() || sample->is<UnknownEntity>())) continue;
    EntityPtr e = sample->clone();
    e->translate({1, 2, 3});
    e->apply_transform(Matrix4::rotation({0, 0, 1}, 1.0));
    e->rotate_about_axis({1, 0, 0}, 2.0);
    e->scale_uniform(-2);
    e->scale_non_uniform({1, 2, 3});
    e->scale_about_point({2, 3, 4}, {1, -2, 5});
    e->mirror_x();
    e->mirror_about_line({0, 0, 0}, {1, 1, 0});
    e->mirror_about_plane({1, 1, 1}, {1, 0, 0});
    EXPECT_EQ(e->bounding_box(), BoundingBox3::zero());
    EXPECT_EQ(e->entity_type(), sample->entity_type());
  }
}

TEST(EntityProperties, IdentityMatrixKeepsGeometry) {
  for (const auto& sample : entity_samples()) {
    EntityPtr e = sample->clone();
    e->apply_transform(Matrix4::identity());
    expect_near_numbers(*e, *sample, 1e-12);
  }
}

TEST(EntityProperties, LayerReachesEveryKind) {
  for (const auto& sample : entity_samples()) {
    EntityPtr e = sample->clone();
    e->common.layer = "Walls";
    EXPECT_EQ(e->layer(), "Walls");
  }
}

}  // namespace
}  // namespace zaruziru
