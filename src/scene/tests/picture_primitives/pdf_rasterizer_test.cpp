// PDF pages rendered by pdftoppm: page texts, sizes, the private temporary folder, failures kept,
// one rendering per page at a time, and the program never reached by folders or other definitions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>

#include "scene/model/pdf_rasterizer.hpp"
#include "scene/model/picture_caches.hpp"
#include "scene/tests/picture_primitives/primitive_fixtures.hpp"

namespace vorn::scene {
namespace {

namespace fs = std::filesystem;

TEST(PdfPages, PageTextsGiveNumbersFromOne) {
  struct PageCase {
    const char* text;
    std::uint32_t page;
  };
  constexpr PageCase kPages[] = {{"3", 3},   {"+3", 3},  {" 3\t", 3}, {"0", 1},           {"-2", 1},
                                 {"x", 1},   {"", 1},    {"1", 1},    {"4294967295", 4294967295u},
                                 {"4294967296", 1}, {"3x", 1}, {"++3", 1}};
  for (const PageCase& c : kPages) EXPECT_EQ(pdf_page_number(c.text), c.page) << c.text;
}

TEST(PdfPages, LargePagesGetALowerResolution) {
  EXPECT_EQ(pdf_page_dpi(612, 792), 150.0f);
  EXPECT_EQ(pdf_page_dpi(3931, 100), 150.0f);  // 8189 pixels
  EXPECT_EQ(pdf_page_dpi(4000, 4000), 147.0f);
  EXPECT_EQ(pdf_page_dpi(100, 14400), 40.0f);
  EXPECT_EQ(pdf_page_dpi(0, 0), 150.0f);
  const std::string report = "Title: x\nPage    3 size: 595.276 x 841.89 pts (A4)\nPage    3 rot:  0\n";
  EXPECT_EQ(parse_pdfinfo_page_size(report, 3), std::make_pair(595.276, 841.89));
  EXPECT_FALSE(parse_pdfinfo_page_size(report, 2));
  EXPECT_EQ(parse_pdfinfo_page_size("Page size:      612 x 792 pts (letter)\n", 1), std::make_pair(612.0, 792.0));
}

class RenderedPages : public testing::Test {
 protected:
  void SetUp() override { clear_picture_caches(); }
  void TearDown() override { clear_picture_caches(); }
  test::TempFolder dir_;
};

TEST_F(RenderedPages, LetterPagesAreRenderedAt150AndLeaveNoFilesBehind) {
  const fs::path pdf = dir_.path / "three pages.pdf";
  ASSERT_TRUE(test::write_pdf(pdf, {"612x792", "420x595", "300x200"}));
  // A temporary folder of this test's own, so that other programs' renderings do not show in it.
  const fs::path temp = dir_.path / "tmp";
  fs::create_directories(temp);
  const char* saved_tmpdir = std::getenv("TMPDIR");
  const std::string saved = saved_tmpdir ? saved_tmpdir : "";
  ::setenv("TMPDIR", temp.c_str(), 1);
  const auto letter = rasterize_pdf_page(pdf.string(), "1");
  ASSERT_TRUE(letter);
  EXPECT_EQ(letter->image.width, 1275u);
  EXPECT_EQ(letter->image.height, 1650u);
  EXPECT_EQ(letter->dpi, 150.0f);
  for (const char* text : {"3", "+3", " 3 "}) {
    const auto third = rasterize_pdf_page(pdf.string(), text);
    ASSERT_TRUE(third) << text;
    EXPECT_EQ(third->image.width, 625u);
    EXPECT_EQ(third->image.height, 417u);
  }
  EXPECT_EQ(pdf_page_cache_count(), 4u);
  EXPECT_TRUE(fs::is_empty(temp));
  if (saved_tmpdir) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
  // A page beyond the last fails; so does a folder, and a path that is not absolute.
  EXPECT_FALSE(rasterize_pdf_page(pdf.string(), "9"));
  EXPECT_FALSE(rasterize_pdf_page(dir_.path.string(), "1"));
  EXPECT_FALSE(rasterize_pdf_page("three pages.pdf", "1"));
}

TEST_F(RenderedPages, AProgramMissingOnceStaysMissingUntilTheNextLoadAndPagesRenderOnceAtATime) {
  const fs::path pdf = dir_.path / "-leading dash.pdf";
  ASSERT_TRUE(test::write_pdf(pdf, {"300x200"}));
  // A folder of programs in front of the usual ones: pdftoppm there logs each run.
  const fs::path bin = dir_.path / "bin";
  fs::create_directories(bin);
  const fs::path log = dir_.path / "runs.log";
  {
    std::ofstream script(bin / "pdftoppm");
    script << "#!/bin/sh\necho run >> '" << log.string() << "'\nsleep 0.3\nexec /usr/bin/pdftoppm \"$@\"\n";
  }
  fs::permissions(bin / "pdftoppm", fs::perms::owner_all);
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";

  ::setenv("PATH", dir_.path.c_str(), 1);  // no pdftoppm at all
  EXPECT_FALSE(rasterize_pdf_page(pdf.string(), "1"));
  ::setenv("PATH", (bin.string() + ":" + saved_path).c_str(), 1);
  EXPECT_FALSE(rasterize_pdf_page(pdf.string(), "1"));  // the failure is kept
  EXPECT_FALSE(fs::exists(log));
  clear_picture_caches();

  auto a = std::async(std::launch::async, [&] { return rasterize_pdf_page(pdf.string(), "1"); });
  auto b = std::async(std::launch::async, [&] { return rasterize_pdf_page(pdf.string(), "1"); });
  const auto first = a.get(), second = b.get();
  ::setenv("PATH", saved_path.c_str(), 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first, second);
  std::ifstream runs(log);
  int count = 0;
  for (std::string line; std::getline(runs, line);) ++count;
  EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace vorn::scene
