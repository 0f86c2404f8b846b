#pragma once

// The records of the associative framework: networks, actions, action bodies, action parameters,
// dependencies, variables, dimension associations, persistent sub-entity managers and 2-D
// constraint groups. None has a type code of its own: the normalised DXF name of the record's class
// selects the layout.

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "document/cad_version.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_bodies.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_action_parameters.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_actions.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_dependencies.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/assoc_parts.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/constraint_groups.hpp"
#include "io/dwg/dwg_stream_readers/object_reader/objects/dim_assoc_objects.hpp"

namespace zaruziru {

// One form per record family. Families whose members differ only by a kind number (annotation and
// surface action bodies, view parameters) keep that kind in their values.
enum class AssocForm : std::uint8_t {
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
  AnnotationActionBody,
  ArrayActionBody,
  ArrayModifyActionBody,
  ArrayParameters,
  ViewRepActionBody,
  SurfaceActionBody,
  ActionParam,
  CompoundParam,
  PointRefParam,
  OsnapPointRefParam,
  PathParam,
  EdgeParam,
  FaceParam,
  ObjectParam,
  VertexParam,
  AsmBodyParam,
  ViewParam,
  ViewRepHatchParam,
  ViewLabelParam,
  ViewRepHatchManager,
  ConstraintGroup,
};

// The decoded record: its form and the values of the form's layout in reading order. The plain
// action holds the action part, the plain dependency the dependency part, the action parameter its
// head, the object parameter the single-dependency part; compound and point-reference parameters
// both hold the compound part (with the tail only for point references).
struct AssocObject {
  AssocForm form = AssocForm::Action;
  std::variant<dwg::AssocActionData, dwg::AssocNetwork, dwg::AssocVariable, dwg::AssocDependencyData,
               dwg::AssocValueDependency, dwg::AssocGeomDependency, dwg::AssocDimDependencyBody, dwg::DimAssoc,
               dwg::AssocPersSubentManager, dwg::PersSubentManager, dwg::AssocAnnotationActionBody,
               dwg::AssocArrayActionBody, dwg::AssocArrayModifyActionBody, dwg::AssocArrayParameters,
               dwg::AssocViewRepActionBody, dwg::AssocSurfaceActionBody, dwg::AssocParamData,
               dwg::AssocCompoundParamData, dwg::AssocOsnapPointRefParam, dwg::AssocPathParam, dwg::AssocEdgeParam,
               dwg::AssocFaceParam, dwg::AssocDependencyParamData, dwg::AssocVertexParam, dwg::AssocAsmBodyParam,
               dwg::AssocViewParam, dwg::AssocViewRepHatchParam, dwg::AssocViewLabelParam,
               dwg::AssocViewRepHatchManager, dwg::Assoc2dConstraintGroup>
      data;

  bool operator==(const AssocObject&) const = default;
};

// Decodes an associative class record, the reader standing after the common object data. The
// class name is normalised (ASCII upper case, ACDBASSOC... as ASSOC..., ACDBDIMASSOC as DIMASSOC,
// ACDBPERSSUBENTMANAGER as PERSUBENTMGR, the misspelt ASSOCALIGNEDIMACTIONBODY mended) and compared
// whole; for a name outside the family nothing is read and nothing is returned. `family` is the
// version family (0 AC1012/AC1014 ... 4 AC1024 and later) that goes with `version`.
std::optional<AssocObject> read_associative_object(DwgObjectReader& r, std::string_view class_name,
                                                   std::uint8_t family, CadVersion version);

}  // namespace zaruziru
