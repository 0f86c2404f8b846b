// Point clouds, section objects, position markers, lights and coordination models.

#include <gtest/gtest.h>

#include "entity_body_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/point_cloud_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/section_geo_light_entities.hpp"

namespace zaruziru {
namespace {

using testing_support::decode_entity;
using testing_support::EntityBody;
using testing_support::put_cmc;

// The last value counts the source file names that must come next. They are not written here: a
// caller passing 1 adds one text itself, and a caller passing 0 goes on with the UCS block.
void put_point_cloud_head(EntityBody& b, std::int32_t sources) {
  b.data.bs(1).p3({1, 2, 3});
  b.text("saved.rcp");
  b.data.bl(sources);
}

// With one source file the names are the end of the record. No extents, point count or UCS is
// written, so those fields must keep their defaults, and the default y axis is (0, 1, 0), not
// zero. A reader that went on to the UCS would run past the end and fail ends_exactly.
TEST(PointCloud, SourceFilesEndTheRecord) {
  EntityBody b(CadVersion::AC1027);
  put_point_cloud_head(b, 1);
  b.text("a.rcs");
  auto got = decode_entity(b, 0xFFE6, [&](DwgObjectReader& r) { return read_point_cloud(r, b.version); });
  EXPECT_EQ(got.value.source_files, std::vector<std::string>{"a.rcs"});
  EXPECT_EQ(got.value.saved_file_name, "saved.rcp");
  EXPECT_EQ(got.value.extents_max, (Vector3{}));
  EXPECT_EQ(got.value.point_count, 0u);
  EXPECT_EQ(got.value.ucs_y_axis, (Vector3{0, 1, 0}));
  EXPECT_TRUE(got.ends_exactly);
}

// Extents, point count, UCS name, then the origin and the x, y and z axes. The axes are turned by
// 90 degrees, x being (0, 1, 0) and y (-1, 0, 0), so axes left at their defaults cannot pass for
// axes read from the record.
void put_ucs_block(EntityBody& b) {
  b.data.p3({0, 0, 0}).p3({10, 10, 10}).le(123456, 8);  // the number of points: 8 raw bytes
  b.text("World");
  b.data.p3({0, 0, 0}).p3({0, 1, 0}).p3({-1, 0, 0}).p3({0, 0, 1});
}

// The head and UCS block that merely open an AC1032 record are the whole AC1024 record. Handles,
// intensity and clippings must not be looked for in this version.
TEST(PointCloud, Ac1024EndsAfterTheUcs) {
  EntityBody b(CadVersion::AC1024);
  put_point_cloud_head(b, 0);
  put_ucs_block(b);
  auto got = decode_entity(b, 0xFFE6, [&](DwgObjectReader& r) { return read_point_cloud(r, b.version); });
  EXPECT_EQ(got.value.point_count, 123456u);
  EXPECT_EQ(got.value.ucs_x_axis, (Vector3{0, 1, 0}));
  EXPECT_TRUE(got.ends_exactly);
}

TEST(PointCloud, ClippingsByType) {
  EntityBody b(CadVersion::AC1032);
  put_point_cloud_head(b, 0);
  put_ucs_block(b);
  b.handle(0x21).handle(0x22);
  // The BS is the intensity scheme. The four doubles fill intensity_values in order, so index 3
  // holds 4.0.
  b.data.bit(true).bs(2).bd(1).bd(2).bd(3).bd(4).bit(true);
  // A clipping starts with its inverted bit and its type. Types 1 and 2 have two vertices and no
  // count, type 1 adds a z range, and type 3 states its own vertex count. A wrong branch would
  // shift the clippings that follow.
  b.data.bl(3);
  b.data.bit(false).bs(2).rd(1).rd(2).rd(3).rd(4);                    // two vertices, no z range
  b.data.bit(true).bs(1).rd(5).rd(6).rd(7).rd(8).bd(-1.0).bd(1.0);     // two vertices and a z range
  b.data.bit(false).bs(3).bl(0);                                       // a polygon without vertices
  auto got = decode_entity(b, 0xFFE6, [&](DwgObjectReader& r) { return read_point_cloud(r, b.version); });
  const DwgPointCloud& p = got.value;
  EXPECT_EQ(p.definition, Handle{0x21});
  EXPECT_EQ(p.reactor, Handle{0x22});
  EXPECT_EQ(p.intensity_scheme, 2);
  EXPECT_EQ(p.intensity_values[3], 4.0);
  ASSERT_EQ(p.clippings.size(), 3u);
  EXPECT_EQ(p.clippings[0].vertices, (std::vector<Vector2>{{1, 2}, {3, 4}}));
  EXPECT_EQ(p.clippings[0].z_max, 0.0);
  EXPECT_TRUE(p.clippings[1].inverted);
  EXPECT_EQ(p.clippings[1].z_min, -1.0);
  EXPECT_TRUE(p.clippings[2].vertices.empty());
  EXPECT_TRUE(got.ends_exactly);
}

// The cropping count decides the rest of the record: with 0 the stylization fields follow, with 1
// the cropping follows and no stylization is written. Up to the count both forms are the same.
TEST(PointCloud, ExtendedCroppingsOrStylization) {
  for (std::int32_t croppings : {0, 1}) {
    EntityBody b(CadVersion::AC1032);
    b.data.bs(2);
    // The x of each point is its place in the sequence, which shows a mixed-up order: the UCS z
    // axis comes last and must read (5, 0, 0).
    for (int i = 0; i < 6; ++i) b.data.p3({static_cast<double>(i), 0, 0});
    b.data.bit(true);
    b.handle(0x31).handle(0x32);
    b.text("cloud");
    b.data.bit(true).bit(false).bl(croppings);
    if (croppings == 0) {
      b.data.bl(5).bl(6).bs(3);
      // One-letter names tell the colour schemes apart. The classification scheme is the third
      // text, "k".
      b.text("i").text("c").text("k");
      b.data.bd(-2).bd(2).bl(0).bl(255).bs(1).bs(2).bit(true).bit(false).bit(true);
    } else {
      // Type, two bits, three vectors and a point count of 2, then the points. The record stops
      // here, so the stylization type must stay 0 and the current scheme name empty.
      b.data.bs(4).bit(true).bit(true).p3({0, 0, 0}).p3({1, 0, 0}).p3({0, 1, 0}).bl(2).p3({1, 1, 1}).p3({2, 2, 2});
    }
    auto got = decode_entity(b, 0xFFE5, [](DwgObjectReader& r) { return read_point_cloud_ex(r); });
    const DwgPointCloudEx& p = got.value;
    EXPECT_EQ(p.name, "cloud");
    EXPECT_TRUE(p.locked);
    EXPECT_EQ(p.ucs_z_axis, (Vector3{5, 0, 0}));
    if (croppings == 0) {
      EXPECT_TRUE(p.croppings.empty());
      EXPECT_EQ(p.stylization_type, 3);
      EXPECT_EQ(p.classification_color_scheme, "k");
      EXPECT_EQ(p.intensity_max, 255);
      EXPECT_EQ(p.trailing_flags, (std::array<bool, 3>{true, false, true}));
    } else {
      ASSERT_EQ(p.croppings.size(), 1u);
      EXPECT_EQ(p.croppings[0].type, 4);
      EXPECT_EQ(p.croppings[0].points.size(), 2u);
      EXPECT_EQ(p.stylization_type, 0);
      EXPECT_TRUE(p.current_color_scheme.empty());
    }
    EXPECT_TRUE(got.ends_exactly) << croppings;
  }
}

TEST(SectionObject, NegativeVertexCountReadsTheBackLineCountNext) {
  EntityBody b(CadVersion::AC1024);
  b.data.bl(1).bl(2);
  b.text("Section");
  b.data.p3({0, 0, 1}).bd(5).bd(-5).bs(50);
  put_cmc(b, 4);
  // A vertex count of -3 yields no vertices and takes nothing from the stream beyond its own BL.
  // The 2 behind it is therefore the back line count, and both points belong to the back line.
  b.data.bl(-3).bl(2).p3({1, 0, 0}).p3({2, 0, 0});
  b.handle(0x44);
  auto got = decode_entity(b, 0xFFEB, [](DwgObjectReader& r) { return read_section_object(r); });
  EXPECT_TRUE(got.value.vertices.empty());
  EXPECT_EQ(got.value.back_line_vertices.size(), 2u);
  EXPECT_EQ(got.value.indicator_color, Color::index(4));
  EXPECT_EQ(got.value.section_settings, Handle{0x44});
  EXPECT_EQ(got.value.name, "Section");
  EXPECT_TRUE(got.ends_exactly);
}

// The embedded multi-line text block of a position marker, without background or columns.
void put_embedded_text(EntityBody& b, std::string_view text) {
  // The test compares none of these leading values, but their widths and order must match the
  // reader, since what follows in the data stream is found only if these bits are consumed
  // exactly.
  b.data.bits(1, 2).bl(0).bits(0, 2).bs(0).bd(0).bits(0, 17).bs(0).byte(0);
  b.handle(0);
  b.data.p3({1, 1, 0}).p3({0, 0, 1}).p3({1, 0, 0}).bd(10).bd(0).bd(0.5).bs(1).bs(1).bd(0).bd(0);
  b.text(text);
  b.handle(0x55);
  b.data.bs(1).bd(1.0).bit(false).bl(0).bit(false);
}

TEST(GeoPositionMarker, TextOnlyWhenItsBitIsSet) {
  for (bool with_text : {false, true}) {
    EntityBody b(CadVersion::AC1024);
    b.data.bl(1).p3({100, 200, 0}).bd(2.0);
    b.text("notes");
    // The last bit announces the embedded text. Without it the record ends here and the optional
    // stays empty; with it the block has to be consumed to its last bit.
    b.data.bd(0.5).bit(true).byte(3).bit(with_text);
    if (with_text) put_embedded_text(b, "Label");
    auto got = decode_entity(b, 0xFFE8, [&](DwgObjectReader& r) { return read_geo_position_marker(r, b.version); });
    EXPECT_EQ(got.value.notes, "notes");
    EXPECT_EQ(got.value.text_alignment, 3);
    ASSERT_EQ(got.value.text.has_value(), with_text);
    if (with_text) {
      EXPECT_EQ(got.value.text->text, "Label");
    }
    EXPECT_TRUE(got.ends_exactly) << with_text;
  }
}

// A light record without its photometric section ends after the shadow map softness; with it, a
// bit says whether the photometric data follow.
enum class LightSection : std::uint8_t { None, Empty, WithData };

void put_light(EntityBody& b, LightSection section) {
  b.data.bl(1);
  b.text("Spot");
  b.data.bl(3).bit(true);
  put_cmc(b, 2);
  b.data.bit(false).bd(1.0).p3({0, 0, 10}).p3({0, 0, 0}).bl(1).bit(true).bd(1).bd(20).bd(0.5).bd(0.7);
  b.data.bit(true).bl(0).bs(256).byte(4);
  // None leaves out even the bit, while Empty writes it as 0. The two records differ by this
  // single bit, which is all that tells a missing section from one without data.
  if (section == LightSection::None) return;
  b.data.bit(section == LightSection::WithData);
  if (section == LightSection::WithData) {
    b.data.bit(true);
    b.text("lamp.ies");
    b.data.bs(1).bd(1500).bd(1).bs(0).bd(3600).bs(2).bd(0).bd(0).bd(0).bs(1).bd(1).bd(2).bd(3);
    b.data.bs(4).bs(5).bs(6);
    // Values equal to their index: doubles[5] must be 5 and the BS behind them 7, which fails if
    // one double too many or too few is read.
    for (int i = 0; i < 6; ++i) b.data.bd(i);
    b.data.bs(7);
  }
}

// Whether the section is there the record itself tells: by holding data after the softness.
TEST(Light, PhotometricSectionWhenTheRecordHoldsIt) {
  for (LightSection section : {LightSection::None, LightSection::Empty, LightSection::WithData}) {
    // AC1018 keeps texts among the data and AC1024 in a string stream of their own, so the data
    // end in different surroundings. read_light gets no version argument and must find the section
    // in both.
    for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1024}) {
      EntityBody b(version);
      put_light(b, section);
      auto got = decode_entity(b, 0xFFEF, [](DwgObjectReader& r) { return read_light(r); });
      const bool data = section == LightSection::WithData;
      EXPECT_EQ(got.value.has_photometric_section, section != LightSection::None);
      EXPECT_EQ(got.value.has_photometric_data, data);
      ASSERT_EQ(got.value.photometry.has_value(), data);
      if (data) {
        EXPECT_EQ(got.value.photometry->web_file, "lamp.ies");
        EXPECT_EQ(got.value.photometry->physical_intensity, 1500);
        EXPECT_EQ(got.value.photometry->extended_light_radius, 3);
        EXPECT_EQ(got.value.photometry->doubles[5], 5);
        EXPECT_EQ(got.value.photometry->last_short, 7);
      }
      EXPECT_EQ(got.value.name, "Spot");
      EXPECT_EQ(got.value.color, Color::index(2));
      EXPECT_EQ(got.value.shadow_map_size, 256);
      EXPECT_EQ(got.value.shadow_map_softness, 4);
      EXPECT_TRUE(got.ends_exactly) << static_cast<int>(section);
    }
  }
}

TEST(CoordinationModel, MatrixAndScale) {
  EntityBody b(CadVersion::AC1032);
  b.data.bs(1);
  b.handle(0x66);
  // Sixteen values equal to their index, so transform[15] must be 15. A matrix read one value
  // short would return 15 as the scale factor.
  for (int i = 0; i < 16; ++i) b.data.bd(i);
  b.data.bd(0.001);
  auto got = decode_entity(b, 0xFFE7, [](DwgObjectReader& r) { return read_coordination_model(r); });
  EXPECT_EQ(got.value.model_definition, Handle{0x66});
  EXPECT_EQ(got.value.transform[15], 15.0);
  EXPECT_EQ(got.value.unit_scale_factor, 0.001);
  EXPECT_TRUE(got.ends_exactly);
}

}  // namespace
}  // namespace zaruziru
