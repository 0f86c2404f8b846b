// A dictionary written as DXF keeps its own reactors and extension dictionary, and every test
// drawing read and written back keeps its CLASSES rows, in their order, and the links of its
// dictionaries and other objects (an entity record kept among the objects too); ezdxf reads the
// written files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"

namespace zaruziru {
namespace {

// Gives each test a folder of its own, in which it puts the drawings, the manifest and the output
// of Python. TearDown removes it, also when a test skips or stops at a failed assertion, so the
// tests need no cleanup of their own.
class DictionaryLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zaruziru-dictionary-links-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the writable buffer of the string,
    // and pattern holds the real folder name only after the call. A failed assertion here keeps
    // the test body from running.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the comparison script on the manifest; its output.
  std::pair<int, std::string> compare(const std::filesystem::path& manifest) {
    const auto python = writer_test::python_with_ezdxf(dir_);
    // The status -2 stands for Python with ezdxf not being found. Callers must test for it before
    // they expect 0, so that a missing tool skips the test and does not fail it.
    if (!python) return {-2, ""};
    const auto script = std::filesystem::path(VORN_TEST_FOLDER) / "kept_links.py";
    const int status = writer_test::run({*python, script.string(), manifest.string()}, dir_ / "links.txt");
    return {status, writer_test::read_text(dir_ / "links.txt")};
  }

  std::filesystem::path dir_;
};

// A dictionary under the root with a reactor, an extension dictionary of its own and one entry.
struct LinkedDictionary {
  // The handles are kept beside the document because the dictionaries themselves are moved into
  // it; the tests find them again by these values after reading.
  Document document;
  Handle dictionary;
  Handle extension;
  Handle root;

  LinkedDictionary() {
    root = document.header.named_objects_dictionary_handle;
    Dictionary own;
    // One allocation sets both the dictionary's handle and the field the tests use. The handles
    // are taken before any object is inserted, so the links can be filled in while the
    // dictionaries are still local.
    own.handle = dictionary = document.allocate_handle();
    own.owner_handle = root;
    own.reactors = {root};
    Dictionary extension_dictionary;
    extension_dictionary.handle = extension = document.allocate_handle();
    extension_dictionary.owner_handle = dictionary;
    // The link is stated from both sides: this handle points down to the extension dictionary,
    // whose owner handle points back up.
    own.xdictionary_handle = extension;
    Dictionary entry;
    entry.handle = document.allocate_handle();
    entry.owner_handle = dictionary;
    own.add_entry("ENTRY", entry.handle);
    // From here on own is moved from, so its reactors, its extension dictionary and its entry must
    // all be set before this line.
    document.insert_object(std::make_shared<Dictionary>(std::move(own)));
    document.insert_object(std::make_shared<Dictionary>(std::move(extension_dictionary)));
    document.insert_object(std::make_shared<Dictionary>(std::move(entry)));
    // The entry in the root completes the ownership: the dictionary names the root as its owner,
    // and the root now lists it.
    document.get_object_as_mut<Dictionary>(root)->add_entry("LINKED", dictionary);
  }
};

TEST_F(DictionaryLinks, ADictionaryKeepsItsReactorsAndExtensionDictionary) {
  const LinkedDictionary drawing;
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "ASCII");
    const std::string bytes = writer_test::file_bytes(drawing.document, binary);
    auto read = read_dxf_bytes(bytes);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    const auto* back = read->document.get_object_as<Dictionary>(drawing.dictionary);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->xdictionary_handle, std::optional<Handle>(drawing.extension));
    EXPECT_EQ(back->owner_handle, drawing.root);
    // The reactors are looked up in the document's map by handle, not in the dictionary object,
    // unlike those of the entity record in the next test.
    const auto reactors = read->document.reactors_by_handle.find(drawing.dictionary);
    ASSERT_NE(reactors, read->document.reactors_by_handle.end());
    EXPECT_EQ(reactors->second, std::vector<Handle>{drawing.root});

    // Written again from what was read: the links the reader kept go out again.
    const auto source = dir_ / (binary ? "source.dxf" : "source-ascii.dxf");
    const auto again = dir_ / (binary ? "again.dxf" : "again-ascii.dxf");
    std::ofstream(source, std::ios::binary) << bytes;
    std::ofstream(again, std::ios::binary) << writer_test::file_bytes(read->document, binary);
    // The manifest has one line per pair: the source path, a tab and the path of the rewritten
    // file. Opening it here truncates it, so the second turn compares only the binary pair.
    std::ofstream(dir_ / "manifest.txt") << source.string() << '\t' << again.string() << '\n';
    const auto [status, output] = compare(dir_ / "manifest.txt");
    if (status == -2) GTEST_SKIP() << "python3 with ezdxf is not installed";
    EXPECT_EQ(status, 0) << output;
  }

  // ezdxf finds the links in the first file.
  const auto path = dir_ / "linked.dxf";
  std::ofstream(path, std::ios::binary) << writer_test::file_bytes(drawing.document);
  const auto python = writer_test::python_with_ezdxf(dir_);
  if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed";
  const std::string script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
d = doc.entitydb[sys.argv[2]]
print(d.get_reactors(), d.extension_dict.dictionary.dxf.handle if d.has_extension_dict else None)
)";
  // ezdxf keys its entity database by handles as uppercase hexadecimal text, hence the {:X} format
  // for the argument.
  ASSERT_EQ(writer_test::run({*python, "-c", script, path.string(), fmt::format("{:X}", drawing.dictionary.value)},
                             dir_ / "out.txt"),
            0)
      << writer_test::read_text(dir_ / "out.txt");
  // The reactors print as a Python list of quoted strings and the extension dictionary as a bare
  // handle. With handles 0xC and 0x2A, for example, the line would be "['C'] 2A".
  EXPECT_EQ(writer_test::read_text(dir_ / "out.txt"),
            fmt::format("['{:X}'] {:X}\n", drawing.root.value, drawing.extension.value));
}

// PolyLine2D.dxf keeps a LAYOUTPRINTCONFIG entity record among its objects, with a reactor before
// its owner; read and written back it keeps both where they were.
TEST_F(DictionaryLinks, AnEntityRecordAmongTheObjectsKeepsItsReactorAndOwner) {
  const auto source = test_support::testdata() / "peer-a/2000/PolyLine2D.dxf";
  auto read = read_dxf_file(source);
  ASSERT_TRUE(read.has_value()) << read.error().message();
  const Handle record{0x359};
  // This pointer belongs to read->document, which stays alive and unchanged to the end of the
  // test, so the object read back can be compared with it.
  const CadObject* object = read->document.get_object(record);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->reactors, std::vector<Handle>{Handle{0x358}});
  EXPECT_EQ(object->owner_handle, Handle{0x358});
  const std::string bytes = writer_test::file_bytes(read->document);
  auto back = read_dxf_bytes(bytes);
  ASSERT_TRUE(back.has_value()) << back.error().message();
  const CadObject* again = back->document.get_object(record);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->reactors, object->reactors);
  EXPECT_EQ(again->owner_handle, object->owner_handle);

  const auto target = dir_ / "written.dxf";
  std::ofstream(target, std::ios::binary) << bytes;
  const auto python = writer_test::python_with_ezdxf(dir_);
  if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed";
  const std::string script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
e = doc.entitydb['359']
print(e.dxftype(), e.get_reactors(), e.dxf.owner)
)";
  ASSERT_EQ(writer_test::run({*python, "-c", script, target.string()}, dir_ / "out.txt"), 0)
      << writer_test::read_text(dir_ / "out.txt");
  EXPECT_EQ(writer_test::read_text(dir_ / "out.txt"), "LAYOUTPRINTCONFIG ['358'] 358\n");
}

// Writes every drawing first and then runs the script once on the whole manifest, so Python starts
// once for the comparison and not once per drawing.
TEST_F(DictionaryLinks, EveryTestDrawingKeepsItsClassesAndDictionaryLinks) {
  std::ofstream manifest(dir_ / "manifest.txt");
  std::size_t written = 0;
  for (const auto& source : test_support::all_dxf_files()) {
    auto read = read_dxf_file(source);
    // A file the reader refuses is left out of the manifest; this test is only about drawings that
    // can be read.
    if (!read) continue;
    const std::string bytes = writer_test::file_bytes(read->document);
    SCOPED_TRACE(source.string());
    ASSERT_FALSE(bytes.empty());
    // The running number keeps the targets apart, even for sources with the same file name in
    // different folders. It also counts the drawings for the check below.
    const auto target = dir_ / ("written-" + std::to_string(written++) + ".dxf");
    std::ofstream(target, std::ios::binary) << bytes;
    manifest << source.string() << '\t' << target.string() << '\n';
  }
  // Closing flushes the buffered lines; the script could otherwise read a manifest that is cut
  // short.
  manifest.close();
  // Guards against passing on nothing: if the drawings were not found or mostly failed to read,
  // the comparison would have little or nothing to report.
  EXPECT_GT(written, 100u);
  const auto [status, output] = compare(dir_ / "manifest.txt");
  if (status == -2) GTEST_SKIP() << "python3 with ezdxf is not installed";
  EXPECT_EQ(status, 0) << output;
  // Printed on success too, so the script's output appears in the test log even when nothing
  // differs.
  std::printf("%s", output.c_str());
}

}  // namespace
}  // namespace zaruziru
