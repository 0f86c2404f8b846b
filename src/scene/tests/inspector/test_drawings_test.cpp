#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "scene/inspector/object_property_list.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"

namespace vorn::scene {
namespace {

// Every drawing other programs wrote goes through the inspector without a fault, and the result
// keeps its shape: the summary first, at most four groups per title, every row in the object data
// section, the object lists in handle order and each light once.
TEST(InspectorOnTestDrawings, EveryReadDrawingGivesWellFormedGroups) {
  std::size_t inspected = 0;
  for (const auto& path : zaruziru::test_support::all_dxf_files()) {
    if (path.generic_string().find("/bench/") != std::string::npos) continue;
    auto read = zaruziru::read_dxf_file(path);
    if (!read) continue;  // damaged on purpose; the readers' own tests cover them
    SCOPED_TRACE(path.string());
    const DocumentObjectData data = object_property_list(read->document);
    ++inspected;

    const ObjectPropertyList& groups = *data.property_groups;
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front().title, "Drawing");
    std::map<std::string, int> per_title;
    for (const auto& group : groups) {
      if (group.title != "Drawing" && group.title != "Additional Standard Objects") {
        EXPECT_LE(++per_title[group.title], 4) << group.title;
      }
      for (const auto& row : group.properties) EXPECT_EQ(row.section, "dwg_object_data");
    }
    for (const auto* list : {data.sun_handles.get(), data.geo_data_handles.get(), data.dynamic_block_handles.get(),
                             data.assoc_handles.get()})
      EXPECT_TRUE(std::is_sorted(list->begin(), list->end()));
    const auto& lights = data.light_handles.handles();
    EXPECT_EQ(std::set<zaruziru::Handle>(lights.begin(), lights.end()).size(), lights.size());
  }
  EXPECT_GT(inspected, 0u);
}

}  // namespace
}  // namespace vorn::scene
