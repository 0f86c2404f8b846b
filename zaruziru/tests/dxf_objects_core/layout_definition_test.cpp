// LAYOUT, PLOTSETTINGS, the image and underlay definitions, SCALE and DBCOLOR.
#include <gtest/gtest.h>

#include <type_traits>

#include "../support/record_reads.hpp"

namespace zaruziru::object_test {

using namespace test_support;
namespace {

// --- LAYOUT ----------------------------------------------------------------------------------------

TEST(Layout, LayoutPartOnlyKeepsThePlotDefaults) {
  // The two 330 pairs mean different things by position: the one ahead of the AcDbLayout marker
  // gives the owner 1A, the one behind it gives the block record 1F. Code 76 here sets
  // ucs_ortho_type, whereas a PLOTSETTINGS record uses the same code for shade_plot_mode.
  auto l = read_one<Layout>("LAYOUT", {{5, "1E"}, {330, "1A"}, {100, "AcDbLayout"}, {1, "Layout1"}, {70, "1"},
                                       {71, "2"}, {10, "-1"}, {20, "-2"}, {11, "3"}, {21, "4"}, {12, "1"},
                                       {22, "2"}, {32, "3"}, {14, "5"}, {24, "6"}, {34, "7"}, {146, "8"},
                                       {13, "1"}, {23, "1"}, {33, "1"}, {16, "0"}, {26, "1"}, {36, "0"},
                                       {17, "-1"}, {27, "0"}, {37, "0"}, {76, "3"}, {330, "1F"}, {331, "20"},
                                       {345, "21"}, {346, "22"}});
  EXPECT_EQ(l.handle, Handle{0x1E});
  EXPECT_EQ(l.owner_handle, Handle{0x1A});
  EXPECT_EQ(l.name, "Layout1");
  EXPECT_EQ(l.layout_flags, 1);
  EXPECT_EQ(l.tab_order, 2);
  EXPECT_EQ(l.limits_min, (Vector2{-1, -2}));
  EXPECT_EQ(l.limits_max, (Vector2{3, 4}));
  EXPECT_EQ(l.insertion_base, (Vector3{1, 2, 3}));
  EXPECT_EQ(l.extents_min, (Vector3{5, 6, 7}));
  // The record holds no 15, 25 or 35 pair, so 12, 9, 0 is the value a layout starts with, not one
  // that was read.
  EXPECT_EQ(l.extents_max, (Vector3{12, 9, 0}));
  EXPECT_EQ(l.elevation, 8.0);
  EXPECT_EQ(l.ucs_origin, (Vector3{1, 1, 1}));
  EXPECT_EQ(l.ucs_x_axis, (Vector3{0, 1, 0}));
  EXPECT_EQ(l.ucs_y_axis, (Vector3{-1, 0, 0}));
  EXPECT_EQ(l.ucs_ortho_type, 3);
  EXPECT_EQ(l.block_record, Handle{0x1F});
  EXPECT_EQ(l.last_active_viewport, Handle{0x20});
  EXPECT_EQ(l.named_ucs, Handle{0x21});
  EXPECT_EQ(l.base_ucs, Handle{0x22});
  // With no AcDbPlotSettings part these are the defaults of a layout. They differ from those of a
  // PLOTSETTINGS object, which starts with plot type 4 and resolution 2, so the two sets can't be
  // merged without changing what a sparse record yields.
  EXPECT_EQ(l.plot.plot_type, 5);
  EXPECT_EQ(l.plot.shade_plot_resolution, 0);
  EXPECT_EQ(l.plot.shade_plot_dpi, 300);
  EXPECT_EQ(l.plot.scale_numerator, 1.0);
  // The raw pairs stay unset, not merely empty, when the record has no plot part, which lets a
  // caller tell a missing part from a present one.
  EXPECT_FALSE(l.raw_plot_settings);
}

// Code 1 occurs three times, and the subclass marker in force decides its target: Setup goes to
// the page setup name and Sheet to the layout name. The text ahead of the first marker ends up in
// neither field.
TEST(Layout, NameAndPageSetupDependOnTheSubclass) {
  auto l = read_one<Layout>("LAYOUT", {{1, "before"}, {100, "AcDbPlotSettings"}, {1, "Setup"}, {2, "printer.pc3"},
                                       {4, "A4"}, {6, "View"}, {7, "mono.ctb"}, {100, "AcDbLayout"}, {1, "Sheet"}});
  EXPECT_EQ(l.name, "Sheet");
  EXPECT_EQ(l.plot.page_setup_name, "Setup");
  EXPECT_EQ(l.plot.printer_name, "printer.pc3");
  EXPECT_EQ(l.plot.paper_size, "A4");
  EXPECT_EQ(l.plot.plot_view_name, "View");
  EXPECT_EQ(l.plot.style_sheet, "mono.ctb");
}

TEST(Layout, PlotPairsAreKeptAndTakenFromTheirTexts) {
  // The pairs include values that a PLOTSETTINGS object would fold, such as 74 with 7, 75 with 40
  // and 77 with 9. A layout must hand them back unchanged, so range checks don't belong in code
  // that both readers share.
  auto l = read_one<Layout>("LAYOUT", {{100, "AcDbPlotSettings"}, {40, "1.5"}, {41, "2"}, {42, "3"}, {43, "4"},
                                       {44, "abc"}, {45, " 297.0"}, {46, "5"}, {47, "6"}, {48, "7"}, {49, "8"},
                                       {140, "9"}, {141, "10"}, {142, "2"}, {143, "3"}, {147, "0.5"}, {148, "11"},
                                       {149, "12"}, {72, "1"}, {73, "2"}, {74, "7"}, {75, "40"}, {76, "1"},
                                       {77, "9"}, {78, "-600"}, {70, "688"}, {333, "3F"}, {999, "kept"}});
  const PlotValues& p = l.plot;
  EXPECT_EQ(p.margin_left, 1.5);
  EXPECT_EQ(p.margin_top, 4.0);
  // The text abc is no number, so the width is 0, yet the pair itself survives among the raw ones
  // below. The height shows that a leading blank is accepted in a number, although it is not in a
  // handle.
  EXPECT_EQ(p.paper_width, 0.0);
  EXPECT_EQ(p.paper_height, 297.0);
  EXPECT_EQ(p.plot_origin, (Vector2{5, 6}));
  EXPECT_EQ(p.window_min, (Vector2{7, 8}));
  EXPECT_EQ(p.window_max, (Vector2{9, 10}));
  EXPECT_EQ(p.scale_numerator, 2.0);
  EXPECT_EQ(p.scale_denominator, 3.0);
  EXPECT_EQ(p.standard_scale_factor, 0.5);
  EXPECT_EQ(p.paper_image_origin, (Vector2{11, 12}));
  EXPECT_EQ(p.plot_paper_units, 1);
  EXPECT_EQ(p.plot_rotation, 2);
  EXPECT_EQ(p.plot_type, 7);
  EXPECT_EQ(p.standard_scale_type, 40);
  EXPECT_EQ(p.shade_plot_resolution, 9);
  EXPECT_EQ(p.shade_plot_dpi, -600);
  // 688 = 512 + 128 + 32 + 16.
  PlotFlags flags;
  // The bits map as 16 to use_standard_scale, 32 to plot_plot_styles, 128 to print_lineweights and
  // 512 to draw_viewports_first. Comparing the whole struct also proves that no further flag and
  // no leftover bit was set.
  flags.use_standard_scale = true;
  flags.plot_plot_styles = true;
  flags.print_lineweights = true;
  flags.draw_viewports_first = true;
  EXPECT_EQ(p.plot_flags, flags);
  EXPECT_EQ(p.shade_plot, Handle{0x3F});
  ASSERT_TRUE(l.raw_plot_settings);
  // The 27 pairs are those behind the marker; the marker itself is not counted. File order is
  // kept, so index 4 is the 44 pair, and the unreadable abc and the unknown code 999 are there
  // with their original text.
  EXPECT_EQ(l.raw_plot_settings->size(), 27u);
  EXPECT_EQ((*l.raw_plot_settings)[4], (RawGroupPair{44, "abc"}));
  EXPECT_EQ(l.raw_plot_settings->back(), (RawGroupPair{999, "kept"}));
}

// One text for code 70 with the result expected: whether at least one named flag is set, whether
// the full set is, and which bits without a named flag remain in other_bits.
struct PlotFlagCase {
  const char* text;
  bool any_flag;
  bool all_flags;
  std::uint32_t other_bits;
};

// 33024 is 32768 + 256, the two bits of the sixteen that have no named flag, so it sets no flag
// and lands in other_bits whole. 65535 sets the fourteen named flags and leaves the same 33024
// over. 65536 has nothing in its low sixteen bits and gives zero, as does a text that is no
// number.
const PlotFlagCase kPlotFlagCases[] = {
    {"33024", false, false, 33024}, {"65535", true, true, 33024}, {"65536", false, false, 0}, {"x", false, false, 0},
};

TEST(Layout, PlotFlagsKeepSixteenBits) {
  for (const auto& c : kPlotFlagCases) {
    auto l = read_one<Layout>("LAYOUT", {{100, "AcDbPlotSettings"}, {70, c.text}});
    const PlotFlags& f = l.plot.plot_flags;
    // A flag added to PlotFlags has to be added here too, or the loop won't see it. The order is
    // of no importance, because the test asks just for any and all; which bit belongs to which
    // flag is checked for four of them in the test with 688.
    const bool flags[] = {f.plot_viewport_borders, f.show_plot_styles, f.plot_centered,  f.plot_hidden,
                          f.use_standard_scale,    f.plot_plot_styles, f.scale_lineweights, f.print_lineweights,
                          f.draw_viewports_first,  f.model_type,       f.update_paper,    f.zoom_to_paper_on_update,
                          f.initializing,          f.prev_plot_init};
    bool any = false;
    bool all = true;
    for (bool b : flags) any |= b, all &= b;
    EXPECT_EQ(any, c.any_flag) << c.text;
    EXPECT_EQ(all, c.all_flags) << c.text;
    EXPECT_EQ(f.other_bits, c.other_bits) << c.text;
  }
}

TEST(Layout, OwnerReactorsAndDictionary) {
  // Four rules meet in this record. The unreadable reactor x is skipped and its neighbours stay;
  // the last 360 in the dictionary group wins, giving 4; the first 330 outside a group is the
  // owner, so 6 is ignored; and a code 5 inside the foreign group still replaces the handle 30
  // with 31.
  auto l = read_one<Layout>("LAYOUT", {{5, "30"}, {102, "{ACAD_REACTORS"}, {330, "1"}, {330, "x"}, {330, "2"},
                                       {102, "}"}, {102, "{ACAD_XDICTIONARY"}, {360, "3"}, {360, "4"}, {102, "}"},
                                       {330, "5"}, {330, "6"}, {102, "{OTHER"}, {5, "31"}, {102, "}"}});
  EXPECT_EQ(l.reactors, (std::vector<Handle>{Handle{1}, Handle{2}}));
  EXPECT_EQ(l.xdictionary_handle, Handle{4});
  EXPECT_EQ(l.owner_handle, Handle{5});
  EXPECT_EQ(l.handle, Handle{0x31});
}

TEST(Layout, HandleTextsOfSeventeenDigits) {
  // The limit is the 64-bit value, not the number of digits: a leading zero makes seventeen digits
  // that still fit.
  EXPECT_EQ(read_one<Layout>("LAYOUT", {{5, "0123456789ABCDEF0"}}).handle, Handle{0x123456789ABCDEF0});
  // Seventeen significant digits need 65 bits. Such a text is no handle, and the field keeps the 7
  // read before it.
  EXPECT_EQ(read_one<Layout>("LAYOUT", {{5, "7"}, {5, "123456789ABCDEF01"}}).handle, Handle{7});
}

TEST(Layout, UnclosedGroupEndsTheRecordWithANote) {
  // The 0 pair of the next record arrives while the reactor group is still open. The reader must
  // not swallow it as group content: the layout keeps reactor 1, the GROUP behind it is read as
  // its own object, and one notification is left. Two objects result, so read_one can't be used
  // here.
  auto read = read_objects({{0, "LAYOUT"}, {5, "40"}, {102, "{ACAD_REACTORS"}, {330, "1"},
                            {0, "GROUP"}, {5, "41"}, {0, "ENDSEC"}});
  ASSERT_TRUE(read.result);
  ASSERT_TRUE(read.document.get_object_as<Layout>(Handle{0x40}));
  EXPECT_EQ(read.document.get_object_as<Layout>(Handle{0x40})->reactors, std::vector<Handle>{Handle{1}});
  EXPECT_TRUE(read.document.get_object_as<Group>(Handle{0x41}));
  ASSERT_EQ(read.document.notifications.size(), 1u);
  EXPECT_EQ(read.document.notifications.entries()[0].message,
            "LAYOUT 40: application group not closed before the next object");
}

// --- PLOTSETTINGS ----------------------------------------------------------------------------------

// A PLOTSETTINGS object keeps its six enumerations as unsigned 8-bit values, a LAYOUT as read.
static_assert(std::is_same_v<decltype(PlotSettingsValues::plot_type), std::uint8_t>);
static_assert(std::is_same_v<decltype(PlotSettingsValues::shade_plot_resolution), std::uint8_t>);
// The resolution in dots per inch stays a signed 16-bit value in both types, since negative values
// such as -2 and -600 are kept as read.
static_assert(std::is_same_v<decltype(PlotSettingsValues::shade_plot_dpi), std::int16_t>);
static_assert(std::is_same_v<decltype(PlotValues::plot_type), std::int16_t>);

// The pointer to member lets a single loop check different fields: each row names the code and
// text to read, the field they land in and the value it must hold.
struct EnumerationCase {
  int code;
  const char* text;
  std::uint8_t PlotSettingsValues::*field;
  std::uint8_t expected;
};

// A value in range is kept, and one outside falls back to a fixed value per field: 0 for units,
// rotation and shade mode, 4 for the plot type, 1 for the scale type and 2 for the resolution. The
// scale type has a gap inside its range, as 16 is kept but 12 becomes 1. Its 0 is valid and must
// not be taken for a missing value.
const EnumerationCase kEnumerationCases[] = {
    {72, "1", &PlotSettingsValues::plot_paper_units, 1},   {72, "3", &PlotSettingsValues::plot_paper_units, 0},
    {73, "3", &PlotSettingsValues::plot_rotation, 3},      {73, "4", &PlotSettingsValues::plot_rotation, 0},
    {74, "7", &PlotSettingsValues::plot_type, 4},          {74, "0", &PlotSettingsValues::plot_type, 0},
    {75, "16", &PlotSettingsValues::standard_scale_type, 16}, {75, "12", &PlotSettingsValues::standard_scale_type, 1},
    {75, "40", &PlotSettingsValues::standard_scale_type, 1},  {75, "-3", &PlotSettingsValues::standard_scale_type, 1},
    {75, "0", &PlotSettingsValues::standard_scale_type, 0},   {76, "2", &PlotSettingsValues::shade_plot_mode, 2},
    {76, "9", &PlotSettingsValues::shade_plot_mode, 0},    {77, "5", &PlotSettingsValues::shade_plot_resolution, 5},
    {77, "6", &PlotSettingsValues::shade_plot_resolution, 2}, {77, "-1", &PlotSettingsValues::shade_plot_resolution, 2},
};

TEST(PlotSettings, EnumerationsFoldIntoTheirRanges) {
  for (const auto& c : kEnumerationCases) {
    // The record carries no subclass marker, so the reader of PLOTSETTINGS takes these codes
    // without one, unlike the layout, where the marker separates plot pairs from layout pairs.
    auto p = read_one<PlotSettings>("PLOTSETTINGS", {{c.code, c.text}});
    EXPECT_EQ(p.plot.*c.field, c.expected) << c.code << " " << c.text;
  }
  EXPECT_EQ(read_one<PlotSettings>("PLOTSETTINGS", {{78, "-2"}}).plot.shade_plot_dpi, -2);
  EXPECT_EQ(read_one<PlotSettings>("PLOTSETTINGS", {{78, "x"}}).plot.shade_plot_dpi, 300);
}

// Handle texts are read in place: a blank makes a text no handle, and the field keeps its value.
TEST(PlotSettings, HandleTextsAreNotTrimmed) {
  // Each field gets one readable and one blank-padded text. The handle 50 and the shade plot 7
  // outlast the padded texts that follow them, and the padded reactor is dropped without harming
  // A.
  auto p = read_one<PlotSettings>("PLOTSETTINGS", {{5, "50"}, {5, "51 "}, {330, " 3"}, {330, "4"}, {333, "7"},
                                                   {333, "8 "}, {102, "{ACAD_REACTORS"}, {330, " 9"}, {330, "A"},
                                                   {102, "}"}});
  EXPECT_EQ(p.handle, Handle{0x50});
  EXPECT_EQ(p.owner_handle, Handle{});  // the first 330 outside a group is taken, handle or not
  EXPECT_EQ(p.plot.shade_plot, Handle{7});
  EXPECT_EQ(p.reactors, std::vector<Handle>{Handle{0xA}});
  auto l = read_one<Layout>("LAYOUT", {{5, "1E"}, {5, " 1F"}, {100, "AcDbPlotSettings"}, {333, " 9"},
                                       {100, "AcDbLayout"}, {330, "1F"}, {331, "20 "}});
  EXPECT_EQ(l.handle, Handle{0x1E});
  EXPECT_EQ(l.plot.shade_plot, Handle{});
  EXPECT_EQ(l.block_record, Handle{0x1F});
  EXPECT_EQ(l.last_active_viewport, Handle{});
  // A tab or trailing blank counts like any other blank; the 71 with its trailing blank leaves 70
  // in place.
  EXPECT_EQ(read_one<Scale>("SCALE", {{5, "70"}, {5, "71 "}, {330, "\t1"}}).handle, Handle{0x70});
}

TEST(PlotSettings, ValuesGroupsAndOwner) {
  // The group named X is foreign, so its 330 and 360 become neither owner nor dictionary. The 360
  // with 8 at the end stands outside the dictionary group and doesn't replace 2 either.
  auto p = read_one<PlotSettings>("PLOTSETTINGS",
                                  {{5, "50"}, {102, "{ACAD_REACTORS"}, {330, "1"}, {102, "}"}, {102, "{X"},
                                   {330, "9"}, {360, "9"}, {102, "}"}, {102, "{ACAD_XDICTIONARY"}, {360, "2"},
                                   {102, "}"}, {330, "3"}, {330, "4"}, {100, "AcDbPlotSettings"}, {1, "Setup"},
                                   {44, "210"}, {45, "x"}, {70, "1"}, {333, "7"}, {360, "8"}});
  EXPECT_EQ(p.handle, Handle{0x50});
  EXPECT_EQ(p.reactors, std::vector<Handle>{Handle{1}});
  EXPECT_EQ(p.xdictionary_handle, Handle{2});
  EXPECT_EQ(p.owner_handle, Handle{3});
  EXPECT_EQ(p.plot.page_setup_name, "Setup");
  EXPECT_EQ(p.plot.paper_width, 210.0);
  EXPECT_EQ(p.plot.paper_height, 0.0);
  EXPECT_TRUE(p.plot.plot_flags.plot_viewport_borders);
  EXPECT_EQ(p.plot.shade_plot, Handle{7});
  // No 74 or 77 pair was read, so these are the starting values, the same ones that out-of-range
  // input falls back to.
  EXPECT_EQ(p.plot.plot_type, 4);
  EXPECT_EQ(p.plot.shade_plot_resolution, 2);
}

// --- Image and underlay definitions -----------------------------------------------------------------

struct PixelCase {
  const char* text;
  std::uint32_t expected;
};

// Pixel counts arrive as reals and are cut to unsigned 32 bits: negatives give 0, 1e12 stops at
// 4294967295, and 640.7 loses its fraction. A nan is still a number to the parser and gives 0,
// while x is not one and leaves the earlier 7.
const PixelCase kPixelCases[] = {{"-5.0", 0}, {"1e12", 4294967295u}, {"640.7", 640}, {"nan", 0}, {"x", 7}};

TEST(ImageDefinition, PixelCountsSaturate) {
  for (const auto& c : kPixelCases) {
    // The first pair puts 7 into the field, so that a text which is skipped can be told from one
    // that is read as 0.
    auto d = read_one<ImageDefinition>("IMAGEDEF", {{10, "7"}, {10, c.text}});
    EXPECT_EQ(d.size_pixels[0], c.expected) << c.text;
  }
}

TEST(ImageDefinition, FileSizeAndLoadedFlag) {
  // The last file name wins. A 280 of 2 still counts as loaded, and the 281 of 5 yields resolution
  // unit 0 instead of being stored.
  auto d = read_one<ImageDefinition>("IMAGEDEF", {{5, "60"}, {102, "{ACAD_REACTORS"}, {330, "1"}, {102, "}"},
                                                  {330, "2"}, {90, "0"}, {1, "a.png"}, {1, "b.png"}, {20, "480"},
                                                  {11, "0.5"}, {21, "0.25"}, {280, "2"}, {281, "5"}});
  EXPECT_EQ(d.handle, Handle{0x60});
  EXPECT_EQ(d.owner_handle, Handle{2});
  EXPECT_EQ(d.file_name, "b.png");
  EXPECT_EQ(d.size_pixels[1], 480u);
  EXPECT_EQ(d.pixel_size, (Vector2{0.5, 0.25}));
  EXPECT_TRUE(d.image_loaded);
  EXPECT_EQ(d.class_version, 0);
  EXPECT_EQ(read_one<ImageDefinition>("IMAGEDEF", {{90, "3"}}).class_version, 3);
  EXPECT_EQ(d.resolution_unit, 0);
  EXPECT_FALSE(read_one<ImageDefinition>("IMAGEDEF", {{280, "1"}, {280, "0"}}).image_loaded);
}

TEST(ImageDefinition, ReactorRasterAndWipeoutVariables) {
  auto r = read_one<ImageDefinitionReactor>("IMAGEDEF_REACTOR", {{5, "61"}, {90, "2"}, {330, "62"}});
  EXPECT_EQ(r.handle, Handle{0x61});
  EXPECT_EQ(r.owner_handle, Handle{0x62});
  EXPECT_EQ(r.class_version, 2);
  // The class version as the file gives it; a reactor without one takes the 2 of every real file.
  EXPECT_EQ(read_one<ImageDefinitionReactor>("IMAGEDEF_REACTOR", {{5, "61"}, {90, "1"}}).class_version, 1);
  EXPECT_EQ(read_one<ImageDefinitionReactor>("IMAGEDEF_REACTOR", {{5, "61"}}).class_version, 2);
  auto v = read_one<RasterVariables>("RASTERVARIABLES", {});
  EXPECT_EQ(v.display_frame, 1);
  EXPECT_EQ(v.display_quality, 1);
  EXPECT_EQ(v.units, 0);
  EXPECT_EQ(v.class_version, 0);
  // 70000 doesn't fit in 16 bits; display_quality is then 1, not the 4464 that cutting off the
  // high bits would give. The units value 5 is stored as read, unlike the resolution unit of an
  // image definition.
  v = read_one<RasterVariables>("RASTERVARIABLES", {{90, "3"}, {70, "0"}, {71, "70000"}, {72, "5"}});
  EXPECT_EQ(v.class_version, 3);
  EXPECT_EQ(v.display_frame, 0);
  EXPECT_EQ(v.display_quality, 1);
  EXPECT_EQ(v.units, 5);
  EXPECT_EQ(read_one<WipeoutVariables>("WIPEOUTVARIABLES", {{70, "1"}}).display_frame, 1);
}

TEST(UnderlayDefinition, KindComesFromTheName) {
  const std::pair<const char*, UnderlayKind> kinds[] = {
      {"PDFDEFINITION", UnderlayKind::Pdf}, {"DWFDEFINITION", UnderlayKind::Dwf}, {"DGNDEFINITION", UnderlayKind::Dgn}};
  for (auto [name, kind] : kinds) {
    // The path ends in pdf for all three names, which shows that the kind is taken from the record
    // name and not from the file extension. The second code 2 pair replaces the first.
    auto d = read_one<UnderlayDefinition>(name, {{1, "plan.pdf"}, {2, "1"}, {2, "Model"}});
    EXPECT_EQ(d.underlay_kind, kind);
    EXPECT_EQ(d.dxf_name(), name);
    EXPECT_EQ(d.file_path, "plan.pdf");
    EXPECT_EQ(d.name, "Model");
  }
}

// --- SCALE and DBCOLOR -------------------------------------------------------------------------------

TEST(Scale, StartsAsOneToOne) {
  auto s = read_one<Scale>("SCALE", {{5, "70"}});
  EXPECT_EQ(s.name, "1:1");
  EXPECT_EQ(s.paper_units, 1.0);
  EXPECT_EQ(s.drawing_units, 1.0);
  EXPECT_TRUE(s.is_unit_scale);
}

TEST(Scale, UnitFlagOnlyFromItsOwnPair) {
  // The flag stays true for 1:100 because the record has no 290 pair; it is not worked out from
  // the two unit values. Code that needs the real ratio has to compare paper_units with
  // drawing_units.
  auto s = read_one<Scale>("SCALE", {{100, "AcDbScale"}, {70, "0"}, {300, "1:100"}, {140, "1.0"}, {141, "100.0"}});
  EXPECT_EQ(s.name, "1:100");
  EXPECT_EQ(s.drawing_units, 100.0);
  EXPECT_TRUE(s.is_unit_scale);
  EXPECT_FALSE(read_one<Scale>("SCALE", {{290, "0"}}).is_unit_scale);
  EXPECT_TRUE(read_one<Scale>("SCALE", {{290, "0"}, {290, "x"}, {140, "x"}}).paper_units == 1.0);
}

TEST(NamedColor, NamesAndTheLastOwner) {
  // The 330 pairs in the reactor group don't count as owner, so 3 is taken. The 62 pair leaves the
  // color equal to a default one.
  auto c = read_one<BookColor>("DBCOLOR", {{5, "71"}, {102, "{ACAD_REACTORS"}, {330, "1"}, {330, "2"}, {102, "}"},
                                           {330, "3"}, {62, "5"}, {1, "RED 01"}, {2, "BOOK"}});
  EXPECT_EQ(c.owner_handle, Handle{3});
  EXPECT_EQ(c.color_name, "RED 01");
  EXPECT_EQ(c.book_name, "BOOK");
  EXPECT_EQ(c.color, Color{});
}

}  // namespace
}  // namespace zaruziru::object_test
