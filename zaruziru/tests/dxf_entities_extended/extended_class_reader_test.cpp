/*
 * Feeds hand-written group code pairs to the extended entity, section line and drawing view
 * readers and compares the decoded fields. Tests of the extended entities go through read_data,
 * which reads one record by name, checks where the reader stopped and hands back the requested
 * data type. The section line and drawing view tests call their readers directly on a stream of
 * their own. Many records hold repeated, misplaced, unreadable or oversized values on purpose, so
 * the expected defaults matter as much as the values that are read. Each test builds its own
 * streams, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"
#include "../support/dxf_snippets.hpp"

namespace zaruziru {
namespace {

using namespace entity_reading;
using test_support::hex_text;
using test_support::RecordStream;

// Data has to be the alternative that the name selects, because std::get throws on another one.
// When no entity comes back, a default Data is returned, so the caller goes on to its own checks
// instead of dereferencing an empty result.
template <class Data>
Data read_data(std::string_view name, const RecordStream::Pairs& pairs, CommonEntityData* common = nullptr) {
  RecordStream records(pairs);
  auto entity = read_extended_entity(records.section, name);
  // The outer level tells whether reading succeeded, the inner one whether the name belongs to an
  // extended entity. Both are needed before the entity can be used.
  EXPECT_TRUE(entity && *entity) << name;
  if (!entity || !*entity) return Data{};
  // A reader that stops too early or runs into the following record fails here, even if its fields
  // are right.
  records.expect_next_record();
  // The entity is local to this function, so common data that the caller wants is copied out
  // before the return.
  if (common) *common = (*entity)->common;
  return std::get<Data>((*entity)->data);
}

// --- RTEXT, ARCALIGNEDTEXT ---------------------------------------------------------------------------

TEST(RTextReader, Values) {
  auto data = read_data<RTextData>("RTEXT", {{100, "RText"}, {1, "date"}, {7, "Standard"}, {10, "1"}, {20, "2"},
                                             {40, "2.5"}, {50, "30"}, {70, "1"}, {210, "0"}, {220, "1"}, {230, "0"}});
  EXPECT_EQ(data.contents, "date");
  EXPECT_EQ(data.style_name, "Standard");
  EXPECT_EQ(data.insertion_point, (Vector3{1, 2, 0}));
  EXPECT_EQ(data.text_height, 2.5);
  EXPECT_EQ(data.rotation, 30.0);
  EXPECT_EQ(data.type_flags, 1);
  EXPECT_EQ(data.normal, (Vector3{0, 1, 0}));
  // No pair of this record sets the value, so it shows the default.
  EXPECT_EQ(data.value_64, 0u);

  // Without a 20 the point is not taken at all: the 10 and the 30 are dropped too, giving (0, 0,
  // 0) and not (1, 0, 3). A missing 30, as in the record above, just leaves z at 0.
  auto no_y = read_data<RTextData>("RTEXT", {{10, "1"}, {30, "3"}, {40, "x"}});
  EXPECT_EQ(no_y.insertion_point, (Vector3{0, 0, 0}));
  EXPECT_EQ(no_y.text_height, 0.0);
}

TEST(ArcAlignedTextReader, Values) {
  CommonEntityData common;
  auto data = read_data<ArcAlignedTextData>(
      "ARCALIGNEDTEXT", {{330, "1F"}, {100, "AcDbArcAlignedText"}, {1, "ARC TEXT"}, {2, "Arial"}, {3, "big"},
                         {7, "Style"}, {10, "5"}, {20, "6"}, {40, "10"}, {41, "abc"}, {42, "2"}, {50, "0.5"},
                         {51, "2.5"}, {90, "255"}, {71, "1"}, {72, "2"}, {74, "2"}, {75, "70000"}, {280, "1"},
                         {330, "2A"}},
      &common);
  EXPECT_EQ(data.text, "ARC TEXT");
  EXPECT_EQ(data.font_name, "Arial");
  EXPECT_EQ(data.big_font_name, "big");
  EXPECT_EQ(data.style_name, "Style");
  EXPECT_EQ(data.center, (Vector3{5, 6, 0}));
  EXPECT_EQ(data.arc_radius, 10.0);
  // The 41 holds "abc", so the default of 1.0 stays, while the unreadable height of RTEXT above
  // ends at 0.0.
  EXPECT_EQ(data.width_factor, 1.0);
  EXPECT_EQ(data.text_height, 2.0);
  EXPECT_EQ(data.start_angle, 0.5);
  EXPECT_EQ(data.end_angle, 2.5);
  EXPECT_EQ(data.color_value, 255);
  EXPECT_EQ(data.direction, 1);
  EXPECT_EQ(data.alignment, 2);
  // The 74 holds 2, so a nonzero value other than 1 counts as true as well.
  EXPECT_TRUE(data.bold);
  // 70000 does not fit in 16 bits and reads as 0, hence false.
  EXPECT_FALSE(data.italic);
  EXPECT_TRUE(data.wizard_flag);
  // Every 330 is the arc; the last one wins and the owner is not set from the record.
  EXPECT_EQ(data.arc_handle, Handle{0x2A});
  EXPECT_EQ(common.owner_handle, Handle{});
}

// --- SECTIONOBJECT -----------------------------------------------------------------------------------

TEST(SectionObjectReader, VertexRules) {
  struct Case {
    RecordStream::Pairs pairs;
    std::vector<Vector3> vertices;
  };
  // A vertex is closed by its 31, by the next 11 or by the end of the record. In the first case
  // the second 11 closes (1, 2, 0). A lone 31 gives (0, 0, 0) and loses its 5, because x and y are
  // missing. In the fourth case the first 11 has no 21, so that vertex is dropped and (2, 3, 0)
  // remains. The 92 and 93 of the last case create no vertices by themselves.
  const Case cases[] = {
      {{{11, "1"}, {21, "2"}, {11, "3"}, {21, "4"}}, {{1, 2, 0}, {3, 4, 0}}},
      {{{31, "5"}}, {{0, 0, 0}}},
      {{{11, "1"}, {21, "2"}, {31, "3"}, {11, "4"}, {21, "5"}, {31, "6"}}, {{1, 2, 3}, {4, 5, 6}}},
      {{{11, "1"}, {11, "2"}, {21, "3"}}, {{2, 3, 0}}},
      {{{92, "5"}, {93, "0"}}, {}},
  };
  for (const auto& c : cases) {
    auto data = read_data<SectionObjectData>("SECTIONOBJECT", c.pairs);
    EXPECT_EQ(data.vertices, c.vertices);
  }
  // The back line uses 12, 22 and 32 with the same rules and a list of its own. Its second point
  // has no 32 and is still kept with z at 0 when the record ends.
  auto back = read_data<SectionObjectData>("SECTIONOBJECT", {{12, "7"}, {22, "8"}, {32, "9"}, {12, "1"}, {22, "1"}});
  EXPECT_EQ(back.back_line_vertices, (std::vector<Vector3>{{7, 8, 9}, {1, 1, 0}}));
  EXPECT_TRUE(back.vertices.empty());
}

TEST(SectionObjectReader, FieldsOnlyInTheSectionSubclass) {
  // The 40 and the 1 come while AcDbEntity is the current subclass, so they are ignored. The
  // AcDbSection marker that follows does not apply to pairs already passed.
  auto outside = read_data<SectionObjectData>("SECTIONOBJECT", {{100, "AcDbEntity"}, {40, "3"}, {1, "S"}, {100, "AcDbSection"}});
  EXPECT_EQ(outside.top_height, 0.0);
  EXPECT_TRUE(outside.name.empty());

  CommonEntityData common;
  // Code 62 appears twice. Under AcDbEntity it is the color of the entity, index 2; under
  // AcDbSection it is the indicator color, and its unreadable "x" must leave the entity color
  // alone.
  auto inside = read_data<SectionObjectData>(
      "SECTIONOBJECT",
      {{100, "AcDbEntity"}, {8, "Sections"}, {62, "2"}, {100, "AcDbSection"}, {1, "Section A"}, {10, "0"}, {20, "1"},
       {40, "5"}, {41, "-5"}, {62, "x"}, {70, "50"}, {90, "1"}, {91, "2"}, {360, "1AB"}},
      &common);
  EXPECT_EQ(inside.name, "Section A");
  // The record has a 10 and a 20 but no 30, so z becomes 0. The default (0, 0, 1), checked at the
  // end of this test, is replaced as a whole and not component by component.
  EXPECT_EQ(inside.vertical_direction, (Vector3{0, 1, 0}));
  EXPECT_EQ(inside.top_height, 5.0);
  EXPECT_EQ(inside.bottom_height, -5.0);
  // An unreadable color number falls back to by-layer.
  EXPECT_EQ(inside.indicator_color, Color::by_layer());
  EXPECT_EQ(inside.indicator_transparency, 50);
  EXPECT_EQ(inside.state, 1);
  EXPECT_EQ(inside.flags, 2);
  EXPECT_EQ(inside.geometry_settings_handle, Handle{0x1AB});
  EXPECT_EQ(common.layer, "Sections");
  EXPECT_EQ(common.color, Color::index(2));

  auto coloured = read_data<SectionObjectData>("SECTIONOBJECT", {{100, "AcDbSection"}, {62, "1"}});
  EXPECT_EQ(coloured.indicator_color, Color::index(1));
  EXPECT_EQ(coloured.vertical_direction, (Vector3{0, 0, 1}));
}

// --- OLEFRAME, COORDINATION_MODEL --------------------------------------------------------------------

TEST(OleFrameReader, KeepsTheBytesAndFindsACompoundFile) {
  // Both 310 and 311 add bytes, in the order they come: 01 02 and then 03. The 90 of 4 neither
  // pads nor cuts the three bytes.
  auto raw = read_data<OleFrameData>("OLEFRAME", {{70, "2"}, {71, "70000"}, {90, "4"}, {310, "0102"}, {311, "03"}});
  EXPECT_EQ(raw.ole_version, 2);
  // 70000 is beyond 16 bits, so the field holds 0 and not a wrapped number.
  EXPECT_EQ(raw.value_71, 0);
  EXPECT_EQ(raw.ole_data.bytes, (std::vector<std::uint8_t>{1, 2, 3}));

  std::vector<std::uint8_t> file = write_compound_file(CompoundTree{});
  // Two bytes that are not part of the compound file stand in front of it, so the file starts at
  // offset 2 of the data.
  std::vector<std::uint8_t> bytes{0xAA, 0xBB};
  bytes.insert(bytes.end(), file.begin(), file.end());
  RecordStream::Pairs pairs;
  // Splits the data into lines of at most 127 bytes, which is 254 hexadecimal digits. With 300
  // bytes the lines would hold 127, 127 and 46 bytes; std::min keeps the last one from running
  // past the end.
  for (std::size_t at = 0; at < bytes.size(); at += 127)
    pairs.emplace_back(310, hex_text(std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                               bytes.begin() + static_cast<std::ptrdiff_t>(
                                                                                   std::min(at + 127, bytes.size())))));
  auto ole = read_data<OleFrameData>("OLEFRAME", pairs);
  EXPECT_TRUE(CompoundFile::parse(ole.ole_data.bytes).tree.has_value());
}

TEST(CoordinationModelReader, TransformAndUnitFactor) {
  auto none = read_data<CoordinationModelData>("COORDINATION_MODEL", {{70, "3"}, {340, "2B"}});
  // Without any 40 the matrix is sixteen zeros and not the identity, while the unit factor
  // defaults to 1.
  EXPECT_EQ(none.transform, (std::array<double, 16>{}));
  EXPECT_EQ(none.unit_factor, 1.0);
  EXPECT_EQ(none.flags, 3);
  EXPECT_EQ(none.definition_handle, Handle{0x2B});

  RecordStream::Pairs pairs;
  // The 40 pairs are told apart by position: the first sixteen fill the matrix, the seventeenth is
  // the unit factor and the eighteenth is ignored. The second one is unreadable but still uses up
  // its place, so transform[1] stays 0 and the 16 still lands in transform[15].
  for (int i = 1; i <= 18; ++i) pairs.emplace_back(40, i == 2 ? std::string("x") : std::to_string(i));
  auto full = read_data<CoordinationModelData>("NAVISWORKSMODEL", pairs);
  EXPECT_EQ(full.transform[0], 1.0);
  EXPECT_EQ(full.transform[1], 0.0);
  EXPECT_EQ(full.transform[15], 16.0);
  EXPECT_EQ(full.unit_factor, 17.0);
}

// --- POSITIONMARKER ----------------------------------------------------------------------------------

TEST(PositionMarkerReader, MarkerWithoutLabel) {
  // The 1 before the subclass marker is ignored. The first 40 is the scale and later ones set the
  // landing gap, so 5.0 is overwritten by 7.0. The two 290 pairs fill first_flag and second_flag
  // in order.
  auto data = read_data<PositionMarkerData>(
      "POSITIONMARKER", {{1, "before"}, {100, "AcDbGeoPositionMarker"}, {1, "notes"}, {10, "1"}, {20, "2"}, {30, "3"},
                         {40, "2.0"}, {40, "5.0"}, {40, "7.0"}, {90, "4"}, {280, "2"}, {290, "1"}, {290, "0"}});
  EXPECT_FALSE(data.label);
  EXPECT_EQ(data.notes, "notes");
  EXPECT_EQ(data.position, (Vector3{1, 2, 3}));
  EXPECT_EQ(data.scale, 2.0);
  EXPECT_EQ(data.landing_gap, 7.0);
  EXPECT_EQ(data.type, 4);
  EXPECT_EQ(data.text_alignment, 2);
  EXPECT_TRUE(data.first_flag);
  EXPECT_FALSE(data.second_flag);
}

TEST(PositionMarkerReader, LabelSubclass) {
  // The embedded text marker changes the meaning of later codes: the 40 after it is the height of
  // the label, so the scale keeps its 1.5, and the 1 is the label text instead of the notes.
  auto data = read_data<PositionMarkerData>(
      "GEOPOSITIONMARKER", {{100, "AcDbGeoPositionMarker"}, {10, "4"}, {20, "5"}, {40, "1.5"}, {290, "0"},
                            {100, "AcDbMTextObjectEmbedded"}, {1, "Label"}, {7, "Notes"}, {40, "3.0"}, {41, "20"},
                            {210, "0"}, {220, "0"}, {230, "-1"}});
  ASSERT_TRUE(data.label);
  EXPECT_EQ(data.label->value, "Label");
  EXPECT_EQ(data.label->style, "Notes");
  EXPECT_EQ(data.label->height, 3.0);
  EXPECT_EQ(data.label->rectangle_width, 20.0);
  // The label part has no 10 or 20 of its own. Its insertion point is the marker position (4, 5),
  // read before the label began.
  EXPECT_EQ(data.label->insertion_point, (Vector3{4, 5, 0}));
  EXPECT_EQ(data.label->normal, (Vector3{0, 0, -1}));
  EXPECT_EQ(data.scale, 1.5);
  EXPECT_FALSE(data.first_flag);
  EXPECT_FALSE(data.second_flag);

  // Subclass names are compared with letter case, unlike the entity names, so this marker does not
  // open the subclass and the 1 is ignored.
  auto wrong_case = read_data<PositionMarkerData>("POSITIONMARKER", {{100, "acdbgeopositionmarker"}, {1, "n"}});
  EXPECT_TRUE(wrong_case.notes.empty());
}

// --- POINTCLOUD, POINTCLOUDEX ------------------------------------------------------------------------

TEST(PointCloudReader, SubclassDecidesTheNamedFields) {
  // With no subclass marker the name and the point are skipped, and the axes keep their defaults,
  // the three unit vectors.
  auto before = read_data<PointCloudData>("POINTCLOUD", {{1, "name"}, {10, "1"}, {20, "2"}});
  EXPECT_TRUE(before.name.empty());
  EXPECT_EQ(before.location, (Vector3{0, 0, 0}));
  EXPECT_EQ(before.x_axis, (Vector3{1, 0, 0}));
  EXPECT_EQ(before.y_axis, (Vector3{0, 1, 0}));
  EXPECT_EQ(before.z_axis, (Vector3{0, 0, 1}));

  // Each 2 adds a source file instead of replacing the last one. The value of 92, 9000000000, is
  // larger than 32 bits can hold, so its field has to be wider.
  auto cloud = read_data<PointCloudData>(
      "ACDBPOINTCLOUD", {{100, "AcDbPointCloud"}, {1, "scan"}, {2, "a.rcs"}, {2, "b.rcs"}, {2, "c.rcs"}, {90, "3"},
                         {10, "1"}, {20, "2"}, {30, "3"}, {211, "0"}, {221, "0"}, {231, "1"}, {92, "9000000000"},
                         {330, "1A"}, {70, "5"}, {71, "6"}, {290, "1"}, {43, "4.5"}});
  EXPECT_EQ(cloud.name, "scan");
  EXPECT_EQ(cloud.source_files, (std::vector<std::string>{"a.rcs", "b.rcs", "c.rcs"}));
  EXPECT_EQ(cloud.location, (Vector3{1, 2, 3}));
  EXPECT_EQ(cloud.y_axis, (Vector3{0, 0, 1}));
  EXPECT_EQ(cloud.value_92, 9000000000);
  EXPECT_EQ(cloud.handle_330, Handle{0x1A});
  EXPECT_EQ(cloud.flags_70, 5);
  EXPECT_EQ(cloud.flags_71, 6);
  EXPECT_TRUE(cloud.flag_290);
  EXPECT_EQ(cloud.value_43, 4.5);
}

TEST(PointCloudExReader, TextsAndHandles) {
  CommonEntityData common;
  // The 1 pairs fill four text fields in order and the fifth, "E", is dropped. The first 71 goes
  // to one field and later ones to another, where 3 overwrites 2. The 360 is still read after the
  // change to the AcDbPointCloud marker.
  auto data = read_data<PointCloudExData>(
      "POINTCLOUDEX", {{100, "AcDbPointCloudEx"}, {330, "1F"}, {1, "A"}, {1, "B"}, {1, "C"}, {1, "D"}, {1, "E"},
                       {71, "1"}, {71, "2"}, {71, "3"}, {291, "1"}, {92, "4"}, {100, "AcDbPointCloud"}, {360, "2C"}},
      &common);
  EXPECT_EQ(data.name, "A");
  EXPECT_EQ(data.text_2, "B");
  EXPECT_EQ(data.text_3, "C");
  EXPECT_EQ(data.text_4, "D");
  // In this record the 330 goes to the owner even after the subclass marker, and handle_330 stays
  // empty. In POINTCLOUD above, the same code fills handle_330.
  EXPECT_EQ(common.owner_handle, Handle{0x1F});
  EXPECT_EQ(data.handle_330, Handle{});
  EXPECT_EQ(data.handle_360, Handle{0x2C});
  EXPECT_EQ(data.first_flags_71, 1);
  EXPECT_EQ(data.second_flags_71, 3);
  EXPECT_TRUE(data.flag_291);
}

TEST(PointCloudExReader, CroppingBoundaries) {
  // Each 280 opens a boundary, and the pairs after it belong to that one. A 13, 23, 33 group
  // before the 93 is the origin, and groups after it are vertices. This works here without a 280
  // or 93 that counts the boundaries.
  auto data = read_data<PointCloudExData>(
      "POINTCLOUDEX", {{280, "1"}, {290, "1"}, {13, "1"}, {23, "2"}, {33, "3"}, {93, "2"}, {13, "4"}, {23, "5"},
                       {33, "6"}, {13, "7"}, {23, "8"}, {33, "9"}, {213, "0"}, {223, "1"}, {213, "1"}, {223, "0"},
                       {280, "2"}, {290, "0"}, {290, "1"}, {213, "1"}, {223, "2"}, {233, "3"}, {213, "4"},
                       {223, "5"}, {233, "6"}, {93, "1"}, {13, "1"}, {33, "2"}, {13, "5"}, {290, "0"}});
  // The elements are indexed below, so a wrong size has to end the test here.
  ASSERT_EQ(data.cropping_boundaries.size(), 2u);
  const auto& first = data.cropping_boundaries[0];
  EXPECT_EQ(first.type, 1);
  EXPECT_TRUE(first.first_flag);
  EXPECT_EQ(first.origin, (Vector3{1, 2, 3}));
  EXPECT_EQ(first.vertices, (std::vector<Vector3>{{4, 5, 6}, {7, 8, 9}}));
  EXPECT_EQ(first.u_axis, (Vector3{0, 1, 0}));
  EXPECT_EQ(first.v_axis, (Vector3{1, 0, 0}));
  const auto& second = data.cropping_boundaries[1];
  EXPECT_EQ(second.type, 2);
  EXPECT_FALSE(second.first_flag);
  // The second boundary has 290 values 0, 1 and 0. The first sets first_flag and the rest set
  // second_flag, so the last 0 overwrites the 1.
  EXPECT_FALSE(second.second_flag);
  // The first direction is complete at its 223, so the 233 of 3 does not reach it and z is 0. The
  // second direction does take its 233, giving (4, 5, 6).
  EXPECT_EQ(second.u_axis, (Vector3{1, 2, 0}));
  EXPECT_EQ(second.v_axis, (Vector3{4, 5, 6}));
  // A 33 without x and y gives (0, 0, 0); a vertex whose 33 never comes is not kept.
  EXPECT_EQ(second.vertices, (std::vector<Vector3>{{0, 0, 0}}));
  EXPECT_FALSE(data.flag_290);
}

// --- BLOCKANGULARCONSTRAINTPARAMETERENTITY -----------------------------------------------------------

const AngularConstraintParameterData& constraint_of(const DynamicBlockEntityData& data) {
  // The result is a reference into data, so the caller must keep data alive while using it. The
  // constraint has to be present: a wrong kind is reported here but does not stop the function.
  EXPECT_EQ(data.kind, DynamicBlockKind::AngularConstraintParameter);
  return *data.angular_constraint;
}

TEST(AngularConstraintReader, EvalExprValue) {
  // The 70 announces the group code of the value. Here it names 90, so the 90 that follows is the
  // value 12 and not the node number, which stays 0.
  auto typed = read_data<DynamicBlockEntityData>("BLOCKANGULARCONSTRAINTPARAMETERENTITY",
                                                 {{100, "AcDbEvalExpr"}, {70, "90"}, {90, "12"}, {98, "33"}});
  EXPECT_EQ(constraint_of(typed).value, EvalExprValue{std::int32_t{12}});
  EXPECT_EQ(constraint_of(typed).node_id, 0);
  EXPECT_EQ(constraint_of(typed).eval_value_98, 33);

  // Without the 70, the same 90 is the node number and the value stays empty.
  auto node = read_data<DynamicBlockEntityData>("BLOCKANGULARCONSTRAINTPARAMETERENTITY", {{100, "AcDbEvalExpr"}, {90, "12"}});
  EXPECT_EQ(constraint_of(node).node_id, 12);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(constraint_of(node).value));

  // Two value pairs without a 70 both count, and the later one wins: the text replaces 2.5.
  auto text = read_data<DynamicBlockEntityData>("BLOCKANGULARCONSTRAINTPARAMETERENTITY",
                                                {{100, "AcDbEvalExpr"}, {40, "2.5"}, {1, "expr"}});
  EXPECT_EQ(constraint_of(text).value, EvalExprValue{std::string("expr")});

  // A 10 and its 20 are joined into one two-dimensional point.
  auto point = read_data<DynamicBlockEntityData>("BLOCKANGULARCONSTRAINTPARAMETERENTITY",
                                                 {{100, "AcDbEvalExpr"}, {10, "3"}, {20, "4"}});
  EXPECT_EQ(constraint_of(point).value, (EvalExprValue{Vector2{3, 4}}));

  // The text of a 91 is read as a hexadecimal handle, so "1F" is 0x1F.
  auto handle = read_data<DynamicBlockEntityData>("BLOCKANGULARCONSTRAINTPARAMETERENTITY",
                                                  {{100, "AcDbEvalExpr"}, {91, "1F"}});
  EXPECT_EQ(constraint_of(handle).value, EvalExprValue{Handle{0x1F}});
}

TEST(AngularConstraintReader, SubclassChain) {
  CommonEntityData common;
  // The current subclass decides what a code means. The first 330 is the owner, while the one
  // under AcDbBlockConstraintParameter is the dependency. Likewise 1011 is the end point under
  // AcDbBlock2PtParameter and a separate point under the last subclass, so the 9 must not
  // overwrite the 3.
  auto data = read_data<DynamicBlockEntityData>(
      "BLOCKANGULARCONSTRAINTPARAMETERENTITY",
      {{330, "1F"}, {100, "AcDbEntity"}, {8, "Constraints"}, {62, "1"}, {100, "AcDbBlockElement"}, {300, "Angular1"},
       {1071, "7"}, {100, "AcDbBlockParameter"}, {280, "1"}, {281, "0"}, {100, "AcDbBlock2PtParameter"},
       {1010, "1"}, {1020, "2"}, {1011, "3"}, {1021, "4"}, {301, "dropped"}, {92, "7"}, {301, "N"}, {92, "8"},
       {95, "1"}, {304, "P"}, {91, "1"}, {91, "2"}, {91, "3"}, {91, "4"}, {91, "5"}, {177, "6"},
       {100, "AcDbBlockConstraintParameter"}, {330, "2A"}, {100, "AcDbBlockAngularConstraintParameterEntity"},
       {1011, "9"}, {1021, "8"}, {1031, "7"}, {1012, "6"}, {1022, "5"}, {96, "3"}, {128, "0.5"}, {130, "x"},
       {131, "1"}, {131, "2"}, {140, "0.25"}, {280, "1"}, {305, "a"}, {307, "c"}},
      &common);
  const auto& c = constraint_of(data);
  EXPECT_EQ(common.owner_handle, Handle{0x1F});
  EXPECT_EQ(common.layer, "Constraints");
  EXPECT_EQ(common.color, Color::index(1));
  EXPECT_EQ(c.element_name, "Angular1");
  EXPECT_EQ(c.element_value_1071, 7);
  EXPECT_TRUE(c.show_properties);
  EXPECT_FALSE(c.chain_actions);
  EXPECT_EQ(c.base_point, (Vector3{1, 2, 0}));
  EXPECT_EQ(c.end_point, (Vector3{3, 4, 0}));
  // A 92 opens an entry in list 0 and a 301 names the latest one. "dropped" comes before any 92
  // and has no entry to go to, "N" names entry 7, and entry 8 stays unnamed. The 95 and 304 do the
  // same for list 3.
  EXPECT_EQ(c.connections[0].size(), 2u);
  EXPECT_EQ(c.connections[0][0].id, 7);
  EXPECT_EQ(c.connections[0][0].name, "N");
  EXPECT_EQ(c.connections[0][1].id, 8);
  EXPECT_TRUE(c.connections[0][1].name.empty());
  EXPECT_EQ(c.connections[3][0].name, "P");
  // There are five 91 pairs but four places, so the fifth is ignored.
  EXPECT_EQ(c.location_ids, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(c.value_177, 6);
  EXPECT_EQ(c.dependency_handle, Handle{0x2A});
  EXPECT_EQ(c.point_1011, (Vector3{9, 8, 7}));
  EXPECT_EQ(c.point_1012, (Vector3{6, 5, 0}));
  EXPECT_EQ(c.value_96, 3);
  // The codes 128 to 130 each have a fixed place. The missing 129 and the unreadable 130 leave
  // zeros, whereas each 131 is appended to a list.
  EXPECT_EQ(c.values_128, (std::array<double, 3>{0.5, 0, 0}));
  EXPECT_EQ(c.values_131, (std::vector<double>{1, 2}));
  EXPECT_EQ(c.value_140, 0.25);
  EXPECT_TRUE(c.flag_280);
  // The place follows from the code: 305 is index 0 and 307 is index 2, so the absent 306 leaves
  // an empty text between them.
  EXPECT_EQ(c.texts_305, (std::array<std::string, 3>{"a", "", "c"}));
}

// --- SECTIONLINE, DRAWINGVIEW ------------------------------------------------------------------------

TEST(SectionLineReader, VerticesAndDerivedValues) {
  // Each 10 starts a new vertex, and the 20, 21, 1 and 280 after it belong to that vertex. The
  // text and the 20 placed before the first 10 have no vertex and are lost. After the
  // AcDbViewSymbol marker, a 70 no longer means the symbol flags but fills the view flags.
  RecordStream records({{8, "Views"},
                        {100, "AcDbSectionSymbol"},
                        {1, "dropped"},
                        {20, "9"},
                        {280, "1"},
                        {70, "4"},
                        {90, "1"},
                        {90, "2"},
                        {90, "5000000"},
                        {90, "7"},
                        {10, "1"},
                        {20, "2"},
                        {21, "0.5"},
                        {10, "3"},
                        {1, "B"},
                        {280, "258"},
                        {10, "5"},
                        {20, "6"},
                        {1, "C"},
                        {21, "1.5"},
                        {8, "ignored"},
                        {100, "AcDbViewSymbol"},
                        {40, "x"},
                        {70, "1"},
                        {70, "2"},
                        {70, "3"},
                        {330, "1A"},
                        {340, "zz"}});
  auto line = read_section_line(records.section);
  ASSERT_TRUE(line);
  records.expect_next_record();
  EXPECT_EQ(line->common.layer, "Views");
  // The number of vertices follows the 10 pairs. The third 90 holds 5000000 and is stored, but it
  // creates no vertices.
  ASSERT_EQ(line->vertices.size(), 3u);
  EXPECT_GE(line->vertices.capacity(), 3u);
  EXPECT_EQ(line->vertices[0].point, (Vector3{1, 2, 0}));
  // 258 is reduced to its low byte: 258 - 256 = 2.
  EXPECT_EQ(line->vertices[1].flag, 2);
  // The label comes from the first vertex that has one. Vertex 0 has none, so "B" of vertex 1 is
  // used and "C" of vertex 2 is not.
  EXPECT_EQ(line->label, "B");
  EXPECT_EQ(line->start_point, (Vector2{1, 2}));
  EXPECT_EQ(line->end_point, (Vector2{5, 6}));
  // The start values are taken from the first vertex and the end values from the last, so the
  // middle one does not matter here.
  EXPECT_EQ(line->start_value, 0.5);
  EXPECT_EQ(line->end_value, 1.5);
  EXPECT_EQ(line->counts, (std::array<std::int32_t, 3>{1, 2, 5000000}));
  EXPECT_EQ(line->symbol_flags, 4);
  // The unreadable 40 leaves the default of 1.0.
  EXPECT_EQ(line->view_real, 1.0);
  EXPECT_EQ(line->view_flags, (std::array<std::int16_t, 2>{1, 2}));
  EXPECT_EQ(line->view_handle_b, Handle{0x1A});
  // "zz" is not hexadecimal and gives the empty handle.
  EXPECT_EQ(line->view_handle_a, Handle{});
}

TEST(SectionLineReader, OwnerBeforeTheSubclassAndNoLabel) {
  // Before the subclass marker a 330 is the owner; under AcDbViewSymbol, as in the test above, it
  // is a view handle. The negative third count is kept as it stands and does not make the read
  // fail.
  RecordStream records({{330, "1F"}, {100, "AcDbSectionSymbol"}, {90, "0"}, {90, "0"}, {90, "-1"}, {10, "1"}});
  auto line = read_section_line(records.section);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->common.owner_handle, Handle{0x1F});
  EXPECT_TRUE(line->label.empty());
  EXPECT_EQ(line->counts[2], -1);
}

TEST(DrawingViewReader, CornersAndReals) {
  // The first two 10 and 20 groups are the corners, and the third is ignored. The 8 after the
  // marker does not replace the layer read before it.
  RecordStream records({{8, "Border"},
                        {100, "AcDbViewBorder"},
                        {8, "dropped"},
                        {10, "1"},
                        {20, "2"},
                        {10, "3"},
                        {20, "4"},
                        {10, "5"},
                        {20, "6"},
                        {40, "2"},
                        {40, "3"},
                        {70, "9"},
                        {330, "A"},
                        {340, "B"}});
  auto view = read_drawing_view(records.section);
  ASSERT_TRUE(view);
  records.expect_next_record();
  EXPECT_EQ(view->common.layer, "Border");
  EXPECT_EQ(view->first_corner, (Vector2{1, 2}));
  EXPECT_EQ(view->second_corner, (Vector2{3, 4}));
  // The first 40 replaces the default 1 that the empty record below shows; places without a 40
  // stay 0.
  EXPECT_EQ(view->reals, (std::array<double, 4>{2, 3, 0, 0}));
  EXPECT_EQ(view->flags, 9);
  EXPECT_EQ(view->handle_a, Handle{0xA});
  EXPECT_EQ(view->handle_b, Handle{0xB});

  RecordStream empty({{100, "AcDbViewBorder"}});
  auto defaults = read_drawing_view(empty.section);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->reals, (std::array<double, 4>{1, 0, 0, 0}));
}

}  // namespace
}  // namespace zaruziru
