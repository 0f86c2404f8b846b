/*
 * Checks the plot settings and layout decoders over all versions. A layout record holds a whole
 * set of plot settings before its own values, so put_plot_settings and check_plot_settings serve
 * both kinds of record. The handles follow the same order, with those of the plot settings in
 * front; a wrong family there would shift the layout's handles as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_kind.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/layout_objects.hpp"
#include "object_record.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;
namespace kind = dwg::object_kind;

// Plot settings with distinct values; handles 0xB1 (plot view) and 0xB2 (visual style).
void put_plot_settings(ObjectBody& b) {
  const std::uint8_t family = b.family();
  b.text("Setup1").text("DWG To PDF.pc3");
  // The four margins and the two paper sizes all differ, so a swapped pair fails: 8 has to arrive
  // as the top margin and 210 as the paper height.
  b.data.bs(688).bd(5).bd(6).bd(7).bd(8).bd(297).bd(210);
  b.text("ISO_A4");
  b.data.bd(1.5).bd(2.5).bs(1).bs(3).bs(5);
  b.data.bd(-1).bd(-2).bd(30).bd(40);
  // Up to family 1 the plot view is stored by name; from family 2 the handle 0xB1 stands in for
  // it.
  if (family <= 1) b.text("TOP");
  b.data.bd(1).bd(100);
  b.text("mono.ctb");
  b.data.bs(16).bd(0.01).bd(0.25).bd(0.75);
  if (family >= 2) {
    b.data.bs(2).bs(4).bs(300);
    b.handle(0xB1);
  }
  if (family >= 3) b.handle(0xB2);
}

void check_plot_settings(const DwgPlotSettings& p, std::uint8_t family) {
  EXPECT_EQ(p.page_setup_name, "Setup1");
  EXPECT_EQ(p.printer_name, "DWG To PDF.pc3");
  EXPECT_EQ(p.plot_layout_flags, 688);
  EXPECT_EQ(p.top_margin, 8);
  EXPECT_EQ(p.paper_height, 210);
  EXPECT_EQ(p.paper_size_name, "ISO_A4");
  EXPECT_EQ(p.plot_origin, (Vector2{1.5, 2.5}));
  EXPECT_EQ(p.paper_units, 1);
  EXPECT_EQ(p.plot_rotation, 3);
  EXPECT_EQ(p.plot_type, 5);
  EXPECT_EQ(p.plot_window_lower, (Vector2{-1, -2}));
  EXPECT_EQ(p.plot_window_upper, (Vector2{30, 40}));
  EXPECT_EQ(p.plot_view_name, family <= 1 ? "TOP" : "");
  EXPECT_EQ(p.drawing_units, 100);
  EXPECT_EQ(p.style_sheet, "mono.ctb");
  EXPECT_EQ(p.scale_type, 16);
  EXPECT_EQ(p.scale_factor, 0.01);
  EXPECT_EQ(p.paper_image_origin, (Vector2{0.25, 0.75}));
  // Values that a version does not store have to read as zero, and missing handles as the null
  // handle.
  EXPECT_EQ(p.shade_plot_mode, family >= 2 ? 2 : 0);
  EXPECT_EQ(p.shade_plot_resolution_level, family >= 2 ? 4 : 0);
  EXPECT_EQ(p.shade_plot_custom_dpi, family >= 2 ? 300 : 0);
  EXPECT_EQ(p.plot_view, Handle{family >= 2 ? 0xB1u : 0u});
  EXPECT_EQ(p.visual_style, Handle{family >= 3 ? 0xB2u : 0u});
}

TEST(Layouts, PlotSettingsOfEveryVersion) {
  for (CadVersion v : kAllVersions) {
    ObjectBody b(v);
    put_plot_settings(b);
    auto got = decode_object(b, kind::kPlotSettings, [&](DwgObjectReader& r) { return read_plot_settings(r, b.family()); });
    check_plot_settings(got.value, b.family());
    EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
    EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  }
}

// The count claimed and the number of handles written are separate, to test counts that do not
// match. Below family 2 the claim is not written at all, so such a caller has to pass zero
// handles.
Decoded<DwgLayout> decode_layout(CadVersion v, std::int32_t viewports, std::size_t viewports_written) {
  ObjectBody b(v);
  put_plot_settings(b);
  b.text("Layout1");
  b.data.bl(1).bs(1).p3({1, 2, 3}).rd(0).rd(0).rd(420).rd(297).p3({0, 0, 0}).p3({1, 0, 0}).p3({0, 1, 0});
  b.data.bd(0.5).bs(1).p3({-1, -1, 0}).p3({9, 9, 0});
  if (b.family() >= 2) b.data.bl(viewports);
  b.handle(0xC1).handle(0xC2).handle(0xC3).handle(0xC4);
  // The viewports have to come last, behind the four fixed handles.
  for (std::size_t i = 0; i < viewports_written; ++i) b.handle(0xD000 + i);
  return decode_object(b, kind::kLayout, [&](DwgObjectReader& r) { return read_layout(r, b.family()); });
}

TEST(Layouts, LayoutOfEveryVersion) {
  for (CadVersion v : kAllVersions) {
    // Older versions have no viewport count, and the decoder must report zero viewports for them.
    const bool counted = version_family(v) >= 2;
    auto got = decode_layout(v, 2, counted ? 2 : 0);
    const DwgLayout& l = got.value;
    check_plot_settings(l.plot_settings, version_family(v));
    EXPECT_EQ(l.name, "Layout1");
    EXPECT_EQ(l.tab_order, 1);
    EXPECT_EQ(l.ucs_origin, (Vector3{1, 2, 3}));
    EXPECT_EQ(l.upper_limits, (Vector2{420, 297}));
    EXPECT_EQ(l.ucs_x_axis, (Vector3{1, 0, 0}));
    EXPECT_EQ(l.elevation, 0.5);
    EXPECT_EQ(l.orthographic_view_type, 1);
    EXPECT_EQ(l.extents_max, (Vector3{9, 9, 0}));
    EXPECT_EQ(l.viewport_count, counted ? 2u : 0u);
    EXPECT_EQ(l.paper_space_block, Handle{0xC1});
    EXPECT_EQ(l.last_active_viewport, Handle{0xC2});
    EXPECT_EQ(l.base_ucs, Handle{0xC3});
    EXPECT_EQ(l.named_ucs, Handle{0xC4});
    EXPECT_EQ(l.viewports.size(), counted ? 2u : 0u);
    EXPECT_TRUE(got.ends_exactly) << static_cast<int>(v);
    EXPECT_FALSE(got.ran_over) << static_cast<int>(v);
  }
}

TEST(Layouts, ViewportCountsAreClamped) {
  // The handles stop at the limit of 100,000, not at the claimed 150,000. Reading even one more
  // would run over, so the last check proves that the count is cut before the loop.
  auto many = decode_layout(CadVersion::AC1018, 150'000, 100'000);
  EXPECT_EQ(many.value.viewport_count, 100'000u);
  EXPECT_EQ(many.value.viewports.size(), 100'000u);
  EXPECT_EQ(many.value.viewports.back(), Handle{0xD000 + 99'999});
  EXPECT_FALSE(many.ran_over);
  // Taken as unsigned, -3 would be a huge count; it has to become zero.
  auto negative = decode_layout(CadVersion::AC1018, -3, 0);
  EXPECT_EQ(negative.value.viewport_count, 0u);
  EXPECT_TRUE(negative.value.viewports.empty());
  EXPECT_FALSE(negative.ran_over);
}

}  // namespace
}  // namespace zaruziru
