// The fills the scene keeps for the hatches of drawings: each hatch whose boundary paths enclose an
// area (polyline paths here) gives a fill model, solid or patterned.

#include <gtest/gtest.h>

#include <filesystem>

#include "../../../../zaruziru/tests/support/test_drawings.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "scene/mod/conversion_services.hpp"

namespace vorn::scene {
namespace {

TEST(HatchFillModels, EveryHatchOfTheDrawingsGivesAFill) {
  struct Case {
    std::filesystem::path path;
    std::size_t hatches;
  };
  const Case cases[] = {
      {zaruziru::test_support::testdata() / "peer-b" / "hatches_1.dxf", 10},
  };
  for (const Case& c : cases) {
    if (!std::filesystem::exists(c.path)) GTEST_SKIP() << "missing " << c.path;
    auto read = zaruziru::read_dxf_file(c.path);
    ASSERT_TRUE(read) << c.path;
    std::size_t hatches = 0;
    for (const auto& entity : read->document.entities) {
      if (!entity->get_if<zaruziru::Hatch>()) continue;
      ++hatches;
      const auto model = services::fill_model(read->document, *entity, {1.0f, 1.0f, 1.0f, 1.0f});
      ASSERT_TRUE(model) << c.path << " hatch " << entity->handle().value;
      ASSERT_TRUE(model->boundary) << c.path << " hatch " << entity->handle().value;
      EXPECT_GE(model->boundary->size(), 3u) << c.path << " hatch " << entity->handle().value;
    }
    EXPECT_EQ(hatches, c.hatches) << c.path;
  }
}

}  // namespace
}  // namespace vorn::scene
