// Associative objects of the test drawings come back typed.
#include <gtest/gtest.h>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru::assoc_test {
namespace {

// Every associative name in these drawings is one of the family's table, so none stays unrecognised.
TEST(AssocDrawings, ConstraintDrawingsGiveTypedNetworksAndGroups) {
  std::size_t drawings = 0;
  std::size_t groups = 0;
  for (const auto& path : test_support::all_dxf_files()) {
    if (path.filename() != "Constraints.dxf") continue;
    auto read = read_dxf_file(path);
    ASSERT_TRUE(read) << path;
    ++drawings;
    for (const auto& [handle, object] : read->document.objects) {
      const auto* assoc = object ? object->get_if<AssociativeObject>() : nullptr;
      if (!assoc) continue;
      EXPECT_FALSE(std::holds_alternative<AssocUnrecognised>(assoc->data)) << path << " " << assoc->dxf_type_name;
      EXPECT_EQ(assoc->handle, handle);
      if (const auto* group = std::get_if<Assoc2dConstraintGroup>(&assoc->data)) {
        ++groups;
        EXPECT_FALSE(group->nodes.empty()) << path;
      }
    }
  }
  if (drawings == 0) GTEST_SKIP() << "no constraint drawings among the test drawings";
  EXPECT_GT(groups, 0u);
}

}  // namespace
}  // namespace zaruziru::assoc_test
