// The annotative and overwrite-property flags of a multileader style read from a DWG file agree with
// the DXF twin of the file, and a save keeps them where they were.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "round_trip_support.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;

struct StyleFlags {
  bool annotative = false;
  bool overwrite_property = false;
  bool operator==(const StyleFlags&) const = default;
};

std::map<Handle, StyleFlags> mleader_style_flags(const Document& d) {
  std::map<Handle, StyleFlags> out;
  for (const auto& [handle, object] : d.objects)
    if (const auto* style = object->get_if<MultiLeaderStyle>())
      out[handle] = {style->annotative, style->overwrite_property};
  return out;
}

// Twins of the program that made the format, each with an "Annotative" style (handle 0xE5) of
// annotative 1 and overwrite property 0 in its DXF file, and a "Standard" one of both 0.
constexpr const char* kTwins[] = {"2007/Line", "2004/Leader", "2010/Constraints", "2013/Leader", "2018/Leader"};

TEST(MLeaderStyleFlags, AgreeWithTheDxfTwin) {
  for (const char* name : kTwins) {
    SCOPED_TRACE(name);
    const fs::path base = test_support::testdata() / "peer-a" / name;
    const std::optional<Document> dwg = test_support::read_drawing(fs::path(base).replace_extension(".dwg"));
    const std::optional<Document> dxf = test_support::read_drawing(fs::path(base).replace_extension(".dxf"));
    ASSERT_TRUE(dwg && dxf);
    const auto from_dwg = mleader_style_flags(*dwg);
    const auto from_dxf = mleader_style_flags(*dxf);
    ASSERT_FALSE(from_dxf.empty());
    EXPECT_EQ(from_dwg, from_dxf);
    const auto annotative = from_dwg.find(Handle{0xE5});
    ASSERT_NE(annotative, from_dwg.end());
    EXPECT_EQ(annotative->second, (StyleFlags{true, false}));
  }
}

// Written in the version of its file and in others, a style comes back with the flags it had; one
// with only the overwrite flag set shows that the two do not trade places.
TEST(MLeaderStyleFlags, ComeBackFromASave) {
  std::optional<Document> source = test_support::read_drawing(test_support::testdata() / "peer-a" / "2018" / "Leader.dwg");
  ASSERT_TRUE(source);
  auto* standard = source->get_object_mut(Handle{0xD8});
  ASSERT_TRUE(standard && standard->get_if<MultiLeaderStyle>());
  standard->get_if<MultiLeaderStyle>()->overwrite_property = true;
  const auto expected = mleader_style_flags(*source);
  ASSERT_EQ(expected.at(Handle{0xD8}), (StyleFlags{false, true}));
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(static_cast<int>(v));
    Document copy = *source;
    copy.version = v;
    const test_support::RoundTrip back = test_support::write_and_read(copy);
    EXPECT_EQ(mleader_style_flags(back.document), expected);
  }
}

}  // namespace
}  // namespace zaruziru
