// Associative action bodies (annotation, array, view-representation and surface bodies, array
// parameters) and action parameters, including the curve geometry of edge parameters.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "assoc_part_writers.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;

// Up to AC1021 the body value, the action-body part and a value of its own; AC1024 the class
// version; from AC1027 the class version and the value. Then the handle and the kind's values.
void put_annotation_head(EntityBody& b) {
  // The action-body part goes in just on the older branch, so a decoded record has its one owned
  // handle 0xC0 up to AC1021 and none from AC1024 on. The handle 0xC1 closes the head in both
  // branches; callers append the kind's own values after it.
  if (b.family() >= 4) {
    b.data.bs(2);
    if (b.version >= CadVersion::AC1027) b.data.bl(4);
  } else {
    b.data.bl(1);
    put_action_body_data(b, {0xC0});
    b.data.bl(4);
  }
  b.handle(0xC1);
}

// Each class is written in each version, and the body must be read to its last data bit. The flag
// ends_exactly compares the position of the data stream alone, so the handles are covered by the
// pointer checks.
TEST(AnnotationActionBodies, FollowTheVersionsLayout) {
  struct Case {
    std::string_view name;
    bool short_second_value;
    int handles;
  };
  const Case cases[] = {
      {"ACDBASSOCALIGNEDDIMACTIONBODY", false, 2},
      {"ACDBASSOCORDINATEDIMACTIONBODY", false, 2},
      {"ACDBASSOCROTATEDDIMACTIONBODY", true, 2},
      {"ACDBASSOC3POINTANGULARDIMACTIONBODY", true, 3},
  };
  for (CadVersion v : kAllVersions) {
    for (const Case& c : cases) {
      EntityBody body(v);
      put_annotation_head(body);
      // 300 fits 16 bits, while 70300 does not, so a reader that takes the wrong width fails on
      // the value or on the end position.
      if (c.short_second_value) body.data.bs(300);
      else body.data.bl(70000 + 300);
      for (int i = 0; i < c.handles; ++i) body.handle(0xD0 + static_cast<std::uint64_t>(i));
      auto out = decode_assoc_as<AssocActionBody>(body, c.name);
      EXPECT_TRUE(out.ends_exactly && !out.ran_over) << c.name << " " << static_cast<int>(v);
      EXPECT_EQ(out.value.body_pointer, Handle{0xC1});
      EXPECT_EQ(out.value.kind_int32, c.short_second_value ? 300 : 70300) << c.name;
      // The head writes its 4 up to AC1021 and from AC1027 on, but not in AC1024, where the field
      // keeps 0.
      EXPECT_EQ(out.value.body_int16, v == CadVersion::AC1024 ? 0 : 4);
      EXPECT_EQ(out.value.param_based.owned_handles.size(), v <= CadVersion::AC1021 ? 1u : 0u);
      // The loop above numbers the handles 0xD0, 0xD1 and 0xD2, so the third pointer is set just
      // for the three-point angular class and stays null for those with two handles.
      EXPECT_EQ(out.value.dim_pointers[2], Handle{c.handles == 3 ? 0xD2u : 0u});
    }
  }
}

TEST(AnnotationActionBodies, RestoringAnEntityStateReadsTwoValuesAndAHandle) {
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1032}) {
    EntityBody body(v);
    // This kind has no annotation head: two values and a handle are the whole body in both
    // versions, with no action-body part even in AC1018.
    body.data.bl(1).bl(2);
    body.handle(0xE0);
    auto out = decode_assoc_as<AssocActionBody>(body, "ACDBASSOCRESTOREENTITYSTATEACTIONBODY");
    EXPECT_TRUE(out.ends_exactly && !out.ran_over);
    EXPECT_EQ(out.value.restore_pointer, Handle{0xE0});
  }
}

TEST(AnnotationActionBodies, MultileaderBodiesListTheirLeaders) {
  EntityBody body(CadVersion::AC1021);
  put_annotation_head(body);
  // After the head come a value 5, the entry count 2 and the first entry's 7. Handles go to a
  // stream of their own, so the reader has to pair them by order: 0xF0 with 7, 0xF1 with 8.
  body.data.bl(5).bl(2).bl(7);
  body.handle(0xF0);
  body.data.bl(8);
  body.handle(0xF1);
  auto out = decode_assoc_as<AssocActionBody>(body, "ACDBASSOCMLEADERACTIONBODY");
  EXPECT_TRUE(out.ends_exactly && !out.ran_over);
  EXPECT_EQ(out.value.leader_entries, (std::vector<AssocLeaderEntry>{{Handle{0xF0}, 7}, {Handle{0xF1}, 8}}));
}

void put_array_body(EntityBody& b) {
  // This first value decides the layout: with 1 the matrix follows the name directly, with 2 the
  // parameters come in between. The 2 written after the action-body part has no say in that.
  b.data.bl(1);
  put_action_body_data(b);
  b.data.bl(2);
  b.text("arr");
  for (int i = 0; i < 16; ++i) b.data.bd(i);
}

TEST(ArrayActionBodies, ReadTheirTransformAfterTheName) {
  for (CadVersion v : kAllVersions) {
    EntityBody body(v);
    put_array_body(body);
    auto out = decode_assoc_as<AssocArrayActionBody>(body, "ACDBASSOCARRAYACTIONBODY");
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << static_cast<int>(v);
    EXPECT_EQ(out.value.array_text, "arr");
    EXPECT_EQ(out.value.matrix[15], 15.0);

    EntityBody modify(v);
    put_array_body(modify);
    modify.data.bs(3).bl(1).bl(4).bl(5).bl(6);
    auto m = decode_assoc_as<AssocArrayModifyActionBody>(modify, "ACDBASSOCARRAYMODIFYACTIONBODY");
    EXPECT_TRUE(m.ends_exactly && !m.ran_over) << static_cast<int>(v);
    EXPECT_EQ(m.value.modified_items, (std::vector<std::array<std::int32_t, 3>>{{4, 5, 6}}));
  }
}

// From its version 2 a body holds its parameters after their class name, before its transform: their
// version, items and item class name, each item a point or (flag 0x4) a transform, one handle each.
TEST(ArrayActionBodies, FromVersion2HoldTheirParametersAfterTheirClassName) {
  for (CadVersion v : kAllVersions) {
    EntityBody body(v);
    body.data.bl(2);
    put_action_body_data(body);
    body.data.bl(1);
    body.text("AcDbAssocArrayPolarParameters");
    body.data.bl(0).bl(2);
    body.text("AcDbAssocArrayItem");
    // The last of the five values is the flags. 8 lacks 0x4, so a point follows; the next item's
    // 12 is 8 + 4, so sixteen doubles follow instead.
    body.data.bl(0).bl(0).bl(0).bl(0).bl(8).p3({20, 8, 0});
    body.data.bl(0).bl(1).bl(0).bl(0).bl(12);
    for (int i = 0; i < 16; ++i) body.data.bd(i % 5 == 0 ? 1.0 : 0.5);
    for (int i = 0; i < 16; ++i) body.data.bd(i);
    body.handle(0xAE2).handle(0xAE3);
    auto out = decode_assoc_as<AssocArrayActionBody>(body, "ACDBASSOCARRAYACTIONBODY");
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << static_cast<int>(v);
    EXPECT_EQ(out.value.array_text, "AcDbAssocArrayPolarParameters");
    const AssocArrayCommonParameters& p = out.value.parameters;
    EXPECT_EQ(p.array_name, "AcDbAssocArrayItem");
    ASSERT_EQ(p.items.size(), 2u);
    EXPECT_TRUE(p.items[0].has_point);
    EXPECT_EQ(p.items[0].point, (Vector3{20, 8, 0}));
    EXPECT_FALSE(p.items[1].has_point);
    EXPECT_EQ(p.items[1].matrix_1[1], 0.5);
    EXPECT_EQ(p.items[0].item_pointer_1, Handle{0xAE2});
    EXPECT_EQ(p.items[1].item_pointer_1, Handle{0xAE3});
    EXPECT_EQ(out.value.matrix[15], 15.0);
  }
}

TEST(ArrayParameters, ItemFlagsSelectTheSecondTransformAndTheHandle) {
  // Neither bit, each alone, then both: 18 is 16 + 2. The bits are independent, so a record can
  // have the second matrix, the handle, both or neither.
  for (const std::int32_t flags : {0, 2, 16, 18}) {
    EntityBody body(CadVersion::AC1024);
    body.data.bl(1).bl(1);
    body.text("items");
    body.data.bl(1).bl(2).bl(3).bl(4).bl(flags);
    for (int i = 0; i < 16; ++i) body.data.bd(1.0);
    if (flags & 2)
      for (int i = 0; i < 16; ++i) body.data.bd(2.0);
    if (flags & 16) body.handle(0x77);
    // These three values close the record. Reading a matrix too many or too few would misplace
    // them, so the check on 7, 8 and 9 also guards the item's length.
    body.data.bl(7).bl(8).bl(9);
    auto out = decode_assoc_as<AssocArrayCommonParameters>(body, "ACDBASSOCARRAYRECTANGULARPARAMETERS");
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << flags;
    ASSERT_EQ(out.value.items.size(), 1u);
    EXPECT_EQ(out.value.items[0].matrix_2.has_value(), (flags & 2) != 0);
    EXPECT_EQ(out.value.items[0].item_pointer_2.has_value(), (flags & 16) != 0);
    EXPECT_EQ((std::array<std::int32_t, 3>{out.value.int32_1, out.value.int32_2, out.value.int32_3}),
              (std::array<std::int32_t, 3>{7, 8, 9}));
  }
}

// The kinds' own values after the path-based value, in reading order, as a writer of each.
struct SurfaceCase {
  std::string_view name;
  void (*put)(EntityBody&);
};

TEST(SurfaceActionBodies, ReadTheValuesOfTheirKind) {
  const SurfaceCase cases[] = {
      {"ACDBASSOCPLANESURFACEACTIONBODY", [](EntityBody& b) { b.data.bl(1); }},
      {"ACDBASSOCEXTENDSURFACEACTIONBODY", [](EntityBody& b) { b.data.bl(1).byte(9); }},
      {"ACDBASSOCNETWORKSURFACEACTIONBODY", [](EntityBody&) {}},
      {"ACDBASSOCPATCHSURFACEACTIONBODY", [](EntityBody&) {}},
      {"ACDBASSOCEDGECHAMFERACTIONBODY", [](EntityBody&) {}},
      {"ACDBASSOCEDGEFILLETACTIONBODY", [](EntityBody&) {}},
      {"ACDBASSOCOFFSETSURFACEACTIONBODY", [](EntityBody& b) { b.data.bl(1).bit(true); }},
      {"ACDBASSOCREVOLVEDSURFACEACTIONBODY", [](EntityBody& b) { b.data.bl(1).bit(true); }},
      {"ACDBASSOCTRIMSURFACEACTIONBODY", [](EntityBody& b) { b.data.bl(1).bit(true).bit(true).bd(0.5); }},
      {"ACDBASSOCBLENDSURFACEACTIONBODY",
       [](EntityBody& b) { b.data.bl(1).bit(true).bit(true).bit(true).bs(2).bit(true).bit(true).bs(3); }},
      {"ACDBASSOCFILLETSURFACEACTIONBODY", [](EntityBody& b) { b.data.bl(1).bs(2).rd(1).rd(2).rd(3).rd(4); }},
      {"ACDBASSOCSWEPTSURFACEACTIONBODY", [](EntityBody& b) { b.data.bl(1); }},
  };
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1027}) {
    for (const SurfaceCase& c : cases) {
      EntityBody body(v);
      body.data.bl(1);
      put_action_body_data(body);
      body.data.bl(2);
      body.handle(0x55);
      // The shared path-based values end with 5, which is checked below as path_int32. What a
      // row's writer adds comes after them and is checked just by its length: a field skipped or
      // read twice breaks ends_exactly.
      body.data.bit(false).bl(3).bit(false).bs(4).bl(5);
      c.put(body);
      auto out = decode_assoc_as<AssocPathBasedSurfaceActionBody>(body, c.name);
      EXPECT_TRUE(out.ends_exactly && !out.ran_over) << c.name << " " << static_cast<int>(v);
      EXPECT_EQ(out.value.surface_pointer, Handle{0x55});
      EXPECT_EQ(out.value.path_int32, 5);
    }
  }
}

TEST(ActionParameters, HeadsReadAValueFromAC1027) {
  for (CadVersion v : kAllVersions) {
    EntityBody body(v);
    put_dependency_param(body, "dep");
    body.data.bl(12);
    auto out = decode_assoc_as<AssocFaceActionParam>(body, "ACDBASSOCFACEACTIONPARAM");
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << static_cast<int>(v);
    EXPECT_EQ(out.value.param.int32_2, v >= CadVersion::AC1027 ? 5 : 0);
    EXPECT_EQ(out.value.param.name, "dep");
    EXPECT_EQ(out.value.single_pointer, Handle{0x50});
    EXPECT_EQ(out.value.face_int32, 12);
  }
}

TEST(ActionParameters, OsnapPointReferencesFollowTheirTail) {
  EntityBody body(CadVersion::AC1021);
  put_compound_param(body, {});
  // The tail's count value is 0, so it ends after one handle, 0x66, and the osnap values start at
  // once. A reader expecting the longer tail would eat into them.
  body.data.bs(1).bl(0);
  body.handle(0x66);
  body.data.bs(8).byte(3).bd(0.25);
  auto out = decode_assoc_as<AssocOsnapPointRefActionParam>(body, "ACDBASSOCOSNAPPOINTREFACTIONPARAM");
  EXPECT_TRUE(out.ends_exactly && !out.ran_over);
  EXPECT_EQ(out.value.osnap_int8, 3);
  EXPECT_EQ(out.value.osnap_real, 0.25);
}

TEST(ActionParameters, ViewHatchManagersListTheirEntries) {
  EntityBody body(CadVersion::AC1032);
  put_compound_param(body, {0x20});
  body.data.bs(1).bl(2);
  for (int i = 0; i < 2; ++i) {
    // The first value needs more than 32 bits, so a read cut to 32 would lose its top byte. The
    // second entry gets 0x1122334455 + 1, the value checked below.
    body.data.bll(0x1122334455ull + static_cast<std::uint64_t>(i)).bll(7).bl(i);
    body.handle(0x30 + static_cast<std::uint64_t>(i));
  }
  auto out = decode_assoc_as<AssocViewRepHatchManager>(body, "ACDBASSOCVIEWREPHATCHMANAGER");
  EXPECT_TRUE(out.ends_exactly && !out.ran_over);
  ASSERT_EQ(out.value.hatch_entries.size(), 2u);
  EXPECT_EQ(out.value.hatch_entries[1].int64_1, 0x1122334456ll);
  EXPECT_EQ(out.value.hatch_entries[1].entry_pointer, Handle{0x31});
}

void put_edge_head(EntityBody& b, std::int32_t curve_code) {
  put_dependency_param(b);
  b.handle(0x90);
  b.data.bit(true).bl(curve_code);
}

void put_line_segment(EntityBody& b) { b.data.bd(1).bd(2).bd(0).bd(3).bd(4).bd(0); }

TEST(EdgeParameters, KeepTheCurveKindOfTheirCode) {
  // Pairs of a curve code and the kind stored for it. 18 has no kind of its own, which gives 0,
  // while the code itself is still kept.
  const std::pair<std::int32_t, std::uint8_t> kinds[] = {{11, 1}, {17, 2}, {19, 3}, {23, 4}, {42, 5}, {27, 6}, {18, 0}};
  for (const auto& [code, kind] : kinds) {
    EntityBody body(CadVersion::AC1018);
    put_edge_head(body, code);
    auto out = decode_assoc_rest<AssocEdgeActionParam, dwg::EdgeParamRest>(body, "ACDBASSOCEDGEACTIONPARAM");
    EXPECT_EQ(out.value.first.curve_kind, kind) << code;
    EXPECT_EQ(out.value.first.edge_int32, code);
    EXPECT_EQ(out.value.second.curve.code, code);
  }
}

TEST(EdgeParameters, ReadTheGeometryOfTheirCurve) {
  EntityBody body(CadVersion::AC1018);
  put_edge_head(body, 47);
  // Code 47 is a composite: a part count, then the code and geometry of each part. The first of
  // the three parts is a 23, a line segment of two points.
  body.data.bl(3).bl(23);
  put_line_segment(body);
  body.data.bl(11);
  // Code 11 takes twelve doubles: three vectors, then 2.0, 0.5 and 1.5, which are the ones
  // expected in parts[1].values.
  for (double v : {5.0, 6.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 2.0, 0.5, 1.5}) body.data.bd(v);
  body.data.bl(17);
  // Code 17 takes thirteen doubles: 3 points of 3 make 9, and the 4 left over are its values.
  for (int i = 0; i < 13; ++i) body.data.bd(i);
  auto out = decode_assoc_rest<AssocEdgeActionParam, dwg::EdgeParamRest>(body, "ACDBASSOCEDGEACTIONPARAM");
  EXPECT_TRUE(out.ends_exactly && !out.ran_over);
  const dwg::EdgeCurve& curve = out.value.second.curve;
  ASSERT_EQ(curve.parts.size(), 3u);
  EXPECT_EQ(curve.parts[0].points, (std::vector<Vector3>{{1, 2, 0}, {3, 4, 0}}));
  EXPECT_EQ(curve.parts[1].values, (std::vector<double>{2.0, 0.5, 1.5}));
  EXPECT_EQ(curve.parts[2].points.size(), 3u);
  EXPECT_EQ(curve.parts[2].values.size(), 4u);
  EXPECT_EQ(out.value.second.unread_curve_bits, 0u);
}

// Geometry of a kind without a known layout, or composite curves nested too deep, stay as bits.
TEST(EdgeParameters, KeepUnknownOrTooDeepGeometryAsItsBits) {
  EntityBody unknown(CadVersion::AC1018);
  put_edge_head(unknown, 42);
  // Code 42 has a kind but no known geometry layout, so what follows it is kept as bits: a small
  // long takes 2 + 8, a full double 2 + 64, the flag 1, together 77.
  unknown.data.bl(3).bd(7.5).bit(true);
  auto u = decode_assoc_rest<AssocEdgeActionParam, dwg::EdgeParamRest>(unknown, "ACDBASSOCEDGEACTIONPARAM");
  EXPECT_TRUE(u.ends_exactly && !u.ran_over);
  EXPECT_EQ(u.value.second.unread_curve_bits, 10u + 66u + 1u);

  EntityBody deep(CadVersion::AC1018);
  put_edge_head(deep, 47);
  // Each round nests one more single-part composite, so 21 of them surround the line segment, well
  // past the depth the reader follows.
  for (int depth = 0; depth < 20; ++depth) deep.data.bl(1).bl(47);
  deep.data.bl(1).bl(23);
  put_line_segment(deep);
  auto d = decode_assoc_rest<AssocEdgeActionParam, dwg::EdgeParamRest>(deep, "ACDBASSOCEDGEACTIONPARAM");
  EXPECT_TRUE(d.ends_exactly && !d.ran_over);
  EXPECT_GT(d.value.second.unread_curve_bits, 0u);
  int nesting = 0;
  // Follows the first part down until a curve has none. Eight steps are expected, so eight levels
  // of parts are built and what lies deeper is in the unread bits, which is why that count is
  // above zero.
  for (const dwg::EdgeCurve* c = &d.value.second.curve; !c->parts.empty(); c = &c->parts.front()) ++nesting;
  EXPECT_EQ(nesting, 8);
}

TEST(ActionParameters, ModelerBodiesReadAHandleFromFormatTwo) {
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1024}) {
    EntityBody body(v);
    put_dependency_param(body);
    // Modeler data: not empty, a discarded bit, format 1, one SAT block of 3 bytes, then none, no
    // wireframe, the end flag, from AC1021 the material count.
    body.data.bit(false).bit(false).bs(1).bl(3).byte(0x21).byte(0x21).byte(0x21).bl(0).bit(false).bit(true);
    if (v >= CadVersion::AC1021) body.data.bl(0);
    auto out = decode_assoc_rest<AssocAsmbodyActionParam, dwg::AsmBodyParamRest>(body, "ACDBASSOCASMBODYACTIONPARAM");
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << static_cast<int>(v);
    EXPECT_EQ(out.value.second.modeler.format_version, 1);
    EXPECT_FALSE(out.value.second.handle.has_value());
    // The SAT text has to reach both halves of the result, the document's record and the rest.
    EXPECT_EQ(out.value.first.body.sat_text, out.value.second.modeler.sat_text);
  }
}

}  // namespace
}  // namespace zaruziru
