// The associative-network objects: the record head under the stored type name, then the body of the
// kind, written by the kind's writer (assoc_kind_writers.hpp). An object whose kind was not
// recognised keeps its head only.
#include <fmt/format.h>

#include <type_traits>
#include <variant>

#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/families/assoc/assoc_kind_writers.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/objects/object_names.hpp"

namespace zaruziru {

namespace {

template <class T>
constexpr bool kParamKind = requires(DxfStreamWriter& w, const T& p) {
  write_assoc_param_body(w, CadVersion::Unknown, p);
};

// The marker that closes array parameters: the class of the object's name.
std::string_view array_parameters_class(const AssociativeObject& object) {
  if (!object.class_name.empty()) return object.class_name;
  return assoc_class_name(object.dxf_type_name).value_or("AcDbObject");
}

// The solid-body parameter, with a note when its ACIS data did not come through as a model.
void write_asmbody_param(ObjectSection& o, const AssociativeObject& object, const AssocAsmbodyActionParam& param) {
  const AcisTextForm form = write_assoc_asmbody_param_body(o.w, o.section.version, param);
  if (form == AcisTextForm::AsStored || (form == AcisTextForm::Empty && !param.body.sab_bytes.empty()))
    o.section.notes.push(NotificationType::Warning,
                         fmt::format("{} {}: its ACIS data {}", object.dxf_type_name, o.handle.to_display(),
                                     form == AcisTextForm::AsStored
                                         ? "does not parse; it is written as stored"
                                         : "does not parse; the record is written without it"));
}

}  // namespace

void write_object_record(ObjectSection& o, const AssociativeObject& object) {
  o.head(object.dxf_type_name, object, ObjectHead::Full);
  if (!o.w.ok()) return;
  DxfStreamWriter& w = o.w;
  const CadVersion version = o.section.version;
  std::visit(
      [&](const auto& data) {
        using T = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<T, AssocUnrecognised>) {
          // Nothing was read after the head: nothing is written after it.
        } else if constexpr (std::is_same_v<T, AssocPathBasedSurfaceActionBody>) {
          write_surface_action_body(w, data);
        } else if constexpr (std::is_same_v<T, AssocActionBody>) {
          write_entity_action_body(w, data);
        } else if constexpr (std::is_same_v<T, AssocArrayModifyActionBody>) {
          write_array_modify_action_body(w, data);
        } else if constexpr (std::is_same_v<T, AssocArrayActionBody>) {
          write_array_action_body(w, data);
        } else if constexpr (std::is_same_v<T, AssocViewRepActionBody>) {
          write_view_rep_action_body(w, data);
        } else if constexpr (std::is_same_v<T, AssocArrayCommonParameters>) {
          write_array_common_parameters(w, data, array_parameters_class(object));
        } else if constexpr (std::is_same_v<T, Assoc2dConstraintGroup>) {
          write_constraint_group(w, version, object.handle, data);
        } else if constexpr (std::is_same_v<T, AssocPersSubentManager>) {
          write_assoc_pers_subent_manager(w, data);
        } else if constexpr (std::is_same_v<T, PersSubentManager>) {
          write_pers_subent_mgr(w, data);
        } else if constexpr (std::is_same_v<T, DimAssoc>) {
          write_dim_assoc(w, data);
        } else if constexpr (std::is_same_v<T, AssocAsmbodyActionParam>) {
          write_asmbody_param(o, object, data);
        } else if constexpr (kParamKind<T>) {
          write_assoc_param_body(w, version, data);
        } else if constexpr (std::is_same_v<T, AssocAction>) {
          write_assoc_action(w, data);
        } else if constexpr (std::is_same_v<T, AssocNetwork>) {
          write_assoc_network(w, data);
        } else if constexpr (std::is_same_v<T, AssocVariable>) {
          write_assoc_variable(w, data);
        } else {
          write_assoc_dependency(w, data);
        }
      },
      object.data);
}

}  // namespace zaruziru
