// Lists of the smallest items a record can hold are never cut by the bound that keeps a count from
// allocating more than the record's bits: each list's least item size is checked against a record
// made of nothing but such items.

#include <gtest/gtest.h>

#include <functional>

#include "entity_body_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/modeler_geometry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/multileader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/point_cloud_entities.hpp"

namespace zaruziru {
namespace {

using testing_support::BitPacker;

constexpr std::int32_t kItems = 64;

struct MinimalCase {
  const char* name;
  std::function<void(BitPacker&)> write;                 // the record: head, kItems items, tail
  std::function<std::size_t(DwgObjectReader&)> decode;  // the number of items read
};

// BS, BL or BD of 0 in its shortest form, the bare code 2; `n` of them.
void zeros(BitPacker& b, int n = 1) {
  for (int i = 0; i < n; ++i) b.bits(2, 2);
}

TEST(MinimalItems, ListsOfTheSmallestItemsAreReadWhole) {
  const MinimalCase cases[] = {
      {"point cloud croppings",
       [](BitPacker& b) {
         b.bs(0);
         zeros(b, 18);
         b.bit(false).handle(0, 0).handle(0, 0).bs(0).bit(false).bit(false).bl(kItems);
         for (int i = 0; i < kItems; ++i) {
           zeros(b);
           b.bit(false).bit(false);
           zeros(b, 10);
         }
       },
       [](DwgObjectReader& r) { return read_point_cloud_ex(r).croppings.size(); }},
      {"silhouettes",
       [](BitPacker& b) {
         b.bit(true).bit(true).bit(false).bl(0).bit(false).bl(kItems);
         for (int i = 0; i < kItems; ++i) {
           b.bits(0, 3);  // BLL 0
           zeros(b, 9);
           b.bit(false).bit(false);
         }
         b.bit(true);
       },
       [](DwgObjectReader& r) {
         return read_modeler_geometry(r, 2, CadVersion::AC1018, false, false, false).silhouettes.size();
       }},
      {"wires",
       [](BitPacker& b) {
         b.bit(true).bit(true).bit(false).bl(0).bit(true).bl(kItems);
         for (int i = 0; i < kItems; ++i) {
           b.byte(0);
           zeros(b, 4);
           b.bit(false);
         }
         b.bl(0).bit(true);
       },
       [](DwgObjectReader& r) {
         return read_modeler_geometry(r, 2, CadVersion::AC1018, false, false, false).isoline_wires.size();
       }},
      {"leader roots",
       [](BitPacker& b) {
         b.bl(kItems);
         for (int i = 0; i < kItems; ++i) {
           b.bit(false).bit(false);
           zeros(b, 10);
         }
       },
       [](DwgObjectReader& r) { return read_mleader_context(r, 2, false).roots.size(); }},
      {"leader lines",
       [](BitPacker& b) {
         b.bl(1).bit(false).bit(false);
         zeros(b, 6);
         b.bl(0).bl(0).bd(0.0).bl(kItems);
         zeros(b, 3 * kItems);
       },
       [](DwgObjectReader& r) { return read_mleader_context(r, 2, false).roots.at(0).lines.size(); }},
  };
  for (const auto& c : cases) {
    BitPacker b;
    c.write(b);
    DwgObjectReader r = DwgObjectReader::data_only(BitReader(b.bytes, CadVersion::AC1018));
    EXPECT_EQ(c.decode(r), static_cast<std::size_t>(kItems)) << c.name;
  }
}

}  // namespace
}  // namespace zaruziru
