/*
 * Checks how drawing materials become mesh materials and how texture maps find their picture. The
 * material tests pass in a base colour and read back the blended channels. The texture tests go
 * through material_texture_path, which keeps what it finds in a cache shared by the whole process;
 * the TextureFiles fixture therefore clears that cache around each of its tests and gives them a
 * directory of their own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "scene/mod/material_textures.hpp"
#include "scene/mod/materials.hpp"

namespace vorn::scene {
namespace {

namespace fs = std::filesystem;

TEST(Material, DiffuseOverrideNeedsAValue) {
  zaruziru::Material m;
  m.diffuse.method = 1;  // overrides, but nothing stored
  m.diffuse.factor = 0.5;
  // Without a stored value the passed colour stays in use and the factor still applies: 0.2 * 0.5
  // = 0.1 and 0.6 * 0.5 = 0.3.
  const MeshMaterial mm = build_mesh_material(zaruziru::Handle{3}, m, {0.2f, 0.4f, 0.6f, 1.0f}, std::nullopt);
  EXPECT_FLOAT_EQ(mm.diffuse[0], 0.1f);
  EXPECT_FLOAT_EQ(mm.diffuse[2], 0.3f);
  m.diffuse.value = 0xff0000;
  // The stored red now replaces the passed colour: 1.0 * 0.5 = 0.5, and green falls to 0.
  const MeshMaterial red = build_mesh_material(zaruziru::Handle{3}, m, {0.2f, 0.4f, 0.6f, 1.0f}, std::nullopt);
  EXPECT_FLOAT_EQ(red.diffuse[0], 0.5f);
  EXPECT_FLOAT_EQ(red.diffuse[1], 0.0f);
  EXPECT_EQ(red.handle, zaruziru::Handle{3});
}

TEST(Material, OpacityAndSpecular) {
  struct Case {
    double opacity;
    float alpha;
  };
  // Opacity multiplies the colour's alpha of 0.8 and is limited to 1 first: 0.5 gives 0.4, while
  // 1.5 gives 0.8 and not 1.2.
  for (const Case c : {Case{0.5, 0.4f}, Case{1.5, 0.8f}}) {
    zaruziru::Material m;
    m.opacity = c.opacity;
    m.specular.factor = 0.25;
    const MeshMaterial mm = build_mesh_material({}, m, {1, 1, 1, 0.8f}, std::nullopt);
    EXPECT_FLOAT_EQ(mm.diffuse[3], c.alpha);
    EXPECT_EQ(mm.specular, (std::array<float, 3>{0.25f, 0.25f, 0.25f}));  // white times the factor
  }
}

TEST(Material, ColourOnlyDefault) {
  const MeshMaterial m = colour_only_material({0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_EQ(m.diffuse, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(m.ambient, (std::array<float, 3>{0.1f, 0.2f, 0.3f}));
  // The specular is one grey for the three channels, although the channels of the colour passed in
  // differ.
  EXPECT_EQ(m.specular, (std::array<float, 3>{0.08f, 0.08f, 0.08f}));
  EXPECT_EQ(m.channel_flags, 127);
  EXPECT_TRUE(m.two_sided);
}

TEST(TextureMap, ProceduralChecker) {
  zaruziru::MaterialMap map;
  // A name of blanks counts as no file name, so the lookup goes on to the procedural map.
  map.file_name = "   ";
  map.source = 1;
  map.blend_factor = 2.5;
  zaruziru::ProceduralMap p;
  // A kind as odd as -3 still yields the checker, and the number goes into the image's path.
  p.kind = -3;
  p.color1.factor = 0.5;  // grey 0.2 at half: 25.5 rounds to 26
  map.procedural = p;
  const MeshTextureMap t = material_texture_path(map, std::nullopt);
  EXPECT_EQ(t.blend_factor, 1.0f);
  EXPECT_TRUE(t.procedural);
  ASSERT_TRUE(t.image);
  EXPECT_EQ(t.image->path, "procedural:-3");
  // Four bytes a pixel make this 4096 pixels.
  EXPECT_EQ(t.image->rgba->size(), 16384u);
  EXPECT_EQ((*t.image->rgba)[0], 26);
  EXPECT_EQ((*t.image->rgba)[3], 255);
  EXPECT_EQ((*t.image->rgba)[8 * 4], 204);  // the next square: grey 0.8
  // The blend factor is held within 0 to 1 at both ends: 2.5 gave 1 above, and -1 gives 0.
  map.blend_factor = -1.0;
  EXPECT_EQ(material_texture_path(map, std::nullopt).blend_factor, 0.0f);
}

TEST(TextureMap, MissingFileWithoutProceduralHasNoPicture) {
  zaruziru::MaterialMap map;
  map.source = 1;
  map.file_name = "no-such-texture.png";
  const MeshTextureMap t = material_texture_path(map, fs::temp_directory_path());
  EXPECT_FALSE(t.image);
  EXPECT_FALSE(t.procedural);
}

// The process id in the directory name keeps test runs that go on at the same time apart. The
// cache is cleared before a test as well as after it, since entries left by earlier tests would
// change the counts.
class TextureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorn_textures_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "Textures");
    clear_material_texture_cache();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    clear_material_texture_cache();
  }
  // A 2 x 1 farbfeld picture.
  void write_picture(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    // Width 2 and height 1 are big-endian 32-bit numbers. The 16 bytes that follow are two pixels
    // of four 16-bit channels, all at full value.
    const unsigned char header[16] = {'f', 'a', 'r', 'b', 'f', 'e', 'l', 'd', 0, 0, 0, 2, 0, 0, 0, 1};
    out.write(reinterpret_cast<const char*>(header), 16);
    for (int i = 0; i < 16; ++i) out.put(static_cast<char>(0xff));
  }
  fs::path dir_;
};

TEST_F(TextureFiles, FoundInTheTexturesFolderAndSharedOnce) {
  write_picture(dir_ / "Textures" / "wood.ff");
  zaruziru::MaterialMap map;
  map.source = 1;
  // The folder Tex does not exist here: only the last component, parted by a backslash, leads to
  // the file in Textures.
  map.file_name = "Tex\\wood.ff";
  const MeshTextureMap a = material_texture_path(map, dir_);
  const MeshTextureMap b = material_texture_path(map, dir_);
  ASSERT_TRUE(a.image);
  EXPECT_EQ(a.image, b.image);
  EXPECT_EQ(a.image->width, 2u);
  EXPECT_EQ(material_texture_cache_count(), 1u);
  clear_material_texture_cache();
  EXPECT_EQ(material_texture_cache_count(), 0u);
}

// A map named by an address is looked for as any other file name: by its last component beside the
// drawing and in the picture folders.
TEST_F(TextureFiles, AMapNamedByAnAddressIsFoundByItsFileName) {
  write_picture(dir_ / "Textures" / "wood.ff");
  for (const char* address : {"https://example.invalid/maps/wood.ff", "HTTP://example.invalid/wood.ff"}) {
    zaruziru::MaterialMap map;
    map.source = 1;
    map.file_name = address;
    const MeshTextureMap t = material_texture_path(map, dir_);
    ASSERT_TRUE(t.image) << address;
    EXPECT_EQ(t.image->width, 2u);
    // The map keeps the name as the drawing gives it, not the path where the file was found.
    EXPECT_EQ(t.file_name, address);
  }
}

TEST_F(TextureFiles, UndecodableFileIsRememberedAsNone) {
  std::ofstream(dir_ / "bad.png") << "not a picture";
  zaruziru::MaterialMap map;
  map.source = 1;
  map.file_name = "bad.png";
  EXPECT_FALSE(material_texture_path(map, dir_).image);
  // The file is replaced under the same path, yet the second lookup gives the remembered failure.
  // A changed file needs clear_material_texture_cache before it can be seen.
  fs::remove(dir_ / "bad.png");
  write_picture(dir_ / "bad.png");
  EXPECT_FALSE(material_texture_path(map, dir_).image);  // not read again
}

}  // namespace
}  // namespace vorn::scene
