// Every DWG test drawing saved as DXF holds each handle once, below its $HANDSEED, reads in ezdxf
// without an error, and every entity and object our reader held comes back under its handle with
// the record name it is written under (a grid reference with its columns and rows). ezdxf's
// auditor finds no reference to a block the file lacks. The auditor's other fixes are printed:
// orphaned records the DWG files hold (XRECORDs whose owner is not in the file, an empty group) are
// written as read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"
#include "../support/written_handles.hpp"

namespace zaruziru {
namespace {

TEST(DwgSaves, EveryDrawingSavedAsDxfReadsInEzdxfWithItsRecords) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zaruziru-dwg-saves-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream manifest(dir / "manifest.txt");
  std::size_t written = 0;
  for (const auto& source : test_support::all_dwg_files()) {
    std::optional<Document> read = test_support::read_drawing(source);
    if (!read) continue;
    const std::string bytes = writer_test::file_bytes(*read);
    SCOPED_TRACE(source.string());
    ASSERT_FALSE(bytes.empty());
    // No handle twice, none at or above the $HANDSEED written.
    for (const std::string& fault : test_support::handle_faults(test_support::dxf_written_handles(bytes)))
      ADD_FAILURE() << fault;
    const std::string stem = "saved-" + std::to_string(written++);
    std::ofstream(dir / (stem + ".dxf"), std::ios::binary) << bytes;
    std::ofstream listed(dir / (stem + ".txt"));
    for (const EntityPtr& e : read->iter_entities()) {
      listed << fmt::format("{:X}\t{}", e->common.handle.value, e->entity_type());
      // A grid reference is an INSERT record whose grid a reader must find again.
      if (const auto* insert = e->get_if<Insert>(); insert && insert->is_multiple())
        listed << fmt::format("\t{}\t{}", insert->column_count, insert->row_count);
      listed << '\n';
    }
    for (const auto& [handle, object] : read->objects)
      listed << fmt::format("{:X}\t{}\n", handle.value, object->dxf_name());
    manifest << source.string() << '\t' << (dir / (stem + ".dxf")).string() << '\t' << (dir / (stem + ".txt")).string()
             << '\n';
  }
  manifest.close();
  EXPECT_GT(written, 100u);
  const auto python = writer_test::python_with_ezdxf(dir);
  if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed";
  const auto script = std::filesystem::path(VORN_TEST_FOLDER) / "dwg_saves.py";
  const int status = writer_test::run({*python, script.string(), (dir / "manifest.txt").string()}, dir / "out.txt");
  const std::string output = writer_test::read_text(dir / "out.txt");
  EXPECT_EQ(status, 0) << output;
  std::printf("%s", output.c_str());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zaruziru
