// Non-graphical records of fixed kinds as document objects: what each conversion keeps, and the
// rules that replace values out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zaruziru/io/dwg/dwg_document_builder/object_conversions.hpp"
#include "object_records.hpp"

namespace zaruziru {
namespace {

namespace k = dwg::object_kind;
using builder_test::object_parts;
using builder_test::ObjectRecordRun;
using testing_support::DwgRecordParts;

using builder_test::kR2004;

// Runs one full dictionary and one empty one through the same batch. The names sit in the data
// stream and the entry handles in the handle stream, so a name and its handle are paired only by
// position.
TEST(DwgObjectRecords, DictionariesKeepTheirEntriesInOrder) {
  ObjectRecordRun run;
  // Handle 0x40, owner 0x0C, one reactor 0x0C and extension dictionary 0x41. object_parts has
  // already written these handles, so the entry handles appended below follow them in the stream.
  DwgRecordParts p = object_parts(kR2004, k::kDictionary, 0x40, 0x0C, {0x0C}, 0x41);
  // The body in reading order: entry count 2, cloning flag 1, hard owner byte 1, then the two
  // names.
  p.data.bl(2).bs(1).byte(1).tv("ACAD_GROUP").tv("ACAD_LAYOUT");
  p.handles.handle(2, 0x50).handle(2, 0x51);
  const Dictionary* d = run.convert_as<Dictionary>(p, 0x40);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->entries.size(), 2u);
  EXPECT_EQ(d->entries[0].name, "ACAD_GROUP");
  EXPECT_EQ(d->entries[1].handle, Handle{0x51});
  EXPECT_EQ(d->cloning_flag, 1);
  EXPECT_TRUE(d->hard_owner);
  EXPECT_EQ(d->handle, Handle{0x40});
  EXPECT_EQ(d->owner_handle, Handle{0x0C});
  // A dictionary keeps its links in the side maps only, under the handle the record holds.
  EXPECT_FALSE(d->xdictionary_handle.has_value());
  // The batch is shared by the whole run, so these size checks have to stand before the second
  // record is converted.
  ASSERT_EQ(run.batch.object_xdictionary.size(), 1u);
  EXPECT_EQ(run.batch.object_xdictionary[0], std::make_pair(Handle{0x40}, Handle{0x41}));
  ASSERT_EQ(run.batch.object_reactors.size(), 1u);
  EXPECT_EQ(run.batch.object_reactors[0].second, std::vector<Handle>{Handle{0x0C}});

  DwgRecordParts empty = object_parts(kR2004, k::kDictionary, 0x42);
  empty.data.bl(0).bs(1).byte(0);
  const Dictionary* e = run.convert_as<Dictionary>(empty, 0x42);
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->entries.empty());
}

// Four kinds with little or no body of their own. Placeholder and dummy records are complete with
// the common object data alone.
TEST(DwgObjectRecords, GroupsPlaceholdersAndRecordsWithoutData) {
  ObjectRecordRun run;
  DwgRecordParts g = object_parts(kR2004, k::kGroup, 0x60);
  // The first text is the description. The body has no field for the group's name, which is why
  // the name is expected empty. The two shorts are the unnamed and selectable flags, and 2 counts
  // the handles that follow in the handle stream.
  g.data.tv("doors").bs(1).bs(1).bl(2);
  g.handles.handle(5, 0x70).handle(5, 0x71);
  const Group* group = run.convert_as<Group>(g, 0x60);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->name, "");
  EXPECT_EQ(group->description, "doors");
  EXPECT_TRUE(group->unnamed);
  EXPECT_TRUE(group->selectable);
  EXPECT_EQ(group->entities, (std::vector<Handle>{Handle{0x70}, Handle{0x71}}));

  EXPECT_TRUE(run.convert_as<PlaceHolder>(object_parts(kR2004, k::kAcDbPlaceholder, 0x61), 0x61));
  // Unlike a dictionary, this record keeps the extension dictionary handle on the object itself.
  const auto* dummy = run.convert_as<DatabaseRecord>(object_parts(kR2004, k::kDummy, 0x62, 0x0C, {}, 0x63), 0x62);
  ASSERT_TRUE(dummy);
  EXPECT_EQ(dummy->dxf_name(), "DUMMY");
  EXPECT_EQ(dummy->xdictionary_handle, Handle{0x63});
  // Type code 600 does not say what the record is. The kind reaches the conversion through the
  // catalog entry, so it is passed to convert_as separately; without it the type code would be
  // used as the kind.
  DwgRecordParts pointer = object_parts(kR2004, 600, 0x64);
  const auto* object_ptr = run.convert_as<DatabaseRecord>(pointer, 0x64, k::kObjectPtr);
  ASSERT_TRUE(object_ptr);
  EXPECT_EQ(object_ptr->dxf_name(), "OBJECT_PTR");
}

// The record stores image sizes as doubles while the document holds unsigned 32-bit pixel counts,
// and a plain cast of a negative, huge or NaN double would be undefined behaviour.
TEST(DwgObjectRecords, ImageDefinitionSizesAreClampedToPixels) {
  struct Case {
    double x, y;
    std::uint32_t px, py;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // -5 and NaN become 0, 1e12 stops at the largest 32-bit value, and 640.7 loses its fraction
  // instead of rounding to 641. The last case passes through unchanged.
  const Case cases[] = {{-5.0, 1e12, 0, 4294967295u}, {nan, 640.7, 0, 640}, {1024.0, 768.0, 1024, 768}};
  for (const Case& c : cases) {
    ObjectRecordRun run;
    DwgRecordParts p = object_parts(kR2004, 600, 0x80);
    // The two sizes come before the file name. The byte 3 after the loaded bit is the resolution
    // unit, which the last check expects to be replaced by 0.
    p.data.bl(0).rd(c.x).rd(c.y).tv("plan.png").bit(true).byte(3).rd(0.5).rd(0.5);
    const auto* image = run.convert_as<ImageDefinition>(p, 0x80, k::kImageDef);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size_pixels[0], c.px) << c.x;
    EXPECT_EQ(image->size_pixels[1], c.py) << c.y;
    EXPECT_EQ(image->file_name, "plan.png");
    EXPECT_EQ(image->resolution_unit, 0) << "only 2 and 5 are resolution units";
  }
}

TEST(DwgObjectRecords, ScaleFlagAndSortTableEntries) {
  ObjectRecordRun run;
  DwgRecordParts scale = object_parts(kR2004, 600, 0x90);
  // Equal paper and drawing units suggest a unit scale, yet the closing bit says otherwise, so the
  // two sources disagree on purpose.
  scale.data.bs(0).tv("1:1").bd(1.0).bd(1.0).bit(false);
  const Scale* s = run.convert_as<Scale>(scale, 0x90, k::kScale);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "1:1");
  EXPECT_FALSE(s->is_unit_scale) << "the record's flag wins over the equal units";

  DwgRecordParts sort = object_parts(kR2004, 600, 0x91);
  // Sort handles lie in the data stream and entities in the handle stream, after the block owner
  // 0x1F. By position the pairs are B0 with A0, B1 with A1 and B0 with A2. The repeated B0 leaves
  // two entries, the first now carrying A2.
  sort.data.bl(3).handle(0, 0xA0).handle(0, 0xA1).handle(0, 0xA2);
  sort.handles.handle(4, 0x1F).handle(4, 0xB0).handle(4, 0xB1).handle(4, 0xB0);
  const auto* table = run.convert_as<SortEntitiesTable>(sort, 0x91, k::kSortEntsTable);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->block_owner, Handle{0x1F});
  ASSERT_EQ(table->entries.size(), 2u);
  EXPECT_EQ(table->entries[0].entity, Handle{0xB0});
  EXPECT_EQ(table->entries[0].sort, Handle{0xA2}) << "an entity met twice keeps its place and the later sort handle";
  EXPECT_EQ(table->entries[1].sort, Handle{0xA1});
}

// An extended record is kept twice: as decoded values and as raw bytes together with the version
// they were read from.
TEST(DwgObjectRecords, XRecordsKeepTheirDataAndBytes) {
  ObjectRecordRun run;
  DwgRecordParts p = object_parts(kR2004, k::kXRecord, 0xC0);
  // One item: code 1, the text "ab" (length, code page, bytes); then the cloning flag 7.
  const std::vector<std::uint8_t> data = {1, 0, 2, 0, 30, 'a', 'b'};
  // The count written first is the byte length of the data, 7 here, not a number of items. It only
  // happens to equal the cloning flag 7 that follows the bytes.
  p.data.bl(static_cast<std::int32_t>(data.size())).bytes_of(data).bs(7);
  const XRecord* x = run.convert_as<XRecord>(p, 0xC0);
  ASSERT_TRUE(x);
  ASSERT_EQ(x->values.size(), 1u);
  ASSERT_TRUE(x->values[0].as_text());
  EXPECT_EQ(*x->values[0].as_text(), "ab");
  EXPECT_EQ(x->cloning_flag, 0) << "cloning flags above 5 are not kept";
  EXPECT_TRUE(x->all_values_recognised);
  EXPECT_TRUE(x->decoded_from_dwg);
  EXPECT_FALSE(x->dwg_data.empty());
  EXPECT_EQ(x->source_version, static_cast<std::uint8_t>(kR2004));
}

// The same settings go through both conversions. convert_plot_settings replaces values out of
// range, while convert_layout copies them as read; both turn the view handle into a name.
TEST(DwgObjectRecords, PlotSettingsValuesOutOfRangeAndLayoutsUnchecked) {
  DwgPlotSettings in;
  in.page_setup_name = "A3";
  in.plot_type = 9;
  in.shade_plot_resolution_level = 7;
  in.paper_units = 5;
  in.plot_rotation = 4;
  in.shade_plot_mode = -1;
  // The corners are crossed in x only: lower is (10, 0) and upper is (0, 10). Ordering each axis
  // by itself gives (0, 0) and (10, 10), a corner pair that neither input point holds.
  in.plot_window_lower = Vector2{10, 0};
  in.plot_window_upper = Vector2{0, 10};
  in.plot_view = Handle{0x2F};
  TableNameMaps names;
  names.view_names[Handle{0x2F}] = "TOP";

  const PlotSettings settings = convert_plot_settings(in, names);
  EXPECT_EQ(settings.plot.page_setup_name, "A3");
  // Replacements differ by field: plot type 9 becomes 4 and resolution level 7 becomes 2, whereas
  // the bad paper units, rotation and shade mode all become 0.
  EXPECT_EQ(settings.plot.plot_type, 4);
  EXPECT_EQ(settings.plot.shade_plot_resolution, 2);
  EXPECT_EQ(settings.plot.plot_paper_units, 0);
  EXPECT_EQ(settings.plot.plot_rotation, 0);
  EXPECT_EQ(settings.plot.shade_plot_mode, 0);
  EXPECT_EQ(settings.plot.window_min, (Vector2{0, 0}));
  EXPECT_EQ(settings.plot.window_max, (Vector2{10, 10}));
  EXPECT_EQ(settings.plot.plot_view_name, "TOP");

  DwgLayout layout;
  layout.plot_settings = in;
  layout.name = "Sheet";
  layout.paper_space_block = Handle{0x58};
  const Layout l = convert_layout(layout, names);
  EXPECT_EQ(l.name, "Sheet");
  EXPECT_EQ(l.block_record, Handle{0x58});
  EXPECT_EQ(l.plot.plot_type, 9);
  EXPECT_EQ(l.plot.shade_plot_resolution, 7);
  EXPECT_EQ(l.plot.plot_paper_units, 5);
  // The crossed window survives in a layout, so its minimum x may be larger than its maximum x.
  EXPECT_EQ(l.plot.window_min, (Vector2{10, 0}));
  EXPECT_EQ(l.plot.plot_view_name, "TOP");

  in.plot_view = Handle{0x30};
  EXPECT_EQ(convert_plot_settings(in, names).plot.plot_view_name, "") << "a handle no VIEW record has";
}

TEST(DwgObjectRecords, PlotWindowAndScaleTypeRules) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  DwgPlotSettings in;
  // Each axis has one NaN. The usable number serves as both minimum and maximum, so x collapses to
  // 3 and y to 5.
  in.plot_window_lower = Vector2{nan, 5};
  in.plot_window_upper = Vector2{3, nan};
  PlotSettings s = convert_plot_settings(in, {});
  EXPECT_EQ(s.plot.window_min, (Vector2{3, 5}));
  EXPECT_EQ(s.plot.window_max, (Vector2{3, 5}));
  // With NaN on both sides of an axis there is no number to fall back on and it stays NaN. isnan
  // is needed because NaN compares unequal to itself.
  in.plot_window_lower = Vector2{nan, 0};
  in.plot_window_upper = Vector2{nan, 0};
  EXPECT_TRUE(std::isnan(convert_plot_settings(in, {}).plot.window_min.x));

  // Pairs of the value read and the value kept. The accepted values have a gap: 0, 16 and 31 stay,
  // but 15 becomes 1, as do 32 and -3.
  const std::pair<std::int16_t, std::int16_t> scale_types[] = {{0, 0}, {16, 16}, {31, 31}, {1, 1}, {15, 1}, {32, 1}, {-3, 1}};
  for (const auto& [read, kept] : scale_types) {
    in.scale_type = read;
    EXPECT_EQ(convert_plot_settings(in, {}).plot.standard_scale_type, kept) << read;
  }
  // The sum is 0x8301, which is negative as a 16-bit integer (-31999). Bits 1 and 512 become named
  // flags, and the remainder must come out as 0x8100 without the sign spreading into higher bits.
  in.plot_layout_flags = static_cast<std::int16_t>(0x8100 | 1 | 512);
  const PlotFlags flags = convert_plot_settings(in, {}).plot.plot_flags;
  EXPECT_TRUE(flags.plot_viewport_borders);
  EXPECT_TRUE(flags.draw_viewports_first);
  EXPECT_EQ(flags.other_bits, 0x8100u);
}

// Good and bad values are mixed so that each field shows its own rule: right attachment 10 and
// bottom attachment 9 are kept, while left 12 and top 11 both fall back to 1.
TEST(DwgObjectRecords, MultiLeaderStyleValuesOutOfRange) {
  DwgMLeaderStyle in;
  in.content_type = 7;
  in.left_attachment = 12;
  in.right_attachment = 10;
  in.leader_line_weight = 0x7FFFFFFE;  // the low 16 bits read as -2
  in.leader_type = 3;
  in.text_angle_type = 2;
  in.text_alignment_type = 5;
  in.draw_mleader_order = 2;
  in.block_connection_type = 1;
  in.text_style = Handle{0x11};
  in.top_attachment = 11;
  in.bottom_attachment = 9;
  in.attachment_direction = 3;
  in.unnamed_flag = true;
  const MultiLeaderStyle s = convert_mleader_style(in);
  EXPECT_EQ(s.content_type, 2);
  EXPECT_EQ(s.text_left_attachment, 1);
  EXPECT_EQ(s.text_right_attachment, 10);
  EXPECT_EQ(s.text_top_attachment, 1);
  EXPECT_EQ(s.text_bottom_attachment, 9);
  EXPECT_EQ(s.text_attachment_direction, 0);
  // This value comes from the input's unnamed_flag.
  EXPECT_TRUE(s.text_extended_to_fit);
  EXPECT_EQ(s.leader_line_weight, LineWeight::by_block());
  EXPECT_EQ(s.leader_line_type, 1);
  EXPECT_EQ(s.text_angle_type, 2);
  EXPECT_EQ(s.text_alignment, 0);
  EXPECT_EQ(s.mleader_draw_order, 0);
  EXPECT_EQ(s.block_connection_type, 1);
  EXPECT_EQ(s.text_style_handle, Handle{0x11});
  EXPECT_FALSE(s.arrowhead_handle.has_value()) << "handle 0 is no arrow head";
  EXPECT_EQ(s.name, "");
}

TEST(DwgObjectRecords, MultilineStyleFlagsAndElementLinetypes) {
  // The two lowest bits trade places between the record and the document, and 64 moves to 32, so
  // the flags cannot simply be copied.
  EXPECT_EQ(mline_style_flags(2), 1);
  EXPECT_EQ(mline_style_flags(1), 2);
  EXPECT_EQ(mline_style_flags(16 | 256), 16 | 256);
  EXPECT_EQ(mline_style_flags(64), 32);
  EXPECT_EQ(mline_style_flags(4 | 8 | 128), 0) << "bits without a flag are dropped";

  TableNameMaps names;
  names.linetype_name_list = {"Continuous", "DASHED"};
  names.linetype_names[Handle{0x16}] = "CENTER";
  DwgMLineStyle in;
  in.name = "TWIN";
  // For AC1027 the last number is a zero-based index into linetype_name_list: 1 gives DASHED and 9
  // lies past the end. 0x7FFF is a special value for ByLayer. The spelling separates the two
  // outcomes: "ByLayer" for the special value, "BYLAYER" for the fallback.
  in.elements = {{0.5, Color::by_layer(), 0x7FFF}, {0.0, Color::by_layer(), 1}, {-0.5, Color::by_layer(), 9}};
  const MLineStyle before = convert_mline_style(in, CadVersion::AC1027, names);
  EXPECT_EQ(before.name, "TWIN");
  ASSERT_EQ(before.elements.size(), 3u);
  EXPECT_EQ(before.elements[0].linetype, "ByLayer");
  EXPECT_EQ(before.elements[1].linetype, "DASHED");
  EXPECT_EQ(before.elements[2].linetype, "BYLAYER");
  // For AC1032 the same field is a handle looked up in linetype_names: 0x16 is known, 0x17 is not
  // and falls back.
  in.elements = {{0.5, Color::by_layer(), 0x16}, {0.0, Color::by_layer(), 0x17}};
  const MLineStyle after = convert_mline_style(in, CadVersion::AC1032, names);
  EXPECT_EQ(after.elements[0].linetype, "CENTER");
  EXPECT_EQ(after.elements[1].linetype, "BYLAYER");
}

TEST(DwgObjectRecords, ExtendedDataGoesToTheSideMapUnderTheRecordHandle) {
  ObjectRecordRun run;
  // Built by hand because object_parts always writes an empty extended data list.
  DwgRecordParts p;
  p.version = kR2004;
  p.type = k::kAcDbPlaceholder;
  // The record calls itself 0x99. One block follows: size 2, application 0x12, then the bytes 70
  // and 1; the size leaves out the application handle. The next size 0 ends the list, then come no
  // reactors and the bit for no extension dictionary.
  p.data.handle(0, 0x99).bs(2).handle(5, 0x12).byte(70).byte(1).bs(0).bl(0).bit(true);
  p.handles.handle(4, 0x0C);
  // The catalog handle 0x98 differs from the record's 0x99, so the checks can tell which one files
  // the object and which one keys the extended data.
  ASSERT_TRUE(run.convert(p, 0x98));
  EXPECT_EQ(run.last->handle, Handle{0x98}) << "the object is filed under the catalog handle";
  ASSERT_EQ(run.batch.object_eed.size(), 1u);
  EXPECT_EQ(run.batch.object_eed[0].first, Handle{0x99});
  ASSERT_EQ(run.batch.object_eed[0].second.size(), 1u);
  EXPECT_EQ(run.batch.object_eed[0].second[0].application, Handle{0x12});
}

}  // namespace
}  // namespace zaruziru
