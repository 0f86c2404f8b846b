/*
 * Packs the bodies of block inserts, viewports, leaders, tolerances, images, underlays and OLE
 * frames and compares the decoded structures with the values written. Many tests run one body
 * through several versions: b.family() decides which fields are written, and the same family goes
 * to the reader, so both sides have to agree on where a field exists. Data and handles are
 * separate streams, so the order counts within each stream but not between them. ends_exactly
 * looks at the data stream, which is how a field read once too often or left out shows up even
 * where its value is not compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "entity_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/image_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/insert_viewport_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/leader_tolerance_entities.hpp"

namespace zaruziru {
namespace {

using testing_support::BitPacker;
using testing_support::decode_entity;
using testing_support::EntityBody;
using testing_support::kAllVersions;
using testing_support::put_dd;

TEST(InsertEntities, ScaleForms) {
  struct Case {
    const char* name;
    CadVersion version;
    std::function<void(BitPacker&)> scale;
    Vector3 expected;
  };
  const double x = 2.5;
  // The two-bit form says how the scale is stored. Form 0 has x as RD and y and z as DD against x:
  // with x 2.5, y is the two-bit code alone, while z, -2.5, differs in the sign bit and takes all
  // 8 bytes. Form 1 fixes x at 1 and stores y and z against 1.0.
  const Case cases[] = {
      {"AC1014 three BD", CadVersion::AC1014, [](BitPacker& d) { d.bd(2).bd(3).bd(4); }, {2, 3, 4}},
      {"form 0 against x", CadVersion::AC1015, [&](BitPacker& d) { d.bits(0, 2).rd(x); put_dd(d, x, x); put_dd(d, x, -x); }, {x, x, -x}},
      {"form 1 against 1.0", CadVersion::AC1018, [](BitPacker& d) { d.bits(1, 2); put_dd(d, 1.0, 1.0); put_dd(d, 1.0, 3.0); }, {1, 1, 3}},
      {"form 2 uniform", CadVersion::AC1024, [&](BitPacker& d) { d.bits(2, 2).rd(x); }, {x, x, x}},
      {"form 3 reads nothing", CadVersion::AC1032, [](BitPacker& d) { d.bits(3, 2); }, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    // Both entity types share the body up to the grid, so each scale form is checked with and
    // without fields behind it.
    for (bool minsert : {false, true}) {
      EntityBody b(c.version);
      b.data.p3({10, 20, 0});
      c.scale(b.data);
      b.data.bd(0.5).p3({0, 0, 1}).bit(true);
      // From AC1018 the attributes bit is followed by the count of owned objects, the grid after it.
      const bool owned = b.family() >= 2;
      if (owned) b.data.bl(4);
      if (minsert) b.data.bs(3).bs(2).bd(10).bd(5);
      b.handle(0x1F);
      const DwgInsert expected{{10, 20, 0}, c.expected, 0.5, {0, 0, 1}, true, owned ? 4u : 0u, Handle{0x1F}};
      if (minsert) {
        auto got = decode_entity(b, 8, [&](DwgObjectReader& r) { return read_minsert(r, b.family()); });
        EXPECT_EQ(got.value, (DwgMInsert{expected, 3, 2, 10, 5})) << c.name;
        EXPECT_TRUE(got.ends_exactly) << c.name;
      } else {
        auto got = decode_entity(b, 7, [&](DwgObjectReader& r) { return read_insert(r, b.family()); });
        EXPECT_EQ(got.value, expected) << c.name;
        EXPECT_TRUE(got.ends_exactly) << c.name;
      }
    }
  }
}

TEST(InsertEntities, NoOwnedCountWithoutAttributes) {
  EntityBody b(CadVersion::AC1018);
  // The attributes bit is false, so the column count 3 comes directly after it even in AC1018; a
  // reader expecting an owned count would take the 3 for it. No block handle is written, and none
  // is compared.
  b.data.p3({}).bits(3, 2).bd(0).p3({0, 0, 1}).bit(false).bs(3).bs(2).bd(10).bd(5);
  auto got = decode_entity(b, 8, [](DwgObjectReader& r) { return read_minsert(r, 2); });
  EXPECT_EQ(got.value.insert.owned_count, 0u);
  EXPECT_EQ(got.value.column_count, 3);
  EXPECT_EQ(got.value.row_spacing, 5);
  EXPECT_TRUE(got.ends_exactly);
}

TEST(ViewportEntities, FieldsByVersion) {
  for (CadVersion v : kAllVersions) {
    EntityBody b(v);
    const std::uint8_t family = b.family();
    // An AC1012 or AC1014 viewport is its centre and size (as the viewports of peer-a/example_r14.dwg).
    if (family == 0) {
      b.data.p3({1, 2, 0}).bd(100).bd(50);
      b.handle(0x30);  // the viewport entity header, read by the builder
      auto got = decode_entity(b, 34, [&](DwgObjectReader& r) { return read_viewport(r, b.family()); });
      SCOPED_TRACE(display_text(v));
      EXPECT_EQ(got.value.center, (Vector3{1, 2, 0}));
      EXPECT_EQ(got.value.width, 100);
      EXPECT_EQ(got.value.height, 50);
      EXPECT_EQ(got.value.view_direction, (Vector3{0, 0, 1}));
      EXPECT_EQ(got.value.frozen_layer_count, 0);
      EXPECT_TRUE(got.ends_exactly);
      EXPECT_FALSE(got.ran_over);
      continue;
    }
    b.data.p3({1, 2, 0}).bd(100).bd(50).p3({0, 0, 0}).p3({0, 0, 1});
    // The second of these six, 10.0, is checked as the view height; the others are there to be
    // stepped over.
    for (double value : {0.1, 10.0, 50.0, 0.0, 0.0, 0.0}) b.data.bd(value);
    b.data.rd(5).rd(6).rd(0).rd(0).rd(1).rd(1).rd(10).rd(10).bs(1000);
    if (family >= 3) b.data.bs(5);
    // The frozen layer count, then the status flags. 0x8003 has bit 15 set, so it would come back
    // negative if it were cut to a signed 16-bit value.
    b.data.bl(2).bl(0x8000 | 3);
    b.text("monochrome.ctb");
    b.data.byte(2).bit(true).bit(false).p3({0, 0, 0}).p3({1, 0, 0}).p3({0, 1, 0}).bd(0.5).bs(1);
    if (family >= 2) b.data.bs(3);
    // Lighting fields, present from family 3: the default lights bit and type, two BDs of which
    // the second is the contrast, and the ambient colour as a CMC of index 5. Older families have
    // to report the defaults instead.
    if (family >= 3) {
      b.data.bit(true).byte(1).bd(0.25).bd(0.75);
      b.data.bs(0).bl(static_cast<std::int32_t>(0xC3000005u)).byte(0);
    }
    b.handle(0x30).handle(0x31);  // the frozen layers, read by the builder
    auto got = decode_entity(b, 34, [&](DwgObjectReader& r) { return read_viewport(r, b.family()); });
    const DwgViewport& vp = got.value;
    SCOPED_TRACE(display_text(v));
    EXPECT_EQ(vp.width, 100);
    EXPECT_EQ(vp.view_height, 10.0);
    EXPECT_EQ(vp.view_center, (Vector2{5, 6}));
    EXPECT_EQ(vp.grid_spacing, (Vector2{10, 10}));
    EXPECT_EQ(vp.circle_zoom, 1000);
    EXPECT_EQ(vp.grid_major, family >= 3 ? 5 : 0);
    // The count is what read_viewport gives; the two handles written above are not part of its
    // result.
    EXPECT_EQ(vp.frozen_layer_count, 2);
    EXPECT_EQ(vp.status_flags, 0x8003);
    EXPECT_EQ(vp.style_sheet, "monochrome.ctb");
    EXPECT_EQ(vp.render_mode, 2);
    EXPECT_TRUE(vp.ucs_at_origin);
    EXPECT_EQ(vp.ucs_elevation, 0.5);
    EXPECT_EQ(vp.ucs_ortho_type, 1);
    EXPECT_EQ(vp.shade_plot_mode, family >= 2 ? 3 : 0);
    EXPECT_EQ(vp.use_default_lights, family >= 3);
    EXPECT_EQ(vp.default_lighting_type, family >= 3 ? 1 : 0);
    EXPECT_EQ(vp.contrast, family >= 3 ? 0.75 : 0.0);
    EXPECT_EQ(vp.ambient_color, family >= 3 ? Color::index(5) : Color::by_block());
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
}

TEST(ViewportEntities, FrozenLayerCountBoundedByTheRecord) {
  EntityBody b(CadVersion::AC1018);
  b.data.p3({}).bd(1).bd(1).p3({}).p3({});
  for (int i = 0; i < 6; ++i) b.data.bd(0);
  for (int i = 0; i < 8; ++i) b.data.rd(0);
  // The circle zoom, then a frozen layer count of two billion as the last thing in the body. The
  // zeros before it do nothing but bring the reader to this point, so their number has to match
  // the AC1018 layout.
  b.data.bs(0).bl(2'000'000'000);
  auto got = decode_entity(b, 34, [](DwgObjectReader& r) { return read_viewport(r, 2); });
  EXPECT_LT(got.value.frozen_layer_count, 100);
  EXPECT_TRUE(got.ran_over);
}

TEST(LeaderEntities, LayoutByVersion) {
  for (CadVersion v : kAllVersions) {
    EntityBody b(v);
    const bool early = b.family() == 0;
    // Two vertices are counted, yet a third point equal to the last one follows. It is a field of
    // its own and must not show up in vertices.
    b.data.bit(true).bs(1).bs(1).bl(2).p3({0, 0, 0}).p3({5, 5, 0}).p3({5, 5, 0}).p3({0, 0, 1}).p3({1, 0, 0}).p3({0.5, 0, 0});
    // AC1012 and AC1014 are both family 0 but differ here, which the family cannot express;
    // read_leader therefore takes the version as well.
    if (v >= CadVersion::AC1014) b.data.p3({0, 0.5, 0});
    if (early) b.data.bd(0.09);
    if (v <= CadVersion::AC1021) b.data.bd(2.5).bd(10);
    // The same BS 8 means different things by family: the arrowhead type in family 0, the first of
    // further_shorts later. The checks below follow that split.
    b.data.bit(true).bit(false).bs(8);
    if (early) b.data.bd(0.18).bit(true).bit(false).bs(4).bs(6);
    // These two bits are the last of the four further_flags in every version; the first two are
    // stored in family 0 alone.
    b.data.bit(false).bit(true);
    b.handle(0x60).handle(0x61);
    auto got = decode_entity(b, 45, [&](DwgObjectReader& r) { return read_leader(r, b.family(), v); });
    const DwgLeader& l = got.value;
    SCOPED_TRACE(display_text(v));
    EXPECT_TRUE(l.leading_flag);
    EXPECT_EQ(l.path_type, 1);
    EXPECT_EQ(l.vertices, (std::vector<Vector3>{{0, 0, 0}, {5, 5, 0}}));
    EXPECT_EQ(l.block_offset, (Vector3{0.5, 0, 0}));
    EXPECT_EQ(l.annotation_offset, (v >= CadVersion::AC1014 ? Vector3{0, 0.5, 0} : Vector3{}));
    EXPECT_EQ(l.dimension_gap, early ? 0.09 : 0.0);
    EXPECT_EQ(l.text_height, v <= CadVersion::AC1021 ? 2.5 : 0.0);
    EXPECT_EQ(l.text_width, v <= CadVersion::AC1021 ? 10.0 : 0.0);
    EXPECT_TRUE(l.hook_line_on_x_direction);
    EXPECT_EQ(l.arrowhead_type, early ? 8 : 0);
    EXPECT_EQ(l.arrowhead_size, early ? 0.18 : 0.0);
    EXPECT_EQ(l.further_shorts[0], early ? 4 : 8);
    EXPECT_EQ(l.further_shorts[1], early ? 6 : 0);
    EXPECT_EQ(l.further_flags[0], early);
    EXPECT_TRUE(l.further_flags[3]);
    EXPECT_EQ(l.annotation, Handle{0x60});
    EXPECT_EQ(l.dimension_style, Handle{0x61});
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
}

TEST(ToleranceEntities, LeadingValuesOnlyBeforeAc1015) {
  for (CadVersion v : {CadVersion::AC1012, CadVersion::AC1015, CadVersion::AC1021}) {
    EntityBody b(v);
    if (b.family() == 0) b.data.bs(7).bd(0.25).bd(0.125);
    b.data.p3({1, 1, 0}).p3({1, 0, 0}).p3({0, 0, 1});
    b.text("{\\Fgdt;j}%%v0.1");
    b.handle(0x27);
    auto got = decode_entity(b, 46, [&](DwgObjectReader& r) { return read_tolerance(r, b.family()); });
    const bool early = b.family() == 0;
    // Where the leading values are not stored, the reader has to supply 0, 0.18 and 0.09 rather
    // than zeros throughout.
    EXPECT_EQ(got.value, (DwgTolerance{static_cast<std::int16_t>(early ? 7 : 0), early ? 0.25 : 0.18, early ? 0.125 : 0.09,
                                       {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, "{\\Fgdt;j}%%v0.1", Handle{0x27}}));
    EXPECT_TRUE(got.ends_exactly);
  }
}

TEST(ImageEntities, ClipBoundaryForms) {
  struct Case {
    const char* name;
    CadVersion version;
    std::int16_t type;
    std::int32_t count;  // written for types other than 1
    std::size_t expected;
  };
  const Case cases[] = {
      {"rectangle, no count", CadVersion::AC1018, 1, 0, 2},
      {"polygon", CadVersion::AC1024, 2, 5, 5},
      {"type 0 reads a count", CadVersion::AC1015, 0, 3, 3},
      {"negative count", CadVersion::AC1032, 2, -4, 0},
  };
  for (const auto& c : cases) {
    EntityBody b(c.version);
    b.data.bl(0).p3({1, 2, 0}).p3({0.01, 0, 0}).p3({0, 0.01, 0}).rd(640).rd(480).bs(7).bit(true).byte(50).byte(60).byte(10);
    if (b.family() >= 4) b.data.bit(true);
    b.data.bs(static_cast<std::uint16_t>(c.type));
    std::size_t points = c.expected;
    // Type 1 is a rectangle of two points with no count before them. Other types store the count,
    // and -4 has to give no points and still end the data exactly, since none are written for it.
    if (c.type != 1) b.data.bl(c.count);
    for (std::size_t i = 0; i < points; ++i) b.data.rd(static_cast<double>(i)).rd(-0.5);
    b.handle(0x80).handle(0x81);
    auto got = decode_entity(b, 0x1F4, [&](DwgObjectReader& r) { return read_raster_image(r, b.family()); });
    const DwgRasterImage& img = got.value;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(img.size_pixels, (Vector2{640, 480}));
    EXPECT_EQ(img.display_properties, 7);
    EXPECT_EQ(img.fade, 10);
    EXPECT_EQ(img.clip_mode, b.family() >= 4);
    EXPECT_EQ(img.clip_boundary_type, c.type);
    ASSERT_EQ(img.clip_vertices.size(), c.expected);
    // back() on an empty vector is undefined, hence the guard for the negative count. For the
    // polygon of 5 the last point is (4, -0.5).
    if (c.expected > 0) { EXPECT_EQ(img.clip_vertices.back(), (Vector2{static_cast<double>(c.expected - 1), -0.5})); }
    EXPECT_EQ(img.image_definition, Handle{0x80});
    EXPECT_EQ(img.image_definition_reactor, Handle{0x81});
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);
  }
}

TEST(ImageEntities, Underlay) {
  for (std::int32_t count : {2, -1}) {
    EntityBody b(CadVersion::AC1027);
    b.data.p3({0, 0, 1}).p3({3, 4, 0}).bd(0.5).bd(2).bd(2).bd(1).byte(0xFF).byte(80).byte(20);
    b.handle(0x90);
    // A count of -1 ends the data here and has to decode to an empty clip boundary.
    b.data.bl(count);
    if (count > 0) b.data.rd(0).rd(0).rd(5).rd(5);
    auto got = decode_entity(b, 0x1F4, [](DwgObjectReader& r) { return read_underlay(r); });
    const std::vector<Vector2> clip = count > 0 ? std::vector<Vector2>{{0, 0}, {5, 5}} : std::vector<Vector2>{};
    EXPECT_EQ(got.value, (DwgUnderlay{{0, 0, 1}, {3, 4, 0}, 0.5, {2, 2, 1}, 0xFF, 80, 20, Handle{0x90}, clip}));
    EXPECT_TRUE(got.ends_exactly);
  }
}

// Bytes of an OLE payload long enough to pass the old cut at 100,000 bytes.
std::vector<std::uint8_t> long_payload(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  // The cast keeps the value modulo 256: index 36 gives 255 and index 37 wraps from 262 to 6. As 7
  // is odd, 256 bytes in a row are all different, so bytes lost or shifted show in the comparison
  // unless by a multiple of 256.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

// The OLE2FRAME binary data that the split parts stand for.
std::vector<std::uint8_t> binary_data_of(const Ole2FrameData& data) {
  Ole2Frame frame;
  frame.ole_data = data;
  // The split data carries the corners too; they go back into the frame's own fields before the
  // bytes are put together again.
  frame.upper_left = data.upper_left;
  frame.lower_right = data.lower_right;
  return frame.binary_data();
}

TEST(OleFrames, DataKeptWholeAndValuesAfterItReadAfterIt) {
  for (CadVersion v : {CadVersion::AC1014, CadVersion::AC1018}) {
    const auto payload = long_payload(150'000);
    EntityBody b(v);
    b.data.bs(2);
    if (b.family() >= 1) b.data.bs(1);
    b.data.bl(static_cast<std::int32_t>(payload.size())).bytes_of(payload);
    // Stored behind the payload, so reading 0x5C here shows that the reader went over all 150,000
    // bytes and not just a first part of them.
    if (b.family() >= 1) b.data.byte(0x5C);
    auto got = decode_entity(b, 74, [&](DwgObjectReader& r) { return read_ole2_frame(r, b.family()); });
    EXPECT_EQ(got.value.object_type, 2);
    EXPECT_EQ(got.value.mode, b.family() >= 1 ? 1 : 0);
    EXPECT_EQ(got.value.trailing_byte, b.family() >= 1 ? 0x5C : 0);
    EXPECT_EQ(binary_data_of(got.value.data), payload);
    EXPECT_TRUE(got.ends_exactly);
    EXPECT_FALSE(got.ran_over);

    // The older OLE frame has the same length and payload but no byte after it, and its second
    // short appears from family 1.
    EntityBody o(v);
    o.data.bs(3);
    if (o.family() >= 1) o.data.bs(4);
    o.data.bl(static_cast<std::int32_t>(payload.size())).bytes_of(payload);
    auto old = decode_entity(o, 43, [&](DwgObjectReader& r) { return read_ole_frame(r, o.family()); });
    EXPECT_EQ(old.value.first_short, 3);
    EXPECT_EQ(old.value.second_short, o.family() >= 1 ? 4 : 0);
    EXPECT_EQ(old.value.data.to_bytes(), payload);
    EXPECT_TRUE(old.ends_exactly);
  }
}

TEST(OleFrames, LengthBeyondTheRecordTakesWhatIsThere) {
  EntityBody b(CadVersion::AC1018);
  // The length claims a million bytes where four follow. The reader may hand back a few bytes at
  // most and has to report the overrun.
  b.data.bs(2).bs(0).bl(1'000'000).bytes_of({1, 2, 3, 4});
  auto got = decode_entity(b, 74, [](DwgObjectReader& r) { return read_ole2_frame(r, 2); });
  EXPECT_LE(binary_data_of(got.value.data).size(), 16u);
  EXPECT_TRUE(got.ran_over);

  EntityBody o(CadVersion::AC1018);
  // A negative length counts as no data, not as an overrun: the record still ends exactly after
  // it.
  o.data.bs(2).bs(0).bl(-7);
  auto negative = decode_entity(o, 43, [](DwgObjectReader& r) { return read_ole_frame(r, 2); });
  EXPECT_TRUE(negative.value.data.to_bytes().empty());
  EXPECT_TRUE(negative.ends_exactly);
}

}  // namespace
}  // namespace zaruziru
