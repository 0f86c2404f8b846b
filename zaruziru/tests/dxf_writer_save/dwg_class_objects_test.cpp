// An object of a class no decoder knows, read from a DWG file, is saved as DXF in the proxy-object
// form: class id 499, the class's place in the written CLASSES, its own data bits, texts and
// references, as the DXF twin of the file holds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/objects/family_objects.hpp"

namespace zaruziru {
namespace {

using writer_test::Pairs;

// The pairs of the OBJECTS record of the handle, group 0 left out.
Pairs record_pairs(const Pairs& file, std::string_view handle) {
  Pairs out;
  bool in_record = false;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i].first == 0) {
      if (in_record) break;
      in_record = i + 1 < file.size() && file[i + 1].first == 5 && file[i + 1].second == handle;
      continue;
    }
    if (in_record) out.push_back(file[i]);
  }
  return out;
}

std::string joined(const Pairs& pairs, std::int32_t code) {
  std::string out;
  for (const auto& [c, v] : pairs)
    if (c == code) out += v;
  return out;
}

// The values of the code, trimmed (the files pad numbers to different widths).
std::vector<std::string> values(const Pairs& pairs, std::int32_t code) {
  std::vector<std::string> out;
  for (const auto& [c, v] : pairs)
    if (c == code) {
      const std::size_t first = v.find_first_not_of(' ');
      out.push_back(first == std::string::npos ? std::string() : v.substr(first, v.find_last_not_of(' ') - first + 1));
    }
  return out;
}

// The hexadecimal text of whole bytes without the last one, which holds the padding bits.
std::string without_last_byte(const std::string& hex) { return hex.size() >= 2 ? hex.substr(0, hex.size() - 2) : hex; }

// What ezdxf reads of the object of `handle` in a saved file: its type and the name of the class its
// group 91 numbers; nothing when ezdxf is not installed.
std::optional<std::string> ezdxf_proxy_class(const std::string& bytes, const std::string& handle) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zaruziru-dwg-class-objects-XXXXXX").string();
  EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const auto path = dir / "saved.dxf";
  std::ofstream(path, std::ios::binary) << bytes;
  const auto python = writer_test::python_with_ezdxf(dir);
  if (!python) {
    std::filesystem::remove_all(dir);
    return std::nullopt;
  }
  const std::string script =
      "import sys, ezdxf\n"
      "d = ezdxf.readfile(sys.argv[1])\n"
      "p = d.entitydb[sys.argv[2]]\n"
      "number = next(t.value for sub in p.xtags.subclasses for t in sub if t.code == 91)\n"
      "print(p.dxftype(), list(d.classes)[number - 500].dxf.name)\n";
  const int status = writer_test::run({*python, "-c", script, path.string(), handle}, dir / "out.txt");
  const std::string output = writer_test::read_text(dir / "out.txt");
  std::filesystem::remove_all(dir);
  EXPECT_EQ(status, 0) << output;
  return output;
}

TEST(DwgClassObjects, AnUnknownClassObjectIsSavedAsAProxyObjectAsItsTwinHoldsIt) {
  const auto folder = test_support::testdata() / "peer-a/2013";
  auto dwg = read_dwg_file(folder / "gh109_1.dwg");
  ASSERT_TRUE(dwg.has_value()) << dwg.error().message();
  const std::string bytes = writer_test::file_bytes(dwg->document);
  const Pairs saved = record_pairs(writer_test::ascii_pairs(bytes), "252");
  std::ifstream twin_file(folder / "gh109_1.dxf", std::ios::binary);
  const std::string twin_bytes((std::istreambuf_iterator<char>(twin_file)), std::istreambuf_iterator<char>());
  const Pairs twin = record_pairs(writer_test::ascii_pairs(twin_bytes), "252");
  ASSERT_FALSE(twin.empty());
  ASSERT_FALSE(saved.empty()) << "the TCH_DBCONFIG object was left out";
  EXPECT_EQ(values(saved, 100), std::vector<std::string>{"AcDbProxyObject"});
  for (std::int32_t code : {90, 70, 161, 162}) EXPECT_EQ(values(saved, code), values(twin, code)) << code;
  EXPECT_EQ(without_last_byte(joined(saved, 310)), without_last_byte(joined(twin, 310)));
  EXPECT_EQ(without_last_byte(joined(saved, 311)), without_last_byte(joined(twin, 311)));
  // The owner and reactors (330) and the references of the class's data.
  for (std::int32_t code : {330, 340, 350, 360}) {
    const std::vector<std::string> saved_refs = values(saved, code);
    const std::vector<std::string> twin_refs = values(twin, code);
    EXPECT_EQ(saved_refs, twin_refs) << code;
  }

  // ezdxf reads the proxy and finds its class by group 91.
  const auto read = ezdxf_proxy_class(bytes, "252");
  if (!read) GTEST_SKIP() << "python3 with ezdxf is not installed";
  EXPECT_EQ(*read, "ACAD_PROXY_OBJECT TCH_DBCONFIG\n");
}

// A linestyle component that no decoder read, kept as its record's data, is saved as the proxy of its
// class with that data and its references, as other records of no decoder are.
TEST(DwgClassObjects, AnUndecodedLinestyleComponentIsSavedAsAProxyObject) {
  Document d = Document::with_version(CadVersion::AC1018);
  LineStyleObject object;
  object.handle = d.allocate_handle();
  object.owner_handle = d.header.named_objects_dictionary_handle;
  object.class_name = "LSPOINTCOMPONENT";
  object.raw_data = split_binary_chunks(std::vector<std::uint8_t>{0x12, 0x34, 0xF0}, 20, 1);
  const Handle layer = d.layers.get("0")->handle;
  object.object_references = {{layer, ReferenceKind::HardPointer}};
  const std::string handle = object.handle.to_hex();
  d.insert_object(std::make_shared<LineStyleObject>(object));

  const std::string bytes = writer_test::file_bytes(d);
  ASSERT_FALSE(bytes.empty());
  const Pairs saved = record_pairs(writer_test::ascii_pairs(bytes), handle);
  ASSERT_FALSE(saved.empty()) << "the component was left out";
  EXPECT_EQ(values(saved, 100), std::vector<std::string>{"AcDbProxyObject"});
  EXPECT_EQ(values(saved, 90), std::vector<std::string>{"499"});
  EXPECT_EQ(values(saved, 93), std::vector<std::string>{"20"});
  EXPECT_EQ(joined(saved, 310), "1234F0");
  EXPECT_EQ(values(saved, 340), std::vector<std::string>{layer.to_hex()});
  const auto read = ezdxf_proxy_class(bytes, handle);
  if (!read) GTEST_SKIP() << "python3 with ezdxf is not installed";
  EXPECT_EQ(*read, "ACAD_PROXY_OBJECT LSPOINTCOMPONENT\n");
}

}  // namespace
}  // namespace zaruziru
