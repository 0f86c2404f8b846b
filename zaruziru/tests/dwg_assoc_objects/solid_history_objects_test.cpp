// Solid-history objects: the history object, the node part every other class starts with, and
// the layout of each primitive and operation, with the entities some of them keep.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "class_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/solid_history_objects.hpp"
#include "zaruziru/io/dwg/embedded_entity.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;

// Runs the reader under test on one record body and keeps its result along with how the data
// stream ended, so each test can check the values and the exact stop. The family is taken from the
// reader rather than passed in, so it cannot disagree with the body's version.
Decoded<std::optional<EvalGraphObject>> decode_solid_history(const EntityBody& body, std::string_view class_name) {
  return decode_class_record(body, [&](DwgObjectReader& r) {
    return read_solid_history_object(r, class_name, r.family(), r.version);
  });
}

// Up to AC1015 a colour is a bare index. Later versions write a zero short, a long and a flag
// byte. The long carries the marker 0xC3 in its top byte and the index in the low bits, so index 5
// becomes 0xC3000005. The flag byte 0 means that no colour or book name follows.
void put_index_cmc(EntityBody& b, std::uint8_t index) {
  if (b.version <= CadVersion::AC1015) b.data.bs(index);
  else b.data.bs(0).bl(static_cast<std::int32_t>(0xC3000000u | index)).byte(0);
}

// Writes the node part that must come before the class's own fields, in the order the reader takes
// it. The last long of the expression, 4, is the node id that the tests read back. The handle goes
// to its own stream, so its place among the data calls does not matter.
void put_node(EntityBody& b) {
  b.data.bl(1).bl(33).bl(29).bs(0).bl(4);  // expression without a value
  b.data.bl(33).bl(29);
  // Indices 0, 5, 10 and 15 are the diagonal of a 4x4 matrix, so this writes the identity.
  for (int i = 0; i < 16; ++i) b.data.bd(i % 5 == 0 ? 1.0 : 0.0);
  put_index_cmc(b, 5);
  b.data.bl(1);
  b.handle(0x269);
}

// A LINE in its embedded form: type code 19, its bit count, its bits.
void put_line(EntityBody& b, std::uint8_t family, CadVersion version) {
  Line line;
  line.start = {1, 2, 3};
  line.end = {4, 5, 6};
  const dwg::EncodedEmbeddedEntity e = dwg::write_embedded_entity(line, family, version);
  b.data.bl(19).bl(static_cast<std::int32_t>(e.bit_count));
  // The bits are copied one at a time because the embedded form may start in the middle of a byte
  // and need not fill its last one. They run from the highest bit of each byte down: i = 9 takes
  // byte 1, shifted right by 7 - 1 = 6. Padding after bit_count is left out, since it would shift
  // everything that follows.
  for (std::uint64_t i = 0; i < e.bit_count; ++i) b.data.bit(((e.bytes[i / 8] >> (7 - i % 8)) & 1u) != 0);
}

// A place without an entity holds its type code 0 alone.
void put_no_entity(EntityBody& b) { b.data.bl(0); }

// One class name, the form it must decode to, and a writer for the fields after the node part. A
// null writer marks the history object, which has no node part.
struct HistoryFormCase {
  std::string_view name;
  EvalGraphForm form;
  void (*put)(EntityBody&);
};

// Only the types and order of the written fields count here: the test using this table checks the
// form and where reading stops, not the values. A field that is missing or of another type in a
// row would show up as a wrong end.
const HistoryFormCase kHistoryForms[] = {
    {"ACSH_BOX_CLASS", EvalGraphForm::ShBox, [](EntityBody& b) { b.data.bl(1).bl(2).bd(10).bd(20).bd(30); }},
    {"ACSH_WEDGE_CLASS", EvalGraphForm::ShWedge, [](EntityBody& b) { b.data.bl(1).bl(2).bd(10).bd(20).bd(30); }},
    {"ACSH_SPHERE_CLASS", EvalGraphForm::ShSphere, [](EntityBody& b) { b.data.bl(1).bl(2).bd(5); }},
    {"ACSH_CYLINDER_CLASS", EvalGraphForm::ShCylinder, [](EntityBody& b) { b.data.bl(1).bl(2).bd(1).bd(2).bd(3).bd(4); }},
    {"ACSH_CONE_CLASS", EvalGraphForm::ShCone, [](EntityBody& b) { b.data.bl(1).bl(2).bd(1).bd(2).bd(3).bd(4); }},
    {"ACSH_PYRAMID_CLASS", EvalGraphForm::ShPyramid, [](EntityBody& b) { b.data.bl(1).bl(2).bd(1).bl(4).bd(2).bd(3); }},
    {"ACSH_TORUS_CLASS", EvalGraphForm::ShTorus, [](EntityBody& b) { b.data.bl(1).bl(2).bd(1).bd(2); }},
    {"ACSH_BOOLEAN_CLASS", EvalGraphForm::ShBoolean, [](EntityBody& b) { b.data.bl(1).bl(2).byte(1).bl(3).bl(4); }},
    {"ACSH_CHAMFER_CLASS", EvalGraphForm::ShChamfer,
     [](EntityBody& b) { b.data.bl(1).bl(2).bl(3).bd(0.5).bd(0.5).bl(2).bl(7).bl(8).bl(9); }},
    {"ACSH_HISTORY_CLASS", EvalGraphForm::ShHistory, nullptr},
};

TEST(SolidHistoryObjects, EachFormReadsToTheEndOfItsLayout) {
  for (CadVersion v : kAllVersions) {
    for (const HistoryFormCase& c : kHistoryForms) {
      EntityBody body(v);
      if (c.put) {
        put_node(body);
        c.put(body);
      } else {
        // The history object starts directly with its own longs. Calling put_node here would put
        // the expression where these are expected.
        body.data.bl(1).bl(2);
        body.handle(0x50);
        body.data.bl(3).bit(true).bit(false);
      }
      auto out = decode_solid_history(body, c.name);
      ASSERT_TRUE(out.value.has_value()) << c.name;
      EXPECT_EQ(out.value->form, c.form);
      // Both conditions are needed: stopping short means a field was not read, and running over
      // means one too many was.
      EXPECT_TRUE(out.ends_exactly && !out.ran_over) << c.name << " " << static_cast<int>(v);
    }
  }
}

TEST(SolidHistoryObjects, NamesAreComparedExactly) {
  for (const std::string_view name : {"acsh_box_class", "ACSH_BOX", "ACSH_BOX_CLASS2", "BLOCKXYGRIP"}) {
    EntityBody body(CadVersion::AC1018);
    put_node(body);
    auto out = decode_class_record(body, [&](DwgObjectReader& r) {
      const std::int64_t before = r.data.position();
      // A refused name must also leave the stream where it was, so that a caller can offer the
      // same reader to another family of classes.
      return !read_solid_history_object(r, name, r.family(), r.version) && r.data.position() == before;
    });
    EXPECT_TRUE(out.value) << name;
  }
}

TEST(SolidHistoryObjects, TheNodePartKeepsItsMatrixColourAndHandle) {
  EntityBody body(CadVersion::AC1021);
  put_node(body);
  body.data.bl(1).bl(2).bd(5);
  auto out = decode_solid_history(body, "ACSH_SPHERE_CLASS");
  const auto& sphere = std::get<dwg::ShSphere>(out.value->data);
  EXPECT_EQ(sphere.node.expr.node_id, 4);
  // Element 5 is the second on the diagonal; a matrix read one value off would give 0 here.
  EXPECT_EQ(sphere.node.matrix[5], 1.0);
  EXPECT_EQ(sphere.node.color, Color::index(5));
  EXPECT_EQ(sphere.node.handle_347, Handle{0x269});
  EXPECT_EQ(sphere.value_40, 5.0);
}

// A colour of a book names its colour and book after its flags: in the string stream from AC1021,
// where every text of the record stands, in the data before.
TEST(SolidHistoryObjects, TheNodeColourReadsItsNamesWhereTheRecordsTextsStand) {
  for (CadVersion v : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1032}) {
    EntityBody body(v);
    // The node part is written out by hand because the named colour sits in its middle, between
    // the matrix and the long before the handle.
    body.data.bl(1).bl(33).bl(29).bs(0).bl(4);
    body.data.bl(33).bl(29);
    for (int i = 0; i < 16; ++i) body.data.bd(i % 5 == 0 ? 1.0 : 0.0);
    // Flag byte 3 announces both names. The two texts must be written right after it, because
    // before AC1021 they land in the data at this very point. If the reader skipped them there,
    // the sphere's 0.2 would be read from the wrong bits.
    body.data.bs(0).bl(static_cast<std::int32_t>(0xC2FFE000u)).byte(3);
    body.text("RAL 1004").text("RAL CLASSIC");
    body.data.bl(0);
    body.handle(0xA4);
    body.data.bl(33).bl(4).bd(0.2);
    auto out = decode_solid_history(body, "ACSH_SPHERE_CLASS");
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << static_cast<int>(v);
    const auto& sphere = std::get<dwg::ShSphere>(out.value->data);
    EXPECT_EQ(sphere.node.color, Color::from_true_color(0xC2FFE000u)) << static_cast<int>(v);
    EXPECT_EQ(sphere.node.handle_347, Handle{0xA4});
    EXPECT_EQ(sphere.value_40, 0.2);
  }
}

// The third count is read before the fourth list, but its values come last.
TEST(SolidHistoryObjects, FilletsReadTheirLastListsOutOfOrder) {
  EntityBody body(CadVersion::AC1018);
  put_node(body);
  body.data.bl(1).bl(2).bl(3);
  body.data.bl(1).bl(10);
  body.data.bl(1).bd(1.5);
  // The two lists have different lengths, 2 and 3, and no value in common, so exchanging them or
  // their counts cannot go unnoticed.
  body.data.bl(2);                           // r
  body.data.bl(3).bd(3.0).bd(4.0).bd(5.0);  // s, then its values
  body.data.bd(6.0).bd(7.0);                // r's values
  auto out = decode_solid_history(body, "ACSH_FILLET_CLASS");
  EXPECT_TRUE(out.ends_exactly && !out.ran_over);
  const auto& f = std::get<dwg::ShFillet>(out.value->data);
  EXPECT_EQ(f.s_list, (std::vector<double>{3, 4, 5}));
  EXPECT_EQ(f.r_list, (std::vector<double>{6, 7}));
}

TEST(SolidHistoryObjects, SweepsKeepTheirEntitiesAfterTheMatrices) {
  for (CadVersion v : kAllVersions) {
    EntityBody body(v);
    put_node(body);
    body.data.bl(33).bl(29).p3({0, 0, 1});
    for (double d : {0.0, 0.0, 0.0, 0.0, 1.0, 0.0}) body.data.bd(d);
    // The five bits after the two shorts are the ones expected in flags; the bit before the shorts
    // is not among them.
    body.data.bit(true).bs(2).bs(2).bit(true).bit(false).bit(true).bit(true).bit(false).p3({0, 0, 0});
    // Room for two matrices of 16 values. Only their number matters here, as they stand between
    // the flags and the entities and no expectation looks at their content.
    for (int i = 0; i < 32; ++i) body.data.bd(i % 5 == 0 ? 1.0 : 0.0);
    put_line(body, version_family(v), v);
    put_no_entity(body);
    auto out = decode_solid_history(body, "ACSH_EXTRUSION_CLASS");
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << static_cast<int>(v);
    const auto& s = std::get<dwg::ShSweep>(out.value->data).sweep;
    EXPECT_EQ(s.value_70, 2);
    EXPECT_EQ(s.flags, (std::array<bool, 5>{true, false, true, true, false}));
    ASSERT_TRUE(s.first_entity.has_value());
    ASSERT_TRUE(std::holds_alternative<Line>(s.first_entity->entity));
    EXPECT_EQ(std::get<Line>(s.first_entity->entity).end, (Vector3{4, 5, 6}));
    // Encoding the decoded line again must give the bit count that was kept from the record.
    EXPECT_EQ(s.first_entity->bit_count,
              dwg::write_embedded_entity(std::get<Line>(s.first_entity->entity), version_family(v), v).bit_count);
    EXPECT_FALSE(s.second_entity.has_value());
  }
}

// A loft has no subclass pair: its cross sections follow the node part, then its guides, its path
// and its options.
TEST(SolidHistoryObjects, LoftsLeaveOutEntitiesThatDecodeToNothing) {
  EntityBody body(CadVersion::AC1024);
  put_node(body);
  // The count covers all three places, including the one without an entity. That place uses up its
  // type code and adds nothing to the list, so three places give two cross sections.
  body.data.bl(3);
  put_line(body, 4, CadVersion::AC1024);
  put_no_entity(body);
  put_line(body, 4, CadVersion::AC1024);
  body.data.bl(0);
  // The path has no count before it: its place is present even when empty, and leaving out the
  // type code 0 would move the options.
  put_no_entity(body);
  body.data.bd(1.5).bd(1.5).bd(0).bd(0);
  for (bool flag : {false, true, true, true, false, true, false, true}) body.data.bit(flag);
  body.data.bl(2);
  auto out = decode_solid_history(body, "ACSH_LOFT_CLASS");
  EXPECT_TRUE(out.ends_exactly && !out.ran_over);
  const auto& l = std::get<dwg::ShLoft>(out.value->data);
  EXPECT_EQ(l.cross_sections.size(), 2u);
  EXPECT_TRUE(l.guides.empty());
  EXPECT_FALSE(l.path.has_value());
  EXPECT_EQ(l.draft_values, (std::array<double, 4>{1.5, 1.5, 0, 0}));
  EXPECT_EQ(l.flags, (std::array<bool, 8>{false, true, true, true, false, true, false, true}));
  EXPECT_EQ(l.lofting_type, 2);
}

TEST(SolidHistoryObjects, RevolvesKeepTheirProfile) {
  EntityBody body(CadVersion::AC1015);
  put_node(body);
  body.data.bl(1).bl(2).p3({0, 0, 0}).p3({1, 0, 0});
  for (int i = 0; i < 6; ++i) body.data.bd(i);
  body.data.bit(true).bit(false);
  // The family and version given here have to match those of the body, because the embedded bits
  // are encoded for them.
  put_line(body, 1, CadVersion::AC1015);
  auto out = decode_solid_history(body, "ACSH_REVOLVE_CLASS");
  EXPECT_TRUE(out.ends_exactly && !out.ran_over);
  const auto& rv = std::get<dwg::ShRevolve>(out.value->data);
  EXPECT_EQ(rv.axis_vector, (Vector3{1, 0, 0}));
  EXPECT_TRUE(rv.profile.has_value());
}

// An entity whose bit count claims more than the record holds takes no more than the record: here
// nothing is left of it.
TEST(SolidHistoryObjects, AnEntityBitCountBeyondTheRecordIsCut) {
  EntityBody body(CadVersion::AC1018);
  put_node(body);
  body.data.bl(1).bl(2).p3({0, 0, 0}).p3({1, 0, 0});
  for (int i = 0; i < 6; ++i) body.data.bd(0);
  body.data.bit(false).bit(false);
  // The record ends right after this count, so of the claimed two billion bits none remain. The
  // count still fits a signed 32-bit long.
  body.data.bl(19).bl(2'000'000'000);
  auto out = decode_solid_history(body, "ACSH_REVOLVE_CLASS");
  // The overrun is reported, yet the object itself is returned with the fields read before it and
  // an empty profile.
  EXPECT_TRUE(out.ran_over);
  EXPECT_FALSE(std::get<dwg::ShRevolve>(out.value->data).profile.has_value());
}

TEST(SolidHistoryObjects, ABoundaryRepresentationWithoutModelerDataHoldsNone) {
  EntityBody body(CadVersion::AC1018);
  put_node(body);
  // With the first bit set no modeler data follows, so the two other flags come directly after it
  // and end the record.
  body.data.bl(1).bl(2).bit(true).bit(false).bit(false);  // empty, no wireframe, end flag
  auto out = decode_solid_history(body, "ACSH_BREP_CLASS");
  EXPECT_TRUE(out.ends_exactly && !out.ran_over);
  EXPECT_FALSE(std::get<dwg::ShBrep>(out.value->data).solid.has_value());
}

}  // namespace
}  // namespace zaruziru
