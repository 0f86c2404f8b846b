// Loading pictures named by drawings: the cache shared by every user of a text, failures kept until
// the next drawing load, the shrinking of large pictures, the search beside the drawing, and the
// refusal of relative names (never read against the working folder).
#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include "scene/model/image_resize.hpp"
#include "scene/model/picture_caches.hpp"
#include "scene/model/picture_loader.hpp"
#include "scene/model/picture_search.hpp"
#include "scene/tests/picture_formats/picture_test_files.hpp"

namespace vorn::scene {
namespace {

namespace fs = std::filesystem;

TEST(PictureLoader, SharesOneEntryPerTrimmedTextAndKeepsFailuresUntilTheNextLoad) {
  clear_picture_caches();
  test::TempFolder dir;
  const fs::path png = dir.path / "pic.png";
  fs::copy_file(test::generated_pictures() / "rgba8.png", png);

  const auto plain = fetch_remote_image(png.string());
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->width, 37u);
  EXPECT_EQ(plain->height, 23u);
  const auto blanks = fetch_remote_image("  \t" + png.string() + " \u3000");
  ASSERT_TRUE(blanks);
  EXPECT_EQ(blanks->pixels, plain->pixels);  // the same shared buffer
  EXPECT_EQ(picture_cache_count(), 1u);
  EXPECT_EQ(picture_cache_bytes(), 37u * 23u * 4u);

  // Another letter case is another text (and here no file).
  EXPECT_FALSE(fetch_remote_image((dir.path / "PIC.png").string()));
  EXPECT_EQ(picture_cache_count(), 2u);

  // A failure stays until the cache is emptied, even when the file appears.
  const fs::path later = dir.path / "later.png";
  EXPECT_FALSE(fetch_remote_image(later.string()));
  fs::copy_file(png, later);
  EXPECT_FALSE(fetch_remote_image(later.string()));
  clear_picture_caches();
  EXPECT_TRUE(fetch_remote_image(later.string()));

  // Empty texts are not cached; relative names and other schemes are never read.
  EXPECT_FALSE(fetch_remote_image("  "));
  EXPECT_FALSE(fetch_remote_image("pic.png"));
  EXPECT_FALSE(fetch_remote_image("ftp://127.0.0.1/pic.png"));
  // A PNG under a .jpg name fails from disk.
  fs::copy_file(png, dir.path / "named.jpg");
  EXPECT_FALSE(fetch_remote_image((dir.path / "named.jpg").string()));
}

TEST(PictureLoader, LargePicturesShrinkIntoTheSideLimit) {
  struct BoxCase {
    std::uint32_t width, height, box_width, box_height, out_width, out_height;
  };
  constexpr BoxCase kCases[] = {
      {10000, 5000, 8192, 4096, 8192, 4096}, {8192, 100, 8192, 100, 8192, 100}, {20000, 1, 8192, 1, 8192, 1},
      {9000, 3000, 8192, 2730, 8190, 2730},  {100, 9000, 91, 8192, 91, 8190},
  };
  for (const BoxCase& c : kCases) {
    SCOPED_TRACE(c.width);
    const auto box = limit_box(c.width, c.height, 8192);
    EXPECT_EQ(box, std::make_pair(c.box_width, c.box_height));
    EXPECT_EQ(fit_in_box(c.width, c.height, box.first, box.second), std::make_pair(c.out_width, c.out_height));
  }
}

TEST(PictureLoader, ResizingGivesTheSameBytesOnOneThreadAndOnAll) {
  RgbaRaster source;
  source.width = 301;
  source.height = 203;
  for (std::uint32_t i = 0; i < source.width * source.height * 4; ++i) source.pixels.push_back(static_cast<std::uint8_t>(i * 2654435761u >> 13));
  RgbaRaster one;
  tbb::task_arena single(1);
  single.execute([&] { one = resize_triangle(source, 97, 61); });
  const RgbaRaster all = resize_triangle(source, 97, 61);
  EXPECT_EQ(one.pixels, all.pixels);
  // A flat picture stays flat.
  RgbaRaster flat{std::vector<std::uint8_t>(64 * 48 * 4, 77), 64, 48};
  const RgbaRaster small = shrink_to_side(flat, 20);
  EXPECT_EQ(small.width, 20u);
  EXPECT_EQ(small.height, 15u);
  EXPECT_TRUE(std::all_of(small.pixels.begin(), small.pixels.end(), [](std::uint8_t v) { return v == 77; }));
}

TEST(PictureSearch, TriesTheNameBelowTheDrawingThenItsFileNameBesideItAndInThePictureFolders) {
  test::TempFolder dir;
  const fs::path drawing = dir.path / "site" / "plans";
  fs::create_directories(drawing / "textures");
  fs::create_directories(drawing / "Materials");
  fs::create_directories(dir.path / "site" / "Shared");
  auto touch = [](const fs::path& p) { test::write_bytes(p, {1}); };

  touch(drawing / "Materials" / "wood.png");
  const std::string stored = "..\\SHARED\\Wood.PNG";
  auto found = find_picture_file(stored, drawing);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, fs::absolute(drawing / "Materials" / "wood.png"));
  touch(drawing / "textures" / "wood.png");
  EXPECT_EQ(*find_picture_file(stored, drawing), fs::absolute(drawing / "textures" / "wood.png"));
  touch(drawing / "wood.png");
  EXPECT_EQ(*find_picture_file(stored, drawing), fs::absolute(drawing / "wood.png"));
  touch(dir.path / "site" / "Shared" / "wood.png");
  EXPECT_TRUE(fs::equivalent(*find_picture_file(stored, drawing), dir.path / "site" / "Shared" / "wood.png"));

  // Drive letters find the file name beside the drawing; absolute names are taken as they are.
  EXPECT_EQ(*find_picture_file("C:\\Work\\wood.png", drawing), fs::absolute(drawing / "wood.png"));
  EXPECT_EQ(*find_picture_file(" " + (drawing / "wood.png").string() + " ", {}), drawing / "wood.png");
  EXPECT_FALSE(find_picture_file("wood.png", {}));
  EXPECT_FALSE(find_picture_file("  ", drawing));
  EXPECT_FALSE(find_picture_file("missing.png", drawing));
  // A folder is no picture.
  EXPECT_FALSE(find_picture_file("textures", drawing));
  // An address is searched as any other name, by its last component beside the drawing: so are the
  // maps of materials and the photometric files found.
  for (const char* address : {"http://example.invalid/wood.png", "HTTP://example.invalid/wood.png",
                              "Https://example.invalid/wood.png", "hTtPs://example.invalid/a/wood.png"}) {
    EXPECT_EQ(find_picture_file(address, drawing), fs::absolute(drawing / "wood.png")) << address;
    EXPECT_EQ(find_picture_file(std::string(" ") + address, drawing), fs::absolute(drawing / "wood.png")) << address;
  }
  EXPECT_TRUE(is_http_address("HTTPS://example.invalid/wood.png"));
  EXPECT_FALSE(is_http_address("httpx://example.invalid/wood.png"));
  EXPECT_FALSE(is_http_address("http:/wood.png"));
}

TEST(PictureSearch, LoadsFoundPicturesThroughTheSharedCache) {
  clear_picture_caches();
  test::TempFolder dir;
  fs::copy_file(test::generated_pictures() / "palette.png", dir.path / "Logo.png");
  const auto a = load_texture_image("images\\LOGO.PNG", dir.path);
  ASSERT_TRUE(a);
  const auto b = load_texture_image("logo.png", dir.path);
  ASSERT_TRUE(b);
  EXPECT_EQ(a->pixels, b->pixels);
  EXPECT_FALSE(load_texture_image("nothing.png", dir.path));
}

// A picture an IMAGE entity names by an address, whatever the letter case of its scheme, is fetched
// from there (here remote pictures are off): the file that happens to have its last component's name
// beside the drawing is not shown in its place.
TEST(PictureSearch, APictureNamedByAnAddressIsNeverTakenFromBesideTheDrawing) {
  clear_picture_caches();
  test::TempFolder dir;
  fs::copy_file(test::generated_pictures() / "palette.png", dir.path / "wood.png");
  ASSERT_TRUE(load_texture_image("wood.png", dir.path));
  for (const char* address : {"http://example.invalid/wood.png", "HTTP://example.invalid/wood.png",
                              " Https://example.invalid/wood.png", "hTtPs://example.invalid/a/wood.png"})
    EXPECT_FALSE(load_texture_image(address, dir.path)) << address;
}

}  // namespace
}  // namespace vorn::scene
