// Long runs of simple entities are encoded on the work pool in slices: the file is the one a
// sequential write gives, whatever the number of threads.
#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>

#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "checksum_verifier.hpp"
#include "round_trip_support.hpp"

namespace zaruziru {
namespace {

struct SliceCase {
  std::size_t run;
  std::size_t threads;
  std::size_t slice;
  std::size_t slices;
};

TEST(EntityBatches, SliceLengths) {
  // About four slices per thread, never fewer than 512 entities in one.
  constexpr SliceCase kCases[] = {
      {1024, 1, 512, 2}, {1024, 8, 512, 2}, {1500, 1, 512, 3}, {5000, 1, 1250, 4}, {100000, 8, 3125, 32}, {4097, 2, 513, 8},
  };
  for (const SliceCase& c : kCases) {
    const std::size_t slice = entity_batch_slice_length(c.run, c.threads);
    EXPECT_EQ(slice, c.slice) << c.run << " on " << c.threads;
    EXPECT_EQ((c.run + slice - 1) / slice, c.slices) << c.run << " on " << c.threads;
  }
}

TEST(EntityBatches, BatchableKinds) {
  Insert plain;
  Insert with_attributes;
  with_attributes.attributes.emplace_back();
  EXPECT_TRUE(entity_is_batchable(Line()));
  EXPECT_TRUE(entity_is_batchable(Circle()));
  EXPECT_TRUE(entity_is_batchable(Text()));
  EXPECT_TRUE(entity_is_batchable(plain));
  EXPECT_FALSE(entity_is_batchable(with_attributes));
  EXPECT_FALSE(entity_is_batchable(Polyline3D()));
}

// Model space: `before` lines, an insert with an attribute, `after` lines, then texts.
Document drawing(CadVersion version, int before, int after) {
  Document d = Document::with_version(version);
  const auto line = [&](int i) {
    (void)d.add_entity(Line(Vector3{static_cast<double>(i), 0, 0}, Vector3{static_cast<double>(i), 2.5, 0.5 * i}));
  };
  for (int i = 0; i < before; ++i) line(i);
  Insert insert("DOOR", {1, 2, 0});
  insert.attributes.push_back(AttributeEntity("WIDTH", "900"));
  (void)d.add_entity(insert);
  for (int i = 0; i < after; ++i) line(before + i);
  for (int i = 0; i < 40; ++i) {
    Text t;
    t.value = "t" + std::to_string(i);
    (void)d.add_entity(t);
  }
  return d;
}

std::vector<std::uint8_t> on_one_thread(const Document& d) {
  tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
  return *write_dwg_bytes(d);
}

TEST(EntityBatches, SameBytesOnOneThreadAndAllCores) {
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    const Document d = drawing(version, 1500, 1500);
    const std::vector<std::uint8_t> one = on_one_thread(d);
    EXPECT_EQ(*write_dwg_bytes(d), one);
    EXPECT_EQ(*write_dwg_bytes(d), one);
    const auto r = test_support::write_and_read(d);
    for (const auto& n : test_support::fault_notes(r)) ADD_FAILURE() << n;
    for (const auto& fault : test_support::verify_checksums(r.bytes)) ADD_FAILURE() << fault;
    for (const EntityPtr& e : d.entities) {
      const AnyEntity* back = r.document.get_entity(e->handle());
      ASSERT_NE(back, nullptr) << e->handle().value;
      EXPECT_EQ(back->kind(), e->kind());
      if (const Line* line = e->get_if<Line>()) {
        EXPECT_EQ(back->get_if<Line>()->end, line->end);
      }
    }
  }
}

// A block just below the run length is written as before; the sequential writer of AC1015 and the
// batched one of AC1018 give the same records for the same entities.
TEST(EntityBatches, RunsBelowTheLengthAndOlderVersions) {
  for (int n : {1023, 1024}) {
    const Document d = drawing(CadVersion::AC1018, n, 0);
    EXPECT_EQ(*write_dwg_bytes(d), on_one_thread(d)) << n;
  }
  const Document older = drawing(CadVersion::AC1015, 5000, 10);
  const auto r = test_support::write_and_read(older);
  for (const auto& n : test_support::fault_notes(r)) ADD_FAILURE() << n;
  for (const EntityPtr& e : older.entities) EXPECT_NE(r.document.get_entity(e->handle()), nullptr);
}

}  // namespace
}  // namespace zaruziru
