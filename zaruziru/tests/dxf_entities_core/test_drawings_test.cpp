// Every DXF file of the test drawings, ASCII and binary, damaged ones too: read under the
// sanitizers without a crash, with entity counts that match a plain count of the file's records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../support/test_drawings.hpp"
#include "entity_snippets.hpp"
#include "io/dxf/reader/file_bytes.hpp"
#include "twin_drawing_counts.hpp"

namespace zaruziru::entity_test {
namespace {

namespace fs = std::filesystem;

using test_support::testdata;
using test_support::all_dxf_files;


// Entity records as the file lists them, counted from the pairs alone: the records of the
// ENTITIES section and those between BLOCK and ENDBLK, without the VERTEX, SEQEND and attribute
// records that belong to the POLYLINE or INSERT before them.
struct RecordCount {
  std::size_t records = 0;
  bool ok = true;
};

RecordCount count_entity_records(const fs::path& path) {
  RecordCount out;
  auto bytes = FileBytes::open(path);
  if (!bytes) return {0, false};
  auto reader = DxfReader::open((*bytes)->view());
  if (!reader) return {0, false};
  DxfStreamReader& stream = *reader->stream;
  enum class Where { Outside, Blocks, InBlock, Entities } where = Where::Outside;
  bool expect_section_name = false;
  bool in_insert = false;
  bool attributes_follow = false;
  bool in_attribute_sequence = false;
  std::size_t pending_block = 0;
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return {out.records, false};
    if (!*next) break;
    const DxfPair& pair = **next;
    if (expect_section_name) {
      expect_section_name = false;
      if (pair.raw_code == 2 && pair.value_text() == "BLOCKS") where = Where::Blocks;
      if (pair.raw_code == 2 && pair.value_text() == "ENTITIES") where = Where::Entities;
      continue;
    }
    if (pair.raw_code == 66 && in_insert) attributes_follow = pair.value.as_i64() == 1;
    if (pair.raw_code != 0) continue;
    const std::string_view name = pair.value_text();
    const bool was_insert = in_insert;
    in_insert = false;
    if (name == "SECTION" && where != Where::InBlock && where != Where::Entities) {
      expect_section_name = true;
      continue;
    }
    if (name == "ENDSEC" && where != Where::InBlock) {
      where = Where::Outside;
      continue;
    }
    if (where == Where::Outside) continue;
    if (where == Where::Blocks) {
      if (name == "BLOCK") {
        where = Where::InBlock;
        pending_block = 0;
      }
      continue;
    }
    if (name == "ENDBLK" && where == Where::InBlock) {
      out.records += pending_block;
      where = Where::Blocks;
      continue;
    }
    if (was_insert && attributes_follow) in_attribute_sequence = true;
    if (in_attribute_sequence) {
      if (name == "ATTRIB") continue;
      in_attribute_sequence = false;
      if (name == "SEQEND") continue;
    }
    if (name == "VERTEX" || name == "SEQEND") continue;
    if (name == "INSERT" || name == "ACDBVIEWREPBLOCKREFERENCE") {
      in_insert = true;
      attributes_follow = false;
    }
    if (where == Where::InBlock)
      ++pending_block;
    else
      ++out.records;
  }
  return out;
}

using KindCounts = std::map<std::string, std::size_t>;

KindCounts count_by_kind(const Document& d) {
  KindCounts counts;
  for (const auto* e : entities_of(d)) ++counts[std::string(entity_kind_name(e->kind()))];
  return counts;
}

std::string describe(const KindCounts& counts) {
  std::string out;
  for (const auto& [kind, n] : counts) out += kind + "=" + std::to_string(n) + " ";
  return out;
}

TEST(TestDrawings, EveryDxfFileReadsWithPlausibleEntityCounts) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  const bool survey = std::getenv("VORN_ENTITY_SURVEY") != nullptr;
  auto files = all_dxf_files();
  ASSERT_FALSE(files.empty());
  std::size_t read_files = 0;
  for (const auto& file : files) {
    const std::string name = file.lexically_relative(testdata()).string();
    auto out = read_dxf_file(file);
    if (!out) out = read_dxf_file(file, DxfReaderOptions{std::nullopt, true});
    if (!out) {
      if (survey) std::printf("%s: not read: %s\n", name.c_str(), out.error().message().c_str());
      continue;
    }
    ++read_files;
    const Document& d = out->document;
    const std::size_t entities = entities_of(d).size();
    const RecordCount listed = count_entity_records(file);
    if (survey)
      std::printf("%s: %zu entities, %zu records%s: %s\n", name.c_str(), entities, listed.records,
                  listed.ok ? "" : " (stream error)", describe(count_by_kind(d)).c_str());
    // A well-formed file gives one entity per record. A file with a stream error may stop early.
    if (listed.ok)
      EXPECT_EQ(entities, listed.records) << name;
    else
      EXPECT_LE(entities, listed.records) << name;
  }
  EXPECT_GT(read_files, files.size() * 9 / 10);
}

// Files cut anywhere (in a record, a value or a binary number) read without a crash, strict or in
// recovery mode, and never give more entities than the whole file.
TEST(TestDrawings, CutDrawingsReadWithoutCrashing) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  const char* files[] = {"peer-a/2000/TS1.dxf", "peer-a/example_2018.dxf", "peer-b/bin_dxf_r2000.dxf",
                         "peer-b/bin_dxf_r12.dxf", "peer-b/text.dxf"};
  constexpr std::size_t kCuts = 16;
  for (const char* name : files) {
    auto bytes = FileBytes::open(testdata() / name);
    ASSERT_TRUE(bytes) << name;
    const std::string whole((*bytes)->view());
    auto full = read_dxf_bytes(whole);
    ASSERT_TRUE(full) << name;
    const std::size_t all = entities_of(full->document).size();
    for (std::size_t i = 1; i <= kCuts; ++i) {
      const std::string cut = whole.substr(0, whole.size() * i / (kCuts + 1) + i);
      for (bool recover : {false, true}) {
        auto out = read_dxf_bytes(cut, DxfReaderOptions{std::nullopt, recover});
        if (out) {
          EXPECT_LE(entities_of(out->document).size(), all) << name << " cut " << i;
        }
      }
    }
  }
}

TEST(TestDrawings, DrawingsWithADwgTwinHaveTheirExpectedEntities) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  for (const auto& twin : kTwinDrawings) {
    auto out = read_dxf_file(testdata() / "peer-a" / twin.file);
    ASSERT_TRUE(out) << twin.file << ": " << out.error().message();
    KindCounts expected;
    std::size_t total = 0;
    for (const auto& k : twin.kinds) {
      if (k.kind.empty()) break;
      expected[std::string(k.kind)] = k.count;
      total += k.count;
    }
    EXPECT_EQ(entities_of(out->document).size(), total) << twin.file;
    EXPECT_EQ(count_by_kind(out->document), expected) << twin.file;
  }
}

}  // namespace
}  // namespace zaruziru::entity_test
