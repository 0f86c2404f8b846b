// The groups of single records where the format asks for something particular: version gates,
// numbers the writer works out, groups that are left out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "object_test_support.hpp"

namespace zaruziru {
namespace {

using objects_test::after;
using objects_test::Pairs;
using objects_test::trimmed;

using objects_test::kRoot;

// The record of the object, as trimmed ASCII pairs, written in the version.
template <class T>
Pairs record_of(T object, CadVersion version = CadVersion::AC1032, Document* document = nullptr) {
  // The local document stands in when the caller passes none. A caller passes its own when the
  // record depends on other things in that document, such as its linetypes or a material. That
  // document is changed for good: it takes the version and keeps the object.
  Document local = Document::with_version(version);
  Document& d = document ? *document : local;
  d.version = version;
  // Only null handles are filled in, so a test that sets a handle or owner beforehand finds
  // exactly that value in the record.
  if (object.handle.is_null()) object.handle = d.allocate_handle();
  if (object.owner_handle.is_null()) object.owner_handle = kRoot;
  // The handle is copied out first because the object is moved from on the next line.
  const Handle h = object.handle;
  d.insert_object(std::move(object));
  return trimmed(objects_test::record_with_handle(objects_test::written_objects(d), h.to_hex()));
}

using writer_test::codes_of;
using writer_test::has;
using writer_test::values_of;

// Covers the numbers a multiline style turns into: combined flag bits, an angle in degrees, and
// the index that goes out in group 62 for each kind of colour.
TEST(DxfObjectRecords, MultilineStyle) {
  MLineStyle style("S");
  style.flags = 1 | 64 | 1024;
  style.fill_color = Color::rgb(1, 2, 3);
  style.start_angle = std::numbers::pi / 2;
  const Pairs bare = record_of(style);
  // 1 + 64 + 1024 = 1089, so the flag bits go out unchanged as one decimal number.
  EXPECT_EQ(values_of(bare, 70), std::vector<std::string>{"1089"});
  // The fill is a true colour, which has no index of its own here, so group 62 holds 256.
  EXPECT_EQ(values_of(bare, 62), std::vector<std::string>{"256"});
  // The model keeps radians and the file takes degrees: pi / 2 becomes 90.0.
  EXPECT_EQ(values_of(bare, 51), std::vector<std::string>{"90.0"});
  // The element count in group 71 is written even when it is 0, and with no elements nothing
  // follows it.
  EXPECT_EQ(bare.back(), (std::pair<int, std::string>{71, "0"}));
  style.elements = {{"BYLAYER", 0.5, Color::none()}, {"DOT", -0.5, Color::by_block()}};
  // The fill comes first with 256, then one 62 per element: 257 for no colour and 0 for by block.
  EXPECT_EQ(values_of(record_of(style), 62), (std::vector<std::string>{"256", "257", "0"}));
}

// The style itself names no leader linetype, so the writer looks up ByLayer in the document. That
// is why this test passes its own documents to record_of.
TEST(DxfObjectRecords, MultileaderStyleLinetypeAndWeight) {
  MultiLeaderStyle style("S");
  style.leader_line_weight = LineWeight::default_weight();
  Document d;
  const Handle bylayer = d.linetypes.get("ByLayer")->handle;
  const Pairs with_bylayer = record_of(style, CadVersion::AC1032, &d);
  EXPECT_EQ(values_of(with_bylayer, 340), std::vector<std::string>{bylayer.to_hex()});
  // The default line weight goes out as its negative code, -3, in group 92.
  EXPECT_EQ(values_of(with_bylayer, 92), std::vector<std::string>{"-3"});
  EXPECT_FALSE(has(with_bylayer, 179));
  Document without;
  // With the linetype table empty there is no ByLayer handle to fall back on, and group 340 is
  // dropped rather than written as 0.
  without.linetypes.clear();
  EXPECT_FALSE(has(record_of(style, CadVersion::AC1032, &without), 340));
  // An optional handle that is set is written even when it is 0.
  style.arrowhead_handle = Handle{};
  // Unlike the linetype above, this optional holds a value, and that value is the null handle, so
  // 341 appears with 0.
  EXPECT_EQ(values_of(record_of(style), 341), std::vector<std::string>{"0"});
}

// Each border gets a setting of its own, so that a group written for the wrong border shows up as
// a wrong value.
TEST(DxfObjectRecords, TableStyleColours) {
  TableStyle style("S");
  style.data_cells.text_color = Color::rgb(0, 1, 2);
  style.data_cells.borders[TableCellStyle::Left].color = Color::rgb(3, 4, 5);
  style.data_cells.borders[TableCellStyle::Top].hidden = true;
  style.data_cells.borders[TableCellStyle::Bottom].line_weight = LineWeight::by_layer();
  const Pairs record = record_of(style);
  // Cutting the record after the 281 flag leaves the cell formats, and the data cells are the
  // first of them. That is why front() below reads the data cells' value.
  const Pairs data = after(record, 281, "0");
  // Left is the fourth border group: 277, 287, 67, then its true colour at once.
  const Pairs left = after(data, 277, std::to_string(style.data_cells.borders[TableCellStyle::Left].line_weight.to_number()));
  // The indexing below needs three pairs; a shorter list has to end the test here instead of being
  // read past its end.
  ASSERT_GE(left.size(), 3u);
  EXPECT_EQ(left[1], (std::pair<int, std::string>{67, "7"}));
  // A true colour is packed as red * 65536 + green * 256 + blue, here 196608 + 1024 + 5 = 197637.
  EXPECT_EQ(left[2], (std::pair<int, std::string>{425, std::to_string(3 * 65536 + 4 * 256 + 5)}));
  // The text colour needs two groups: index 7 in 62, then the true colour in 420, where (0, 1, 2)
  // packs to 1 * 256 + 2 = 258.
  EXPECT_EQ(values_of(data, 62).front(), "7");
  EXPECT_EQ(values_of(data, 420).front(), "258");
  EXPECT_EQ(values_of(data, 284).front(), "0");  // the top border is hidden
  // By layer goes out as the code -1, in the weight group of the bottom border.
  EXPECT_EQ(values_of(data, 276).front(), "-1");
  // The extended data appears only for an annotative style. Once the flag is set, its closing
  // brace is the last pair of the record.
  EXPECT_FALSE(has(record, 1001));
  style.annotative = true;
  EXPECT_EQ(record_of(style).back(), (std::pair<int, std::string>{1002, "}"}));
}

// The writer has three layouts for one style: 58 properties for AC1032, 28 for AC1024, and for
// AC1018 a fixed list of groups with no 176 at all.
TEST(DxfObjectRecords, VisualStyleLayoutsByVersion) {
  VisualStyle style;
  // The value 2 makes the lighting model easy to recognise in group 71 below.
  style.face_lighting_model = 2;
  const Pairs current = record_of(style, CadVersion::AC1032);
  // Group 70 occurs twice: the style type, then the number of properties. The second must agree
  // with the count of 176 groups, which is checked next.
  EXPECT_EQ(values_of(current, 70), (std::vector<std::string>{"0", "58"}));
  EXPECT_EQ(values_of(current, 176).size(), 58u);
  EXPECT_EQ(values_of(current, 1), std::vector<std::string>{"strokes_ogs.tif"});
  const Pairs ac1024 = record_of(style, CadVersion::AC1024);
  // Each of the 28 properties carries its own 176, and each of them is 1.
  EXPECT_EQ(values_of(ac1024, 176), std::vector<std::string>(28, "1"));
  EXPECT_EQ(values_of(ac1024, 71), std::vector<std::string>{"2"});
  const Pairs older = record_of(style, CadVersion::AC1018);
  EXPECT_FALSE(has(older, 176));
  const auto codes = codes_of(after(older, 70, "0"));
  // The iterator ranges below take 15 codes from the front and 7 from the back, so the length has
  // to be right before they are formed.
  ASSERT_EQ(codes.size(), 31u);
  // In the order of real files: the face settings before 74 and 91, 175 after 75, 45 after 291.
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 15),
            (std::vector<int>{71, 72, 73, 90, 40, 41, 63, 74, 91, 64, 65, 75, 175, 42, 92}));
  // Together with the 15 codes above this fixes 22 of the 31; the nine in the middle are covered
  // by the count only.
  EXPECT_EQ(std::vector<int>(codes.end() - 7, codes.end()), (std::vector<int>{290, 174, 93, 44, 173, 291, 45}));
  EXPECT_EQ(values_of(older, 174), std::vector<std::string>{"0"});
  EXPECT_EQ(values_of(older, 45), std::vector<std::string>{"0.0"});
  // A true colour goes out as its nearest index, then the colour itself.
  style.properties = build_visual_style_properties(style);
  // The property is overwritten in the list just built from the style, so the writer has to take
  // the colour from the list and not from the style's fields.
  style.properties[6].value = VisualStylePropertyValue{Color::rgb(255, 0, 0)};
  const Pairs rgb = record_of(style, CadVersion::AC1024);
  EXPECT_EQ(after(rgb, 41, "30.0")[1], (std::pair<int, std::string>{63, "1"}));
  // Pure red packs to 255 * 65536 = 16711680; its nearest index, 1, stands just before it.
  EXPECT_EQ(after(rgb, 41, "30.0")[2], (std::pair<int, std::string>{420, "16711680"}));
}

// Covers what a material leaves out at its defaults, how a real number is forced into an integer
// group, and which groups follow each map source.
TEST(DxfObjectRecords, MaterialRules) {
  Material m;
  m.name = "M";
  const Pairs plain = record_of(m);
  // With the advanced values at their defaults the record stops at 282, and the empty description
  // writes no group 2.
  EXPECT_EQ(plain.back().first, 282);
  EXPECT_FALSE(has(plain, 2));
  struct Illumination {
    double value;
    const char* rounded;
  };
  // Halves round away from zero: 2.5 gives 3, where truncation or rounding to even would give 2.
  // Values too large for 32 bits stop at 2147483647, and a value that is not a number becomes 0,
  // because group 90 has to hold a valid integer.
  for (const Illumination& c : {Illumination{2.5, "3"}, Illumination{-2.5, "-3"}, Illumination{1e300, "2147483647"},
                                Illumination{std::numeric_limits<double>::quiet_NaN(), "0"}}) {
    m.self_illumination = c.value;
    EXPECT_EQ(values_of(record_of(m), 90).front(), c.rounded) << c.value;
  }
  // The loop leaves a value that is not a number in the material, so it is reset before the map
  // tests reuse the object.
  m.self_illumination = 0.0;
  m.diffuse_map.source = 2;
  const Pairs generated = after(record_of(m), 72, "2");
  // Source 2 is a generated map. None is set here, so the writer supplies a full group of defaults
  // instead of leaving a gap after 72.
  EXPECT_EQ(Pairs(generated.begin(), generated.begin() + 5),
            (Pairs{{277, "0"}, {278, "0"}, {460, "1.0"}, {279, "0"}, {461, "1.0"}}));
  m.diffuse_map.source = 1;
  // Source 1 is an image file. Its name goes out in group 3 even when it is empty.
  EXPECT_EQ(after(record_of(m), 72, "1").front(), (std::pair<int, std::string>{3, ""}));
  m.diffuse_map.source = 0;
  // Setting this one flag brings out the whole advanced tail. Values still at their default, such
  // as 460 with 1.0, are then written too, and the record ends at 273 instead of 282.
  m.advanced_flag_290 = true;
  const Pairs advanced = record_of(m);
  EXPECT_EQ(after(advanced, 282, "0").front(), (std::pair<int, std::string>{460, "1.0"}));
  EXPECT_EQ(advanced.back(), (std::pair<int, std::string>{273, "0"}));
}

// Generator tables nest as deep as the document holds them without using up the stack.
TEST(DxfObjectRecords, DeepGeneratorTablesAreWrittenWhole) {
  // Deep enough that one function call per level would be likely to exhaust the stack.
  constexpr int kDepth = 100000;
  // The innermost map is the only one that holds a number; the loop below wraps a table with one
  // entry around it at each step.
  auto map = std::make_optional<ProceduralMap>();
  map->kind = 2;
  map->value.value = 1.0;
  for (int i = 0; i < kDepth; ++i) {
    ProceduralMap outer;
    outer.kind = 2;
    ProceduralTable table;
    // Moving the map built so far keeps each step constant in cost. A copy would walk all levels
    // below it, and do so recursively.
    table.push_back(ProceduralEntry{"level", std::move(*map)});
    outer.value.value = std::move(table);
    *map = std::move(outer);
  }
  Document d;
  Material m;
  m.handle = d.allocate_handle();
  m.owner_handle = kRoot;
  m.bump_map.source = 2;
  const Handle h = m.handle;
  // record_of does not fit here: it destroys its own document before it returns, and that would
  // run the recursive destructor. The material goes in without its tables, which are moved into
  // the stored object afterwards.
  Material& stored = d.insert_object(std::move(m));
  stored.bump_map.procedural = std::move(map);
  const Pairs record = trimmed(objects_test::record_with_handle(objects_test::written_objects(d), h.to_hex()));
  // There is one 300 and one 292 per level, and a single 469 for the number at the bottom, so no
  // level is lost or written twice. These checks are EXPECT and not ASSERT, because an early
  // return would skip the dismantling below.
  EXPECT_EQ(values_of(record, 300).size(), static_cast<std::size_t>(kDepth));
  EXPECT_EQ(values_of(record, 292).size(), static_cast<std::size_t>(kDepth));
  EXPECT_EQ(values_of(record, 469), std::vector<std::string>{"1.0"});
  // The model's own destructor goes down the tables recursively: take them apart level by level.
  std::optional<ProceduralMap> level = std::move(stored.bump_map.procedural);
  while (level) {
    auto* table = std::get_if<ProceduralTable>(&level->value.value);
    // The innermost map holds a number and not a table, so get_if gives null and the loop ends
    // there.
    if (!table || table->empty()) break;
    // The inner map has to leave its parent before level is assigned: the assignment destroys the
    // parent, and with it anything still inside. What the parent then holds is an emptied entry,
    // so its destructor goes down one level only.
    ProceduralMap inner = std::move(table->front().value);
    level = std::move(inner);
  }
}

// Each comparison takes everything after the subclass marker, so an extra group would fail the
// test as well as a missing one.
TEST(DxfObjectRecords, ImageAndColourObjects) {
  ImageDefinition image;
  image.size_pixels = {1024, 768};
  const Pairs def = record_of(image);
  // Pixel counts go out as real numbers, width in 10 and height in 20.
  EXPECT_EQ(values_of(def, 10), std::vector<std::string>{"1024.0"});
  EXPECT_EQ(values_of(def, 20), std::vector<std::string>{"768.0"});
  ImageDefinitionReactor reactor;
  reactor.image_handle = Handle{0x1F};
  const Pairs r = record_of(reactor);
  // 90 is the class version, 2 unless the object says otherwise, and 330 is the image in
  // hexadecimal.
  EXPECT_EQ(after(r, 100, "AcDbRasterImageDefReactor"), (Pairs{{90, "2"}, {330, "1F"}}));
  // A reactor read with another class version writes it back.
  reactor.class_version = 1;
  EXPECT_EQ(after(record_of(reactor), 100, "AcDbRasterImageDefReactor"), (Pairs{{90, "1"}, {330, "1F"}}));
  // A reactor that holds its image as its owner only (as a DWG or DXF read keeps it) names it again.
  ImageDefinitionReactor owned;
  // record_of replaces only a null owner, so 2A survives and can turn up in the body.
  owned.owner_handle = Handle{0x2A};
  EXPECT_EQ(after(record_of(owned), 100, "AcDbRasterImageDefReactor"), (Pairs{{90, "2"}, {330, "2A"}}));
  BookColor color;
  color.book_name = "Book";
  // A colour with only a book name writes that name and nothing for the parts that are unset.
  EXPECT_EQ(after(record_of(color), 100, "AcDbColor"), (Pairs{{2, "Book"}}));
}

// Each clip plane has a flag, and its distance follows only when the plane is set: 72 is 1 with a
// 40 behind it, while 73 is 0 and 41 is missing.
TEST(DxfObjectRecords, SpatialFilterClipping) {
  SpatialFilter f;
  f.front_clip = 2.0;
  const Pairs record = record_of(f);
  const Pairs clip = after(record, 71, "1");
  EXPECT_EQ(Pairs(clip.begin(), clip.begin() + 3), (Pairs{{72, "1"}, {40, "2.0"}, {73, "0"}}));
  EXPECT_FALSE(has(record, 41));
  // Group 40 serves two purposes: one front clip distance plus two matrices of 12 numbers each
  // gives 25.
  EXPECT_EQ(values_of(record, 40).size(), 25u);
  // A filter without boundary points still writes their count, 0.
  EXPECT_EQ(values_of(record, 70), std::vector<std::string>{"0"});
}

// The size goes out in bits, but the data is cut into chunks of at most 127 bytes, so the number
// of chunks follows from the bits rounded up to whole bytes.
TEST(DxfObjectRecords, ProxyDataChunksAndVersions) {
  struct Case {
    std::uint32_t bits;
    std::vector<std::size_t> chunks;
  };
  // 2040 bits are 255 bytes, cut into 127 + 127 + 1. 1001 bits need 126 bytes, since the one bit
  // left over takes a byte of its own. Zero bits give a 93 of 0 and no 310.
  for (const Case& c : {Case{1000, {125}}, Case{2040, {127, 127, 1}}, Case{1001, {126}}, Case{0, {}}}) {
    ProxyObject proxy;
    proxy.data = split_binary_chunks(std::vector<std::uint8_t>((c.bits + 7) / 8, 0x11), c.bits, 1);
    const Pairs record = record_of(proxy);
    EXPECT_EQ(values_of(record, 93), std::vector<std::string>{std::to_string(c.bits)});
    std::vector<std::size_t> sizes;
    // A chunk is text with two hexadecimal digits per byte, hence the division by 2.
    for (const std::string& chunk : values_of(record, 310)) sizes.push_back(chunk.size() / 2);
    EXPECT_EQ(sizes, c.chunks) << c.bits;
    EXPECT_FALSE(has(record, 94));
  }
  ProxyObject proxy;
  proxy.drawing_version = 31;
  proxy.maintenance_version = 8;
  proxy.object_references = {{kRoot, ReferenceKind::HardOwner}};
  const Pairs old = record_of(proxy, CadVersion::AC1027);
  // Up to AC1027 both versions share one number, the maintenance version in the upper 16 bits: 31
  // + 8 * 65536 = 524319.
  EXPECT_EQ(values_of(old, 95), std::vector<std::string>{std::to_string(31 + 8 * 65536)});
  // In this version a 94 of 0 ends the record, even after an object reference. The AC1032 records
  // in the loop above have none.
  EXPECT_EQ(old.back(), (std::pair<int, std::string>{94, "0"}));
  // AC1032 files (2018/Constraints.dxf) give the application class, then the two version groups
  // in place of 95.
  const Pairs current = record_of(proxy, CadVersion::AC1032);
  EXPECT_EQ(values_of(current, 91), std::vector<std::string>{"0"});
  EXPECT_FALSE(has(current, 95));
  EXPECT_EQ(values_of(current, 71), std::vector<std::string>{"31"});
  EXPECT_EQ(values_of(current, 97), std::vector<std::string>{"8"});
}

// An object of a registered class that the writer has only as typed values goes out as a proxy
// record in both versions.
TEST(DxfObjectRecords, RegisteredClassObjectAsProxy) {
  UnknownObject typed;
  typed.form = UnknownObjectForm::Typed;
  typed.type_name = "ACME_OBJECT";
  typed.class_name = "AcmeObject";
  // 280 characters are more than the 254 bytes two chunks can hold, so at least three are needed.
  typed.values = {RegisteredClassEntry{"AcmeObject", 1, std::string(280, 'x')}};
  for (CadVersion version : {CadVersion::AC1027, CadVersion::AC1032}) {
    const Pairs record = record_of(typed, version);
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.front().second, "ACAD_PROXY_OBJECT");
    EXPECT_EQ(values_of(record, 90), std::vector<std::string>{"499"});
    // Group 91 is tied to the older version here, the opposite of the ProxyObject test, where
    // AC1032 has the 91.
    EXPECT_EQ(has(record, 91), version == CadVersion::AC1027);
    const auto chunks = values_of(record, 310);
    ASSERT_GE(chunks.size(), 3u);
    // Every chunk but the last has to be full: 127 bytes are 254 digits.
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].size(), 254u);
    // This form leaves out 94 in AC1027 too, where a ProxyObject ends with it.
    EXPECT_FALSE(has(record, 94));
  }
}

// Group 4 holds the format string directly after the field code, and only in versions before
// AC1021. The two counts are written although they are 0.
TEST(DxfObjectRecords, FieldFormatStringBeforeAc1021) {
  Field field;
  field.format = "%fmt";
  const Pairs ac1018 = record_of(field, CadVersion::AC1018);
  EXPECT_EQ(after(ac1018, 2, "")[0], (std::pair<int, std::string>{4, "%fmt"}));
  EXPECT_EQ(values_of(ac1018, 90).front(), "0");
  EXPECT_EQ(values_of(ac1018, 97).front(), "0");
  EXPECT_FALSE(has(record_of(field, CadVersion::AC1021), 4));
}

// The object's own version decides the layout here, not the version of the drawing, which is
// AC1032 in both halves.
TEST(DxfObjectRecords, GeoDataByVersion) {
  GeoData g;
  g.version = 2;
  const Pairs two = record_of(g);
  EXPECT_EQ(values_of(two, 93), std::vector<std::string>{"0"});
  EXPECT_EQ(values_of(two, 96), std::vector<std::string>{"0"});
  EXPECT_FALSE(has(two, 303));
  EXPECT_FALSE(has(two, 3));
  // One 330 is the owner in the head, the other belongs to the body.
  EXPECT_EQ(values_of(two, 330).size(), 2u);
  g.version = 1;
  g.user_scale_factor = 0.5;
  const Pairs one = record_of(g);
  EXPECT_EQ(values_of(one, 303), std::vector<std::string>{""});
  // Version 1 writes the user scale factor twice under the same code.
  EXPECT_EQ(values_of(one, 141), (std::vector<std::string>{"0.5", "0.5"}));
  // The older layout closes with a block of its own, and this marker is the last pair.
  EXPECT_EQ(one.back(), (std::pair<int, std::string>{4, "CIVIL3D_DATA_END"}));
}

TEST(DxfObjectRecords, LayoutAndPlotSettingsFlags) {
  struct Case {
    const char* name;
    std::uint32_t raw;
    const char* written;
  };
  // Only the exact name Model adds 1024. Group 70 is a signed 16-bit number: 65792 is 65536 + 256
  // and keeps 256, while 32768 has just the top bit set and reads as -32768.
  for (const Case& c : {Case{"Model", 0, "1024"}, Case{"MODEL", 0, "0"}, Case{"Sheet", 65792, "256"},
                        Case{"Sheet", 32768, "-32768"}}) {
    Layout layout(c.name);
    layout.plot.plot_flags = PlotFlags::from_value(c.raw);
    const Pairs record = record_of(layout);
    // A layout has a second 70 in its own subclass, so the search starts at the plot settings
    // marker and takes the first.
    EXPECT_EQ(values_of(after(record, 100, "AcDbPlotSettings"), 70).front(), c.written) << c.name << " " << c.raw;
    // Handles that are not set are left out instead of being written as 0.
    EXPECT_FALSE(has(record, 331) || has(record, 345) || has(record, 346) || has(record, 333));
  }
  PlotSettings settings("Model");
  settings.plot.shade_plot_resolution = 200;
  const Pairs record = record_of(settings);
  // The same name on a PlotSettings object adds no 1024; that rule belongs to layouts.
  EXPECT_EQ(values_of(record, 70), std::vector<std::string>{"0"});
  EXPECT_EQ(values_of(record, 77), std::vector<std::string>{"200"});
}

// An XRecord stored as advmaterial in a material's extension dictionary repeats that material's
// advanced values. The writer takes them from the material, so the two cannot disagree.
TEST(DxfObjectRecords, XRecordValuesAndTheMaterialRule) {
  Document d;
  Material material;
  material.handle = d.allocate_handle();
  material.owner_handle = kRoot;
  material.advanced_real_460 = 0.5;
  Dictionary xdictionary;
  // Handles are fixed by hand because the objects refer to each other: the material to its
  // dictionary, the dictionary to the record, and each back to its owner.
  xdictionary.handle = d.allocate_handle();
  xdictionary.owner_handle = material.handle;
  material.xdictionary_handle = xdictionary.handle;
  XRecord record;
  record.handle = d.allocate_handle();
  record.owner_handle = xdictionary.handle;
  // Three cases in one list: text with a line break, a point that needs three groups, and a 460
  // that contradicts the material.
  record.values = {GroupValue{1, std::string("a\nb")}, GroupValue{10, Vector3{1, 2, 3}}, GroupValue{460, 100.0}};
  xdictionary.add_entry("advmaterial", record.handle);
  d.insert_object(material);
  d.insert_object(xdictionary);
  // The record joins the same document, since the writer can reach the material only through the
  // owners stored there.
  const Pairs pairs = record_of(record, CadVersion::AC1032, &d);
  const Pairs values = after(pairs, 280, "0");
  ASSERT_GE(values.size(), 5u);
  EXPECT_EQ(values[0], (std::pair<int, std::string>{1, "a^Jb"}));
  EXPECT_EQ(Pairs(values.begin() + 1, values.begin() + 4), (Pairs{{10, "1.0"}, {20, "2.0"}, {30, "3.0"}}));
  // The material's 0.5 wins over the stored 100.0 and goes out as a percentage, 50.0.
  EXPECT_EQ(values[4], (std::pair<int, std::string>{460, "50.0"}));
  // Neither 290 nor 273 is among the stored values; the writer adds the advanced groups the record
  // lacks.
  EXPECT_EQ(values_of(values, 290), std::vector<std::string>{"0"});
  EXPECT_EQ(values.back(), (std::pair<int, std::string>{273, "0"}));
}

TEST(DxfObjectRecords, GroupAndScaleEndings) {
  Group group;
  // With no members there are no handles after 71, so it is the last group.
  EXPECT_EQ(record_of(group).back().first, 71);
  Scale scale("1:1", 1.0, 1.0);
  const Pairs record = record_of(scale);
  // Drawings of other programs hold a 70 on every scale; it is kept and written after the subclass.
  EXPECT_EQ(values_of(record, 70), std::vector<std::string>{"0"});
  EXPECT_EQ(record.back(), (std::pair<int, std::string>{290, "1"}));
}

// Each kind of context data has its own body, and the last group of the record shows where that
// body stops.
TEST(DxfObjectRecords, ContextDataBodies) {
  ObjectContextData dimension;
  dimension.context_kind = ContextDataKind::AlignedDimension;
  DimensionContextData d;
  d.text_location = {1, 2};
  // The sub kind picks the class name: the record is named for an ordinate dimension although the
  // context kind says aligned.
  d.sub_kind = DimensionContextKind::Ordinate;
  dimension.data = d;
  const Pairs dim = record_of(dimension);
  EXPECT_EQ(dim.front().second, "ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS");
  // The text location has two coordinates in the model, but the point is written with three, the
  // last one 0.0.
  EXPECT_EQ(after(dim, 20, "2.0").front(), (std::pair<int, std::string>{30, "0.0"}));
  EXPECT_TRUE(has(dim, 12));

  ObjectContextData text;
  text.context_kind = ContextDataKind::MText;
  MTextContextData m;
  text.data = m;
  // Without columns, 71 is 0 and nothing follows it.
  EXPECT_EQ(record_of(text).back(), (std::pair<int, std::string>{71, "0"}));
  m.columns = ContextTextColumns{1, 2, 1.0, 0.5, false, false, {}};
  text.data = m;
  EXPECT_EQ(record_of(text).back().first, 74);
  // Column type 2 carries a list of heights, and each of the three gets its own 46.
  m.columns = ContextTextColumns{2, 3, 1.0, 0.5, false, false, {1.0, 2.0, 3.0}};
  text.data = m;
  EXPECT_EQ(values_of(record_of(text), 46).size(), 3u);

  ObjectContextData attribute;
  attribute.context_kind = ContextDataKind::MTextAttribute;
  MTextAttributeContextData a;
  // The flag decides, not the optional: text is set below, yet 290 is 0 and the record ends there.
  a.has_mtext = false;
  a.mtext = EmbeddedMTextContext{};
  attribute.data = a;
  EXPECT_EQ(record_of(attribute).back(), (std::pair<int, std::string>{290, "0"}));

  ObjectContextData scale;
  scale.context_kind = ContextDataKind::AnnotScale;
  const Pairs bare = record_of(scale);
  EXPECT_EQ(bare.back().first, 340);
  EXPECT_FALSE(has(bare, 102));
}

// The same object is written in four versions; 271 and 272 start with AC1024, and 295 with AC1027.
TEST(DxfObjectRecords, MultileaderContextByVersion) {
  ObjectContextData o;
  o.context_kind = ContextDataKind::MLeader;
  MLeaderContext c;
  c.has_text = true;
  c.text_contents = "two\nlines";
  c.leaders = {MLeaderBranch{}};
  c.leaders[0].lines = {MLeaderLine{}};
  o.data = c;
  struct Case {
    CadVersion version;
    bool has_271_to_273;
    bool has_295;
  };
  for (const Case& v : {Case{CadVersion::AC1021, false, false}, Case{CadVersion::AC1024, true, false},
                        Case{CadVersion::AC1027, true, true}, Case{CadVersion::AC1032, true, true}}) {
    const Pairs record = record_of(o, v.version);
    EXPECT_EQ(has(record, 271), v.has_271_to_273);
    EXPECT_EQ(has(record, 272), v.has_271_to_273);
    EXPECT_EQ(has(record, 295), v.has_295);
    // A line break in the text becomes the formatting code \P. Group 304 also opens each leader
    // line, so the text is the first 304 and not the only one.
    EXPECT_EQ(values_of(record, 304).front(), "two\\Plines");
    const Pairs line = after(record, 304, "LEADER_LINE{");
    // A leader line with no linetype or arrowhead of its own leaves those handles out.
    EXPECT_FALSE(has(line, 340) || has(line, 341));
    EXPECT_EQ(values_of(record, 171).back(), "-1");
  }
}

// A missing format still needs a complete block, whose style kind depends on where it stands: 4
// for the table, 3 for a column, 2 for a row and 1 for a cell.
TEST(DxfObjectRecords, TableContentFormats) {
  TableContent empty;
  const Pairs record = record_of(empty);
  EXPECT_EQ(values_of(after(record, 100, "AcDbLinkedTableData"), 90).front(), "0");
  // The closing table style handle is written as 0 when there is none.
  EXPECT_EQ(after(record, 100, "AcDbTableContent"), (Pairs{{340, "0"}}));
  const Pairs table_format = after(record, 1, "TABLEFORMAT_BEGIN");
  EXPECT_EQ(Pairs(table_format.begin(), table_format.begin() + 3),
            (Pairs{{90, "4"}, {170, "0"}, {309, "TABLEFORMAT_END"}}));

  TableContent content;
  TableColumn column;
  TableRow row;
  TableCell cell;
  CellContent value;
  value.kind = 0;
  // The parts are built from the inside out because each list stores a copy. A later change to
  // value does not reach the table until it is assigned again.
  cell.contents = {value};
  row.cells = {cell};
  content.table.columns = {column};
  content.table.rows = {row};
  TableFormatData format;
  // 5 is 1 + 4, two edges, so two borders are expected below.
  format.edge_flags = 5;
  content.table.table_format = format;
  const Pairs full = record_of(content);
  // After the marker: the block's name, TABLEFORMAT_BEGIN, then the style kind.
  const auto fallback = [&](const char* marker) { return after(full, 1, marker).at(2); };
  EXPECT_EQ(fallback("FORMATTEDTABLEDATACOLUMN_BEGIN"), (std::pair<int, std::string>{90, "3"}));
  EXPECT_EQ(fallback("FORMATTEDTABLEDATAROW_BEGIN"), (std::pair<int, std::string>{90, "2"}));
  EXPECT_EQ(fallback("FORMATTEDTABLEDATACELL_BEGIN"), (std::pair<int, std::string>{90, "1"}));
  EXPECT_EQ(after(full, 1, "FORMATTEDCELLCONTENT_BEGIN").front(), (std::pair<int, std::string>{170, "0"}));
  // The cell has no geometry at all.
  const Pairs cell_part = after(full, 1, "TABLECELL_BEGIN");
  EXPECT_EQ(Pairs(cell_part.begin(), cell_part.begin() + 3), (Pairs{{90, "0"}, {91, "0"}, {309, "TABLECELL_END"}}));
  const Pairs table = after(full, 300, "TABLEFORMAT");
  // The search stops at the end of this block, since later formats may write a 95 of their own.
  EXPECT_EQ(values_of(Pairs(table.begin(), std::find(table.begin(), table.end(),
                                                      std::pair<int, std::string>{309, "TABLEFORMAT_END"})),
                      95),
            (std::vector<std::string>{"1", "4"}));
  // A content format with only a name names its text style by name; one with nothing writes 340 0.
  value.kind = 1;
  value.format.name = "Standard";
  // The changed content replaces the copy made earlier.
  content.table.rows[0].cells[0].contents = {value};
  const Pairs named = record_of(content);
  EXPECT_EQ(after(named, 1, "FORMATTEDCELLCONTENT_BEGIN").front(), (std::pair<int, std::string>{170, "1"}));
  EXPECT_EQ(values_of(after(named, 1, "FORMATTEDCELLCONTENT_BEGIN"), 7).front(), "Standard");
}

// These records share one type, and record_kind alone selects the body.
TEST(DxfObjectRecords, SmallClassObjectBodies) {
  DatabaseRecord dummy;
  dummy.record_kind = DatabaseRecordKind::Dummy;
  const Pairs d = record_of(dummy);
  // A dummy has no body at all: name, handle and owner are the whole record.
  EXPECT_EQ(codes_of(d), (std::vector<int>{0, 5, 330}));
  DatabaseRecord pointer;
  pointer.record_kind = DatabaseRecordKind::ObjectPtr;
  EXPECT_EQ(record_of(pointer).back(), (std::pair<int, std::string>{100, "CAseDLPNTableRecord"}));
  DatabaseRecord index;
  index.record_kind = DatabaseRecordKind::Index;
  index.julian_day = 2451545;
  index.milliseconds = 43200000;
  // Day and time become one number: 43200000 of the 86400000 milliseconds in a day are 0.5.
  EXPECT_EQ(record_of(index).back(), (std::pair<int, std::string>{40, "2451545.5"}));
  DatabaseRecord layers;
  layers.record_kind = DatabaseRecordKind::LayerIndex;
  layers.layer_entries = {{"0", Handle{0x1F}, 2}};
  // The first 90 belongs to the time stamp in front; the second is the entry's object count, after
  // the layer name and handle.
  EXPECT_EQ(after(record_of(layers), 100, "AcDbLayerIndex"), (Pairs{{90, "0"}, {8, "0"}, {360, "1F"}, {90, "2"}}));
  DatabaseRecord styles;
  styles.record_kind = DatabaseRecordKind::CellStyleMap;
  MapCellStyle style;
  style.data_flags = 1;
  style.background_color = Color::rgb(0, 0, 255);
  for (int i = 0; i < 8; ++i) {
    MapGridFormat grid;
    // The edges come out as 1, 2, 0, 8, 1, 2, 4, 8, so there are more formats than are written,
    // and the third has no edge.
    grid.edge = i == 2 ? 0 : 1 << (i % 4);
    style.grid_formats.push_back(grid);
  }
  styles.cell_styles = {style};
  const Pairs map = record_of(styles);
  EXPECT_EQ(values_of(map, 94).back(), "6");  // the first 94 is the content alignment
  // The count stops at 6. The third format is counted but writes no block, since its edge is 0,
  // which leaves five.
  EXPECT_EQ(values_of(map, 302).size(), 5u);
  EXPECT_EQ(after(map, 92, "0").front(), (std::pair<int, std::string>{62, "5"}));
  // Blue has index 5, and its true colour packs to 255.
  EXPECT_EQ(values_of(map, 420).front(), "255");
}

}  // namespace
}  // namespace zaruziru
