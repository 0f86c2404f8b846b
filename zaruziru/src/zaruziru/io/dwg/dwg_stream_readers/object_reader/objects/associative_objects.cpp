/*
 * Turns a class name into a record layout and runs the reader for it. The name is normalised and
 * looked up in a constant table, whose row gives a form and, for some families, a kind number; a
 * switch on the form then calls the matching reader. The record comes back as the return value,
 * while values that it has no field for go into a second variant filled by reference. The lookup
 * comes before the first read, so an unknown name leaves the reader where it was. A new class
 * needs a table row, and a new layout also an enumerator and a case.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/associative_objects.hpp"

#include <array>
#include <string>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_bodies.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_actions.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dim_assoc_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/family_lists.hpp"
#include "zaruziru/objects/object_names.hpp"

namespace zaruziru {

namespace {

using namespace dwg;

// One layout per record family. Families whose members differ only by a kind number (annotation
// and surface action bodies, view parameters) pass that kind to their reader.
enum class Form : std::uint8_t {
  // The shared action part with nothing after it, so the part reader serves as the whole decoder.
  Action,
  Network,
  Variable,
  Dependency,
  ValueDependency,
  GeomDependency,
  DimDependencyBody,
  DimAssoc,
  PersSubentManager,       // ASSOCPERSSUBENTMANAGER
  PersSubentManagerShort,  // PERSUBENTMGR (class ACDBPERSSUBENTMANAGER)
  // Six class names share this form; the kind number in the table row tells the reader which one
  // it has.
  AnnotationActionBody,
  ArrayActionBody,
  ArrayModifyActionBody,
  // Path, polar, rectangular and modify parameters share one layout and one reader call, which is
  // not told which of the four names was found.
  ArrayParameters,
  ViewRepActionBody,
  // Fourteen class names lead here, the edge chamfer and edge fillet bodies among them, told apart
  // by kind.
  SurfaceActionBody,
  ActionParam,
  CompoundParam,
  // Read by the same function as CompoundParam, but with the point-reference tail switched on.
  PointRefParam,
  OsnapPointRefParam,
  PathParam,
  // One of three forms that fill the rest variant; the others are AsmBodyParam and
  // ConstraintGroup.
  EdgeParam,
  FaceParam,
  ObjectParam,
  VertexParam,
  AsmBodyParam,
  ViewParam,
  ViewRepHatchParam,
  ViewLabelParam,
  ViewRepHatchManager,
  // Also the form that the switch in read_form falls back to.
  ConstraintGroup,
};

// A row of the lookup table. A kind of 0 does not mean "no kind", since it is also the number of
// the view border parameter; the kind has a meaning only for forms whose case passes it on.
struct NamedForm {
  std::string_view name;  // normalised
  Form form;
  std::uint8_t kind = 0;  // for the families that tell their members apart by a kind number
};

// Names must be written as normalisation leaves them, without the ACDB prefix, or the lookup
// cannot match them. The shortest, DIMASSOC, has 8 characters and the longest,
// ASSOCRESTOREENTITYSTATEACTIONBODY, has 33; a name outside these lengths also needs the limits in
// form_of changed.
constexpr auto kForms = std::to_array<NamedForm>({
    {"ASSOCACTION", Form::Action},
    {"ASSOCNETWORK", Form::Network},
    {"ASSOCVARIABLE", Form::Variable},
    {"ASSOC2DCONSTRAINTGROUP", Form::ConstraintGroup},
    {"ASSOCDEPENDENCY", Form::Dependency},
    {"ASSOCVALUEDEPENDENCY", Form::ValueDependency},
    {"ASSOCGEOMDEPENDENCY", Form::GeomDependency},
    {"ASSOCDIMDEPENDENCYBODY", Form::DimDependencyBody},
    {"DIMASSOC", Form::DimAssoc},
    {"ASSOCPERSSUBENTMANAGER", Form::PersSubentManager},
    {"PERSUBENTMGR", Form::PersSubentManagerShort},
    {"ASSOCRESTOREENTITYSTATEACTIONBODY", Form::AnnotationActionBody, annotation_body_kind::kRestoreEntityState},
    {"ASSOCMLEADERACTIONBODY", Form::AnnotationActionBody, annotation_body_kind::kMLeader},
    {"ASSOCALIGNEDDIMACTIONBODY", Form::AnnotationActionBody, annotation_body_kind::kAlignedDim},
    {"ASSOC3POINTANGULARDIMACTIONBODY", Form::AnnotationActionBody, annotation_body_kind::k3PointAngularDim},
    {"ASSOCORDINATEDIMACTIONBODY", Form::AnnotationActionBody, annotation_body_kind::kOrdinateDim},
    {"ASSOCROTATEDDIMACTIONBODY", Form::AnnotationActionBody, annotation_body_kind::kRotatedDim},
    {"ASSOCARRAYACTIONBODY", Form::ArrayActionBody},
    {"ASSOCARRAYMODIFYACTIONBODY", Form::ArrayModifyActionBody},
    {"ASSOCARRAYPATHPARAMETERS", Form::ArrayParameters},
    {"ASSOCARRAYPOLARPARAMETERS", Form::ArrayParameters},
    {"ASSOCARRAYRECTANGULARPARAMETERS", Form::ArrayParameters},
    {"ASSOCARRAYMODIFYPARAMETERS", Form::ArrayParameters},
    {"ASSOCVIEWREPACTIONBODY", Form::ViewRepActionBody},
    {"ASSOCPLANESURFACEACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kPlane},
    {"ASSOCEXTENDSURFACEACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kExtend},
    {"ASSOCEXTRUDEDSURFACEACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kExtruded},
    {"ASSOCLOFTEDSURFACEACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kLofted},
    {"ASSOCNETWORKSURFACEACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kNetwork},
    {"ASSOCOFFSETSURFACEACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kOffset},
    {"ASSOCREVOLVEDSURFACEACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kRevolved},
    {"ASSOCTRIMSURFACEACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kTrim},
    {"ASSOCBLENDSURFACEACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kBlend},
    {"ASSOCPATCHSURFACEACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kPatch},
    {"ASSOCFILLETSURFACEACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kFillet},
    {"ASSOCSWEPTSURFACEACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kSwept},
    {"ASSOCEDGECHAMFERACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kEdgeChamfer},
    {"ASSOCEDGEFILLETACTIONBODY", Form::SurfaceActionBody, surface_body_kind::kEdgeFillet},
    {"ASSOCACTIONPARAM", Form::ActionParam},
    {"ASSOCCOMPOUNDACTIONPARAM", Form::CompoundParam},
    {"ASSOCPOINTREFACTIONPARAM", Form::PointRefParam},
    {"ASSOCOSNAPPOINTREFACTIONPARAM", Form::OsnapPointRefParam},
    {"ASSOCPATHACTIONPARAM", Form::PathParam},
    {"ASSOCEDGEACTIONPARAM", Form::EdgeParam},
    {"ASSOCFACEACTIONPARAM", Form::FaceParam},
    {"ASSOCOBJECTACTIONPARAM", Form::ObjectParam},
    {"ASSOCVERTEXACTIONPARAM", Form::VertexParam},
    {"ASSOCASMBODYACTIONPARAM", Form::AsmBodyParam},
    {"ASSOCVIEWBORDERACTIONPARAM", Form::ViewParam, view_param_kind::kBorder},
    {"ASSOCVIEWREPACTIONPARAM", Form::ViewParam, view_param_kind::kRep},
    {"ASSOCVIEWSYMBOLACTIONPARAM", Form::ViewParam, view_param_kind::kSymbol},
    {"ASSOCVIEWSTYLEACTIONPARAM", Form::ViewParam, view_param_kind::kStyle},
    {"ASSOCVIEWREPHATCHACTIONPARAM", Form::ViewRepHatchParam},
    {"ASSOCVIEWLABELACTIONPARAM", Form::ViewLabelParam},
    {"ASSOCVIEWREPHATCHMANAGER", Form::ViewRepHatchManager},
});

// ACDBASSOCNETWORK, for example, becomes ASSOCNETWORK and finds the Network row. The length test
// spares names that cannot match a walk through the table. The result points into the constant
// table, so it stays valid after the local name is gone, and is null when no row matches.
const NamedForm* form_of(std::string_view class_name) {
  const std::string name = canonical_object_name(class_name);
  // Every normalised name of the family is 8 to 33 characters long.
  if (name.size() < 8 || name.size() > 33) return nullptr;
  return family_lists::row_named(kForms, name);
}

// Each case returns its own record type, which converts to the AssocData variant. Only the forms
// that emplace into the rest variant change it; for the others it stays as the caller passed it.
AssocData read_form(DwgObjectReader& r, const NamedForm& f, std::uint8_t family, CadVersion version,
                    AssocRecordRest& rest) {
  switch (f.form) {
    case Form::Action: return read_assoc_action_data(r);
    case Form::Network: return read_assoc_network(r);
    case Form::Variable: return read_assoc_variable(r);
    case Form::Dependency: return read_assoc_dependency_data(r);
    case Form::ValueDependency: return read_assoc_value_dependency(r);
    case Form::GeomDependency: return read_assoc_geom_dependency(r, version);
    case Form::DimDependencyBody: return read_assoc_dim_dependency_body(r);
    case Form::DimAssoc: return read_dim_assoc(r);
    case Form::PersSubentManager: return read_assoc_pers_subent_manager(r);
    case Form::PersSubentManagerShort: return read_pers_subent_manager(r);
    // Here the family number is needed beside the version; the modeler-body parameter is the only
    // other form that takes both.
    case Form::AnnotationActionBody: return read_assoc_annotation_action_body(r, family, version, f.kind);
    case Form::ArrayActionBody: return read_assoc_array_action_body(r, version);
    case Form::ArrayModifyActionBody: return read_assoc_array_modify_action_body(r, version);
    case Form::ArrayParameters: return read_assoc_array_parameters(r);
    case Form::ViewRepActionBody: return read_assoc_view_rep_action_body(r);
    case Form::SurfaceActionBody: return read_assoc_surface_action_body(r, version, f.kind);
    case Form::ActionParam: return read_assoc_param_data(r, version);
    case Form::CompoundParam: return read_assoc_compound_param(r, version, false);
    // The compound record is wrapped in a type of its own, so that the variant tells a point
    // reference from a plain compound parameter, which has no tail.
    case Form::PointRefParam: return AssocPointRefActionParam{read_assoc_compound_param(r, version, true)};
    case Form::OsnapPointRefParam: return read_assoc_osnap_point_ref_param(r, version);
    case Form::PathParam: return read_assoc_path_param(r, version);
    // emplace creates the empty value first and returns a reference to it, so the reader fills the
    // variant's own storage and nothing is copied back.
    case Form::EdgeParam: return read_assoc_edge_param(r, version, rest.emplace<EdgeParamRest>());
    case Form::FaceParam: return read_assoc_face_param(r, version);
    // No function of its own: the shared single-dependency template is the entire layout, and the
    // type argument selects the closing field.
    case Form::ObjectParam: return read_assoc_dependency_param<AssocObjectActionParam>(r, version);
    case Form::VertexParam: return read_assoc_vertex_param(r, version);
    case Form::AsmBodyParam: return read_assoc_asm_body_param(r, family, version, rest.emplace<AsmBodyParamRest>());
    // For ASSOCVIEWSYMBOLACTIONPARAM the row passes kind 2, for ASSOCVIEWBORDERACTIONPARAM kind 0.
    case Form::ViewParam: return read_assoc_view_param(r, version, f.kind);
    case Form::ViewRepHatchParam: return read_assoc_view_rep_hatch_param(r, version);
    case Form::ViewLabelParam: return read_assoc_view_label_param(r, version);
    case Form::ViewRepHatchManager: return read_assoc_view_rep_hatch_manager(r, version);
    case Form::ConstraintGroup:
    // The default label gives every path a return value. An enumerator without a case would be
    // read as a constraint group, so a new form needs its case at the same time.
    default: return read_assoc_2d_constraint_group(r, version, rest.emplace<ConstraintGroupRest>());
  }
}

}  // namespace

std::optional<AssocObject> read_associative_object(DwgObjectReader& r, std::string_view class_name,
                                                   std::uint8_t family, CadVersion version) {
  const NamedForm* f = form_of(class_name);
  if (f == nullptr) return std::nullopt;
  AssocObject object;
  // Data and rest are filled by one call and belong together: the rest goes in by reference while
  // the data is returned.
  object.data = read_form(r, *f, family, version, object.rest);
  return object;
}

}  // namespace zaruziru
