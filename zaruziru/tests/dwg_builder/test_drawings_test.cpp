// Every DWG test drawing read into a document, and the drawings that have a DXF twin saved by the
// same program compared with the twin: entity counts per kind, layers, block records and handles.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "../support/twin_drawing_counts.hpp"
#include "twin_reads.hpp"
#include "../support/dwg_sections.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;
using test_support::testdata;

using KindCounts = std::map<std::string, std::size_t>;

// Entities counted by kind, BLOCK and ENDBLK markers left out.
KindCounts count_by_kind(const Document& d) {
  KindCounts counts;
  for (const auto& e : d.entities)
    if (e && e->kind() != EntityKind::Block && e->kind() != EntityKind::BlockEnd)
      ++counts[std::string(entity_kind_name(e->kind()))];
  return counts;
}

bool is_older_than_ac1012(const fs::path& file) {
  const std::string folder = file.parent_path().filename().string();
  return folder == "r1.4" || folder == "r2.6" || folder == "r2.10" || folder == "r9" || folder == "r10" ||
         folder == "r11";
}

TEST(DwgTestDrawings, EveryDrawingReadsIntoADocument) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  for (const fs::path& file : test_support::all_dwg_files()) {
    auto out = read_dwg_file(file);
    if (is_older_than_ac1012(file)) {
      EXPECT_FALSE(out) << file;
      continue;
    }
    ASSERT_TRUE(out) << file << ": " << out.error().message();
    const Document& d = out->document;
    EXPECT_GT(d.entities.size(), 0u) << file;
    EXPECT_EQ(d.block_records.get("*Model_Space") != nullptr, true) << file;
    for (const auto& n : d.notifications.entries())
      if (n.kind == NotificationType::Error) ADD_FAILURE() << file << ": " << n.message;
  }
}

// Where a drawing and its twin cannot agree, and the rule that says why.
struct TwinDifference {
  std::string_view file;
  std::string_view rule;
  // Entities of these kinds that the DWG file gives in addition (or, negative, fewer).
  std::array<std::pair<std::string_view, int>, 2> extra_kinds{};
  // Entity handles of the DWG file that the twin lacks.
  std::array<std::uint64_t, 1> extra_handles{};
  // A layer of the twin that the DWG file lacks.
  std::string_view missing_layer;
  // A block record of the DWG file that the twin lacks (its name after duplicate naming).
  std::string_view extra_block;
};

constexpr TwinDifference kTwinDifferences[] = {
    {"2000/PolyLine2D.dxf", "a record of class CAcLayoutPrintConfig becomes a LAYOUTPRINTCONFIG extended entity",
     {{{"ExtendedEntity", 1}}}, {0x359}},
    {"r14/Leader.dxf",
     "a record of class MULTILEADER becomes a multileader; the R14 twin holds it as ACAD_PROXY_ENTITY",
     {{{"MultiLeader", 1}, {"ExtendedEntity", -1}}}},
    {"r14/Leader.dxf", "every BLOCK_HEADER record becomes a block record; the R14 twin leaves out the second "
                       "paper space, which the duplicate naming calls *PAPER_SPACE0",
     {}, {}, {}, "*PAPER_SPACE0"},
    {"2018/Leader.dxf", "the twin was saved after the layer \"0 @ 1\" was made: its handle 9EC is the DWG file's "
                        "handle seed",
     {}, {}, "0 @ 1"},
};

std::vector<const TwinDifference*> differences_of(std::string_view file) {
  std::vector<const TwinDifference*> out;
  for (const auto& d : kTwinDifferences)
    if (d.file == file) out.push_back(&d);
  return out;
}

std::string rules_of(std::string_view file) {
  std::string out;
  for (const auto* d : differences_of(file)) out += fmt::format(" [{}]", d->rule);
  return out;
}

std::vector<std::string> sorted_names(const auto& table) {
  std::vector<std::string> names;
  for (const auto& entry : table) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

// Anonymous blocks and the further paper spaces keep only the letters of their names in a DWG file;
// the builder numbers repeated names from 0 in record order, the DXF writer by its own count. Both
// name the same block records, so names are compared without their trailing digits.
std::vector<std::string> block_name_stems(const SymbolTable<BlockRecord>& table) {
  std::vector<std::string> names;
  for (const auto& record : table) {
    std::string name = ascii_upper(record.name);
    if (name.starts_with("*"))
      while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

fs::path dwg_twin_of(const fs::path& dxf_file) {
  fs::path dwg_file = dxf_file;
  dwg_file.replace_extension(".dwg");
  return dwg_file;
}

TEST(DwgTestDrawings, DrawingsWithADxfTwinHaveItsEntities) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  for (const auto& twin : test_support::kTwinDrawings) {
    const fs::path dwg_file = dwg_twin_of(testdata() / "peer-a" / twin.file);
    const auto& dwg = test_support::twin_reads(twin).dwg;
    ASSERT_TRUE(dwg) << dwg_file << ": " << dwg.error().message();
    KindCounts expected;
    for (const auto& k : twin.kinds) {
      if (k.kind.empty()) break;
      expected[std::string(k.kind)] = k.count;
    }
    for (const auto* d : differences_of(twin.file)) {
      for (const auto& [kind, extra] : d->extra_kinds) {
        if (kind.empty()) continue;
        std::size_t& count = expected[std::string(kind)];
        count = static_cast<std::size_t>(static_cast<int>(count) + extra);
        if (count == 0) expected.erase(std::string(kind));
      }
    }
    EXPECT_EQ(count_by_kind(dwg->document), expected) << twin.file << rules_of(twin.file);
  }
}

TEST(DwgTestDrawings, DrawingsWithADxfTwinHaveItsTablesAndHandles) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  for (const auto& twin : test_support::kTwinDrawings) {
    const auto& [dwg, dxf] = test_support::twin_reads(twin);
    ASSERT_TRUE(dwg && dxf) << twin.file;
    const Document& a = dwg->document;
    const Document& b = dxf->document;
    const auto differences = differences_of(twin.file);

    std::vector<std::string> dxf_layers = sorted_names(b.layers);
    std::vector<std::string> dwg_blocks = block_name_stems(a.block_records);
    std::set<std::uint64_t> dwg_handles, dxf_handles;
    for (const auto& e : a.entities)
      if (e->kind() != EntityKind::Block && e->kind() != EntityKind::BlockEnd) dwg_handles.insert(e->handle().value);
    for (const auto& e : b.entities)
      if (e->kind() != EntityKind::Block && e->kind() != EntityKind::BlockEnd) dxf_handles.insert(e->handle().value);
    for (const auto* d : differences) {
      std::erase(dxf_layers, std::string(d->missing_layer));
      if (!d->extra_block.empty()) {
        std::string stem(d->extra_block);
        while (!stem.empty() && stem.back() >= '0' && stem.back() <= '9') stem.pop_back();
        if (auto it = std::find(dwg_blocks.begin(), dwg_blocks.end(), stem); it != dwg_blocks.end()) dwg_blocks.erase(it);
      }
      for (std::uint64_t h : d->extra_handles) dwg_handles.erase(h);
    }
    EXPECT_EQ(sorted_names(a.layers), dxf_layers) << twin.file << rules_of(twin.file);
    EXPECT_EQ(dwg_blocks, block_name_stems(b.block_records)) << twin.file << rules_of(twin.file);
    EXPECT_EQ(dwg_handles, dxf_handles) << twin.file << rules_of(twin.file);

    std::map<std::string, std::uint64_t> dwg_layer_handles, dxf_layer_handles;
    for (const auto& l : a.layers) dwg_layer_handles[l.name] = l.handle.value;
    for (const auto& l : b.layers)
      if (std::find(dxf_layers.begin(), dxf_layers.end(), l.name) != dxf_layers.end()) dxf_layer_handles[l.name] = l.handle.value;
    EXPECT_EQ(dwg_layer_handles, dxf_layer_handles) << twin.file;
    // A layer draws with the twin's weight and plots as the twin's does, also where the DWG record of
    // its version holds neither.
    for (const auto& l : a.layers) {
      const Layer* other = b.layers.get(l.name);
      if (!other) continue;
      EXPECT_EQ(l.line_weight, other->line_weight) << twin.file << " " << l.name;
      EXPECT_EQ(l.plot, other->plot) << twin.file << " " << l.name;
    }
    std::set<std::uint64_t> dwg_block_handles, dxf_block_handles;
    for (const auto& r : a.block_records) dwg_block_handles.insert(r.handle.value);
    for (const auto& r : b.block_records) dxf_block_handles.insert(r.handle.value);
    if (differences.empty()) { EXPECT_EQ(dwg_block_handles, dxf_block_handles) << twin.file; }
  }
}

// Where the layouts of a drawing and its twin cannot agree, and the rule that says why.
struct TwinLayoutDifference {
  std::string_view file;
  std::string_view rule;
};

constexpr TwinLayoutDifference kTwinLayoutDifferences[] = {
    {"r14/Leader.dxf", "a LAYOUT record becomes a layout whatever the drawing's version; the R14 twin leaves the "
                       "LAYOUT objects out and keeps its ACAD_LAYOUT dictionary empty"},
};

const TwinLayoutDifference* layout_difference_of(std::string_view file) {
  for (const auto& d : kTwinLayoutDifferences)
    if (d.file == file) return &d;
  return nullptr;
}

struct TwinLayout {
  std::uint64_t handle = 0;
  std::uint64_t block_record = 0;
  // The layout handle of the block record the layout names (0 when the table lacks the record).
  std::uint64_t block_record_layout = 0;

  bool operator==(const TwinLayout&) const = default;
};

void PrintTo(const TwinLayout& l, std::ostream* os) {
  *os << fmt::format("{{layout {:X}, block record {:X}, its layout {:X}}}", l.handle, l.block_record,
                     l.block_record_layout);
}

// Layouts by name: their handles, the block records they name, and the layouts those records name.
std::map<std::string, TwinLayout> twin_layouts(const Document& d) {
  std::map<Handle, Handle> record_layouts;
  for (const BlockRecord& r : d.block_records) record_layouts[r.handle] = r.layout_handle;
  std::map<std::string, TwinLayout> out;
  for (const auto& [h, object] : d.objects) {
    const auto* layout = object->get_if<Layout>();
    if (!layout) continue;
    const auto record = record_layouts.find(layout->block_record);
    out[layout->name] = TwinLayout{h.value, layout->block_record.value,
                                   record != record_layouts.end() ? record->second.value : 0};
  }
  return out;
}

// The layouts come from the LAYOUT objects, which the object conversion places; their block
// records come from the table pass.
TEST(DwgTestDrawings, DrawingsWithADxfTwinHaveItsLayouts) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  for (const auto& twin : test_support::kTwinDrawings) {
    const auto& [dwg, dxf] = test_support::twin_reads(twin);
    ASSERT_TRUE(dwg && dxf) << twin.file;
    const auto dwg_layouts = twin_layouts(dwg->document);
    const auto dxf_layouts = twin_layouts(dxf->document);
    // Block records name their layouts from AC1015 on; earlier records carry no layout handle.
    if (dwg->document.version >= CadVersion::AC1015) {
      for (const auto& [name, layout] : dwg_layouts)
        EXPECT_EQ(layout.block_record_layout, layout.handle) << twin.file << ": layout " << name;
    }
    if (const TwinLayoutDifference* d = layout_difference_of(twin.file)) {
      EXPECT_NE(dwg_layouts, dxf_layouts) << twin.file << " [" << d->rule << "] agrees now";
      EXPECT_TRUE(dxf_layouts.empty()) << twin.file << " [" << d->rule << "]";
      continue;
    }
    EXPECT_FALSE(dwg_layouts.empty()) << twin.file;
    EXPECT_EQ(dwg_layouts, dxf_layouts) << twin.file;
  }
}

}  // namespace
}  // namespace zaruziru
