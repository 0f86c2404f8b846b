/*
 * Writes the part after the head for the associative kinds that have a body writer of their own.
 * The record writer puts out the head and then passes the whole object here, where a visit of its
 * data picks the function for the stored type. Array parameters also need the object's names, from
 * which their closing marker is derived.
 */
#include "io/dxf/writer/objects/families/assoc/assoc_body_writers.hpp"

#include <type_traits>

#include "io/dxf/writer/dxf_section_writer.hpp"
#include "io/dxf/writer/objects/families/assoc/assoc_kind_writers.hpp"
#include "io/dxf/writer/objects/object_writer.hpp"
#include "objects/object_names.hpp"

namespace zaruziru {

namespace {

// The marker that closes array parameters: the class of the object's name.
std::string_view array_parameters_class(const AssociativeObject& object) {
  // The stored class name wins; otherwise the type name is looked up, and "AcDbObject" serves when
  // the lookup finds nothing.
  if (!object.class_name.empty()) return object.class_name;
  return assoc_class_name(object.dxf_type_name).value_or("AcDbObject");
}

}  // namespace

void write_assoc_body_record(ObjectSection& o, const AssociativeObject& object) {
  DxfStreamWriter& w = o.w;
  std::visit(
      [&](const auto& data) {
        using T = std::decay_t<decltype(data)>;
        // A type without a branch compiles and writes nothing. A kind added to kBodyWriterKind
        // therefore needs a branch here too, or its record ends after the head.
        if constexpr (std::is_same_v<T, AssocPathBasedSurfaceActionBody>) write_surface_action_body(w, data);
        else if constexpr (std::is_same_v<T, AssocActionBody>) write_entity_action_body(w, data);
        else if constexpr (std::is_same_v<T, AssocArrayModifyActionBody>) write_array_modify_action_body(w, data);
        else if constexpr (std::is_same_v<T, AssocArrayActionBody>) write_array_action_body(w, data);
        else if constexpr (std::is_same_v<T, AssocViewRepActionBody>) write_view_rep_action_body(w, data);
        else if constexpr (std::is_same_v<T, AssocArrayCommonParameters>)
          write_array_common_parameters(w, data, array_parameters_class(object));
        else if constexpr (std::is_same_v<T, Assoc2dConstraintGroup>)
          write_constraint_group(w, o.section.version, data);
        else if constexpr (std::is_same_v<T, AssocPersSubentManager>) write_assoc_pers_subent_manager(w, data);
        else if constexpr (std::is_same_v<T, PersSubentManager>) write_pers_subent_mgr(w, data);
        else if constexpr (std::is_same_v<T, DimAssoc>) write_dim_assoc(w, data);
      },
      object.data);
}

}  // namespace zaruziru
