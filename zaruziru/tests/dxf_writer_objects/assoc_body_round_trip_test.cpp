// The associative action bodies, array parameters, constraint groups, subentity managers and
// dimension associations, filled away from their defaults, written in every version and both forms
// and read back: the typed record comes back as it was. The test drawings keep theirs too.
#include <gtest/gtest.h>

#include <array>

#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "object_test_support.hpp"
#include "zaruziru/objects/object_names.hpp"

namespace zaruziru {
namespace {

// The expect helper loops over these seven entries and both forms, so one call makes fourteen
// round trips. An entry added here applies to every test in this file that builds its own record,
// and any field set in those tests must then survive in that version as well.
constexpr std::array kAssocBodyVersions = {CadVersion::Unknown, CadVersion::AC1015, CadVersion::AC1018,
                                       CadVersion::AC1021,  CadVersion::AC1024, CadVersion::AC1027,
                                       CadVersion::AC1032};

// The class name is looked up from the DXF type name and falls back to AcDbObject when the lookup
// gives nothing. The round trip check computes its expected class name with the same expression,
// so the two must change together.
AssociativeObject assoc_body_object(std::string_view name, AssocData data) {
  AssociativeObject object;
  object.dxf_type_name = name;
  object.class_name = assoc_class_name(name).value_or("AcDbObject");
  object.data = std::move(data);
  object.reactors = {objects_test::kRoot};
  return object;
}

// Written and read back in every version and form: the record and its names are kept.
void expect_assoc_body_round_trip(std::string_view name, const AssocData& data) {
  for (CadVersion version : kAssocBodyVersions) {
    for (bool binary : {false, true}) {
      Document d = Document::with_version(version);
      // The object is built anew on each pass because insert_object takes it by move. The record
      // in data stays untouched and serves as the expected value for every version and form.
      AssociativeObject object = assoc_body_object(name, data);
      // The handle comes from the document that will hold the object. It is copied into h before
      // the move, since object must not be read once it has been moved from, and h is then the key
      // for finding the object in the document read back.
      object.handle = d.allocate_handle();
      object.owner_handle = objects_test::kRoot;
      const Handle h = object.handle;
      d.insert_object(std::move(object));
      const std::string where =
          std::string(name) + " " + std::string(code_text(version)) + (binary ? " binary" : " ASCII");
      auto back = read_dxf_bytes(writer_test::file_bytes(d, binary));
      // A failed ASSERT returns from this helper only. The remaining versions and forms of this
      // record are skipped, while the calling test goes on with its next record.
      ASSERT_TRUE(back) << where;
      const auto* got = back->document.get_object_as<AssociativeObject>(h);
      ASSERT_NE(got, nullptr) << where;
      EXPECT_EQ(got->owner_handle, objects_test::kRoot) << where;
      EXPECT_EQ(got->dxf_type_name, name) << where;
      EXPECT_EQ(got->class_name, assoc_class_name(name).value_or("AcDbObject")) << where;
      // The index is compared separately so that a record read as another alternative can be told
      // from one of the right type with a changed field. The equality check below would fail in
      // both cases without saying which it was.
      EXPECT_EQ(got->data.index(), data.index()) << where;
      EXPECT_TRUE(got->data == data) << where;
    }
  }
}

// The seed makes parameters in one list differ, so swapped entries are noticed. Seed 1 gives the
// integers 1 and 2 and the real 2.5, seed 2 gives 2 and 3 and the real 5.0. The second value entry
// pairs a negative 16-bit number with a null handle, which has to come back as null and not take
// the handle of its neighbour.
AssocValueParam assoc_body_value_param(std::string name, std::int32_t seed) {
  AssocValueParam p;
  p.int32_1 = seed;
  p.name = std::move(name);
  p.int32_2 = seed + 1;
  p.values = {AssocValueEntry{AssocValue{40, 2.5 * seed}, Handle{0x30}},
              AssocValueEntry{AssocValue{70, std::int16_t{-3}}, Handle{}}};
  p.soft_pointer = Handle{0x31};
  return p;
}

// Two shapes of the same base record: with_values fills the value parameter list, otherwise
// int32_4 and soft_pointer are set and the list stays empty. No record built here has both, so a
// caller that wants both shapes covered has to call it twice.
AssocParamBasedActionBody assoc_body_param_based(bool with_values) {
  AssocParamBasedActionBody b;
  b.int32_1 = 2;
  b.int32_2 = -1;
  b.owned_handles = {Handle{0x41}, Handle{0x42}};
  b.int32_3 = 5;
  if (with_values) {
    b.value_params = {assoc_body_value_param("Height", 1), assoc_body_value_param("Angle", 2)};
  } else {
    b.int32_4 = 7;
    b.soft_pointer = Handle{0x43};
  }
  return b;
}

// Gives sixteen distinct elements, so a transposed or shifted matrix cannot compare equal. The
// step of 0.125 is exact in binary and short in decimal: base -1.0 runs from -1.0 to 0.875, base
// 10.0 from 10.0 to 11.875.
std::array<double, 16> assoc_body_matrix(double base) {
  std::array<double, 16> m{};
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = base + 0.125 * static_cast<double>(i);
  return m;
}

TEST(DxfAssocBodyRoundTrip, SurfaceAndEdgeBodiesOfEveryKind) {
  // The position of a name is the surface_kind stored in the record, so the order matters. A name
  // moved without its kind would write one kind's fields under another kind's type name.
  static constexpr std::array<std::string_view, 14> names = {
      "ACDBASSOCPLANESURFACEACTIONBODY",   "ACDBASSOCEXTENDSURFACEACTIONBODY", "ACDBASSOCEXTRUDEDSURFACEACTIONBODY",
      "ACDBASSOCLOFTEDSURFACEACTIONBODY",  "ACDBASSOCNETWORKSURFACEACTIONBODY", "ACDBASSOCOFFSETSURFACEACTIONBODY",
      "ACDBASSOCREVOLVEDSURFACEACTIONBODY", "ACDBASSOCTRIMSURFACEACTIONBODY",  "ACDBASSOCBLENDSURFACEACTIONBODY",
      "ACDBASSOCPATCHSURFACEACTIONBODY",   "ACDBASSOCFILLETSURFACEACTIONBODY", "ACDBASSOCSWEPTSURFACEACTIONBODY",
      "ACDBASSOCEDGECHAMFERACTIONBODY",    "ACDBASSOCEDGEFILLETACTIONBODY"};
  for (std::uint8_t kind = 0; kind < names.size(); ++kind) {
    AssocPathBasedSurfaceActionBody b;
    b.surface_kind = kind;
    b.body_version = 1;
    // Even kinds get the value parameters and odd kinds the integer and pointer instead, so both
    // shapes of the base record pass through surface bodies without doubling the number of cases.
    b.param_based = assoc_body_param_based(kind % 2 == 0);
    b.surface_pointer = Handle{0x50};
    b.surface_int32_1 = 3;
    b.surface_int32_2 = 4;
    b.surface_int16 = -2;
    b.surface_flag_1 = true;
    b.path_int32 = 9;
    // The fields each kind writes; edge bodies end with their marker.
    if (kind < 12) b.kind_int32 = 11;
    // Only the fields that belong to the kind are changed from their defaults. Setting a field of
    // another kind would make the record differ after reading, because equality covers the whole
    // struct and not just the part that was written.
    switch (kind) {
      // 200 lies above 127, so a reader that took the byte as signed would give back -56.
      case 1: b.kind_byte = 200; break;
      case 5: b.kind_flags[0] = true; break;
      case 7:
        b.kind_flags = {true, false, false, false, false};
        b.kind_real = 0.75;
        break;
      case 8:
        // The flags alternate, so two neighbours written in the wrong order change the result.
        b.kind_flags = {true, false, true, false, true};
        b.kind_int16_1 = 3;
        b.kind_int16_2 = -4;
        break;
      case 10:
        b.kind_int16_1 = 6;
        b.kind_points = {Vector2{1.5, -2.25}, Vector2{3.0, 4.0}};
        break;
      default: break;
    }
    expect_assoc_body_round_trip(names[kind], b);
  }
  // The other extreme: the parameter base and the surface fields stay at their defaults, so empty
  // lists and null handles must come back as such. Kind 6 is the index of the revolved surface in
  // names and has to agree with the type name passed below.
  AssocPathBasedSurfaceActionBody without_parameters;
  without_parameters.body_version = 2;
  without_parameters.surface_kind = 6;
  expect_assoc_body_round_trip("ACDBASSOCREVOLVEDSURFACEACTIONBODY", without_parameters);
}

TEST(DxfAssocBodyRoundTrip, AnnotationBodiesOfEveryKind) {
  // As with the surfaces, the index of the name is the body_kind of the record.
  static constexpr std::array<std::string_view, 6> names = {
      "ACDBASSOCRESTOREENTITYSTATEACTIONBODY", "ACDBASSOCMLEADERACTIONBODY",    "ACDBASSOCALIGNEDDIMACTIONBODY",
      "ACDBASSOC3POINTANGULARDIMACTIONBODY",   "ACDBASSOCORDINATEDIMACTIONBODY", "ACDBASSOCROTATEDDIMACTIONBODY"};
  for (std::uint8_t kind = 0; kind < names.size(); ++kind) {
    AssocActionBody b;
    b.body_kind = kind;
    b.kind_int32 = 4;
    // Kind 0 has its own version and pointer fields, and the other kinds share body_version,
    // body_int16 and body_pointer. Each branch leaves the other set at its defaults, which is what
    // the record must hold after reading.
    if (kind == 0) {
      b.restore_body_version = 2;
      b.restore_pointer = Handle{0x60};
    } else {
      b.body_version = 2;
      b.body_int16 = 7;
      b.body_pointer = Handle{0x61};
    }
    if (kind == 1) b.leader_entries = {{Handle{0x62}, 5}, {Handle{0x63}, -6}};
    // Kinds 2 to 5 are the dimension bodies and share one array of three pointers. The third is
    // set just for kind 3, the three-point angular dimension. For kinds 2, 4 and 5 it is null and
    // must still be null after reading.
    if (kind >= 2) b.dim_pointers = {Handle{0x64}, Handle{0x65}, kind == 3 ? Handle{0x66} : Handle{}};
    expect_assoc_body_round_trip(names[kind], b);
  }
}

TEST(DxfAssocBodyRoundTrip, ArrayAndViewBodies) {
  AssocArrayActionBody array;
  array.body_version = 1;
  array.param_based = assoc_body_param_based(true);
  array.array_int32 = 3;
  array.array_text = "Rectangular";
  array.matrix = assoc_body_matrix(-1.0);
  expect_assoc_body_round_trip("ACDBASSOCARRAYACTIONBODY", array);

  AssocArrayModifyActionBody modify;
  // Assigns the base part alone, so the modify body starts with the version, integer, text and
  // matrix of the array above while its own fields are untouched. The parameter base is then
  // replaced, which gives this body the shape without value parameters.
  static_cast<AssocArrayActionBody&>(modify) = array;
  modify.param_based = assoc_body_param_based(false);
  modify.modify_int16 = 2;
  // Two triples with six different numbers, one of them negative, show whether the items keep
  // their grouping and order.
  modify.modified_items = {{1, 2, 3}, {-4, 5, 6}};
  expect_assoc_body_round_trip("ACDBASSOCARRAYMODIFYACTIONBODY", modify);

  AssocViewRepActionBody view;
  view.body_version = 3;
  view.view_body_int16 = 4;
  view.view_body_owner = Handle{0x70};
  view.view_body_int32 = -5;
  view.view_body_real = 0.25;
  expect_assoc_body_round_trip("ACDBASSOCVIEWREPACTIONBODY", view);
}

TEST(DxfAssocBodyRoundTrip, ArrayParametersWithEveryItemForm) {
  AssocArrayCommonParameters p;
  p.array_version = 2;
  p.array_name = "Items";
  // This item has a point and leaves item_flags at its default. The point is announced by
  // has_point, not by one of the flag bits used for the matrices below.
  AssocArrayItem by_point;
  by_point.item_int32_1 = 1;
  by_point.item_int32_2 = 2;
  by_point.item_int32_3 = 3;
  by_point.item_int32_4 = 4;
  by_point.has_point = true;
  by_point.point = Vector3{1.0, 2.0, -3.5};
  by_point.item_pointer_1 = Handle{0x80};
  AssocArrayItem by_matrices;
  // The flags combine to 0x12, and the item has two matrices and two pointers. Their bases 1.0 and
  // 10.0 give ranges that do not overlap, so exchanged matrices are visible.
  by_matrices.item_flags = 0x2 | 0x10;
  by_matrices.matrix_1 = assoc_body_matrix(1.0);
  by_matrices.matrix_2 = assoc_body_matrix(10.0);
  by_matrices.item_pointer_1 = Handle{0x81};
  by_matrices.item_pointer_2 = Handle{0x82};
  AssocArrayItem second_only;
  // With 0x10 alone the single matrix is kept in matrix_1, although the pointer belongs in
  // item_pointer_2. The matrix fields fill from the front, whereas the pointers keep their places.
  second_only.item_flags = 0x10;
  second_only.matrix_1 = assoc_body_matrix(2.0);
  second_only.item_pointer_2 = Handle{0x83};
  // The default item comes last, so an item with neither point nor matrix is followed directly by
  // the three integers of the record. Reading too much or too little for it would shift those
  // integers.
  p.items = {by_point, by_matrices, second_only, AssocArrayItem{}};
  p.int32_1 = 5;
  p.int32_2 = -6;
  p.int32_3 = 7;
  // The four parameter types share one record type and the record does not hold which of them it
  // is. That is carried by the type name alone, so the same p serves for all.
  for (std::string_view name : {"ACDBASSOCARRAYRECTANGULARPARAMETERS", "ACDBASSOCARRAYPOLARPARAMETERS",
                                "ACDBASSOCARRAYPATHPARAMETERS", "ACDBASSOCARRAYMODIFYPARAMETERS"})
    expect_assoc_body_round_trip(name, p);
}

// The head fields derive from the id, so nodes that follow each other differ. Id 10 gives byte 1
// and integers 11 and 12, id 11 gives byte 2 and integers 12 and 13, id 12 gives byte 0.
ConstraintGroupNode assoc_body_node(std::string class_name, std::int32_t id, ConstraintNodeData data) {
  ConstraintGroupNode node;
  node.class_name = std::move(class_name);
  node.node_id = id;
  node.node_byte = static_cast<std::uint8_t>(id % 3);
  node.node_ints = {id + 1, id + 2};
  node.node_data = std::move(data);
  return node;
}

TEST(DxfAssocBodyRoundTrip, ConstraintGroupWithEveryNodeKind) {
  Assoc2dConstraintGroup g;
  g.action.version = 2;
  g.action.int32_1 = 1;
  g.action.soft_pointer = Handle{0x90};
  g.action.int32_2 = 3;
  g.action.int32_3 = 4;
  g.action.refs = {{Handle{0x91}, true}, {Handle{0x92}, false}};
  g.action.owned_handles = {Handle{0x93}};
  g.action.value_params = {assoc_body_value_param("d1", 3)};
  g.group_int32 = 2;
  g.group_flag = true;
  g.points = {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0, 1, 0}};
  g.hard_owner = Handle{0x94};
  g.owned_handles = {Handle{0x95}, Handle{0x96}};

  // The group's own node comes first and has no class name. It is built by hand because the helper
  // would set an id and just two integers, while this one keeps the default id and has three.
  ConstraintGroupNode own;
  own.node_ints = {1, 2, 3};
  own.node_byte = 1;
  g.nodes.push_back(own);

  const Vector3 a{1.5, 2.5, 0}, b{-1, 0.5, 0}, c{3, 4, 5}, d{0.25, 0, 1}, e{7, 8, 9};
  ConstraintHeader header{.int32_1 = 4, .flag_1 = true, .flag_2 = false, .hard_pointer_1 = Handle{0xA1},
                          .hard_pointer_2 = Handle{0xA2}};
  AngleConstraint angle;
  // The shared header is assigned through the base, which leaves the fields that the derived
  // constraint adds at their defaults until they are set one by one.
  static_cast<ConstraintHeader&>(angle) = header;
  angle.int8_1 = 3;
  DistanceConstraint distance;
  static_cast<ConstraintHeader&>(distance) = header;
  distance.int8_1 = 1;
  distance.point_1 = c;
  // The same class with and without its point, so the reader has to tell from the data whether a
  // point follows. The second one also leaves int8_1 at its default.
  DistanceConstraint distance_without_point;
  static_cast<ConstraintHeader&>(distance_without_point) = header;
  RadiusDiameterConstraint radius;
  static_cast<ConstraintHeader&>(radius) = header;
  radius.int8_1 = 2;
  ConstrainedCircle circle;
  circle.soft_pointer = Handle{0xB1};
  circle.int32_1 = 1;
  circle.point_1 = a;
  circle.point_2 = b;
  circle.point_3 = c;
  // Neither 2.1 nor the value of real_3 is exact in binary. Since equality is exact, the ASCII
  // form must write enough digits for the same double to be parsed back.
  circle.real_1 = 2.1;
  circle.real_3 = 6.283185307179586;
  ConstrainedArc arc;
  // The arc takes over the circle's fields through the base assignment and adds two points, so
  // circle and arc nodes differ by class name and by those points.
  static_cast<ConstrainedCircle&>(arc) = circle;
  arc.point_4 = d;
  arc.point_5 = e;
  ConstrainedEllipse ellipse{.int32_1 = 5, .flag_1 = false, .flag_2 = true, .point_1 = a, .point_2 = b, .real_1 = 0.5};
  ConstrainedBoundedEllipse bounded_ellipse;
  static_cast<ConstrainedEllipse&>(bounded_ellipse) = ellipse;
  bounded_ellipse.point_3 = c;
  bounded_ellipse.point_4 = d;

  std::int32_t id = 10;
  // Numbers the nodes as they are added, starting at 10. The seventeen calls below use ids 10 to
  // 26, so with the group's own node the list holds eighteen nodes. Inserting a call shifts the
  // ids of the later ones, which does no harm because nothing below refers to an id.
  auto add = [&](std::string name, ConstraintNodeData data) {
    g.nodes.push_back(assoc_body_node(std::move(name), id++, std::move(data)));
  };
  add("AcFixedConstraint", GeometricConstraint{.int32_1 = 2, .flag_1 = true, .flag_2 = true});
  add("AcAngleConstraint", angle);
  add("AcParallelConstraint", ParallelConstraint{.int32_1 = 1, .flag_1 = false, .flag_2 = true, .int32_2 = -1});
  add("AcDistanceConstraint", distance);
  add("AcDistanceConstraint", distance_without_point);
  add("AcRadiusDiameterConstraint", radius);
  add("AcConstrainedImplicitPoint",
      ConstrainedImplicitPoint{.soft_pointer = Handle{0xB2}, .int32_1 = 3, .point_1 = a, .int8_1 = 1, .int32_2 = -1,
                               .int32_3 = 4});
  // The counterpart with a null handle and no point. An absent point has to come back as nullopt
  // and not as a point at the origin.
  add("AcConstrainedImplicitPoint", ConstrainedImplicitPoint{.soft_pointer = Handle{}, .int32_1 = 0,
                                                             .point_1 = std::nullopt, .int8_1 = 3, .int32_2 = -1,
                                                             .int32_3 = 1});
  add("AcConstrainedPoint", ConstrainedPoint{.soft_pointer = Handle{0xB3}, .int32_1 = 1, .point_1 = b});
  add("AcConstrainedPoint", ConstrainedPoint{.soft_pointer = Handle{}, .int32_1 = 2, .point_1 = std::nullopt});
  add("AcConstrainedLine", ConstrainedLine{.soft_pointer = Handle{0xB4}, .int32_1 = 0, .point_1 = a, .point_2 = d});
  add("AcConstrainedBoundedLine",
      ConstrainedBoundedLine{.soft_pointer = Handle{0xB5}, .int32_1 = 0, .point_1 = a, .point_2 = b, .flag_1 = true,
                             .point_3 = c, .point_4 = e});
  add("AcConstrainedCircle", circle);
  add("AcConstrainedArc", arc);
  add("AcConstrainedEllipse", ellipse);
  add("AcConstrainedBoundedEllipse", bounded_ellipse);
  // A class name the reader has no record for. The node carries no data, but its head must
  // survive: id 26, byte 2 and integers 27 and 28.
  add("AcSomeFutureConstraint", std::monostate{});
  expect_assoc_body_round_trip("ACDBASSOC2DCONSTRAINTGROUP", g);

  // A group whose action has no parameter lists and whose only node is its own.
  Assoc2dConstraintGroup bare;
  bare.action.version = 1;
  bare.action.refs = {{Handle{0x97}, false}};
  bare.nodes = {ConstraintGroupNode{}};
  expect_assoc_body_round_trip("ACDBASSOC2DCONSTRAINTGROUP", bare);

  // Nodes read without names (older layouts) come back by their heads.
  Assoc2dConstraintGroup unnamed;
  // The names are empty, so the ids 3 and 4, their bytes 0 and 1 and their integers are what tells
  // these nodes apart after reading.
  unnamed.nodes = {ConstraintGroupNode{}, assoc_body_node("", 3, std::monostate{}),
                   assoc_body_node("", 4, std::monostate{})};
  unnamed.nodes[0].node_ints = {5};
  expect_assoc_body_round_trip("ACDBASSOC2DCONSTRAINTGROUP", unnamed);
}

TEST(DxfAssocBodyRoundTrip, SubentityManagersAndDimensionAssociations) {
  AssocPersSubentManager assoc_manager;
  assoc_manager.int32_1 = 2;
  assoc_manager.int32_2 = 3;
  assoc_manager.int32_4 = 2;
  // The two lists have different lengths, four and seven, and contain zeros. A list that stopped
  // at a zero or took its length from the other one would not compare equal.
  assoc_manager.values_1 = {1, 5, 0, 4};
  assoc_manager.int32_5 = 21;
  assoc_manager.values_2 = {3, 1, 1000000000, 1001, 0, 0, 900};
  assoc_manager.flag_1 = true;
  expect_assoc_body_round_trip("ACDBASSOCPERSSUBENTMANAGER", assoc_manager);

  PersSubentManager manager;
  manager.class_version = 1;
  manager.reserved_1 = 2;
  manager.reserved_2 = 3;
  // The declared counts agree with the lists that follow: two steps and one subentity. The second
  // variant lowers the count to 0 and clears the list together to keep this agreement.
  manager.steps_declared = 2;
  manager.subentities_declared = 1;
  manager.steps = {4, 5};
  manager.subentities = {6};
  expect_assoc_body_round_trip("PERSUBENTMGR", manager);
  manager.subentities_declared = 0;
  manager.subentities.clear();
  expect_assoc_body_round_trip("PERSUBENTMGR", manager);

  OsnapPointRef end;
  end.class_name = "AcDbOsnapPointRef";
  end.osnap_type = 1;
  end.main_objects = {Handle{0xC1}, Handle{0xC2}};
  end.main_subent_type = 1;
  end.main_gs_marker = 3;
  end.main_xrefs = {"1F", "20"};
  end.near_param = 0.5;
  end.osnap_point = Vector3{1, 2, 3};
  // Copied while has_last_point_ref is still unset, so the flag given to end further down does not
  // reach this reference. The order of those statements matters.
  OsnapPointRef intersection = end;
  intersection.osnap_type = 11;
  intersection.intersect_objects = {Handle{0xC3}};
  intersection.intersect_subent_type = 2;
  intersection.intersect_gs_marker = 7;
  intersection.intersect_xrefs = {"21"};
  // A reference with just a class name and a point, so empty object and xref lists are covered
  // too.
  OsnapPointRef plain;
  plain.class_name = "AcDbOsnapPointRef";
  plain.osnap_point = Vector3{-1, 0, 4};
  DimAssoc dim;
  dim.dimension = Handle{0xC0};
  // The value is 13. Its bits 0, 2 and 3 match the slots 0, 2 and 3 of point_refs filled below,
  // and slot 1 stays empty because bit 2 is not set. Adding a reference to a slot means setting
  // its bit here as well.
  dim.associativity = 1 | 4 | 8;
  dim.trans_space = true;
  dim.rotated_dim_type = 2;
  // Set on the first reference of slot 0, which is the one followed by another. The references in
  // the other slots stand alone and leave the flag unset.
  end.has_last_point_ref = true;
  dim.point_refs[0] = {end, intersection};
  dim.point_refs[2] = {plain};
  dim.point_refs[3] = {intersection};
  expect_assoc_body_round_trip("DIMASSOC", dim);
}

// Where two constraint groups differ, for a readable failure.
void expect_same_constraint_group(const AssociativeObject& want, const AssociativeObject& got, const std::string& at) {
  const auto* a = std::get_if<Assoc2dConstraintGroup>(&want.data);
  const auto* b = std::get_if<Assoc2dConstraintGroup>(&got.data);
  if (!a || !b) return;
  EXPECT_TRUE(a->action == b->action) << at << ": action";
  EXPECT_EQ(a->owned_handles, b->owned_handles) << at;
  EXPECT_EQ(a->hard_owner, b->hard_owner) << at;
  // Must stop here on a mismatch, because the loop indexes both lists with the size of the first.
  ASSERT_EQ(a->nodes.size(), b->nodes.size()) << at;
  for (std::size_t i = 0; i < a->nodes.size(); ++i) {
    const ConstraintGroupNode& x = a->nodes[i];
    const ConstraintGroupNode& y = b->nodes[i];
    const std::string node = at + " node " + std::to_string(i) + " " + x.class_name;
    EXPECT_EQ(x.class_name, y.class_name) << node;
    EXPECT_EQ(x.node_id, y.node_id) << node;
    EXPECT_EQ(x.node_byte, y.node_byte) << node;
    EXPECT_EQ(x.node_ints, y.node_ints) << node;
    EXPECT_EQ(x.reserved_byte, y.reserved_byte) << node;
    EXPECT_TRUE(x.node_data == y.node_data) << node << " data of kind " << x.node_data.index();
  }
}

// Every associative record of a kind written here comes back from each test drawing as it was read.
TEST(DxfAssocBodyRoundTrip, TestDrawingsKeepTheirRecords) {
  std::size_t compared = 0;
  // An ASSERT inside the callback ends the callback for that round trip only. It does not return
  // from the test, so the final count is still checked.
  writer_test::round_trip_test_drawings([&](const writer_test::RoundTrip& r) {
    for (const auto& [h, object] : r.original.objects) {
      // The map can hold empty pointers, so the object is tested before it is asked for its type.
      const auto* assoc = object ? object->get_if<AssociativeObject>() : nullptr;
      if (!assoc) continue;
      const std::string at = r.where + " object " + h.to_hex() + " " + assoc->dxf_type_name;
      const auto* back = r.back.get_object_as<AssociativeObject>(h);
      ASSERT_NE(back, nullptr) << at;
      EXPECT_EQ(back->class_name, assoc->class_name) << at;
      // The type test is done per alternative at compile time, with decay_t removing the const
      // reference of the visitor's argument. Kinds outside the list are checked for presence and
      // class name and are not counted.
      const bool written_here = std::visit(
          [](const auto& data) {
            using T = std::decay_t<decltype(data)>;
            return std::is_same_v<T, AssocPathBasedSurfaceActionBody> || std::is_same_v<T, AssocActionBody> ||
                   std::is_same_v<T, AssocArrayActionBody> || std::is_same_v<T, AssocArrayModifyActionBody> ||
                   std::is_same_v<T, AssocViewRepActionBody> || std::is_same_v<T, AssocArrayCommonParameters> ||
                   std::is_same_v<T, Assoc2dConstraintGroup> || std::is_same_v<T, AssocPersSubentManager> ||
                   std::is_same_v<T, PersSubentManager> || std::is_same_v<T, DimAssoc>;
          },
          assoc->data);
      if (!written_here) continue;
      ++compared;
      EXPECT_TRUE(back->data == assoc->data) << at;
      expect_same_constraint_group(*assoc, *back, at);
    }
  });
  // Without this the test would pass when no drawing had a matching record.
  EXPECT_GT(compared, 0u);
}

}  // namespace
}  // namespace zaruziru
