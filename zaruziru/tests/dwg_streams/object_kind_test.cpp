/*
 * Checks the lookup from a class name to an object kind by running one table of names through
 * object_kind_for_class_name and comparing the optional it returns.
 */
#include <gtest/gtest.h>

#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"

namespace zaruziru::dwg {
namespace {

TEST(ObjectKind, ClassNamesInAnyLetterCase) {
  struct Case {
    const char* name;
    // Empty means the lookup has to report no kind at all rather than fall back to some default.
    // Near misses such as MPOLYGO and MPOLYGONX show that a name counts when it matches in full,
    // not as a prefix.
    std::optional<ObjectKind> kind;
  };
  const Case cases[] = {
      {"MPOLYGON", 0xFFE4},
      {"mpolygon", 0xFFE4},
      {"MPolygon", 0xFFE4},
      {"GEOPOSITIONMARKER", 0xFFE8},
      {"POSITIONMARKER", 0xFFE8},
      {"ACDBVIEWREPBLOCKREFERENCE", object_kind::kInsert},
      {"IMAGE", 0xFFFF},
      {"ACDBPOINTCLOUDEX", 0xFFE5},
      {"TABLECONTENT", 105},
      {"OBJECT_PTR", 142},
      {"SPATIAL_FILTER", 134},
      {"ACAD_PROXY_OBJECT", 499},
      {"LAYOUT", 82},
      {"DICTIONARY", std::nullopt},  // dictionaries are the fixed kind 42
      {"ACDBASSOCNETWORK", std::nullopt},
      {"", std::nullopt},
      {"MPOLYGONX", std::nullopt},
      {"MPOLYGO", std::nullopt},
      // The longest name of the table, in either case, and one letter past it.
      {"ACDB_BLOCKREPRESENTATION_DATA", object_kind::kBlockRepresentation},
      {"acdb_blockrepresentation_data", object_kind::kBlockRepresentation},
      {"ACDB_BLOCKREPRESENTATION_DATAX", std::nullopt},
      {"SURFACE", object_kind::kSurface},
      {"PLANESURFACE", object_kind::kPlaneSurface},
      {"ACDB", std::nullopt},
      {"IMAGE\xC3\xA9", std::nullopt},
      {"\xC3\xA9", std::nullopt},
  };
  // The name is printed because the cases share this line.
  for (const auto& c : cases) EXPECT_EQ(object_kind_for_class_name(c.name), c.kind) << c.name;
}

}  // namespace
}  // namespace zaruziru::dwg
