// Dynamic-block and solid-history objects through a DXF write: every kind of the family, filled
// away from its defaults, and the family objects of the test drawings come back from our reader
// with their handles, owners, head groups and typed records; the records keep the layouts other
// readers rely on.
#include <gtest/gtest.h>

#include <array>
#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/dwg/embedded_source_encoding.hpp"
#include "object_test_support.hpp"

namespace zaruziru {
namespace {

using objects_test::kRoot;
using objects_test::Pairs;

// --- Comparison of typed records --------------------------------------------------------------------

// Embedded entities compare by their DWG form: a decoded entity encodes to the same bits again.
std::optional<dwg::EncodedEmbeddedEntity> dynblk_encoded(const ShEmbeddedEntity& e, CadVersion version) {
  // The fallback generation 4 serves a version that maps to none. The result is an optional, so
  // callers compare two encodings with plain ==.
  return encode_embedded_source(e, dwg_version_generation(version).value_or(4), version).encoded;
}

// A drawing of no known version reads an entity's bits by the oldest layout but writes them by the
// newest generation, so there only the type comes back for certain.
bool dynblk_same(const ShEmbeddedEntity& a, const ShEmbeddedEntity& b, CadVersion v) {
  // The type is compared first and the version next, so for Unknown the encoder is not run and the
  // bits play no part in the result.
  return a.object_type == b.object_type && (v == CadVersion::Unknown || dynblk_encoded(a, v) == dynblk_encoded(b, v));
}
// Both must hold an entity or both must lack one. The presence test runs first, so the later !a
// speaks for b as well and neither optional is dereferenced empty.
bool dynblk_same(const std::optional<ShEmbeddedEntity>& a, const std::optional<ShEmbeddedEntity>& b, CadVersion v) {
  return a.has_value() == b.has_value() && (!a || dynblk_same(*a, *b, v));
}
bool dynblk_same(const std::vector<ShEmbeddedEntity>& a, const std::vector<ShEmbeddedEntity>& b, CadVersion v) {
  // The size test has to come before the loop, which indexes b by a's positions. Order counts: the
  // same entities in another order are a difference.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!dynblk_same(a[i], b[i], v)) return false;
  return true;
}

// Sweep data is compared member by member because its two entities need the version to be encoded,
// which a plain == cannot take. A member added to ShSweepBase has to be added here too, or a loss
// of it in the round trip goes unnoticed. The reals are compared exactly, with no tolerance.
bool dynblk_same(const ShSweepBase& a, const ShSweepBase& b, CadVersion v) {
  return a.node == b.node && a.value_90 == b.value_90 && a.value_91 == b.value_91 && a.point_10 == b.point_10 &&
         dynblk_same(a.entity_92, b.entity_92, v) && dynblk_same(a.entity_93, b.entity_93, v) &&
         a.value_42 == b.value_42 && a.value_43 == b.value_43 && a.value_44 == b.value_44 &&
         a.value_45 == b.value_45 && a.value_48 == b.value_48 && a.value_49 == b.value_49 &&
         a.matrix_46 == b.matrix_46 && a.matrix_47 == b.matrix_47 && a.value_70 == b.value_70 &&
         a.value_71 == b.value_71 && a.flag_290 == b.flag_290 && a.flag_292 == b.flag_292 &&
         a.flag_293 == b.flag_293 && a.flag_294 == b.flag_294 && a.flag_295 == b.flag_295 &&
         a.flag_296 == b.flag_296 && a.point_11 == b.point_11;
}
bool dynblk_same(const ShSweep& a, const ShSweep& b, CadVersion v) { return dynblk_same(a.base, b.base, v); }
bool dynblk_same(const ShExtrusion& a, const ShExtrusion& b, CadVersion v) { return dynblk_same(a.base, b.base, v); }
// Both entity lists go through the vector overload, so a lost, added or reordered section entity
// makes the lofts differ.
bool dynblk_same(const ShLoft& a, const ShLoft& b, CadVersion v) {
  return a.node == b.node && a.value_90 == b.value_90 && a.value_91 == b.value_91 &&
         dynblk_same(a.entities_93, b.entities_93, v) && dynblk_same(a.entities_96, b.entities_96, v);
}
// As for the sweep, each member is listed by hand and only the entity needs the version. An absent
// entity equals only another absent one.
bool dynblk_same(const ShRevolve& a, const ShRevolve& b, CadVersion v) {
  return a.node == b.node && a.value_90 == b.value_90 && a.value_91 == b.value_91 && a.point_10 == b.point_10 &&
         a.value_11 == b.value_11 && a.value_21 == b.value_21 && a.value_40 == b.value_40 &&
         a.value_41 == b.value_41 && a.value_43 == b.value_43 && a.value_44 == b.value_44 &&
         a.value_45 == b.value_45 && a.value_46 == b.value_46 && a.flag_290 == b.flag_290 &&
         a.flag_291 == b.flag_291 && dynblk_same(a.revolve_entity, b.revolve_entity, v);
}
// ACIS text goes out as version 400: the same records, without the asmheader.
std::vector<std::string> dynblk_acis_records(const AcisData& acis) {
  // Text that does not parse gives an empty list, not an error. Only the type names are kept, in
  // file order: the sample brep yields body and point, and a change in a record's own fields, such
  // as the point's coordinates, does not show here.
  std::vector<std::string> out;
  if (auto model = AcisModel::from_sat(acis.sat_text))
    for (const auto& r : model->records)
      if (r.type_name != "asmheader") out.push_back(r.type_name);
  return out;
}
// The test for an empty list is what keeps two unparsable texts from comparing equal, since both
// would yield no records. The version is taken only so that the visitor can call each overload the
// same way.
bool dynblk_same(const ShBrep& a, const ShBrep& b, CadVersion) {
  return a.node == b.node && a.value_90 == b.value_90 && a.value_91 == b.value_91 &&
         !dynblk_acis_records(a.acis).empty() && dynblk_acis_records(a.acis) == dynblk_acis_records(b.acis);
}
// The fallback for the kinds that have ==. The overloads above take the kinds that hold embedded
// entities or ACIS text. A kind with neither its own overload nor == does not compile in the
// visitor below, so a new alternative cannot slip through uncompared.
template <std::equality_comparable T>
bool dynblk_same(const T& a, const T& b, CadVersion) {
  return a == b;
}

// Compares two variants by the overload that fits the alternative they hold.
bool dynblk_same_data(const DynamicBlockData& a, const DynamicBlockData& b, CadVersion v) {
  // Without this test std::get would throw std::bad_variant_access when b holds another
  // alternative than a.
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](const auto& x) { return dynblk_same(x, std::get<std::decay_t<decltype(x)>>(b), v); }, a);
}

// The object read back under the same handle keeps its kind, owner, head groups and record.
void dynblk_expect_same_object(const CadObject& want, const CadObject* got, CadVersion v, const std::string& where) {
  // A fatal assertion leaves only this function, so the caller's loop goes on to the next object.
  // Both assertions must stay ahead of the get_if calls below, whose results are dereferenced
  // without a further test.
  ASSERT_NE(got, nullptr) << where;
  ASSERT_EQ(got->kind(), want.kind()) << where;
  EXPECT_EQ(got->owner_handle, want.owner_handle) << where;
  EXPECT_EQ(got->dxf_name(), want.dxf_name()) << where;
  // The standalone visibility parameter is no DynamicBlockObject, so it has to return here.
  // Reactors, extension dictionary and marker are compared for the family kind alone.
  if (const auto* parameter = want.get_if<BlockVisibilityParameter>()) {
    EXPECT_EQ(got->get_if<BlockVisibilityParameter>()->data, parameter->data) << where;
    return;
  }
  // From here on want must be a DynamicBlockObject; the tests pass no kind but this one and the
  // visibility parameter. The kind test above makes the second dereference valid as well.
  const auto& a = *want.get_if<DynamicBlockObject>();
  const auto& b = *got->get_if<DynamicBlockObject>();
  EXPECT_EQ(b.reactors, a.reactors) << where;
  EXPECT_EQ(b.xdictionary_handle, a.xdictionary_handle) << where;
  EXPECT_EQ(b.subclass_marker, a.subclass_marker) << where;
  EXPECT_TRUE(dynblk_same_data(a.data, b.data, v)) << where << ": the record differs";
}

// --- Samples of every kind --------------------------------------------------------------------------

// An expression whose value kind turns with the seed: real, points under 10 and 11, text, 32-bit
// integer, 16-bit integer, none. (Handle values: DynblkHandleValues.)
EvalExpr dynblk_expr(int seed) {
  // Neighbouring members get neighbouring but different numbers, so a reader or writer that swaps
  // two groups gives a value that differs.
  EvalExpr e;
  e.node_id = seed;
  e.value_98 = seed + 1;
  e.value_99 = seed + 2;
  // value_type holds the group code and must go with the C++ type put in value. Seed 8 leaves 1,
  // so it gives the point (8.5, -1.5) under 10; seed 11 leaves 4 and gives the integer 11000 under
  // 90; seed 13 leaves 6 and keeps the expression without a value.
  switch (seed % 7) {
    case 0: e.value_type = 40, e.value = seed + 0.25; break;
    case 1: e.value_type = 10, e.value = Vector2{seed + 0.5, -1.5}; break;
    case 2: e.value_type = 11, e.value = Vector2{-2.0, seed + 0.75}; break;
    case 3: e.value_type = 1, e.value = "expr " + std::to_string(seed); break;
    case 4: e.value_type = 90, e.value = std::int32_t{seed * 1000}; break;
    case 5: e.value_type = 70, e.value = std::int16_t(-seed); break;
    default: break;
  }
  return e;
}

BlockElement dynblk_element(int seed) {
  // The offsets go on from those of the expression, which uses the seed itself, +1 and +2, so the
  // integers of one element are all different.
  return BlockElement{dynblk_expr(seed), "Element " + std::to_string(seed), seed + 3, seed + 4, seed + 5};
}

// The first flag turns with the seed and the second stays true, so both flags are read with a true
// value in the samples and the first with a false one too.
BlockParameter dynblk_parameter(int seed) { return BlockParameter{dynblk_element(seed), seed % 2 == 0, true}; }

// The fractions are halves and quarters, which a double holds exactly, so the values can be
// compared with ==. Seed 2 gives (2.5, 0.75, 4).
Vector3 dynblk_point(int seed) { return {seed + 0.5, seed - 1.25, seed * 2.0}; }

// Each entry carries both the seed and its place in the list: seed 3 with n = 2 gives "Conn 3.0"
// with 30 and "Conn 3.1" with 31. An entry that moves to another list or place is therefore seen.
std::vector<ConnectionEntry> dynblk_connections(int seed, std::size_t n) {
  std::vector<ConnectionEntry> out;
  for (std::size_t i = 0; i < n; ++i)
    out.push_back({"Conn " + std::to_string(seed) + "." + std::to_string(i), seed * 10 + static_cast<int>(i)});
  return out;
}

// For the kinds with a fixed number of connections. The list is built with exactly N entries, so
// the copy fills the array and cannot run past its end.
template <std::size_t N>
std::array<ConnectionEntry, N> dynblk_connection_array(int seed) {
  std::array<ConnectionEntry, N> out{};
  const auto list = dynblk_connections(seed, N);
  std::copy(list.begin(), list.end(), out.begin());
  return out;
}

// The two lists differ in length, 2 and 1, and in seed, so a record that mixes them up or takes
// one count for the other does not compare equal.
Block1PtParameter dynblk_1pt(int seed) {
  return Block1PtParameter{dynblk_parameter(seed), dynblk_point(seed), dynblk_connections(seed, 2),
                           dynblk_connections(seed + 1, 1), seed + 7};
}

// The four lists hold 1, 2, 0 and 3 connections. The empty one in the middle checks that a count
// of zero is written and read without shifting the list that follows it.
Block2PtParameter dynblk_2pt(int seed) {
  return Block2PtParameter{dynblk_parameter(seed),
                           dynblk_point(seed),
                           dynblk_point(seed + 1),
                           {seed, seed + 1, seed + 2, seed + 3},
                           dynblk_connections(seed, 1),
                           dynblk_connections(seed + 1, 2),
                           {},
                           dynblk_connections(seed + 3, 3),
                           seed + 9};
}

BlockConstraintParameter dynblk_constraint(int seed) { return {dynblk_2pt(seed), Handle{0x200u + unsigned(seed)}}; }

BlockParamValueSet dynblk_set(int seed) {
  return BlockParamValueSet{"Set " + std::to_string(seed), seed, seed + 0.5, seed + 10.5, 0.25, {1.5, 2.5, seed + 0.125}};
}

BlockGrip dynblk_grip(int seed) { return BlockGrip{dynblk_element(seed), seed + 1, seed + 2, dynblk_point(seed), true, seed + 3}; }

// Two handles against three integers: the unequal lengths show a count that is applied to the
// wrong list.
BlockAction dynblk_action(int seed) {
  return BlockAction{dynblk_element(seed), dynblk_point(seed), {Handle{0x300}, Handle{0x301}}, {seed, seed + 1, seed + 2}};
}

// The history node that the solid kinds share. Its 90 and 91 values are set apart from those the
// kinds add themselves.
ShHistoryNode dynblk_node(int seed) {
  ShHistoryNode n;
  n.expr = dynblk_expr(seed);
  n.value_90 = seed + 1;
  n.value_91 = seed + 2;
  // Steps of a quarter give every matrix element its own exact value, so a transposed or shifted
  // matrix differs. Seed 2 gives 2, 2.25, 2.5 and so on.
  for (std::size_t i = 0; i < n.matrix.size(); ++i) n.matrix[i] = seed + static_cast<double>(i) / 4.0;
  // Even seeds use a true colour and odd seeds an index colour, so the solid kinds cover both ways
  // of storing a colour. The casts lose nothing as long as the seeds stay below 256, which those
  // of the sample list do.
  n.color = seed % 2 == 0 ? Color::rgb(10, 20, static_cast<std::uint8_t>(seed)) : Color::index(static_cast<std::uint8_t>(seed));
  n.value_92 = seed + 3;
  n.handle_347 = Handle{0x400u + unsigned(seed)};
  return n;
}

// For each kind that has a node and its own value_90 and value_91. The node holds values of the
// same names, so the offsets 11 and 12 keep them apart: seed 5 gives the node 6 and 7 and the kind
// 16 and 17.
template <class Kind>
Kind dynblk_node_kind(int seed) {
  Kind k;
  k.node = dynblk_node(seed);
  k.value_90 = seed + 11;
  k.value_91 = seed + 12;
  return k;
}

ShEmbeddedEntity dynblk_line_entity(int seed) {
  ShEmbeddedEntity e;
  // A decoded entity: it is held as an object, with no raw bytes set here, so both the write and
  // the comparison have to encode it. The type number set below has to match the entity held.
  e.entity.reset(std::make_shared<Line>(Vector3{seed + 0.0, 1, 2}, Vector3{3, seed + 4.0, 5}));
  e.object_type = 19;
  return e;
}

// A type the embedded form does not decode: kept as its bits.
ShEmbeddedEntity dynblk_raw_entity(int seed) {
  ShEmbeddedEntity e;
  e.object_type = 500;
  // 20 bits take up two bytes and half of the third. The low four bits of 0xE0 lie past the count
  // and are zero, so filling the last byte up with zeros on the way changes nothing.
  e.bit_count = 20;
  e.bytes = {static_cast<std::uint8_t>(seed), 0xCD, 0xE0};
  return e;
}

// With entities, one is decoded and the other raw, so a single record runs through both forms.
// Without them both optionals stay empty.
ShSweepBase dynblk_sweep_base(int seed, bool with_entities) {
  ShSweepBase s;
  s.node = dynblk_node(seed);
  s.value_90 = seed + 1;
  s.value_91 = seed + 2;
  s.point_10 = dynblk_point(seed);
  if (with_entities) {
    s.entity_92 = dynblk_line_entity(seed);
    s.entity_93 = dynblk_raw_entity(seed);
  }
  s.value_42 = 0.5, s.value_43 = 1.5, s.value_44 = 2.5, s.value_45 = 3.5, s.value_48 = 4.5, s.value_49 = 5.5;
  // The two matrices are mirror images in sign, which shows up a swap of one for the other. The
  // first element of matrix_47 is negative zero, which compares equal to zero whether or not the
  // sign is kept.
  for (std::size_t i = 0; i < 16; ++i) s.matrix_46[i] = static_cast<double>(i), s.matrix_47[i] = -static_cast<double>(i);
  s.value_70 = 2, s.value_71 = 3;
  // True flags stand between flags left at their defaults, so a flag read from a neighbouring
  // group shows.
  s.flag_290 = s.flag_293 = s.flag_296 = true;
  s.point_11 = dynblk_point(seed + 1);
  return s;
}

// The record name is kept beside the data because the type does not settle it: one data type can
// go out under two names, as the dependency bodies below do.
struct DynblkSample {
  std::string name;
  DynamicBlockData data;
};

// Builds one sample or more for each kind. The seed grows with each call of next, and a later use
// of seed in the same sample means the number just taken. Inside a braced initializer this is
// sound because its elements are evaluated from left to right; in a call with parentheses the
// order would not be fixed.
std::vector<DynblkSample> dynblk_samples() {
  std::vector<DynblkSample> out;
  int seed = 0;
  // The data is taken by value, so a sample variable may be changed and added again without
  // touching the one already stored.
  auto add = [&](std::string name, DynamicBlockData data) { out.push_back({std::move(name), std::move(data)}); };
  auto next = [&] { return ++seed; };

  // Grips.
  {
    BlockAlignmentGrip g;
    g.grip = dynblk_grip(next());
    g.point_140 = dynblk_point(seed);
    add("BLOCKALIGNMENTGRIP", g);
    BlockLinearGrip l;
    l.grip = dynblk_grip(next());
    l.point_140 = dynblk_point(seed);
    add("BLOCKLINEARGRIP", l);
    BlockFlipGrip f;
    f.grip = dynblk_grip(next());
    f.point_140 = dynblk_point(seed);
    f.value_93 = 77;
    add("BLOCKFLIPGRIP", f);
    // For grips with no member of their own to fill: the argument serves to pick the type, and the
    // shared grip part is set here.
    auto plain = [&]<class G>(std::string name, G g) {
      g.grip = dynblk_grip(next());
      add(std::move(name), g);
    };
    plain("BLOCKLOOKUPGRIP", BlockLookupGrip{});
    plain("BLOCKPOLARGRIP", BlockPolarGrip{});
    plain("BLOCKROTATIONGRIP", BlockRotationGrip{});
    plain("BLOCKVISIBILITYGRIP", BlockVisibilityGrip{});
    plain("BLOCKXYGRIP", BlockXYGrip{});
    plain("BLOCKPROPERTIESTABLEGRIP", BlockPropertiesTableGrip{});
    add("BLOCKGRIPLOCATIONCOMPONENT", BlockGripExpr{dynblk_expr(next()), 42, "grip expr"});
  }
  // Parameters.
  add("BLOCKALIGNMENTPARAMETER", BlockAlignmentParameter{dynblk_2pt(next()), true});
  add("BLOCKFLIPPARAMETER", BlockFlipParameter{dynblk_2pt(next()), "a", "b", "c", "d", dynblk_point(seed), 96, "e"});
  add("BLOCKLINEARPARAMETER", BlockLinearParameter{dynblk_2pt(next()), "dist", "Distance", 12.5, dynblk_set(seed)});
  {
    BlockRotationParameter r;
    // The rotation parameter derives from the linear one, so its inherited part is filled through
    // a base reference. The derived members are left alone by this assignment and are set
    // afterwards.
    static_cast<BlockLinearParameter&>(r) = BlockLinearParameter{dynblk_2pt(next()), "ang", "Angle", 0.5, dynblk_set(seed)};
    r.point_1011 = dynblk_point(seed + 5);
    add("BLOCKROTATIONPARAMETER", r);
  }
  {
    BlockXYParameter xy{dynblk_2pt(next()), "h", "v", "H", "V", 0.0, 7.25, dynblk_set(seed), dynblk_set(seed + 1)};
    // The reader takes 142 for both: the value and the first set's minimum are one value.
    xy.value_142 = xy.value_set_96.minimum;
    add("BLOCKXYPARAMETER", xy);
  }
  add("BLOCKPOLARPARAMETER",
      BlockPolarParameter{dynblk_2pt(next()), "d", "D", "a", "A", 3.5, dynblk_set(seed), dynblk_set(seed + 2)});
  add("BLOCKBASEPOINTPARAMETER", BlockBasepointParameter{dynblk_1pt(next()), dynblk_point(1), dynblk_point(2)});
  add("BLOCKLOOKUPPARAMETER", BlockLookupParameter{dynblk_1pt(next()), 94, "Lookup", "table"});
  add("BLOCKPOINTPARAMETER", BlockPointParameter{dynblk_1pt(next()), "Pos X", "Pos Y", dynblk_point(3)});
  {
    BlockUserParameter u;
    u.one_point = dynblk_1pt(next());
    u.value_90 = -3;
    u.handle_330 = Handle{0x500};
    u.text_301 = "UserVar";
    u.value_type = 1;
    u.value = std::string("user text");
    u.value_170 = 17;
    add("BLOCKUSERPARAMETER", u);
    // The same parameter goes out a second time with an integer in place of the text. The type
    // code and the value have to change together, and a new seed gives the second record another
    // expression.
    u.one_point = dynblk_1pt(next());
    u.value_type = 90;
    u.value = std::int32_t{-123456};
    add("BLOCKUSERPARAMETER", u);
  }
  // Constraint parameters.
  add("BLOCKANGULARCONSTRAINTPARAMETER",
      BlockAngularConstraintParameter{dynblk_constraint(next()), dynblk_point(4), dynblk_point(5), "ang1", "Angle",
                                      1.25, true, dynblk_set(seed)});
  // These kinds are the linear constraint or derive from it, so one assignment through the base
  // fills them all. For the linear kind itself the cast is to its own type.
  auto linear = [&]<class C>(std::string name, C c) {
    static_cast<BlockLinearConstraintParameter&>(c) =
        BlockLinearConstraintParameter{dynblk_constraint(next()), "d" + std::to_string(seed), "Dist", 2.75, dynblk_set(seed)};
    add(std::move(name), c);
  };
  linear("BLOCKLINEARCONSTRAINTPARAMETER", BlockLinearConstraintParameter{});
  linear("BLOCKALIGNEDCONSTRAINTPARAMETER", BlockAlignedConstraintParameter{});
  linear("BLOCKHORIZONTALCONSTRAINTPARAMETER", BlockHorizontalConstraintParameter{});
  linear("BLOCKVERTICALCONSTRAINTPARAMETER", BlockVerticalConstraintParameter{});
  linear("BLOCKRADIALCONSTRAINTPARAMETER", BlockRadialConstraintParameter{});
  linear("BLOCKDIAMETRICCONSTRAINTPARAMETER", BlockDiametricConstraintParameter{});
  // Actions.
  add("BLOCKMOVEACTION", BlockMoveAction{dynblk_action(next()), dynblk_connections(seed, 2), 1.5, -2.5});
  add("BLOCKFLIPACTION", BlockFlipAction{dynblk_action(next()), dynblk_connection_array<4>(seed)});
  {
    BlockActionWithBasePt base{dynblk_action(next()), dynblk_point(seed), dynblk_connections(seed, 2), true,
                               dynblk_point(seed + 1)};
    add("BLOCKROTATEACTION", BlockRotationAction{base, dynblk_connections(seed, 1)});
    // Only the action is renewed for the scale sample; the base points and connections stay those
    // of the rotate sample. The rotate sample holds its own copy and is not affected.
    base.action = dynblk_action(next());
    add("BLOCKSCALEACTION", BlockScaleAction{base, dynblk_connections(seed, 3)});
  }
  add("BLOCKARRAYACTION", BlockArrayAction{dynblk_action(next()), dynblk_connection_array<4>(seed), 4.5, 5.5});
  {
    BlockLookupAction a;
    a.action = dynblk_action(next());
    a.count_92 = 1;
    a.count_93 = 2;
    // The two entries have opposite flags, true with false and false with true, so a reader that
    // swaps the flags fails on both.
    a.entries = {LookupActionEntry{dynblk_connection_array<3>(1), true, false},
                 LookupActionEntry{dynblk_connection_array<3>(2), false, true}};
    a.texts = {"Column A", "Column B"};
    a.flag_280 = true;
    add("BLOCKLOOKUPACTION", a);
  }
  {
    BlockStretchAction a;
    a.action = dynblk_action(next());
    a.connections = dynblk_connections(seed, 2);
    a.points = {{0, 0}, {10, 0.5}, {10, 10}};
    // The index lists hold two, none and one. The empty list in the middle checks that the reader
    // goes on to the next handle after a count of zero. The node entries below end with an empty
    // list for the same reason.
    a.entity_entries = {{Handle{0x600}, {1, 2}}, {Handle{0x601}, {}}, {Handle{0x602}, {3}}};
    a.node_entries = {{7, {4, 5, 6}}, {8, {}}};
    a.value_140 = 0.125;
    a.value_141 = 8.0;
    add("BLOCKSTRETCHACTION", a);
  }
  {
    BlockPolarStretchAction a;
    a.action = dynblk_action(next());
    a.connections = dynblk_connection_array<6>(seed);
    a.points = {{1, 2}, {3, 4}};
    a.rotated_handles = {Handle{0x700}, Handle{0x701}};
    a.entity_entries = {{Handle{0x702}, {1, 2}}, {Handle{0x703}, {}}};
    a.node_entries = {{9, {3}}};
    a.value_140 = 1.0;
    a.value_141 = 0.25;
    a.value_142 = -2.0;
    add("BLOCKPOLARSTRETCHACTION", a);
  }
  // The evaluation graph and the other members.
  {
    EvalGraph g;
    // The two values differ from the number of nodes and edges, so they come back right only if
    // they are stored as values and not worked out from the lists.
    g.value_96 = 3;
    g.value_97 = 4;
    g.nodes = {EvalGraphNode{0, 32, 1, Handle{0x800}, {-1, -1, 5, -1}, std::nullopt},
               EvalGraphNode{1, 33, 2, Handle{0x801}, {1, 2, 3, 4}, std::nullopt}};
    g.edges = {EvalGraphEdge{0, 1, 2, 3, 4, {5, 6, 7, 8, 9}}};
    add("ACAD_EVALUATION_GRAPH", g);
  }
  // One data type under two record names. The second body has an empty text, which must come back
  // as empty without displacing the integer after it.
  add("BLOCKPARAMDEPENDENCYBODY", BlockParameterDependencyBody{1, -2, "d1", 3});
  add("ACDBBLOCKPARAMDEPENDENCYBODY", BlockParameterDependencyBody{4, 5, "", -6});
  add("BLOCKPROPERTIESTABLE", BlockPropertiesTable{});
  add("ACDB_DYNAMICBLOCKPROXYNODE", DynamicBlockProxyNode{dynblk_expr(next())});
  add("ACDB_BLOCKREPRESENTATION_DATA", BlockRepresentationData{2, Handle{0x900}});
  add("ACDB_DYNAMICBLOCKPURGEPREVENTER_VERSION", BlockRepresentationData{1, Handle{0x901}});
  // Solid history.
  {
    ShBox box = dynblk_node_kind<ShBox>(next());
    box.value_40 = 1, box.value_41 = 2, box.value_42 = 3;
    add("ACSH_BOX_CLASS", box);
    ShWedge wedge;
    // The wedge derives from the box, so the shared node helper fills it as a box. The cone below
    // is filled through the cylinder in the same way.
    static_cast<ShBox&>(wedge) = dynblk_node_kind<ShBox>(next());
    wedge.value_40 = 4;
    add("ACSH_WEDGE_CLASS", wedge);
    ShSphere sphere = dynblk_node_kind<ShSphere>(next());
    sphere.value_40 = 5.5;
    add("ACSH_SPHERE_CLASS", sphere);
    ShCylinder cylinder = dynblk_node_kind<ShCylinder>(next());
    cylinder.value_40 = 1, cylinder.value_41 = 2, cylinder.value_42 = 3, cylinder.value_43 = 4;
    add("ACSH_CYLINDER_CLASS", cylinder);
    ShCone cone;
    static_cast<ShCylinder&>(cone) = dynblk_node_kind<ShCylinder>(next());
    cone.value_43 = 0.5;
    add("ACSH_CONE_CLASS", cone);
    ShPyramid pyramid = dynblk_node_kind<ShPyramid>(next());
    pyramid.value_40 = 1, pyramid.value_92 = 6, pyramid.value_41 = 2, pyramid.value_42 = 3;
    add("ACSH_PYRAMID_CLASS", pyramid);
    ShTorus torus = dynblk_node_kind<ShTorus>(next());
    torus.value_40 = 7, torus.value_41 = 0.5;
    add("ACSH_TORUS_CLASS", torus);
    ShBoolean boolean = dynblk_node_kind<ShBoolean>(next());
    boolean.operation_280 = 2, boolean.value_92 = 9, boolean.value_93 = 10;
    add("ACSH_BOOLEAN_CLASS", boolean);
    ShBrep brep = dynblk_node_kind<ShBrep>(next());
    // The text has to parse, or the brep comparison fails on its empty record list. The asmheader
    // is there to be dropped, and the body and point records are what is compared.
    brep.acis.sat_text =
        "700 0 1 0\n@4 vorn @4 test @3 now\n1 1e-06 1e-10\nasmheader $-1 -1 @12 7.0.4.0.0 #\n"
        "body $-1 -1 $-1 $-1 $-1 $-1 #\npoint $-1 -1 $-1 1.5 0.5 2.25 #\n";
    add("ACSH_BREP_CLASS", brep);
    ShFillet fillet = dynblk_node_kind<ShFillet>(next());
    fillet.value_92 = 3;
    // The four lists have the lengths 2, 1, 3 and 2. Each must therefore be read by its own count,
    // as a count shared between them would cut one short or run into the next.
    fillet.values_94 = {1, 2};
    fillet.values_41 = {0.5};
    fillet.values_42 = {1.5, 2.5, 3.5};
    fillet.values_43 = {4.5, 5.5};
    add("ACSH_FILLET_CLASS", fillet);
    ShChamfer chamfer = dynblk_node_kind<ShChamfer>(next());
    chamfer.value_92 = 1, chamfer.value_41 = 0.25, chamfer.value_42 = 0.75, chamfer.values_94 = {8}, chamfer.value_95 = 2;
    add("ACSH_CHAMFER_CLASS", chamfer);
    add("ACSH_SWEEP_CLASS", ShSweep{dynblk_sweep_base(next(), true)});
    add("ACSH_EXTRUSION_CLASS", ShExtrusion{dynblk_sweep_base(next(), false)});
    ShSweepBase first_only = dynblk_sweep_base(next(), true);
    // Only entity_93 is left. Together with the two samples before it, this covers both entities,
    // none, and the second without the first.
    first_only.entity_92.reset();
    add("ACSH_EXTRUSION_CLASS", ShExtrusion{first_only});
    ShLoft loft = dynblk_node_kind<ShLoft>(next());
    loft.entities_93 = {dynblk_line_entity(1), dynblk_raw_entity(2)};
    loft.entities_96 = {dynblk_raw_entity(3)};
    add("ACSH_LOFT_CLASS", loft);
    ShRevolve revolve = dynblk_node_kind<ShRevolve>(next());
    revolve.point_10 = dynblk_point(1);
    revolve.value_11 = 0.5, revolve.value_21 = 0.25, revolve.value_40 = 1, revolve.value_41 = 2;
    revolve.value_43 = 3, revolve.value_44 = 4, revolve.value_45 = 5, revolve.value_46 = 6;
    revolve.flag_291 = true;
    revolve.revolve_entity = dynblk_line_entity(9);
    add("ACSH_REVOLVE_CLASS", revolve);
    // Everything else stays as in the sample before, so the two records differ in the entity alone
    // and check its absent form.
    revolve.revolve_entity.reset();
    add("ACSH_REVOLVE_CLASS", revolve);
    add("ACSH_HISTORY_CLASS", ShHistory{33, 29, Handle{0xA00}, 1, true, false});
  }
  return out;
}

VisibilityParameterData dynblk_visibility(Handle handle) {
  VisibilityParameterData d;
  d.handle = handle;
  d.owner_handle = kRoot;
  // Seed 7 leaves 0 in dynblk_expr, which gives the real 7 + 0.25 under group 40. The evaluation
  // value and the base point below repeat what the one-point part holds, so a change of this seed
  // has to be carried over to the 7.25.
  d.one_point = dynblk_1pt(7);  // a real expression value
  d.evaluation_value = GroupValue{40, 7.25};
  d.base_point = d.one_point.position;
  d.name = "Visibility1";
  d.description = "Shows the states";
  d.entity_handles = {Handle{0xB00}, Handle{0xB01}, Handle{0xB02}};
  // The states cover entities without a second list, both lists filled, and both empty, so zero
  // counts occur in the middle and at the end of the record.
  d.states = {VisibilityState{"Open", {Handle{0xB00}}, {}},
              VisibilityState{"Closed", {Handle{0xB01}, Handle{0xB02}}, {Handle{0xB03}}},
              VisibilityState{"Empty", {}, {}}};
  d.flag_281 = true;
  d.flag_91 = true;
  return d;
}

Document dynblk_document(CadVersion version) {
  Document d = Document::with_version(version);
  bool with_head = false;
  for (DynblkSample& sample : dynblk_samples()) {
    DynamicBlockObject object;
    object.handle = d.allocate_handle();
    object.owner_handle = kRoot;
    object.dxf_type_name = sample.name;
    // The marker is looked up from the record name, since one data type can go with several names.
    object.subclass_marker = object_reading::dynamic_block_class_name(sample.name);
    object.data = std::move(sample.data);
    // Every other record carries reactors and an extension dictionary.
    if ((with_head = !with_head)) {
      object.reactors = {kRoot, Handle{0xC00}};
      object.xdictionary_handle = kRoot;
    }
    d.insert_object(std::move(object));
  }
  BlockVisibilityParameter parameter;
  parameter.handle = d.allocate_handle();
  parameter.owner_handle = kRoot;
  // The data repeats the object's handle, so the handle must be allocated before the data is
  // built.
  parameter.data = dynblk_visibility(parameter.handle);
  d.insert_object(std::move(parameter));
  return d;
}

constexpr std::array kDynblkVersions = {CadVersion::Unknown, CadVersion::AC1015, CadVersion::AC1018,
                                        CadVersion::AC1021,  CadVersion::AC1024, CadVersion::AC1032};

TEST(DxfDynamicBlockObjects, EveryKindComesBackInEveryVersionAndForm) {
  for (CadVersion version : kDynblkVersions) {
    const Document d = dynblk_document(version);
    for (bool binary : {false, true}) {
      const std::string where = std::string(code_text(version)) + (binary ? " binary" : " ASCII");
      auto back = read_dxf_bytes(writer_test::file_bytes(d, binary));
      ASSERT_TRUE(back) << where;
      // Counts the comparisons, so that the test cannot pass with objects missing from the source
      // document.
      std::size_t compared = 0;
      for (const auto& [h, object] : d.objects) {
        if (!object || (!object->get_if<DynamicBlockObject>() && !object->get_if<BlockVisibilityParameter>())) continue;
        dynblk_expect_same_object(*object, back->document.get_object(h), version,
                                  where + " " + std::string(object->dxf_name()) + " " + h.to_hex());
        ++compared;
      }
      // One object per sample and one standalone visibility parameter. The count would fall short
      // if two samples ended up under one handle.
      EXPECT_EQ(compared, dynblk_samples().size() + 1) << where;
    }
  }
}

// Handle values of an expression and of a user parameter go under 91 with the handle writer. The
// reader takes a 91 of a binary file for the hexadecimal text of its number, so only ASCII files
// bring them back.
TEST(DxfDynamicBlockObjects, HandleValuesComeBackFromAsciiFiles) {
  for (CadVersion version : {CadVersion::AC1018, CadVersion::AC1032}) {
    Document d = Document::with_version(version);
    DynamicBlockObject grip_expr;
    grip_expr.handle = d.allocate_handle();
    grip_expr.owner_handle = kRoot;
    grip_expr.dxf_type_name = "BLOCKGRIPLOCATIONCOMPONENT";
    grip_expr.subclass_marker = "AcDbBlockGripExpr";
    EvalExpr expr = dynblk_expr(1);
    // Seed 1 gives a point under 10. Type and value are replaced together here, while the other
    // numbers of the expression stay.
    expr.value_type = 91;
    expr.value = Handle{0x1AB};
    grip_expr.data = BlockGripExpr{expr, 5, "handle"};
    d.insert_object(grip_expr);
    DynamicBlockObject user = grip_expr;
    // The copy brings the first object's handle along, so a new one is needed before inserting or
    // both objects would claim the same handle.
    user.handle = d.allocate_handle();
    user.dxf_type_name = "BLOCKUSERPARAMETER";
    user.subclass_marker = "AcDbBlockUserParameter";
    BlockUserParameter parameter;
    // Seed 3 gives the parameter's inner expression a text value, so the handle under test is held
    // by the user parameter's own value alone.
    parameter.one_point = dynblk_1pt(3);
    parameter.value_type = 91;
    parameter.value = Handle{0xFACE};
    user.data = parameter;
    d.insert_object(user);
    auto back = read_dxf_bytes(writer_test::file_bytes(d));
    ASSERT_TRUE(back);
    const std::string where(code_text(version));
    dynblk_expect_same_object(grip_expr, back->document.get_object(grip_expr.handle), version, where + " expression");
    dynblk_expect_same_object(user, back->document.get_object(user.handle), version, where + " user parameter");
  }
}

TEST(DxfDynamicBlockObjects, TestDrawingsKeepTheirFamilyObjects) {
  std::size_t seen = 0;
  writer_test::round_trip_test_drawings([&](const writer_test::RoundTrip& r) {
    for (const auto& [h, object] : r.original.objects) {
      if (!object || (!object->get_if<DynamicBlockObject>() && !object->get_if<BlockVisibilityParameter>())) continue;
      ++seen;
      dynblk_expect_same_object(*object, r.back.get_object(h), r.original.version,
                                r.where + " " + std::string(object->dxf_name()) + " " + h.to_hex());
    }
  });
  // The history, its graph and a sweep of one drawing at least.
  EXPECT_GE(seen, 3u);
}

// --- Record layouts ---------------------------------------------------------------------------------

Pairs dynblk_written(const CadObject& object) {
  Document d = Document::with_version(CadVersion::AC1032);
  const Handle h = object.handle;
  // The object must be one of the two kinds, as the other branch dereferences its result without a
  // test. The document is new for each call, and the object keeps the handle it came with, by
  // which its record is then found.
  if (const auto* o = object.get_if<DynamicBlockObject>())
    d.insert_object(*o);
  else
    d.insert_object(*object.get_if<BlockVisibilityParameter>());
  return objects_test::trimmed(objects_test::record_with_handle(objects_test::written_objects(d), h.to_hex()));
}

DynamicBlockObject dynblk_object(std::string name, DynamicBlockData data) {
  DynamicBlockObject object;
  object.handle = Handle{0x1000};
  object.owner_handle = kRoot;
  // The marker has to be looked up before the next line moves the name away; in the other order
  // the lookup would get a moved-from string.
  object.subclass_marker = object_reading::dynamic_block_class_name(name);
  object.dxf_type_name = std::move(name);
  object.data = std::move(data);
  return object;
}

// The pairs after the last group 100 of the record.
Pairs dynblk_tail(const Pairs& record) {
  // The result starts with the marker pair itself. A record with no group 100 comes back whole, as
  // last then stays at 0.
  std::size_t last = 0;
  for (std::size_t i = 0; i < record.size(); ++i)
    if (record[i].first == 100) last = i;
  return Pairs(record.begin() + static_cast<std::ptrdiff_t>(last), record.end());
}

TEST(DxfDynamicBlockObjects, RecordLayouts) {
  // A family record of no known kind: its head alone.
  EXPECT_EQ(dynblk_written(dynblk_object("BLOCKMOVEACTION", UnrecognisedDynamicBlockObject{})),
            (Pairs{{0, "BLOCKMOVEACTION"}, {5, "1000"}, {330, "C"}}));
  // A visibility parameter held by the family is written as the standalone kind: own name, no
  // reactors, no extension dictionary.
  DynamicBlockObject held = dynblk_object("SOME_NAME", dynblk_visibility(Handle{0x1000}));
  // Reactors and an extension dictionary are set on purpose: the two records can be equal only if
  // the writer leaves them out.
  held.reactors = {kRoot};
  held.xdictionary_handle = kRoot;
  BlockVisibilityParameter standalone;
  standalone.handle = Handle{0x1000};
  standalone.owner_handle = kRoot;
  standalone.data = dynblk_visibility(Handle{0x1000});
  const Pairs visibility = dynblk_written(standalone);
  EXPECT_EQ(dynblk_written(held), visibility);
  ASSERT_GE(visibility.size(), 3u);
  // The owner as the third pair, right after the name and the handle, shows that no reactor or
  // dictionary group stands between them.
  EXPECT_EQ(visibility[0], (std::pair<int, std::string>{0, "BLOCKVISIBILITYPARAMETER"}));
  EXPECT_EQ(visibility[2], (std::pair<int, std::string>{330, "C"}));
  // Each list is preceded by its count: 93 for the three entities, 92 for the three states, then
  // 94 and 95 within each state. "Closed" gives 94 with 2 and two 332 groups, then 95 with 1 and
  // one 333. "Empty" still writes both counts as 0.
  EXPECT_EQ(dynblk_tail(visibility),
            (Pairs{{100, "AcDbBlockVisibilityParameter"}, {281, "1"}, {301, "Visibility1"}, {302, "Shows the states"},
                   {91, "1"}, {93, "3"}, {331, "B00"}, {331, "B01"}, {331, "B02"}, {92, "3"}, {303, "Open"},
                   {94, "1"}, {332, "B00"}, {95, "0"}, {303, "Closed"}, {94, "2"}, {332, "B01"}, {332, "B02"},
                   {95, "1"}, {333, "B03"}, {303, "Empty"}, {94, "0"}, {95, "0"}}));
  // An aligned constraint ends with the linear constraint's values and its own marker; the linear
  // kind ends after its value set.
  const Pairs aligned = dynblk_written(dynblk_object("BLOCKALIGNEDCONSTRAINTPARAMETER", BlockAlignedConstraintParameter{}));
  // The tail is the marker alone, because the linear constraint's values stand before it.
  EXPECT_EQ(dynblk_tail(aligned), (Pairs{{100, "AcDbBlockAlignedConstraintParameter"}}));
  const Pairs linear = dynblk_written(dynblk_object("BLOCKLINEARCONSTRAINTPARAMETER", BlockLinearConstraintParameter{}));
  EXPECT_EQ(dynblk_tail(linear).front(), (std::pair<int, std::string>{100, "AcDbBlockLinearConstraintParameter"}));
  EXPECT_EQ(dynblk_tail(linear).back(), (std::pair<int, std::string>{175, "0"}));
  // A lookup action without entries: the empty 301, then 280.
  const Pairs lookup = dynblk_written(dynblk_object("BLOCKLOOKUPACTION", BlockLookupAction{}));
  EXPECT_EQ(dynblk_tail(lookup), (Pairs{{100, "AcDbBlockLookupAction"}, {92, "0"}, {93, "0"}, {301, ""}, {280, "0"}}));
  // A graph without nodes or edges ends after 97; a move action writes its two connections even
  // when it holds none.
  EXPECT_EQ(dynblk_tail(dynblk_written(dynblk_object("ACAD_EVALUATION_GRAPH", EvalGraph{}))),
            (Pairs{{100, "AcDbEvalGraph"}, {96, "0"}, {97, "0"}}));
  // An absent connection is written as number 0 and an empty text, so both numbers under 92 and 93
  // and both texts under 301 and 302 are there.
  EXPECT_EQ(dynblk_tail(dynblk_written(dynblk_object("BLOCKMOVEACTION", BlockMoveAction{}))),
            (Pairs{{100, "AcDbBlockMoveAction"}, {92, "0"}, {93, "0"}, {301, ""}, {302, ""}, {140, "0.0"},
                   {141, "0.0"}, {280, "1"}}));
  // A history node with a true colour: the nearest index under 62, the colour under 420.
  ShBox box;
  box.node.color = Color::rgb(255, 0, 0);
  const Pairs boxed = dynblk_written(dynblk_object("ACSH_BOX_CLASS", box));
  EXPECT_EQ(writer_test::value_of(boxed, 62), "1");
  // Group 420 holds the colour as one decimal number: 255 red, shifted up by 16 bits, is 16711680.
  EXPECT_EQ(writer_test::value_of(boxed, 420), std::to_string(0xFF0000));
  // A revolve without its entity writes a single 90 0 after 291; a sweep without entities writes
  // 0 for both types and sizes and no data.
  const Pairs revolve = dynblk_written(dynblk_object("ACSH_REVOLVE_CLASS", ShRevolve{}));
  // The next line steps back two pairs from the end, which needs a record of at least two.
  ASSERT_GE(revolve.size(), 2u);
  EXPECT_EQ(Pairs(revolve.end() - 2, revolve.end()), (Pairs{{291, "0"}, {90, "0"}}));
  const Pairs sweep = dynblk_written(dynblk_object("ACSH_SWEEP_CLASS", ShSweep{}));
  // The history node writes a 92 of its own earlier in the record, so the sweep's is the last one.
  // Group 93 occurs once and can be compared as a whole list.
  EXPECT_EQ(writer_test::values_of(sweep, 92).back(), "0");
  EXPECT_EQ(writer_test::values_of(sweep, 93), (std::vector<std::string>{"0"}));
  EXPECT_FALSE(writer_test::has(sweep, 310));
}

// Entity data of 300 bytes goes out as 310 groups of 127, 127 and 46 bytes.
TEST(DxfDynamicBlockObjects, EmbeddedDataInPieces) {
  ShRevolve revolve;
  ShEmbeddedEntity raw;
  raw.object_type = 600;
  raw.bit_count = 300 * 8;
  raw.bytes.assign(300, 0x5A);
  revolve.revolve_entity = raw;
  const Pairs record = dynblk_written(dynblk_object("ACSH_REVOLVE_CLASS", revolve));
  std::vector<std::size_t> sizes;
  // Two hexadecimal digits stand for one byte, so a piece of 254 digits counts as 127.
  for (const std::string& hex : writer_test::values_of(record, 310)) sizes.push_back(hex.size() / 2);
  EXPECT_EQ(sizes, (std::vector<std::size_t>{127, 127, 46}));
  // The expression's, the node's and the revolve's own 90, then the type and the size in bits.
  EXPECT_EQ(writer_test::values_of(record, 90), (std::vector<std::string>{"0", "0", "0", "600", "2400"}));
}

// Kept bits whose count claims more than the bytes held go out with the count cut to the bytes, as
// the reader cuts it; the bytes are not padded out to the claimed size.
TEST(DxfDynamicBlockObjects, EmbeddedBitCountBeyondItsBytes) {
  ShRevolve revolve;
  ShEmbeddedEntity raw;
  raw.object_type = 600;
  // The count fits in 32 unsigned bits but would need 500,000,000 bytes. With the two bytes held,
  // it is cut to 16 bits.
  raw.bit_count = 4'000'000'000u;
  raw.bytes = {0x12, 0x34};
  revolve.revolve_entity = raw;
  const Pairs record = dynblk_written(dynblk_object("ACSH_REVOLVE_CLASS", revolve));
  EXPECT_EQ(writer_test::values_of(record, 90), (std::vector<std::string>{"0", "0", "0", "600", "16"}));
  EXPECT_EQ(writer_test::values_of(record, 310), (std::vector<std::string>{"1234"}));
}

}  // namespace
}  // namespace zaruziru
