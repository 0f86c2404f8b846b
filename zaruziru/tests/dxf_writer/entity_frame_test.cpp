/*
 * Saves small documents built in memory as DXF and checks the group codes and texts that come out
 * for single entities. A test usually adds an entity, fetches its record by type name with
 * written_record, and compares selected groups or the whole record. The duplicate test counts
 * pairs over the whole file instead, and the test of an unlisted entity writes to a descriptor
 * itself because it also needs the writer's report. The last test sends a line through writer and
 * reader in both forms. Texts are compared with their padding, so a small integer such as 1 is
 * expected right-aligned in six columns.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "zaruziru/entities/records.hpp"
#include "writer_test_support.hpp"

namespace zaruziru {
namespace {

using writer_test::ascii_pairs;
using writer_test::codes_of;
using writer_test::file_bytes;
using writer_test::MemoryFile;
using writer_test::Pairs;
using writer_test::record_pairs;
using writer_test::value_of;
using writer_test::written_record;

Document document_of(CadVersion version) {
  Document d = Document::with_version(version);
  return d;
}

TEST(DxfEntityWriters, LineRecordAndItsExtendedData) {
  Document d = document_of(CadVersion::AC1015);
  Line line({1, 2, 3}, {4, 5, 6});
  line.common.layer = "Walls";
  ExtendedDataRecord xdata{"MYAPP", {ExtendedDataValue::string("hi"), ExtendedDataValue::int16(-5)}};
  line.common.extra_mut().extended_data.records.push_back(xdata);
  const Handle h = *d.add_entity(line);
  const Pairs pairs = written_record(d, "LINE");
  // The whole record is compared, so order counts as well: type, handle, owner, then the common
  // groups, the line's own groups, and the extended data last. The owner in 330 is the handle of
  // the model space block record, because add_entity puts the line there. The int16 -5 is padded
  // to six columns.
  const Pairs expected = {{0, "LINE"},     {5, h.to_hex()},  {330, d.block_records.get("*Model_Space")->handle.to_hex()},
                          {100, "AcDbEntity"}, {8, "Walls"},     {100, "AcDbLine"},
                          {10, "1.0"},     {20, "2.0"},      {30, "3.0"},
                          {11, "4.0"},     {21, "5.0"},      {31, "6.0"},
                          {1001, "MYAPP"}, {1000, "hi"},     {1070, "    -5"}};
  EXPECT_EQ(pairs, expected);
}

TEST(DxfEntityWriters, CommonHeadByVersion) {
  Line line({0, 0, 0}, {1, 0, 0});
  line.common.color = Color::rgb(255, 0, 0);
  line.common.transparency = 1;
  line.common.line_weight = LineWeight::default_weight();
  line.common.linetype = "BYLAYER";
  // This differs from 1 by only 1e-13, which the writer must take as the default scale: group 48
  // is expected to be absent.
  line.common.linetype_scale = 1.0000000000001;
  line.common.invisible = true;
  line.common.extra_mut().proxy_graphics = std::vector<std::uint8_t>(300, 7);
  line.common.extra_mut().color_name = "BOOK$RED";
  {
    Document d = document_of(CadVersion::AC1015);
    d.add_entity(line);
    const Pairs pairs = written_record(d, "LINE");
    // AC1015 gets no true colour group, so pure red falls back to its colour index, 1. The colour
    // name and the transparency are dropped with it.
    EXPECT_EQ(value_of(pairs, 62), "     1");
    EXPECT_EQ(value_of(pairs, 420), std::nullopt);
    EXPECT_EQ(value_of(pairs, 430), std::nullopt);
    EXPECT_EQ(value_of(pairs, 440), std::nullopt);
    EXPECT_EQ(value_of(pairs, 6), "BYLAYER");
    EXPECT_EQ(value_of(pairs, 48), std::nullopt);
    EXPECT_EQ(value_of(pairs, 370), "    -3");
    EXPECT_EQ(value_of(pairs, 60), "     1");
    EXPECT_EQ(value_of(pairs, 92), "   300");
    const std::vector<int> codes = codes_of(pairs);
    // The 300 bytes of proxy graphics don't fit one binary group and are spread over three, while
    // group 92 gives their total length.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 310), 3);
  }
  {
    Document d = document_of(CadVersion::AC1024);
    d.add_entity(line);
    const Pairs pairs = written_record(d, "LINE");
    // Red is 0xFF0000, which is 16711680 in decimal.
    EXPECT_EQ(value_of(pairs, 420), "16711680");
    EXPECT_EQ(value_of(pairs, 430), "BOOK$RED");
    // The stored transparency is turned round into an opacity in the low byte: 1 becomes 255 - 1 =
    // 254, below the flag 0x02000000.
    EXPECT_EQ(value_of(pairs, 440), std::to_string(0x02000000 + 254));
    // The newer version moves the length of the proxy graphics from group 92 to 160, where it is
    // written without padding.
    EXPECT_EQ(value_of(pairs, 160), "300");
    EXPECT_EQ(value_of(pairs, 92), std::nullopt);
  }
}

TEST(DxfEntityWriters, ReferencesTheFileDoesNotHoldAreLeftOut) {
  Document d = document_of(CadVersion::AC1018);
  Circle circle({0, 0, 0}, 2.0);
  // No record of the document has these three handles. Writing them would leave references that
  // lead nowhere, so both the dictionary and the reactor list must vanish together with their
  // enclosing groups 102.
  circle.common.extra_mut().xdictionary_handle = Handle{0xFFFF0};
  circle.common.extra_mut().reactors = {Handle{0xFFFF1}, Handle{0xFFFF2}};
  circle.normal = {0, 0, -1};
  d.add_entity(circle);
  const Pairs pairs = written_record(d, "CIRCLE");
  EXPECT_EQ(value_of(pairs, 102), std::nullopt);
  EXPECT_EQ(value_of(pairs, 210), "0.0");
  EXPECT_EQ(value_of(pairs, 230), "-1.0");
  // The normal is not the default one, so it is written, and it ends the circle's record.
  EXPECT_EQ(pairs.back().first, 230);
}

TEST(DxfEntityWriters, ArcEllipseAndPointGroups) {
  Document d = document_of(CadVersion::AC1032);
  d.add_entity(Arc({0, 0, 0}, 1.0, -std::numbers::pi / 2, std::numbers::pi / 2));
  Ellipse ellipse;
  ellipse.normal = {0, 0, -1};
  d.add_entity(ellipse);
  Point point({1, 1, 1});
  point.x_axis_angle = 0.5;
  point.thickness = -0.5;
  d.add_entity(point);
  const Pairs arc = written_record(d, "ARC");
  // Angles are held in radians and written in degrees. The negative start stays -90 and is not
  // moved up to 270.
  EXPECT_EQ(value_of(arc, 50), "-90.0");
  EXPECT_EQ(value_of(arc, 51), "90.0");
  const std::vector<int> ellipse_codes = codes_of(written_record(d, "ELLIPSE"));
  // Only the last six codes are looked at. They show that the normal stands between the axis ratio
  // (40) and the two parameters (41 and 42).
  const std::vector<int> ellipse_tail(ellipse_codes.end() - 6, ellipse_codes.end());
  EXPECT_EQ(ellipse_tail, (std::vector<int>{40, 210, 220, 230, 41, 42}));
  const Pairs pt = written_record(d, "POINT");
  EXPECT_EQ(value_of(pt, 39), "-0.5");
  // The point's angle goes out as the stored 0.5, without the conversion to degrees that the arc's
  // angles get.
  EXPECT_EQ(pt.back(), (std::pair<int, std::string>{50, "0.5"}));
}

TEST(DxfEntityWriters, PaperSpaceEntitiesCarryGroup67) {
  Document d = document_of(CadVersion::AC1015);
  d.add_entity(Line({0, 0, 0}, {1, 1, 0}));
  Line paper({0, 0, 0}, {2, 2, 0});
  const Handle h = *d.add_entity_to_block(EntityPtr(std::make_shared<Line>(paper)), "*Paper_Space");
  // Both records are named LINE, so they are told apart by their place in the file: the model
  // space line comes first. The handle check below confirms that the second one is the paper space
  // line.
  const Pairs model_line = written_record(d, "LINE", 0);
  const Pairs paper_line = written_record(d, "LINE", 1);
  EXPECT_EQ(value_of(model_line, 67), std::nullopt);
  EXPECT_EQ(value_of(paper_line, 5), h.to_hex());
  EXPECT_EQ(value_of(paper_line, 67), "     1");
}

TEST(DxfEntityWriters, AnEntityListedTwiceIsWrittenOnce) {
  Document d = document_of(CadVersion::AC1015);
  const Handle h = *d.add_entity(Line({0, 0, 0}, {1, 1, 0}));
  // The handle is pushed straight into the list, past add_entity, so the block record names the
  // same line twice.
  d.block_records.get_mut("*Model_Space")->entity_handles.push_back(h);
  const Pairs pairs = ascii_pairs(file_bytes(d));
  EXPECT_EQ(std::count(pairs.begin(), pairs.end(), std::pair<int, std::string>{0, "LINE"}), 1);
}

TEST(DxfEntityWriters, AnEntityNoBlockRecordListsGoesWithItsOwner) {
  Document d = document_of(CadVersion::AC1015);
  Line line({0, 0, 0}, {1, 1, 0});
  line.common.handle = Handle{0x999};
  line.common.owner_handle = d.block_records.get("*Model_Space")->handle;
  // The line keeps handle 0x999 and names model space as its owner, but the block record's own
  // list does not hold it. The writer has to place it by the owner handle alone.
  d.add_entity_keep_handle(EntityPtr(std::make_shared<Line>(line)));
  MemoryFile file;
  // The descriptor form is called directly because the test needs the report: placing such an
  // entity must leave a note in it.
  auto report = write_dxf_to_descriptor(DxfWriter{d, false}, file.fd());
  ASSERT_TRUE(report);
  const Pairs pairs = record_pairs(ascii_pairs(file.bytes()), "LINE");
  EXPECT_EQ(value_of(pairs, 5), "999");
  EXPECT_FALSE(report->notes.empty());
}

TEST(DxfEntityWriters, LineRoundTripsThroughTheReaderInBothForms) {
  for (const bool binary_form : {false, true}) {
    Document d = document_of(CadVersion::AC1018);
    // The coordinates span forty orders of magnitude and include 0.1, which has no exact binary
    // form. They are compared for equality, so the ASCII form must print enough digits to give
    // back the same double.
    Line line({1.5, -2.25, 1e-20}, {1e20, 0.1, -0.0});
    line.common.layer = "0";
    line.common.color = Color::index(5);
    line.thickness = 2.0;
    line.normal = {0, 1, 0};
    // Three values go in: a point, an integer too large for 16 bits, and 200 bytes that exceed one
    // binary group. Four come back, since the bytes are not joined again.
    line.common.extra_mut().extended_data.records.push_back(
        {"ACAD", {ExtendedDataValue::point(ExtendedDataKind::WorldDirection, {1, 2, 3}), ExtendedDataValue::int32(70000),
                  ExtendedDataValue::binary(std::vector<std::uint8_t>(200, 9))}});
    const Handle h = *d.add_entity(line);
    const std::string bytes = file_bytes(d, binary_form);
    auto read = read_dxf_bytes(bytes);
    ASSERT_TRUE(read) << read.error().message();
    const Line* back = read->document.get_entity_as<Line>(h);
    ASSERT_NE(back, nullptr) << "binary " << binary_form;
    EXPECT_EQ(back->start, line.start);
    EXPECT_EQ(back->end, line.end);
    EXPECT_EQ(back->thickness, 2.0);
    EXPECT_EQ(back->normal, line.normal);
    EXPECT_EQ(back->common.color, Color::index(5));
    const auto& records = back->common.extra().extended_data.records;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].values.size(), 4u);  // the 200 bytes go out as pieces of 127 and 73
    EXPECT_EQ(read->document.version, CadVersion::AC1018);
  }
}

}  // namespace
}  // namespace zaruziru
