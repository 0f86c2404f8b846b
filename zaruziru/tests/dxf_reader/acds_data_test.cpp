/*
 * Checks that binary solid data stored in ACDSRECORD groups reaches the entity whose handle each
 * record names. The tests first put entities with fixed handles into a Document, then run
 * read_acds_data over built DXF text and look at the bytes left in each modeler. The order
 * matters, since a record is matched against entities that already exist.
 */
#include <gtest/gtest.h>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/io/dxf/reader/sections/read_sections.hpp"
#include "../support/dxf_snippets.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;
using test_support::Snippet;

template <class T>
void add_with_handle(Document& d, std::uint64_t handle) {
  T record;
  record.common.handle = Handle{handle};
  d.add_entity_keep_handle(std::make_shared<T>(std::move(record)));
}

std::string record(std::string_view kind, std::string_view handle, std::initializer_list<std::string_view> chunks) {
  std::string out = dxf_text({{0, "ACDSRECORD"}, {90, "1"}, {2, kind}, {320, handle}});
  for (auto c : chunks) out += dxf_text({{310, c}});
  return out;
}

TEST(AcdsData, AttachesRecordsToTheirSolids) {
  Document d;
  add_with_handle<Solid3D>(d, 0x1F);
  add_with_handle<Surface>(d, 0x20);
  add_with_handle<Line>(d, 0x21);
  add_with_handle<Region>(d, 0x22);
  // The odd digit closing "045" is dropped, so the three chunks join to 01 02 03 04. A later
  // record for 20 replaces AA with EE. Region 22 stays empty: its first record has another kind
  // and its second has no chunks. The DD record has no handle and attaches nowhere.
  std::string body = record("ASM_Data", "1F", {"0102", "03", "045"}) + record("ASM_Data", "20", {"AA"}) +
                     record("ASM_Data", "21", {"BB"}) + record("OTHER", "22", {"CC"}) +
                     record("ASM_Data", "22", {}) + dxf_text({{0, "ACDSRECORD"}, {2, "ASM_Data"}, {310, "DD"}}) +
                     record("ASM_Data", "20", {"EE"}) + dxf_text({{0, "ENDSEC"}});
  Snippet stream(body);
  DxfSectionReader reader(*stream.reader);
  ASSERT_TRUE(read_acds_data(reader, d).has_value());
  const auto* solid = d.get_entity_as<Solid3D>(Handle{0x1F});
  EXPECT_EQ(solid->modeler.acis.sab_bytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_TRUE(solid->modeler.acis.binary);
  EXPECT_EQ(solid->modeler.acis.format_version, 2);
  const auto* surface = d.get_entity_as<Surface>(Handle{0x20});
  EXPECT_EQ(surface->modeler.acis.sab_bytes, (std::vector<std::uint8_t>{0xEE}));
  EXPECT_TRUE(d.get_entity_as<Region>(Handle{0x22})->modeler.acis.sab_bytes.empty());
}

// A record is stored only when a following group 0 pair closes it, so this one leaves the solid
// empty without an error.
TEST(AcdsData, OpenRecordAtStreamEndIsDropped) {
  Document d;
  add_with_handle<Solid3D>(d, 0x1F);
  Snippet stream(record("ASM_Data", "1F", {"01"}));
  DxfSectionReader reader(*stream.reader);
  ASSERT_TRUE(read_acds_data(reader, d).has_value());
  EXPECT_TRUE(d.get_entity_as<Solid3D>(Handle{0x1F})->modeler.acis.sab_bytes.empty());
}

}  // namespace
}  // namespace zaruziru
