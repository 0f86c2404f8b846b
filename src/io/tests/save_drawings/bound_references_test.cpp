// A drawing with an external reference, made by ezdxf, opened (the reference bound into it), saved
// and opened again: the saved file holds none of what binding merged in, and each open shows the
// reference once.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../../../../zaruziru/tests/dxf_writer/ezdxf_runner.hpp"
#include "io/drawing_read.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "io/save/safe_save.hpp"
#include "io/xref_binding.hpp"

namespace vorn::io {
namespace {

namespace writer_test = zaruziru::writer_test;

// The script writes two files into the folder named by its argument. plan.dxf has the layer WALLS
// and the block DOOR; host.dxf refers to it under the block name PLAN and adds one line of its
// own. The checks below depend on these names, and the relative path plan.dxf works only while
// both files share a folder.
constexpr const char* kMakeDrawings = R"(import sys
import ezdxf
folder = sys.argv[1]
ref = ezdxf.new("R2018")
ref.layers.add("WALLS")
door = ref.blocks.new("DOOR")
door.add_circle((0, 0), 1)
msp = ref.modelspace()
msp.add_line((0, 0), (10, 0), dxfattribs={"layer": "WALLS"})
msp.add_line((10, 0), (10, 10), dxfattribs={"layer": "WALLS"})
msp.add_blockref("DOOR", (5, 5))
ref.saveas(folder + "/plan.dxf")
host = ezdxf.new("R2018")
host.add_xref_def("plan.dxf", "PLAN")
host.modelspace().add_blockref("PLAN", (0, 0))
host.modelspace().add_line((0, 0), (0, 1))
host.saveas(folder + "/host.dxf")
)";

struct Opened {
  zaruziru::Document document;
  std::size_t bound = 0;
};

// Loads the drawing, then binds its references into that same document, with the drawing's own
// folder passed for finding them. A failed read is recorded and gives an empty result with bound
// at 0, so the caller's check of that count fails too.
Opened open_with_references(const std::filesystem::path& path) {
  auto read = load_drawing_file(path, {});
  EXPECT_TRUE(read.has_value());
  if (!read) return {};
  Opened opened{std::move(read->document)};
  const XrefBinding binding = bind_external_references(opened.document, path.parent_path(), {}, path);
  // The comparison adds 1 for a reference that was bound and 0 for any other status.
  for (const auto& report : binding.reports) opened.bound += report.status == XrefStatus::Bound;
  return opened;
}

std::size_t layers_named(const zaruziru::Document& d, std::string_view prefix) {
  std::size_t n = 0;
  for (const auto& layer : d.layers) n += layer.name.starts_with(prefix);
  return n;
}

TEST(BoundReferences, AreLeftOutOfTheSavedDrawing) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-bound-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const auto python = writer_test::python_with_ezdxf(dir);
  if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed (scripts/setup installs python3-ezdxf)";
  std::ofstream(dir / "make.py") << kMakeDrawings;
  // On failure the contents of make.txt are added to the message.
  ASSERT_EQ(writer_test::run({*python, (dir / "make.py").string(), dir.string()}, dir / "make.txt"), 0)
      << writer_test::read_text(dir / "make.txt");

  const auto host = dir / "host.dxf";
  Opened first = open_with_references(host);
  ASSERT_EQ(first.bound, 1u);
  // The counts are taken now because the document is moved into the save request below and cannot
  // be used afterwards.
  const std::size_t entities = first.document.entity_count();
  const std::size_t bound_layers = layers_named(first.document, "PLAN|");
  EXPECT_GT(bound_layers, 0u);

  const auto stamp = file_stamp(host);
  ASSERT_TRUE(stamp.has_value());
  const auto outcome = safe_save(SaveRequest{std::move(first.document), host, zaruziru::CadVersion::AC1032, true, *stamp});
  ASSERT_TRUE(outcome.has_value()) << outcome.error().reason.english();

  // The file holds the host's own drawing only.
  auto saved = zaruziru::read_dxf_file(host);
  // Reading without binding shows what the file itself holds; open_with_references would merge the
  // plan in again and hide the difference.
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(layers_named(saved->document, "PLAN|"), 0u);
  EXPECT_EQ(saved->document.block_records.get("PLAN|DOOR"), nullptr);
  // The block record PLAN has to survive the save, only without entities, since the next open
  // needs it to find and bind the plan.
  const auto* reference = saved->document.block_records.get("PLAN");
  ASSERT_NE(reference, nullptr);
  EXPECT_TRUE(reference->entity_handles.empty());

  // Opened again, the reference is bound once, as before.
  Opened second = open_with_references(host);
  EXPECT_EQ(second.bound, 1u);
  // If merged content had stayed in the file, binding would add it a second time and this count
  // would grow; if the host's own line had been lost, it would shrink.
  EXPECT_EQ(second.document.entity_count(), entities);
  EXPECT_EQ(layers_named(second.document, "PLAN|"), bound_layers);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vorn::io
