// The associative-network objects: the record head under the stored type name, then the body of the
// kind. Actions, networks, variables and dependencies are written here, the action parameters by
// assoc_param_writers, the action bodies, array parameters, constraint groups, subentity managers
// and dimension associations by assoc_body_writers. An object whose kind was not recognised keeps
// its head only.
#include <fmt/format.h>

#include <type_traits>
#include <variant>

#include "io/dxf/writer/dxf_section_writer.hpp"
#include "io/dxf/writer/objects/families/assoc/assoc_action_params.hpp"
#include "io/dxf/writer/objects/families/assoc/assoc_actions.hpp"
#include "io/dxf/writer/objects/families/assoc/assoc_body_writers.hpp"
#include "io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

// Several codes repeat here: four 90 groups, five 290 and three 330. A reader can tell them apart
// only by position, so neither the order nor the number of groups may change.
void write_dependency(DxfStreamWriter& w, const AssocDependency& d) {
  w.write_string(100, "AcDbAssocDependency");
  w.write_i32(90, d.dependency_version);
  w.write_i32(90, d.int32_1);
  w.write_bool(290, d.flag_1);
  w.write_bool(290, d.flag_2);
  w.write_bool(290, d.flag_3);
  w.write_bool(290, d.flag_4);
  w.write_i32(90, d.int32_2);
  w.write_handle(330, d.soft_pointer_1);
  // This flag tells whether a name follows. With a name the file has 290 as true and then group 1;
  // without one, 290 is false and the next group is the second soft pointer.
  w.write_bool(290, d.name.has_value());
  if (d.name) w.write_escaped_string(1, *d.name);
  w.write_handle(330, d.soft_pointer_2);
  w.write_handle(330, d.soft_pointer_3);
  w.write_handle(360, d.hard_owner);
  w.write_i32(90, d.int32_3);
}

void write_body(DxfStreamWriter& w, const AssocDependency& d) { write_dependency(w, d); }

void write_body(DxfStreamWriter& w, const AssocValueDependency& d) {
  // The base part goes first under its own marker, then the value part under the derived one. The
  // geometry dependency below is layered the same way.
  write_dependency(w, d.dependency);
  w.write_string(100, "AcDbAssocValueDependency");
  w.write_i32(90, d.value_int32);
  w.write_escaped_string(1, d.value_name);
  // The value closes the subclass.
  write_assoc_typed_value_before(w, d.value, 0);
}

void write_body(DxfStreamWriter& w, const AssocGeomDependency& d) {
  write_dependency(w, d.dependency);
  w.write_string(100, "AcDbAssocGeomDependency");
  w.write_i32(90, d.geom_int16);
  w.write_bool(290, d.geom_flag);
  w.write_string(100, "AcDbAssocPersSubentId");
  w.write_escaped_string(1, d.subent_text);
  w.write_bool(290, d.subent_flag);
}

// A dependency body, not a dependency: no "AcDbAssocDependency" part.
void write_body(DxfStreamWriter& w, const AssocDimDependencyBody& b) {
  w.write_string(100, "AcDbAssocDependencyBody");
  w.write_i32(90, b.body_version);
  w.write_string(100, "AcDbImpAssocDimDependencyBodyBase");
  w.write_i32(90, b.dim_base_version);
  w.write_escaped_string(1, b.dim_text);
  w.write_string(100, "AcDbAssocDimDependencyBody");
  w.write_i32(90, b.dim_body_version);
}

void write_body(DxfStreamWriter& w, const AssocAction& a) { write_assoc_action(w, a); }

void write_body(DxfStreamWriter& w, const AssocNetwork& n) {
  write_assoc_action(w, n.action);
  // When the action part has left the stream in a failed state, the network part is not started.
  if (!w.ok()) return;
  w.write_string(100, "AcDbAssocNetwork");
  w.write_i32(90, n.network_version);
  w.write_i32(90, n.network_int32);
  // The counts matter because both lists can use code 330. One owned and one unowned action
  // followed by one plain handle give 90 = 2, 360, 330, 90 = 1, 330.
  w.write_i32(90, static_cast<std::int32_t>(n.actions.size()));
  for (const AssocHandleRef& ref : n.actions) w.write_handle(ref.owned ? 360 : 330, ref.handle);
  w.write_i32(90, static_cast<std::int32_t>(n.handles_330.size()));
  for (Handle h : n.handles_330) w.write_handle(330, h);
}

void write_body(DxfStreamWriter& w, const AssocVariable& v) {
  write_assoc_action(w, v.action);
  if (!w.ok()) return;
  w.write_string(100, "AcDbAssocVariable");
  w.write_i32(90, v.int32_1);
  // The four texts share code 1 and are told apart by order, so none is skipped when empty.
  for (const std::string* text : {&v.text_1, &v.text_2, &v.text_3, &v.text_4}) w.write_escaped_string(1, *text);
  // The 290 names the code of the group written next, which decides whether a 16-bit value needs
  // its type tag. If another group is put between these two lines, this argument must change with
  // it.
  write_assoc_typed_value_before(w, v.value, 290);
  w.write_bool(290, v.flag_1);
  // The fifth text depends on flag_1 alone: with the flag false, a stored text is not written.
  if (v.flag_1) w.write_escaped_string(1, v.text_5);
  w.write_bool(290, v.flag_2);
  w.write_i32(90, v.int32_2);
}

// The kinds whose bodies assoc_body_writers writes.
template <class T>
constexpr bool kBodyWriterKind =
    std::is_same_v<T, AssocPathBasedSurfaceActionBody> || std::is_same_v<T, AssocActionBody> ||
    std::is_same_v<T, AssocPersSubentManager> || std::is_same_v<T, Assoc2dConstraintGroup> ||
    std::is_same_v<T, AssocArrayCommonParameters> || std::is_same_v<T, AssocArrayActionBody> ||
    std::is_same_v<T, AssocArrayModifyActionBody> || std::is_same_v<T, DimAssoc> ||
    std::is_same_v<T, PersSubentManager> || std::is_same_v<T, AssocViewRepActionBody>;

// True when some write_assoc_param_body overload accepts T, so a new overload in the header is
// picked up without a list to maintain. The call is checked but never executed, which is why any
// CadVersion would do. The solid-body parameter has a differently named writer and needs its own
// branch.
template <class T>
constexpr bool kParamKind = requires(DxfStreamWriter& w, const T& p) {
  write_assoc_param_body(w, CadVersion::Unknown, p);
};

}  // namespace

// Writes the head and, if the stream is still good, chooses the body by the type held in the
// object's data. The choice is made at compile time: a type that matches no branch falls to
// write_body, and one without an overload there stops the build.
void write_object_record(ObjectSection& o, const AssociativeObject& object) {
  o.head(object.dxf_type_name, object, ObjectHead::Full);
  if (!o.w.ok()) return;
  std::visit(
      [&](const auto& data) {
        using T = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<T, AssocUnrecognised>) {
          // Nothing was read after the head: nothing is written after it.
        } else if constexpr (kBodyWriterKind<T>) {
          // The whole object is passed, not just its data, because the closing marker of array
          // parameters comes from the object's class or type name.
          write_assoc_body_record(o, object);
        } else if constexpr (std::is_same_v<T, AssocAsmbodyActionParam>) {
          const AcisTextForm form = write_assoc_asmbody_param_body(o.w, o.section.version, data);
          // An empty result is worth a warning only if there were bytes to write. Empty with no
          // sab_bytes passes silently, Empty with 100 bytes reports that the record lacks its
          // data, and AsStored is reported in either case.
          if (form == AcisTextForm::AsStored || (form == AcisTextForm::Empty && !data.body.sab_bytes.empty()))
            o.section.notes.push(NotificationType::Warning,
                                 fmt::format("{} {}: its ACIS data {}", object.dxf_type_name, o.handle.to_display(),
                                             form == AcisTextForm::AsStored
                                                 ? "does not parse; it is written as stored"
                                                 : "does not parse; the record is written without it"));
        } else if constexpr (kParamKind<T>) {
          write_assoc_param_body(o.w, o.section.version, data);
        } else {
          write_body(o.w, data);
        }
      },
      object.data);
}

}  // namespace zaruziru
