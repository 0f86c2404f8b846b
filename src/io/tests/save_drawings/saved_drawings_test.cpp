// Every test drawing that opens is saved as DXF through the safe save: the file passes the read-back
// check, reads again with as many entities of each kind, ezdxf's audit finds no error in it that it
// does not find in the source, and two saves give the same bytes whatever the number of threads.
#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../../../zaruziru/tests/dxf_writer/ezdxf_runner.hpp"
#include "zaruziru/entities/records.hpp"
#include "io/drawing_read.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "io/save/safe_save.hpp"
#include "../../../../zaruziru/tests/support/test_drawings.hpp"

namespace vorn::io {
namespace {

namespace writer_test = zaruziru::writer_test;

// Entities per kind, leaving out block markers and the content of blocks that `blocks` does not name (the blocks a save
// makes for dimensions that had none).
std::map<std::string, std::size_t> counts_by_kind(const zaruziru::Document& d, const std::set<std::string>& blocks) {
  std::map<zaruziru::Handle, std::string> names;
  for (const auto& record : d.block_records) names.emplace(record.handle, record.name);
  std::map<std::string, std::size_t> counts;
  for (const auto& e : d.iter_entities()) {
    const auto owner = names.find(e->common.owner_handle);
    if (owner != names.end() && !blocks.contains(owner->second)) continue;
    // The BLOCK and ENDBLK markers: a DWG drawing keeps them with its block records.
    if (e->kind() == zaruziru::EntityKind::Block || e->kind() == zaruziru::EntityKind::BlockEnd) continue;
    // DXF has no record for an entity of an unknown class read from a DWG file: it is saved as the
    // proxy entity that stands for such classes, and reads back as one.
    const auto* unknown = e->get_if<zaruziru::UnknownEntity>();
    const bool saved_as_proxy = unknown && !unknown->raw_pairs && !unknown->raw_record.empty();
    ++counts[std::string(zaruziru::entity_kind_name(saved_as_proxy ? zaruziru::EntityKind::ExtendedEntity : e->kind()))];
  }
  return counts;
}

std::set<std::string> block_names(const zaruziru::Document& d) {
  std::set<std::string> names;
  for (const auto& record : d.block_records) names.insert(record.name);
  return names;
}

std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SavedDrawings : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-saved-drawings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(SavedDrawings, EveryDrawingThatOpensSavesAndReadsBack) {
  std::vector<std::filesystem::path> drawings = zaruziru::test_support::all_dxf_files();
  for (auto& dwg : zaruziru::test_support::all_dwg_files()) drawings.push_back(dwg);
  std::ofstream manifest(dir_ / "manifest.txt");
  std::size_t saved = 0;
  std::vector<std::string> refused;
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    const auto& source = drawings[i];
    auto read = load_drawing_file(source, {});
    if (!read) continue;
    SCOPED_TRACE(source.string());
    const auto blocks = block_names(read->document);
    const auto expected = counts_by_kind(read->document, blocks);
    const auto target = dir_ / ("saved-" + std::to_string(i) + ".dxf");
    const auto outcome =
        safe_save(SaveRequest{std::move(read->document), target, zaruziru::CadVersion::AC1032, false, std::nullopt});
    if (!outcome) {
      refused.push_back(source.lexically_relative(zaruziru::test_support::testdata()).string() + ": " + outcome.error().reason.english());
      continue;
    }
    auto back = zaruziru::read_dxf_file(target);
    ASSERT_TRUE(back.has_value()) << back.error().message();
    EXPECT_EQ(counts_by_kind(back->document, blocks), expected);
    // ezdxf reads no DWG file: what it finds in a drawing saved from one is all new.
    const bool dxf_source = source.extension() == ".dxf" || source.extension() == ".DXF";
    manifest << target.string() << '\t' << (dxf_source ? source.string() : std::string("-")) << '\t' << source.string() << '\n';
    ++saved;
  }
  manifest.close();
  EXPECT_GT(saved, 150u);
  std::string list;
  for (const auto& line : refused) list += line + "\n";
  // Drawings with objects whose owner the file does not hold (extension records of AutoCAD 2013
  // drawings among them) save too: the owner is let go, the object kept.
  EXPECT_EQ(list, "");

  const auto python = writer_test::python_with_ezdxf(dir_);
  if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed (scripts/setup installs python3-ezdxf)";
  const auto script = std::filesystem::path(VORN_TEST_FOLDER) / "ezdxf_audit.py";
  const int status = writer_test::run({*python, script.string(), (dir_ / "manifest.txt").string()}, dir_ / "audit.txt");
  EXPECT_EQ(status, 0) << writer_test::read_text(dir_ / "audit.txt");
}

TEST_F(SavedDrawings, TwoSavesGiveTheSameBytesOnOneThreadOrAll) {
  for (const char* name : {"peer-a/example_2018.dxf", "peer-a/sample_2018.dwg", "peer-b/hatches_1.dxf"}) {
    SCOPED_TRACE(name);
    auto read = load_drawing_file(zaruziru::test_support::testdata() / name, {});
    ASSERT_TRUE(read.has_value());
    const auto all = dir_ / "all.dxf";
    const auto one = dir_ / "one.dxf";
    std::filesystem::remove(all);
    std::filesystem::remove(one);
    ASSERT_TRUE(safe_save(SaveRequest{read->document, all, zaruziru::CadVersion::AC1032, false, std::nullopt}));
    {
      tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
      ASSERT_TRUE(safe_save(SaveRequest{read->document, one, zaruziru::CadVersion::AC1032, false, std::nullopt}));
    }
    EXPECT_EQ(bytes_of(all), bytes_of(one));
  }
}

}  // namespace
}  // namespace vorn::io
