// A point cloud moved by the program's edit (the move the origin pick makes): its clip polygons and
// their z range go with it, and an extended cloud's crop records keep unit directions.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "previewer/edit_ops/scene_transform.hpp"
#include "previewer/previewer_app.hpp"

namespace vorn::previewer {
namespace {

using zaruziru::Handle;
using zaruziru::Vector2;
using zaruziru::Vector3;

PreviewerApp empty_app() {
  DisplayCalibration settings;
  settings.start_fullscreen = false;
  return PreviewerApp::boot_with(settings, std::nullopt).first;
}

template <class Data>
const Data& cloud_data(const PreviewerApp& app, Handle h) {
  const auto* entity = app.scene->document.get_entity_as<zaruziru::ExtendedEntity>(h);
  EXPECT_NE(entity, nullptr);
  return std::get<Data>(entity->data);
}

TEST(PointCloudMove, ClipBoundariesAndCropRecordsFollowTheEdit) {
  PreviewerApp app = empty_app();
  zaruziru::PointCloudData cloud;
  cloud.location = {1, 1, 0};
  zaruziru::PointCloudClipBoundary polygon;
  polygon.type = 3;
  polygon.vertices = {{0, 0}, {2, 0}, {2, 1}};
  polygon.z_min = 1.0;
  polygon.z_max = 3.0;
  cloud.clip_boundaries = {polygon};
  const Handle cloud_handle = *app.scene->add_entity(std::make_shared<zaruziru::ExtendedEntity>(cloud));

  zaruziru::PointCloudExData ex;
  zaruziru::PointCloudCropBoundary crop;
  crop.origin = {0, 0, 4};
  crop.u_axis = {0, 0, 0};  // shrunk to nothing: falls back
  crop.v_axis = {0, 5, 0};
  crop.vertices = {{1, 2, 3}};
  ex.cropping_boundaries = {crop};
  const Handle ex_handle = *app.scene->add_entity(std::make_shared<zaruziru::ExtendedEntity>(ex));

  const std::vector<Handle> handles{cloud_handle, ex_handle};
  transform_scene_entities(*app.scene, handles,
                           entities::EntityTransform{entities::EntityTransform::Move{Vector3{-10, 20, 5}}});

  const auto& moved = cloud_data<zaruziru::PointCloudData>(app, cloud_handle);
  EXPECT_EQ(moved.location, (Vector3{-9, 21, 5}));
  ASSERT_EQ(moved.clip_boundaries.size(), 1u);
  EXPECT_EQ(moved.clip_boundaries[0].vertices, (std::vector<Vector2>{{-10, 20}, {-8, 20}, {-8, 21}}));
  EXPECT_EQ(moved.clip_boundaries[0].z_min, 6.0);
  EXPECT_EQ(moved.clip_boundaries[0].z_max, 8.0);

  const auto& placed = cloud_data<zaruziru::PointCloudExData>(app, ex_handle);
  ASSERT_EQ(placed.cropping_boundaries.size(), 1u);
  const zaruziru::PointCloudCropBoundary& record = placed.cropping_boundaries[0];
  EXPECT_EQ(record.origin, (Vector3{-10, 20, 9}));  // the plane's point moves with the cloud
  EXPECT_EQ(record.u_axis, (Vector3{1, 0, 0}));
  EXPECT_EQ(record.v_axis, (Vector3{0, 1, 0}));
  EXPECT_EQ(record.vertices, (std::vector<Vector3>{{-9, 22, 8}}));

  // Turned a quarter about z, the polygon turns with its range kept, the directions turn too.
  transform_scene_entities(*app.scene, handles,
                           entities::EntityTransform{entities::EntityTransform::Rotate{{0, 0, 0}, {0, 0, 1}, std::acos(0.0)}});
  const auto& turned = cloud_data<zaruziru::PointCloudData>(app, cloud_handle);
  EXPECT_NEAR(turned.clip_boundaries[0].vertices[0].x, -20.0, 1e-9);
  EXPECT_NEAR(turned.clip_boundaries[0].vertices[0].y, -10.0, 1e-9);
  EXPECT_EQ(turned.clip_boundaries[0].z_min, 6.0);
  EXPECT_EQ(turned.clip_boundaries[0].z_max, 8.0);
  const auto& turned_ex = cloud_data<zaruziru::PointCloudExData>(app, ex_handle).cropping_boundaries[0];
  EXPECT_NEAR(turned_ex.u_axis.y, 1.0, 1e-15);
  EXPECT_NEAR(turned_ex.v_axis.x, -1.0, 1e-15);
}

}  // namespace
}  // namespace vorn::previewer
