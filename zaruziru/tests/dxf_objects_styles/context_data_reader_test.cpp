/*
 * Reads context data records, the per-annotation-scale variants of an object's values, and checks
 * the typed payload that each class name produces. Most tests join the common head to the pairs of
 * one kind, pass the text through ContextReading, and look at the payload held in the variant of
 * the ObjectContextData. Storing an object also ties its handle to its annotation scale in the
 * document, which several tests check. Subclass markers matter throughout, since codes such as 70,
 * 290 and 10 change meaning from one part of a record to the next.
 */
#include <gtest/gtest.h>

#include "../support/record_reads.hpp"
#include "zaruziru/io/dxf/reader/objects/style_object_readers.hpp"

namespace zaruziru::style_tests {

using namespace test_support;
namespace {

// The common part of a context object: handle, reactor, owner, version 4, default, and the
// annotation scale under its own marker.
std::string head(std::string_view handle, std::string_view scale) {
  // The first 330 sits inside the reactor braces and the second is the owner, so a reader that
  // ignores the braces would mix them up. The text ends under the annotation-scale marker: pairs
  // appended without a marker of their own are read as part of that section, which the leader test
  // relies on.
  return dxf_text({{5, handle}, {102, "{ACAD_REACTORS"}, {330, "90"}, {102, "}"}, {330, "90"},
              {100, "AcDbObjectContextData"}, {70, "4"}, {290, "1"}, {100, "AcDbAnnotScaleObjectContextData"},
              {340, scale}});
}

// Reads one record on construction and gives typed access to the result. The document and the
// snippet of the base stay reachable, so a test can also check what was stored and where reading
// stopped.
struct ContextReading : ObjectRecordRead {
  ContextReading(std::string_view name, std::string body) : ObjectRecordRead(name, record_text(std::move(body))) {}

  const ObjectContextData& context() const { return object<ObjectContextData>(); }
  template <class T>
  const T& data() const {
    // The fallback is static because a reference to it is returned. With it a wrong payload is
    // reported as a failure and the test runs on against default values, where std::get would
    // throw.
    static const T fallback{};
    const T* typed = std::get_if<T>(&context().data);
    if (!typed) {
      ADD_FAILURE() << "other payload, index " << context().data.index();
      return fallback;
    }
    return *typed;
  }
  // Gives an empty optional for a handle with no entry, so a missing link shows as a failed
  // comparison rather than an exception.
  std::optional<Handle> scale_of(Handle h) const {
    auto it = document.context_data_scales.find(h);
    return it == document.context_data_scales.end() ? std::nullopt : std::optional<Handle>(it->second);
  }
};

// Every kind keeps the common values and records its annotation scale in the document.
TEST(ContextDataReader, EveryKindIsTiedToItsAnnotationScale) {
  // The class name alone selects the kind, and dxf_name() must give the same name back.
  const std::pair<const char*, ContextDataKind> names[] = {
      {"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::AlignedDimension},
      {"ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::AngularDimension},
      {"ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", ContextDataKind::AnnotScale},
      {"ACDB_BLKREFOBJECTCONTEXTDATA_CLASS", ContextDataKind::BlockReference},
      {"ACDB_DMDIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::DiametricDimension},
      {"ACDB_FCFOBJECTCONTEXTDATA_CLASS", ContextDataKind::Fcf},
      {"ACDB_HATCHSCALECONTEXTDATA_CLASS", ContextDataKind::HatchScale},
      {"ACDB_HATCHVIEWCONTEXTDATA_CLASS", ContextDataKind::HatchView},
      {"ACDB_LEADEROBJECTCONTEXTDATA_CLASS", ContextDataKind::Leader},
      {"ACDB_MLEADEROBJECTCONTEXTDATA_CLASS", ContextDataKind::MLeader},
      {"ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", ContextDataKind::MTextAttribute},
      {"ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", ContextDataKind::MText},
      {"ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::OrdinateDimension},
      {"ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS", ContextDataKind::RadialDimensionLarge},
      {"ACDB_RADIMOBJECTCONTEXTDATA_CLASS", ContextDataKind::RadialDimension},
      {"ACDB_TEXTOBJECTCONTEXTDATA_CLASS", ContextDataKind::Text},
  };
  for (const auto& [name, kind] : names) {
    // The record has no section of its own kind, so the common values must be read for every kind
    // without one.
    ContextReading r(name, head("2F", "1A"));
    const auto& c = r.context();
    EXPECT_EQ(c.context_kind, kind) << name;
    EXPECT_EQ(c.dxf_name(), name);
    EXPECT_EQ(c.handle, Handle{0x2F}) << name;
    EXPECT_EQ(c.owner_handle, Handle{0x90}) << name;
    EXPECT_EQ(c.reactors, std::vector<Handle>{Handle{0x90}}) << name;
    EXPECT_EQ(c.class_version, 4) << name;
    EXPECT_TRUE(c.is_default) << name;
    EXPECT_EQ(c.scale_handle, Handle{0x1A}) << name;
    EXPECT_EQ(r.scale_of(Handle{0x2F}), Handle{0x1A}) << name;
    // The pair that begins the next record must still be unread. A kind that reads too far would
    // swallow it and the following object would be lost.
    EXPECT_EQ(r.snippet.next()->second, "NEXT") << name;
  }
}

TEST(ContextDataReader, WithoutAScaleNothingIsRecorded) {
  ContextReading r("ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS", dxf_text({{5, "30"}, {100, "AcDbObjectContextData"},
                                                                  {70, "3"}, {290, "0"}}));
  // A record without a 340 keeps a zero scale handle, and a zero scale makes no entry in the
  // document's table.
  EXPECT_EQ(r.context().scale_handle, Handle{0});
  EXPECT_FALSE(r.context().is_default);
  EXPECT_TRUE(r.document.context_data_scales.empty());
  // The payload type comes from the class name, so it is set even though the scale marker is
  // absent.
  EXPECT_TRUE(std::holds_alternative<AnnotScaleContextData>(r.context().data));
}

TEST(ContextDataReader, FirstNonZeroHandleAndFirstOwner) {
  ContextReading r("ACDB_ANNOTSCALEOBJECTCONTEXTDATA_CLASS",
                   dxf_text({{5, "0"}, {5, "2F"}, {5, "31"}, {102, "{ACAD_XDICTIONARY"}, {360, "40"}, {102, "}"},
                        {330, "zz"}, {330, "41"}}));
  // The handle 0 does not count, so 2F is taken, and 31 comes too late to replace it. The owner
  // follows another rule: the first 330 wins whatever its text.
  EXPECT_EQ(r.context().handle, Handle{0x2F});
  EXPECT_EQ(r.context().owner_handle, Handle{0});  // taken even though it parses to 0
  // The 360 is read as the extension dictionary because it stands inside the ACAD_XDICTIONARY
  // braces.
  EXPECT_EQ(r.context().xdictionary_handle, Handle{0x40});
}

TEST(ContextDataReader, BlockReference) {
  ContextReading r("ACDB_BLKREFOBJECTCONTEXTDATA_CLASS",
                   head("50", "1") + dxf_text({{100, "AcDbBlkRefObjectContextData"}, {50, "30"}, {10, "1"}, {20, "2"},
                                          {30, "3"}, {41, "2"}, {42, "3"}, {43, "4"}}));
  const auto& b = r.data<BlockReferenceContextData>();
  // The angle stays in degrees as written, unlike the angles of hatches and attributes with
  // multiline text.
  EXPECT_EQ(b.rotation, 30.0);
  EXPECT_EQ(b.insertion_point, (Vector3{1, 2, 3}));
  EXPECT_EQ(b.scale, (Vector3{2, 3, 4}));
}

TEST(ContextDataReader, TextKeepsDegreesAndMTextAttributeConvertsThem) {
  // Both kinds get the same pairs, so a difference in the results comes from the kind alone.
  const std::string text = dxf_text({{100, "AcDbTextObjectContextData"}, {70, "2"}, {50, "30.0"}, {10, "1"}, {20, "2"},
                                {11, "3"}, {21, "4"}});
  ContextReading plain("ACDB_TEXTOBJECTCONTEXTDATA_CLASS", head("51", "1") + text);
  const auto& t = plain.data<TextContextData>();
  EXPECT_EQ(t.horizontal_mode, 2);
  EXPECT_EQ(t.rotation, 30.0);
  EXPECT_EQ(t.insertion_point, (Vector2{1, 2}));
  EXPECT_EQ(t.alignment_point, (Vector2{3, 4}));

  ContextReading attribute("ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS", head("52", "1") + text);
  const auto& a = attribute.data<MTextAttributeContextData>();
  // This is 30 degrees in radians, 30 * pi / 180. The comparison is exact, so even a change in the
  // order of the conversion's operations might break it.
  EXPECT_EQ(a.rotation, 0.5235987755982988);
  EXPECT_EQ(a.horizontal_mode, 2);
  EXPECT_EQ(a.alignment_point, (Vector2{3, 4}));
  // Without the attribute's own marker there is no embedded text, and the optional stays empty
  // instead of holding defaults.
  EXPECT_FALSE(a.has_mtext);
  EXPECT_FALSE(a.mtext.has_value());
}

TEST(ContextDataReader, MTextAttributeWithItsEmbeddedText) {
  // The embedded text repeats the object and annotation-scale markers: its own values are the second
  // ones of those codes.
  ContextReading r("ACDB_MTEXTATTRIBUTEOBJECTCONTEXTDATA_CLASS",
                   head("53", "1A") + dxf_text({{100, "AcDbTextObjectContextData"}, {70, "1"}, {50, "90"},
                                           {100, "AcDbMTextAttributeObjectContextData"}, {290, "1"},
                                           {100, "AcDbObjectContextData"}, {70, "5"}, {290, "0"},
                                           {100, "AcDbAnnotScaleObjectContextData"}, {340, "1B"}, {70, "7"},
                                           {10, "1"}, {20, "2"}, {30, "3"}, {11, "1"}, {21, "0"}, {31, "0"},
                                           {40, "10"}, {41, "11"}, {42, "12"}, {43, "13"}, {71, "1"}, {72, "2"},
                                           {44, "4"}, {45, "0.5"}, {73, "1"}, {74, "0"}}));
  // Code 70 occurs four times with four meanings: 4 is the version of the outer object, 1 the
  // horizontal mode, 5 the version of the embedded object and 7 the attachment of its text. Code
  // 290 likewise gives the outer default flag, then has_mtext, then the embedded default flag.
  const auto& a = r.data<MTextAttributeContextData>();
  EXPECT_TRUE(a.has_mtext);
  ASSERT_TRUE(a.mtext.has_value());
  EXPECT_EQ(a.mtext->class_version, 5);
  EXPECT_FALSE(a.mtext->is_default);
  EXPECT_EQ(a.mtext->scale_handle, Handle{0x1B});
  EXPECT_EQ(a.mtext->text.attachment, 7);
  EXPECT_EQ(a.mtext->text.location, (Vector3{1, 2, 3}));
  EXPECT_EQ(a.mtext->text.direction, (Vector3{1, 0, 0}));
  EXPECT_EQ(a.mtext->text.defined_width, 10.0);
  EXPECT_EQ(a.mtext->text.extents_height, 13.0);
  ASSERT_TRUE(a.mtext->text.columns.has_value());
  EXPECT_EQ(a.mtext->text.columns->count, 2);
  EXPECT_TRUE(a.mtext->text.columns->auto_height);
  // The embedded 1B and 5 come later in the record and must not overwrite the outer values, since
  // the outer scale handle is the one that links the object to its scale.
  EXPECT_EQ(r.context().scale_handle, Handle{0x1A});
  EXPECT_EQ(r.context().class_version, 4);
}

TEST(ContextDataReader, MTextColumns) {
  // Builds a record whose fixed part is the same in each case, so that the cases differ only in
  // the column pairs from 71 on.
  auto mtext = [](std::initializer_list<std::pair<int, std::string_view>> columns) {
    return head("60", "1") + dxf_text({{100, "AcDbMTextObjectContextData"}, {70, "5"}, {10, "1"}, {20, "2"}, {30, "0"},
                                  {11, "0"}, {21, "1"}, {31, "0"}, {40, "3"}, {41, "4"}, {42, "5"}, {43, "6"}}) +
           dxf_text(columns);
  };
  // Column type 2 with automatic height off (73 is 0) is the case that carries a height for each
  // column: the count 3 is followed by three 46 pairs.
  ContextReading dynamic("ACDB_MTEXTOBJECTCONTEXTDATA_CLASS",
                         mtext({{71, "2"}, {72, "3"}, {44, "10"}, {45, "1"}, {73, "0"}, {74, "1"}, {46, "7"},
                                {46, "8"}, {46, "9"}}));
  const auto& m = dynamic.data<MTextContextData>();
  EXPECT_EQ(m.attachment, 5);
  EXPECT_EQ(m.location, (Vector3{1, 2, 0}));
  EXPECT_EQ(m.direction, (Vector3{0, 1, 0}));
  EXPECT_EQ(m.defined_width, 3.0);
  EXPECT_EQ(m.defined_height, 4.0);
  EXPECT_EQ(m.extents_width, 5.0);
  EXPECT_EQ(m.extents_height, 6.0);
  ASSERT_TRUE(m.columns.has_value());
  EXPECT_EQ(m.columns->column_type, 2);
  EXPECT_EQ(m.columns->width, 10.0);
  EXPECT_EQ(m.columns->gutter, 1.0);
  EXPECT_TRUE(m.columns->flow_reversed);
  EXPECT_EQ(m.columns->heights, (std::vector<double>{7, 8, 9}));

  // With column type 1 the columns exist but have no list of heights, so the 46 pair is not kept.
  ContextReading stat("ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", mtext({{71, "1"}, {72, "3"}, {46, "7"}}));
  ASSERT_TRUE(stat.data<MTextContextData>().columns.has_value());
  EXPECT_TRUE(stat.data<MTextContextData>().columns->heights.empty());

  // Type 0 means no columns at all, whatever the count says, and the optional stays empty.
  ContextReading none("ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", mtext({{71, "0"}, {72, "3"}}));
  EXPECT_FALSE(none.data<MTextContextData>().columns.has_value());

  // A count far above the heights present makes no list longer than the values.
  ContextReading huge("ACDB_MTEXTOBJECTCONTEXTDATA_CLASS", mtext({{71, "2"}, {72, "2000000000"}, {46, "1"}}));
  EXPECT_EQ(huge.data<MTextContextData>().columns->heights, std::vector<double>{1});
}

TEST(ContextDataReader, DimensionKindsAndTheirPoints) {
  // These pairs are shared by all dimension kinds. The 280 is deliberately larger than a byte can
  // hold.
  const std::string common = dxf_text({{100, "AcDbDimensionObjectContextData"}, {2, "3F"}, {293, "1"}, {10, "1"},
                                  {20, "2"}, {294, "0"}, {140, "2.5"}, {298, "1"}, {291, "1"}, {70, "1"}, {292, "1"},
                                  {71, "1"}, {280, "258"}, {295, "1"}, {296, "0"}, {297, "1"}});
  // One dimension kind with its own pairs and the points expected from them. Kinds that store one
  // point leave the second at its default.
  struct Case {
    const char* name;
    DimensionContextKind kind;
    std::string points;
    Vector3 first;
    Vector3 second;
  };
  // The codes of the points depend on the kind: the large radial dimension takes its first point
  // from 12 and its second from 13, where the others take their first from 11.
  const Case cases[] = {
      {"ACDB_ALDIMOBJECTCONTEXTDATA_CLASS", DimensionContextKind::Aligned,
       dxf_text({{100, "AcDbAlignedDimensionObjectContextData"}, {11, "1"}, {21, "2"}, {31, "3"}}), {1, 2, 3}, {}},
      {"ACDB_ANGDIMOBJECTCONTEXTDATA_CLASS", DimensionContextKind::Angular,
       dxf_text({{100, "AcDbAngularDimensionObjectContextData"}, {11, "4"}, {21, "5"}, {31, "6"}}), {4, 5, 6}, {}},
      {"ACDB_DMDIMOBJECTCONTEXTDATA_CLASS", DimensionContextKind::Diametric,
       dxf_text({{100, "AcDbDiametricDimensionObjectContextData"}, {11, "1"}, {21, "1"}, {31, "0"}, {12, "2"}, {22, "2"},
            {32, "0"}}),
       {1, 1, 0}, {2, 2, 0}},
      {"ACDB_RADIMOBJECTCONTEXTDATA_CLASS", DimensionContextKind::Radial,
       dxf_text({{100, "AcDbRadialDimensionObjectContextData"}, {11, "7"}, {21, "8"}, {31, "9"}}), {7, 8, 9}, {}},
      {"ACDB_RADIMLGOBJECTCONTEXTDATA_CLASS", DimensionContextKind::RadialLarge,
       dxf_text({{100, "AcDbRadialDimensionLargeObjectContextData"}, {12, "1"}, {22, "2"}, {32, "3"}, {13, "4"},
            {23, "5"}, {33, "6"}}),
       {1, 2, 3}, {4, 5, 6}},
      {"ACDB_ORDDIMOBJECTCONTEXTDATA_CLASS", DimensionContextKind::Ordinate,
       dxf_text({{100, "AcDbOrdinateDimensionObjectContextData"}, {11, "1"}, {21, "2"}, {31, "3"}, {12, "4"}, {22, "5"},
            {32, "6"}}),
       {1, 2, 3}, {4, 5, 6}},
  };
  for (const auto& c : cases) {
    ContextReading r(c.name, head("70", "1") + common + c.points);
    const auto& d = r.data<DimensionContextData>();
    EXPECT_EQ(d.sub_kind, c.kind) << c.name;
    EXPECT_EQ(d.first_point, c.first) << c.name;
    EXPECT_EQ(d.second_point, c.second) << c.name;
    EXPECT_EQ(d.block, Handle{0x3F}) << c.name;
    EXPECT_TRUE(d.flag_293);
    EXPECT_EQ(d.text_location, (Vector2{1, 2}));
    EXPECT_FALSE(d.flag_294);
    EXPECT_EQ(d.real_140, 2.5);
    EXPECT_TRUE(d.flag_298 && d.flag_291 && d.flag_70 && d.flag_292 && d.flag_71 && d.flag_295 && d.flag_297);
    EXPECT_FALSE(d.flag_296);
    // Only the low byte is kept: 258 - 256 = 2.
    EXPECT_EQ(d.byte_280, 2);
  }
  // Here code 2 holds a block name instead of a hexadecimal handle. It gives the null handle and
  // the record is still read.
  ContextReading anonymous("ACDB_ALDIMOBJECTCONTEXTDATA_CLASS",
                           head("71", "1") + dxf_text({{100, "AcDbDimensionObjectContextData"}, {2, "*D5"}}));
  EXPECT_EQ(anonymous.data<DimensionContextData>().block, Handle{0});
}

TEST(ContextDataReader, LeaderVerticesUnderEitherMarker) {
  // The 70 is the number of vertices, and the repeated 10, 20, 30 groups fill them in order. Each
  // further 10 starts a new vertex.
  const std::string vertices = dxf_text({{70, "2"}, {10, "1"}, {20, "2"}, {30, "0"}, {10, "3"}, {20, "4"}, {30, "0"},
                                    {11, "1"}, {21, "0"}, {31, "0"}, {290, "1"}, {12, "5"}, {22, "6"}, {32, "0"},
                                    {13, "0"}, {23, "-0.09"}, {33, "0"}});
  // Written under the annotation-scale marker (as drawings do) or under the leader's own.
  for (const std::string& body : {head("80", "B7") + vertices,
                                  head("80", "B7") + dxf_text({{100, "AcDbLeaderObjectContextData"}}) + vertices}) {
    ContextReading r("ACDB_LEADEROBJECTCONTEXTDATA_CLASS", body);
    const auto& l = r.data<LeaderContextData>();
    EXPECT_EQ(l.vertices, (std::vector<Vector3>{{1, 2, 0}, {3, 4, 0}}));
    EXPECT_EQ(l.x_direction, (Vector3{1, 0, 0}));
    EXPECT_TRUE(l.flag_290);
    EXPECT_EQ(l.point_12, (Vector3{5, 6, 0}));
    EXPECT_EQ(l.point_13, (Vector3{0, -0.09, 0}));
    // The vertices follow the 340 directly in the first body, and reading them must not disturb
    // the scale handle.
    EXPECT_EQ(r.context().scale_handle, Handle{0xB7});
  }
  // A negative count behaves like zero, so the 10 after it makes no vertex.
  ContextReading negative("ACDB_LEADEROBJECTCONTEXTDATA_CLASS",
                          head("81", "1") + dxf_text({{100, "AcDbLeaderObjectContextData"}, {70, "-5"}, {10, "1"}}));
  EXPECT_TRUE(negative.data<LeaderContextData>().vertices.empty());
  // The count must not be used to size the list up front, as 99999999 vertices would take
  // gigabytes. One coordinate is present, so there is one vertex; it starts at the 20, and the
  // missing x and z are 0.
  ContextReading huge("ACDB_LEADEROBJECTCONTEXTDATA_CLASS",
                      head("82", "1") + dxf_text({{100, "AcDbLeaderObjectContextData"}, {70, "99999999"}, {20, "1"}}));
  EXPECT_EQ(huge.data<LeaderContextData>().vertices, (std::vector<Vector3>{{0, 1, 0}}));
}

TEST(ContextDataReader, FeatureControlFrame) {
  ContextReading r("ACDB_FCFOBJECTCONTEXTDATA_CLASS",
                   head("90", "1") + dxf_text({{100, "AcDbFcfObjectContextData"}, {10, "1"}, {20, "2"}, {30, "3"},
                                          {11, "0"}, {21, "1"}, {31, "0"}}));
  // The three coordinates differ, so a swapped axis would be noticed.
  EXPECT_EQ(r.data<FcfContextData>().location, (Vector3{1, 2, 3}));
  EXPECT_EQ(r.data<FcfContextData>().x_direction, (Vector3{0, 1, 0}));
}

// The 78 announces two pattern lines, and the 79 in each says how many 49 pairs follow: two for
// the first line, none for the second. Code 90 plays two parts: the first one is the count 2, the
// next two are the values 11 and 12.
const std::string kHatchPart = dxf_text({{100, "AcDbHatchObjectContextData"}, {78, "2"}, {53, "45"}, {43, "1"},
                                    {44, "2"}, {45, "3"}, {46, "4"}, {79, "2"}, {49, "0.5"}, {49, "-0.25"},
                                    {53, "90"}, {43, "0"}, {44, "0"}, {45, "1"}, {46, "1"}, {79, "0"}, {40, "7"},
                                    {10, "1"}, {20, "2"}, {30, "3"}, {90, "2"}, {90, "11"}, {90, "12"}, {290, "1"}});

// Shared by both hatch kinds, because a hatch view holds a complete hatch part as a member.
// ASSERT_EQ needs a function returning void, and when it fails it leaves this helper but not the
// test that called it.
void expect_hatch_part(const HatchContextData& h) {
  ASSERT_EQ(h.pattern_lines.size(), 2u);
  // Hatch angles are converted to radians. The factor is pi / 180, and the exact comparison
  // expects a result equal to this product to the last bit.
  EXPECT_EQ(h.pattern_lines[0].angle, 45 * 0.017453292519943295);
  EXPECT_EQ(h.pattern_lines[0].base_point, (Vector2{1, 2}));
  EXPECT_EQ(h.pattern_lines[0].offset, (Vector2{3, 4}));
  EXPECT_EQ(h.pattern_lines[0].dash_lengths, (std::vector<double>{0.5, -0.25}));
  EXPECT_EQ(h.pattern_lines[1].angle, 90 * 0.017453292519943295);
  EXPECT_TRUE(h.pattern_lines[1].dash_lengths.empty());
  EXPECT_EQ(h.number_40, 7.0);
  EXPECT_EQ(h.point_10, (Vector3{1, 2, 3}));
  EXPECT_EQ(h.integers_90, (std::vector<std::int32_t>{11, 12}));
  EXPECT_TRUE(h.flag_290);
}

TEST(ContextDataReader, HatchScaleAndHatchView) {
  ContextReading scale("ACDB_HATCHSCALECONTEXTDATA_CLASS", head("A0", "1") + kHatchPart);
  expect_hatch_part(scale.data<HatchContextData>());

  // The view section reuses 10, 20, 30 and 290. After its marker they belong to the view, so the
  // hatch must keep its point (1, 2, 3) and its true flag while the view gets (4, 5, 6) and false.
  ContextReading view("ACDB_HATCHVIEWCONTEXTDATA_CLASS",
                      head("A1", "1") + kHatchPart +
                          dxf_text({{100, "AcDbHatchViewContextData"}, {330, "5C"}, {10, "4"}, {20, "5"}, {30, "6"},
                               {51, "180"}, {290, "0"}}));
  const auto& v = view.data<HatchViewContextData>();
  expect_hatch_part(v.hatch);
  EXPECT_EQ(v.view_handle, Handle{0x5C});
  EXPECT_EQ(v.view_point, (Vector3{4, 5, 6}));
  EXPECT_EQ(v.angle, 180 * 0.017453292519943295);
  EXPECT_FALSE(v.flag_290);
}

// Counts of a hatch part never make lists longer than the values the record holds.
TEST(ContextDataReader, HatchCountsAreBoundedByTheValuesPresent) {
  // The record claims 10000 pattern lines but has three 53 pairs, which is why three lines result.
  std::string body = head("A2", "1") + dxf_text({{100, "AcDbHatchObjectContextData"}, {78, "10000"}});
  // The first line waits for 10000 dashes, so the 49 pairs written after the second and third 53
  // still go to it: three dashes there and none in the others.
  for (int i = 0; i < 3; ++i) body += dxf_text({{53, "0"}, {79, "10000"}, {49, "1"}});
  body += dxf_text({{90, "100000"}, {90, "5"}});
  ContextReading r("ACDB_HATCHSCALECONTEXTDATA_CLASS", body);
  const auto& h = r.data<HatchContextData>();
  ASSERT_EQ(h.pattern_lines.size(), 3u);
  EXPECT_EQ(h.pattern_lines[0].dash_lengths.size(), 3u);  // the first line takes every dash there is
  EXPECT_TRUE(h.pattern_lines[1].dash_lengths.empty());
  EXPECT_EQ(h.integers_90, std::vector<std::int32_t>{5});

  // With a count of 0 the next 90 is neither a value nor a new count that adds anything, so the
  // list stays empty.
  ContextReading empty_count("ACDB_HATCHSCALECONTEXTDATA_CLASS",
                             head("A3", "1") + dxf_text({{100, "AcDbHatchObjectContextData"}, {90, "0"}, {90, "5"}}));
  EXPECT_TRUE(empty_count.data<HatchContextData>().integers_90.empty());
}

// The braces nest: 300 to 301 is the context, 302 to 303 a leader, 304 to 305 one of its lines.
// Codes take their meaning from the innermost open block, so the 10 and 20 are a vertex of the
// line and the 341 its arrowhead.
TEST(ContextDataReader, MultileaderContextBlock) {
  ContextReading r("ACDB_MLEADEROBJECTCONTEXTDATA_CLASS",
                   head("B0", "1A") + dxf_text({{100, "AcDbMLeaderObjectContextData"}, {300, "CONTEXT_DATA{"}, {40, "2"},
                                           {41, "0.5"}, {340, "11"}, {302, "LEADER{"}, {304, "LEADER_LINE{"},
                                           {10, "1"}, {20, "2"}, {30, "0"}, {341, "12"}, {305, "}"}, {303, "}"},
                                           {301, "}"}, {70, "9"}}));
  const auto& m = r.data<MLeaderContext>();
  EXPECT_EQ(m.content_scale, 2.0);
  EXPECT_EQ(m.text_height, 0.5);
  EXPECT_EQ(m.text_style, Handle{0x11});
  ASSERT_EQ(m.leaders.size(), 1u);
  ASSERT_EQ(m.leaders[0].lines.size(), 1u);
  EXPECT_EQ(m.leaders[0].lines[0].vertices, std::vector<Vector3>{(Vector3{1, 2, 0})});
  EXPECT_EQ(m.leaders[0].lines[0].arrowhead, Handle{0x12});
  // Inside the block 340 is the text style, 11. The scale handle 1A was read before the block and
  // must survive it.
  EXPECT_EQ(r.context().scale_handle, Handle{0x1A});

  ContextReading bare("ACDB_MLEADEROBJECTCONTEXTDATA_CLASS", head("B1", "1"));
  // Without a context block the payload is still a multileader context, with default values.
  EXPECT_EQ(bare.data<MLeaderContext>(), MLeaderContext{});
  // The block opens only multileader contexts; elsewhere the pair is an ordinary value.
  ContextReading text("ACDB_TEXTOBJECTCONTEXTDATA_CLASS",
                      head("B2", "1") + dxf_text({{300, "CONTEXT_DATA{"}, {40, "2"}, {301, "}"},
                                             {100, "AcDbTextObjectContextData"}, {50, "15"}}));
  // The 301 ends nothing here, so reading goes on to the text marker and finds the rotation after
  // it.
  EXPECT_EQ(text.data<TextContextData>().rotation, 15.0);
}

TEST(ContextDataReader, SameHandleTwice) {
  Document document;
  // Three records with the same handle stand in one stream, with the scales 1A, 0 and 1B.
  Snippet s(head("C0", "1A") + dxf_text({{0, "ACDB_TEXTOBJECTCONTEXTDATA_CLASS"}}) + head("C0", "0") +
            dxf_text({{0, "ACDB_TEXTOBJECTCONTEXTDATA_CLASS"}}) + head("C0", "1B"));
  for (int i = 0; i < 3; ++i) {
    auto object = object_reading::read_object_context_data(s.stream, "ACDB_TEXTOBJECTCONTEXTDATA_CLASS");
    ASSERT_TRUE(object);
    // Reading and storing are separate steps: the reader returns the object without touching the
    // document, and this call enters its scale.
    object_reading::store_object_side_tables(document, std::make_shared<ObjectContextData>(std::move(*object)));
    // After the second record, whose scale is 0, the link to 1A must still be there: a null scale
    // does not erase an earlier one.
    if (i == 1) {
      EXPECT_EQ(document.context_data_scales.at(Handle{0xC0}), Handle{0x1A});
    }
    // The reader stops in front of the 0 pair that names the next record, so the loop has to step
    // over it before reading again.
    s.next();
  }
  EXPECT_EQ(document.context_data_scales.size(), 1u);
  // A later record with a real scale does replace the link, and the handle keeps a single entry.
  EXPECT_EQ(document.context_data_scales.at(Handle{0xC0}), Handle{0x1B});
}

TEST(ContextDataReader, PaddedNumbersOfDrawingsAreRead) {
  ContextReading r("ACDB_LEADEROBJECTCONTEXTDATA_CLASS",
                   dxf_text({{5, "783"}, {100, "AcDbObjectContextData"}, {70, "     4"}, {290, "     1"},
                        {100, "AcDbAnnotScaleObjectContextData"}, {340, "B7"}, {70, "     1"}, {10, "9.5"},
                        {20, "10.25"}, {30, "0.0"}}));
  // Numbers may be padded with leading blanks. If they were rejected, the version and the default
  // flag here would be lost, and so would the vertex count of 1 on which the check below depends.
  EXPECT_EQ(r.context().class_version, 4);
  EXPECT_TRUE(r.context().is_default);
  EXPECT_EQ(r.data<LeaderContextData>().vertices, std::vector<Vector3>{(Vector3{9.5, 10.25, 0})});
}

}  // namespace
}  // namespace zaruziru::style_tests
