// Surfaces, solids, lights, proxies and constraint drawings of the test drawings read with their
// values.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/test_drawings.hpp"
#include "embedded/acis/acis_model.hpp"
#include "entities/records.hpp"
#include "io/dxf/reader/dxf_reader.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

using test_support::testdata;

// Gives no value both for a missing file and for one that cannot be read. Only the second also
// records a test failure, with the reader's message, so callers have to look at the file system to
// tell the two apart.
std::optional<DxfReadOutput> read_drawing(const char* relative) {
  fs::path path = testdata() / relative;
  if (!fs::exists(path)) return std::nullopt;
  auto out = read_dxf_file(path);
  EXPECT_TRUE(out.has_value()) << relative << ": " << (out ? std::string() : out.error().message());
  if (!out) return std::nullopt;
  return std::move(*out);
}

// A macro and not a function, because GTEST_SKIP and ASSERT_TRUE return from the function they
// stand in, which must be the test itself. The file check comes before the assertion, so a missing
// drawing skips the test and does not fail it. The document is a reference into the _read variable
// and is valid only as long as that one. As it expands to several statements, it cannot be the
// body of an if without braces.
#define READ_OR_SKIP(var, relative)                                  \
  auto var##_read = read_drawing(relative);                          \
  if (!fs::exists(testdata() / relative)) GTEST_SKIP() << relative;  \
  ASSERT_TRUE(var##_read);                                           \
  Document& var = var##_read->document

template <class T>
const T* entity_by_handle(const Document& document, std::uint64_t handle) {
  // The first entity with the handle decides: if it is not a T the result is null, just as for an
  // unknown handle. The pointer belongs to the document and must not outlive it.
  for (const auto& entity : document.entities)
    if (entity->handle() == Handle{handle}) return entity->get_if<T>();
  return nullptr;
}

std::size_t count_kind(const Document& document, EntityKind kind) {
  std::size_t n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const auto& entity : document.entities) n += entity->kind() == kind;
  return n;
}

TEST(TestDrawings, SurfacesOf2004) {
  READ_OR_SKIP(document, "peer-a/2004/Surface.dxf");
  EXPECT_EQ(document.version, CadVersion::AC1018);
  EXPECT_EQ(count_kind(document, EntityKind::Surface), 5u);
  // No unknown entities means that every record name in the drawing found its reader.
  EXPECT_EQ(count_kind(document, EntityKind::UnknownEntity), 0u);

  const auto* extruded = entity_by_handle<Surface>(document, 0x2D8);
  ASSERT_NE(extruded, nullptr);
  EXPECT_EQ(extruded->surface_kind, 2);
  EXPECT_EQ(extruded->u_isolines, 6);
  EXPECT_EQ(extruded->v_isolines, 6);
  ASSERT_TRUE(extruded->common.extra().proxy_graphics);
  EXPECT_EQ(extruded->common.extra().proxy_graphics->size(), 1912u);
  EXPECT_FALSE(extruded->modeler.acis.sat_text.empty());
  EXPECT_TRUE(surface_sat_model(extruded->modeler.acis).has_value());
  // std::get throws if another alternative is held, which would end the test at this point.
  const auto& e = std::get<ExtrudedSurfaceData>(extruded->kind_data);
  EXPECT_EQ(e.sweep_vector, (Vector3{0, 0, 200}));
  EXPECT_EQ(e.sweep_entity_transform[3], 1791.25022532106);
  EXPECT_TRUE(e.flags.align_start);
  EXPECT_TRUE(e.flags.sweep_entity_transform_computed);
  EXPECT_EQ(e.option_71, 2);
  // The profile is the ellipse the surface was extruded from (entity 2D7 of the drawing).
  ASSERT_TRUE(e.extruded_entity.entity);
  const auto* profile = e.extruded_entity.entity.get()->get_if<Ellipse>();
  ASSERT_NE(profile, nullptr);
  const auto* source = entity_by_handle<Ellipse>(document, 0x2D7);
  ASSERT_NE(source, nullptr);
  // The profile was decoded from the embedded bits and the source was read from the drawing's
  // text, so two separate paths must give the same ellipse. The small tolerance allows for decimal
  // rounding in the text.
  EXPECT_NEAR(profile->center.x, source->center.x, 1e-9);
  EXPECT_NEAR(profile->center.y, source->center.y, 1e-9);
  EXPECT_NEAR(profile->major_axis.x, source->major_axis.x, 1e-9);
  EXPECT_NEAR(profile->major_axis.y, source->major_axis.y, 1e-9);
  EXPECT_NEAR(profile->end_parameter, source->end_parameter, 1e-9);

  const auto* revolved = entity_by_handle<Surface>(document, 0x366);
  ASSERT_NE(revolved, nullptr);
  const auto& r = std::get<RevolvedSurfaceData>(revolved->kind_data);
  EXPECT_NEAR(r.axis_point.x, 1230.691451061304, 1e-9);
  EXPECT_EQ(r.axis_vector, (Vector3{0, 1, 0}));
  ASSERT_TRUE(r.revolved_entity.entity);
  // Unlike the ellipse above, the outline is checked only for its kind and for having enough
  // vertices to form a segment.
  const auto* outline = r.revolved_entity.entity.get()->get_if<LwPolyline>();
  ASSERT_NE(outline, nullptr);
  EXPECT_GE(outline->vertices.size(), 2u);

  const auto* swept = entity_by_handle<Surface>(document, 0x411);
  ASSERT_NE(swept, nullptr);
  const auto& s = std::get<SweptSurfaceData>(swept->kind_data);
  // The drawing is AC1018, before the swept record gained its leading value, so the field stays 0
  // and the first 90 is already the type of the sweep entity.
  EXPECT_EQ(s.leading_value, 0);
  ASSERT_TRUE(s.sweep_entity.entity);
  EXPECT_TRUE(s.sweep_entity.entity.get()->is<LwPolyline>());
  ASSERT_TRUE(s.path_entity.entity);
  const auto* path = s.path_entity.entity.get()->get_if<Line>();
  ASSERT_NE(path, nullptr);
  // The exact end points are not checked, only that the path has a length.
  EXPECT_NE(path->start, path->end);
  EXPECT_TRUE(s.flags.base_point_set);
  EXPECT_EQ(s.sweep_alignment, 1);

  const auto* lofted = entity_by_handle<Surface>(document, 0x34D);
  ASSERT_NE(lofted, nullptr);
  const auto& l = std::get<LoftedSurfaceData>(lofted->kind_data);
  EXPECT_NEAR(l.start_draft_angle, 1.570796326794896, 1e-12);
  EXPECT_EQ(l.flags, (std::array<bool, 8>{false, true, true, true, false, false, false, true}));
  // The field holds the byte 0xA0 turned round: 255 - 160 = 95.
  EXPECT_EQ(lofted->common.transparency, 255 - 0xA0);

  const auto* plane = entity_by_handle<Surface>(document, 0x50A);
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->surface_kind, 1);
}

TEST(TestDrawings, SolidsAndRegionsOf2000) {
  READ_OR_SKIP(document, "peer-a/2000/TS1.dxf");
  // The counts are asserted first because the loop below checks only what it finds. Without them a
  // drawing that lost its solid would pass with nothing compared.
  ASSERT_EQ(count_kind(document, EntityKind::Solid3D), 1u);
  ASSERT_EQ(count_kind(document, EntityKind::Region), 1u);
  for (const auto& entity : document.entities) {
    if (const auto* solid = entity->get_if<Solid3D>()) {
      EXPECT_TRUE(solid_sat_model(solid->modeler.acis).has_value()) << solid->modeler.acis.sat_text.substr(0, 200);
      // The stored text must be free of the end marker and end with a complete line, as the reader
      // promises for hand-made records too.
      EXPECT_EQ(solid->modeler.acis.sat_text.find("End-of-ACIS-data"), std::string::npos);
      EXPECT_EQ(solid->modeler.acis.sat_text.back(), '\n');
    }
    if (const auto* region = entity->get_if<Region>()) {
      EXPECT_TRUE(solid_sat_model(region->modeler.acis).has_value());
      // Group 2 is taken over only for solids, so a region has no GUID.
      EXPECT_TRUE(region->modeler.modeler_guid.empty());
    }
  }
}

TEST(TestDrawings, LightSolidAndRegionsOf2018) {
  READ_OR_SKIP(document, "peer-a/example_2018.dxf");
  const auto* light = entity_by_handle<Light>(document, 0x75E);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->common.layer, "*ADSK_SYSTEM_LIGHTS");
  EXPECT_EQ(light->common.extra().xdictionary_handle, Handle{0x75F});
  EXPECT_EQ(light->light_type, 3);
  EXPECT_EQ(light->color, Color::index(5));
  EXPECT_EQ(light->intensity, 5.4);
  EXPECT_NEAR(light->position.x, 1861.377715175666, 1e-9);
  EXPECT_NEAR(light->target.y, 2128.348974268964, 1e-9);
  EXPECT_EQ(light->attenuation_end, 10.0);
  EXPECT_EQ(light->hotspot_angle, 45.0);
  EXPECT_EQ(light->falloff_angle, 50.0);
  EXPECT_TRUE(light->cast_shadows);
  EXPECT_EQ(light->shadow_map_size, 256);
  EXPECT_EQ(light->shadow_softness, 1);
  // The optional is compared with the vector directly, so missing graphics fail the check and are
  // not dereferenced.
  EXPECT_EQ(light->common.extra().proxy_graphics, (std::vector<std::uint8_t>{8, 0, 0, 0, 0, 0, 0, 0}));

  // The same handle and GUID stand in the hand-made record of the ModelerReader test, here met in
  // a complete drawing.
  const auto* solid = entity_by_handle<Solid3D>(document, 0x2E1);
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(solid->modeler.modeler_guid, "{7cf5f000-46fc-4a48-beef-14b47a01fb47}");
  EXPECT_EQ(solid->common.layer, "Tavolo 3");
  EXPECT_EQ(count_kind(document, EntityKind::Region), 2u);
}

TEST(TestDrawings, ProxyEntityOfR14Leader) {
  READ_OR_SKIP(document, "peer-a/r14/Leader.dxf");
  const auto* proxy = entity_by_handle<ExtendedEntity>(document, 0x732);
  ASSERT_NE(proxy, nullptr);
  ASSERT_TRUE(std::holds_alternative<ProxyEntityData>(proxy->data));
  const auto& data = std::get<ProxyEntityData>(proxy->data);
  EXPECT_EQ(data.class_id, 498u);
  EXPECT_EQ(data.application_class_id, 520u);
  // Sizes are kept in bits: 600 bytes of graphics are 4800 bits.
  EXPECT_EQ(data.graphics.total_bit_count, 600u * 8);
  // 1521 bits are 190 whole bytes and one bit more, so rounding to bytes would lose the true
  // length.
  EXPECT_EQ(data.entity_data.total_bit_count, 1521u);
  EXPECT_EQ(data.object_ids.size(), 6u);
  EXPECT_EQ(data.object_ids[0], (ObjectIdReference{Handle{0x11}, 2}));
  EXPECT_EQ(proxy->common.owner_handle, Handle{0x1F});
  // find returns a pointer that is null when the application name has no data.
  ASSERT_NE(proxy->common.extra().extended_data.find("ACAD_MLEADERVER"), nullptr);
}

TEST(TestDrawings, ConstraintDrawingsOfEveryVersion) {
  const char* files[] = {"peer-a/2000/Constraints.dxf", "peer-a/2004/Constraints.dxf", "peer-a/2007/Constraints.dxf",
                         "peer-a/2010/Constraints.dxf", "peer-a/2013/Constraints.dxf", "peer-a/2018/Constraints.dxf",
                         "peer-a/r12/Constraints.dxf"};
  // Only a missing test data folder skips this test. If the folder is there but one drawing is
  // not, read_drawing gives no value and the assertion in the loop fails, unlike with
  // READ_OR_SKIP.
  if (!fs::exists(testdata())) GTEST_SKIP();
  for (const char* file : files) {
    auto out = read_drawing(file);
    // A failed assertion leaves the whole test, so the drawings after this one are not looked at.
    ASSERT_TRUE(out) << file;
    const Document& document = out->document;
    // The expected counts are the same for every version, and the file name in the message tells
    // which drawing differs.
    EXPECT_EQ(count_kind(document, EntityKind::Line), 1u) << file;
    EXPECT_EQ(count_kind(document, EntityKind::Circle), 1u) << file;
    EXPECT_EQ(count_kind(document, EntityKind::UnknownEntity), 0u) << file;
  }
}

}  // namespace
}  // namespace zaruziru
