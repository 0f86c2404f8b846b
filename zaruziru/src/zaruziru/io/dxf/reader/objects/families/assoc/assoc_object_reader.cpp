// The associative family's object reader: gathering, the choice of kind by canonical name, and the
// record the OBJECTS section stores.
#include <array>

#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_object_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/families/assoc/assoc_kind_readers.hpp"
#include "zaruziru/io/dxf/reader/objects/families/family_gathering.hpp"
#include "zaruziru/objects/object_names.hpp"

namespace zaruziru::object_reading {

namespace {

using Build = AssocData (*)(const DxfSubclassPairs&, CadVersion);

struct KindRow {
  std::string_view canonical_name;
  // One signature for all rows, so the lookup can call any kind without knowing whether it needs
  // the version.
  Build build;
};

// The reader is a template argument, so each instantiation is a plain function that fits Build. It
// drops the version and lets the reader's record convert to the AssocData alternative of its type.
template <auto Read>
AssocData from_pairs(const DxfSubclassPairs& pairs, CadVersion) {
  return Read(pairs);
}
// Fixes the kind number at compile time; the reader uses it to pick the marker and stores it in
// the record, so the numbers in the table must match the order of the marker list.
template <std::uint8_t Kind>
AssocData view_param(const DxfSubclassPairs& pairs, CadVersion) {
  return read_assoc_view_rep_action_param(pairs, Kind);
}
// Several names share one record type here, so the number passed as body_kind is what
// distinguishes them to the reader.
template <std::uint8_t Kind>
AssocData action_body(const DxfSubclassPairs& pairs, CadVersion) {
  return read_assoc_action_body(pairs, Kind);
}
// Works like the action-body adapter, but with a numbering of its own: 0 means a plane surface
// here and a restore-entity-state body there.
template <std::uint8_t Kind>
AssocData surface_body(const DxfSubclassPairs& pairs, CadVersion) {
  return read_assoc_surface_action_body(pairs, Kind);
}
// Needs its own adapter because the layout of constraint nodes depends on the version, which
// from_pairs discards.
AssocData constraint_group(const DxfSubclassPairs& pairs, CadVersion version) {
  return read_assoc_2d_constraint_group(pairs, version);
}

// Names are compared exactly, so they must be spelled as canonical_object_name returns them. The
// four array-parameter names share one reader and give the same record type; they remain
// distinguishable by the object's dxf_type_name.
constexpr auto kKinds = std::to_array<KindRow>({
    {"ASSOCACTION", from_pairs<read_assoc_action>},
    {"ASSOCNETWORK", from_pairs<read_assoc_network>},
    {"ASSOCVARIABLE", from_pairs<read_assoc_variable>},
    {"ASSOCDEPENDENCY", from_pairs<read_assoc_dependency>},
    {"ASSOCGEOMDEPENDENCY", from_pairs<read_assoc_geom_dependency>},
    {"ASSOCVALUEDEPENDENCY", from_pairs<read_assoc_value_dependency>},
    {"ASSOCDIMDEPENDENCYBODY", from_pairs<read_assoc_dim_dependency_body>},
    {"ASSOCACTIONPARAM", from_pairs<read_assoc_action_param>},
    {"ASSOCOBJECTACTIONPARAM", from_pairs<read_assoc_object_action_param>},
    {"ASSOCEDGEACTIONPARAM", from_pairs<read_assoc_edge_action_param>},
    {"ASSOCFACEACTIONPARAM", from_pairs<read_assoc_face_action_param>},
    {"ASSOCVERTEXACTIONPARAM", from_pairs<read_assoc_vertex_action_param>},
    {"ASSOCASMBODYACTIONPARAM", from_pairs<read_assoc_asmbody_action_param>},
    {"ASSOCCOMPOUNDACTIONPARAM", from_pairs<read_assoc_compound_action_param>},
    {"ASSOCPOINTREFACTIONPARAM", from_pairs<read_assoc_point_ref_action_param>},
    {"ASSOCOSNAPPOINTREFACTIONPARAM", from_pairs<read_assoc_osnap_point_ref_action_param>},
    {"ASSOCPATHACTIONPARAM", from_pairs<read_assoc_path_action_param>},
    {"ASSOCVIEWBORDERACTIONPARAM", view_param<0>},
    {"ASSOCVIEWREPACTIONPARAM", view_param<1>},
    {"ASSOCVIEWSYMBOLACTIONPARAM", view_param<2>},
    {"ASSOCVIEWSTYLEACTIONPARAM", view_param<3>},
    {"ASSOCVIEWLABELACTIONPARAM", from_pairs<read_assoc_view_label_action_param>},
    {"ASSOCVIEWREPHATCHACTIONPARAM", from_pairs<read_assoc_view_rep_hatch_action_param>},
    {"ASSOCVIEWREPHATCHMANAGER", from_pairs<read_assoc_view_rep_hatch_manager>},
    {"ASSOCVIEWREPACTIONBODY", from_pairs<read_assoc_view_rep_action_body>},
    {"ASSOCRESTOREENTITYSTATEACTIONBODY", action_body<0>},
    {"ASSOCMLEADERACTIONBODY", action_body<1>},
    {"ASSOCALIGNEDDIMACTIONBODY", action_body<2>},
    {"ASSOC3POINTANGULARDIMACTIONBODY", action_body<3>},
    {"ASSOCORDINATEDIMACTIONBODY", action_body<4>},
    {"ASSOCROTATEDDIMACTIONBODY", action_body<5>},
    {"ASSOCPLANESURFACEACTIONBODY", surface_body<0>},
    {"ASSOCEXTENDSURFACEACTIONBODY", surface_body<1>},
    {"ASSOCEXTRUDEDSURFACEACTIONBODY", surface_body<2>},
    {"ASSOCLOFTEDSURFACEACTIONBODY", surface_body<3>},
    {"ASSOCNETWORKSURFACEACTIONBODY", surface_body<4>},
    {"ASSOCOFFSETSURFACEACTIONBODY", surface_body<5>},
    {"ASSOCREVOLVEDSURFACEACTIONBODY", surface_body<6>},
    {"ASSOCTRIMSURFACEACTIONBODY", surface_body<7>},
    {"ASSOCBLENDSURFACEACTIONBODY", surface_body<8>},
    {"ASSOCPATCHSURFACEACTIONBODY", surface_body<9>},
    {"ASSOCFILLETSURFACEACTIONBODY", surface_body<10>},
    {"ASSOCSWEPTSURFACEACTIONBODY", surface_body<11>},
    {"ASSOCEDGECHAMFERACTIONBODY", surface_body<12>},
    {"ASSOCEDGEFILLETACTIONBODY", surface_body<13>},
    {"ASSOCARRAYACTIONBODY", from_pairs<read_assoc_array_action_body>},
    {"ASSOCARRAYMODIFYACTIONBODY", from_pairs<read_assoc_array_modify_action_body>},
    {"ASSOCARRAYPATHPARAMETERS", from_pairs<read_assoc_array_common_parameters>},
    {"ASSOCARRAYPOLARPARAMETERS", from_pairs<read_assoc_array_common_parameters>},
    {"ASSOCARRAYRECTANGULARPARAMETERS", from_pairs<read_assoc_array_common_parameters>},
    {"ASSOCARRAYMODIFYPARAMETERS", from_pairs<read_assoc_array_common_parameters>},
    {"DIMASSOC", from_pairs<read_dim_assoc>},
    {"PERSUBENTMGR", from_pairs<read_pers_subent_manager>},
    {"ASSOCPERSSUBENTMANAGER", from_pairs<read_assoc_pers_subent_manager>},
    {"ASSOC2DCONSTRAINTGROUP", constraint_group},
});
// Adding or removing a row stops the build until this number is changed too.
static_assert(kKinds.size() == 55, "one kind per canonical name of the family");

}  // namespace

// The array is filled once, on the first call, and has static storage, so the returned span stays
// valid for later use. Names keep the table's order.
std::span<const std::string_view> assoc_kind_names() {
  static const auto names = [] {
    std::array<std::string_view, kKinds.size()> n{};
    for (std::size_t i = 0; i < kKinds.size(); ++i) n[i] = kKinds[i].canonical_name;
    return n;
  }();
  return names;
}

// A linear search that stops at the first match, so a duplicated name would never reach its second
// row.
AssocData read_assoc_data(std::string_view canonical_name, const DxfSubclassPairs& pairs, CadVersion version) {
  for (const KindRow& row : kKinds)
    if (row.canonical_name == canonical_name) return row.build(pairs, version);
  // An unknown name is not an error: the caller still returns the object with its common data and
  // this empty alternative.
  return AssocUnrecognised{};
}

// Works in two stages: the object's pairs are first gathered under their subclass markers, then
// the kind's reader picks its fields from them. The readers therefore never touch the stream and
// can visit markers in whatever order they need.
CadResult<AssociativeObject> read_assoc_object_family(DxfStreamReader& stream, std::string_view name,
                                                      CadVersion version) {
  DxfSubclassPairs pairs;
  auto common = gather_family_pairs(stream, kAssocFamilyRules, [&](std::string_view marker, const DxfPair& pair) {
    // The value is copied into a string of its own, so the stored pair does not depend on the one
    // passed to this callback.
    pairs.push(marker, pair.raw_code, std::string(pair.value_text()));
  });
  // A gathering error returns before any object is built, so the caller never gets a partly filled
  // one.
  if (!common) return std::unexpected(std::move(common.error()));
  AssociativeObject object;
  // The gathered common data is moved from here; nothing below may use it again.
  apply_family_common(object, std::move(*common));
  // The name is kept as it came from the stream; only the lookup of the kind below uses the
  // canonical form.
  object.dxf_type_name = name;
  // A name without a known class falls back to the general object class instead of failing.
  object.class_name = assoc_class_name(name).value_or("AcDbObject");
  object.data = read_assoc_data(canonical_object_name(name), pairs, version);
  object.state_byte = 255;
  return object;
}

}  // namespace zaruziru::object_reading
