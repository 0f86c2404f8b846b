/*
 * A table links a class name to its DXF name and to a function that fills an EntityBody with a
 * valid record of that class. A test creates a body for some version, calls the function and hands
 * the result to the decoder. The helpers above the table write parts that several classes share,
 * or bodies too long for a table row, and some of them ask the body for its version or family and
 * add fields accordingly. The order of the calls is the layout itself, so a field may be moved,
 * added or dropped only together with the decoder. Many values differ from their neighbours so
 * that a mix-up shows in the decoded object.
 */
#pragma once

// Record bodies of every named class object family, written in the layout's reading order, for
// the decoder tests.

#include <string_view>

#include "../dwg_entities_b/entity_body_writers.hpp"
#include "object_record.hpp"

namespace zaruziru::testing_support {

// Sixteen bytes in all once decoded: 4 + 2 + 2 from the three integers and 8 raw bytes, lowest
// byte first.
inline void put_guid(EntityBody& b) { b.data.bl(0x11223344).bs(0x5566).bs(0x7788).le(0x0102030405060708ull, 8); }

// The indexes 0, 5, 10 and 15 get 1.0 and the rest 0.0, which is the 4 by 4 identity matrix.
inline void put_transform(EntityBody& b) {
  for (int i = 0; i < 16; ++i) b.data.bd(i % 5 == 0 ? 1.0 : 0.0);
}

// The part that opens the three render settings records. Callers add their own fields after it.
inline void put_render_settings_common(EntityBody& b, bool rapid_rt) {
  b.data.bl(2);
  b.text("Draft");
  b.data.bit(true).bit(false).bit(true).bit(false);
  b.text("image.png");
  b.text("quick");
  b.data.bl(3);
  // From AC1027 on there is one more flag, except in the rapid RT record. The caller must pass the
  // right rapid_rt value, or the fields behind this part shift by one bit.
  if (!rapid_rt && b.version >= CadVersion::AC1027) b.data.bit(true);
}

// Opens both the detail and the section view style. The display name and its integer exist from
// AC1032 on, so the two styles have two layouts each.
inline void put_model_doc_view_style(EntityBody& b) {
  b.data.bs(1);
  b.text("style");
  b.data.bit(true);
  if (b.version >= CadVersion::AC1032) {
    b.text("Display");
    b.data.bl(6);
  }
}

inline void put_point_cloud_def(EntityBody& b) {
  b.data.bl(1);
  b.text("scan.rcp");
  // The number has its top bit set and so exceeds the signed 64-bit range; it comes back unchanged
  // only if it is handled as an unsigned value.
  b.data.bit(true).le(0xFFEEDDCCBBAA9988ull, 8).p3({0, 0, 0}).p3({10, 20, 30});  // the number of points: 8 raw bytes
}

// A colour map holds two such lists one after the other. With 0 entries just the count is written.
inline void put_color_ramps(EntityBody& b, int entries) {
  b.data.bl(entries);
  for (int i = 0; i < entries; ++i) {
    b.data.bs(static_cast<std::uint16_t>(i)).bl(2);
    b.text("red");
    b.text("blue");
  }
}

// The longest body here. It is built to pass through the branches of the layout: three kinds of
// sketch curve, empty and filled lists, and section paths with a zero, a positive and a negative
// count. Handles run from 0xA0 upwards, mostly in reading order, so a handle taken too early or
// too late can be found by its value.
inline void put_view_rep(EntityBody& b) {
  for (int i = 0; i < 5; ++i) b.data.bl(i);
  b.text("Base");
  b.data.bl(1).bl(2);
  b.text("front view");
  b.data.bll(7).bit(true).bl(3).bll(8);
  put_guid(b);
  b.data.byte(0x42);
  put_transform(b);
  b.data.bl(1).bll(9).bl(2).bl(3);
  b.data.bl(3);  // sketch entries: a 13-value curve, a NURBS curve, a curve without geometry
  // First sketch entry. Its third integer is 1 and is followed by a handle and a flag; in the
  // other two entries that integer is 0 and both are left out.
  b.data.bl(1).bl(2).bl(1);
  b.handle(0xA0);
  b.data.bit(true).bl(4).bit(false).bl(11);
  // The curve number 11 just before brings 13 doubles, here 0 to 12, so each value tells its own
  // position.
  for (int i = 0; i < 13; ++i) b.data.bd(i);
  // Closing flag of the first entry. The other two entries end with such a flag as well.
  b.data.bit(true);
  // Second entry, without handle. The curve number 42 selects the NURBS layout, whose flags,
  // degree and lists follow.
  b.data.bl(1).bl(2).bl(0).bl(4).bit(false).bl(42);
  b.data.bit(true).bit(false).bs(3).bd(0.5);
  b.data.bl(0).bl(5).bl(6);             // no knots, the two values still read
  b.data.bl(1).bl(7).bl(8).bd(2.5);     // one value of the second list
  // The third list has one point. As in the two lists before it, two integers stand between the
  // count and the values.
  b.data.bl(1).bl(9).bl(10).p3({1, 2, 3});
  b.data.bit(false);
  // Third entry: the curve number 7 has no geometry, so the closing flag comes directly after it.
  b.data.bl(1).bl(2).bl(0).bl(4).bit(false).bl(7).bit(true);
  // Seven handles in a row. One missing or one too many would shift each handle that comes later
  // in this body.
  b.handle(0xA1).handle(0xA2).handle(0xA3).handle(0xA4).handle(0xA5).handle(0xA6).handle(0xA7);
  b.data.rd(12.5).rd(-3.0).bd(0.5);
  b.handle(0xA8);
  b.data.bit(true).bs(2);
  b.handle(0xA9).handle(0xAA);
  b.data.bl(3);  // section paths, each with one handle more than its count says
  b.text("A");
  // Count 0 still has one handle, 0xB0.
  b.data.bs(0);
  b.handle(0xB0);
  b.text("B");
  // Count 3 has four handles: 0xB1, 0xB2, 0xB3 and then 0xB8.
  b.data.bs(3);
  b.handle(0xB1).handle(0xB2).handle(0xB3).handle(0xB8);
  b.text("C");
  // Stored as 65534 in 16 bits and to be read as signed. A negative count acts like zero, so one
  // handle follows, 0xB9.
  b.data.bs(static_cast<std::uint16_t>(-2));
  b.handle(0xB9);
  b.data.bl(1);
  b.handle(0xB4);  // action
  b.data.bit(true);
  b.handle(0xB5);
  b.data.bl(1).bl(2).bll(3).bl(4).bl(5).bll(6).bit(true);
  b.text("path");
  b.data.bl(7).bl(1).byte(1).byte(2);
  b.handle(0xB6);
  // The style handle closes the record, so it is right only if the handles before it were all
  // consumed.
  b.handle(0xB7);  // style
}

// Follows the shared style part with its own version number and fields. The colours are numbered 1
// to 6 and the handles 0xC0 to 0xC5 in the order they are read, so a swap between two similar
// groups is visible.
inline void put_detail_view_style(EntityBody& b) {
  put_model_doc_view_style(b);
  b.data.bs(2).bl(3);
  b.handle(0xC0);
  put_cmc(b, 1);
  b.data.bd(0.25);
  b.text("IOQ");
  b.data.bd(0.1).byte(2);
  b.handle(0xC1);
  put_cmc(b, 2);
  b.data.bd(0.18);
  b.handle(0xC2);
  b.data.bl(25);
  put_cmc(b, 3);
  b.handle(0xC3);
  put_cmc(b, 4);
  b.data.bd(0.2).bl(1).bd(0.3).bl(2);
  // The doubled backslash puts a single one into the record. The text is stored as it stands, with
  // its field code unexpanded.
  b.text("%<\\AcVar ViewType>%");
  b.handle(0xC4);
  b.data.bl(13);
  put_cmc(b, 5);
  b.handle(0xC5);
  b.data.bl(50);
  put_cmc(b, 6);
  b.data.byte(1);
}

// Built like the detail view style, with the colours 1 to 7 and the handles 0xD0 to 0xD5 in
// reading order. The two layouts look alike but order their fields differently, so neither can
// stand in for the other.
inline void put_section_view_style(EntityBody& b) {
  put_model_doc_view_style(b);
  b.data.bs(2).bl(0x2A);
  b.handle(0xD0);
  put_cmc(b, 1);
  b.data.bd(0.25);
  b.handle(0xD1).handle(0xD2);
  put_cmc(b, 2);
  b.data.bd(0.18);
  b.text("IOQ");
  b.data.bd(0.3);
  b.handle(0xD3);
  b.data.bl(35);
  put_cmc(b, 3);
  b.handle(0xD4);
  b.data.bl(18);
  put_cmc(b, 4);
  b.data.bd(0.5).bd(0.75);
  b.handle(0xD5);
  put_cmc(b, 5);
  b.data.bd(0.2).bl(1).bd(0.3).bl(2);
  b.text("pattern");
  put_cmc(b, 6);
  put_cmc(b, 7);
  b.text("ANSI31");
  b.data.bd(2.0).bl(40).bit(true).bit(false).bl(1).bd(0.4).bl(2).bd(0.6);
  // The record ends with a counted list: 2, then the doubles 0.0 and 1.5.
  b.data.bl(2).bd(0.0).bd(1.5);
}

// Writes the given number of type settings, told apart by their first integer, i. With 0 the
// record is just the two leading integers.
inline void put_section_settings(EntityBody& b, int type_settings) {
  b.data.bl(1).bl(type_settings);
  for (int i = 0; i < type_settings; ++i) {
    b.data.bl(i).bl(2).bl(1);
    b.handle(0xE0);
    b.handle(0xE1);
    b.text("out.dwg");
    b.data.bl(1).bl(1).bl(2).bl(3);
    put_cmc(b, 1);
    b.text("0");
    b.text("Continuous");
    b.data.bd(1.0);
    b.text("Normal");
    // This integer exists from family 1 on. For family 0 it must be left out, or the three short
    // values after it would be read from the wrong place.
    if (b.family() >= 1) b.data.bl(25);
    b.data.bs(10).bs(20).bs(1);
    b.text("ANSI31");
    b.data.bd(0.5).bd(2.0).bd(1.0);
  }
}

// One row of the table. The views point at string literals, which live as long as the program.
struct NamedBody {
  std::string_view class_name;
  // Differs from class_name where a class is known by a second name: MOTIONPATH, for example, maps
  // to ACDBMOTIONPATH.
  std::string_view dxf_name;
  // A plain function pointer: it takes a helper such as put_view_rep directly, or a lambda without
  // captures.
  void (*put)(EntityBody&);
};

// One body per recognised class name.
inline const NamedBody kNamedBodies[] = {
    {"SPATIAL_INDEX", "SPATIAL_INDEX",
     [](EntityBody& b) {
       b.data.bl(2459000).bl(1000).p3({0, 0, 0}).p3({1, 1, 1}).bl(2);
       // These two handles go into the data itself, between the count and the byte list, and not
       // through b.handle as in most other bodies.
       b.data.handle(5, 0x31).handle(5, 0x32);
       b.data.bl(3).byte(1).byte(2).byte(3);
     }},
    {"LAYERFILTER", "LAYERFILTER",
     [](EntityBody& b) {
       b.data.bl(2);
       b.text("A");
       b.text("B");
     }},
    {"PARTIAL_VIEWING_INDEX", "PARTIAL_VIEWING_INDEX",
     [](EntityBody& b) {
       // The flag stands between the count and the entries, so it is written once and not per
       // entry.
       b.data.bl(2).bit(true);
       for (int i = 0; i < 2; ++i) {
         b.data.p3({0, 0, 0}).p3({1, 2, 3});
         // The cast avoids mixing a signed index with the unsigned handle value; the entries get
         // 0x40 and 0x41.
         b.handle(0x40 + static_cast<std::uint64_t>(i));
       }
     }},
    {"VBA_PROJECT", "VBA_PROJECT", [](EntityBody& b) { b.data.bl(4).byte(1).byte(2).byte(3).byte(4); }},
    {"SECTION_MANAGER", "SECTION_MANAGER",
     [](EntityBody& b) {
       b.data.bit(true).bs(2);
       b.handle(0x50).handle(0x51);
     }},
    {"SECTION_SETTINGS", "SECTION_SETTINGS", [](EntityBody& b) { put_section_settings(b, 2); }},
    {"LIGHTLIST", "LIGHTLIST",
     [](EntityBody& b) {
       b.data.bl(1).bl(2);
       b.handle(0x60);
       b.text("Sun");
       b.handle(0x61);
       b.text("Lamp");
     }},
    {"SUN", "SUN",
     [](EntityBody& b) {
       b.data.bl(1).bit(true);
       put_cmc(b, 2);
       // The two integers after the flag are a day number and milliseconds, here half a day.
       b.data.bd(1.0).bit(true).bl(2459000).bl(43'200'000).bit(false).bl(1).bs(256).byte(1);
     }},
    {"RENDERSETTINGS", "RENDERSETTINGS", [](EntityBody& b) { put_render_settings_common(b, false); }},
    {"MENTALRAYRENDERSETTINGS", "MENTALRAYRENDERSETTINGS",
     [](EntityBody& b) {
       // Passing false keeps the AC1027 flag in the common part; the many renderer fields start
       // after it.
       put_render_settings_common(b, false);
       b.data.bl(2).bl(-1).bl(1).bs(1).bd(1).bd(1).bd(0.1).bd(0.1).bd(0.1).bd(0.1).bs(0).bit(true).bit(true);
       b.data.bl(5).bl(5).bl(5).bit(false).bl(500).bit(false).bd(1).bl(10000).bl(5).bl(5).bl(5);
       b.data.bit(true).bl(200).bit(false).bit(false).bit(false).bd(0).bd(0).bd(1);
       b.data.bs(0).bs(0).bd(10).bs(0).bs(0).bit(false);
       b.text("mr");
       b.data.bl(32).bs(1).bl(1048).bit(false).bd(1);
     }},
    {"RAPIDRTRENDERSETTINGS", "RAPIDRTRENDERSETTINGS",
     [](EntityBody& b) {
       // Passing true leaves the extra flag out in all versions, so the record's own fields begin
       // one bit earlier from AC1027 on.
       put_render_settings_common(b, true);
       b.data.bl(1).bl(0).bl(2).bl(60).bl(1).bl(2).bd(1.5).bd(1.5).bit(true);
     }},
    {"GRADIENT_BACKGROUND", "GRADIENT_BACKGROUND",
     [](EntityBody& b) { b.data.bl(1).bl(0xFF0000).bl(0x00FF00).bl(0x0000FF).bd(0.3).bd(0.4).bd(0.5); }},
    {"GROUND_PLANE_BACKGROUND", "GROUND_PLANE_BACKGROUND",
     [](EntityBody& b) { b.data.bl(1).bl(1).bl(2).bl(3).bl(4).bl(5).bl(6); }},
    {"RAPIDRTRENDERENVIRONMENT", "RAPIDRTRENDERENVIRONMENT",
     [](EntityBody& b) {
       b.data.bl(1).bit(true);
       b.text("sky.hdr");
       b.data.bd(0.5).bit(true);
       b.handle(0x70);
     }},
    {"IBL_BACKGROUND", "RAPIDRTRENDERENVIRONMENT",
     [](EntityBody& b) {
       b.data.bl(1).bit(false);
       b.text("");
       b.data.bd(0).bit(false);
       // A null handle is still written, because the field has a fixed place in the record whether
       // or not it points at something.
       b.handle(0);
     }},
    {"IMAGE_BACKGROUND", "IMAGE_BACKGROUND",
     [](EntityBody& b) {
       b.data.bl(1);
       b.text("bg.jpg");
       b.data.bit(true).bit(false).bit(true).bd(0.1).bd(0.2).bd(1.0).bd(2.0);
     }},
    {"SKYLIGHT_BACKGROUND", "SKYLIGHT_BACKGROUND",
     [](EntityBody& b) {
       b.data.bl(1);
       b.handle(0x71);
     }},
    {"SOLID_BACKGROUND", "SOLID_BACKGROUND", [](EntityBody& b) { b.data.bl(1).bl(0x808080); }},
    {"RENDERENTRY", "RENDERENTRY",
     [](EntityBody& b) {
       b.data.bl(1);
       b.text("out.png");
       b.text("Medium");
       b.text("Front");
       b.data.bl(640).bl(480);
       // Fourteen short values from 1 to 14, each equal to its position, so a skipped one can be
       // recognised.
       for (int i = 0; i < 14; ++i) b.data.bs(static_cast<std::uint16_t>(i + 1));
       b.data.bd(12.5).bl(1).bl(2).bl(3).bl(4).bl(5);
     }},
    {"RENDERENVIRONMENT", "RENDERENVIRONMENT",
     [](EntityBody& b) {
       // The 10, 20 and 30 are raw bytes, not bit-coded integers, and sit between the flags and
       // the doubles.
       b.data.bl(1).bit(true).bit(false).byte(10).byte(20).byte(30).bd(0).bd(1).bd(2).bd(3).bit(true);
       b.text("env.png");
     }},
    {"RENDERGLOBAL", "RENDERGLOBAL",
     [](EntityBody& b) {
       b.data.bl(1).bl(0).bl(1).bit(true);
       b.text("save.png");
       b.data.bl(800).bl(600).bit(true).bit(false);
     }},
    {"ACDBMOTIONPATH", "ACDBMOTIONPATH",
     [](EntityBody& b) {
       b.data.bl(1);
       b.handle(0x80).handle(0x81).handle(0x82);
       b.data.bs(30).bs(25).bit(true);
     }},
    {"MOTIONPATH", "ACDBMOTIONPATH",
     [](EntityBody& b) {
       b.data.bl(1);
       // Three null handles take the places of the three that the row above fills.
       b.handle(0).handle(0).handle(0);
       b.data.bs(0).bs(0).bit(false);
     }},
    {"ACDBCURVEPATH", "ACDBCURVEPATH",
     [](EntityBody& b) {
       b.data.bl(1);
       b.handle(0x83);
     }},
    {"CURVEPATH", "ACDBCURVEPATH",
     [](EntityBody& b) {
       b.data.bl(2);
       b.handle(0x84);
     }},
    {"ACDBPOINTPATH", "ACDBPOINTPATH", [](EntityBody& b) { b.data.bs(1).p3({1, 2, 3}); }},
    {"POINTPATH", "ACDBPOINTPATH", [](EntityBody& b) { b.data.bs(1).p3({0, 0, 0}); }},
    {"TVDEVICEPROPERTIES", "TVDEVICEPROPERTIES",
     [](EntityBody& b) { b.data.bl(1).bs(4).bl(2).bll(3).bll(4).bll(5).bl(6).bd(0.5).bd(0.25); }},
    {"ACDBPOINTCLOUDDEF", "ACDBPOINTCLOUDDEF", put_point_cloud_def},
    {"POINTCLOUDDEF", "ACDBPOINTCLOUDDEF", put_point_cloud_def},
    {"ACDBPOINTCLOUDDEFEX", "ACDBPOINTCLOUDDEFEX", put_point_cloud_def},
    {"POINTCLOUDDEFEX", "ACDBPOINTCLOUDDEFEX", put_point_cloud_def},
    {"ACDBPOINTCLOUDDEF_REACTOR", "ACDBPOINTCLOUDDEF_REACTOR", [](EntityBody& b) { b.data.bl(1); }},
    {"POINTCLOUDDEF_REACTOR", "ACDBPOINTCLOUDDEF_REACTOR", [](EntityBody& b) { b.data.bl(2); }},
    {"ACDBPOINTCLOUDDEF_REACTOR_EX", "ACDBPOINTCLOUDDEF_REACTOR_EX", [](EntityBody& b) { b.data.bl(1); }},
    {"POINTCLOUDDEF_REACTOR_EX", "ACDBPOINTCLOUDDEF_REACTOR_EX", [](EntityBody& b) { b.data.bl(3); }},
    {"ACDBPOINTCLOUDCOLORMAP", "ACDBPOINTCLOUDCOLORMAP",
     [](EntityBody& b) {
       b.data.bs(1);
       b.text("Intensity");
       b.text("Elevation");
       b.text("Classification");
       // The lists have different lengths, 2 and 1, so that swapping them would be noticed.
       put_color_ramps(b, 2);
       put_color_ramps(b, 1);
     }},
    {"POINTCLOUDCOLORMAP", "ACDBPOINTCLOUDCOLORMAP",
     [](EntityBody& b) {
       b.data.bs(1);
       b.text("");
       b.text("");
       b.text("");
       // Two empty lists, each no more than its count.
       put_color_ramps(b, 0);
       put_color_ramps(b, 0);
     }},
    {"NAVISWORKSMODELDEF", "NAVISWORKSMODELDEF",
     [](EntityBody& b) {
       b.data.bs(1);
       b.text("model.nwd");
       b.data.bit(true).p3({0, 0, 0}).p3({1, 1, 1}).bit(false);
     }},
    {"COORDINATION_MODEL_DEFINITION", "NAVISWORKSMODELDEF",
     [](EntityBody& b) {
       b.data.bs(0);
       b.text("");
       b.data.bit(false).p3({0, 0, 0}).p3({0, 0, 0}).bit(true);
     }},
    {"CONTEXTDATAMANAGER", "CONTEXTDATAMANAGER",
     [](EntityBody& b) {
       b.handle(0x90);
       b.data.bl(1);
       b.handle(0x91);
       // Announces two pairs of handle and text, written alternately.
       b.data.bl(2);
       b.handle(0x92);
       b.text("1:1");
       b.handle(0x93);
       b.text("1:2");
     }},
    {"SUNSTUDY", "SUNSTUDY",
     [](EntityBody& b) {
       b.data.bl(1);
       b.text("Study");
       b.text("a study");
       b.data.bl(0).bit(true);
       b.text("Sheets");
       b.text("Subset");
       // The 2 announces two pairs of integers: 2459000 with 1 and 2459001 with 2.
       b.data.bit(true).bl(2).bl(2459000).bl(1).bl(2459001).bl(2);
       b.data.bit(true).bl(8).bl(18).bl(60);
       // The 3 announces the three flags behind it.
       b.data.bl(3).bit(true).bit(false).bit(true);
       b.data.bl(1).bl(4).bl(2).bl(2).bd(0.1).bit(true).bit(false);
       b.handle(0x94).handle(0x95).handle(0x96).handle(0x97);
     }},
    {"DATATABLE", "DATATABLE",
     [](EntityBody& b) {
       // Columns of reals, integers, texts, objects, and of a type whose cells take the general form.
       b.data.bs(2).bl(5).bl(2);
       b.text("table");
       // The column type decides how its cells are stored. Type 2 has a double per row, type 1 an
       // integer, type 3 a text and type 6 a handle.
       b.data.bl(2);
       b.text("reals");
       b.data.bd(4635.0).bd(0.0);
       b.data.bl(1);
       b.text("integers");
       b.data.bl(7).bl(0);
       b.data.bl(3);
       b.text("texts");
       b.text("a");
       b.text("b");
       b.data.bl(6);
       b.text("objects");
       b.handle(0x300).handle(0x301);
       b.data.bl(9);
       b.text("other");
       // Type 9 has no form of its own here, so each cell is an integer, a double and a text. The
       // doubles are 0.5 and 1.5.
       for (int r = 0; r < 2; ++r) {
         b.data.bl(1).bd(r + 0.5);
         b.text("cell");
       }
     }},
    {"DATALINK", "DATALINK",
     [](EntityBody& b) {
       b.text("Excel");
       b.text("link");
       b.text("tip");
       b.text("book.xlsx!Sheet1");
       b.data.bl(1).bl(2).bl(3);
       // Seven short values from 2020 to 2026, distinct so that their order can be checked.
       for (int i = 0; i < 7; ++i) b.data.bs(static_cast<std::uint16_t>(2020 + i));
       b.data.bs(1).bl(0);
       b.text("ok");
       b.data.bl(1);
       b.handle(0x98);
       b.text("item");
       b.handle(0x99);
     }},
    {"ACDBPERSSUBENTMANAGER", "ACDBPERSSUBENTMANAGER",
     [](EntityBody& b) { b.data.bl(2).bl(0).bl(0).bl(3).bl(5).bl(2).bl(10).bl(11).bl(1).bl(20); }},
    {"PERSUBENTMGR", "ACDBPERSSUBENTMANAGER", [](EntityBody& b) { b.data.bl(2).bl(0).bl(2).bl(1).bl(0).bl(1).bl(1); }},
    {"GEOMAPIMAGE", "GEOMAPIMAGE",
     [](EntityBody& b) { b.data.bl(1).rd(1.5).rd(2.5).rd(3.5).rd(100).rd(50).bs(3).bit(true).byte(50).byte(60).byte(70); }},
    {"ACDBDETAILVIEWSTYLE", "ACDBDETAILVIEWSTYLE", put_detail_view_style},
    {"DETAILVIEWSTYLE", "ACDBDETAILVIEWSTYLE", put_detail_view_style},
    {"ACDBSECTIONVIEWSTYLE", "ACDBSECTIONVIEWSTYLE", put_section_view_style},
    {"SECTIONVIEWSTYLE", "ACDBSECTIONVIEWSTYLE", put_section_view_style},
    {"ACMECOMMANDHISTORY", "ACMECOMMANDHISTORY", [](EntityBody& b) { b.data.bs(1); }},
    {"ACMESCOPE", "ACMESCOPE", [](EntityBody& b) { b.data.bs(2); }},
    {"ACMESTATEMGR", "ACMESTATEMGR", [](EntityBody& b) { b.data.bs(3); }},
    {"CSACDOCUMENTOPTIONS", "CSACDOCUMENTOPTIONS", [](EntityBody& b) { b.data.bs(3).byte('R').byte('2').byte(0); }},
    {"ACDBVIEWREPSOURCEMGR", "ACDBVIEWREPSOURCEMGR",
     [](EntityBody& b) {
       b.data.bit(true);
       b.handle(0x9A);
       b.data.bl(1);
     }},
    {"ACDBVIEWREPSTANDARD", "ACDBVIEWREPSTANDARD", [](EntityBody& b) { b.data.bl(1).bl(2).bl(3).bl(4).bl(5).bl(6); }},
    {"ACDBVIEWREPORIENTATIONDEF", "ACDBVIEWREPORIENTATIONDEF", [](EntityBody&) {}},
    {"ACDBVIEWREPORIENTATION", "ACDBVIEWREPORIENTATION",
     [](EntityBody& b) { b.data.p3({0, 0, 10}).p3({0, 0, 0}).p3({0, 0, 1}); }},
    {"ACDBVIEWREPSECTIONDEFINITION", "ACDBVIEWREPSECTIONDEFINITION", [](EntityBody& b) { b.data.bl(1).bd(2.5).bl(3).bl(4); }},
    {"ACDBSYMODELSPACEVIEWSELSET", "ACDBSYMODELSPACEVIEWSELSET",
     [](EntityBody& b) {
       // The 2 is the number of handles that follow.
       b.data.bl(1).bl(2);
       b.handle(0x9B).handle(0x9C);
     }},
    {"ACDBVIEWREP", "ACDBVIEWREP", put_view_rep},
    {"ACDBVIEWREPMODELSPACESOURCE", "ACDBVIEWREPMODELSPACESOURCE",
     [](EntityBody& b) {
       b.data.bit(true);
       // Six integers from 0 to 5, each equal to its position.
       for (int i = 0; i < 6; ++i) b.data.bl(i);
       put_transform(b);
       b.data.bl(1).bl(2);
       // It does not go through b.handle, so the first handle the decoder gets from there is 0x9E.
       b.data.handle(5, 0x9D);  // the model, in the data stream
       put_guid(b);
       b.handle(0x9E).handle(0x9F);
       b.data.bl(3).bl(4);
       b.handle(0xA0);
     }},
};

}  // namespace zaruziru::testing_support
