// Fill records: covering rectangles, modes, gradients, families, the texture and storage forms, the
// visibility step, wipeouts and their anchors; 3-D faces; the screen-space box tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scene/convert/fill_interior.hpp"
#include "scene/pipeline/box_tests.hpp"
#include "scene/pipeline/face3d_gpu.hpp"
#include "scene/pipeline/fill_curve_refinement.hpp"
#include "scene/pipeline/hatch_gpu.hpp"
#include "scene/pipeline/pipeline_tables.hpp"
#include "scene/pipeline/tests/cpu/memory_device.hpp"
#include "scene/pipeline/wipeout_gpu.hpp"

namespace vorn::pipeline::testing {
namespace {

HatchModel square_fill(float size, HatchFillKind kind = {HatchFillKind::Solid{}}) {
  HatchModel m;
  m.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(
      std::vector<std::array<float, 2>>{{0, 0}, {size, 0}, {size, size}, {0, size}});
  m.pattern = std::move(kind);
  m.color = {1, 0, 0, 1};
  return m;
}

HatchFillKind pattern_of(std::vector<PatFamily> families) { return {HatchFillKind::Pattern{std::move(families)}}; }
HatchFillKind gradient_of(GradientKind kind, bool invert = false, float angle = 0) {
  return {HatchFillKind::Gradient{angle, {0, 0, 1, 1}, kind, invert}};
}

TEST(HatchMode, ByFillKind) {
  EXPECT_EQ(hatch_mode({HatchFillKind::Solid{}}), 1u);
  EXPECT_EQ(hatch_mode(pattern_of({})), 0u);
  const std::pair<GradientKind, std::uint32_t> gradients[] = {{GradientKind::Linear, 2}, {GradientKind::Cylinder, 2},
                                                              {GradientKind::Spherical, 3}, {GradientKind::Hemispherical, 3},
                                                              {GradientKind::Curved, 2}};
  for (const auto& [kind, mode] : gradients) EXPECT_EQ(hatch_mode(gradient_of(kind)), mode);
}

TEST(CoveringRectangle, MarginFromPatternAndDiagonal) {
  const HatchModel solid = square_fill(3);  // diagonal 3 sqrt 2, k = 10
  const float m = std::max(10.0f + 0.8f * std::sqrt(18.0f), 1.0f);
  EXPECT_FLOAT_EQ(covering_rectangle(solid)[0], -m);
  EXPECT_FLOAT_EQ(covering_rectangle(solid)[2], 3 + m);
  HatchModel pattern = square_fill(3, pattern_of({{0, 0, 0, 0, 2, {}}, {45, 0, 0, 0, -5, {}}}));
  pattern.scale = 0.5f;
  const float mp = 2 * 5 * 0.5f + 0.8f * std::sqrt(18.0f);
  EXPECT_FLOAT_EQ(covering_rectangle(pattern)[1], -mp);
}

TEST(GradientParams, LinearAndRadial) {
  const HatchModel linear = square_fill(4, gradient_of(GradientKind::Linear, false, 90));
  const GradientParams l = gradient_params(linear);
  EXPECT_NEAR(l.grad_sin, 1.0f, 1e-6);
  EXPECT_NEAR(l.grad_min, 0.0f, 1e-5);
  EXPECT_NEAR(l.grad_range, 4.0f, 1e-5);
  const GradientParams r = gradient_params(square_fill(4, gradient_of(GradientKind::Spherical)));
  EXPECT_EQ(r.grad_cos, 0.0f);
  EXPECT_FLOAT_EQ(r.grad_range, std::sqrt(32.0f));
  const GradientParams tiny = gradient_params(square_fill(0.1f, gradient_of(GradientKind::Hemispherical)));
  EXPECT_EQ(tiny.grad_range, 1.0f);
}

TEST(TexturePathData, SectionsAndModeWord) {
  std::vector<float> dashes(200, 1.0f);
  HatchModel m = square_fill(2, pattern_of({{0, 0, 0, 1, 2, dashes}}));
  const TexturePathData d = texture_path_data(m);
  EXPECT_EQ(d.uniforms.vcount, 4u);
  EXPECT_EQ(d.uniforms.fam_off, 4u);
  EXPECT_EQ(d.uniforms.dash_off, 7u);
  EXPECT_EQ(d.uniforms.n_families, 1u);
  EXPECT_EQ(d.texels[6][2], 200.0f);  // n_dashes
  EXPECT_EQ(d.texels[7 + 49][3], 1.0f);  // the 200th dash value, all kept
  EXPECT_EQ(d.texture_height, 1u);
  EXPECT_EQ(d.texels.size(), 1024u);
  const TexturePathData g = texture_path_data(square_fill(1, gradient_of(GradientKind::Hemispherical, true)));
  EXPECT_EQ(g.uniforms.mode, 3u + (3u << 8) + (1u << 12) + kInteriorDrawn);
  const TexturePathData s = texture_path_data(square_fill(1));
  EXPECT_EQ(s.uniforms.mode, 1u + kInteriorDrawn);
  EXPECT_EQ(s.vertices.size(), 6u);  // the square's two triangles
  // A pattern texel list grows a second row after 1024 texels.
  std::vector<std::array<float, 2>> many(1100, {0, 0});
  HatchModel big = square_fill(1);
  big.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(many);
  const TexturePathData b = texture_path_data(big);
  EXPECT_EQ(b.texture_height, 2u);
  // Points that enclose nothing: the rectangle and the per-pixel test.
  EXPECT_EQ(b.uniforms.mode, 1u);
  ASSERT_EQ(b.vertices.size(), 6u);
  EXPECT_EQ(b.vertices[2][0], b.rectangle[2]);
}

TEST(HatchBatchData, InstancesOffsetsAndPlaceholders) {
  const HatchModel a = square_fill(2);
  HatchModel b = square_fill(3, pattern_of({{0, 0, 0, 1, 2, {1, -1}}}));
  b.world_origin = {1000.25, 2000.5};
  b.scale = 0;
  HatchModel none = square_fill(1);
  none.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(
      std::vector<std::array<float, 2>>{{NAN, NAN}, {NAN, 0}, {0, NAN}});
  const std::vector<const HatchModel*> models{&a, &b, &none};
  const HatchBatchData d = hatch_batch_data(models, 1000);
  ASSERT_EQ(d.instances.size(), 3u);
  EXPECT_EQ(d.instances[1].boundary_offset, 4u);
  EXPECT_EQ(d.instances[1].family_count, 1u);
  EXPECT_EQ(d.instances[1].scale, 1e-6f);
  EXPECT_EQ(d.instances[1].world_origin[0], 1000.25f);
  EXPECT_EQ(d.instances[2].visible, 0u);
  EXPECT_EQ(d.instances[2].aabb, (std::array<float, 4>{0, 0, 0, 0}));
  EXPECT_EQ(d.boundary[8][0], kBoundarySeparator);
  // Two squares of two triangles each, and the rectangle of the fill without finite points.
  EXPECT_EQ(d.vertices.size(), 18u);
  EXPECT_EQ(d.vertices[17].instance_index, 2u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_GE(d.vertices[i].local_xy[0], 0.0f);
    EXPECT_LE(d.vertices[i].local_xy[1], 2.0f);
  }
  EXPECT_EQ(d.instances[0].poly_test, 0u);
  EXPECT_EQ(d.instances[2].poly_test, 1u);
  EXPECT_EQ(d.visibility, (std::vector<std::uint32_t>{1, 1, 0}));
  // A list of solid fills still gets the placeholder family and dash.
  const std::vector<const HatchModel*> solids{&a};
  const HatchBatchData s = hatch_batch_data(solids, 1000);
  EXPECT_EQ(s.families.size(), 1u);
  EXPECT_EQ(s.families[0].perp_step, 1.0f);
  EXPECT_EQ(s.dashes.size(), 1u);
}

// Twice the signed area of a triangle list, every triangle counted positive.
double covered_area(const std::vector<std::array<float, 2>>& t) {
  double area = 0.0;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3)
    area += std::fabs(double{t[i + 1][0] - t[i][0]} * (t[i + 2][1] - t[i][1]) -
                      double{t[i + 2][0] - t[i][0]} * (t[i + 1][1] - t[i][1]));
  return area / 2.0;
}

TEST(InteriorTriangles, EvenOddLoopsAsTheBoundaryTestCountsThem) {
  const float nan = std::nanf("");
  const struct {
    std::vector<std::array<float, 2>> points;
    double area;
  } cases[] = {
      {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 16.0},
      // An island cuts a hole whichever way either loop runs.
      {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {nan, nan}, {1, 1}, {3, 1}, {3, 3}, {1, 3}}, 12.0},
      {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {nan, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}}, 12.0},
      // Two overlapping squares: the overlap is outside under even-odd.
      {{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {nan, nan}, {1, 1}, {3, 1}, {3, 3}, {1, 3}}, 6.0},
      // A loop crossing itself at (4/3, 4/3): lobes of 16/3 and 4/3.
      {{{0, 0}, {4, 4}, {4, 0}, {0, 2}}, 20.0 / 3.0},
      // A bow tie whose lobes cancel in the loops' summed normal gives none: the fill keeps its
      // rectangle and the per-pixel test.
      {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 0.0},
      // Leading, doubled and trailing separators; a two-point loop adds nothing.
      {{{nan, nan}, {0, 0}, {2, 0}, {2, 2}, {nan, nan}, {nan, nan}, {5, 5}, {6, 6}, {nan, nan}}, 2.0},
      // Collinear points enclose nothing.
      {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0.0},
  };
  for (const auto& c : cases) {
    HatchModel m = square_fill(1);
    m.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(c.points);
    const std::vector<std::array<float, 2>> t = convert::interior_triangles(m);
    EXPECT_EQ(t.size() % 3, 0u);
    EXPECT_NEAR(covered_area(t), c.area, 1e-4) << c.points.size();
  }
}

TEST(FillInterior, TheUploadCopiesTheCutTrianglesUntilTheBoundaryIsReplaced) {
  HatchModel m = square_fill(4);
  convert::cut_interior(m);
  ASSERT_TRUE(m.interior);
  EXPECT_EQ(m.interior->boundary, m.boundary);
  EXPECT_NEAR(covered_area(m.interior->triangles), 16.0, 1e-4);
  // What both upload forms draw is what was cut: a stand-in of one triangle gives three vertices.
  m.interior = std::make_shared<const FillInterior>(
      FillInterior{m.boundary, {{0, 0}, {1, 0}, {0, 1}}});
  EXPECT_EQ(texture_path_data(m).vertices.size(), 3u);
  const std::vector<const HatchModel*> one{&m};
  EXPECT_EQ(hatch_batch_data(one, 1000).vertices.size(), 3u);
  // A copy whose boundary was replaced, and a fill made without an interior, are cut from their
  // own boundaries.
  HatchModel moved = m;
  moved.boundary = square_fill(2).boundary;
  const TexturePathData d = texture_path_data(moved);
  ASSERT_EQ(d.vertices.size(), 6u);
  EXPECT_NE(d.uniforms.mode & kInteriorDrawn, 0u);
  EXPECT_NEAR(covered_area(convert::interior_of(moved)->triangles), 4.0, 1e-4);
  const HatchModel plain = square_fill(3);
  const std::vector<const HatchModel*> uncut{&plain};
  EXPECT_EQ(hatch_batch_data(uncut, 1000).instances[0].poly_test, 0u);
  EXPECT_NEAR(covered_area(convert::interior_of(plain)->triangles), 9.0, 1e-4);
}

TEST(HatchBatchData, FillsPastTheVertexBudgetKeepTheirRectangles) {
  const HatchModel a = square_fill(2), b = square_fill(3);
  const std::vector<const HatchModel*> models{&a, &b};
  // Six vertices for each square's triangles, or six for its rectangle: 12 fit both interiors; with
  // 11 the first would leave the second no room even for its rectangle, and the second's interior
  // then does not fit either.
  const HatchBatchData both = hatch_batch_data(models, 12);
  EXPECT_EQ(both.instances[0].poly_test, 0u);
  EXPECT_EQ(both.instances[1].poly_test, 0u);
  const HatchBatchData tight = hatch_batch_data(models, 11);
  EXPECT_EQ(tight.instances[0].poly_test, 1u);
  EXPECT_EQ(tight.instances[1].poly_test, 1u);
  EXPECT_EQ(tight.vertices[0].local_xy, (std::array<float, 2>{tight.instances[0].aabb[0], tight.instances[0].aabb[1]}));
  EXPECT_EQ(tight.vertices.size(), 12u);
}

TEST(HatchGpu, PathFollowsTheLimitAndUploadsLeaveOutTinyBoundaries) {
  for (const std::uint32_t n : {4u, 5u}) {
    MemoryDevice device(n);
    HatchGpu h = HatchGpu::pipelines(device, frame_layout(), gpu::TextureFormat::Rgba8Unorm, n);
    EXPECT_EQ(h.path, n >= 5 ? HatchPath::Storage : HatchPath::Texture);
    HatchModel two = square_fill(1);
    two.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(std::vector<std::array<float, 2>>{{0, 0}, {1, 1}});
    const std::vector<HatchModel> models{square_fill(1), two, square_fill(2)};
    EXPECT_EQ(h.upload_hatches(device, models), 2u);
    if (n >= 5) {
      ASSERT_TRUE(h.main_batch);
      EXPECT_EQ(h.main_batch->vertex_count, 12u);
      EXPECT_EQ(h.upload_hatches(device, {}), 0u);
      EXPECT_FALSE(h.main_batch);  // an empty list releases the batch
    } else {
      EXPECT_EQ(h.main_list.size(), 2u);
      EXPECT_EQ(h.main_list[0].data_texture->desc().format, gpu::TextureFormat::Rgba32Float);
    }
  }
}

TEST(HatchGpu, VisibilityStepWritesOnlyChanges) {
  MemoryDevice device(16);
  HatchGpu h = HatchGpu::pipelines(device, frame_layout(), gpu::TextureFormat::Rgba8Unorm, 16);
  const std::vector<HatchModel> models{square_fill(100), square_fill(100)};
  h.upload_hatches(device, models);
  // World units per pixel: 1, then 1000 when zoomed out (the fills shrink below two pixels).
  const auto ortho = [](float units_per_pixel) {
    const float s = 2.0f / (384.0f * units_per_pixel);
    const float t = 2.0f / (256.0f * units_per_pixel);
    return Mat4f{{{s, 0, 0, 0}, {0, t, 0, 0}, {0, 0, -0.01f, 0}, {0, 0, 0.5f, 1}}};
  };
  const std::array<double, 3> eye{50, 50, 10};
  const std::size_t writes = device.buffer_writes;
  EXPECT_EQ(h.prepare(device, ortho(1), eye, 384, 256), 2u);
  EXPECT_EQ(device.buffer_writes, writes);  // unchanged: nothing written
  h.prepare(device, ortho(1000), eye, 384, 256);
  EXPECT_EQ(h.main_batch->visibility, (std::vector<std::uint32_t>{0, 0}));
  EXPECT_EQ(device.buffer_writes, writes + 1);
  h.prepare(device, ortho(1), eye, 384, 256);
  EXPECT_EQ(MemoryDevice::read<std::uint32_t>(h.main_batch->visibility_buffer), (std::vector<std::uint32_t>{1, 1}));
}

TEST(WipeoutData, BoundaryCapsAndModes) {
  std::vector<std::array<float, 2>> many;
  for (int i = 0; i < 1500; ++i) many.push_back({static_cast<float>(i), static_cast<float>(i % 7)});
  HatchModel m = square_fill(1);
  m.boundary = std::make_shared<const std::vector<std::array<float, 2>>>(many);
  const WipeoutData d = wipeout_data(m);
  EXPECT_EQ(d.uniforms.vcount, 1024u);
  EXPECT_EQ(d.boundary[1023][0], 1023.0f);
  EXPECT_EQ(d.uniforms.mode, 1u);
  const WipeoutData g = wipeout_data(square_fill(2, gradient_of(GradientKind::Spherical, false, 90)));
  EXPECT_EQ(g.uniforms.mode, 2u);  // spherical drawn as linear along the angle
  EXPECT_NEAR(g.uniforms.grad_sin, 1.0f, 1e-6);
}

TEST(WipeoutData, FamiliesAndDashesCapped) {
  std::vector<PatFamily> families;
  for (int i = 0; i < 20; ++i) families.push_back({0, 0, 0, 1, 1, std::vector<float>(10, 1.0f)});
  const WipeoutData d = wipeout_data(square_fill(1, pattern_of(families)));
  // 12 families fill 120 values; the 13th keeps 8 and writing stops at 128.
  EXPECT_EQ(d.families.n_families, 13u);
  EXPECT_EQ(d.families.families[12].n_dashes, 8u);
  EXPECT_EQ(d.families.families[12].period, 8.0f);
}

TEST(WipeoutData, PatternAnchorSnapsToTheFirstFamilysLattice) {
  // Two fills with the same pattern at different places: both anchors on the same lattice of
  // horizontal lines 2 units apart.
  for (const double y : {10.3, 27.9}) {
    HatchModel m = square_fill(1, pattern_of({{0, 0, 0, 0, 2, {}}}));
    m.world_origin = {5.0, y};
    const WipeoutData d = wipeout_data(m);
    const double anchor_y = static_cast<double>(d.uniforms.origin[1]) + d.uniforms.origin_low[1];
    EXPECT_NEAR(std::fmod(anchor_y, 2.0), 0.0, 1e-9) << y;
    // The local boundary moves by the difference, so the fill stays where it was.
    EXPECT_NEAR(static_cast<double>(d.boundary[0][1]) + anchor_y, y, 1e-5);
  }
  const WipeoutData solid = wipeout_data(square_fill(1));
  EXPECT_EQ(solid.boundary[1][0], 1.0f);
}

TEST(Face3dVertices, DarkenedSurfacesAndFills) {
  WireModel face;
  face.key_vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {9, 9, 9}};
  face.color = {1, 1, 1, 0.5f};
  WireModel three = face;
  three.key_vertices.resize(3);
  WireModel solid;
  solid.name = "4";
  solid.fill_tris = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  solid.fill_is_2d_solid = true;
  solid.color = {0, 1, 0, 1};
  WireModel wide = solid;
  wide.fill_is_2d_solid = false;
  WireModel tilted = wide;
  tilted.fill_tris[2][2] = 0.5f;
  const DrawDepthTable depths{{zaruziru::Handle{4}, {2.0f, 0}}};
  const std::vector<WireModel> faces{face, three};
  const std::vector<WireModel> fills{solid, wide, tilted};
  const Face3dVertices off = face3d_vertices(faces, fills, true, false, depths);
  ASSERT_EQ(off.faces_3d.size(), 6u);  // the 3-vertex face adds nothing; the fifth vertex is ignored
  EXPECT_FLOAT_EQ(off.faces_3d[0].color[0], 0.45f);
  EXPECT_FLOAT_EQ(off.faces_3d[0].color[3], 0.5f);
  EXPECT_EQ(off.faces_3d[5].position, (Point3f{0, 1, 0}));
  ASSERT_EQ(off.fills_2d.size(), 6u);  // the 2-D solid is left out
  EXPECT_EQ(off.fills_2d[0].draw_depth, 2.0f);
  EXPECT_EQ(off.fills_2d[3].draw_depth, 0.0f);  // tilted: true depth only
  EXPECT_EQ(face3d_vertices(faces, fills, true, true, depths).fills_2d.size(), 9u);
}

TEST(Face3dBuffers, ListsPastOneBufferAreSplitAtWholeTriangles) {
  // Seven fills of one to three triangles and five faces: 2-D lists of 39 and 3-D lists of 30 vertices.
  std::vector<WireModel> fills, faces;
  for (int i = 0; i < 7; ++i) {
    WireModel w;
    w.color = {0, 1, 0, 1};
    for (int t = 0; t < 3 * (1 + i % 3); ++t) w.fill_tris.push_back({static_cast<float>(i), static_cast<float>(t), 0});
    fills.push_back(w);
  }
  for (int i = 0; i < 5; ++i) {
    WireModel f;
    f.key_vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {static_cast<double>(i), 1, 0}};
    faces.push_back(f);
  }
  const Face3dVertices whole = face3d_vertices(faces, fills, true, true, {});
  ASSERT_EQ(whole.fills_2d.size(), 39u);
  ASSERT_EQ(whole.faces_3d.size(), 30u);
  MemoryDevice device;
  // Room for 11 vertices: chunks of 9, the last one shorter.
  device.mutable_limits().max_buffer_size = 11 * sizeof(Face3dVertex);
  EXPECT_EQ(face3d_chunk_vertices(device.limits()), 9u);
  const Face3dBuffers b = build_face3d_buffers(device, faces, fills, true, true, {});
  EXPECT_EQ(b.count_2d, 39u);
  EXPECT_EQ(b.count_3d, 30u);
  const auto joined = [](const std::vector<Face3dChunk>& chunks) {
    std::vector<Face3dVertex> out;
    for (const Face3dChunk& c : chunks) {
      const std::vector<Face3dVertex> part = MemoryDevice::read<Face3dVertex>(c.buffer);
      EXPECT_EQ(part.size(), c.count);
      EXPECT_EQ(c.count % 3, 0u);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  };
  EXPECT_EQ(b.fills_2d.size(), 5u);
  EXPECT_EQ(b.faces_3d.size(), 4u);
  const auto same = [](const std::vector<Face3dVertex>& a, const std::vector<Face3dVertex>& c) {
    return a.size() == c.size() && std::equal(a.begin(), a.end(), c.begin(), [](const Face3dVertex& x, const Face3dVertex& y) {
             return x.position == y.position && x.color == y.color && x.draw_depth == y.draw_depth &&
                    x.position_low == y.position_low;
           });
  };
  EXPECT_TRUE(same(joined(b.fills_2d), whole.fills_2d));
  EXPECT_TRUE(same(joined(b.faces_3d), whole.faces_3d));
}

TEST(BoxTests, OffscreenAndSmall) {
  const Mat4f pixels{{{2.0f / 384, 0, 0, 0}, {0, 2.0f / 256, 0, 0}, {0, 0, -0.01f, 0}, {0, 0, 0.5f, 1}}};
  const std::array<double, 3> eye{192, 128, 10};  // world = pixels, y up
  EXPECT_TRUE(box_offscreen({384 * 1.4f, 0, 384 * 1.5f, 10}, pixels, eye, 384, 256));
  EXPECT_FALSE(box_offscreen({384 * 1.2f, 0, 384 * 1.5f, 10}, pixels, eye, 384, 256));
  EXPECT_TRUE(box_smaller_than({10, 10, 11.5f, 11.9f}, pixels, eye, 384, 256, 2.0f));
  EXPECT_FALSE(box_smaller_than({10, 10, 12, 10.5f}, pixels, eye, 384, 256, 2.0f));
  EXPECT_FALSE(box_offscreen({NAN, 0, 1, 1}, pixels, eye, 384, 256));
  EXPECT_FALSE(box_smaller_than({NAN, 0, 1, 1}, pixels, eye, 384, 256, 2.0f));
}

// A fill of a circle of radius 100 about (1000, 2000), its boundary the 36 stored chords, all on the
// circle.
HatchModel circle_fill() {
  HatchModel m;
  m.world_origin = {1000.0, 2000.0};
  auto boundary = std::make_shared<std::vector<std::array<float, 2>>>();
  for (int k = 0; k <= 36; ++k) {
    const double a = 2.0 * M_PI * (k % 36) / 36.0;
    boundary->push_back({static_cast<float>(100.0 * std::cos(a)), static_cast<float>(100.0 * std::sin(a))});
  }
  m.boundary = boundary;
  auto curves = std::make_shared<BoundaryCurves>();
  curves->boundary = m.boundary;
  curves->curves.push_back({{0.0, 0.0}, {100.0, 0.0}, {0.0, 100.0}});
  curves->runs.push_back({0, 36, 0});
  m.curves = curves;
  m.pattern.fill = HatchFillKind::Solid{};
  return m;
}

// A plan view of `scale` pixels a unit looking down at `at`, 1,024 x 768 pixels.
PlanScreenMap plan_view(double scale, std::array<double, 2> at, bool refine = true) {
  PlanScreenMap map;
  map.eye = {at[0], at[1], 50.0};
  map.row_x = {scale, 0.0, 0.0, 0.0};
  map.row_y = {0.0, scale, 0.0, 0.0};
  map.half_width = 512.0;
  map.half_height = 384.0;
  map.pixels_per_unit = map.plane_pixels_per_unit = scale;
  map.refine_curves = refine;
  return map;
}

// The boundary is re-sampled only where the view shows a chord of the curve more than half a pixel
// from it, and only on the pieces it shows: there every piece lies within an eighth of a pixel of the
// curve and every new point on it; elsewhere the stored points stay as they are.
TEST(FillCurveRefinement, ChordsTheViewShowsAreResampledOnTheirCurve) {
  const HatchModel fill = circle_fill();
  // The stored chords pass 0.38 px from the curve at one pixel a unit, and the view refines nothing
  // at its fit.
  EXPECT_FALSE(refined_fill_boundary(fill, plan_view(1.0, {1000.0, 2000.0})));
  EXPECT_FALSE(refined_fill_boundary(fill, plan_view(20.0, {1100.0, 2000.0}, false)));
  // Zoomed in so far that the whole view lies inside the fill, away from its boundary.
  EXPECT_FALSE(refined_fill_boundary(fill, plan_view(20.0, {1000.0, 2000.0})));
  // A fill whose boundary was replaced since its curves were found.
  HatchModel clipped = fill;
  clipped.boundary = std::make_shared<std::vector<std::array<float, 2>>>(*fill.boundary);
  EXPECT_FALSE(refined_fill_boundary(clipped, plan_view(20.0, {1100.0, 2000.0})));

  // At 20 px a unit about the circle's right-hand point: the chords there pass 7.6 px inside.
  const double scale = 20.0;
  const auto refined = refined_fill_boundary(fill, plan_view(scale, {1100.0, 2000.0}));
  ASSERT_TRUE(refined);
  ASSERT_GT(refined->size(), fill.boundary->size());
  // Whether the stored chord from 10 k to 10 (k + 1) degrees reaches into the view (25.6 by 19.2
  // units about the right-hand point, with two pixels more), by the box of its ends and the meeting
  // of their tangents.
  const auto stored_chord_shown = [&](int k) {
    const double a = 2.0 * M_PI * k / 36.0, b = 2.0 * M_PI * (k + 1) / 36.0, apex = 100.0 / std::cos(M_PI / 36.0);
    const double xs[] = {100.0 * std::cos(a), 100.0 * std::cos(b), apex * std::cos((a + b) / 2.0)};
    const double ys[] = {100.0 * std::sin(a), 100.0 * std::sin(b), apex * std::sin((a + b) / 2.0)};
    const double reach_x = 514.0 / scale, reach_y = 386.0 / scale;
    return *std::max_element(xs, xs + 3) >= 100.0 - reach_x && *std::min_element(xs, xs + 3) <= 100.0 + reach_x &&
           *std::max_element(ys, ys + 3) >= -reach_y && *std::min_element(ys, ys + 3) <= reach_y;
  };
  std::size_t stored_kept = 0;
  for (std::size_t i = 0; i < refined->size(); ++i) {
    const auto& p = (*refined)[i];
    const double r = std::hypot(p[0], p[1]);
    EXPECT_NEAR(r, 100.0, 1e-4) << i;
    stored_kept += std::find(fill.boundary->begin(), fill.boundary->end(), p) != fill.boundary->end() ? 1 : 0;
    if (i + 1 == refined->size()) continue;
    const auto& q = (*refined)[i + 1];
    const double from = std::atan2(p[1], p[0]);
    const double turn = std::fabs(std::remainder(std::atan2(q[1], q[0]) - from, 2.0 * M_PI));
    double middle = from + turn / 2.0;
    if (middle < 0.0) middle += 2.0 * M_PI;
    const bool on_screen_piece = stored_chord_shown(static_cast<int>(middle / (2.0 * M_PI / 36.0)) % 36);
    const double gap_px = 100.0 * (1.0 - std::cos(turn / 2.0)) * scale;
    if (on_screen_piece) EXPECT_LE(gap_px, 0.125 * 1.001) << i;
    else EXPECT_NEAR(turn, 2.0 * M_PI / 36.0, 1e-4) << "a chord off the view was re-sampled at " << i;
  }
  EXPECT_EQ(stored_kept, fill.boundary->size());
}

// A fill the view re-samples is drawn from its new triangles in its own place among the fills, on
// either path; a view that refines nothing draws the stored triangles again.
TEST(HatchGpu, FillsReSampledForAViewAreDrawnInTheirPlace) {
  // A square each side of the circle's right-hand point, in a view of 20 px a unit about that point.
  HatchModel before = square_fill(1), after = square_fill(2);
  before.world_origin = {1095.0, 1995.0};
  after.world_origin = {1102.0, 2002.0};
  const std::vector<HatchModel> models{before, circle_fill(), after};
  const double scale = 20.0;
  const std::array<double, 3> eye{1100.0, 2000.0, 50.0};
  const Mat4f view_proj{{{static_cast<float>(2.0 * scale / 1024.0), 0, 0, 0},
                         {0, static_cast<float>(2.0 * scale / 768.0), 0, 0},
                         {0, 0, -0.01f, 0},
                         {0, 0, 0.5f, 1}}};
  const PlanScreenMap zoomed = plan_view(scale, {eye[0], eye[1]});
  const auto draws = [](const HatchGpu& h) {
    gpu::CommandEncoder e;
    e.begin_render_pass("fills", std::nullopt, std::nullopt);
    h.draw(e, nullptr, 0);
    std::vector<std::pair<gpu::Draw, const gpu::Buffer*>> out;
    const gpu::Buffer* bound = nullptr;
    for (const gpu::Command& c : e.list().passes.front().commands) {
      if (const auto* v = std::get_if<gpu::SetVertexBuffer>(&c)) bound = v->buffer.get();
      if (const auto* d = std::get_if<gpu::Draw>(&c)) out.emplace_back(*d, bound);
    }
    return out;
  };
  for (const std::uint32_t n : {4u, 16u}) {
    SCOPED_TRACE(n);
    MemoryDevice device(n);
    HatchGpu h = HatchGpu::pipelines(device, frame_layout(), gpu::TextureFormat::Rgba8Unorm, n);
    ASSERT_EQ(h.upload_hatches(device, models), 3u);
    h.prepare(device, view_proj, eye, 1024, 768, {}, zoomed);
    const auto refined = draws(h);
    if (n >= 5) {
      const HatchBatch& b = *h.main_batch;
      ASSERT_EQ(b.refined.size(), 1u);
      EXPECT_EQ(b.refined[0].fill, 1u);
      for (const HatchVertex& v : MemoryDevice::read<HatchVertex>(b.refined_vertex_buffer)) EXPECT_EQ(v.instance_index, 1u);
      // The first square's triangles, the circle's new ones, the second square's.
      ASSERT_EQ(refined.size(), 3u);
      EXPECT_EQ(refined[0].first.first_vertex, 0u);
      EXPECT_EQ(refined[0].first.vertex_count, b.first_vertices[1]);
      EXPECT_EQ(refined[1].second, b.refined_vertex_buffer.get());
      EXPECT_EQ(refined[1].first.vertex_count, b.refined[0].count);
      EXPECT_GT(b.refined[0].count, b.first_vertices[2] - b.first_vertices[1]);
      EXPECT_EQ(refined[2].first.first_vertex, b.first_vertices[2]);
      EXPECT_EQ(refined[2].first.vertex_count, b.vertex_count - b.first_vertices[2]);
    } else {
      ASSERT_EQ(refined.size(), 3u);
      EXPECT_EQ(h.main_list[0].refined_vertex_count, 0u);
      EXPECT_EQ(h.main_list[2].refined_vertex_count, 0u);
      EXPECT_GT(h.main_list[1].refined_vertex_count, h.main_list[1].vertex_count);
      EXPECT_EQ(refined[1].second, h.main_list[1].refined_vertex_buffer.get());
      EXPECT_EQ(refined[0].second, h.main_list[0].vertex_buffer.get());
    }
    // At the fit the stored triangles again, in one draw on the storage path.
    h.prepare(device, view_proj, eye, 1024, 768, {}, std::nullopt);
    const auto stored = draws(h);
    EXPECT_EQ(stored.size(), n >= 5 ? 1u : 3u);
    for (const auto& [draw, buffer] : stored)
      EXPECT_TRUE(n >= 5 ? buffer == h.main_batch->vertex_buffer.get()
                         : std::any_of(h.main_list.begin(), h.main_list.end(),
                                       [&](const HatchTextureRecord& r) { return buffer == r.vertex_buffer.get(); }));
  }
}

}  // namespace
}  // namespace vorn::pipeline::testing
