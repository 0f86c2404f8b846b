// Other programs must read what we write: Debian's python3-ezdxf, an independent DXF reader, opens
// every written test drawing with its strict reader and audits it, and finds the layouts and
// dictionaries our reader finds. Skipped when ezdxf is missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <locale>

#include "ezdxf_runner.hpp"
#include "writer_test_support.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;
using writer_test::python_with_ezdxf;
using writer_test::read_text;
using writer_test::run;

bool plain_name(std::string_view name) {
  return name.find('\t') == std::string_view::npos && name.find('\n') == std::string_view::npos &&
         name.find('\r') == std::string_view::npos;
}

// What our reader found in a written file, for the script to compare with ezdxf's view: each
// layout ("L", its handle, name and block record) and each dictionary entry ("D", the dictionary's
// handle, the entry's name and handle), tab-separated.
void write_our_tree(const Document& d, const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  out.imbue(std::locale::classic());
  for (const auto& [h, object] : d.objects) {
    if (const auto* layout = object->get_if<Layout>(); layout && plain_name(layout->name))
      out << "L\t" << h.to_hex() << '\t' << layout->name << '\t' << layout->block_record.to_hex() << '\n';
    if (const auto* dict = object->get_if<Dictionary>())
      for (const NamedHandle& e : dict->entries)
        if (plain_name(e.name)) out << "D\t" << h.to_hex() << '\t' << e.name << '\t' << e.handle.to_hex() << '\n';
  }
}

TEST(DxfWriterEzdxf, EzdxfReadsEveryWrittenDrawing) {
  const fs::path dir = fs::temp_directory_path() / ("vorn_dxf_writer_ezdxf_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto python = python_with_ezdxf(dir);
  if (!python) {
    fs::remove_all(dir);
    GTEST_SKIP() << "python3 with ezdxf is not installed (scripts/setup installs python3-ezdxf)";
  }
  std::ofstream manifest(dir / "manifest.tsv", std::ios::binary);
  // The counts are read by the script: under a German or Turkish global locale a stream would write
  // 1344 as "1.344".
  manifest.imbue(std::locale::classic());
  std::size_t n = 0;
  for (const auto& path : test_support::all_dxf_files()) {
    if (path.generic_string().find("/bench/") != std::string::npos) continue;
    auto first = read_dxf_file(path);
    if (!first) continue;
    for (const bool binary_form : {false, true}) {
      const fs::path written = dir / (std::to_string(n++) + (binary_form ? "_bin_" : "_asc_") + path.filename().string());
      auto report = write_dxf(DxfWriter{first->document, binary_form}, written);
      ASSERT_TRUE(report) << written << ": " << report.error().message();
      auto back = read_dxf_file(written);
      ASSERT_TRUE(back) << written;
      manifest << written.string() << '\t' << path.string();
      for (const BlockRecord& r : back->document.block_records)
        if (!r.name.empty() && r.name.find('\t') == std::string::npos && r.name.find('\n') == std::string::npos &&
            r.name.find('=') == std::string::npos)
        {
          manifest << '\t' << r.name << '=' << r.entity_handles.size();
          // Our reader's count in the source as well: where ezdxf reads the source's block differently
          // (it joins linked MTEXT columns into one, for example), it reads the written one alike.
          if (const BlockRecord* source = first->document.block_records.get(r.name))
            manifest << '/' << source->entity_handles.size();
        }
      manifest << '\n';
      write_our_tree(back->document, fs::path(written.string() + ".ours"));
    }
  }
  manifest.close();
  // The script sits beside the test sources; __FILE__ can be relative to the build tree under ccache.
  const fs::path script = fs::path(VORN_TEST_FOLDER) / "ezdxf_check.py";
  const int status = run({*python, script.string(), (dir / "manifest.tsv").string()}, dir / "ezdxf.txt");
  const std::string output = read_text(dir / "ezdxf.txt");
  EXPECT_EQ(status, 0) << output << "\n(written files kept in " << dir << ")";
  if (status == 0) fs::remove_all(dir);
}

}  // namespace
}  // namespace zaruziru
