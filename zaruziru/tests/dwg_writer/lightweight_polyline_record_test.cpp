// A lightweight polyline's optional groups written to DWG and read back in every version: vertex
// ids belong to AC1024 and later, and an earlier record carries neither their flag nor their list,
// so that its points, bulges and widths read right in any reader.
#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"

namespace zaruziru {
namespace {

TEST(LightweightPolylineRecord, VertexIdsOnlyFromAc1024) {
  for (CadVersion version : {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                             CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    LwPolyline p;
    p.vertices.push_back(LwVertex{1.5, 2.5, 0.25, 0.0, 0.0, 7});
    p.vertices.push_back(LwVertex{10.0, -4.0, 0.0, 0.5, 0.75, 8});
    p.vertices.push_back(LwVertex{-3.0, 6.0, -1.0, 0.0, 0.0, 9});
    const Handle h = *d.add_entity(p);

    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const LwPolyline* back = r.document.get_entity_as<LwPolyline>(h);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->vertices.size(), 3u);
    const bool ids_kept = version >= CadVersion::AC1024;
    for (std::size_t i = 0; i < 3; ++i) {
      LwVertex expected = p.vertices[i];
      // A reader takes the id list whenever the flag announces one: ids read back as zero show that
      // neither was written.
      if (!ids_kept) expected.id = 0;
      EXPECT_EQ(back->vertices[i], expected) << i;
    }
  }
}

}  // namespace
}  // namespace zaruziru
