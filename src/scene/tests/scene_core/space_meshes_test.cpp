// Mesh records and the space mesh lists: records made at load by where their entities live, the
// materials and visual styles they take, the split into high and low parts, the world copies that
// block references show, and which edits keep the plain list of a space.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "scene/mod/scene.hpp"
#include "scene/mod/scene_preparation.hpp"

namespace vorn::scene {
namespace {

using zaruziru::Document;
using zaruziru::Handle;

// Builds small documents out of unit cubes, collects mesh records from them and checks the lists a
// scene makes of those records. MeshScene does the load step by hand: it fills the document first,
// then collects the payload and moves both record maps into the scene, and the list tests start
// from there. Edits made through the scene are noticed by its lists, while a document changed
// directly is followed by mark_document_changed or read through block_mesh_items. A list that
// compares equal to an earlier one was kept; an unequal one was built again.
const std::array<float, 4> kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// Corners 0 to 3 lie at z 0 and 4 to 7 straight above them at z 1. The faces are wound so that
// their normals point outwards. x0 shifts the cube along x only, so unit_cube(5.0) spans x from 5
// to 6.
zaruziru::Mesh unit_cube(double x0 = 0.0) {
  zaruziru::Mesh mesh;
  mesh.vertices = {{x0, 0, 0}, {x0 + 1, 0, 0}, {x0 + 1, 1, 0}, {x0, 1, 0},
                   {x0, 0, 1}, {x0 + 1, 0, 1}, {x0 + 1, 1, 1}, {x0, 1, 1}};
  mesh.faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  return mesh;
}

void add_block(Document& document, const std::string& name) {
  zaruziru::BlockRecord record(name);
  // The record needs its handle before it is moved into the table. Entities are put into the block
  // afterwards, by its name.
  record.handle = document.allocate_handle();
  (void)document.block_records.add(std::move(record));
}

// A scene with a cube in model space and a cube inside block "B".
struct MeshScene {
  Scene scene;
  Handle space_cube;
  Handle block_cube;

  MeshScene() {
    space_cube = *scene.document.add_entity(unit_cube());
    add_block(scene.document, "B");
    auto inner = std::make_shared<zaruziru::Mesh>(unit_cube());
    // ByBlock leaves the colour to the reference that shows the cube, which is why the tests below
    // can read the reference's colour off the copy.
    inner->common.color = zaruziru::Color::by_block();
    const auto added = scene.document.add_entity_to_block(inner, "B");
    // A fatal ASSERT returns from the function and cannot be used in a constructor, so a failure
    // is only recorded here and block_cube falls back to an empty handle.
    EXPECT_TRUE(added);
    block_cube = added.value_or(Handle{});
    // The last argument asks for the mesh records; when it is left out, both maps come back empty.
    // The cubes must be in the document by now, since the records are made from what it holds at
    // this moment.
    DocumentPayload payload = collect_document_payload(scene.document, nullptr, std::nullopt, true);
    scene.mesh_models = std::move(payload.mesh_models);
    scene.block_mesh_models = std::move(payload.block_mesh_models);
  }

  // Adds the reference through the scene, not through its document, so no mark_document_changed is
  // needed before the next list. The colour given is what ByBlock content of the block will show.
  Handle add_insert(const std::string& block, const zaruziru::Vector3& at, zaruziru::Color color) {
    zaruziru::Insert insert(block, at);
    insert.common.color = color;
    const auto h = scene.add_entity(std::make_shared<zaruziru::Insert>(std::move(insert)));
    return *h;
  }
};

TEST(MeshRecords, LoadSortsRecordsByWhereTheirEntitiesLive) {
  MeshScene s;
  ASSERT_EQ(s.scene.mesh_models.size(), 1u);
  ASSERT_EQ(s.scene.block_mesh_models.size(), 1u);
  const MeshLodSet& space = s.scene.mesh_models.at(s.space_cube);
  EXPECT_FALSE(space.instance_source);
  // The order is lowest x, lowest y, highest x, highest y; heights are kept apart in z_aabb as
  // lowest and highest.
  EXPECT_EQ(space.world_aabb, (std::array<float, 4>{0, 0, 1, 1}));
  EXPECT_EQ(space.z_aabb, (std::array<float, 2>{0, 1}));
  ASSERT_TRUE(space.material);
  // A material without a handle is the default one, made from a colour and not taken from a
  // material object of the document.
  EXPECT_FALSE(space.material->handle);
  const MeshLodSet& inner = s.scene.block_mesh_models.at(s.block_cube);
  ASSERT_TRUE(inner.instance_source);
  EXPECT_EQ(inner.instance_source->handle, s.block_cube);
  EXPECT_EQ(inner.instance_source->lods, inner.lods);

  // The plain form leaves both maps empty.
  const DocumentPayload plain = collect_document_payload(s.scene.document, nullptr, std::nullopt);
  EXPECT_TRUE(plain.mesh_models.empty());
  EXPECT_TRUE(plain.block_mesh_models.empty());
}

std::vector<Handle> sorted_keys(const auto& map) {
  std::vector<Handle> keys;
  for (const auto& [h, record] : map) keys.push_back(h);
  // Sorting makes the comparison of two maps independent of the order in which they are walked.
  std::sort(keys.begin(), keys.end());
  return keys;
}

TEST(MeshRecords, ADrawingSavedAsRelease14DwgAndDxfPutsItsMeshesInTheSameSpaces) {
  // Its program saved the drawing in both forms; the DXF of release 14 has no LAYOUT objects, the DWG
  // has. The model space's polyface mesh 4E4 (a quad and an edge, on the cyan layer) is the model
  // space's in both, not a block's that only references would show.
  const std::filesystem::path folder = std::filesystem::path(VORN_TESTDATA_DIR) / "peer-a";
  if (!std::filesystem::exists(folder / "example_r14.dwg")) GTEST_SKIP() << "no test drawings";
  auto dwg = zaruziru::read_dwg_file(folder / "example_r14.dwg");
  auto dxf = zaruziru::read_dxf_file(folder / "example_r14.dxf");
  ASSERT_TRUE(dwg && dxf);
  const DocumentPayload from_dwg = collect_document_payload(dwg->document, nullptr, std::nullopt, true);
  const DocumentPayload from_dxf = collect_document_payload(dxf->document, nullptr, std::nullopt, true);
  // Entities keep their handles in both files, so equal key sets mean that each mesh landed on the
  // same side. The checks for 4E4 are still needed: both readers could agree and yet both put it
  // in a block.
  EXPECT_EQ(sorted_keys(from_dxf.mesh_models), sorted_keys(from_dwg.mesh_models));
  EXPECT_EQ(sorted_keys(from_dxf.block_mesh_models), sorted_keys(from_dwg.block_mesh_models));
  EXPECT_TRUE(from_dxf.mesh_models.contains(Handle{0x4E4}));
  EXPECT_TRUE(from_dwg.mesh_models.contains(Handle{0x4E4}));
}

TEST(MeshRecords, SplitRemakesLowPartsAndSkipsNonFinitePoints) {
  MeshLodSet set;
  entities::MeshModel lod;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The second point is not finite in x alone, but its 50s must not reach the box either. The
  // bounds expected below, with highest y 2 and highest z 3, show that the whole point is passed
  // over.
  lod.verts = {{1.0f, 2.0f, 3.0f}, {nan, 50.0f, 50.0f}, {-1.0f, 0.5f, -2.0f}};
  set.lods.push_back(lod);
  set.edge_verts = {{4.0f, 4.0f, 4.0f}};
  const MeshLodSet split = split_mesh_vertices(set);
  // The point that is not finite still gets a low part, so that verts and verts_low match index by
  // index.
  ASSERT_EQ(split.lods[0].verts_low.size(), 3u);
  // 1, 2 and 3 fit a single exactly, so nothing is left over for the low part.
  EXPECT_EQ(split.lods[0].verts_low[0], (Point3f{0, 0, 0}));
  // Edge points are split as well, but they do not widen the box: this one lies at 4, 4, 4 and the
  // highest x stays 1.
  EXPECT_EQ(split.edge_verts_low.size(), 1u);
  EXPECT_EQ(split.world_aabb, (std::array<float, 4>{-1.0f, 0.5f, 1.0f, 2.0f}));
  EXPECT_EQ(split.z_aabb, (std::array<float, 2>{-2.0f, 3.0f}));

  // A coordinate too fine for one single keeps its remainder in the low part.
  MeshLodSet fine;
  entities::MeshModel fine_lod;
  // 16777216 is 2 to the power 24, from where singles step by 2, so 16777217 needs both parts. The
  // sum below is taken in double, because adding two singles would round the 1 away again.
  fine_lod.verts = {{16777216.0f, 0, 0}};
  fine_lod.verts_low = {{1.0f, 0, 0}};
  fine.lods.push_back(fine_lod);
  const MeshLodSet again = split_mesh_vertices(fine);
  EXPECT_EQ(static_cast<double>(again.lods[0].verts[0][0]) + again.lods[0].verts_low[0][0], 16777217.0);

  const MeshLodSet empty = split_mesh_vertices(MeshLodSet{});
  // Without points the box stays inside out, lowest at plus infinity and highest at minus
  // infinity, so it loses each min or max against a real box.
  EXPECT_EQ(empty.world_aabb[0], std::numeric_limits<float>::infinity());
  EXPECT_EQ(empty.z_aabb[1], -std::numeric_limits<float>::infinity());
}

TEST(MeshRecords, MaterialsComeFromTheEntityTheLayerOrTheDefault) {
  Document document;
  zaruziru::Material steel;
  steel.handle = document.allocate_handle();
  steel.name = "Steel";
  const Handle steel_handle = steel.handle;
  document.insert_object(std::move(steel));
  zaruziru::Material by_layer;
  by_layer.handle = document.allocate_handle();
  // An entity that points at this object gets neither it nor the Steel of its METAL layer, but the
  // default material.
  by_layer.name = "bylayer";
  const Handle by_layer_handle = by_layer.handle;
  document.insert_object(std::move(by_layer));
  zaruziru::Layer metal{"METAL"};
  metal.handle = document.allocate_handle();
  metal.material_handle = steel_handle;
  (void)document.layers.add(std::move(metal));

  struct Case {
    const char* what;
    const char* layer;
    // In the cases below, 0 takes the layer's material, 1 the block's and 3 the entity's own
    // handle.
    std::uint8_t mode;
    std::optional<Handle> own;
    bool from_material;
  };
  const Case cases[] = {
      {"by layer on a layer with a material", "METAL", 0, std::nullopt, true},
      {"by layer on a layer without one", "0", 0, std::nullopt, false},
      {"by block outside any block", "METAL", 1, std::nullopt, false},
      {"its own material", "0", 3, steel_handle, true},
      {"its own material named bylayer", "METAL", 3, by_layer_handle, false},
      {"its own mode without a handle", "METAL", 3, std::nullopt, false},
  };
  for (const Case& c : cases) {
    zaruziru::Mesh mesh = unit_cube();
    mesh.common.layer = c.layer;
    mesh.common.material_flags = c.mode;
    // The handle is set only where a case has one, so mode 3 is also tried with no handle at all.
    if (c.own) mesh.common.extra_mut().material_handle = c.own;
    // The grey passed in comes back as the diffuse colour of the default material, which is how
    // the cases without a handle are told from a wrong material.
    const MeshMaterial m = entity_mesh_material(document, mesh, kGrey, nullptr, std::nullopt);
    EXPECT_EQ(m.handle.has_value(), c.from_material) << c.what;
    if (!c.from_material) { EXPECT_EQ(m.diffuse, kGrey) << c.what; }
  }
}

TEST(MeshRecords, EdgeStyleGivesTheEdgesAndTheFullStyleTheRest) {
  Document document;
  zaruziru::VisualStyle full;
  full.handle = document.allocate_handle();
  full.face_lighting_model = 2;
  full.edge_style_model = 1;
  const Handle full_handle = full.handle;
  document.insert_object(std::move(full));
  zaruziru::VisualStyle edge;
  edge.handle = document.allocate_handle();
  edge.face_lighting_model = 0;
  edge.edge_style_model = 2;
  const Handle edge_handle = edge.handle;
  document.insert_object(std::move(edge));
  zaruziru::Mesh mesh = unit_cube();
  // An entity with no visual style gives no value at all, not a set of defaults.
  EXPECT_FALSE(entity_render_properties(document, mesh));
  // The slots are full, face and edge, in this order. The two styles disagree on both settings, so
  // the result shows the source of each: lighting 2 comes from the full style, not 0 from the edge
  // style, and edge model 2 from the edge style, not 1.
  mesh.common.extra_mut().visual_style_handles = {full_handle, std::nullopt, edge_handle};
  const auto style = entity_render_properties(document, mesh);
  ASSERT_TRUE(style);
  EXPECT_EQ(style->face_lighting_model, 2);
  EXPECT_EQ(style->edge_model, 2);
  EXPECT_EQ(style->full_handle, full_handle);
  EXPECT_EQ(style->edge_handle, edge_handle);
  EXPECT_FALSE(style->face_handle);
}

TEST(SpaceMeshList, LineEditsKeepTheListMeshAndReferenceEditsRebuildIt) {
  MeshScene s;
  Scene& scene = s.scene;
  const SpaceMeshList first = scene.space_mesh_list();
  ASSERT_EQ(first->size(), 1u);
  // With nothing to filter by, the plain list itself is handed back, not a filtered copy.
  EXPECT_EQ(scene.filtered_space_meshes(Handle{}, {}), first);

  const auto line = scene.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{1, 1, 0}));
  ASSERT_TRUE(line);
  EXPECT_EQ(scene.space_mesh_list(), first);

  // Replacing the cube rebuilds the list.
  auto moved = std::make_shared<zaruziru::Mesh>(unit_cube(5.0));
  // The replacement carries the handle of the cube it stands in for; without it the scene could
  // not tell which entity to replace.
  moved->common.handle = s.space_cube;
  ASSERT_TRUE(scene.replace_entity(moved));
  const SpaceMeshList second = scene.space_mesh_list();
  EXPECT_NE(second, first);
  ASSERT_EQ(second->size(), 1u);
  EXPECT_EQ((*second)[0].world_aabb[0], 5.0f);

  // A block reference rebuilds it and brings the block's cube in, moved and named after it.
  const Handle insert = s.add_insert("B", {10, 0, 0}, zaruziru::Color::index(1));
  const SpaceMeshList third = scene.space_mesh_list();
  ASSERT_EQ(third->size(), 2u);
  // The space's own cube comes first and the copy shown by the reference after it.
  const MeshLodSet& copy = (*third)[1];
  EXPECT_EQ(copy.lods[0].name, std::to_string(insert.value));
  EXPECT_EQ(copy.world_aabb, (std::array<float, 4>{10, 0, 11, 1}));
  // ByBlock: the reference's red.
  EXPECT_EQ(copy.lods[0].color, (std::array<float, 4>{1, 0, 0, 1}));
  EXPECT_EQ(copy.material->diffuse, (std::array<float, 4>{1, 0, 0, 1}));

  // Deleting the cube rebuilds the list (its removal flags say it had a mesh).
  scene.delete_entities({s.space_cube});
  // Deleting also drops the cube's record, so one item is left: the copy that the reference shows.
  EXPECT_FALSE(scene.mesh_models.contains(s.space_cube));
  const SpaceMeshList fourth = scene.space_mesh_list();
  EXPECT_EQ(fourth->size(), 1u);
}

TEST(SpaceMeshList, AnEntryOlderThanTheHistoryIsRebuilt) {
  MeshScene s;
  const SpaceMeshList first = s.scene.space_mesh_list();
  // One added line keeps the list, as the test above shows. After 257 of them the history no
  // longer reaches back to the list's making, so the scene cannot rule out a mesh edit and builds
  // again, although only lines were added.
  for (int i = 0; i < 257; ++i)
    s.scene.add_entity(std::make_shared<zaruziru::Line>(zaruziru::Vector3{0, 0, 0}, zaruziru::Vector3{1, double(i), 0}));
  EXPECT_NE(s.scene.space_mesh_list(), first);
}

TEST(SpaceMeshList, MaterialColoursKeepTheirColourAndTakeTheEntityAlpha) {
  MeshScene s;
  Scene& scene = s.scene;
  auto* cube = scene.document.get_entity_mut(s.space_cube);
  // The entity is changed in place while its record stays as loaded, so the green and the alpha
  // must be read from the entity when the items are made.
  cube->common.color = zaruziru::Color::index(3);
  // 51 of 255 is 0.2, which leaves 1 - 0.2 = 0.8.
  cube->common.transparency = 51;  // alpha 0.8
  MeshList plain;
  scene.block_mesh_items(*scene.model_space_block_handle(), nullptr, std::nullopt, plain);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].lods[0].color, (std::array<float, 4>{0, 1, 0, 0.8f}));
  EXPECT_EQ(plain[0].material->diffuse, (std::array<float, 4>{0, 1, 0, 0.8f}));

  MeshMaterial steel = default_mesh_material({0.2f, 0.3f, 0.4f, 1.0f});
  // The handle marks the material as a real one whose colour is kept. Without a handle, as in the
  // first half of the test, the entity's colour takes its place.
  steel.handle = Handle{0x77};
  MeshLodSet& record = scene.mesh_models.at(s.space_cube);
  record.material = std::make_shared<const MeshMaterial>(steel);
  for (auto& lod : record.lods) lod.color = steel.diffuse;
  MeshList with_material;
  scene.block_mesh_items(*scene.model_space_block_handle(), nullptr, std::nullopt, with_material);
  ASSERT_EQ(with_material.size(), 1u);
  // The entity is still green, yet only its alpha of 0.8 gets through.
  EXPECT_EQ(with_material[0].lods[0].color, (std::array<float, 4>{0.2f, 0.3f, 0.4f, 0.8f}));
  EXPECT_EQ(with_material[0].material->diffuse, (std::array<float, 4>{0.2f, 0.3f, 0.4f, 0.8f}));

  // A hidden layer, or one left out, shows nothing.
  zaruziru::Layer hidden{"HIDDEN"};
  hidden.handle = scene.document.allocate_handle();
  const Handle hidden_handle = hidden.handle;
  (void)scene.document.layers.add(std::move(hidden));
  cube->common.layer = "HIDDEN";
  // The set holds handles of layers, not of entities. Nothing is switched off on the layer itself,
  // so the empty result comes from this set alone.
  const HandleSet left_out{hidden_handle};
  MeshList filtered;
  scene.block_mesh_items(*scene.model_space_block_handle(), &left_out, std::nullopt, filtered);
  EXPECT_TRUE(filtered.empty());
}

TEST(SpaceMeshList, NestedByBlockTakesTheInnermostReferenceThatIsNotByBlock) {
  MeshScene s;
  Scene& scene = s.scene;
  add_block(scene.document, "OUTER");
  // OUTER holds a blue reference to B and a ByBlock one.
  zaruziru::Insert blue("B", {0, 0, 0});
  blue.common.color = zaruziru::Color::index(5);
  ASSERT_TRUE(scene.document.add_entity_to_block(std::make_shared<zaruziru::Insert>(blue), "OUTER"));
  // The offset of 5 in y tells this copy from the blue one in the checks below.
  zaruziru::Insert by_block("B", {0, 5, 0});
  by_block.common.color = zaruziru::Color::by_block();
  ASSERT_TRUE(scene.document.add_entity_to_block(std::make_shared<zaruziru::Insert>(by_block), "OUTER"));
  // OUTER was filled through the document, behind the scene's back, so the scene has to be told
  // before it is asked for a list.
  scene.mark_document_changed();
  s.add_insert("OUTER", {0, 0, 0}, zaruziru::Color::index(1));
  const SpaceMeshList list = scene.current_space_meshes();
  ASSERT_EQ(list->size(), 3u);
  // The cube is ByBlock and asks the reference around it; blue is a colour of its own, so the
  // search ends there and the red of OUTER's reference is not reached.
  EXPECT_EQ((*list)[1].lods[0].color, (std::array<float, 4>{0, 0, 1, 1}));
  // Here the inner reference is ByBlock too, so the search goes one level out and finds red.
  EXPECT_EQ((*list)[2].lods[0].color, (std::array<float, 4>{1, 0, 0, 1}));
  EXPECT_EQ((*list)[2].world_aabb[1], 5.0f);
}

TEST(SpaceMeshList, AnEmphasisSetFadesTheInheritedColourOfMeshesOutsideIt) {
  MeshScene s;
  Scene& scene = s.scene;
  s.add_insert("B", {0, 0, 0}, zaruziru::Color::index(1));
  const auto& bg = scene.current_background();
  // Halfway from red to the background: 0.5 * 1 + 0.5 * bg in the red channel, and 0.5 * 0 + 0.5 *
  // bg in the other two.
  const std::array<float, 4> faded{0.5f + 0.5f * bg[0], 0.5f * bg[1], 0.5f * bg[2], 1};
  const std::array<float, 4> red{1, 0, 0, 1};
  struct Case {
    // No set means no emphasis and nothing fades, whereas an empty set has no members and so fades
    // the copy. Membership goes by the handle of the cube inside the block: naming it keeps the
    // copy red.
    std::optional<HandleSet> set;
    std::array<float, 4> color;
  };
  const Case cases[] = {
      {std::nullopt, red},
      {HandleSet{s.space_cube}, faded},
      {HandleSet{s.block_cube}, red},
      {HandleSet{}, faded},
  };
  for (const Case& c : cases) {
    // One scene serves all the cases, so the list has to follow the set although the document does
    // not change in between.
    scene.set_emphasised_handles(c.set);
    const SpaceMeshList list = scene.current_space_meshes();
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].lods[0].color, c.color);
    EXPECT_EQ((*list)[1].material->diffuse, c.color);
  }
}

}  // namespace
}  // namespace vorn::scene
