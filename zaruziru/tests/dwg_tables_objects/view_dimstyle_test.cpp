/*
 * Builds VPORT, VIEW and DIMSTYLE records bit by bit for a given version, decodes them with the
 * entry readers and compares the fields with the values written. The writing side follows the
 * record layout by version family: 0 is AC1014, 1 starts at AC1015 and 3 at AC1021. Values go into
 * the body in stream order and handles after them, so the order of the put calls is the layout
 * under test. Fields a version does not store are expected at the reader's defaults. The checks of
 * the end position catch values that were skipped or read twice even where the compared fields
 * happen to agree.
 */
#include <gtest/gtest.h>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/dimstyle_entry.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/tables/view_entries.hpp"
#include "table_writers.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;
namespace kind = dwg::object_kind;

// Writes the view part that VPORT and VIEW records share, right after the entry head. The numbers
// differ from one another where the order matters, such as height 10 before width 16 and back clip
// -1 as the last real, so a swapped pair shows up in check_view_geometry.
void put_view_geometry(ObjectBody& b) {
  b.data.bd(10).bd(16).rd(5).rd(6).p3({1, 2, 3}).p3({0, 0, 1}).bd(0.5).bd(50).bd(1).bd(-1);
  b.data.bit(true).bit(false).bit(true).bit(false);
  if (b.family() >= 1) b.data.byte(3);
  if (b.family() >= 3) {
    b.data.bit(false).byte(2).bd(0.25).bd(0.75);
    put_cmc(b, 9);
  }
}

// Expects the values of put_view_geometry, or the defaults where the family lacks the field: no
// render mode in family 0, and below family 3 default lights on, lighting type 1, brightness 0 and
// ambient colour 250. The values written for family 3 and later differ from these defaults, so a
// field left unread fails.
void check_view_geometry(const DwgViewGeometry& v, std::uint8_t family) {
  EXPECT_EQ(v.view_height, 10);
  EXPECT_EQ(v.view_width, 16);
  EXPECT_EQ(v.view_center, (Vector2{5, 6}));
  EXPECT_EQ(v.view_target, (Vector3{1, 2, 3}));
  EXPECT_EQ(v.twist_angle, 0.5);
  EXPECT_EQ(v.back_clip, -1);
  EXPECT_EQ(v.view_mode_flags, (std::array<bool, 4>{true, false, true, false}));
  EXPECT_EQ(v.render_mode, family >= 1 ? std::optional<std::uint8_t>(3) : std::nullopt);
  EXPECT_EQ(v.use_default_lights, family < 3);
  EXPECT_EQ(v.default_lighting_type, family >= 3 ? 2 : 1);
  EXPECT_EQ(v.brightness, family >= 3 ? 0.25 : 0.0);
  EXPECT_EQ(v.ambient_color, Color::index(family >= 3 ? 9 : 250));
}

TEST(ViewEntries, VportOfEveryVersion) {
  for (CadVersion v : kAllVersions) {
    ObjectBody b(v);
    const std::uint8_t family = b.family();
    put_entry_head(b, "*Active");
    put_view_geometry(b);
    b.data.rd(0).rd(0).rd(1).rd(1).bit(true).bs(1000).bit(true).bit(true).bit(false).bit(true).rd(0.5).rd(0.5);
    b.data.bit(true).bit(false).bs(2).bd(0.1).rd(0).rd(0).rd(0.25).rd(0.25);
    // From AC1015 on the record has its own UCS. The second bit is written false because records
    // without it are expected to report ucs_per_viewport as true, and the axes are turned (x is
    // 0,1,0) for the same reason: the default is the plain x and y axes.
    if (family >= 1) b.data.bit(true).bit(false).p3({1, 1, 0}).p3({0, 1, 0}).p3({-1, 0, 0}).bd(2).bs(4);
    if (family >= 3) b.data.bs(6).bs(10);
    b.handle(0x61);
    // The handles are numbered in stream order. 0x63 has no expectation of its own, but the sun
    // can come out as 0x64 only if the handle between it and the background was consumed. A handle
    // the version lacks is expected as 0.
    if (family >= 3) b.handle(0x62).handle(0x63).handle(0x64);
    if (family >= 1) b.handle(0x65).handle(0x66);
    auto got = decode_object(b, kind::kVport, [&](DwgObjectReader& r) { return read_vport_entry(r, family); });
    const DwgVportEntry& e = got.value;
    EXPECT_EQ(e.name, "*Active");
    check_view_geometry(e.view, family);
    EXPECT_EQ(e.upper_right, (Vector2{1, 1}));
    EXPECT_TRUE(e.ucs_follow);
    EXPECT_EQ(e.circle_zoom, 1000);
    EXPECT_EQ(e.ucs_icon_flags, (std::array<bool, 2>{true, false}));
    EXPECT_TRUE(e.grid_on);
    EXPECT_EQ(e.snap_isopair, 2);
    EXPECT_EQ(e.snap_spacing, (Vector2{0.25, 0.25}));
    EXPECT_EQ(e.unnamed_flag, family >= 1);
    EXPECT_EQ(e.ucs_per_viewport, family < 1);
    EXPECT_EQ(e.ucs_x_axis, (family >= 1 ? Vector3{0, 1, 0} : Vector3{1, 0, 0}));
    EXPECT_EQ(e.ucs_y_axis, (family >= 1 ? Vector3{-1, 0, 0} : Vector3{0, 1, 0}));
    EXPECT_EQ(e.ucs_orthographic_type, family >= 1 ? 4 : 0);
    EXPECT_EQ(e.grid_flags, family >= 3 ? 6 : 2);
    EXPECT_EQ(e.grid_major_count, family >= 3 ? 10 : 5);
    EXPECT_EQ(e.xref_block, Handle{0x61});
    EXPECT_EQ(e.background, Handle{family >= 3 ? 0x62u : 0u});
    EXPECT_EQ(e.sun, Handle{family >= 3 ? 0x64u : 0u});
    EXPECT_EQ(e.named_ucs, Handle{family >= 1 ? 0x65u : 0u});
    EXPECT_EQ(e.base_ucs, Handle{family >= 1 ? 0x66u : 0u});
    EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
    EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  }
}

TEST(ViewEntries, ViewReadsItsUcsOnlyWhenAssociated) {
  for (CadVersion v : kAllVersions) {
    for (bool associated : {false, true}) {
      ObjectBody b(v);
      const std::uint8_t family = b.family();
      // The referenced bit is true here, but from AC1021 the entry head has no place for it. The
      // expectation below is still true for those versions, so the reader has to report an entry
      // as referenced when the head does not say.
      put_entry_head(b, "TOP", 0, true, false);
      put_view_geometry(b);
      b.data.bit(true);
      // AC1014 has no association bit, so both passes of the inner loop write the same record
      // there and expect no UCS.
      const bool has_ucs = family >= 1 && associated;
      if (family >= 1) b.data.bit(associated);
      if (has_ucs) b.data.p3({1, 2, 3}).p3({0, 1, 0}).p3({0, 0, 1}).bd(7).bs(2);
      if (family >= 3) b.data.bit(true);
      b.handle(0x71);
      if (family >= 3) b.handle(0x72).handle(0x73).handle(0x74);
      // A VIEW names its base UCS first and its named UCS second, the reverse of the VPORT record
      // above. These two handles are present only with an associated UCS, so the place of the live
      // section handle after them depends on the bit in the data.
      if (has_ucs) b.handle(0x75).handle(0x76);
      if (family >= 3) b.handle(0x77);
      auto got = decode_object(b, kind::kView, [&](DwgObjectReader& r) { return read_view_entry(r, family); });
      const DwgViewEntry& e = got.value;
      EXPECT_EQ(e.name, "TOP");
      EXPECT_TRUE(e.referenced);
      check_view_geometry(e.view, family);
      EXPECT_TRUE(e.paper_space);
      EXPECT_EQ(e.associated_ucs, has_ucs);
      EXPECT_EQ(e.ucs_origin, (has_ucs ? Vector3{1, 2, 3} : Vector3{}));
      EXPECT_EQ(e.ucs_elevation, has_ucs ? 7 : 0);
      EXPECT_EQ(e.orthographic_view_type, has_ucs ? 2 : 0);
      EXPECT_EQ(e.camera_plottable, family >= 3);
      EXPECT_EQ(e.xref_block, Handle{0x71});
      EXPECT_EQ(e.visual_style, Handle{family >= 3 ? 0x73u : 0u});
      EXPECT_EQ(e.base_ucs, Handle{has_ucs ? 0x75u : 0u});
      EXPECT_EQ(e.named_ucs, Handle{has_ucs ? 0x76u : 0u});
      EXPECT_EQ(e.live_section, Handle{family >= 3 ? 0x77u : 0u});
      EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
      EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
    }
  }
}

// A DIMSTYLE with values unlike the defaults, in the version's layout.
Decoded<DwgDimStyleEntry> decode_dimstyle(CadVersion v, PutCmc put_color = put_cmc) {
  ObjectBody b(v);
  const std::uint8_t family = b.family();
  put_entry_head(b, "ISO-25");
  if (family == 0) {
    b.data.bit(true).bit(true).bit(false).bit(false).bit(true).bit(true).bit(true).bit(true).bit(true).bit(true).bit(true);
    b.data.byte(3).byte(8).bit(true).bit(true).byte(2).byte(4).byte(5).bit(true).byte(12).byte(1).byte(3).byte(1);
    b.data.bs(6).bs(1).bs(2).bs(3).bs(4).bs(5);
    // The reals count up from 10, so a field's value tells its place: dimscale is the first with
    // 10 and dimgap the seventeenth with 26.
    for (int i = 0; i < 17; ++i) b.data.bd(10 + i);
    b.text("<> mm").text("[]").text("_DOT").text("_OPEN").text("_NONE");
    put_color(b, 1);
    put_color(b, 2);
    put_color(b, 3);
  } else {
    b.text("<> mm").text("[]");
    for (int i = 0; i < 9; ++i) b.data.bd(10 + i);
    if (family >= 3) {
      b.data.bd(0.5).bd(0.75).bs(1);
      put_color(b, 4);
    }
    b.data.bit(true).bit(true).bit(false).bit(false).bit(true).bit(true).bs(1).bs(8).bs(3);
    if (family >= 3) b.data.bs(2);
    // This second run starts at 20 to stay apart from the nine reals above, which end with dimtm
    // at 18. Here dimtxt is 20 and dimaltrnd, the ninth, is 28.
    for (int i = 0; i < 9; ++i) b.data.bd(20 + i);
    b.data.bit(true).bs(3).bit(true).bit(true).bit(true).bit(true);
    put_color(b, 1);
    put_color(b, 2);
    put_color(b, 3);
    b.data.bs(1).bs(2).bs(3).bs(4).bs(5).bs(6).bs(7).bs(8).bs(44).bs(1).bs(4).bit(true).bit(true);
    b.data.bs(2).bs(12).bs(1).bs(3).bit(true).bs(0);
    if (family >= 3) b.data.bit(true);
    if (family >= 4) {
      // Two reals and two texts alternate. The tests look at the first text, cm, and the second
      // real, 10, so taking the pairs in the wrong order is noticed.
      b.data.bit(true).bd(100);
      b.text("cm");
      b.data.bd(10);
      b.text("mm");
    }
    // 0xFFFE is 65534 unsigned and has to come back as 65534 - 65536 = -2, which shows that dimlwe
    // is read as a signed 16-bit value.
    b.data.bs(13).bs(0xFFFE);
  }
  b.data.bit(true);  // unnamed
  b.handle(0x81).handle(0x82);
  // From AC1015 the arrows are handles and no longer names: 0x83 is the leader arrow and 0x86 the
  // second arrow. The legacy layout has the names instead, so its handle fields stay empty.
  if (family >= 1) b.handle(0x83).handle(0x84).handle(0x85).handle(0x86);
  if (family >= 3) b.handle(0x87).handle(0x88).handle(0x89);
  return decode_object(b, kind::kDimstyle, [&](DwgObjectReader& r) { return read_dimstyle_entry(r, family, v); });
}

TEST(DimStyle, LegacyLayoutReadsBytesAndArrowNames) {
  auto got = decode_dimstyle(CadVersion::AC1014);
  const DwgDimStyleEntry& d = got.value;
  EXPECT_EQ(d.name, "ISO-25");
  EXPECT_TRUE(d.dimtol);
  EXPECT_FALSE(d.dimtih);
  EXPECT_EQ(d.dimaltd, 3);
  EXPECT_EQ(d.dimzin, 8);
  EXPECT_EQ(d.dimtolj, 2);
  EXPECT_EQ(d.dimjust, 4);
  EXPECT_EQ(d.dimfit, 5);
  EXPECT_EQ(d.dimtzin, 12);
  EXPECT_EQ(d.dimtad, 1);
  EXPECT_EQ(d.dimunit, 6);
  EXPECT_EQ(d.dimalttd, 5);
  EXPECT_EQ(d.dimscale, 10);
  EXPECT_EQ(d.dimgap, 26);
  EXPECT_EQ(d.dimpost, "<> mm");
  EXPECT_EQ(d.dimblk, "_DOT");
  EXPECT_EQ(d.dimblk2, "_NONE");
  EXPECT_EQ(d.dimclrt, Color::index(3));
  // Variables this layout does not carry keep their defaults.
  EXPECT_EQ(d.dimazin, 0);
  EXPECT_EQ(d.dimlunit, 2);
  EXPECT_EQ(d.dimdsep, 46);
  EXPECT_EQ(d.dimatfit, 3);
  EXPECT_EQ(d.dimlwd, 0);
  EXPECT_FALSE(d.dimblk_handle.has_value());
  EXPECT_EQ(d.xref_block, Handle{0x81});
  EXPECT_EQ(d.dimtxsty, Handle{0x82});
  EXPECT_TRUE(got.ends_exactly);
  EXPECT_FALSE(got.ran_over);
}

// The values decode_dimstyle writes in the layouts from AC1015.
void check_later_dimstyle(const Decoded<DwgDimStyleEntry>& got, CadVersion v) {
  // The family decides which of the fields below were written; the others are compared with their
  // defaults. dimatfit is written as 0 since its default is 3, so an unread value can't pass for a
  // read one.
  const std::uint8_t family = version_family(v);
  const DwgDimStyleEntry& d = got.value;
  EXPECT_EQ(d.dimpost, "<> mm");
  EXPECT_EQ(d.dimapost, "[]");
  EXPECT_EQ(d.dimtm, 18);
  EXPECT_EQ(d.dimfxl, family >= 3 ? 0.5 : 0.0);
  EXPECT_EQ(d.dimtfill, family >= 3 ? 1 : 0);
  EXPECT_EQ(d.dimtfillclr, family >= 3 ? Color::index(4) : Color::by_block());
  EXPECT_EQ(d.dimarcsym, family >= 3 ? 2 : 0);
  EXPECT_EQ(d.dimazin, 3);
  EXPECT_EQ(d.dimtxt, 20);
  EXPECT_EQ(d.dimaltrnd, 28);
  EXPECT_EQ(d.dimaltd, 3);
  EXPECT_EQ(d.dimclrd, Color::index(1));
  EXPECT_EQ(d.dimadec, 1);
  EXPECT_EQ(d.dimdsep, 44);
  EXPECT_EQ(d.dimjust, 4);
  EXPECT_EQ(d.dimtolj, 2);
  EXPECT_EQ(d.dimtzin, 12);
  EXPECT_EQ(d.dimatfit, 0);
  EXPECT_EQ(d.dimfxlon, family >= 3);
  EXPECT_EQ(d.dimtxtdirection, family >= 4);
  EXPECT_EQ(d.alt_sub_unit_suffix, family >= 4 ? "cm" : "");
  EXPECT_EQ(d.sub_unit_factor, family >= 4 ? 10 : 0);
  EXPECT_EQ(d.dimlwd, 13);
  EXPECT_EQ(d.dimlwe, -2);
  EXPECT_EQ(d.dimfit, 0);
  EXPECT_EQ(d.dimunit, 2);
  EXPECT_TRUE(d.dimblk.empty());
  EXPECT_EQ(d.dimldrblk, Handle{0x83});
  EXPECT_EQ(d.dimblk2_handle, Handle{0x86});
  EXPECT_EQ(d.dimltex2, Handle{family >= 3 ? 0x89u : 0u});
  EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
  EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
}

// AC1014 is left out because its layout differs throughout and has expectations of its own.
constexpr CadVersion kLaterDimStyleVersions[] = {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                                                 CadVersion::AC1024, CadVersion::AC1032};

TEST(DimStyle, LaterLayoutsGrowByVersion) {
  for (CadVersion v : kLaterDimStyleVersions) check_later_dimstyle(decode_dimstyle(v), v);
}

// The names of a colour-book colour stand with the record's other texts (in the string stream from
// AC1021): the values after each colour are read where they stand.
TEST(DimStyle, ColourNamesStandWithTheRecordsTexts) {
  for (CadVersion v : kLaterDimStyleVersions) check_later_dimstyle(decode_dimstyle(v, put_book_cmc), v);
}

}  // namespace
}  // namespace zaruziru
