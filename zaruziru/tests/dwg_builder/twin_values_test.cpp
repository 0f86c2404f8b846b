// The entities of the DWG drawings that have a DXF twin carry the twin's values: for every entity of
// the kinds below found under the same handle in both documents, its common data and the values of
// its kind agree. What the two formats hold differently is left out where it is compared: a spline
// given by fit points has no control points in a DWG record (its DXF twin lists computed ones), a
// leader's hook line end is a vertex of the DXF twin only, and the twins write a dimension text of
// one blank as empty.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/twin_drawing_counts.hpp"
#include "twin_reads.hpp"
#include "../support/entity_values.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;
using test_support::values_of;

TEST(DwgTwinValues, EntitiesCarryTheValuesOfTheirTwin) {
  if (!fs::exists(test_support::testdata())) GTEST_SKIP() << "no test drawings";
  std::size_t compared = 0;
  for (const auto& twin : test_support::kTwinDrawings) {
    const auto& [dwg, dxf] = test_support::twin_reads(twin);
    ASSERT_TRUE(dwg && dxf) << twin.file;
    for (const auto& e : dwg->document.entities) {
      const AnyEntity* other = dxf->document.get_entity(e->handle());
      if (!other || other->kind() != e->kind() || e->kind() == EntityKind::Block || e->kind() == EntityKind::BlockEnd)
        continue;
      // The 2018 leader twin was saved after a layer was added (see the twin test).
      if (!dwg->document.layers.contains(other->common.layer)) continue;
      ++compared;
      EXPECT_EQ(values_of(*e).items, values_of(*other).items)
          << twin.file << " " << entity_kind_name(e->kind()) << " " << e->handle().to_display();
    }
  }
  EXPECT_GT(compared, 500u);
}

}  // namespace
}  // namespace zaruziru
