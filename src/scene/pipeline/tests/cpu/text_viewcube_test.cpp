// The text pass's atlas and highlight glyphs; the ViewCube's mesh, outlines, targets and labels.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "i18n/tr.hpp"
#include "scene/pipeline/pipeline_tables.hpp"
#include "scene/pipeline/tests/cpu/memory_device.hpp"
#include "scene/pipeline/text_gpu.hpp"
#include "scene/pipeline/viewcube.hpp"

namespace vorn::pipeline::testing {
namespace {

// A shared atlas stand-in whose lock can report a failed writer.
struct FakeAtlas {
  // Counter compared with the one recorded at the last upload. The tests move it by hand to
  // announce new page contents.
  std::uint64_t generation = 1;
  // Moves independently of generation, so a test can invalidate the vertices without announcing
  // new pixels.
  std::uint64_t epoch = 1;
  bool poisoned = false;
  // One byte per pixel for the 16 by 8 size that source() reports. Shrinking this vector alone
  // makes a page shorter than its stated size.
  std::vector<std::uint8_t> page = std::vector<std::uint8_t>(16 * 8, 7);
  // Counts successful reads; a poisoned lock returns before reaching the increment.
  int reads = 0;

  // The closures capture this, so they see later changes to the fields, and the FakeAtlas must
  // stay alive and in place while a source is in use.
  TextAtlasSource source() {
    return {[this] { return generation; }, [this] { return epoch; },
            [this](const std::function<void(const TextAtlasPixels&, std::uint64_t)>& read) {
              if (poisoned) return false;
              ++reads;
              // The span views page without copying it. Resizing page may move its storage, so the
              // reader must use the pixels during the call.
              read(TextAtlasPixels{16, 8, {std::span<const std::uint8_t>(page)}}, generation);
              return true;
            }};
  }
};

TEST(TextAtlas, UploadsWhenTheGenerationMoves) {
  MemoryDevice device;
  FakeAtlas atlas;
  TextGpu text;
  EXPECT_TRUE(ensure_text_atlas(text, device, atlas.source(), text_atlas_layout()));
  // Same generation as the call before, so nothing is uploaded and the result is false.
  EXPECT_FALSE(ensure_text_atlas(text, device, atlas.source(), text_atlas_layout()));
  atlas.generation = 2;
  EXPECT_TRUE(ensure_text_atlas(text, device, atlas.source(), text_atlas_layout()));
  EXPECT_EQ(text.atlas->texture->label(), "text.atlas.texture");
  EXPECT_EQ(text.atlas->texture->desc().format, gpu::TextureFormat::R8Unorm);
  // Three calls but two reads: the middle call returned without reading the pages.
  EXPECT_EQ(atlas.reads, 2);
}

TEST(TextAtlas, AFailedUploadIsRetriedWholeAtTheNextFrame) {
  MemoryDevice device;
  FakeAtlas atlas;
  TextGpu text;
  ensure_text_atlas(text, device, atlas.source(), text_atlas_layout());
  // A writer fails while holding the lock after changing the atlas: the old atlas stays for now.
  atlas.generation = 2;
  atlas.poisoned = true;
  // The failed read leaves the recorded generation at 1 while the source says 2. That mismatch is
  // what makes the next call try again.
  EXPECT_FALSE(ensure_text_atlas(text, device, atlas.source(), text_atlas_layout()));
  EXPECT_EQ(text.atlas_generation, 1u);
  // The lock recovers; even without a further move of the counter the atlas is uploaded again.
  atlas.poisoned = false;
  EXPECT_TRUE(ensure_text_atlas(text, device, atlas.source(), text_atlas_layout()));
  EXPECT_EQ(text.atlas_generation, 2u);
  // A half-written page (shorter than the atlas) is not trusted either.
  atlas.page.resize(10);
  atlas.generation = 3;
  // The page holds 10 bytes where 16 * 8 = 128 are needed. The call still reports an upload, but
  // the stale flag records that the content is incomplete.
  EXPECT_TRUE(ensure_text_atlas(text, device, atlas.source(), text_atlas_layout()));
  EXPECT_TRUE(text.atlas_stale);
  atlas.page.resize(16 * 8, 7);
  // The generation is still 3 here, so the retry must not depend on another move of the counter.
  EXPECT_TRUE(ensure_text_atlas(text, device, atlas.source(), text_atlas_layout()));
  EXPECT_FALSE(text.atlas_stale);
}

TEST(PreviewText, EmptyListKeepsTheBufferAndAnEpochMoveUploadsAgain) {
  MemoryDevice device;
  FakeAtlas atlas;
  TextGpu text;
  auto list = std::make_shared<const std::vector<TextVertex>>(std::vector<TextVertex>(6));
  upload_preview_text_vertices(text, device, atlas.source(), text_atlas_layout(), list);
  ASSERT_EQ(text.preview.buffers.size(), 1u);
  const gpu::BufferRef first = text.preview.buffers[0];
  upload_preview_text_vertices(text, device, atlas.source(), text_atlas_layout(), list);
  // The same list at the same epoch keeps the same buffer object, so an unchanged preview costs no
  // new allocation.
  EXPECT_EQ(text.preview.buffers.at(0), first);
  atlas.epoch = 2;
  upload_preview_text_vertices(text, device, atlas.source(), text_atlas_layout(), list);
  EXPECT_NE(text.preview.buffers.at(0), first);
  upload_preview_text_vertices(text, device, atlas.source(), text_atlas_layout(),
                               std::make_shared<const std::vector<TextVertex>>());
  // The count drops to zero while the buffer remains, so whether there is text to draw has to be
  // judged by count and not by the presence of buffers.
  EXPECT_EQ(text.preview.count, 0u);
  EXPECT_FALSE(text.preview.buffers.empty());
}

TEST(TextVertexBuffer, ListsPastOneBufferAreSplitAtWholeTriangles) {
  MemoryDevice device;
  // Room for seven vertices: chunks of six.
  device.mutable_limits().max_buffer_size = 7 * sizeof(TextVertex);
  std::vector<TextVertex> list(21);
  // Storing the index in x lets the joined chunks be checked for lost, repeated or reordered
  // vertices.
  for (std::size_t i = 0; i < list.size(); ++i) list[i].pos = {static_cast<float>(i), 0, 0};
  const TextVertexBuffer b = text_vertex_buffer(device, list);
  EXPECT_EQ(b.count, 21u);
  // Seven rounded down to a multiple of three is six, so 21 vertices split into 6 + 6 + 6 + 3 and
  // no triangle straddles two buffers.
  EXPECT_EQ(b.counts, (std::vector<std::uint32_t>{6, 6, 6, 3}));
  std::vector<float> joined;
  for (const gpu::BufferRef& buffer : b.buffers)
    for (const TextVertex& v : MemoryDevice::read<TextVertex>(buffer)) joined.push_back(v.pos[0]);
  ASSERT_EQ(joined.size(), 21u);
  for (std::size_t i = 0; i < joined.size(); ++i) EXPECT_EQ(joined[i], static_cast<float>(i));
  EXPECT_TRUE(text_vertex_buffer(device, {}).buffers.empty());
}

TEST(HighlightText, SelectedOnceThenHoveredThenContext) {
  std::vector<WireModel> wires(3);
  for (int i = 0; i < 3; ++i) {
    TextVertex v;
    v.color = {0.1f, 0.2f, 0.3f, 0.5f};
    // The depth doubles as a tag telling which wire an output vertex came from.
    v.draw_depth = static_cast<float>(i);
    wires[static_cast<std::size_t>(i)].text_verts = {v};
  }
  // Handle 1 also maps to index 7, past the three wires; such an entry must be skipped rather than
  // read.
  HandleWireTable table{{zaruziru::Handle{1}, {0, 7}}, {zaruziru::Handle{2}, {1}}};
  const std::vector<zaruziru::Handle> selected{zaruziru::Handle{1}};
  // Handle 1 is both selected and hovered. Its wire must come out once, in the selection colour,
  // which leaves wire 1 as the sole hovered output.
  const std::vector<zaruziru::Handle> hovered{zaruziru::Handle{2}, zaruziru::Handle{1}};
  WireModel context = wires[2];
  context.selected = true;
  const std::vector<WireModel> annotation{context};
  const std::vector<TextVertex> out = highlight_text_vertices(wires, selected, hovered, annotation, table);
  ASSERT_EQ(out.size(), 3u);
  // The highlight replaces red, green and blue but keeps the alpha of 0.5 from the source vertex.
  EXPECT_EQ(out[0].color, (std::array<float, 4>{0.15f, 0.55f, 1.0f, 0.5f}));
  EXPECT_EQ(out[1].color, (std::array<float, 4>{0.95f, 0.55f, 0.10f, 0.5f}));
  EXPECT_EQ(out[2].color[0], 0.15f);
  EXPECT_EQ(out[1].draw_depth, 1.0f);
  MemoryDevice device;
  TextGpu text;
  prepare_text(text, device, wires, selected, hovered, annotation, table);
  EXPECT_EQ(text.highlight.count, 3u);
  // With nothing highlighted the buffers are dropped, unlike the preview text, which keeps its
  // buffer for an empty list.
  prepare_text(text, device, wires, {}, {}, {}, table);
  EXPECT_TRUE(text.highlight.buffers.empty());
}

TEST(ViewCubeMesh, EveryQuadFacesOutwards) {
  const ViewCubeMesh mesh = view_cube_mesh();
  // 18 quads of two triangles and 8 single corner triangles give 108 + 24 = 132 indices.
  EXPECT_EQ(mesh.indices.size(), 18u * 6 + 8u * 3);
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const ViewCubeVertex& v = mesh.vertices[mesh.indices[t]];
    const auto& p = v.pos;
    // The cube is centred on the origin, so a normal points outwards when its dot product with the
    // position is positive.
    EXPECT_GT(v.normal[0] * p[0] + v.normal[1] * p[1] + v.normal[2] * p[2], 0.0f) << t;
  }
  std::set<int> regions;
  // region_f carries the region number divided by 25; scaling and rounding recovers integers that
  // a set can compare exactly. 6 faces, 12 edges and 8 corners make 26.
  for (const ViewCubeVertex& v : mesh.vertices) regions.insert(static_cast<int>(std::lround(v.region_f * 25)));
  EXPECT_EQ(regions.size(), 26u);
}

TEST(ViewCubeOutlines, SquaresWithoutDiagonalsAndTwoCircles) {
  const ViewCubeMesh mesh = view_cube_mesh();
  const auto lines = region_outline_edges(mesh);
  // 18 quads of 4 sides and 8 corner triangles of 3 sides, each outlined on its own.
  EXPECT_EQ(lines.size(), 2u * (18 * 4 + 8 * 3));
  const auto ring = region_outline_edges(view_cube_ring());
  EXPECT_EQ(ring.size(), 2u * 128);
}

TEST(ViewCubeTargets, RoundUpTo128) {
  EXPECT_EQ(view_cube_allocation(129), 256u);
  EXPECT_EQ(view_cube_allocation(256), 256u);
  EXPECT_EQ(view_cube_allocation(257), 384u);
  // Zero still yields one full step, so a texture never gets a zero size.
  EXPECT_EQ(view_cube_allocation(0), 128u);
}

TEST(ViewCubeProjection, PlacesTheCubeInTheTopRightCorner) {
  const Mat4f p = view_cube_projection();
  const float s = 84 * 0.36f;
  // The centre lands 2 s + 12 pixels from the right and the top of the 129-pixel square.
  const float ndc = p[3][0];
  // Half of 129 is 64.5 pixels per NDC unit. With s = 30.24 the distance is 72.48 pixels.
  EXPECT_NEAR((1 - ndc) * 64.5f, 2 * s + 12, 1e-4);
  EXPECT_FLOAT_EQ(p[2][2], -0.00025f * s);
}

TEST(ViewCubeLabels, PackingStopsAtTheBottomAndShelvesWrap) {
  std::array<std::optional<LabelImage>, 10> images;
  for (auto& img : images) img = LabelImage{std::vector<std::uint8_t>(200 * 61, 255), 200, 61};
  const LabelAtlas atlas = pack_label_atlas(images);
  // Two per shelf (3 + 200 + 3 + 200 + 3 < 510), shelves 64 pixels apart: the fourth shelf would
  // reach row 256, so it and every later label stay out.
  EXPECT_GT(atlas.entries[5].aspect, 0.0f);
  EXPECT_EQ(atlas.entries[6].aspect, 0.0f);
  EXPECT_EQ(atlas.entries[9].aspect, 0.0f);
  // Label 2 opens the second shelf: 3 + 61 + 3 = row 67 of 256.
  EXPECT_FLOAT_EQ(atlas.entries[2].v_top, 67.0f / 256);
  // Rows are 512 pixels wide, so this is the first label's top left pixel at column 3, row 3.
  EXPECT_EQ(atlas.pixels[3 * 512 + 3], 255);
}

TEST(ViewCubeLabels, TopViewShowsOnlyTheTopFaceLabel) {
  std::array<ViewCubeLabelEntry, 10> entries;
  for (auto& e : entries) e = {0, 0, 0.1f, 0.1f, 2.0f};
  const Mat4f identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  const std::array<float, 4> light{0.88f, 0.90f, 0.94f, 1.0f};
  const auto quads = view_cube_label_quads(entries, identity, identity, light);
  // The top face and the four compass letters, every corner in the given colour.
  EXPECT_EQ(quads.size(), 5u * 6);
  for (const ViewCubeLabelVertex& v : quads) EXPECT_EQ(v.color, light);
  entries[0].aspect = 0;  // not packed: skipped without affecting the others
  EXPECT_EQ(view_cube_label_quads(entries, identity, identity, light).size(), 4u * 6);
}

TEST(ViewCubeLabels, FaceNamesAreTranslated) {
  const auto names = view_cube_face_labels([](const std::string& s) { return "x" + s; });
  EXPECT_EQ(names[0], "xViewCube Top");
  // An empty translation function leaves the keys as they are.
  EXPECT_EQ(view_cube_face_labels({})[5], "ViewCube Left");
}

TEST(ViewCubeLabels, RendererWithoutItsOwnTranslationUsesTheInterfaceLanguage) {
  MemoryDevice device;
  std::vector<std::string> asked;
  const ViewCubeRenderer cube(device, gpu::TextureFormat::Rgba8Unorm, [&](const std::string& text) {
    asked.push_back(text);
    // A single pixel is enough, since the test looks at the requested texts and not at the images.
    return std::optional<LabelImage>{LabelImage{{255}, 1, 1}};
  });
  ASSERT_EQ(asked.size(), 10u);
  EXPECT_EQ(asked[0], i18n::tr("ViewCube Top"));
  // Guards the line above against passing trivially: the active language must have a translation
  // that differs from the key.
  EXPECT_NE(asked[0], "ViewCube Top");
  // The six face names are requested first, so index 6 is the first compass letter.
  EXPECT_EQ(asked[6], "N");
}

TEST(ViewCubeRenderer, ResizeAndHoverUniforms) {
  MemoryDevice device;
  ViewCubeRenderer cube(device, gpu::TextureFormat::Rgba8Unorm);
  cube.resize(device, 129, 129);
  EXPECT_EQ(cube.allocated(), (std::array<std::uint32_t, 2>{256, 256}));
  const Mat4f identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  cube.prepare(device, identity, identity, true, 18, {0, 0, 0, 1});
  gpu::CommandEncoder e;
  const gpu::TextureRef target = device.create_texture({"t", 400, 300, false, 1, 1, gpu::TextureFormat::Rgba8Unorm, 0});
  cube.encode(e, {target, std::nullopt}, 0, 0, 100, 300);
  const auto labels = e.list().pass_labels();
  EXPECT_EQ(labels.front(), "vc.pass");
  EXPECT_EQ(labels.back(), "vc.composite_pass");
  // A viewport narrower than the cube squeezes it into the viewport's width at its right edge.
  const auto& viewport = std::get<gpu::SetViewport>(e.list().passes.back().commands.front());
  EXPECT_EQ(viewport.width, 100.0f);
  // The left edge is 0 + 100 - 100 = 0. Keeping the full 129 pixels would have put it at -29.
  EXPECT_EQ(viewport.x, 0.0f);
}

}  // namespace
}  // namespace vorn::pipeline::testing
