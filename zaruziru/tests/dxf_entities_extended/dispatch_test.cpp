// The readers of this group reached through the name table of a whole DXF read.
#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

namespace zaruziru {
namespace {

// Writes each pair as two lines, the code and then its value, so {5, "A1"} becomes "5\nA1\n". The
// values go out unescaped, so one that held a line break would put every later pair out of step.
std::string dxf(std::initializer_list<std::pair<int, std::string_view>> pairs) {
  std::string out;
  for (const auto& [code, value] : pairs) {
    out += std::to_string(code);
    out += '\n';
    out += value;
    out += '\n';
  }
  return out;
}

TEST(ExtendedDispatch, EntitiesSectionRecords) {
  // Each record has its own code 5 handle, so the checks below find an entity by handle and don't
  // depend on the order of the result.
  std::string text = dxf({{0, "SECTION"}, {2, "ENTITIES"},
                          {0, "LIGHT"}, {5, "A1"}, {8, "Lights"}, {62, "2"}, {1, "Lamp"},
                          {0, "3DSOLID"}, {5, "A2"}, {8, "Solids"}, {70, "2"}, {1, "abc"},
                          {0, "REGION"}, {5, "A3"},
                          {0, "BODY"}, {5, "A4"},
                          {0, "PLANESURFACE"}, {5, "A5"}, {100, "AcDbPlaneSurface"}, {90, "3"},
                          {0, "CAMERA"}, {5, "A6"}, {340, "A1"},
                          {0, "Camera"}, {5, "A7"},
                          {0, "Format"}, {5, "A8"}, {1, "x"},
                          {0, "ACAD_PROXY_ENTITY"}, {5, "A9"}, {90, "499"},
                          {0, "XYGRIPENTITY"}, {5, "AA"},
                          {0, "ENDSEC"}, {0, "EOF"}});
  auto out = read_dxf_bytes(text);
  ASSERT_TRUE(out) << out.error().message();
  const Document& d = out->document;
  // The file writes handles in hexadecimal, so the text "A1" is found as 0xA1. The pointer refers
  // to an entity owned by the document and is null when no handle matches.
  auto find = [&](std::uint64_t handle) -> const AnyEntity* {
    for (const auto& e : d.entities)
      if (e->handle() == Handle{handle}) return e.get();
    return nullptr;
  };
  // The null test comes before get_if, so a missing record fails the assertion below instead of
  // dereferencing a null pointer.
  const auto* light = find(0xA1) ? find(0xA1)->get_if<Light>() : nullptr;
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->name, "Lamp");
  EXPECT_EQ(light->common.layer, "Lights");
  EXPECT_EQ(light->common.color, Color::index(2));
  const auto* solid = find(0xA2) ? find(0xA2)->get_if<Solid3D>() : nullptr;
  ASSERT_NE(solid, nullptr);
  // The single code 1 line comes back with a line end added to it.
  EXPECT_EQ(solid->modeler.acis.sat_text, "abc\n");
  ASSERT_NE(find(0xA3), nullptr);
  EXPECT_TRUE(find(0xA3)->is<Region>());
  ASSERT_NE(find(0xA4), nullptr);
  EXPECT_TRUE(find(0xA4)->is<Body>());
  ASSERT_NE(find(0xA5), nullptr);
  EXPECT_EQ(std::get<PlaneSurfaceData>(find(0xA5)->get_if<Surface>()->kind_data).value, 3);
  ASSERT_NE(find(0xA6), nullptr);
  // The handle of the LIGHT record above is kept as a plain value for the view.
  EXPECT_EQ(std::get<CameraData>(find(0xA6)->get_if<ExtendedEntity>()->data).view_handle, Handle{0xA1});
  // Only the exact names of the table reach the extended reader: Camera is an unknown entity.
  ASSERT_NE(find(0xA7), nullptr);
  EXPECT_TRUE(find(0xA7)->is<UnknownEntity>());
  ASSERT_NE(find(0xA8), nullptr);
  EXPECT_TRUE(std::holds_alternative<FormatData>(find(0xA8)->get_if<ExtendedEntity>()->data));
  ASSERT_NE(find(0xA9), nullptr);
  // 499 differs from 498, which the proxy tests expect when no usable 90 is present, so this
  // proves the pair was read.
  EXPECT_EQ(std::get<ProxyEntityData>(find(0xA9)->get_if<ExtendedEntity>()->data).class_id, 499u);
  ASSERT_NE(find(0xAA), nullptr);
  EXPECT_EQ(std::get<DynamicBlockEntityData>(find(0xAA)->get_if<ExtendedEntity>()->data).kind, DynamicBlockKind::XyGrip);
}

}  // namespace
}  // namespace zaruziru
