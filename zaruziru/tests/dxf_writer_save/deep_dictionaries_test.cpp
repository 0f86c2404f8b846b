// Dictionaries nested far deeper than any drawing needs, made in memory: a chain under the root in
// which each dictionary lists the next, and a chain of extension dictionaries in which each holds a
// record with an extension dictionary of its own. Both writers walk them without stack in proportion to the depth,
// and the chains read back whole from ASCII and binary DXF and from DWG.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "../dwg_writer/round_trip_support.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "zaruziru/objects/xrecord.hpp"

namespace zaruziru {
namespace {

constexpr std::size_t kDepth = 50'000;

struct DeepDrawing {
  Document document;
  Handle line;

  DeepDrawing() {
    const Handle root = document.header.named_objects_dictionary_handle;
    Handle owner = root;
    for (std::size_t i = 0; i < kDepth; ++i) {
      Dictionary dictionary;
      dictionary.handle = document.allocate_handle();
      dictionary.owner_handle = owner;
      const Handle h = dictionary.handle;
      document.insert_object(std::make_shared<Dictionary>(std::move(dictionary)));
      document.get_object_as_mut<Dictionary>(owner)->add_entry(i == 0 ? "DEEP" : "NEXT", h);
      owner = h;
    }
    // The line's extension dictionary holds a record whose extension dictionary holds a record ...
    line = document.add_entity(Line({0, 0, 0}, {1, 1, 0})).value();
    Handle holder = line;
    for (std::size_t i = 0; i < kDepth; ++i) {
      Dictionary extension;
      extension.handle = document.allocate_handle();
      extension.owner_handle = holder;
      extension.hard_owner = true;
      XRecord record;
      record.handle = document.allocate_handle();
      record.owner_handle = extension.handle;
      extension.add_entry("R", record.handle);
      if (i == 0) document.get_entity_mut(line)->common.extra_mut().xdictionary_handle = extension.handle;
      else document.get_object_mut(holder)->xdictionary_handle = extension.handle;
      holder = record.handle;
      document.insert_object(std::make_shared<Dictionary>(std::move(extension)));
      document.insert_object(std::make_shared<XRecord>(std::move(record)));
    }
  }
};

// How deep the chain under the root's "DEEP" entry goes, and how deep the line's extension
// dictionaries go.
std::pair<std::size_t, std::size_t> chain_depths(const Document& document) {
  std::size_t listed = 0;
  const auto* root = document.get_object_as<Dictionary>(document.header.named_objects_dictionary_handle);
  std::optional<Handle> next = root ? root->find("DEEP") : std::nullopt;
  while (next) {
    const auto* dictionary = document.get_object_as<Dictionary>(*next);
    if (!dictionary) break;
    ++listed;
    next = dictionary->find("NEXT");
  }
  std::size_t extensions = 0;
  const AnyEntity* line = nullptr;
  for (const EntityPtr& e : document.entities)
    if (e->kind() == EntityKind::Line) line = e.get();
  std::optional<Handle> extension = line ? line->common.extra().xdictionary_handle : std::nullopt;
  while (extension) {
    const auto* dictionary = document.get_object_as<Dictionary>(*extension);
    const std::optional<Handle> entry = dictionary ? dictionary->find("R") : std::nullopt;
    const auto* record = entry ? document.get_object_as<XRecord>(*entry) : nullptr;
    if (!record) break;
    ++extensions;
    extension = record->xdictionary_handle;
  }
  return {listed, extensions};
}

TEST(DeepDictionaries, BothWritersKeepChainsOfFiftyThousand) {
  const DeepDrawing drawing;
  ASSERT_EQ(chain_depths(drawing.document), (std::pair{kDepth, kDepth}));
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary DXF" : "ASCII DXF");
    const std::string bytes = writer_test::file_bytes(drawing.document, binary);
    ASSERT_FALSE(bytes.empty());
    auto read = read_dxf_bytes(bytes);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    EXPECT_EQ(chain_depths(read->document), (std::pair{kDepth, kDepth}));
  }
  SCOPED_TRACE("DWG");
  const test_support::RoundTrip dwg = test_support::write_and_read(drawing.document);
  EXPECT_EQ(chain_depths(dwg.document), (std::pair{kDepth, kDepth}));
}

// Many block records beside many objects: each record's extension dictionary is looked up without
// searching every object (which took minutes for this drawing).
TEST(DeepDictionaries, ManyBlockRecordsBesideManyObjectsSaveQuickly) {
  DeepDrawing drawing;
  constexpr std::size_t kBlocks = 50'000;
  for (std::size_t i = 0; i < kBlocks; ++i) {
    BlockRecord record("B" + std::to_string(i));
    record.handle = drawing.document.allocate_handle();
    ASSERT_TRUE(drawing.document.block_records.add(std::move(record)).has_value());
  }
  // One record does own an extension dictionary, found among the objects.
  Dictionary extension;
  extension.handle = drawing.document.allocate_handle();
  extension.owner_handle = drawing.document.block_records.get("B7")->handle;
  const Handle held = extension.handle;
  drawing.document.insert_object(std::make_shared<Dictionary>(std::move(extension)));
  const auto start = std::chrono::steady_clock::now();
  const std::string bytes = writer_test::file_bytes(drawing.document);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  auto read = read_dxf_bytes(bytes);
  ASSERT_TRUE(read.has_value()) << read.error().message();
  EXPECT_EQ(read->document.block_records.size(), drawing.document.block_records.size());
  EXPECT_EQ(read->document.entity_xdictionary(read->document.block_records.get("B7")->handle), held);
}

}  // namespace
}  // namespace zaruziru
