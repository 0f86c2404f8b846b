/*
 * Checks how a marker's texts are read and written: the typed forms of a window size and place,
 * the extended data attached to a marker, and the reading of a marker's attributes. The two parser
 * tests run tables of input and expected result, where no value means the text is refused. The
 * other two build a document in memory, add an insert, and pass its handle to the function under
 * test.
 */
#include <gtest/gtest.h>

#include "zaruziru/entities/records.hpp"
#include "previewer/media_viewer/attachment_markers.hpp"

namespace vorn::previewer::media {
namespace {

using media_placement::ModelOffset;
using media_placement::PixelOffset;
using media_placement::Screen;
using media_placement::World;
using media_size::Model;
using media_size::Pixels;

// A MODEL or WORLD prefix gives a size in drawing units, bare numbers give pixels. Pixels are
// clamped, so 100,50 becomes 240 by 160 and 20000;20000 becomes 16384 by 16384, but zero and
// negative sides are refused rather than raised to the minimum.
TEST(ParseMediaSize, TheTypedFormsOfAWindowSize) {
  const std::pair<const char*, std::optional<MediaSize>> cases[] = {
      {"MODEL:2.5,1.2", Model{2.5f, 1.2f}},
      {"model:2.5\uFF0C1.2", Model{2.5f, 1.2f}},
      {"model\uFF1A2.5,1.2", std::nullopt},
      {"WORLD: 3 x 4", Model{3.0f, 4.0f}},
      {"640x400", Pixels{640, 400}},
      {"640 \u00D7 400", Pixels{640, 400}},
      {"[640, 400]", Pixels{640, 400}},
      {"640px*400px", Pixels{640, 400}},
      {"100,50", Pixels{240, 160}},
      {"20000;20000", Pixels{16384, 16384}},
      {"0,400", std::nullopt},
      {"640", std::nullopt},
      {"-5,300", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_media_size(text), expected) << text;
}

// Without a prefix the count of numbers decides: two are a pixel offset, three a world point. An @
// or offset prefix keeps three numbers a pixel offset and drops the third. Screen places are
// rounded, so 100.5, 200.4 becomes 101, 200, and 12000 pixels is cut to 10000.
TEST(ParseMediaPlacement, TheTypedFormsOfAWindowPlace) {
  const std::pair<const char*, std::optional<MediaPlacement>> cases[] = {
      {"MODEL_OFFSET:1,-2", ModelOffset{1, -2, 0}},
      {"模型偏移：1，2，3", ModelOffset{1, 2, 3}},
      {"modeloffset:0.5,0.25,0", ModelOffset{0.5, 0.25, 0}},
      {"screen: 100.5, 200.4", Screen{101, 200}},
      {"屏幕:-10,20", Screen{-10, 20}},
      {"30,-40", PixelOffset{30, -40}},
      {"@30,-40,5", PixelOffset{30, -40}},
      {"offset: 1 2 3", PixelOffset{1, 2}},
      {"12000,0", PixelOffset{10000, 0}},
      {"1,2,3", World{1, 2, 3}},
      {"WCS:1,2", World{1, 2, 0}},
      {"图纸：4,5,6", World{4, 5, 6}},
      {"  ", std::nullopt},
      {"5", std::nullopt},
      {"abc,def", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_media_placement(text), expected) << text;
}

TEST(AttachmentXdata, TheRecordHoldsTheUrlHashAndTheWrittenTexts) {
  EXPECT_EQ(fmt::format("{:016X}", fnv1a64("")), "CBF29CE484222325");
  // The pair holds the place first and the size second. Both are plain strings, so swapped
  // arguments would still compile and end up under the wrong names.
  EXPECT_EQ(attachment_xdata_texts("abc", std::pair<std::string, std::string>{"MODEL_OFFSET:0,0,0", "MODEL:640,400"}),
            (std::vector<std::string>{"TYPE=ATTACHMENT", "VERSION=1", "URL_FNV64=E71FA2190541574B",
                                      "LOCAL=MODEL_OFFSET:0,0,0", "SIZE=MODEL:640,400"}));
  EXPECT_EQ(attachment_xdata_texts("abc", std::nullopt).size(), 3u);

  zaruziru::Document document;
  zaruziru::Insert insert("Attachment", {});
  zaruziru::ExtendedDataRecord other;
  other.application_name = "OTHER";
  insert.common.extra_mut().extended_data.records.push_back(other);
  const auto h = *document.add_entity(std::move(insert));
  // Tagging twice with different URLs must replace the earlier record. Two records remain: the
  // foreign one, untouched and still first, and a single one of our own.
  tag_attachment_xdata(document, h, "abc", std::nullopt);
  tag_attachment_xdata(document, h, "abcd", std::nullopt);
  const auto& records = document.get_entity(h)->common.extra().extended_data.records;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].application_name, "OTHER");
  EXPECT_EQ(records[1].application_name, "TVL_ATTACHMENT");
  EXPECT_NE(document.app_ids.get("TVL_ATTACHMENT"), nullptr);
}

TEST(MediaMarkerInfo, ReadsTheFirstAttributeOfEachTag) {
  zaruziru::Document document;
  zaruziru::Insert insert("Attachment", {3, 4, 0});
  insert.attributes.emplace_back(" url ", "  clips\\a.mp4 ");
  insert.attributes.emplace_back("SIZE", "MODEL:2,1");
  insert.attributes.emplace_back("Local", "MODEL_OFFSET:0,0");
  insert.attributes.emplace_back("LOCAL", "SCREEN:1,1");
  const auto h = *document.add_entity(std::move(insert));
  zaruziru::Insert blank("Attachment", {});
  blank.attributes.emplace_back("URL", "   ");
  const auto b = *document.add_entity(std::move(blank));

  // The list names the handles that count as markers. The insert h has a URL, yet gives nothing
  // when the list holds b alone.
  const auto info = media_marker_info(document, {h, b}, h);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->url, "clips\\a.mp4");
  EXPECT_EQ(info->size, (std::optional<MediaSize>{Model{2, 1}}));
  EXPECT_EQ(info->placement, (std::optional<MediaPlacement>{ModelOffset{0, 0, 0}}));
  EXPECT_EQ(info->anchor, (zaruziru::Vector3{3, 4, 0}));
  EXPECT_FALSE(media_marker_info(document, {h, b}, b));
  EXPECT_FALSE(media_marker_info(document, {b}, h));

  // The insertion point is stored in the marker's own coordinate system: a mirrored marker's
  // anchor lies on the other side of the Y axis.
  zaruziru::Insert mirrored("Attachment", {3, 4, 0});
  mirrored.normal = {0, 0, -1};
  mirrored.attributes.emplace_back("URL", "a.mp4");
  const auto m = *document.add_entity(std::move(mirrored));
  const auto flipped = media_marker_info(document, {m}, m);
  ASSERT_TRUE(flipped);
  // A normal of (0, 0, -1) makes the insert's X axis (-1, 0, 0) and leaves Y as it is, so (3, 4,
  // 0) becomes (-3, 4, 0).
  EXPECT_EQ(flipped->anchor, (zaruziru::Vector3{-3, 4, 0}));
  EXPECT_FALSE(flipped->size);
  EXPECT_FALSE(flipped->placement);
}

}  // namespace
}  // namespace vorn::previewer::media
