// Geographic data and the placeholder objects written as DWG and read back by our own reader.
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/objects/basic_objects.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "zaruziru/objects/visual_style.hpp"
#include "zaruziru/objects/xrecord.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/layout_objects.hpp"
#include "zaruziru/objects/material.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"
#include "../support/dwg_drawing_sections.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace small_object_records_test {

using test_support::write_and_read;

constexpr CadVersion kVersions[] = {CadVersion::AC1012, CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018,
                                    CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032};

std::string notes_of(const DwgWriteReport& report) {
  std::string out;
  for (const auto& n : report.notes.entries()) out += n.message + "\n";
  return out;
}

GeoData sample_geo_data(std::int32_t version) {
  GeoData g;
  g.version = version;
  g.coordinate_type = 2;
  g.design_point = {10.0, 20.0, 0.0};
  g.reference_point = {-71.5, 42.25, 3.0};
  g.horizontal_unit_scale = 0.5;
  g.horizontal_units = 6;
  g.vertical_unit_scale = 0.5;
  g.vertical_units = 6;
  g.up_direction = {0.0, 0.0, 1.0};
  g.north_direction = {0.0, 1.0};
  g.coordinate_system = "<xml>cs</xml>";
  g.geo_rss_tag = "rss";
  g.observation_from_tag = "from";
  g.observation_to_tag = "to";
  g.observation_coverage_tag = "cover";
  g.mesh_points = {GeoMeshPoint{{1.0, 2.0}, {3.0, 4.0}}, GeoMeshPoint{{5.0, 6.0}, {7.0, 8.0}}};
  g.mesh_faces = {{0, 1, 0}};
  if (version == 1) {
    g.text_303 = "a";
    g.text_304 = "b";
  } else {
    g.scale_estimation_method = 2;
    g.user_scale_factor = 1.25;
    g.sea_level_correction = true;
    g.sea_level_elevation = 12.0;
    g.coordinate_projection_radius = 6.4e6;
  }
  return g;
}

// Both layouts in every version that has the record: the object's own version picks the layout,
// not the file's. AC1015 and AC1018 files have no such record: the object is left out with a note.
TEST(GeoDataRecord, BothLayoutsComeBackInEveryVersion) {
  for (std::int32_t geo_version : {1, 3}) {
    for (CadVersion version : kVersions) {
      SCOPED_TRACE(fmt::format("{} geo version {}", code_text(version), geo_version));
      Document d = Document::with_version(version);
      GeoData g = sample_geo_data(geo_version);
      g.handle = d.allocate_handle();
      g.host_block = d.block_records.get("*Model_Space")->handle;
      const Handle h = g.handle;
      d.insert_object(std::make_shared<GeoData>(g));
      const auto r = write_and_read(d);
      test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
      if (version == CadVersion::AC1015 || version == CadVersion::AC1018) {
        EXPECT_NE(notes_of(r.report).find("GeoData objects have no record"), std::string::npos);
        EXPECT_EQ(r.document.get_object_as<GeoData>(h), nullptr);
        continue;
      }
      EXPECT_EQ(notes_of(r.report), "");
      const GeoData* back = r.document.get_object_as<GeoData>(h);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->version, g.version);
      EXPECT_EQ(back->host_block, g.host_block);
      EXPECT_EQ(back->coordinate_type, g.coordinate_type);
      EXPECT_EQ(back->design_point, g.design_point);
      EXPECT_EQ(back->reference_point, g.reference_point);
      EXPECT_EQ(back->horizontal_unit_scale, g.horizontal_unit_scale);
      EXPECT_EQ(back->horizontal_units, g.horizontal_units);
      EXPECT_EQ(back->vertical_unit_scale, g.vertical_unit_scale);
      EXPECT_EQ(back->vertical_units, g.vertical_units);
      EXPECT_EQ(back->up_direction, g.up_direction);
      EXPECT_NEAR(back->north_direction.x, g.north_direction.x, 1e-15);
      EXPECT_NEAR(back->north_direction.y, g.north_direction.y, 1e-15);
      EXPECT_EQ(back->coordinate_system, g.coordinate_system);
      EXPECT_EQ(back->geo_rss_tag, g.geo_rss_tag);
      EXPECT_EQ(back->text_303, g.text_303);
      EXPECT_EQ(back->text_304, g.text_304);
      EXPECT_EQ(back->observation_from_tag, g.observation_from_tag);
      EXPECT_EQ(back->observation_to_tag, g.observation_to_tag);
      EXPECT_EQ(back->observation_coverage_tag, g.observation_coverage_tag);
      EXPECT_EQ(back->scale_estimation_method, g.scale_estimation_method);
      EXPECT_EQ(back->user_scale_factor, g.user_scale_factor);
      EXPECT_EQ(back->sea_level_correction, g.sea_level_correction);
      EXPECT_EQ(back->sea_level_elevation, g.sea_level_elevation);
      EXPECT_EQ(back->coordinate_projection_radius, g.coordinate_projection_radius);
      EXPECT_EQ(back->mesh_points, g.mesh_points);
      EXPECT_EQ(back->mesh_faces, g.mesh_faces);
    }
  }
}

// A version 1 record's two points without a DXF group and its civil values come back.
TEST(GeoDataRecord, FirstLayoutPointsAndCivilValuesComeBack) {
  for (CadVersion version : {CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    GeoData g = sample_geo_data(1);
    g.handle = d.allocate_handle();
    g.host_block = d.block_records.get("*Model_Space")->handle;
    g.point_a = {1.5, 2.5, 3.5};
    g.scale_point_b = {1.0, 1.0, 1.0};
    g.has_civil_data = true;
    g.civil_292 = true;
    g.civil_14 = {1, 2};
    g.civil_15 = {3, 4};
    g.civil_93 = 7;
    g.civil_94 = -8;
    g.civil_293 = true;
    g.civil_16 = {5, 6};
    g.civil_17 = {7, 8};
    g.civil_flag = true;
    g.civil_54 = 0.25;
    g.civil_140 = 12.5;
    const Handle h = g.handle;
    d.insert_object(std::make_shared<GeoData>(g));
    const auto r = write_and_read(d);
    const GeoData* back = r.document.get_object_as<GeoData>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->point_a, g.point_a);
    EXPECT_EQ(back->scale_point_b, g.scale_point_b);
    EXPECT_TRUE(back->has_civil_data);
    EXPECT_TRUE(back->civil_292);
    EXPECT_EQ(back->civil_14, g.civil_14);
    EXPECT_EQ(back->civil_15, g.civil_15);
    EXPECT_EQ(back->civil_93, 7);
    EXPECT_EQ(back->civil_94, -8);
    EXPECT_TRUE(back->civil_293);
    EXPECT_EQ(back->civil_16, g.civil_16);
    EXPECT_EQ(back->civil_17, g.civil_17);
    EXPECT_TRUE(back->civil_flag);
    EXPECT_EQ(back->civil_54, 0.25);
    EXPECT_EQ(back->civil_140, 12.5);
  }
}

// The first layout stores north as an angle: east comes back as east.
TEST(GeoDataRecord, FirstLayoutNorthAsAnAngle) {
  Document d = Document::with_version(CadVersion::AC1032);
  GeoData g = sample_geo_data(1);
  g.north_direction = {1.0, 0.0};
  g.handle = d.allocate_handle();
  const Handle h = g.handle;
  d.insert_object(std::make_shared<GeoData>(g));
  const auto r = write_and_read(d);
  const GeoData* back = r.document.get_object_as<GeoData>(h);
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(back->north_direction.x, 1.0, 1e-15);
  EXPECT_NEAR(back->north_direction.y, 0.0, 1e-15);
}

// DUMMY and LONG_TRANSACTION have type codes of their own; OBJECT_PTR is numbered by its class.
TEST(PlaceholderObjectRecords, ComeBackAsTheirKindInEveryVersion) {
  constexpr DatabaseRecordKind kKinds[] = {DatabaseRecordKind::Dummy, DatabaseRecordKind::LongTransaction,
                                           DatabaseRecordKind::ObjectPtr};
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    std::vector<Handle> handles;
    for (DatabaseRecordKind kind : kKinds) {
      DatabaseRecord record;
      record.record_kind = kind;
      record.handle = d.allocate_handle();
      handles.push_back(record.handle);
      d.insert_object(std::make_shared<DatabaseRecord>(record));
    }
    const auto r = write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    EXPECT_EQ(notes_of(r.report), "");
    for (std::size_t i = 0; i < handles.size(); ++i) {
      const DatabaseRecord* back = r.document.get_object_as<DatabaseRecord>(handles[i]);
      ASSERT_NE(back, nullptr) << i;
      EXPECT_EQ(back->record_kind, kKinds[i]);
    }
    // Only OBJECT_PTR needs a class.
    EXPECT_EQ(r.document.classes.get("DUMMY"), nullptr);
    EXPECT_EQ(r.document.classes.get("LONG_TRANSACTION"), nullptr);
    EXPECT_NE(r.document.classes.get("OBJECT_PTR"), nullptr);
  }
}


// A cell-style map: a full style with its borders and margins, and one without data flags.
TEST(CellStyleMapRecord, StylesComeBack) {
  for (CadVersion version : kVersions) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    DatabaseRecord map;
    map.record_kind = DatabaseRecordKind::CellStyleMap;
    map.handle = d.allocate_handle();
    MapCellStyle full;
    full.name = "Title";
    full.style_id = 2;
    full.style_class = 1;
    full.cell_type = 1;
    full.background_color = Color::index(3);
    full.property_override_flags = 0x40;
    full.merge_flags = 1;
    full.content_layout_flags = 1;
    full.data_flags = 1;
    full.extra_flags = 1;
    full.value_format = "%lu2";
    full.rotation = 0.25;
    full.block_scale = 2.0;
    full.text_style = d.text_styles.get("Standard")->handle;
    full.text_height = 0.35;
    full.content_color = Color::rgb(10, 20, 30);
    full.content_override_flags = 4;
    full.content_property_flags = 8;
    full.value_data_type = 4;
    full.value_unit_type = 1;
    full.content_alignment = 2;
    full.margins = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    MapGridFormat top;
    top.edge = 1;
    top.line_weight = LineWeight::from_number(25);
    top.color = Color::index(1);
    top.override_flags = 3;
    top.line_type = 2;
    top.double_line_spacing = 0.05;
    top.hidden = true;
    MapGridFormat left = top;
    left.edge = 8;
    left.hidden = false;
    left.linetype = d.linetypes.get("Continuous")->handle;
    full.grid_formats = {top, left};
    MapCellStyle bare;
    bare.name = "Empty";
    bare.style_id = 7;
    bare.style_class = 2;
    bare.cell_type = 3;
    map.cell_styles = {full, bare};
    const Handle h = map.handle;
    d.insert_object(std::make_shared<DatabaseRecord>(map));

    const auto r = write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    EXPECT_EQ(notes_of(r.report), "");
    const DatabaseRecord* back = r.document.get_object_as<DatabaseRecord>(h);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->record_kind, DatabaseRecordKind::CellStyleMap);
    ASSERT_EQ(back->cell_styles.size(), 2u);
    EXPECT_EQ(back->cell_styles[0], full);
    const MapCellStyle& b = back->cell_styles[1];
    EXPECT_EQ(b.name, "Empty");
    EXPECT_EQ(b.style_id, 7);
    EXPECT_EQ(b.style_class, 2);
    EXPECT_EQ(b.cell_type, 3);
    EXPECT_EQ(b.data_flags, 0);
  }
}

// A damaged drawing's visual style holds a real of 2e78 where the record has a whole-number field:
// the value is written as the field's largest number, with a note naming the style, and the drawing
// reads back.
TEST(VisualStyleRecord, RealBeyondItsWholeNumberFieldIsHeldToTheField) {
  auto read = read_dxf_file(test_support::testdata() / "damaged" / "visual-style-value-beyond-int.dxf",
                            DxfReaderOptions{.recover = true});
  ASSERT_TRUE(read.has_value()) << read.error().message();
  Document& source = read->document;
  Handle style;
  for (const auto& [handle, object] : source.objects)
    if (object->get_if<VisualStyle>()) style = handle;
  ASSERT_NE(style.value, 0u);
  for (CadVersion version : {CadVersion::AC1021, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    source.version = version;
    const auto r = write_and_read(source);
    const std::string notes = notes_of(r.report);
    EXPECT_NE(notes.find(fmt::format("0x{:X}: a visual style property value of 2e+78 is beyond its whole-number field",
                                     style.value)),
              std::string::npos)
        << notes;
    const VisualStyle* back = r.document.get_object_as<VisualStyle>(style);
    ASSERT_NE(back, nullptr);
    bool held = false;
    for (const VisualStyleProperty& p : back->properties) {
      const auto* whole = std::get_if<std::int32_t>(&p.value.value);
      const auto* narrow = std::get_if<std::int16_t>(&p.value.value);
      held = held || (whole && *whole == std::numeric_limits<std::int32_t>::max()) ||
             (narrow && *narrow == std::numeric_limits<std::int16_t>::max());
    }
    EXPECT_TRUE(held);
  }
}

// The 8-bit flags of a visual style are bits in a DWG record: each comes back as an 8-bit value,
// 1 for any byte but 0, in both layouts of the property list (the older fixed layout of AC1021 is
// made from the style's own fields, not from its list).
TEST(VisualStyleRecord, EightBitFlagsComeBackAsBits) {
  for (CadVersion version : {CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    VisualStyle style;
    style.handle = d.allocate_handle();
    style.description = "Flags";
    style.properties = build_visual_style_properties(style);
    const auto further = further_visual_style_properties(style);
    style.properties.insert(style.properties.end(), further.begin(), further.end());
    style.properties[24].value.value = std::int8_t{-3};  // hide precision
    style.properties[29].value.value = std::int8_t{0};
    style.properties[30].value.value = std::int8_t{7};
    const Handle h = style.handle;
    d.insert_object(std::make_shared<VisualStyle>(style));
    const auto r = write_and_read(d);
    const VisualStyle* back = r.document.get_object_as<VisualStyle>(h);
    ASSERT_NE(back, nullptr);
    const std::size_t hide_precision = 24;
    ASSERT_GT(back->properties.size(), hide_precision);
    EXPECT_EQ(back->properties[hide_precision].value, VisualStylePropertyValue{std::int8_t{1}});
    if (version >= CadVersion::AC1027) {
      ASSERT_EQ(back->properties.size(), 58u);
      EXPECT_EQ(back->properties[29].value, VisualStylePropertyValue{std::int8_t{0}});
      EXPECT_EQ(back->properties[30].value, VisualStylePropertyValue{std::int8_t{1}});
    }
  }
}

// An XRECORD's references beyond those its 330-369 values name are written too, each with the code
// of its kind; a record whose values did not all decode is written with a note saying what is lost.
TEST(XRecordRecord, EveryReferenceIsWrittenAndUndecodedValuesNoted) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const Handle root = d.header.named_objects_dictionary_handle;
    ASSERT_NE(d.get_object_as<Dictionary>(root), nullptr);
    XRecord x;
    x.handle = d.allocate_handle();
    x.owner_handle = root;
    x.values = {GroupValue{1, std::string("kept")}, GroupValue{340, root}};
    x.references = {ObjectReference{root, ReferenceKind::HardPointer}, ObjectReference{root, ReferenceKind::SoftOwner}};
    x.all_values_recognised = false;
    x.decoded_from_dwg = true;
    const Handle xh = x.handle;
    d.insert_object(std::move(x));
    d.get_object_as_mut<Dictionary>(root)->add_entry("MINE", xh);
    const auto r = write_and_read(d);
    const XRecord* back = r.document.get_object_as<XRecord>(xh);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->references.size(), 2u);
    EXPECT_EQ(back->references[1].handle, root);
    EXPECT_EQ(back->references[1].kind, ReferenceKind::SoftOwner);
    EXPECT_NE(notes_of(r.report).find(fmt::format("0x{:X}: the values of this XRECORD from the first that did not decode on",
                                                  xh.value)),
              std::string::npos);
  }
}

// The XRECORDs of real drawings of every version, read and saved in their own version: each
// record written comes back with its data block byte for byte.
TEST(XRecordRecord, DataBlocksOfRealDrawingsComeBackByteForByte) {
  const char* drawings[] = {"r14/Leader.dwg", "2000/Arc.dwg",  "2004/material.dwg", "2007/Leader.dwg",
                            "2010/Arc.dwg",   "2013/Arc.dwg",  "2018/Leader.dwg",   "example_2000.dwg",
                            "example_2018.dwg"};
  for (const char* name : drawings) {
    SCOPED_TRACE(name);
    auto source = test_support::read_drawing(test_support::testdata() / "peer-a" / name);
    ASSERT_TRUE(source);
    const auto r = write_and_read(*source);
    std::size_t compared = 0;
    for (const auto& [handle, object] : source->objects) {
      const XRecord* x = object ? object->get_if<XRecord>() : nullptr;
      if (!x) continue;
      // The records of objects a version does not hold (materials before AC1021) are left out
      // with their owners; the drawings' round trip checks which come back.
      const XRecord* back = r.document.get_object_as<XRecord>(handle);
      if (!back) continue;
      EXPECT_EQ(back->dwg_block, x->dwg_block) << fmt::format("0x{:X}", handle.value);
      EXPECT_EQ(back->values, x->values) << fmt::format("0x{:X}", handle.value);
      ++compared;
    }
    EXPECT_GT(compared, 0u);
  }
}

// A material's advanced values changed after reading go into the ADVMATERIAL record of its
// extension dictionary when the drawing is saved (the scales in percent), and come back.
TEST(XRecordRecord, ChangedAdvancedMaterialValuesGoIntoTheirRecord) {
  auto source = test_support::read_drawing(test_support::testdata() / "peer-a/example_2018.dwg");
  ASSERT_TRUE(source);
  Handle material_handle;
  Handle record_handle;
  for (const auto& [handle, object] : source->objects) {
    const Material* m = object ? object->get_if<Material>() : nullptr;
    if (!m || !m->xdictionary_handle) continue;
    const Dictionary* dictionary = source->get_object_as<Dictionary>(*m->xdictionary_handle);
    if (!dictionary) continue;
    for (const NamedHandle& e : dictionary->entries)
      if (e.name == "ADVMATERIAL") record_handle = e.handle;
    if (!record_handle.is_null()) {
      material_handle = handle;
      break;
    }
  }
  ASSERT_FALSE(material_handle.is_null());
  source->get_object_as_mut<Material>(material_handle)->advanced_real_460 = 2.0;
  source->get_object_as_mut<Material>(material_handle)->advanced_setting_272 = 1;
  const auto r = write_and_read(*source);
  const XRecord* back = r.document.get_object_as<XRecord>(record_handle);
  ASSERT_NE(back, nullptr);
  const auto value_of = [&](std::int32_t code) -> const GroupValue* {
    for (const GroupValue& v : back->values)
      if (v.code == code) return &v;
    return nullptr;
  };
  ASSERT_NE(value_of(460), nullptr);
  EXPECT_EQ(*value_of(460), (GroupValue{460, 200.0}));
  ASSERT_NE(value_of(272), nullptr);
  EXPECT_EQ(*value_of(272), (GroupValue{272, std::int16_t{1}}));
  const Material* material = r.document.get_object_as<Material>(material_handle);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->advanced_real_460, 2.0);
}

// The layout named "Model" is written with the model-type plot flag even when its stored flag is
// clear; a layout named "model" in lower case keeps its clear flag.
TEST(LayoutRecord, TheLayoutNamedModelHasTheModelTypeFlag) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    Handle model, paper;
    for (const auto& [handle, object] : d.objects) {
      const Layout* layout = object->get_if<Layout>();
      if (!layout) continue;
      (layout->name == "Model" ? model : paper) = handle;
    }
    ASSERT_FALSE(model.is_null());
    ASSERT_FALSE(paper.is_null());
    d.get_object_as_mut<Layout>(model)->plot.plot_flags.model_type = false;
    d.get_object_as_mut<Layout>(paper)->plot.plot_flags.model_type = false;
    d.get_object_as_mut<Layout>(paper)->name = "model";
    const auto r = write_and_read(d);
    ASSERT_NE(r.document.get_object_as<Layout>(model), nullptr);
    ASSERT_NE(r.document.get_object_as<Layout>(paper), nullptr);
    EXPECT_TRUE(r.document.get_object_as<Layout>(model)->plot.plot_flags.model_type);
    EXPECT_FALSE(r.document.get_object_as<Layout>(paper)->plot.plot_flags.model_type);
  }
}

// A generic procedural map whose value is a table nested `depth` deep, each level one entry.
ProceduralMap nested_tables(int depth) {
  ProceduralMap leaf;
  leaf.kind = 2;
  leaf.value.value = 1.5;
  for (int i = 0; i < depth; ++i) {
    ProceduralMap outer;
    outer.kind = 2;
    outer.value.value = ProceduralTable{ProceduralEntry{fmt::format("level {}", depth - i), leaf}};
    outer.table_end = true;
    leaf = std::move(outer);
  }
  return leaf;
}

// How many tables nest in a procedural map.
int table_depth(const ProceduralMap& m) {
  int depth = 0;
  for (const ProceduralMap* at = &m; at->value.kind() == ProceduralValue::Kind::Table; ++depth) {
    const auto& table = std::get<ProceduralTable>(at->value.value);
    if (table.empty()) return depth + 1;
    at = &table.front().value;
  }
  return depth;
}

// The procedural maps of a material as the record can hold them: a table of more entries than
// its 16-bit count keeps the first 32,767, tables nest at most eight deep (the ninth is written as
// no value, and the record goes on), and a procedural source without its data is a procedural
// source with the default node. The maps after each come back as they were.
TEST(MaterialRecord, ProceduralMapsAreHeldToTheRecordsLimits) {
  auto source = test_support::read_drawing(test_support::testdata() / "peer-a/example_2018.dwg");
  ASSERT_TRUE(source);
  Handle material_handle;
  for (const auto& [handle, object] : source->objects)
    if (object && object->get_if<Material>()) material_handle = handle;
  ASSERT_FALSE(material_handle.is_null());
  Material& material = *source->get_object_as_mut<Material>(material_handle);
  ProceduralMap wide;
  wide.kind = 2;
  ProceduralTable entries;
  for (int i = 0; i < 40000; ++i) {
    ProceduralMap value;
    value.kind = 2;
    value.value.value = static_cast<std::int16_t>(i % 30000);
    entries.push_back(ProceduralEntry{fmt::format("e{}", i), value});
  }
  wide.value.value = std::move(entries);
  wide.table_end = true;
  material.diffuse_map.source = 2;
  material.diffuse_map.procedural = wide;
  material.specular_map.source = 2;
  material.specular_map.procedural = nested_tables(10);
  material.reflection_map.source = 2;
  material.reflection_map.procedural.reset();
  material.opacity_map.source = 1;
  material.opacity_map.file_name = "after.png";
  material.refraction_index = 1.25;
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    source->version = version;
    const auto r = write_and_read(*source);
    const Material* back = r.document.get_object_as<Material>(material_handle);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->diffuse_map.procedural);
    const auto* table = std::get_if<ProceduralTable>(&back->diffuse_map.procedural->value.value);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), 32767u);
    EXPECT_EQ(table->back().name, "e32766");
    EXPECT_EQ(table->back().value.value.value, (ProceduralValue{std::int16_t{2766}}.value));
    EXPECT_TRUE(back->diffuse_map.procedural->table_end);
    ASSERT_TRUE(back->specular_map.procedural);
    EXPECT_EQ(table_depth(*back->specular_map.procedural), 8);
    EXPECT_EQ(back->reflection_map.source, 2);
    EXPECT_EQ(back->reflection_map.procedural, ProceduralMap{});
    EXPECT_EQ(back->opacity_map.source, 1);
    EXPECT_EQ(back->opacity_map.file_name, "after.png");
    EXPECT_EQ(back->refraction_index, 1.25);
  }
}

// A data block that holds an item our reader cannot decode (group code 200) keeps that item and
// all after it through a save in its own version and in the other text form (AC1018 to AC1024 and
// back), while its texts are re-encoded; once a value changes, the record is written from its
// values and the loss is noted.
TEST(XRecordRecord, ItemsAfterAnUndecodedOneAreKept) {
  // 1 "ab" in code page 30; 70 short 5; 200 and four bytes our reader has no kind for.
  const std::vector<std::uint8_t> legacy_block = {0x01, 0x00, 0x02, 0x00, 0x1E, 'a', 'b', 0x46, 0x00,
                                                  0x05, 0x00, 0xC8, 0x00, 0x01, 0x02, 0x03, 0x04};
  const std::vector<std::uint8_t> unicode_block = {0x01, 0x00, 0x02, 0x00, 'a',  0x00, 'b',  0x00, 0x46,
                                                   0x00, 0x05, 0x00, 0xC8, 0x00, 0x01, 0x02, 0x03, 0x04};
  Document d = Document::with_version(CadVersion::AC1018);
  const Handle root = d.header.named_objects_dictionary_handle;
  XRecord x;
  x.handle = d.allocate_handle();
  x.owner_handle = root;
  x.values = {GroupValue{1, std::string("ab")}, GroupValue{70, std::int16_t{5}}};
  x.all_values_recognised = false;
  x.decoded_from_dwg = true;
  x.dwg_block = legacy_block;
  x.source_version = static_cast<std::uint8_t>(CadVersion::AC1018);
  const Handle xh = x.handle;
  d.insert_object(std::move(x));
  d.get_object_as_mut<Dictionary>(root)->add_entry("MINE", xh);

  const auto same = write_and_read(d);
  const XRecord* back = same.document.get_object_as<XRecord>(xh);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->dwg_block, legacy_block);
  EXPECT_EQ(notes_of(same.report).find(fmt::format("0x{:X}: the values of this XRECORD", xh.value)), std::string::npos);

  d.version = CadVersion::AC1024;
  const auto unicode = write_and_read(d);
  back = unicode.document.get_object_as<XRecord>(xh);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->dwg_block, unicode_block);
  ASSERT_EQ(back->values.size(), 2u);
  EXPECT_EQ(back->values[0], (GroupValue{1, std::string("ab")}));

  Document again = unicode.document;
  again.version = CadVersion::AC1018;
  const auto legacy = write_and_read(again);
  back = legacy.document.get_object_as<XRecord>(xh);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->dwg_block, legacy_block);

  d.version = CadVersion::AC1018;
  d.get_object_as_mut<XRecord>(xh)->values[1] = GroupValue{70, std::int16_t{6}};
  const auto changed = write_and_read(d);
  back = changed.document.get_object_as<XRecord>(xh);
  ASSERT_NE(back, nullptr);
  const std::vector<std::uint8_t> from_values = {0x01, 0x00, 0x02, 0x00, 0x1E, 'a', 'b', 0x46, 0x00, 0x06, 0x00};
  EXPECT_EQ(back->dwg_block, from_values);
  EXPECT_NE(notes_of(changed.report).find(fmt::format("0x{:X}: the values of this XRECORD", xh.value)), std::string::npos);
}

// The data bits after the common object data of every VISUALSTYLE record of a file, by handle.
std::map<Handle, std::vector<bool>> visual_style_bodies(const std::filesystem::path& path, const Document& read) {
  std::map<Handle, std::vector<bool>> out;
  const auto s = test_support::drawing_sections(path);
  EXPECT_TRUE(s.has_value()) << path;
  if (!s) return out;
  const ObjectsSection section{s->objects, DwgObjectReader::read_object_map(s->handles), s->encoding(), s->version};
  for (const auto& [handle, offset] : section.object_map) {
    if (!read.get_object_as<VisualStyle>(handle)) continue;
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    EXPECT_TRUE(frame.has_value());
    if (!frame) continue;
    DwgObjectReader& r = frame->reader;
    r.read_common_object_data(section, frame->type_code);
    std::vector<bool>& bits = out[handle];
    while (r.data.position() < r.data_end) bits.push_back(r.data.read_bit());
  }
  return out;
}

// The visual styles of a drawing read from DXF and saved as DWG in the DXF file's version are the
// records the other program's DWG file of the same drawing holds, bit for bit: among them the
// extended lighting model, 2 in those files where the DXF files from AC1027 give 3 (code 177), and
// the face colour that an AC1024 DXF file gives as an index (63) and a true colour (421). (The
// AC1024 twins disagree on the lighting quality of some styles, so there the colour and the
// lighting model are compared as our reader reads both files.)
TEST(VisualStyleRecord, DrawingReadFromDxfIsTheOtherProgramsRecord) {
  for (const char* year : {"2010", "2013", "2018"}) {
    SCOPED_TRACE(year);
    const bool bit_for_bit = std::string_view(year) != "2010";
    const auto dir = test_support::testdata() / "peer-a" / year;
    const auto real = read_dwg_file(dir / "Leader.dwg");
    ASSERT_TRUE(real.has_value());
    auto source = test_support::read_drawing(dir / "Leader.dxf");
    ASSERT_TRUE(source.has_value());
    ASSERT_EQ(source->version, real->document.version);
    const auto r = write_and_read(*source);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const std::filesystem::path written =
        std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-visual-styles.dwg");
    {
      std::ofstream out(written, std::ios::binary);
      out.write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }
    const auto ours = visual_style_bodies(written, r.document);
    std::filesystem::remove(written);
    const auto theirs = visual_style_bodies(dir / "Leader.dwg", real->document);
    EXPECT_EQ(ours.size(), theirs.size());
    EXPECT_GE(theirs.size(), 20u);
    for (const auto& [handle, bits] : theirs) {
      const auto mine = ours.find(handle);
      ASSERT_NE(mine, ours.end()) << std::hex << handle.value;
      if (bit_for_bit) EXPECT_EQ(mine->second, bits) << std::hex << handle.value;
      const VisualStyle* back = r.document.get_object_as<VisualStyle>(handle);
      const VisualStyle* theirs_style = real->document.get_object_as<VisualStyle>(handle);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->extended_lighting_model, theirs_style->extended_lighting_model);
      constexpr std::size_t kFaceMonoColour = 6;
      ASSERT_GT(back->properties.size(), kFaceMonoColour);
      ASSERT_GT(theirs_style->properties.size(), kFaceMonoColour);
      EXPECT_EQ(back->properties[kFaceMonoColour].value, theirs_style->properties[kFaceMonoColour].value)
          << std::hex << handle.value;
    }
  }
}

}  // namespace small_object_records_test
}  // namespace zaruziru
