// Dynamic-block objects: recognition of the family's class names and the layout of each form.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "class_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"

namespace zaruziru {
namespace {

using namespace testing_support;

// Writes the body of a dynamic-block object field by field, decodes it by class name, and checks
// the form picked, the values read and that reading stops exactly at the end. The put helpers
// nest: an element starts with an expression, and parameters, grips and actions start with an
// element, so a change in a shared helper shifts each form built on it. kBlockForms ties a class
// name to its expected form and body writer; one test runs the whole table over kAllVersions, and
// others fetch a single body through form_named to check its values. Fields must be written in the
// order the reader takes them.
Decoded<std::optional<EvalGraphObject>> decode_dynamic_block(const EntityBody& body, std::string_view class_name) {
  return decode_class_record(body, [&](DwgObjectReader& r) { return read_dynamic_block_object(r, class_name); });
}

// An expression part whose value has the code given, the value written after it.
void put_eval_expr(EntityBody& b, std::int16_t code = 90) {
  // The three longs come before the value code, and the code decides how the next field is read.
  b.data.bl(1).bl(98).bl(99).bs(static_cast<std::uint16_t>(code));
  // Only code 90 gets a value here, a long. With another code the node id would follow at once, so
  // a caller passing one must pick a code that has no value.
  if (code == 90) b.data.bl(1234);
  // This closing long is the node id: the value-code test writes 8 in the same place and reads it
  // back as node_id.
  b.data.bl(7);
}

// The common start of parameters, grips and actions: an expression, a name and three longs.
void put_element(EntityBody& b) {
  put_eval_expr(b);
  b.text("Distance1");
  b.data.bl(1).bl(2).bl(3);
}

// A counted list of ids, each with a text. With n = 0 only the count is written, which is how the
// empty lists of the parameters are made.
void put_id_names(EntityBody& b, int n) {
  b.data.bl(n);
  for (int i = 0; i < n; ++i) {
    b.data.bl(i);
    b.text("n");
  }
}

// One long and one text. Actions hold a fixed number of these with no count before them, for
// example two for a move and six for a polar stretch, so the writer must put exactly as many as
// the form has.
void put_pair(EntityBody& b) {
  b.data.bl(5);
  b.text("pair");
}

void put_2pt_parameter(EntityBody& b) {
  put_element(b);
  b.data.bit(true).bit(false).p3({0, 0, 0}).p3({10, 0, 0});
  // Four lists with the counts 1, 0, 0, 0, so both a filled and an empty list are passed before
  // the fixed fields that follow.
  for (int i = 0; i < 4; ++i) put_id_names(b, i == 0 ? 1 : 0);
  b.data.bl(1).bl(2).bl(3).bl(4).bs(5);
}

void put_1pt_parameter(EntityBody& b) {
  put_element(b);
  // The two flags are the reverse of those in the two-point parameter, and the point has three
  // different coordinates.
  b.data.bit(false).bit(true).p3({1, 2, 3});
  // Two lists here against four in the two-point parameter: the first with two entries, the second
  // empty.
  put_id_names(b, 2);
  put_id_names(b, 0);
  b.data.bl(93);
}

// A long, three doubles, a 16-bit count and that many doubles. With values = 3 the count 3 is
// followed by 0, 1, 2; with 0 nothing follows the count.
void put_value_set(EntityBody& b, int values) {
  b.data.bl(1).bd(0).bd(10).bd(1).bs(static_cast<std::uint16_t>(values));
  for (int i = 0; i < values; ++i) b.data.bd(i);
}

// The XY and visibility grips end here; the linear grip adds a vector, and the flip grip a long
// and a vector.
void put_grip(EntityBody& b) {
  put_element(b);
  b.data.bl(91).bl(92).p3({1, 1, 0}).bit(true).bl(93);
}

void put_action(EntityBody& b) {
  put_element(b);
  // The 2 is the count of the handles that follow, 0x71 and 0x72.
  b.data.p3({2, 2, 0}).bl(2);
  b.handle(0x71).handle(0x72);
  // A second counted list, with the single id 9. The stretch test reads both lists back through
  // the action part.
  b.data.bl(1).bl(9);
}

// The start shared by the rotate and scale actions: after the plain action come a point, two
// pairs, a flag and another point. The caller then adds its own pairs.
void put_action_with_base(EntityBody& b) {
  put_action(b);
  b.data.p3({0, 0, 0});
  put_pair(b);
  put_pair(b);
  b.data.bit(true).p3({1, 0, 0});
}

// One row of the form table. The writer is a plain function pointer, so a row can use a put helper
// directly or a lambda without captures, but not a lambda that captures.
struct BlockFormCase {
  std::string_view name;
  EvalGraphForm form;
  void (*put)(EntityBody&);
};

// The rows differ in prefix and letter case on purpose of coverage: the lowercase visibility grip
// must still be recognised by the reader. form_named, however, compares exactly and finds a row
// only under the spelling used here.
const BlockFormCase kBlockForms[] = {
    {"BLOCKREPRESENTATION", EvalGraphForm::RepresentationData,
     [](EntityBody& b) {
       b.data.bs(3);
       b.handle(0x40);
     }},
    {"ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", EvalGraphForm::RepresentationData,
     [](EntityBody& b) {
       b.data.bs(1);
       b.handle(0x41);
     }},
    {"DYNAMICBLOCKPROXYNODE", EvalGraphForm::ProxyNode, [](EntityBody& b) { put_eval_expr(b); }},
    {"BLOCKGRIPLOCATIONCOMPONENT", EvalGraphForm::GripLocationComponent,
     [](EntityBody& b) {
       put_eval_expr(b);
       b.data.bl(4);
       b.text("UpdatedX");
     }},
    {"BLOCKXYGRIP", EvalGraphForm::XyGrip, put_grip},
    {"blockvisibilitygrip", EvalGraphForm::VisibilityGrip, put_grip},
    {"BLOCKLINEARGRIP", EvalGraphForm::LinearGrip,
     [](EntityBody& b) {
       put_grip(b);
       b.data.p3({1, 0, 0});
     }},
    {"BLOCKFLIPGRIP", EvalGraphForm::FlipGrip,
     [](EntityBody& b) {
       put_grip(b);
       b.data.bl(1).p3({0, 1, 0});
     }},
    {"BLOCKALIGNMENTPARAMETER", EvalGraphForm::AlignmentParameter,
     [](EntityBody& b) {
       put_2pt_parameter(b);
       b.data.bit(true);
     }},
    {"BLOCKBASEPOINTPARAMETER", EvalGraphForm::BasePointParameter,
     [](EntityBody& b) {
       put_1pt_parameter(b);
       b.data.p3({1, 1, 1}).p3({2, 2, 2});
     }},
    {"BLOCKFLIPPARAMETER", EvalGraphForm::FlipParameter,
     [](EntityBody& b) {
       put_2pt_parameter(b);
       b.text("Flip").text("state").text("Not flipped").text("Flipped");
       b.data.p3({0, 0, 0}).bl(2);
       b.text("x");
     }},
    {"BLOCKLINEARPARAMETER", EvalGraphForm::LinearParameter,
     [](EntityBody& b) {
       put_2pt_parameter(b);
       b.text("Distance").text("");
       b.data.bd(10);
       put_value_set(b, 3);
     }},
    {"BLOCKLOOKUPPARAMETER", EvalGraphForm::LookupParameter,
     [](EntityBody& b) {
       put_1pt_parameter(b);
       b.data.bl(1);
       b.text("Lookup").text("").text("");
     }},
    {"BLOCKPOINTPARAMETER", EvalGraphForm::PointParameter,
     [](EntityBody& b) {
       put_1pt_parameter(b);
       b.text("Position").text("");
       b.data.p3({5, 5, 0});
     }},
    {"BLOCKPOLARPARAMETER", EvalGraphForm::PolarParameter,
     [](EntityBody& b) {
       put_2pt_parameter(b);
       b.text("D").text("").text("A").text("");
       b.data.bd(1.5);
       // The two value sets have different lengths, 0 and 1, so the second one starts right after
       // the first one's count.
       put_value_set(b, 0);
       put_value_set(b, 1);
     }},
    {"BLOCKROTATIONPARAMETER", EvalGraphForm::RotationParameter,
     [](EntityBody& b) {
       put_2pt_parameter(b);
       b.data.p3({1, 0, 0});
       b.text("Angle").text("");
       b.data.bd(0.5);
       put_value_set(b, 2);
     }},
    {"BLOCKUSERPARAMETER", EvalGraphForm::UserParameter,
     [](EntityBody& b) {
       put_1pt_parameter(b);
       b.data.bs(1);
       b.handle(0x42);
       b.text("Width");
       // The code 40 stands before a double, the same pairing as in the value-code test; another
       // 16-bit field follows the value.
       b.data.bs(40).bd(2.5).bs(3);
     }},
    {"BLOCKXYPARAMETER", EvalGraphForm::XyParameter,
     [](EntityBody& b) {
       put_2pt_parameter(b);
       b.text("X").text("").text("Y").text("");
       b.data.bd(1).bd(2);
       put_value_set(b, 1);
       put_value_set(b, 1);
     }},
    {"BLOCKHORIZONTALCONSTRAINTPARAMETER", EvalGraphForm::HorizontalConstraintParameter,
     [](EntityBody& b) {
       put_2pt_parameter(b);
       b.handle(0x43);
       b.text("d1").text("");
       b.data.bd(4);
       put_value_set(b, 0);
     }},
    {"BLOCKANGULARCONSTRAINTPARAMETERENTITY", EvalGraphForm::AngularConstraintParameterEntity,
     [](EntityBody& b) {
       put_2pt_parameter(b);
       b.handle(0x44);
       b.data.p3({1, 0, 0}).p3({0, 1, 0});
       b.text("ang1").text("");
       b.data.bd(0.75).bit(true);
       put_value_set(b, 0);
     }},
    {"ACDBBLOCKPARAMDEPENDENCYBODY", EvalGraphForm::ParamDependencyBody,
     [](EntityBody& b) {
       b.data.bs(1).bs(2);
       b.text("body");
       b.data.bs(3);
     }},
    {"BLOCKMOVEACTION", EvalGraphForm::MoveAction,
     [](EntityBody& b) {
       put_action(b);
       put_pair(b);
       put_pair(b);
       // The two offsets, then the byte the record ends with.
       b.data.bd(1).bd(0).byte(2);
     }},
    {"BLOCKFLIPACTION", EvalGraphForm::FlipAction,
     [](EntityBody& b) {
       put_action(b);
       for (int i = 0; i < 4; ++i) put_pair(b);
     }},
    {"BLOCKARRAYACTION", EvalGraphForm::ArrayAction,
     [](EntityBody& b) {
       put_action(b);
       for (int i = 0; i < 4; ++i) put_pair(b);
       b.data.bd(2).bd(3);
     }},
    {"BLOCKROTATEACTION", EvalGraphForm::RotateAction,
     [](EntityBody& b) {
       put_action_with_base(b);
       put_pair(b);
     }},
    {"BLOCKSCALEACTION", EvalGraphForm::ScaleAction,
     [](EntityBody& b) {
       put_action_with_base(b);
       for (int i = 0; i < 3; ++i) put_pair(b);
       b.data.byte(0);
     }},
    {"BLOCKSTRETCHACTION", EvalGraphForm::StretchAction,
     [](EntityBody& b) {
       put_action(b);
       put_pair(b);
       put_pair(b);
       // Two points, (0, 0) and (5, 5), as raw doubles after their count.
       b.data.bl(2).rd(0).rd(0).rd(5).rd(5);
       // One handle entry: the handle 0x45, then a 16-bit count of 2 and the indexes 0 and 1.
       b.data.bl(1);
       b.handle(0x45);
       b.data.bs(2).bl(0).bl(1);
       // One code entry with code 3 and an index count of -1. The reader must take that as no
       // indexes, so the doubles follow directly.
       b.data.bl(1).bl(3).bs(static_cast<std::uint16_t>(-1));
       b.data.bd(1).bd(2).byte(3);
     }},
    {"BLOCKPOLARSTRETCHACTION", EvalGraphForm::PolarStretchAction,
     [](EntityBody& b) {
       put_action(b);
       for (int i = 0; i < 6; ++i) put_pair(b);
       // One point, (1, 2), after its count.
       b.data.bl(1).rd(1).rd(2);
       // The entities that only turn, then the stretched ones with their indexes and a node group.
       b.data.bl(1);
       b.handle(0x48);
       // Two stretched entities with lists of different length: 0x46 has the indexes 1 and 2, 0x47
       // only 0. Each list comes right after its own handle.
       b.data.bl(2);
       b.handle(0x46);
       b.data.bs(2).bl(1).bl(2);
       b.handle(0x47);
       b.data.bs(1).bl(0);
       // One code entry, 76, with a count of 0 and so no indexes.
       b.data.bl(1).bl(76).bs(0);
       // Three doubles end this form, where the plain stretch has two doubles and a byte.
       b.data.bd(1).bd(0).bd(0.5);
     }},
    {"ACAD_EVALUATION_GRAPH", EvalGraphForm::EvaluationGraph,
     [](EntityBody& b) {
       // Two longs, then the node count 1 and the node's first three values, 1, 2, 3.
       b.data.bl(96).bl(97).bl(1).bl(1).bl(2).bl(3);
       b.handle(0x48);
       // The four longs after the node's handle are read back as values_92.
       b.data.bl(4).bl(5).bl(6).bl(7);
       // One edge of ten longs, numbered 0 to 9, so a value's number tells its place: the last
       // five, 5 to 9, become further_values.
       b.data.bl(1);
       for (int i = 0; i < 10; ++i) b.data.bl(i);
     }},
    {"BLOCKPROPERTIESTABLE", EvalGraphForm::PropertiesTable, [](EntityBody&) {}},
};

// Checking the form alone would not show a field that is skipped or read twice; the check on the
// end of the body does. A new form needs only a row in kBlockForms to be covered in each version.
TEST(DynamicBlockObjects, EachFormReadsToTheEndOfItsLayout) {
  for (CadVersion v : kAllVersions) {
    for (const BlockFormCase& c : kBlockForms) {
      EntityBody body(v);
      c.put(body);
      auto out = decode_dynamic_block(body, c.name);
      // An assertion rather than an expectation, since the next lines dereference the optional.
      ASSERT_TRUE(out.value.has_value()) << c.name;
      EXPECT_EQ(out.value->form, c.form) << c.name;
      EXPECT_TRUE(out.ends_exactly && !out.ran_over) << c.name << " " << static_cast<int>(v);
    }
  }
}

// An unknown name gives the first row, not an error, so callers must pass a name spelled as in the
// table. The reference stays valid because the table has static storage.
const BlockFormCase& form_named(std::string_view name) {
  for (const BlockFormCase& c : kBlockForms)
    if (c.name == name) return c;
  return kBlockForms[0];
}

TEST(DynamicBlockObjects, StretchActionsKeepTheirEntriesInReadingOrder) {
  EntityBody body(CadVersion::AC1021);
  form_named("BLOCKSTRETCHACTION").put(body);
  auto out = decode_dynamic_block(body, "BLOCKSTRETCHACTION");
  // std::get throws if the variant holds another alternative, so this line also checks the type of
  // the data.
  const auto& a = std::get<dwg::BlockStretchAction>(out.value->data);
  EXPECT_EQ(a.action.handles, (std::vector<Handle>{Handle{0x71}, Handle{0x72}}));
  EXPECT_EQ(a.action.ids, (std::vector<std::int32_t>{9}));
  EXPECT_EQ(a.points, (std::vector<Vector2>{{0, 0}, {5, 5}}));
  ASSERT_EQ(a.handle_entries.size(), 1u);
  EXPECT_EQ(a.handle_entries[0].handle, Handle{0x45});
  EXPECT_EQ(a.handle_entries[0].indexes, (std::vector<std::int32_t>{0, 1}));
  ASSERT_EQ(a.code_entries.size(), 1u);
  EXPECT_EQ(a.code_entries[0].code, 3);
  // The written count was -1: the entry itself is kept with its code, and its list is empty.
  EXPECT_TRUE(a.code_entries[0].indexes.empty());
  EXPECT_EQ(a.value_140, 1.0);
  EXPECT_EQ(a.value_141, 2.0);
  EXPECT_EQ(a.trailing_byte, 3);
}

// A polar stretch lists the entities that only turn, then those it stretches as a stretch action
// does, each with the indexes of its moving points.
TEST(DynamicBlockObjects, PolarStretchActionsListTheirTurnedAndStretchedEntities) {
  EntityBody body(CadVersion::AC1018);
  form_named("BLOCKPOLARSTRETCHACTION").put(body);
  auto out = decode_dynamic_block(body, "BLOCKPOLARSTRETCHACTION");
  const auto& a = std::get<dwg::BlockPolarStretchAction>(out.value->data);
  // The turned entity stays in a list of its own and does not appear among the handle entries
  // below.
  EXPECT_EQ(a.rotated_handles, (std::vector<Handle>{Handle{0x48}}));
  ASSERT_EQ(a.handle_entries.size(), 2u);
  EXPECT_EQ(a.handle_entries[0].handle, Handle{0x46});
  EXPECT_EQ(a.handle_entries[0].indexes, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(a.handle_entries[1].handle, Handle{0x47});
  EXPECT_EQ(a.handle_entries[1].indexes, (std::vector<std::int32_t>{0}));
  ASSERT_EQ(a.code_entries.size(), 1u);
  EXPECT_EQ(a.code_entries[0].code, 76);
  EXPECT_EQ((std::array<double, 3>{a.value_140, a.value_141, a.value_142}), (std::array<double, 3>{1, 0, 0.5}));
}

TEST(DynamicBlockObjects, EvaluationGraphsHoldTheirNodesAndEdges) {
  EntityBody body(CadVersion::AC1032);
  form_named("ACAD_EVALUATION_GRAPH").put(body);
  auto out = decode_dynamic_block(body, "ACAD_EVALUATION_GRAPH");
  const auto& g = std::get<dwg::EvaluationGraph>(out.value->data);
  ASSERT_EQ(g.nodes.size(), 1u);
  EXPECT_EQ(g.nodes[0].values, (std::array<std::int32_t, 3>{1, 2, 3}));
  EXPECT_EQ(g.nodes[0].object, Handle{0x48});
  EXPECT_EQ(g.nodes[0].values_92, (std::array<std::int32_t, 4>{4, 5, 6, 7}));
  // The body writes nothing for this flag, so the optional must stay empty rather than hold false.
  EXPECT_FALSE(g.nodes[0].flag_290.has_value());
  ASSERT_EQ(g.edges.size(), 1u);
  EXPECT_EQ(g.edges[0].further_values, (std::array<std::int32_t, 5>{5, 6, 7, 8, 9}));
}

// Both class names decode the same body to equal data, so the form does not tell which of the two
// classes was read.
TEST(DynamicBlockObjects, RepresentationDataAndPurgePreventersShareTheirForm) {
  for (const std::string_view name : {"BLOCKREPRESENTATION", "ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION"}) {
    EntityBody body(CadVersion::AC1015);
    body.data.bs(3);
    body.handle(0x40);
    auto out = decode_dynamic_block(body, name);
    EXPECT_EQ(out.value->form, EvalGraphForm::RepresentationData);
    EXPECT_EQ(std::get<dwg::BlockRepresentationData>(out.value->data), (dwg::BlockRepresentationData{3, Handle{0x40}}));
  }
}

TEST(DynamicBlockObjects, OtherNamesAreDeclinedWithoutReading) {
  for (const std::string_view name : {"BLOCKVISIBILITYPARAMETER", "BLOCKFOO", "ACSH_BOX_CLASS", "", "EVALUATION"}) {
    EntityBody body(CadVersion::AC1018);
    // Gives the reader something it could consume, so that an unchanged position means something.
    body.data.bl(1);
    // Goes around decode_dynamic_block because the reader's position is needed before and after
    // the call. The result is true only if no object came back and the data position did not move.
    auto out = decode_class_record(body, [&](DwgObjectReader& r) {
      const std::int64_t before = r.data.position();
      return !read_dynamic_block_object(r, name) && r.data.position() == before;
    });
    EXPECT_TRUE(out.value) << name;
  }
}

TEST(DynamicBlockObjects, TheValueCodeSelectsTheExpressionsValue) {
  struct Case {
    std::int16_t code;
    // Equality of variants compares the alternative as well as the value, so a 16-bit -3 read as a
    // 32-bit number would fail.
    dwg::EvalValue expected;
    void (*put)(EntityBody&);
  };
  const Case cases[] = {
      {1, std::string("abc"), [](EntityBody& b) { b.text("abc"); }},
      {10, Vector2{1.5, -2}, [](EntityBody& b) { b.data.rd(1.5).rd(-2); }},
      {11, Vector2{0, 0}, [](EntityBody& b) { b.data.rd(0).rd(0); }},
      {40, 2.25, [](EntityBody& b) { b.data.bd(2.25); }},
      {70, std::int16_t{-3}, [](EntityBody& b) { b.data.bs(static_cast<std::uint16_t>(-3)); }},
      {90, std::int32_t{100000}, [](EntityBody& b) { b.data.bl(100000); }},
      {91, Handle{0x99}, [](EntityBody& b) { b.handle(0x99); }},
      {2, std::monostate{}, [](EntityBody&) {}},
  };
  for (const Case& c : cases) {
    EntityBody body(CadVersion::AC1024);
    body.data.bl(1).bl(2).bl(3).bs(static_cast<std::uint16_t>(c.code));
    c.put(body);
    // The node id follows the value directly, so a value read with the wrong width shows up as a
    // node id other than 8. Code 2 has no value, and the id comes right after the code.
    body.data.bl(8);
    // The proxy node consists of the expression alone, which leaves nothing else in the body to
    // hide a misread.
    auto out = decode_dynamic_block(body, "ACDB_DYNAMICBLOCKPROXYNODE");
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << c.code;
    const dwg::EvalExpr& e = std::get<dwg::DynamicBlockProxyNode>(out.value->data).expr;
    EXPECT_EQ(e.value, c.expected) << c.code;
    EXPECT_EQ(e.node_id, 8) << c.code;
  }
}

// Lookup tables hold rows times columns cells; the product saturates and every list is capped.
TEST(DynamicBlockObjects, LookupActionsCountRowsTimesColumns) {
  struct Case {
    std::int32_t rows, columns;
    std::size_t cells;
  };
  // 2 x 3 gives 6 cells and a negative row count gives none. 400 x 400 is 160,000 and is cut to
  // 100,000; 70,000 x 70,000 is 4.9 billion, more than 32 bits hold, and must reach the same cap
  // instead of wrapping.
  const Case cases[] = {{2, 3, 6}, {-3, 5, 0}, {400, 400, 100'000}, {70'000, 70'000, 100'000}};
  for (const Case& c : cases) {
    EntityBody body(CadVersion::AC1018);
    put_action(body);
    body.data.bl(c.rows).bl(c.columns);
    // The texts of all cells come first, then the entries of all cells; the two are not
    // interleaved.
    for (std::size_t i = 0; i < c.cells; ++i) body.text("");
    for (std::size_t i = 0; i < c.cells; ++i) {
      // An entry is three pairs of a long and a text followed by two flags. Its texts are written
      // through the data stream with tv, unlike the cell texts above.
      for (int k = 0; k < 3; ++k) body.data.bl(0).tv("");
      body.data.bit(true).bit(false);
    }
    // A single flag after the last entry, read back as flag_280.
    body.data.bit(true);
    auto out = decode_dynamic_block(body, "BLOCKLOOKUPACTION");
    EXPECT_TRUE(out.ends_exactly && !out.ran_over) << c.rows;
    const auto& a = std::get<dwg::BlockLookupAction>(out.value->data);
    EXPECT_EQ(a.texts.size(), c.cells);
    EXPECT_EQ(a.entries.size(), c.cells);
    EXPECT_TRUE(a.flag_280);
  }
}

TEST(DynamicBlockObjects, ANegativeValueSetCountReadsNoValues) {
  EntityBody body(CadVersion::AC1015);
  put_2pt_parameter(body);
  body.text("Distance").text("");
  body.data.bd(10);
  // The count is written as the 16 bits of -1. Taken as unsigned it would ask for 65,535 values;
  // the reader must treat it as negative and stop at the end of the body.
  body.data.bl(0).bd(0).bd(0).bd(0).bs(static_cast<std::uint16_t>(-1));
  auto out = decode_dynamic_block(body, "BLOCKLINEARPARAMETER");
  EXPECT_TRUE(out.ends_exactly && !out.ran_over);
  EXPECT_TRUE(std::get<dwg::BlockLinearParameter>(out.value->data).value_set.values.empty());
}

TEST(DynamicBlockObjects, CountsBeyondTheRecordAreCutToWhatItHolds) {
  EntityBody body(CadVersion::AC1018);
  // The node count claims a million nodes, and the body ends right after it.
  body.data.bl(96).bl(97).bl(1'000'000);
  auto out = decode_dynamic_block(body, "ACAD_EVALUATION_GRAPH");
  // Running over is expected here, unlike in the other tests: the reader reports it and still
  // returns a graph, with no nodes made up from absent data.
  EXPECT_TRUE(out.ran_over);
  EXPECT_TRUE(std::get<dwg::EvaluationGraph>(out.value->data).nodes.empty());
}

}  // namespace
}  // namespace zaruziru
