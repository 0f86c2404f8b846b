// Block records as the drawings of other programs hold them: the list of a record names the
// entities it owns directly, and every block has BLOCK and ENDBLK entities of its own, the BLOCK one
// under the whole name of an anonymous block.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "entities/records/blocks.hpp"
#include "io/dwg/dwg_reader.hpp"
#include "io/dxf/reader/dxf_reader.hpp"
#include "objects/layout_objects.hpp"
#include "round_trip_support.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace block_records_test {

namespace fs = std::filesystem;
using test_support::read_drawing;
using test_support::write_and_read;

constexpr CadVersion kListedVersions[] = {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                                          CadVersion::AC1027, CadVersion::AC1032};

// The entities the block record lists, by the list the file holds.
std::vector<Handle> listed(const Document& d, std::string_view block) {
  const BlockRecord* record = d.block_records.get(block);
  if (!record) return {};
  const auto it = d.block_entities.find(record->handle);
  return it == d.block_entities.end() ? std::vector<Handle>{} : it->second;
}

// A 3D polyline in model space: the record lists the polyline alone, never its vertices or SEQEND.
TEST(BlockRecordList, NamesTheEntitiesItOwnsDirectly) {
  for (const char* year : {"2004", "2018"}) {
    const auto real = read_dwg_file(test_support::testdata() / "peer-a" / year / "PolyLine3D.dwg");
    ASSERT_TRUE(real.has_value());
    EXPECT_EQ(listed(real->document, "*Model_Space").size(), 1u) << year;
  }
  auto source = read_drawing(test_support::testdata() / "peer-a" / "2000" / "PolyLine3D.dxf");
  ASSERT_TRUE(source.has_value());
  for (CadVersion version : kListedVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    source->version = version;
    const auto r = write_and_read(*source);
    const std::vector<Handle> list = listed(r.document, "*Model_Space");
    ASSERT_EQ(list.size(), 1u);
    const AnyEntity* e = r.document.get_entity(list.front());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind(), EntityKind::Polyline3D);
  }
}

// A drawing whose entities share handles with other records has those entities written under fresh
// handles: the block record lists each under the handle it is written with, so that other readers
// find every entity of the block (they lost the renamed ones).
TEST(BlockRecordList, NamesRenamedEntitiesByTheirWrittenHandles) {
  auto source = read_drawing(test_support::testdata() / "peer-b" / "duplicate_handles.dxf");
  ASSERT_TRUE(source.has_value());
  const BlockRecord* model = source->block_records.get("*Model_Space");
  ASSERT_NE(model, nullptr);
  const std::size_t entities = model->entity_handles.size();
  for (CadVersion version : kListedVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    source->version = version;
    const auto r = write_and_read(*source);
    ASSERT_FALSE(r.report.notes.empty());  // the renamed entities are named in the notes
    const BlockRecord* written = r.document.block_records.get("*Model_Space");
    ASSERT_NE(written, nullptr);
    const std::vector<Handle> list = listed(r.document, "*Model_Space");
    EXPECT_EQ(list.size(), entities);
    for (Handle h : list) {
      const AnyEntity* e = r.document.get_entity(h);
      ASSERT_NE(e, nullptr) << fmt::format("0x{:X}", h.value);
      EXPECT_EQ(e->common.owner_handle, written->handle) << fmt::format("0x{:X}", h.value);
    }
  }
}

// An old DXF file gives its blocks' BLOCK entities no handles: each is written under a fresh handle
// of its own, with the block's whole name, and still owns its entities.
TEST(BlockEntities, BlocksWithoutHandlesGetThemInTheFile) {
  auto source = read_drawing(test_support::testdata() / "peer-a" / "r12" / "Leader.dxf");
  ASSERT_TRUE(source.has_value());
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    source->version = version;
    const auto r = write_and_read(*source);
    std::vector<Handle> begins;
    for (const BlockRecord& record : r.document.block_records) {
      SCOPED_TRACE(record.name);
      ASSERT_FALSE(record.block_entity_handle.is_null());
      ASSERT_FALSE(record.end_block_handle.is_null());
      begins.push_back(record.block_entity_handle);
      const Block* block = r.document.get_entity_as<Block>(record.block_entity_handle);
      ASSERT_NE(block, nullptr);
      EXPECT_TRUE(r.document.get_entity_as<BlockEnd>(record.end_block_handle) != nullptr);
      if (record.anonymous) {
        // "*U" in the record, "*U3" and so on in its BLOCK entity.
        EXPECT_TRUE(block->name.starts_with("*U")) << block->name;
        EXPECT_GT(block->name.size(), 2u) << block->name;
      }
    }
    std::sort(begins.begin(), begins.end());
    EXPECT_EQ(std::adjacent_find(begins.begin(), begins.end()), begins.end());
    // The blocks keep their entities: 3 lines, a polyline, and the leader parts of the anonymous ones.
    const auto owned = [](const Document& d) {
      std::size_t n = 0;
      for (const BlockRecord& record : d.block_records) n += record.entity_handles.size();
      return n;
    };
    EXPECT_EQ(owned(r.document), owned(*source));
  }
}

// A damaged drawing whose layouts name block records it lacks, and whose block records name layouts
// it lacks, is written with each layout linked to the record of its space and back, with a note,
// where the links went to the file as null and other readers could not place the layouts.
TEST(LayoutLinks, BrokenLinksAreWrittenToTheRecordsOfTheirSpaces) {
  auto read = read_dxf_file(test_support::testdata() / "peer-b" / "recover02.dxf", DxfReaderOptions{.recover = true});
  ASSERT_TRUE(read.has_value());
  Document& source = read->document;
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    source.version = version;
    const auto r = write_and_read(source);
    std::size_t layouts = 0;
    for (const auto& [handle, object] : r.document.objects) {
      const Layout* l = object->get_if<Layout>();
      if (!l) continue;
      ++layouts;
      SCOPED_TRACE(l->name);
      const BlockRecord* record = nullptr;
      for (const BlockRecord& b : r.document.block_records)
        if (b.handle == l->block_record) record = &b;
      ASSERT_NE(record, nullptr);
      EXPECT_EQ(record->layout_handle, handle);
      EXPECT_EQ(record->name.starts_with("*Model_Space"), l->name == "Model");
    }
    EXPECT_EQ(layouts, 3u);
    std::string notes;
    for (const auto& n : r.report.notes.entries()) notes += n.message + "\n";
    EXPECT_NE(notes.find("the layout \"Model\" names no block record: it is written with \"*Model_Space\""), std::string::npos)
        << notes;
  }
}

}  // namespace block_records_test
}  // namespace zaruziru
