/*
 * Checks the text that object_properties writes for render-family records, by filling a record,
 * turning it into a property group and comparing titles and row values as exact strings. The
 * helpers wrap a record into the union, take the group out of the optional and look a row up by
 * its label. A table of default-constructed records fixes titles and row counts, and the later
 * tests set chosen fields to pin number formats, null handles and the cutting of long lists. The
 * tests share no mutable state, so their order does not matter; a change to a label, a separator
 * or a number of decimals shows up here as a failed comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/inspector/object_properties.hpp"

namespace vorn::scene {
namespace {

using namespace zaruziru;

// A missing group is recorded as a failure but does not stop the test: the empty group returned in
// its place lets the calling test run on, and its title and row checks then fail as well.
ObjectPropertyGroup group_of(RenderViewRepVariant kind) {
  std::optional<ObjectPropertyGroup> group = object_properties(RenderViewRepData{std::move(kind)});
  EXPECT_TRUE(group.has_value());
  return group.value_or(ObjectPropertyGroup{});
}

// Returns the first row with the label, so a second row of the same label would go unseen. The
// explicit failure matters for checks that expect an empty value: without it, a missing "Names"
// row would pass as "".
std::string value_of(const ObjectPropertyGroup& group, std::string_view label) {
  for (const auto& row : group.properties)
    if (row.label == label) return row.value;
  ADD_FAILURE() << "no row " << label << " in " << group.title;
  return {};
}

// Keeps the order of the rows, so comparing two results checks the sequence of labels as well as
// their names.
std::vector<std::string> labels(const ObjectPropertyGroup& group) {
  std::vector<std::string> out;
  for (const auto& row : group.properties) out.push_back(row.label);
  return out;
}

// Title and number of rows of every kind that has a group here, in the order of the kinds.
struct KindShape {
  // Holds a default-constructed record, so the title and count beside it describe an object with
  // no data filled in.
  RenderViewRepVariant kind;
  const char* title;
  // Counts rows even when their values are empty. Adding or removing a row for a kind means
  // changing its number here too.
  std::size_t rows;
};

// Titles that end in a middle dot and a space belong to kinds that append the object's name, which
// is empty in these records. A count of 0, as for ViewRepOrientationDef, still requires a group to
// exist; that differs from the kinds that give no group at all.
const KindShape kShapes[] = {
    {SpatialIndex{}, "Spatial Index", 3},
    {LayerFilter{}, "Layer Filter", 1},
    {PartialViewingIndex{}, "Partial Viewing Index", 2},
    {VbaProject{}, "VBA Project", 2},
    {SectionManager{}, "Section Manager", 2},
    {SectionSettings{}, "Section Settings", 2},
    {GradientBackground{}, "Gradient Background", 3},
    {GroundPlaneBackground{}, "Ground Plane Background", 2},
    {IBLBackground{}, "Image Based Lighting Background", 6},
    {ImageBackground{}, "Image Background", 4},
    {SkyBackground{}, "Sky Light Background", 2},
    {SolidBackground{}, "Solid Background", 2},
    {RenderEntry{}, "Render History Entry", 6},
    {MotionPath{}, "Motion Path", 3},
    {CurvePath{}, "Curve Path", 2},
    {PointPath{}, "Point Path", 2},
    {TvDeviceProperties{}, "Graphics Device Properties", 4},
    {PointCloudDef{}, "Point Cloud Definition", 5},
    {PointCloudDefEx{}, "Point Cloud Definition", 5},
    {PointCloudDefReactor{}, "Point Cloud Reactor", 1},
    {PointCloudDefReactorEx{}, "Point Cloud Reactor", 1},
    {PointCloudColorMap{}, "Point Cloud Color Map", 4},
    {NavisworksModelDef{}, "Coordination Model Definition", 3},
    {ContextDataManager{}, "Context Data Manager", 2},
    {SunStudy{}, "Sun Study", 7},
    {DataTable{}, "Data Table \u00b7 ", 2},
    {DataLink{}, "Data Link", 8},
    {PersSubentManager{}, "Persistent Subentity Manager", 4},
    {GeomapImage{}, "Geographic Map Image", 3},
    {DetailViewStyle{}, "Detail View Style \u00b7 ", 6},
    {SectionViewStyle{}, "Section View Style \u00b7 ", 7},
    {AcMeCommandHistory{}, "Model Documentation Command History", 1},
    {AcMeScope{}, "Model Documentation Scope", 1},
    {AcMeStateMgr{}, "Model Documentation State Manager", 1},
    {CsacDocumentOptions{}, "Model Documentation Options", 1},
    {ViewRepSourceMgr{}, "View Representation Source Manager", 3},
    {ViewRepStandard{}, "View Representation Standard", 1},
    {ViewRepOrientationDef{}, "View Representation Orientation Definition", 0},
    {ViewRepOrientation{}, "View Representation Orientation", 3},
    {ViewRepSectionDefinition{}, "View Representation Section Definition", 3},
    {ViewRepModelSpaceViewSelSet{}, "View Representation Selection Set", 2},
    {ViewRep{}, "View Representation \u00b7 ", 7},
    {ViewRepModelSpaceSource{}, "View Representation Model Source", 4},
};

// The title is streamed into the row count check because the loop would otherwise not tell which
// kind failed.
TEST(ObjectProperties, GivesEachKindItsTitleAndRows) {
  for (const auto& shape : kShapes) {
    const ObjectPropertyGroup group = group_of(shape.kind);
    EXPECT_EQ(group.title, shape.title);
    EXPECT_EQ(group.properties.size(), shape.rows) << shape.title;
    for (const auto& row : group.properties) EXPECT_EQ(row.section, "dwg_object_data");
  }
}

// The empty alternative of the union, std::monostate, is in the list as well: a record without
// data must give nullopt, not a group without rows.
TEST(ObjectProperties, GivesNoGroupForTheKindsShownElsewhere) {
  for (RenderViewRepVariant kind :
       {RenderViewRepVariant{LightList{}}, RenderViewRepVariant{Sun{}}, RenderViewRepVariant{RenderSettings{}},
        RenderViewRepVariant{MentalRayRenderSettings{}}, RenderViewRepVariant{RapidRTRenderSettings{}},
        RenderViewRepVariant{RenderEnvironment{}}, RenderViewRepVariant{RenderGlobal{}},
        RenderViewRepVariant{std::monostate{}}})
    EXPECT_FALSE(object_properties(RenderViewRepData{kind}).has_value());
}

TEST(ObjectProperties, WritesIndexFilterVbaAndSectionRows) {
  SpatialIndex index;
  index.updated_day = 2451545;
  index.updated_ms = 64800000;
  // Six numbers in a row: the first three are printed before the arrow and the last three after
  // it, with six decimals.
  index.extents = {0, 0, 0, 1, 2, 3};
  const ObjectPropertyGroup spatial = group_of(index);
  EXPECT_EQ(value_of(spatial, "Updated"), "Julian 2451545; 64800000 ms");
  EXPECT_EQ(value_of(spatial, "Extents"),
            "0.000000,0.000000,0.000000 \u2192 1.000000,2.000000,3.000000");
  EXPECT_EQ(value_of(spatial, "Indexed Objects"), "0");

  EXPECT_EQ(value_of(group_of(LayerFilter{}), "Names"), "");
  EXPECT_EQ(value_of(group_of(LayerFilter{{"0", "Walls"}}), "Names"), "0; Walls");

  PartialViewingIndex partial;
  partial.has_entries = true;
  // Handles print as upper-case hexadecimal without a prefix, so 0x2F becomes "2F". The bounds
  // here take four decimals, unlike the six of the spatial index.
  partial.entries = {{{0, 0, 0}, {1.5, 2, 3}, Handle{0x2F}}};
  EXPECT_EQ(value_of(group_of(partial), "Entries"), "2F: 0.0000,0.0000,0.0000 \u2192 1.5000,2.0000,3.0000");

  VbaProject vba;
  // Three bytes are too short to be a compound file. The parse result must still be printable: no
  // streams, and the bytes kept as one leading detached record of length 3.
  vba.project = CompoundFile::parse(std::vector<std::uint8_t>{1, 2, 3});
  const ObjectPropertyGroup project = group_of(vba);
  EXPECT_EQ(value_of(project, "Streams"), "0");
  EXPECT_EQ(value_of(project, "Detached Records"), "1 leading / 3 bytes; 0 trailing / 0 bytes");

  SectionManager manager;
  manager.live = true;
  // The null handle in second place must stay in the list as "None" and not be skipped, so
  // positions in the row match positions in the record.
  manager.sections = {Handle{0xA}, Handle{}};
  EXPECT_EQ(value_of(group_of(manager), "Sections"), "A; None");
  EXPECT_EQ(value_of(group_of(manager), "Live"), "true");
}

TEST(ObjectProperties, WritesSectionTypeSettings) {
  // Neighbouring fields get different values so that a swap shows in the string: second_value 1
  // prints as "#1", third_value 2 as flags, first_double as the scale, third_short 3 as the hatch
  // number and second_double as the angle.
  SectionGeometrySettings geometry;
  geometry.second_value = 1;
  geometry.third_value = 2;
  geometry.layer = "0";
  geometry.linetype = "Continuous";
  geometry.first_double = 1.0;
  geometry.line_weight = -1;
  geometry.third_short = 3;
  geometry.name = "ANSI31";
  geometry.second_double = 0.5;
  geometry.color = Color::rgb(255, 0, 0);
  SectionTypeSettings type;
  type.section_type = 1;
  type.second_value = 2;
  type.sources = {Handle{0x11}};
  type.destination_file = "out.dwg";
  type.geometries = {geometry};
  SectionSettings settings;
  settings.current_type = 1;
  settings.types = {type};
  EXPECT_EQ(value_of(group_of(settings), "Types"),
            "type 1 generation 2 sources [11] destination None file 'out.dwg' geometry 1 [#1 flags 2 layer '0' "
            "linetype 'Continuous' scale 1.0000 weight -1 transparency 0/0 hatch 3 'ANSI31' angle 0.5000 spacing "
            "0.0000 scale 0.0000 color Rgb { r: 255, g: 0, b: 0 }]");
  // Replaces the one filled type with 20 default ones. The row lists 16 of them and ends with the
  // number left out, 20 - 16 = 4.
  settings.types.assign(20, SectionTypeSettings{});
  EXPECT_TRUE(value_of(group_of(settings), "Types").ends_with("; \u2026 +4"));
}

TEST(ObjectProperties, WritesBackgroundsAndRenderEntries) {
  SolidBackground solid;
  // The top byte 0xFF is dropped and the low 24 bits print as six hex digits, giving "#0000FF".
  // The cast is needed because the field is signed and the constant lies above the int32 range.
  solid.color = static_cast<std::int32_t>(0xFF0000FFu);
  EXPECT_EQ(value_of(group_of(solid), "Color"), "#0000FF");
  EXPECT_EQ(value_of(group_of(GradientBackground{}), "Colors"), "#000000 / #000000 / #000000");
  EXPECT_EQ(value_of(group_of(IBLBackground{}), "Secondary Background"), "None");

  RenderEntry entry;
  entry.dimension_x = 1920;
  entry.dimension_y = 1080;
  // Year, month, day, hour, minute, second and millisecond, padded with zeros to fixed widths. The
  // start time is left unset, and its zeros print in the same pattern instead of as an empty
  // value.
  entry.end_time = {2021, 3, 7, 9, 5, 0, 250};
  entry.render_time = 12.5;
  const ObjectPropertyGroup history = group_of(entry);
  EXPECT_EQ(value_of(history, "Size"), "1920\u00d71080");
  EXPECT_EQ(value_of(history, "Started"), "0000-00-00 00:00:00.000");
  EXPECT_EQ(value_of(history, "Finished"), "2021-03-07 09:05:00.250");
  EXPECT_EQ(value_of(history, "Statistics"),
            "12.5000s; 0 memory; 0 materials; 0 lights; 0 triangles; index 0");

  PointPath path;
  path.point = {1, 2, 3};
  EXPECT_EQ(value_of(group_of(path), "Point"), "1.00000000, 2.00000000, 3.00000000");

  TvDeviceProperties device;
  // Flags print as an unsigned 32-bit number, so -1 reads 4294967295, which is 2^32 - 1.
  device.flags = -1;
  // Lies outside the 32-bit range and keeps its sign, so it shows that this value is neither
  // narrowed nor printed as unsigned.
  device.palette_highlight_160 = -5000000000;
  EXPECT_EQ(value_of(group_of(device), "Flags"), "4294967295");
  EXPECT_EQ(value_of(group_of(device), "Palette / Highlight"), "0 / -5000000000 / 0");

  MotionPath motion;
  motion.camera_path = Handle{0x3A};
  motion.frame_count = 30;
  motion.frame_rate = 24;
  EXPECT_EQ(value_of(group_of(motion), "Camera / Target / View"), "3A / None / None");
  EXPECT_EQ(value_of(group_of(motion), "Playback"), "30 frames at 24 fps; corner deceleration false");
}

TEST(ObjectProperties, WritesSunStudies) {
  SunStudy study;
  study.hours.assign(24, false);
  // Sets the even hours 0, 2, ... 18, ten in all. The row gives the number of hours that are set,
  // not the 24 slots of the list.
  for (int i = 0; i < 10; ++i) study.hours[i * 2] = true;
  // Past the limit for this row: 64 dates are written and the remaining 100 - 64 = 36 are summed
  // up at the end.
  for (int i = 0; i < 100; ++i) study.dates.push_back({2451545 + i, 1000});
  study.view_rows = 2;
  study.view_columns = 3;
  study.view = Handle{0x99};
  const ObjectPropertyGroup group = group_of(study);
  EXPECT_EQ(value_of(group, "Time"), "0..0 every 0; active hours 10");
  const std::string dates = value_of(group, "Dates");
  EXPECT_TRUE(dates.starts_with("Julian 2451545 @ 1000 ms; Julian 2451546 @ 1000 ms; "));
  EXPECT_TRUE(dates.ends_with("; \u2026 +36"));
  EXPECT_EQ(value_of(group, "Layout"), "shade 0; viewports 0; 2\u00d73 spacing 0.000000; lock false; labels false");
  EXPECT_EQ(value_of(group, "References"), "wizard None; view 99; visual style None; text style None");
  EXPECT_EQ(value_of(group_of(SunStudy{}), "Time"), "0..0 every 0; active hours 0");
}

TEST(ObjectProperties, WritesPointCloudsAndDataObjects) {
  const ObjectPropertyGroup cloud = group_of(PointCloudDef{});
  // Both definition kinds must offer the same labels in the same order, though they are separate
  // record types.
  EXPECT_EQ(labels(cloud), labels(group_of(PointCloudDefEx{})));
  EXPECT_EQ(value_of(cloud, "Points"), "0");
  EXPECT_EQ(value_of(cloud, "Loaded"), "false");

  PointCloudColorMap map;
  EXPECT_EQ(value_of(group_of(map), "Ramps"), "");
  EXPECT_EQ(value_of(group_of(map), "Classification Ramps"), "");
  // The second ramp has no names and must still appear, with empty brackets. A map without ramps
  // gives an empty value.
  map.ramps = {{3, {"a", "b"}}, {4, {}}};
  EXPECT_EQ(value_of(group_of(map), "Ramps"), "v3 [a, b]; v4 []");

  DataTable table;
  table.name = "Prices";
  table.row_count = 2;
  table.flags = 1;
  for (int i = 0; i < 3; ++i) table.columns.push_back({0, "C" + std::to_string(i), {{1, 0.5, "a"}, {1, 0.5, "a"}}});
  const ObjectPropertyGroup data = group_of(table);
  EXPECT_EQ(data.title, "Data Table \u00b7 Prices");
  EXPECT_EQ(value_of(data, "Shape"), "2 rows; 3 columns; flags 1");
  EXPECT_TRUE(value_of(data, "Columns").starts_with("C0 type 0 rows [1 | 0.50000000 | a; 1 | 0.50000000 | a]; C1"));

  DataLink link;
  // Cut to 1024 characters, with the full length of 1500 given after the ellipsis so that the
  // reader can tell the text is shortened.
  link.connection_string = std::string(1500, 'x');
  const ObjectPropertyGroup linked = group_of(link);
  EXPECT_EQ(value_of(linked, "Connection"), std::string(1024, 'x') + "\u2026 (1500 chars)");
  EXPECT_EQ(value_of(linked, "Custom Data"), "");
  EXPECT_EQ(value_of(linked, "Owner"), "None");
  // One character over the limit of 256 for custom data, which is tighter than the 1024 of the
  // connection string.
  link.custom_data = {{std::string(257, 'y'), Handle{0x5}}};
  EXPECT_EQ(value_of(group_of(link), "Custom Data"), "5='" + std::string(256, 'y') + "\u2026 (257 chars)'");

  PersSubentManager subents;
  // The declared count differs from the two steps stored. Both are printed as they are, so a
  // mismatch inside a drawing stays visible: "5 declared; [7; 8]".
  subents.steps_declared = 5;
  subents.steps = {7, 8};
  EXPECT_EQ(value_of(group_of(subents), "Steps"), "5 declared; [7; 8]");
  EXPECT_EQ(value_of(group_of(subents), "Subentities"), "0 declared; []");

  GeomapImage image;
  image.brightness = 255;
  image.size = {640, 480};
  EXPECT_EQ(value_of(group_of(image), "Display"), "properties 0; clip false; brightness 255; contrast 0; fade 0");
  EXPECT_EQ(value_of(group_of(image), "Origin / Size"),
            "0.00000000,0.00000000,0.00000000 / 640.0000\u00d7480.0000");

  ContextDataManager manager;
  manager.sub_managers = {{Handle{0x21}, {{Handle{0x22}, "1:1"}, {Handle{}, "1:2"}}}};
  EXPECT_EQ(value_of(group_of(manager), "Sub-Managers"), "21 [1:1=22; 1:2=None]");
}

TEST(ObjectProperties, WritesViewStyles) {
  DetailViewStyle detail;
  detail.base.display_name = "Detail A";
  // These five colors cover the five forms a color can be written in: Index(1), ByLayer, ByBlock,
  // None and Rgb. The border color stays unset, and its default prints as ByBlock.
  detail.identifier_color = Color::index(1);
  detail.arrow_color = Color::by_layer();
  detail.boundary_color = Color::by_block();
  detail.label_color = Color::none();
  detail.connection_color = Color::rgb(255, 0, 0);
  detail.identifier_placement = 200;
  const ObjectPropertyGroup d = group_of(detail);
  EXPECT_EQ(d.title, "Detail View Style \u00b7 Detail A");
  EXPECT_EQ(value_of(d, "Identifier"),
            "style None; color Index(1); height 0.000000; excluded ''; offset 0.000000; placement 200");
  EXPECT_EQ(value_of(d, "Arrow / Boundary"),
            "symbol None color ByLayer size 0.000000; boundary None weight 0 color ByBlock");
  EXPECT_EQ(value_of(d, "View Label"),
            "style None color None height 0.000000; attachment 0; offset 0.000000; alignment 0; pattern ''");
  EXPECT_EQ(value_of(d, "Connection / Border"),
            "None weight 0 color Rgb { r: 255, g: 0, b: 0 }; None weight 0 color ByBlock; model edge 0");

  SectionViewStyle section;
  EXPECT_EQ(value_of(group_of(section), "State"), "base v0 flags 0; modified false; v0 flags 0; reserved [false, false]");
  EXPECT_TRUE(value_of(group_of(section), "Hatch").ends_with("angles []"));
  // 64 of the 70 angles are written, leaving 6. The closing bracket must come after the count of
  // those left out.
  section.hatch_angles.assign(70, 0.25);
  EXPECT_TRUE(value_of(group_of(section), "Hatch").ends_with("; 0.250000; \u2026 +6]"));

  EXPECT_EQ(value_of(group_of(AcMeCommandHistory{}), "Version"), "0");
}

TEST(ObjectProperties, WritesViewRepresentations) {
  ViewRepModelSpaceSource source;
  source.references = {Handle{0x2A}, Handle{}};
  // The first number prints as eight hex digits and the next two as four each, while the last
  // eight bytes print as a decimal list.
  source.guid = {0xAB, 1, 2, {}};
  source.transform[0] = 1.0;
  const ObjectPropertyGroup s = group_of(source);
  EXPECT_EQ(value_of(s, "References"), "model None; references [\"2A\", \"None\"]; orientation None");
  EXPECT_EQ(value_of(s, "GUID"), "000000AB-0001-0002-[0, 0, 0, 0, 0, 0, 0, 0]");
  EXPECT_EQ(value_of(s, "Transform"),
            "[1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0]");
  EXPECT_EQ(value_of(s, "Header"), "enabled false; values [0, 0, 0, 0, 0, 0]; source v0 status 0; tail [0, 0]");

  ViewRepModelSpaceViewSelSet selection;
  // Handles 1 to 200, of which 128 are written. The last one shown is 128, or 80 in hexadecimal,
  // and 200 - 128 = 72 remain.
  for (std::uint64_t i = 1; i <= 200; ++i) selection.entities.emplace_back(i);
  EXPECT_TRUE(value_of(group_of(selection), "Entities").ends_with("; 80; \u2026 +72"));

  ViewRepSectionDefinition definition;
  definition.flags = {1, -2};
  definition.depth = 0.5;
  EXPECT_EQ(value_of(group_of(definition), "Flags"), "[1, -2]");
  EXPECT_EQ(value_of(group_of(definition), "Depth"), "0.50000000");

  ViewRep rep;
  rep.name = "Front";
  rep.related = {Handle{0x10}, Handle{}};
  // Negative parts print by their bits, at the width of their field: the first -1 gives FFFFFFFF
  // and the second gives FFFF, with no minus sign.
  rep.source_guid = {static_cast<std::int32_t>(0xFFFFFFFFu), -1, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
  const ObjectPropertyGroup r = group_of(rep);
  EXPECT_EQ(r.title, "View Representation \u00b7 Front");
  EXPECT_TRUE(value_of(r, "Actions / Parent").starts_with("mode 0; action None; "));
  EXPECT_TRUE(value_of(r, "Tail / Block Path").ends_with("entries 0"));
  EXPECT_TRUE(value_of(r, "References").starts_with("related [\"10\", \"None\"]; source manager None; "));
  EXPECT_TRUE(value_of(r, "Source").ends_with("guid FFFFFFFF-FFFF-0000-[1, 2, 3, 4, 5, 6, 7, 8]"));
  rep.action = Handle{0x77};
  // The row counts the entries of the path, so two default entries are enough to move it from
  // "entries 0" to "entries 2".
  rep.block_path = BlockPath{"p", 0, {BlockPathEntry{}, BlockPathEntry{}}};
  EXPECT_TRUE(value_of(group_of(rep), "Actions / Parent").starts_with("mode 0; action 77; "));
  EXPECT_TRUE(value_of(group_of(rep), "Tail / Block Path").ends_with("entries 2"));
}

}  // namespace
}  // namespace vorn::scene
