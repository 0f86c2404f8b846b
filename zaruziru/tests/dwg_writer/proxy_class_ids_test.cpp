// The application class number of proxies (DXF 91): the DWG record's class id holds it, so a save
// from DXF to DWG and from DWG to DXF keeps it, and the proxy class id (DXF 90) is the record type.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace proxy_class_ids_test {

// The DXF name of the document's class of that number, empty when it has none.
std::string class_name_of(const Document& d, std::int64_t number) {
  for (const DxfClass& c : d.classes)
    if (c.class_number == number) return c.dxf_name;
  return {};
}

const ProxyEntityData* proxy_data(const AnyEntity& e) {
  const auto* extended = e.get_if<ExtendedEntity>();
  return extended ? std::get_if<ProxyEntityData>(&extended->data) : nullptr;
}

// 2018/Constraints.dwg holds five proxy objects; each record's class id is the number its DXF twin
// gives as the application class (91: 515, 516, 517), and 90 is 499.
TEST(ProxyClassIds, TheProxyObjectsOfARealDwgFileHoldTheApplicationClassOfTheirDxfTwin) {
  const auto dwg = test_support::read_drawing(test_support::testdata() / "peer-a/2018/Constraints.dwg");
  const auto dxf = test_support::read_drawing(test_support::testdata() / "peer-a/2018/Constraints.dxf");
  ASSERT_TRUE(dwg && dxf);
  std::size_t compared = 0;
  for (const auto& [handle, object] : dxf->objects) {
    const ProxyObject* twin = object ? object->get_if<ProxyObject>() : nullptr;
    if (!twin) continue;
    SCOPED_TRACE(fmt::format("{:X}", handle.value));
    const ProxyObject* read = dwg->get_object_as<ProxyObject>(handle);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(twin->proxy_class_id, 499);
    EXPECT_EQ(read->proxy_class_id, 499);
    EXPECT_GE(twin->application_class_id, 515);
    EXPECT_EQ(read->application_class_id, twin->application_class_id);
    ++compared;
  }
  EXPECT_EQ(compared, 5u);

  // Saved as DXF (in the file's own version, where 91 comes before the version groups), each keeps
  // its application class.
  const auto path = std::filesystem::temp_directory_path() / fmt::format("proxy-objects-{}.dxf", getpid());
  ASSERT_TRUE(write_dxf(DxfWriter{*dwg}, path).has_value());
  auto saved = read_dxf_file(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(saved.has_value());
  for (const auto& [handle, object] : dwg->objects) {
    const ProxyObject* read = object ? object->get_if<ProxyObject>() : nullptr;
    if (!read) continue;
    SCOPED_TRACE(fmt::format("{:X} saved", handle.value));
    const ProxyObject* back = saved->document.get_object_as<ProxyObject>(handle);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->proxy_class_id, 499);
    EXPECT_EQ(class_name_of(saved->document, back->application_class_id), class_name_of(*dwg, read->application_class_id));
    EXPECT_FALSE(class_name_of(*dwg, read->application_class_id).empty());
  }
}

// Proxy entities of DXF files (91 names a class of the file) saved as DWG, read back and saved as
// DXF again keep their application class in both steps, and 90 stays 498. Before, the DWG record
// took the proxy class id 498, and a DWG read gave the record's id as 90 and none as 91.
TEST(ProxyClassIds, ProxyEntitiesKeepTheirApplicationClassThroughDwgAndBack) {
  for (const char* name : {"peer-a/2013/gh109_1.dxf", "peer-a/r14/Leader.dxf"}) {
    auto source = test_support::read_drawing(test_support::testdata() / name);
    ASSERT_TRUE(source);
    for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1032}) {
      SCOPED_TRACE(fmt::format("{} as {}", name, code_text(version)));
      source->version = version;
      const auto r = test_support::write_and_read(*source);
      test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
      const auto path = std::filesystem::temp_directory_path() /
                        fmt::format("proxy-class-ids-{}-{}.dxf", getpid(), code_text(version));
      ASSERT_TRUE(write_dxf(DxfWriter{r.document}, path).has_value());
      auto dxf = read_dxf_file(path);
      std::filesystem::remove(path);
      ASSERT_TRUE(dxf.has_value());
      std::size_t compared = 0;
      for (const auto& e : source->entities) {
        const ProxyEntityData* original = proxy_data(*e);
        if (!original) continue;
        const std::string application = class_name_of(*source, original->application_class_id);
        ASSERT_FALSE(application.empty());
        SCOPED_TRACE(fmt::format("{:X} of {}", e->handle().value, application));
        const AnyEntity* from_dwg = r.document.get_entity(e->handle());
        ASSERT_NE(from_dwg, nullptr);
        const ProxyEntityData* back = proxy_data(*from_dwg);
        // A proxy whose data is laid out for the version written comes back as its own class.
        if (!back) continue;
        EXPECT_EQ(back->class_id, 498u);
        EXPECT_EQ(class_name_of(r.document, back->application_class_id), application);
        const AnyEntity* from_dxf = dxf->document.get_entity(e->handle());
        ASSERT_NE(from_dxf, nullptr);
        const ProxyEntityData* again = proxy_data(*from_dxf);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->class_id, 498u);
        EXPECT_EQ(class_name_of(dxf->document, again->application_class_id), application);
        ++compared;
      }
      EXPECT_GT(compared, 0u);
    }
  }
}

}  // namespace proxy_class_ids_test
}  // namespace zaruziru
