// Each object kind, filled with values away from its defaults, written in every version and both
// forms and read back by our reader: what the reader reads is what the document held.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "object_test_support.hpp"

namespace zaruziru {
namespace {

// UNKNOWN stands for the versions before AC1012.
constexpr std::array kVersions = {CadVersion::Unknown, CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                                  CadVersion::AC1024,  CadVersion::AC1027, CadVersion::AC1032};

using objects_test::kRoot;

// The equality test comes first because two equal infinities differ by NaN, which no tolerance
// accepts. The tolerance is absolute, 1e-12, while |a| is at most 1 and grows with |a| beyond
// that: for a = 1000 it is 1e-9. A NaN on either side is never near. The callers pass the value
// read as `a`, so the scale comes from that one.
bool near(double a, double b) { return a == b || std::abs(a - b) <= 1e-12 * std::max(1.0, std::abs(a)); }

// For each version and form, the document with the object (owned by the root dictionary) is written
// and read back; `check` gets the object as read, of type Back.
template <class Back, class T, class Check>
void round_trip(const std::string& name, T object, Check&& check) {
  // Seven versions in two forms make 14 write-and-read passes for one call. A failed ASSERT in
  // this body returns from round_trip and drops the remaining passes for that object, yet the
  // calling test goes on with its next object.
  for (CadVersion version : kVersions) {
    for (bool binary : {false, true}) {
      // Each pass starts from a fresh document, so nothing written for one version can show up in
      // the next.
      Document d = Document::with_version(version);
      // `object` is a by-value copy, so the caller's sample keeps its own handle. The handle must
      // come from this pass's document, and it is also the key for finding the object after
      // reading, which makes the round trip depend on handles being preserved.
      object.handle = d.allocate_handle();
      object.owner_handle = kRoot;
      // The check compares with the object as the document holds it, not with the sample passed
      // in. `stored` refers into `d`, so `d` has to outlive the call of `check`.
      const T& stored = d.insert_object(object);
      // A label such as "SCALE" plus the version code plus " ASCII" marks each failure. It is more
      // than a message: binary_file() searches it for the word "binary" to learn the form, so an
      // object name passed in must not contain that word.
      const std::string where = name + " " + std::string(code_text(version)) + (binary ? " binary" : " ASCII");
      auto back = read_dxf_bytes(writer_test::file_bytes(d, binary));
      ASSERT_TRUE(back) << where;
      // The lookup asks for type Back, so an object that comes back under a different type fails
      // just as a lost one does. The pointer belongs to `back->document` and is good only while
      // `back` lives.
      const Back* got = back->document.get_object_as<Back>(object.handle);
      ASSERT_NE(got, nullptr) << where;
      EXPECT_EQ(got->owner_handle, kRoot) << where;
      // An ASSERT that fails inside the check returns from the lambda alone, so the other versions
      // and forms still run.
      check(stored, *got, version, where);
    }
  }
}

// The macro takes `got`, `want` and `where` from the scope it is used in, so every check has to
// name its parameters that way. `f` may be a path: EXPECT_FIELD(value.string_value) compares
// got.value.string_value with want.value.string_value and prints that path on failure.
#define EXPECT_FIELD(f) EXPECT_EQ(got.f, want.f) << where << ": " #f

TEST(DxfObjectKindRoundTrip, DictionariesAndVariables) {
  Dictionary dict;
  dict.hard_owner = true;
  dict.cloning_flag = 3;
  dict.add_entry("ROOT", kRoot);
  // Two keys point at the same handle, and the second contains a space. Both must survive, so
  // entries may not be merged by the object they lead to.
  dict.add_entry("Root again", kRoot);
  round_trip<Dictionary>("DICTIONARY", dict, [](const Dictionary& want, const Dictionary& got, CadVersion, auto& where) {
    EXPECT_FIELD(entries);
    EXPECT_FIELD(hard_owner);
    EXPECT_FIELD(cloning_flag);
  });
  DictionaryWithDefault with_default;
  with_default.cloning_flag = 2;
  with_default.add_entry("Normal", kRoot);
  // The default entry has its own field and is compared apart from the entry list, although both
  // hold the same handle in this sample.
  with_default.default_entry = kRoot;
  round_trip<DictionaryWithDefault>("ACDBDICTIONARYWDFLT", with_default, [](const auto& want, const auto& got, CadVersion, auto& where) {
    EXPECT_FIELD(entries);
    EXPECT_FIELD(default_entry);
    EXPECT_FIELD(cloning_flag);
  });
  DictionaryVar var("DIMASSOC", "2");
  var.schema = 1;
  round_trip<DictionaryVar>("DICTIONARYVAR", var, [](const auto& want, const auto& got, CadVersion, auto& where) {
    EXPECT_FIELD(value);
    EXPECT_FIELD(schema);
  });
  // There is no field to compare, so the check is empty. The test still proves something:
  // round_trip itself demands that the object is found with its type and its owner.
  round_trip<PlaceHolder>("ACDBPLACEHOLDER", PlaceHolder{}, [](const auto&, const auto&, CadVersion, auto&) {});
}

TEST(DxfObjectKindRoundTrip, XRecordValuesOfEveryType) {
  XRecord record;
  record.cloning_flag = 1;
  // One value of each stored type, picked at the edges. In the text form a value is a single line,
  // so the newline and the caret need escaping on the way out and restoring on the way in. 1 << 40
  // does not fit in 32 bits, 200 does not fit in a signed byte, and the last chunk byte is 0xFF.
  record.values = {GroupValue{1, std::string("two\nlines ^ caret")},
                   GroupValue{40, 1.5},
                   GroupValue{70, std::int16_t{-7}},
                   GroupValue{90, std::int32_t{123456}},
                   GroupValue{160, std::int64_t{1} << 40},
                   GroupValue{281, std::uint8_t{200}},  // the reader takes every 280 for the cloning flag
                   GroupValue{290, true},
                   GroupValue{330, kRoot},
                   GroupValue{10, Vector3{1, 2, 3}},
                   GroupValue{310, std::vector<std::uint8_t>{1, 2, 0xFF}}};
  round_trip<XRecord>("XRECORD", record, [](const XRecord& want, const XRecord& got, CadVersion, auto& where) {
    // One comparison covers group codes, value types and order together, so a number that came
    // back in another type would fail even with an equal amount.
    EXPECT_FIELD(values);
    EXPECT_FIELD(cloning_flag);
  });
}

TEST(DxfObjectKindRoundTrip, GroupsScalesAndDrawOrder) {
  Group group;
  group.description = "pipes";
  group.unnamed = true;
  group.selectable = false;
  // This test adds no entities for these handles. What is compared is the list of handles itself,
  // with its order.
  group.entities = {Handle{0x20}, Handle{0x21}};
  round_trip<Group>("GROUP", group, [](const Group& want, const Group& got, CadVersion, auto& where) {
    EXPECT_FIELD(description);
    EXPECT_FIELD(unnamed);
    EXPECT_FIELD(selectable);
    EXPECT_FIELD(entities);
  });
  Scale scale("1:4", 1.0, 4.0);
  round_trip<Scale>("SCALE", scale, [](const Scale& want, const Scale& got, CadVersion, auto& where) {
    EXPECT_FIELD(name);
    EXPECT_FIELD(paper_units);
    EXPECT_FIELD(drawing_units);
    // The sample never sets this flag directly, so the value expected is the one the constructor
    // left for 1.0 to 4.0.
    EXPECT_FIELD(is_unit_scale);
  });
  SortEntitiesTable table;
  table.block_owner = kRoot;  // the reader takes the record's last 330 for owner and block record alike
  // The sort handles run against the list order, 0x90 first and 0x50 second. Fresh handles given
  // out simply in list order would rise instead of fall and break the EXPECT_GT in the check.
  table.entries = {{Handle{0x20}, Handle{0x90}}, {Handle{0x21}, Handle{0x50}}};
  // The entries were assigned as a whole list, so the index has to be rebuilt after that and
  // before the table is copied into a document.
  table.rebuild_index();
  round_trip<SortEntitiesTable>("SORTENTSTABLE", table, [](const auto& want, const auto& got, CadVersion, auto& where) {
    EXPECT_FIELD(block_owner);
    // The size is asserted first because the next lines index entries 0 and 1.
    ASSERT_EQ(got.entries.size(), 2u) << where;
    EXPECT_EQ(got.entries[0].entity, want.entries[0].entity) << where;
    // The sort handles are fresh, in the order of the stored ones.
    EXPECT_GT(got.entries[0].sort, got.entries[1].sort) << where;
  });
}

// A template, because plot settings and layouts keep their values in two different types,
// PlotSettingsValues and PlotValues, that share these field names. Fields not set below stay as
// the type initialises them.
template <class Plot>
Plot sample_plot() {
  Plot p;
  p.page_setup_name = "Setup";
  p.printer_name = "DWF6 ePlot.pc3";
  p.paper_size = "ISO_A4";
  p.plot_view_name = "View";
  p.style_sheet = "acad.ctb";
  p.margin_left = 1.5;
  p.paper_width = 210.0;
  p.paper_height = 297.0;
  p.plot_origin = {3.0, 4.0};
  p.window_max = {100.0, 50.0};
  p.scale_numerator = 2.0;
  // Five separate bits, 2449 in all, so a dropped or shifted flag changes the sum.
  p.plot_flags = PlotFlags::from_value(1 | 16 | 128 | 256 | 2048);
  p.plot_paper_units = 1;
  p.plot_rotation = 2;
  p.plot_type = 5;
  p.standard_scale_type = 16;
  p.shade_plot_mode = 1;
  p.shade_plot_resolution = 3;
  p.shade_plot_dpi = 150;
  return p;
}

TEST(DxfObjectKindRoundTrip, PlotSettingsAndLayouts) {
  PlotSettings settings("Setup");
  settings.plot = sample_plot<PlotSettingsValues>();
  round_trip<PlotSettings>("PLOTSETTINGS", settings, [](const auto& want, const auto& got, CadVersion, auto& where) {
    // The plot values are compared as one object rather than field by field, so this relies on the
    // equality operator of their type.
    EXPECT_FIELD(plot);
  });
  Layout layout("Sheet");
  layout.plot = sample_plot<PlotValues>();
  layout.tab_order = 3;
  layout.layout_flags = 2;
  layout.limits_max = {420, 297};
  layout.insertion_base = {1, 2, 3};
  layout.extents_min = {-1, -2, 0};
  layout.elevation = 5.0;
  layout.ucs_origin = {7, 8, 9};
  layout.ucs_ortho_type = 1;
  // The handle is compared as a number; this test adds no coordinate system under it.
  layout.named_ucs = Handle{0x3F};
  round_trip<Layout>("LAYOUT", layout, [](const Layout& want, const Layout& got, CadVersion, auto& where) {
    EXPECT_FIELD(plot);
    EXPECT_FIELD(name);
    EXPECT_FIELD(tab_order);
    EXPECT_FIELD(layout_flags);
    EXPECT_FIELD(limits_max);
    EXPECT_FIELD(insertion_base);
    EXPECT_FIELD(extents_min);
    EXPECT_FIELD(elevation);
    EXPECT_FIELD(ucs_origin);
    EXPECT_FIELD(ucs_ortho_type);
    EXPECT_FIELD(named_ucs);
    // The sample leaves this field alone, so the check is that the stored value comes back
    // unchanged and is not filled from some other handle.
    EXPECT_FIELD(last_active_viewport);
  });
}

TEST(DxfObjectKindRoundTrip, GeoData) {
  // This version is the object's own number, apart from the CadVersion that round_trip varies.
  // Each of the two therefore goes through all 14 passes, and the failure label carries "v1" or
  // "v2" to tell them apart.
  for (const std::int32_t version : {1, 2}) {
    GeoData g;
    g.version = version;
    g.host_block = Handle{0x1F};
    g.coordinate_type = 2;
    g.design_point = {1, 2, 3};
    g.reference_point = {4, 5, 6};
    g.north_direction = {0.5, 0.5};
    g.horizontal_unit_scale = 2.0;
    g.horizontal_units = 4;
    g.up_direction = {0, 0, 1};
    g.scale_estimation_method = 2;
    g.user_scale_factor = 0.9;
    g.sea_level_correction = true;
    g.coordinate_system = "<xml/>";
    // The two texts are filled for version 1 only. For version 2 they stay empty, and the check
    // then expects them to come back empty.
    g.text_303 = version == 1 ? "three" : "";
    g.text_304 = version == 1 ? "four" : "";
    g.geo_rss_tag = "rss";
    g.observation_coverage_tag = "cover";
    g.mesh_points = {{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}}};
    g.mesh_faces = {{0, 1, 2}};
    // The flag follows the version, while the civil values below are set in both cases. With
    // version 2 the stored object thus still holds 11 and 12.5 beside a false flag, which is why
    // the check looks at them only when the flag is set.
    g.has_civil_data = version == 1;
    g.civil_14 = {9, 10};
    g.civil_93 = 11;
    g.civil_293 = true;
    g.civil_140 = 12.5;
    round_trip<GeoData>("GEODATA v" + std::to_string(version), g,
                        [](const GeoData& want, const GeoData& got, CadVersion, auto& where) {
                          EXPECT_FIELD(version);
                          EXPECT_FIELD(host_block);
                          EXPECT_FIELD(design_point);
                          EXPECT_FIELD(north_direction);
                          EXPECT_FIELD(coordinate_system);
                          EXPECT_FIELD(text_303);
                          EXPECT_FIELD(text_304);
                          EXPECT_FIELD(geo_rss_tag);
                          EXPECT_FIELD(observation_coverage_tag);
                          EXPECT_FIELD(mesh_points);
                          EXPECT_FIELD(mesh_faces);
                          EXPECT_FIELD(sea_level_correction);
                          EXPECT_FIELD(has_civil_data);
                          // Without civil data the four values have no counterpart to compare
                          // with, so only the flag itself, checked just above, counts.
                          if (want.has_civil_data) {
                            EXPECT_FIELD(civil_14);
                            EXPECT_FIELD(civil_93);
                            EXPECT_FIELD(civil_293);
                            EXPECT_FIELD(civil_140);
                          }
                        });
  }
}

TEST(DxfObjectKindRoundTrip, FieldsAndFieldLists) {
  Field field;
  field.evaluator_id = "_text";
  // The doubled backslash is C++ escaping: the string holds a single one, which must pass through
  // both forms unchanged.
  field.field_code = "%<\\AcVar Date>%";
  field.format = "%tc1";
  field.child_fields = {Handle{0x55}};
  field.objects = {kRoot};
  field.evaluation_options = 5;
  field.state_flags = 2;
  field.evaluation_error_message = "none";
  // The type and kind numbers go with the member that is filled: 4 with the string here, 2 with
  // the real number in the data entry below.
  field.value.data_type = 4;
  field.value.data_kind = 4;
  field.value.string_value = "today";
  field.value.format = "fmt";
  field.value.value_string = "today";
  FieldDataEntry entry;
  entry.key = "ACFD_FIELDTEXT_CHECKSUM";
  entry.value.data_type = 2;
  entry.value.data_kind = 2;
  entry.value.real_value = 1234.5;
  field.data = {entry};
  field.value_format = "vf";
  // This is the length of value_format: "vf" has two characters. Change one and the other has to
  // follow.
  field.value_format_length = 2;
  round_trip<Field>("FIELD", field, [](const Field& want, const Field& got, CadVersion version, auto& where) {
    EXPECT_FIELD(evaluator_id);
    EXPECT_FIELD(field_code);
    // The tests on `version` rely on the CadVersion enumerators standing in order of release.
    // `format` is compared up to AC1018 and value.value_string from AC1021 on, so the named
    // versions check one of the two, never both.
    if (version <= CadVersion::AC1018) {
      EXPECT_FIELD(format);
    }
    EXPECT_FIELD(child_fields);
    EXPECT_FIELD(objects);
    EXPECT_FIELD(evaluation_options);
    EXPECT_FIELD(state_flags);
    EXPECT_FIELD(evaluation_error_message);
    EXPECT_FIELD(value.string_value);
    // Asserted before use, since the two lines below read element 0.
    ASSERT_EQ(got.data.size(), 1u) << where;
    EXPECT_EQ(got.data[0].key, want.data[0].key) << where;
    EXPECT_EQ(got.data[0].value.real_value, want.data[0].value.real_value) << where;
    if (version >= CadVersion::AC1021) {
      EXPECT_FIELD(value.value_string);
    }
    EXPECT_FIELD(value_format);
    EXPECT_FIELD(value_format_length);
  });
  FieldList list;
  list.flag = true;
  // Only the order and the numbers of these handles matter; the test inserts no fields for them.
  list.fields = {Handle{0x55}, Handle{0x56}};
  round_trip<FieldList>("FIELDLIST", list, [](const FieldList& want, const FieldList& got, CadVersion, auto& where) {
    EXPECT_FIELD(fields);
    EXPECT_FIELD(flag);
  });
}

TEST(DxfObjectKindRoundTrip, ObjectsKeptWithoutAModel) {
  UnknownObject raw;
  raw.type_name = "ACME_THING";
  // The group 100 pair is part of the expected content and counts among the four pairs the check
  // asks for.
  raw.pairs = std::vector<RawGroupPair>{{100, "AcmeThing"}, {1, "text"}, {40, "1.25"}, {70, "3"}};
  round_trip<UnknownObject>("raw", raw, [](const UnknownObject& want, const UnknownObject& got, CadVersion, auto& where) {
    EXPECT_FIELD(type_name);
    // `pairs` may be empty, so it is tested before it is dereferenced for the size and the
    // elements.
    ASSERT_TRUE(got.pairs) << where;
    ASSERT_EQ(got.pairs->size(), 4u) << where;
    EXPECT_EQ((*got.pairs)[1].text, "text") << where;
    // The number is compared by value, not by its text, so 1.25 may be spelled differently after
    // the trip, for example with more zeros.
    EXPECT_EQ(objects_test::number_of((*got.pairs)[2].text), 1.25) << where;
  });
  // A typed object whose name the reader keeps typed goes out under its own name; any other one as
  // the payload of a proxy object.
  for (const char* name : {"ACSH_BOX_CLASS", "ACME_TYPED"}) {
    UnknownObject typed;
    typed.form = UnknownObjectForm::Typed;
    typed.type_name = name;
    typed.class_name = "AcmeTyped";
    // The values cover two class names, so the list changes class between the second and third
    // entry. EXPECT_FIELD(values) compares class name, group code and value together, so an entry
    // filed under the wrong class fails.
    typed.values = {RegisteredClassEntry{"AcmeTyped", 90, std::int32_t{7}},
                    RegisteredClassEntry{"AcmeTyped", 1, std::string("label")},
                    RegisteredClassEntry{"AcmeMore", 40, 2.5}};
    round_trip<UnknownObject>(name, typed, [](const UnknownObject& want, const UnknownObject& got, CadVersion, auto& where) {
      EXPECT_FIELD(form);
      EXPECT_FIELD(type_name);
      EXPECT_FIELD(values);
    });
  }
  ProxyObject proxy;
  proxy.proxy_class_id = 499;
  proxy.application_class_id = 512;
  proxy.drawing_version = 31;
  proxy.maintenance_version = 8;
  // 300 bytes hold 2400 bits; a count of 2399 leaves one bit of the last byte unused. The count
  // cannot be worked out from the byte length, so it has to travel on its own, and the check looks
  // at it separately.
  proxy.data = split_binary_chunks(std::vector<std::uint8_t>(300, 0xA5), 2399, 1);
  // The two references differ in kind as well as in handle, so the kind cannot be lost or taken
  // from the neighbour unnoticed.
  proxy.object_references = {{kRoot, ReferenceKind::HardPointer}, {Handle{0x1F}, ReferenceKind::SoftOwner}};
  round_trip<ProxyObject>("ACAD_PROXY_OBJECT", proxy, [](const ProxyObject& want, const ProxyObject& got, CadVersion version, auto& where) {
    EXPECT_FIELD(proxy_class_id);
    // The application class id is expected back only before AC1032; the other fields are compared
    // in every version.
    if (version < CadVersion::AC1032) {
      EXPECT_FIELD(application_class_id);
    }
    EXPECT_FIELD(drawing_version);
    EXPECT_FIELD(maintenance_version);
    // The chunks are joined on both sides first, so the bytes must match but may be cut into
    // chunks of other lengths.
    EXPECT_EQ(join_binary_chunks(got.data), join_binary_chunks(want.data)) << where;
    EXPECT_EQ(got.data.total_bit_count, 2399u) << where;
    EXPECT_FIELD(object_references);
  });
}

TEST(DxfObjectKindRoundTrip, MultilineAndMultileaderStyles) {
  MLineStyle mline("Double");
  mline.description = "two lines";
  // Three separate bits, 1089 together.
  mline.flags = 1 | 64 | 1024;
  mline.fill_color = Color::index(3);
  // pi / 3 has no exact double, and a conversion on the way can change the last digit, so the
  // check uses near() for this angle.
  mline.start_angle = std::numbers::pi / 3;
  mline.end_angle = std::numbers::pi / 2;
  // The offsets have opposite signs and the colours are of different sorts, one by index and one
  // by block, so swapped elements or a lost sign show up.
  mline.elements = {{"DASHED", 0.25, Color::index(1)}, {"BYLAYER", -0.25, Color::by_block()}};
  round_trip<MLineStyle>("MLINESTYLE", mline, [](const MLineStyle& want, const MLineStyle& got, CadVersion, auto& where) {
    EXPECT_FIELD(name);
    EXPECT_FIELD(description);
    EXPECT_FIELD(flags);
    EXPECT_FIELD(fill_color);
    EXPECT_TRUE(near(got.start_angle, want.start_angle)) << where;
    EXPECT_FIELD(elements);
  });
  MultiLeaderStyle mleader("Callouts");
  mleader.content_type = 1;
  mleader.max_leader_points = 5;
  // A true colour here and an indexed one for the text further down: both ways of storing a colour
  // go through the same style.
  mleader.leader_line_color = Color::rgb(10, 20, 30);
  mleader.leader_line_weight = LineWeight::from_number(35);
  mleader.enable_landing = false;
  mleader.arrowhead_handle = Handle{0x1F};
  mleader.default_text = "note";
  mleader.text_left_attachment = 3;
  mleader.text_color = Color::index(5);
  // Three different factors, so exchanged axes are noticed.
  mleader.block_scale = {2, 3, 4};
  mleader.break_gap = 0.5;
  mleader.annotative = true;
  round_trip<MultiLeaderStyle>("MLEADERSTYLE", mleader, [](const auto& want, const auto& got, CadVersion, auto& where) {
    EXPECT_FIELD(name);
    EXPECT_FIELD(content_type);
    EXPECT_FIELD(max_leader_points);
    EXPECT_FIELD(leader_line_color);
    EXPECT_FIELD(leader_line_weight);
    EXPECT_FIELD(enable_landing);
    EXPECT_FIELD(arrowhead_handle);
    EXPECT_FIELD(default_text);
    EXPECT_FIELD(text_left_attachment);
    EXPECT_FIELD(text_color);
    EXPECT_FIELD(block_scale);
    EXPECT_FIELD(break_gap);
    EXPECT_FIELD(annotative);
  });
}

TEST(DxfObjectKindRoundTrip, TableStyleFromItsFields) {
  TableStyle style("Grid");
  style.description = "Grid";
  style.flow_direction = 1;
  style.horizontal_margin = 0.1;
  style.title_suppressed = true;
  style.annotative = true;
  style.data_cells.text_color = Color::rgb(1, 2, 3);
  style.data_cells.fill_color = Color::index(4);
  // Left, Top and Right each get one change of a different sort. The check walks all six borders,
  // so a change that leaks to a neighbour is caught as well as one that is lost.
  style.data_cells.borders[TableCellStyle::Left].color = Color::rgb(9, 8, 7);
  style.data_cells.borders[TableCellStyle::Top].hidden = true;
  style.data_cells.borders[TableCellStyle::Right].line_weight = LineWeight::by_layer();
  // The header and title cells each get one change of their own, which shows whether the three
  // cell styles are kept apart.
  style.header_cells.format = "%lu2";
  style.title_cells.text_height = 0.4;
  round_trip<TableStyle>("TABLESTYLE", style, [](const TableStyle& want, const TableStyle& got, CadVersion, auto& where) {
    EXPECT_FIELD(description);
    EXPECT_FIELD(flow_direction);
    EXPECT_FIELD(horizontal_margin);
    EXPECT_FIELD(title_suppressed);
    EXPECT_FIELD(annotative);
    EXPECT_FIELD(data_cells.text_color);
    EXPECT_FIELD(data_cells.fill_color);
    // The index runs over the whole set of borders, including those left at their defaults.
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(got.data_cells.borders[i].color, want.data_cells.borders[i].color) << where << " border " << i;
      EXPECT_EQ(got.data_cells.borders[i].hidden, want.data_cells.borders[i].hidden) << where << " border " << i;
      EXPECT_EQ(got.data_cells.borders[i].line_weight, want.data_cells.borders[i].line_weight) << where;
    }
    EXPECT_FIELD(header_cells.format);
    EXPECT_FIELD(title_cells.text_height);
  });
}

// A binary file's flag byte reads as true, whatever its bits: only the text form keeps the byte.
bool binary_file(std::string_view where) { return where.find("binary") != std::string_view::npos; }

TEST(DxfObjectKindRoundTrip, VisualStyleInEachLayout) {
  VisualStyle style;
  style.description = "Shaded";
  style.style_type = 4;
  style.face_lighting_model = 2;
  style.face_modifiers = 1;
  style.edge_style = 4;
  style.value_177 = 3;
  style.internal_use_only = 1;
  // Each property holds its own index as its value, so a list shifted by one place differs at
  // once. The lines below then replace four of the 58 with values of other types.
  for (std::size_t i = 0; i < 58; ++i) style.properties.push_back({VisualStylePropertyValue{std::int32_t(i)}, 1});
  // This position matters twice: it is a real number among integers, and in AC1024 it is the first
  // one the reader keeps, compared below as got.properties[0] against base[4].
  style.properties[4] = {VisualStylePropertyValue{0.25}, 1};
  style.properties[6] = {VisualStylePropertyValue{Color::rgb(200, 100, 50)}, 0};
  style.properties[24] = {VisualStylePropertyValue{std::int8_t{-3}}, 1};  // a flag byte beyond 0 and 1
  style.properties[54] = {VisualStylePropertyValue{std::string("strokes.tif")}, 1};
  round_trip<VisualStyle>("VISUALSTYLE", style, [](const VisualStyle& want, const VisualStyle& got, CadVersion version, auto& where) {
    EXPECT_FIELD(description);
    EXPECT_FIELD(style_type);
    EXPECT_FIELD(face_lighting_model);
    EXPECT_FIELD(face_modifiers);
    EXPECT_FIELD(edge_style);
    EXPECT_FIELD(internal_use_only);
    // The property list takes three shapes: from AC1027 on in full, in AC1024 a list of 22, and
    // before that an older list of 24. value_177 is compared only from AC1024 on.
    if (version >= CadVersion::AC1027) {
      EXPECT_FIELD(value_177);
      // The full list is put together from the wanted style in two parts, the built properties
      // first and the further ones after them. The comparison covers order and length, so the
      // parts must be joined in that order.
      std::vector<VisualStyleProperty> expected = build_visual_style_properties(want);
      const auto further = further_visual_style_properties(want);
      expected.insert(expected.end(), further.begin(), further.end());
      // The sample's flag byte is -3. The text form gives -3 back, the binary form gives 1, so the
      // expected value is changed for binary only.
      if (binary_file(where)) expected[24].value = VisualStylePropertyValue{std::int8_t{1}};
      EXPECT_EQ(got.properties, expected) << where;
    } else if (version == CadVersion::AC1024) {
      EXPECT_FIELD(value_177);
      // The reader keeps every setting but the six of their own fields, in order.
      const auto base = build_visual_style_properties(want);
      ASSERT_EQ(got.properties.size(), 22u) << where;
      // Positions differ between the two lists: the first four of the built list are not in the
      // list read, so its element 0 answers to element 4.
      EXPECT_EQ(got.properties[0].value, base[4].value) << where;
      const VisualStylePropertyValue flag = binary_file(where) ? VisualStylePropertyValue{std::int8_t{1}} : base[24].value;
      // The list read has just 22 elements, so index 24 would lie beyond its end. Building the
      // full list from `got` brings back the numbering in which 24 is the flag.
      EXPECT_EQ(build_visual_style_properties(got)[24].value, flag) << where;
    } else {
      ASSERT_EQ(got.properties.size(), 24u) << where;
      // Both sides go through the same helper, so the first older setting is compared like with
      // like, whatever its place in got.properties.
      EXPECT_EQ(older_visual_style_properties(got)[0].value, older_visual_style_properties(want)[0].value) << where;
    }
  });
}

TEST(DxfObjectKindRoundTrip, MaterialWithMapsGeneratorsAndAdvancedValues) {
  Material m;
  m.name = "Steel";
  m.description = "brushed";
  // The third member is optional: set for the ambient colour and empty for the diffuse and
  // specular ones.
  m.ambient = {1, 0.5, 0x112233};
  m.diffuse = {1, 0.75, std::nullopt};
  m.specular = {0, 0.25, std::nullopt};
  m.gloss = 0.8;
  m.diffuse_map.source = 1;
  m.diffuse_map.file_name = "steel.png";
  m.diffuse_map.blend_factor = 0.5;
  // A single changed element tells whether the transform keeps its element order.
  m.diffuse_map.transform[3] = 2.0;
  m.bump_map.source = 2;
  // A table that holds two further maps, so the writer and reader have to nest. One inner map
  // carries a colour as its value, the other a generator with a colour of its own.
  ProceduralMap table;
  table.kind = 2;
  ProceduralMap leaf;
  leaf.kind = 2;
  leaf.value.value = Color::rgb(1, 2, 3);
  ProceduralMap wood;
  wood.color1 = {1, 0.5, 7};
  table.value.value = ProceduralTable{{"grain", leaf}, {"wood", wood}};
  // Set before the table is copied into the bump map on the next line; a later change to `table`
  // would not reach the material.
  table.table_end = true;
  m.bump_map.procedural = table;
  m.refraction_map.source = 2;  // no generator: the plain wood generator stands for it
  m.opacity = 0.5;
  m.self_illumination = 2.5;
  m.illumination_model = 1;
  m.advanced_flag_290 = true;
  m.advanced_real_460 = 0.5;
  m.advanced_setting_272 = 1;
  m.normal_map.source = 1;
  m.normal_map.file_name = "n.png";
  round_trip<Material>("MATERIAL", m, [](const Material& want, const Material& got, CadVersion, auto& where) {
    EXPECT_FIELD(name);
    EXPECT_FIELD(description);
    EXPECT_FIELD(ambient);
    // The sample has no value here while its first member is 1. Either no value or a zero is
    // accepted back, which is looser than the plain comparison used for `specular`, whose first
    // member is 0.
    EXPECT_EQ(got.diffuse.value.value_or(0), 0) << where;
    EXPECT_FIELD(specular);
    EXPECT_FIELD(diffuse_map);
    EXPECT_FIELD(bump_map);
    // Compared with a default map and not with `want`, because the stored material has no
    // generator on this map.
    EXPECT_EQ(got.refraction_map.procedural, std::optional<ProceduralMap>(ProceduralMap{})) << where;
    EXPECT_FIELD(opacity);
    EXPECT_FIELD(self_illumination);
    EXPECT_FIELD(illumination_model);
    EXPECT_FIELD(advanced_flag_290);
    EXPECT_FIELD(advanced_real_460);
    EXPECT_FIELD(advanced_setting_272);
    EXPECT_FIELD(normal_map);
    // The sample never sets this flag; it must come back true because advanced values were set.
    EXPECT_TRUE(got.has_advanced_data) << where;
  });
}

TEST(DxfObjectKindRoundTrip, ImageUnderlayAndColourObjects) {
  ImageDefinition image;
  image.file_name = "photo.jpg";
  // Width and height differ, as do the two pixel sizes below, so exchanged axes would fail.
  image.size_pixels = {1024, 768};
  image.pixel_size = {0.5, 0.25};
  image.image_loaded = true;
  round_trip<ImageDefinition>("IMAGEDEF", image, [](const auto& want, const auto& got, CadVersion, auto& where) {
    EXPECT_FIELD(file_name);
    EXPECT_FIELD(size_pixels);
    EXPECT_FIELD(pixel_size);
    EXPECT_FIELD(image_loaded);
  });
  // As with the placeholder, there is nothing to compare beyond what round_trip checks: the object
  // is found, typed and owned.
  round_trip<ImageDefinitionReactor>("IMAGEDEF_REACTOR", ImageDefinitionReactor{},
                                     [](const auto&, const auto&, CadVersion, auto&) {});
  UnderlayDefinition underlay;
  // The kind has to agree with the DWFDEFINITION label below; it is compared after reading along
  // with the path and the name.
  underlay.underlay_kind = UnderlayKind::Dwf;
  underlay.file_path = "plan.dwf";
  underlay.name = "Sheet 1";
  round_trip<UnderlayDefinition>("DWFDEFINITION", underlay, [](const auto& want, const auto& got, CadVersion, auto& where) {
    EXPECT_FIELD(underlay_kind);
    EXPECT_FIELD(file_path);
    EXPECT_FIELD(name);
  });
  RasterVariables raster;
  raster.class_version = 1;
  raster.display_frame = 0;
  raster.display_quality = 0;
  raster.units = 3;
  round_trip<RasterVariables>("RASTERVARIABLES", raster, [](const auto& want, const auto& got, CadVersion, auto& where) {
    EXPECT_FIELD(class_version);
    EXPECT_FIELD(display_frame);
    EXPECT_FIELD(display_quality);
    EXPECT_FIELD(units);
  });
  WipeoutVariables wipeout;
  wipeout.display_frame = 1;
  round_trip<WipeoutVariables>("WIPEOUTVARIABLES", wipeout, [](const auto& want, const auto& got, CadVersion, auto& where) {
    EXPECT_FIELD(display_frame);
  });
  BookColor color;
  color.color_name = "RAL 1000";
  color.book_name = "RAL CLASSIC";
  round_trip<BookColor>("DBCOLOR", color, [](const auto& want, const auto& got, CadVersion, auto& where) {
    EXPECT_FIELD(color_name);
    EXPECT_FIELD(book_name);
  });
}

TEST(DxfObjectKindRoundTrip, SpatialFilter) {
  SpatialFilter f;
  f.boundary = {{0, 0}, {10, 0}, {10, 5}};
  f.normal = {0, 0, -1};
  f.origin = {1, 2, 3};
  f.display_boundary = false;
  f.front_clip = 2.5;
  // The two matrices are translations by different amounts, and not inverses of each other, so
  // neither can be swapped for the other or derived from it unnoticed.
  f.inverse_block_transform = Matrix4::translation({4, 5, 6});
  f.clip_transform = Matrix4::translation({-1, -2, -3});
  // The same filter goes round without and with a back clip. Without one the field must come back
  // empty, not as 0.0, since EXPECT_FIELD compares the optional itself.
  for (bool back_clip : {false, true}) {
    f.back_clip = back_clip ? std::optional<double>(-1.5) : std::nullopt;
    round_trip<SpatialFilter>("SPATIAL_FILTER", f, [](const SpatialFilter& want, const SpatialFilter& got, CadVersion, auto& where) {
      EXPECT_FIELD(boundary);
      EXPECT_FIELD(normal);
      EXPECT_FIELD(origin);
      EXPECT_FIELD(display_boundary);
      EXPECT_FIELD(front_clip);
      EXPECT_FIELD(back_clip);
      EXPECT_EQ(got.inverse_block_transform.m, want.inverse_block_transform.m) << where;
      EXPECT_EQ(got.clip_transform.m, want.clip_transform.m) << where;
    });
  }
}

TEST(DxfObjectKindRoundTrip, ContextDataOfEveryKind) {
  MTextContextData mtext;
  mtext.attachment = 5;
  mtext.location = {1, 2, 3};
  mtext.direction = {1, 0, 0};
  mtext.defined_width = 10;
  mtext.columns = ContextTextColumns{2, 3, 4.0, 0.5, false, true, {1.0, 2.0, 3.0}};
  DimensionContextData dimension;
  dimension.block = Handle{0x1F};
  dimension.text_location = {5, 6};
  dimension.flag_294 = true;
  dimension.real_140 = 2.0;
  dimension.byte_280 = 3;
  dimension.flag_71 = true;
  // This matches the ContextDataKind::RadialDimensionLarge entry in the table of cases; the two
  // have to be changed together.
  dimension.sub_kind = DimensionContextKind::RadialLarge;
  dimension.first_point = {1, 1, 0};
  dimension.second_point = {2, 2, 0};
  MTextAttributeContextData attribute;
  attribute.horizontal_mode = 2;
  attribute.rotation = 0.5;
  attribute.insertion_point = {3, 4};
  attribute.has_mtext = true;
  // The embedded text is a copy, so `mtext` must be complete before this line.
  attribute.mtext = EmbeddedMTextContext{1, true, Handle{0x1F}, mtext};
  // Only the embedded copy loses its columns. `mtext` keeps its own for the plain MText case.
  attribute.mtext->text.columns.reset();
  LeaderContextData leader{{{0, 0, 0}, {1, 1, 0}}, {1, 0, 0}, true, {2, 0, 0}, {0, 3, 0}};
  HatchContextData hatch;
  HatchPatternLine line;
  // Not an exact double, so both hatch checks compare angles with near() while the dash lengths
  // must match exactly.
  line.angle = std::numbers::pi / 4;
  line.offset = {0, 0.5};
  line.dash_lengths = {0.5, -0.25};
  hatch.pattern_lines = {line};
  hatch.number_40 = 1.5;
  hatch.integers_90 = {4, 5};
  hatch.flag_290 = true;
  MLeaderContext mleader;
  mleader.has_text = true;
  mleader.text_contents = "label";
  mleader.text_style = Handle{0x1F};
  MLeaderBranch root;
  MLeaderLine leader_line;
  leader_line.vertices = {{0, 0, 0}, {1, 1, 0}};
  leader_line.line_weight = LineWeight::by_block();
  root.lines = {leader_line};
  mleader.leaders = {root};

  // Pairs a kind with its data. Nothing here ties the two together, so each entry must name the
  // kind that belongs to the variant alternative it holds.
  struct Case {
    ContextDataKind kind;
    ContextData data;
  };
  // The entries hold copies, so every sample must be filled before this point; `hatch` goes in
  // twice, alone and inside the view data. Eleven kinds times 14 passes give 154 round trips.
  const Case cases[] = {
      {ContextDataKind::AnnotScale, AnnotScaleContextData{}},
      {ContextDataKind::BlockReference, BlockReferenceContextData{30.0, {1, 2, 3}, {2, 2, 1}}},
      {ContextDataKind::Text, TextContextData{1, 45.0, {1, 2}, {3, 4}}},
      {ContextDataKind::MText, mtext},
      {ContextDataKind::RadialDimensionLarge, dimension},
      {ContextDataKind::MLeader, mleader},
      {ContextDataKind::MTextAttribute, attribute},
      {ContextDataKind::Leader, leader},
      {ContextDataKind::Fcf, FcfContextData{{1, 2, 3}, {0, 1, 0}}},
      {ContextDataKind::HatchScale, hatch},
      {ContextDataKind::HatchView, HatchViewContextData{hatch, Handle{0x1F}, {1, 1, 1}, 0.5, true}},
  };
  for (const Case& c : cases) {
    ObjectContextData o;
    o.context_kind = c.kind;
    o.class_version = 4;
    o.is_default = true;
    o.scale_handle = Handle{0x1F};
    o.reactors = {Handle{0x1F}};
    o.data = c.data;
    round_trip<ObjectContextData>(std::string(context_data_dxf_name(c.kind)), o,
                                  [](const ObjectContextData& want, const ObjectContextData& got, CadVersion, auto& where) {
      EXPECT_FIELD(context_kind);
      EXPECT_FIELD(class_version);
      EXPECT_FIELD(is_default);
      EXPECT_FIELD(scale_handle);
      EXPECT_FIELD(reactors);
      // The wanted data decides the branch. Where std::get then meets another alternative in
      // `got`, it throws std::bad_variant_access, which the test framework reports as a failure.
      if (const auto* m = std::get_if<MLeaderContext>(&want.data)) {
        // Groups 271 to 273 come from AC1024 on, 295 from AC1027 on; the sample keeps their defaults.
        const MLeaderContext& expected = *m;
        EXPECT_EQ(std::get<MLeaderContext>(got.data), expected) << where;
      } else if (const auto* a = std::get_if<MTextAttributeContextData>(&want.data)) {
        const auto& b = std::get<MTextAttributeContextData>(got.data);
        // The rotation is compared with near(), so this kind is checked field by field: a
        // comparison of the whole would fail on a last-digit difference.
        EXPECT_TRUE(near(b.rotation, a->rotation)) << where;
        EXPECT_EQ(b.mtext, a->mtext) << where;
        EXPECT_EQ(b.insertion_point, a->insertion_point) << where;
      } else if (const auto* h = std::get_if<HatchContextData>(&want.data)) {
        const auto& b = std::get<HatchContextData>(got.data);
        // Asserted before element 0 is read in the lines below.
        ASSERT_EQ(b.pattern_lines.size(), 1u) << where;
        EXPECT_TRUE(near(b.pattern_lines[0].angle, h->pattern_lines[0].angle)) << where;
        EXPECT_EQ(b.pattern_lines[0].dash_lengths, h->pattern_lines[0].dash_lengths) << where;
        EXPECT_EQ(b.integers_90, h->integers_90) << where;
        EXPECT_EQ(b.flag_290, h->flag_290) << where;
      } else if (const auto* v = std::get_if<HatchViewContextData>(&want.data)) {
        const auto& b = std::get<HatchViewContextData>(got.data);
        EXPECT_EQ(b.view_handle, v->view_handle) << where;
        EXPECT_TRUE(near(b.angle, v->angle)) << where;
        EXPECT_EQ(b.flag_290, v->flag_290) << where;
      } else {
        // The seven kinds without a branch of their own are compared whole and exactly, including
        // the 30.0 and 45.0 in the block reference and text samples.
        EXPECT_EQ(got.data, want.data) << where;
      }
    });
  }
}

TEST(DxfObjectKindRoundTrip, TableContentWithCellsFormatsAndValues) {
  TableContent content;
  // A reference into `content`, so filling `t` fills the object that is written. `content` is
  // copied only at the round_trip call, after the last change.
  TableEntity& t = content.table;
  t.name = "Parts";
  t.description = "list";
  t.table_style_handle = Handle{0x1F};
  TableColumn column;
  column.name = "A";
  column.width = 3.5;
  column.number = 2;
  DataMapEntry custom;
  custom.key = "k";
  custom.value.data_type = 1;
  custom.value.data_kind = 1;
  custom.value.number = 42;
  column.custom_data = {custom};
  TableFormatData format;
  format.has_data = true;
  format.style_kind = 2;
  format.numbers = {1, 2, 3};
  format.color = Color::index(5);
  format.has_color = true;
  format.value_171 = 1;
  format.margins = {1, 2, 3, 4, 5, 6};
  // The bits name the grids that are filled: 1 for grids[0] and 4 for grids[2], each of which
  // repeats its own bit in edge_flags. grids[1] has no bit and stays as it was.
  format.edge_flags = 1 | 4;
  format.grids[0].value_90 = 7;
  format.grids[0].edge_flags = 1;
  format.grids[2].flag = true;
  format.grids[2].edge_flags = 4;
  format.grids[2].handle = Handle{0x1F};
  format.content_format.name = "Standard";
  format.content_format.values_90 = {1, 2, 512, 0, 5};
  // The same format is copied into the column and, further down, into the table, so it is checked
  // in two places of the record.
  column.format = format;
  t.columns = {column};
  TableRow row;
  row.height = 1.25;
  TableCell cell;
  cell.text = "tip";
  cell.linked_a = 3;
  cell.has_linked_data = true;
  cell.linked_c = 2;
  cell.number = 1;
  cell.second_number = 4;
  cell.value_40 = 3.5;
  cell.handle = Handle{0x1F};
  CellGeometry geometry;
  geometry.values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  geometry.number = 11;
  cell.geometry = {geometry};
  // Two contents of different kinds in one cell: the first carries a value, the second a block
  // handle with an attribute. Their order is part of the check.
  CellContent text;
  text.kind = 1;
  text.value.data_type = 4;
  text.value.data_kind = 4;
  text.value.text = "bolt";
  text.format.text_height = 0.2;
  CellContent block;
  block.kind = 4;
  block.block_handle = Handle{0x1F};
  block.attributes = {ContentAttribute{"v", Handle{0x20}, 0}};
  cell.contents = {text, block};
  row.cells = {cell};
  t.rows = {row};
  t.merged_ranges = {MergedRange{{0, 0, 1, 1}}};
  t.table_format = format;
  // The objects take longer names so that `want` and `got` can stand for the tables inside them,
  // as EXPECT_FIELD requires.
  round_trip<TableContent>("TABLECONTENT", content, [](const TableContent& want_object, const TableContent& got_object, CadVersion version, auto& where) {
    const TableEntity& want = want_object.table;
    const TableEntity& got = got_object.table;
    EXPECT_FIELD(name);
    EXPECT_FIELD(description);
    EXPECT_FIELD(table_style_handle);
    EXPECT_FIELD(merged_ranges);
    EXPECT_FIELD(table_format);
    ASSERT_EQ(got.columns.size(), 1u) << where;
    EXPECT_FIELD(columns[0].name);
    EXPECT_FIELD(columns[0].width);
    EXPECT_FIELD(columns[0].format);
    EXPECT_EQ(got.columns[0].custom_data[0].value.number, 42.0) << where;
    ASSERT_EQ(got.rows.size(), 1u) << where;
    // The row and cell counts are asserted before the references to the first cell are taken.
    ASSERT_EQ(got.rows[0].cells.size(), 1u) << where;
    const TableCell& a = want.rows[0].cells[0];
    const TableCell& b = got.rows[0].cells[0];
    EXPECT_EQ(b.text, a.text) << where;
    EXPECT_EQ(b.linked_a, a.linked_a) << where;
    EXPECT_EQ(b.linked_c, a.linked_c) << where;
    EXPECT_EQ(b.number, a.number) << where;
    EXPECT_EQ(b.second_number, a.second_number) << where;
    EXPECT_EQ(b.value_40, a.value_40) << where;
    EXPECT_EQ(b.handle, a.handle) << where;
    EXPECT_EQ(b.geometry, a.geometry) << where;
    // The checks below read contents 0 and 1, so both must be there.
    ASSERT_EQ(b.contents.size(), 2u) << where;
    EXPECT_EQ(b.contents[0].value.text, "bolt") << where;
    EXPECT_EQ(b.contents[0].format, a.contents[0].format) << where;
    EXPECT_EQ(b.contents[1].block_handle, a.contents[1].block_handle) << where;
    EXPECT_EQ(b.contents[1].attributes, a.contents[1].attributes) << where;
    (void)version;
  });
}

TEST(DxfObjectKindRoundTrip, SmallClassObjects) {
  // One type serves seven record kinds, and record_kind tells which. Each sample fills only fields
  // of its own kind and leaves the rest at their defaults.
  DatabaseRecord breaks;
  breaks.record_kind = DatabaseRecordKind::BreakData;
  breaks.break_count = 2;
  breaks.associated_object = Handle{0x1F};
  breaks.break_points = {{{1, 2, 3}, {4, 5, 6}, 7, 8, 9}};
  DatabaseRecord ids;
  ids.record_kind = DatabaseRecordKind::IdBuffer;
  ids.object_handles = {Handle{0x1F}, kRoot};
  DatabaseRecord index;
  index.record_kind = DatabaseRecordKind::Index;
  index.julian_day = 2451545;
  // 43200000 ms is 12 * 3600 * 1000, half a day.
  index.milliseconds = 43200000;
  DatabaseRecord layers;
  layers.record_kind = DatabaseRecordKind::LayerIndex;
  layers.julian_day = 2460000;
  // Two entries that differ in name, handle and count, so mixed-up pairs are noticed.
  layers.layer_entries = {{"0", Handle{0x1F}, 3}, {"Walls", kRoot, 5}};
  DatabaseRecord geometry;
  geometry.record_kind = DatabaseRecordKind::TableGeometry;
  geometry.rows = 1;
  geometry.columns = 2;
  geometry.cells = {{1, 2.0, 3.0, Handle{0x1F}, {CellContentGeometry{{1, 2, 3}, {4, 5, 6}, 7, 8, 9, 10, 11}}}};
  DatabaseRecord styles;
  styles.record_kind = DatabaseRecordKind::CellStyleMap;
  MapCellStyle style;
  style.name = "_TITLE";
  style.style_id = 1;
  style.style_class = 2;
  style.cell_type = 1;
  style.data_flags = 1;
  style.background_color = Color::index(3);
  style.rotation = 0.5;
  style.text_style = Handle{0x1F};
  style.extra_flags = 1;
  style.margins = {1, 2, 3, 4, 5, 6};
  MapGridFormat grid;
  grid.edge = 1;
  grid.line_type = 2;
  // Bits 1 and 4 together.
  grid.override_flags = 5;
  grid.hidden = true;
  grid.linetype = Handle{0x1F};
  style.grid_formats = {grid};
  // A style with nothing but a name follows the full one. It must come back with its defaults, so
  // values read for the first style may not carry over into the second.
  MapCellStyle empty;
  empty.name = "_EMPTY";
  styles.cell_styles = {style, empty};
  DatabaseRecord dummy;
  dummy.record_kind = DatabaseRecordKind::Dummy;
  // The list holds copies of the seven samples, and the label comes from each record's own DXF
  // name.
  for (const DatabaseRecord& record : {breaks, ids, index, layers, geometry, styles, dummy}) {
    round_trip<DatabaseRecord>(std::string(record.dxf_name()), record, [](const DatabaseRecord& want, const DatabaseRecord& got, CadVersion, auto& where) {
      // Every field is compared for every kind, so a field the kind does not use must come back at
      // its default as well.
      EXPECT_FIELD(record_kind);
      EXPECT_FIELD(break_count);
      EXPECT_FIELD(associated_object);
      EXPECT_FIELD(break_points);
      EXPECT_FIELD(object_handles);
      EXPECT_FIELD(julian_day);
      EXPECT_FIELD(milliseconds);
      EXPECT_FIELD(layer_entries);
      EXPECT_FIELD(rows);
      EXPECT_FIELD(columns);
      EXPECT_FIELD(cells);
      EXPECT_FIELD(cell_styles);
    });
  }
}

}  // namespace
}  // namespace zaruziru
