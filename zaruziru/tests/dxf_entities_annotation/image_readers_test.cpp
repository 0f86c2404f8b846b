/*
 * Runs the DXF entity readers on raster images, wipeouts, underlays and OLE frames. A test writes
 * group code and value pairs as DXF text, EntityRecordRead reads them under a record name, and the
 * resulting entity is compared with literal values. Good values are mixed with ones that are out
 * of range, misplaced or unreadable, so the expectations also pin down the fallbacks.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "zaruziru/entities/records/images.hpp"
#include "../support/record_reads.hpp"

namespace zaruziru {
namespace {

using test_support::dxf_text;
using test_support::EntityRecordRead;

// The trailing 0/LINE pair starts another record, so the entity ends at a record boundary and not
// at the end of the stream.
std::string record(std::initializer_list<std::pair<int, std::string_view>> pairs) {
  return dxf_text(pairs) + dxf_text({{0, "LINE"}});
}

// --- IMAGE ------------------------------------------------------------------------------------------

TEST(ImageRead, PlacementAndDisplayValues) {
  // The second 13 is not a number, so the width stays 640. The 360 value is not hexadecimal and
  // leaves its optional empty.
  EntityRecordRead r("IMAGE", record({{8, "Pictures"}, {62, "4"}, {10, "1"}, {20, "2"}, {30, "3"}, {11, "0.5"},
                                   {21, "0"}, {12, "0"}, {22, "0.5"}, {32, "0.1"}, {13, "640"}, {23, "480"},
                                   {70, "31"}, {71, "5"}, {280, "1"}, {281, "300"}, {282, "70"}, {283, "10"},
                                   {290, "1"}, {340, "2D"}, {360, "XYZ"}, {13, "wide"}}));
  const RasterImage& i = r.entity<RasterImage>();
  EXPECT_EQ(i.common.layer.view(), "Pictures");
  EXPECT_EQ(i.common.color, Color::index(4));
  EXPECT_EQ(i.insertion_point, (Vector3{1, 2, 3}));
  EXPECT_EQ(i.u_vector, (Vector3{0.5, 0, 0}));
  EXPECT_EQ(i.v_vector, (Vector3{0, 0.5, 0.1}));
  EXPECT_EQ(i.width_pixels, 640.0);
  EXPECT_EQ(i.height_pixels, 480.0);
  // 31 is binary 11111 and 15 is 01111: the fifth bit does not reach the field.
  EXPECT_EQ(i.display_flags, 15);
  EXPECT_EQ(i.clip_boundary_type, 1);
  EXPECT_EQ(i.clipping, 1);
  // 300 wraps to eight bits, 300 - 256 = 44. It is not clamped, unlike the flag of an OLE frame
  // below.
  EXPECT_EQ(i.brightness, 44);
  EXPECT_EQ(i.contrast, 70);
  EXPECT_EQ(i.fade, 10);
  EXPECT_TRUE(i.clip_mode);
  EXPECT_EQ(i.image_def_handle, Handle{0x2D});
  EXPECT_FALSE(i.image_def_reactor_handle.has_value());
  // The default boundary is not recomputed from the size.
  EXPECT_EQ(i.clip_boundary, (std::vector<Vector2>{{-0.5, -0.5}, {0.5, 0.5}}));
}

TEST(ImageRead, ClipBoundaries) {
  struct Case {
    const char* name;
    std::string pairs;
    std::vector<Vector2> boundary;
    std::int16_t type;
  };
  // Code 14 opens a vertex with y = 0 and 24 fills in the y of the latest one. A count under 91
  // first clears the two default corners; without it, new vertices go after them. In the last case
  // 24 = 7 finds no vertex and is lost, then 14 = 3 gives (3, 0). The count of 2 does not pad the
  // list.
  const Case cases[] = {
      {"count replaces the default", dxf_text({{71, "2"}, {91, "4"}, {14, "0"}, {24, "0"}, {14, "10"}, {24, "0"}, {14, "10"},
                                          {24, "5"}, {14, "0"}, {24, "5"}}),
       {{0, 0}, {10, 0}, {10, 5}, {0, 5}},
       2},
      {"no count appends", dxf_text({{14, "1"}, {24, "1"}, {14, "2"}, {24, "2"}}),
       {{-0.5, -0.5}, {0.5, 0.5}, {1, 1}, {2, 2}},
       1},
      {"y before any vertex", dxf_text({{91, "2"}, {24, "7"}, {14, "3"}}), {{3, 0}}, 1},
  };
  for (const auto& c : cases) {
    EntityRecordRead r("IMAGE", c.pairs + dxf_text({{0, "LINE"}}));
    EXPECT_EQ(r.entity<RasterImage>().clip_boundary, c.boundary) << c.name;
    EXPECT_EQ(r.entity<RasterImage>().clip_boundary_type, c.type) << c.name;
  }
}

TEST(ImageRead, LineWeightOfImagesAndWipeoutsIsRead) {
  EntityRecordRead image("IMAGE", record({{370, "30"}}));
  EXPECT_EQ(image.entity<RasterImage>().common.line_weight, LineWeight::from_number(30));
  EntityRecordRead wipeout("WIPEOUT", record({{370, "-3"}}));
  EXPECT_EQ(wipeout.entity<Wipeout>().common.line_weight, LineWeight::default_weight());
}

// --- WIPEOUT ----------------------------------------------------------------------------------------

TEST(WipeoutRead, FrameCodesOnly) {
  // The values under 13, 70, 280 and 281 differ from the expected 1.0, 7, 1 and 50, so a reader
  // that took them would fail here.
  EntityRecordRead r("WIPEOUT", record({{10, "5"}, {20, "6"}, {11, "2"}, {21, "0"}, {12, "0"}, {22, "2"}, {91, "3"},
                                     {14, "0"}, {24, "0"}, {14, "1"}, {24, "0"}, {14, "0"}, {24, "1"}, {71, "2"},
                                     {13, "640"}, {70, "1"}, {280, "0"}, {281, "10"}, {340, "1A"}}));
  const Wipeout& w = r.entity<Wipeout>();
  EXPECT_EQ(w.insertion_point, (Vector3{5, 6, 0}));
  EXPECT_EQ(w.u_vector, (Vector3{2, 0, 0}));
  EXPECT_EQ(w.v_vector, (Vector3{0, 2, 0}));
  EXPECT_EQ(w.clip_boundary, (std::vector<Vector2>{{0, 0}, {1, 0}, {0, 1}}));
  EXPECT_EQ(w.clip_boundary_type, 2);
  // Codes of images go to the common reader and are dropped.
  EXPECT_EQ(w.width_pixels, 1.0);
  EXPECT_EQ(w.display_flags, 7);
  EXPECT_EQ(w.clipping, 1);
  EXPECT_EQ(w.brightness, 50);
  EXPECT_FALSE(w.image_def_handle.has_value());
}

// --- Underlays --------------------------------------------------------------------------------------

TEST(UnderlayRead, TypeFromTheRecordName) {
  const std::pair<const char*, std::uint8_t> cases[] = {{"PDFUNDERLAY", 0}, {"DWFUNDERLAY", 1}, {"DGNUNDERLAY", 2}};
  for (const auto& [name, type] : cases) {
    // The record has no pairs, so the name alone decides the type.
    EntityRecordRead r(name, record({}));
    EXPECT_EQ(r.entity<Underlay>().underlay_type, type) << name;
  }
}

TEST(UnderlayRead, Values) {
  // The first 21 comes before any 11 and has no vertex to fill, so its 9 is lost. The last 11 has
  // no 21 and keeps y = 0, which gives (5, 0).
  EntityRecordRead r("PDFUNDERLAY", record({{8, "Under"}, {370, "18"}, {340, "3A"}, {10, "1"}, {20, "2"}, {41, "2"},
                                         {42, "3"}, {43, "4"}, {50, "90"}, {210, "0"}, {220, "1"}, {280, "19"},
                                         {281, "300"}, {282, "20"}, {21, "9"}, {11, "0"}, {21, "0"}, {11, "5"}}));
  const Underlay& u = r.entity<Underlay>();
  EXPECT_EQ(u.common.layer.view(), "Under");
  EXPECT_EQ(u.common.line_weight, LineWeight::from_number(18));
  EXPECT_EQ(u.definition_handle, Handle{0x3A});
  EXPECT_EQ(u.insertion_point, (Vector3{1, 2, 0}));
  EXPECT_EQ(u.x_scale, 2.0);
  EXPECT_EQ(u.y_scale, 3.0);
  EXPECT_EQ(u.z_scale, 4.0);
  // Degrees in the file, radians in the record.
  EXPECT_DOUBLE_EQ(u.rotation, std::numbers::pi / 2);
  EXPECT_EQ(u.normal, (Vector3{0, 1, 0}));
  // 19 is 16 + 2 + 1 and is stored whole. The plain record below has 3, which lacks just the 16,
  // and is not inverted, so that bit drives clip_inverted.
  EXPECT_EQ(u.flags, 19);
  EXPECT_TRUE(u.clip_inverted);
  EXPECT_EQ(u.contrast, 44);
  EXPECT_EQ(u.fade, 20);
  EXPECT_EQ(u.clip_boundary, (std::vector<Vector2>{{0, 0}, {5, 0}}));

  EntityRecordRead plain("DWFUNDERLAY", record({{280, "3"}}));
  EXPECT_FALSE(plain.entity<Underlay>().clip_inverted);
  EXPECT_EQ(plain.entity<Underlay>().flags, 3);
}

// --- OLE2FRAME --------------------------------------------------------------------------------------

TEST(Ole2FrameRead, Values) {
  // The 310 chunks are joined into one run of bytes. Hex digits may be in either case, and spaces
  // around a chunk are ignored.
  EntityRecordRead r("OLE2FRAME", record({{70, "2"}, {3, "Paintbrush Picture"}, {10, "1"}, {20, "5"}, {30, "0"},
                                       {11, "4"}, {21, "1"}, {31, "0"}, {71, "7"}, {72, "1"}, {73, "400"}, {90, "3"},
                                       {310, "0A0b"}, {310, " 0C "}, {1, "OLE"}, {8, "Ole"}}));
  const Ole2Frame& f = r.entity<Ole2Frame>();
  EXPECT_EQ(f.description, "Paintbrush Picture");
  EXPECT_EQ(f.upper_left, (Vector3{1, 5, 0}));
  EXPECT_EQ(f.lower_right, (Vector3{4, 1, 0}));
  // 7 is not kept as an object type and becomes 2, whereas the 3 of the second record is.
  EXPECT_EQ(f.object_type, 2);
  EXPECT_EQ(f.tile_mode, 1);
  // The flag is clamped to 0..255: 400 gives 255 here and -4 gives 0 below.
  EXPECT_EQ(f.flag, 255);
  EXPECT_EQ(f.version, 2);
  EXPECT_EQ(f.common.layer.view(), "Ole");
  const std::vector<std::uint8_t> bytes{0x0A, 0x0B, 0x0C};
  EXPECT_EQ(f.ole_data, Ole2FrameData::from_binary_data(bytes));

  EntityRecordRead low("OLE2FRAME", record({{73, "-4"}, {71, "3"}}));
  EXPECT_EQ(low.entity<Ole2Frame>().flag, 0);
  EXPECT_EQ(low.entity<Ole2Frame>().object_type, 3);
}

TEST(Ole2FrameRead, ChunksThatAreNotHexadecimalAreDropped) {
  // A bad digit drops its whole chunk, so the 03 of 03G4 is lost too, yet later chunks still
  // count. An odd last digit is cut off: 067 adds just 06.
  EntityRecordRead r("OLE2FRAME", record({{310, "0102"}, {310, "03G4"}, {310, "05"}, {310, "067"}}));
  const std::vector<std::uint8_t> bytes{0x01, 0x02, 0x05, 0x06};
  EXPECT_EQ(r.entity<Ole2Frame>().ole_data, Ole2FrameData::from_binary_data(bytes));
}

TEST(Ole2FrameRead, TrueColourWinsInEitherOrder) {
  // 255 is 0x0000FF, pure blue. Both orders are tried because a reader that let the last code win
  // would pass one of them. The third record shows that 62 counts when there is no 420.
  EntityRecordRead first("OLE2FRAME", record({{420, "255"}, {62, "1"}}));
  EXPECT_EQ(first.entity<Ole2Frame>().common.color, Color::rgb(0, 0, 255));
  EntityRecordRead second("OLE2FRAME", record({{62, "1"}, {420, "255"}}));
  EXPECT_EQ(second.entity<Ole2Frame>().common.color, Color::rgb(0, 0, 255));
  EntityRecordRead plain("OLE2FRAME", record({{62, "1"}}));
  EXPECT_EQ(plain.entity<Ole2Frame>().common.color, Color::index(1));
}

}  // namespace
}  // namespace zaruziru
