// The branding file, its name and icon fields, and the icons decoded from ICO bytes.
#include <gtest/gtest.h>

#include <fstream>

#include "panels_test_support.hpp"
#include "previewer/panels/branding/oem_branding.hpp"
#include "previewer/panels/qt/window_icon.hpp"

namespace vorn::previewer {
namespace {

// A file that the parser rejects reaches branding_name_of as an empty optional, so it gives the
// plain name "vorn" instead of an error.
std::string name_of(std::string_view file) { return branding_name_of(parse_oem_branding(file, ".")); }

// The version must be the JSON integer 1: 1.0, "1" and -1 are refused along with 2. The key is
// compared without regard to case but is not trimmed, so " TVL" fails. Repeated byte order marks
// before the object are skipped, while any stray text after it rejects the whole file.
TEST(Branding, TheFileMustNameThisProductInSchemaOne) {
  const std::pair<std::string_view, bool> cases[] = {
      {R"({"schema_version": 1, "product_key": "TVL"})", true},
      {R"({"schema_version": 1, "product_key": "tvl"})", true},
      {"\xEF\xBB\xBF\xEF\xBB\xBF{\"schema_version\": 1, \"product_key\": \"tVl\"}", true},
      {R"({"schema_version": 2, "product_key": "TVL"})", false},
      {R"({"schema_version": 1.0, "product_key": "TVL"})", false},
      {R"({"schema_version": "1", "product_key": "TVL"})", false},
      {R"({"schema_version": -1, "product_key": "TVL"})", false},
      {R"({"schema_version": 1, "product_key": "ABC"})", false},
      {R"({"schema_version": 1, "product_key": " TVL"})", false},
      {R"({"schema_version": 1})", false},
      {R"([1, "TVL"])", false},
      {R"({"schema_version": 1, "product_key": "TVL"} x)", false},
      {"", false},
  };
  for (const auto& [text, accepted] : cases) EXPECT_EQ(parse_oem_branding(text, ".").has_value(), accepted) << text;
}

// A usable software name replaces "vorn", and a usable company name is appended after " · ". Each
// field is judged alone, so a bad software name still leaves the company: "vorn · Acme". Blank
// text, a non-string and control characters make a field unusable; outer spaces, U+3000 included,
// are trimmed.
TEST(Branding, TheNameTakesUsableFieldsOnly) {
  // The two lengths sit on either side of the limit: 100 characters are kept, 101 drop the field
  // as a whole instead of cutting it short.
  const std::string long_name(101, 'n');
  const std::string longest(100, 'n');
  // The text stops after a comma, so each case has to add at least one field and the closing
  // brace.
  const std::string head = R"({"schema_version": 1, "product_key": "tvl", )";
  const std::pair<std::string, std::string> cases[] = {
      {head + R"("software_name": "  Hall Viewer \u3000"})", "Hall Viewer"},
      {head + R"("software_name": ")" + long_name + R"(", "company_name": "Acme"})", "vorn · Acme"},
      {head + R"("software_name": ")" + longest + R"("})", longest},
      {head + R"("software_name": "Hall\tViewer", "company_name": "Acme"})", "vorn · Acme"},
      {head + R"("software_name": "Hall\u0085Viewer"})", "vorn"},
      {head + R"("software_name": "Hall\u009fViewer"})", "vorn"},
      {head + R"("company_name": "Acme Ltd"})", "vorn · Acme Ltd"},
      {head + R"("software_name": "   ", "company_name": 5})", "vorn"},
      {head + R"("software_name": "视图器", "company_name": "公司"})", "视图器 · 公司"},
  };
  for (const auto& [file, name] : cases) EXPECT_EQ(name_of(file), name) << file;
  EXPECT_EQ(branding_name_of(std::nullopt), "vorn");
}

// An icon path is taken relative to the program folder and is judged by where it leads. A refused
// path gives no icon at all, not a partial or default one.
TEST(Branding, TheIconMustLieInTheProgramsFolder) {
  testing::LocalAppData temp;
  const std::filesystem::path program = temp.path / "program";
  std::filesystem::create_directories(program / "icons");
  const std::vector<std::uint8_t> icon = builtin_icon_bytes();
  // The temporary stream closes at the end of this statement, so the bytes are on disk before a
  // case reads them.
  std::ofstream(program / "icons" / "brand.ico", std::ios::binary)
      .write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
  std::ofstream(temp.path / "outside.ico", std::ios::binary) << "x";
  // The link lies inside the folder and its target outside, so the path text alone does not show
  // the difference; the link has to be resolved.
  std::filesystem::create_symlink(temp.path / "outside.ico", program / "link.ico");
  std::ofstream(program / "brand.png", std::ios::binary) << "x";
  {
    // Seeking to the last byte and writing one zero gives a file of 3 MiB (3145728 bytes) without
    // filling the rest by hand. The enclosing braces close the stream before the size is looked
    // at.
    std::ofstream big(program / "BIG.ICO", std::ios::binary);
    big.seekp(3 * 1024 * 1024 - 1);
    big.put('\0');
  }
  // The argument goes into the JSON as it is, so callers bring their own quotes. That is what lets
  // the last case pass the bare number 5.
  const auto icon_of = [&](std::string_view path) {
    const std::string file = std::string(R"({"schema_version": 1, "product_key": "TVL", "icon_path": )") +
                             std::string(path) + "}";
    return branding_icon_of(parse_oem_branding(file, program));
  };
  EXPECT_EQ(icon_of(R"("icons/brand.ico")"), icon);
  // A ".." is allowed as long as the resolved path stays inside the folder: this one ends at
  // icons/brand.ico again.
  EXPECT_EQ(icon_of(R"("icons/../icons/brand.ico")"), icon);
  EXPECT_EQ(icon_of(R"("../outside.ico")"), std::nullopt);
  EXPECT_EQ(icon_of("\"" + (temp.path / "outside.ico").string() + "\""), std::nullopt);
  EXPECT_EQ(icon_of(R"("link.ico")"), std::nullopt);
  EXPECT_EQ(icon_of(R"("brand.png")"), std::nullopt);
  EXPECT_EQ(icon_of(R"("BIG.ICO")"), std::nullopt) << "the extension counts in any case, the size does not pass";
  EXPECT_EQ(icon_of(R"("missing.ico")"), std::nullopt);
  EXPECT_EQ(icon_of("5"), std::nullopt);
}

TEST(Branding, TheBuiltInIconHasNineSizes) {
  const std::vector<std::uint8_t> icon = builtin_icon_bytes();
  EXPECT_EQ(icon.size(), 432254u);
  ASSERT_GE(icon.size(), 6u);
  // An ICO file starts with a six-byte header whose last two bytes hold the image count, low byte
  // first, so byte 4 is the count here. The size assertion above guards this read.
  EXPECT_EQ(icon[4], 9);
  const std::optional<RgbaImage> decoded = decode_ico(icon);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, 256u);
  EXPECT_EQ(decoded->height, 256u);
  EXPECT_EQ(decoded->pixels.size(), 256u * 256u * 4u);
  // The middle of the tile is the product's blue, opaque.
  const std::size_t corner = (40u * 256u + 128u) * 4u;
  EXPECT_EQ(decoded->pixels[corner + 3], 255);
}

TEST(Branding, BadIconsAreNeverDecoded) {
  EXPECT_EQ(decode_ico(std::vector<std::uint8_t>{}), std::nullopt);
  EXPECT_EQ(decode_ico(std::vector<std::uint8_t>(100, 0xAB)), std::nullopt);
  EXPECT_EQ(decode_ico(std::vector<std::uint8_t>(kBrandingIconCap + 1, 0)), std::nullopt);
  // One entry whose bitmap declares 60000 x 60000 pixels.
  std::vector<std::uint8_t> huge{0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0, 40, 0, 0, 0, 22, 0, 0, 0};
  // These are the first three fields of the bitmap header: its own size, the width and the height.
  // ICO stores twice the picture height to count the mask rows too, so 120000 stands for 60000
  // rows.
  const std::uint32_t fields[] = {40, 60000, 120000};
  for (const std::uint32_t v : fields) {
    // Low byte first, as the format demands: 60000 is 0xEA60 and becomes 60 EA 00 00.
    for (int i = 0; i < 4; ++i) huge.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  huge.insert(huge.end(), {1, 0, 32, 0});
  // The 24 zeros complete the header, 12 + 4 + 24 = 40 bytes. The 4096 bytes after it are far
  // fewer than the 60000 x 60000 x 4 bytes the declared size would need.
  huge.resize(huge.size() + 24 + 4096, 0);
  EXPECT_EQ(decode_ico(huge), std::nullopt);
}

}  // namespace
}  // namespace vorn::previewer
