// The solid-history nodes that carry ACIS data or embedded profiles (B-rep, sweep, extrusion, loft
// and revolve), written as DWG and read back with their fields and entities.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/solid_history_records.hpp"
#include "checksum_verifier.hpp"
#include "libredwg_runner.hpp"
#include "round_trip_support.hpp"
#include "../support/read_drawing.hpp"
#include "../support/test_drawings.hpp"

namespace zaruziru {
namespace solid_history_records_test {

// Fills the node part that the cases below share, with numbers worked out from the seed, so that a
// node read back in another's place shows as a difference. Seed 10 gives an expression of 10, 90,
// 30, 11, 12 and -10, and a value_92 of 14.
ShHistoryNode history_node(std::int32_t seed) {
  ShHistoryNode n;
  n.expr = EvalExpr{seed, 90, EvalValue{std::int32_t{seed * 3}}, seed + 1, seed + 2, -seed};
  n.value_90 = 2;
  n.value_91 = 3;
  // Each entry is different (0, 0.25, 0.5 and so on), so a matrix read back in another order or
  // cut short fails the comparison of the nodes.
  for (std::size_t i = 0; i < n.matrix.size(); ++i) n.matrix[i] = 0.25 * static_cast<double>(i);
  n.color = Color::from_aci(4);
  n.value_92 = seed + 4;
  return n;
}

// The centre is the same for each profile; the radius tells them apart, and it is what
// profile_radius reads back for the comparisons.
SurfaceSource circle_profile(double radius) {
  Circle c;
  c.center = {1.0, 2.0, 0.0};
  c.radius = radius;
  SurfaceSource source;
  source.entity.reset(std::make_shared<Circle>(c));
  return source;
}

// Gives -1 for an absent source, a source without an entity and an entity that is not a circle.
// The radii used here are positive, so a lost profile compares unequal to a kept one, while two
// absent ones compare equal, as the extrusion case needs.
double profile_radius(const std::optional<SurfaceSource>& s) {
  if (!s || !s->entity) return -1.0;
  const Circle* c = s->entity.get()->get_if<Circle>();
  return c ? c->radius : -1.0;
}

// Builds the part that a sweep and an extrusion both hold in their base. Without entities,
// entity_92 and entity_93 stay as a new ShSweepBase has them.
ShSweepBase sweep_base(std::int32_t seed, bool with_entities) {
  ShSweepBase s;
  s.node = history_node(seed);
  s.value_90 = 5;
  s.value_91 = 6;
  s.point_10 = {1, 2, 3};
  if (with_entities) {
    s.entity_92 = circle_profile(0.5);
    s.entity_93 = circle_profile(2.5);
  }
  s.value_42 = 0.1;
  s.value_43 = 0.2;
  s.value_44 = 0.3;
  s.value_45 = 0.4;
  s.value_48 = 0.5;
  s.value_49 = 0.6;
  // The second matrix is the negative of the first, so that swapping the two shows: entry 5 is 5
  // in one and -5 in the other. Entry 0 is 0.0 and -0.0, which compare equal.
  for (std::size_t i = 0; i < 16; ++i) {
    s.matrix_46[i] = static_cast<double>(i);
    s.matrix_47[i] = -static_cast<double>(i);
  }
  s.value_70 = 2;
  s.value_71 = 3;
  // flag_290, flag_293 and flag_296 are set and the other three keep their defaults; the
  // comparison covers the six in a fixed order, so the defaults are checked too.
  s.flag_290 = true;
  s.flag_293 = true;
  s.flag_296 = true;
  s.point_11 = {0, 0, 1};
  return s;
}

// The checks are EXPECT rather than ASSERT, so one run reports each field that differs. Profiles
// are compared by radius, because the entities read back are other objects than those written.
void expect_same_sweep(const ShSweepBase& a, const ShSweepBase& b) {
  EXPECT_EQ(a.node, b.node);
  EXPECT_EQ(a.value_90, b.value_90);
  EXPECT_EQ(a.value_91, b.value_91);
  EXPECT_EQ(a.point_10, b.point_10);
  EXPECT_EQ(profile_radius(a.entity_92), profile_radius(b.entity_92));
  EXPECT_EQ(profile_radius(a.entity_93), profile_radius(b.entity_93));
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ((std::array{a.value_42, a.value_43, a.value_44, a.value_45, a.value_48, a.value_49}),
            (std::array{b.value_42, b.value_43, b.value_44, b.value_45, b.value_48, b.value_49}));
  EXPECT_EQ(a.matrix_46, b.matrix_46);
  EXPECT_EQ(a.matrix_47, b.matrix_47);
  EXPECT_EQ(a.value_70, b.value_70);
  EXPECT_EQ(a.value_71, b.value_71);
  EXPECT_EQ((std::array{a.flag_290, a.flag_292, a.flag_293, a.flag_294, a.flag_295, a.flag_296}),
            (std::array{b.flag_290, b.flag_292, b.flag_293, b.flag_294, b.flag_295, b.flag_296}));
  EXPECT_EQ(a.point_11, b.point_11);
}

// The name serves twice: the object is added under it, and it is the dxf_type_name expected after
// reading. It is a view that owns nothing, so it must refer to text that outlives the case, as the
// string literals below do.
struct NodeCase {
  std::string_view name;
  DynamicBlockData data;
};

// Gives one case for each of five kinds. The seeds are ten apart, so the numbers made as seed + 1,
// seed + 2 and seed + 4 do not meet between nodes: 11, 12 and 14 for the B-rep, 21, 22 and 24 for
// the sweep.
std::vector<NodeCase> node_cases() {
  std::vector<NodeCase> cases;
  ShBrep brep;
  brep.node = history_node(10);
  brep.value_90 = 1;
  brep.value_91 = 2;
  cases.push_back({"ACSH_BREP_CLASS", brep});
  cases.push_back({"ACSH_SWEEP_CLASS", ShSweep{sweep_base(20, true)}});
  // A node without its profile and path writes the type code 0 alone for each.
  cases.push_back({"ACSH_EXTRUSION_CLASS", ShExtrusion{sweep_base(30, false)}});
  // A loft's record has no pair of its own: it holds its path and options after its lists.
  ShLoft loft;
  loft.node = history_node(40);
  // Two sections of different radius show whether the list keeps its order as well as its length.
  // entities_96 is left unset, and only its size is compared.
  loft.entities_93 = {circle_profile(1.0), circle_profile(1.5)};
  loft.entity_98 = circle_profile(2.0);
  loft.value_41 = 1.5;
  loft.value_43 = 0.5;
  loft.flags_290 = {false, true, true, true, false, true, false, true};
  loft.value_70 = 2;
  cases.push_back({"ACSH_LOFT_CLASS", loft});
  ShRevolve revolve;
  revolve.node = history_node(50);
  revolve.value_90 = 9;
  revolve.value_91 = 10;
  revolve.point_10 = {4, 5, 6};
  // The three parts of this vector are separate values and differ from each other, so an exchange
  // of two of them is seen.
  revolve.value_11 = 0.5;
  revolve.value_21 = 0.25;
  revolve.value_31 = 0.125;
  revolve.value_40 = 1;
  revolve.value_41 = 2;
  revolve.value_43 = 3;
  revolve.value_44 = 4;
  revolve.value_45 = 5;
  revolve.value_46 = 6;
  revolve.flag_291 = true;
  revolve.revolve_entity = circle_profile(3.0);
  cases.push_back({"ACSH_REVOLVE_CLASS", revolve});
  return cases;
}

// Compares two nodes by the kind the first one holds. A kind without a branch here would pass on
// its index alone, so a new case in node_cases needs a branch as well.
void expect_same_node(const DynamicBlockData& a, const DynamicBlockData& b) {
  // Must come first and must stop the function: std::get on the second node throws when it holds
  // another kind than the first.
  ASSERT_EQ(a.index(), b.index());
  if (const auto* x = std::get_if<ShBrep>(&a)) {
    const auto& y = std::get<ShBrep>(b);
    EXPECT_EQ(x->node, y.node);
    EXPECT_EQ(x->value_90, y.value_90);
    EXPECT_EQ(x->value_91, y.value_91);
    EXPECT_EQ(x->acis.sat_text, y.acis.sat_text);
  } else if (const auto* x = std::get_if<ShSweep>(&a)) {
    expect_same_sweep(x->base, std::get<ShSweep>(b).base);
  } else if (const auto* x = std::get_if<ShExtrusion>(&a)) {
    expect_same_sweep(x->base, std::get<ShExtrusion>(b).base);
  } else if (const auto* x = std::get_if<ShLoft>(&a)) {
    const auto& y = std::get<ShLoft>(b);
    EXPECT_EQ(x->node, y.node);
    // Stops here when the lengths differ, because the loop indexes both lists by the length of the
    // first.
    ASSERT_EQ(x->entities_93.size(), y.entities_93.size());
    for (std::size_t i = 0; i < x->entities_93.size(); ++i)
      EXPECT_EQ(profile_radius(x->entities_93[i]), profile_radius(y.entities_93[i]));
    EXPECT_EQ(x->entities_96.size(), y.entities_96.size());
    EXPECT_EQ(profile_radius(x->entity_98), profile_radius(y.entity_98));
    EXPECT_EQ((std::array{x->value_41, x->value_42, x->value_43, x->value_44}),
              (std::array{y.value_41, y.value_42, y.value_43, y.value_44}));
    EXPECT_EQ(x->flags_290, y.flags_290);
    EXPECT_EQ(x->value_70, y.value_70);
  } else if (const auto* x = std::get_if<ShRevolve>(&a)) {
    const auto& y = std::get<ShRevolve>(b);
    EXPECT_EQ(x->node, y.node);
    EXPECT_EQ(x->point_10, y.point_10);
    EXPECT_EQ((std::array{x->value_11, x->value_21, x->value_31, x->value_40, x->value_41, x->value_43, x->value_44,
                          x->value_45, x->value_46}),
              (std::array{y.value_11, y.value_21, y.value_31, y.value_40, y.value_41, y.value_43, y.value_44, y.value_45,
                          y.value_46}));
    EXPECT_EQ(x->flag_290, y.flag_290);
    EXPECT_EQ(x->flag_291, y.flag_291);
    EXPECT_EQ(profile_radius(x->revolve_entity), profile_radius(y.revolve_entity));
  }
}

// Puts the five nodes into one drawing per version, so that each record is read back among the
// others and found again by its handle.
TEST(SolidHistoryNodes, ProfilesAndPathsComeBack) {
  for (CadVersion version : {CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1024,
                             CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    const std::vector<NodeCase> cases = node_cases();
    std::vector<Handle> handles;
    // Handles are pushed in the order of the cases, so handles[i] belongs to cases[i] in the loop
    // after the round trip.
    for (const NodeCase& c : cases) {
      handles.push_back(test_support::add_dynamic_block_object(d, c.name, c.data));
    }
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    // A note in the report counts as a failure even when the fields compare equal.
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(cases[i].name));
      const auto* back = r.document.get_object_as<DynamicBlockObject>(handles[i]);
      // Ends the whole test, later versions included, since the lines below dereference the
      // pointer.
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->dxf_type_name, cases[i].name);
      expect_same_node(cases[i].data, back->data);
    }
  }
}

// The B-rep node keeps its ACIS text in its record in every version; from AC1027 the record ends
// with the revision fields, which come back too.
TEST(SolidHistoryNodes, BrepKeepsItsAcisTextInEveryVersion) {
  // Two versions lie before AC1027 and two from it on, so both outcomes of the revision check
  // below are met.
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1024, CadVersion::AC1027, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    ShBrep brep;
    brep.node = history_node(60);
    brep.acis.sat_text = "a b\n";
    brep.revision = ModelerRevision{true, 7, 8, 9, {1, 2, 3, 4, 5, 6, 7, 8}, 11};
    const Handle handle = test_support::add_dynamic_block_object(d, "ACSH_BREP_CLASS", brep);
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const auto* back = r.document.get_object_as<DynamicBlockObject>(handle);
    ASSERT_NE(back, nullptr);
    const auto* node = std::get_if<ShBrep>(&back->data);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->node, brep.node);
    EXPECT_EQ(node->acis.sat_text, "a b\n");
    // Before AC1027 the revision set above has no place in the record, so a default one is
    // expected: AC1024 gives ModelerRevision{}, AC1032 gives the one with 7, 8 and 9.
    EXPECT_EQ(node->revision, version >= CadVersion::AC1027 ? brep.revision : ModelerRevision{});
    for (const auto& n : r.report.notes.entries()) ADD_FAILURE() << n.display();
  }
}

// The node part of every solid-history kind that has one, by handle.
std::map<Handle, ShHistoryNode> history_nodes(const Document& d) {
  std::map<Handle, ShHistoryNode> nodes;
  for (const auto& [handle, object] : d.objects) {
    // An entry of the map may hold no object, so the pointer is tested before its type is asked
    // for.
    const auto* record = object ? object->get_if<DynamicBlockObject>() : nullptr;
    if (!record) continue;
    std::visit(
        [&](const auto& kind) {
          // The member is looked for at compile time: B-rep, loft and revolve hold node
          // themselves, sweep and extrusion hold it in base. Kinds with neither add nothing, and a
          // new kind with either is picked up without a change here.
          if constexpr (requires { kind.node; }) nodes[handle] = kind.node;
          else if constexpr (requires { kind.base.node; }) nodes[handle] = kind.base.node;
        },
        record->data);
  }
  return nodes;
}

// The spheres of this drawing have colours of colour books ("RAL 1004" of "RAL CLASSIC" among
// them): saved in a version whose records carry the names, they come back with their nodes, and an
// independent reader reads the file.
TEST(SolidHistoryNodes, ColourBookNamesComeBack) {
  const auto source = test_support::read_drawing(test_support::testdata() / "wild" / "librecad-dynblock-r2018.dwg");
  ASSERT_TRUE(source.has_value());
  const std::map<Handle, ShHistoryNode> nodes = history_nodes(*source);
  std::size_t named = 0;
  for (const auto& [handle, node] : nodes) named += node.book_name.empty() ? 0 : 1;
  // Keeps the comparisons below from passing on a drawing in which no node has a book name.
  ASSERT_GE(named, 2u);
  const auto ral = nodes.find(Handle{0x15B});
  ASSERT_NE(ral, nodes.end());
  EXPECT_EQ(ral->second.color_name, "RAL 1004");
  EXPECT_EQ(ral->second.book_name, "RAL CLASSIC");
  const test_support::LibreDwg libredwg;
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1021, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    // Each version starts from a fresh copy of the source, so what one round trip changes cannot
    // reach the next.
    Document d = *source;
    d.version = version;
    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const std::map<Handle, ShHistoryNode> back = history_nodes(r.document);
    // Goes through the nodes of the source, so each of them must be found again under its old
    // handle; the messages give that handle in hexadecimal, such as 0x15B.
    for (const auto& [handle, node] : nodes) {
      const auto found = back.find(handle);
      ASSERT_NE(found, back.end()) << fmt::format("0x{:X}", handle.value);
      EXPECT_EQ(found->second.color, node.color) << fmt::format("0x{:X}", handle.value);
      EXPECT_EQ(found->second.color_name, node.color_name) << fmt::format("0x{:X}", handle.value);
      EXPECT_EQ(found->second.book_name, node.book_name) << fmt::format("0x{:X}", handle.value);
    }
    // Where the tool is not installed this check is skipped and the test rests on our own reader
    // alone.
    if (libredwg.found) EXPECT_TRUE(libredwg.read_report(r.bytes).has_value()) << "dwgread failed";
  }
}

}  // namespace solid_history_records_test
}  // namespace zaruziru
