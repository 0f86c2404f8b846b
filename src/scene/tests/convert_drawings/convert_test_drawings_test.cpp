// Every entity of every test drawing converted: no crash, the same primitives from a drawing's DWG
// file and its DXF twin, and the same primitives on one thread and on all of them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include "../../../../zaruziru/tests/support/read_drawing.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"
#include "../../../../zaruziru/tests/support/twin_drawing_counts.hpp"
#include "scene/convert/block_cache.hpp"
#include "scene/convert/convert_entity.hpp"

namespace vorn::convert {
namespace {

namespace fs = std::filesystem;
using zaruziru::test_support::read_drawing;
using zaruziru::test_support::testdata;

ConvertParams params_for(const zaruziru::Document& document) {
  ConvertParams params;
  params.document = &document;
  params.scale = ScaleSelection::current(document);
  params.background = {0.13f, 0.16f, 0.19f, 1.0f};
  return params;
}

// The converted items of every entity of the drawing in entity order, converted on the pool; with
// `block_cache`, references go through one cache of every block whose instances they share.
std::vector<std::vector<WireModel>> convert_all(const zaruziru::Document& document, bool block_cache = false) {
  ConvertParams params = params_for(document);
  if (block_cache) {
    std::vector<std::string> names;
    for (const auto& record : document.block_records.entries()) {
      if (!record.name.starts_with("*Model_Space") && !record.name.starts_with("*Paper_Space")) names.push_back(record.name);
    }
    BlockConversionSettings settings;
    settings.document = &document;
    settings.scale = params.scale;
    settings.background = params.background;
    auto cache = std::make_shared<BlockCache>();
    fill_block_cache(*cache, names, settings);
    cache->shareable_names.insert(names.begin(), names.end());
    params.block_cache = std::move(cache);
  }
  std::vector<std::vector<WireModel>> out(document.entities.size());
  tbb::parallel_for(std::size_t{0}, document.entities.size(),
                    [&](std::size_t i) { out[i] = convert_entity(params, *document.entities[i]); });
  return out;
}

struct KindTotals {
  std::size_t entities = 0;
  std::size_t primitives = 0;
  bool operator==(const KindTotals&) const = default;
};

std::map<std::string, KindTotals> primitive_counts(const zaruziru::Document& document,
                                                   const std::vector<std::vector<WireModel>>& items) {
  std::map<std::string, KindTotals> counts;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const auto kind = document.entities[i]->kind();
    if (kind == zaruziru::EntityKind::Block || kind == zaruziru::EntityKind::BlockEnd) continue;
    auto& totals = counts[std::string(zaruziru::entity_kind_name(kind))];
    ++totals.entities;
    totals.primitives += items[i].size();
  }
  return counts;
}

// Kinds that the two readers hand over in equal numbers (the DWG reader's own twin test names the
// records the two files hold differently); only those are compared.
void keep_common_kinds(std::map<std::string, KindTotals>& a, std::map<std::string, KindTotals>& b) {
  std::erase_if(a, [&](const auto& entry) {
    auto it = b.find(entry.first);
    return it == b.end() || it->second.entities != entry.second.entities;
  });
  std::erase_if(b, [&](const auto& entry) { return !a.contains(entry.first); });
}

// What is wrong with a primitive as the renderer reads it, or nothing: low parts that do not pair with
// their high parts, triangle lists that are not whole triangles, points that are neither finite nor
// a whole run break, and a box turned inside out.
std::string primitive_fault(const WireModel& wire) {
  auto points_fault = [](const auto& high, const auto& low, bool breaks,
                         const char* what) -> std::string {
    if (!low.empty() && low.size() != high.size()) return std::string(what) + ": low parts do not pair";
    for (const auto& p : high) {
      const bool all_nan = std::isnan(p[0]) && std::isnan(p[1]) && std::isnan(p[2]);
      if (all_nan && breaks) continue;
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
        return std::string(what) + ": a point that is not finite";
      }
    }
    return {};
  };
  for (auto fault : {points_fault(wire.points, wire.points_low, true, "points"),
                     points_fault(wire.fill_tris, wire.fill_tris_low, false, "fill triangles"),
                     points_fault(wire.pick_tris, wire.pick_tris_low, false, "pick triangles")}) {
    if (!fault.empty()) return fault;
  }
  if (wire.fill_tris.size() % 3 != 0) return "fill triangles are not whole";
  if (wire.pick_tris.size() % 3 != 0) return "pick triangles are not whole";
  const auto& b = wire.aabb;
  const bool unbounded = std::isinf(b[0]) && std::isinf(b[1]) && std::isinf(b[2]) && std::isinf(b[3]);
  if (!unbounded && (std::isnan(b[0]) || std::isnan(b[1]) || std::isnan(b[2]) || std::isnan(b[3]))) return "box is NaN";
  if (!unbounded && (b[0] > b[2] || b[1] > b[3]) && (!wire.points.empty() || !wire.fill_tris.empty())) {
    return "box turned inside out";
  }
  return {};
}

// The primitive counts of every drawing the first test converted, kept for the twin test, which would
// otherwise read and convert those drawings again.
std::map<fs::path, std::map<std::string, KindTotals>>& kept_counts() {
  static std::map<fs::path, std::map<std::string, KindTotals>> counts;
  return counts;
}

// The drawing's primitive counts: those the first test kept, or read and converted now (when that
// test did not run), or nothing when the drawing does not read.
std::optional<std::map<std::string, KindTotals>> counts_of(const fs::path& file) {
  if (const auto kept = kept_counts().find(file); kept != kept_counts().end()) return kept->second;
  auto document = read_drawing(file);
  if (!document) return std::nullopt;
  return primitive_counts(*document, convert_all(*document));
}

std::vector<fs::path> every_drawing() {
  std::vector<fs::path> files = zaruziru::test_support::all_dxf_files();
  for (auto& f : zaruziru::test_support::all_dwg_files()) files.push_back(f);
  for (auto& f : zaruziru::test_support::damaged_files()) files.push_back(f);
  return files;
}

TEST(ConvertTestDrawings, every_entity_of_every_drawing_converts) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  std::size_t drawings = 0, entities = 0;
  for (const auto& file : every_drawing()) {
    auto document = read_drawing(file);
    if (!document) continue;
    ++drawings;
    const auto items = convert_all(*document);
    entities += items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
      for (const auto& wire : items[i]) {
        const std::string fault = primitive_fault(wire);
        ASSERT_TRUE(fault.empty()) << file << " entity " << document->entities[i]->handle().value << " ("
                                   << zaruziru::entity_kind_name(document->entities[i]->kind()) << "): " << fault;
      }
    }
    kept_counts().emplace(file, primitive_counts(*document, items));
  }
  EXPECT_GT(drawings, 10u);
  EXPECT_GT(entities, 100u);
}

TEST(ConvertTestDrawings, a_drawing_and_its_dxf_twin_give_the_same_primitives_per_kind) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  for (const auto& twin : zaruziru::test_support::kTwinDrawings) {
    const fs::path dxf_file = testdata() / "peer-a" / twin.file;
    fs::path dwg_file = dxf_file;
    dwg_file.replace_extension(".dwg");
    auto dxf = counts_of(dxf_file);
    auto dwg = counts_of(dwg_file);
    ASSERT_TRUE(dxf && dwg) << twin.file;
    auto& from_dwg = *dwg;
    auto& from_dxf = *dxf;
    keep_common_kinds(from_dwg, from_dxf);
    for (const auto& [kind, totals] : from_dxf) {
      EXPECT_EQ(from_dwg[kind].primitives, totals.primitives) << twin.file << " " << kind;
    }
  }
}

bool same_items(const std::vector<std::vector<WireModel>>& a, const std::vector<std::vector<WireModel>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (std::size_t j = 0; j < a[i].size(); ++j) {
      const auto& x = a[i][j];
      const auto& y = b[i][j];
      if (x.name != y.name || x.color != y.color || x.dash->pattern != y.dash->pattern || x.aci != y.aci) return false;
      if (x.points.size() != y.points.size() || x.fill_tris.size() != y.fill_tris.size()) return false;
      if (!x.points.empty() && std::memcmp(x.points.to_vector().data(), y.points.to_vector().data(),
                                           x.points.size() * sizeof(Point3f)) != 0)
        return false;
      if (!x.fill_tris.empty() && std::memcmp(x.fill_tris.data(), y.fill_tris.data(), x.fill_tris.size() * sizeof(Point3f)) != 0) return false;
    }
  }
  return true;
}

// The widest x that the wires of the entity with that handle reach; none without points.
std::optional<float> right_edge(const zaruziru::Document& document, const std::vector<std::vector<WireModel>>& items,
                                std::uint64_t handle) {
  std::optional<float> edge;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (document.entities[i]->handle().value != handle) continue;
    for (const WireModel& wire : items[i])
      for (const auto& p : wire.points)
        if (std::isfinite(p[0])) edge = std::max(edge.value_or(p[0]), p[0]);
  }
  return edge;
}

// An older file keeps the second and third columns of a static MTEXT as MTEXT entities of their own,
// which the first lists; their reference width is that of all three columns (64), but their text
// wraps in its column of 20, as the first column's does. The R2007 twin gives them the column's
// width and draws the same.
TEST(ConvertTestDrawings, further_columns_of_a_static_mtext_wrap_in_their_columns) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  struct Column {
    const char* file;
    std::uint64_t handle;
    float left;
  };
  for (const Column& c : {Column{"peer-b/mtext_framed_columns.dxf", 0x71, 22.0f},
                          Column{"peer-b/mtext_framed_columns.dxf", 0x72, 44.0f},
                          Column{"peer-b/mtext_columns_R2007.dxf", 0x2E, 21.0f}}) {
    SCOPED_TRACE(std::string(c.file) + " column " + std::to_string(c.handle));
    auto document = read_drawing(testdata() / c.file);
    ASSERT_TRUE(document);
    const auto items = convert_all(*document, true);
    const std::optional<float> edge = right_edge(*document, items, c.handle);
    ASSERT_TRUE(edge) << "the column draws nothing";
    EXPECT_LE(*edge, c.left + 20.5f);
    EXPECT_GT(*edge, c.left + 15.0f);
  }
}

TEST(ConvertTestDrawings, one_thread_and_all_threads_give_the_same_primitives) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  for (const char* name : {"peer-a/example_2018.dxf", "peer-a/example_2000.dwg"}) {
    auto document = read_drawing(testdata() / name);
    ASSERT_TRUE(document) << name;
    for (const bool block_cache : {false, true}) {
      std::vector<std::vector<WireModel>> single;
      {
        tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
        single = convert_all(*document, block_cache);
      }
      const auto all = convert_all(*document, block_cache);
      EXPECT_TRUE(same_items(single, all)) << name << (block_cache ? " through a block cache" : "");
    }
  }
}

}  // namespace
}  // namespace vorn::convert
