// Names and texts of scripts the drawing's code page lacks, saved as DXF in every version and both
// forms: before AC1021 in the code page with each character it lacks as "\U+XXXX", from AC1021 (and
// in files of no known version) as UTF-8. Our reader and ezdxf give every string back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fmt/format.h>

#include "code_page_drawing.hpp"
#include "writer_test_support.hpp"

namespace zaruziru {
namespace code_page_strings_test {

using namespace code_page_test;

constexpr CadVersion kVersions[] = {CadVersion::Unknown, CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015,
                                    CadVersion::AC1018,  CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027,
                                    CadVersion::AC1032};

TEST(DxfCodePageStrings, ComeBackInEveryVersionCodePageAndForm) {
  for (CadVersion version : kVersions) {
    for (std::string_view code_page : kCodePages) {
      for (bool binary : {false, true}) {
        SCOPED_TRACE(fmt::format("{} {} {}", code_text(version), code_page, binary ? "binary" : "ASCII"));
        const std::string bytes = writer_test::file_bytes(code_page_drawing(version, code_page), binary);
        auto read = read_dxf_bytes(bytes);
        ASSERT_TRUE(read.has_value()) << read.error().message();
        EXPECT_EQ(differences(strings_of(read->document), expected_strings()), "");
      }
    }
  }
}

TEST(DxfCodePageStrings, EzdxfReadsEveryString) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zaruziru-code-page-dxf-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> names;
  for (CadVersion version : kVersions)
    for (std::string_view code_page : kCodePages) {
      names.push_back(fmt::format("{}-{}.dxf", code_text(version), code_page));
      std::ofstream(dir / names.back(), std::ios::binary) << writer_test::file_bytes(code_page_drawing(version, code_page));
    }
  std::string output;
  const auto found = ezdxf_strings(dir, names, output);
  std::filesystem::remove_all(dir);
  if (!found) GTEST_SKIP() << "python3 with ezdxf is not installed";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const auto it = found->find(name);
    ASSERT_NE(it, found->end()) << output;
    EXPECT_EQ(differences(it->second, expected_strings()), "");
  }
}

}  // namespace code_page_strings_test
}  // namespace zaruziru
