// The parameter kinds of the dynamic-block objects: two-point, one-point, user and constraint
// parameters, each after the family head.
#include <type_traits>
#include <variant>

#include "zaruziru/io/dxf/writer/objects/families/dynamic_block/dynamic_block_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

// Visitor for the parameters. The helpers write the shared layers and a marker, after which the
// overload adds the kind's own values in a fixed order. Several codes repeat within a record, so
// the order of the calls is part of the format.
struct ParameterKinds {
  DxfStreamWriter& w;
  const DynamicBlockObject& object;

  void two_point(const Block2PtParameter& p, std::string_view marker) const {
    write_block_2pt_parameter(w, block_2pt_parameter_part(p));
    w.write_string(100, marker);
  }
  void one_point(const Block1PtParameter& p, std::string_view marker) const {
    write_block_1pt_parameter(w, p);
    w.write_string(100, marker);
  }
  // The codes are, in order, those for the flags, the first real, the count and the description.
  // The reals take four codes in a row: with b = 141 the minimum goes under 141, the maximum under
  // 142, the increment under 143 and each listed value under 144.
  void value_set(const BlockParamValueSet& set, std::int32_t a, std::int32_t b, std::int32_t c,
                 std::int32_t d) const {
    write_block_param_value_set(w, block_value_set_part(set), a, b, c, d);
  }

  // --- Two-point parameters

  bool operator()(const BlockAlignmentParameter& p) const {
    two_point(p.two_point, "AcDbBlockAlignmentParameter");
    w.write_byte(280, p.flag_280 ? 1 : 0);
    return true;
  }
  bool operator()(const BlockFlipParameter& p) const {
    two_point(p.two_point, "AcDbBlockFlipParameter");
    w.write_string(305, p.text_305);
    w.write_string(306, p.text_306);
    w.write_string(307, p.text_307);
    w.write_string(308, p.text_308);
    w.write_point3(1012, p.point_1012);
    w.write_i32(96, p.value_96);
    w.write_string(309, p.text_309);
    return true;
  }
  bool operator()(const BlockLinearParameter& p) const {
    two_point(p.two_point, "AcDbBlockLinearParameter");
    linear_values(p);
    return true;
  }
  bool operator()(const BlockRotationParameter& p) const {
    two_point(p.two_point, "AcDbBlockRotationParameter");
    // The rotation's own point goes between the marker and the values it shares with the linear
    // parameter. Code 1011 was already used for the second point of the two-point layer, so the
    // marker separates the two.
    w.write_point3(1011, p.point_1011);
    linear_values(p);
    return true;
  }
  void linear_values(const BlockLinearParameter& p) const {
    w.write_string(305, p.text_305);
    w.write_string(306, p.text_306);
    w.write_double(140, p.value_140);
    // The reals start at 141 because 140 has just been used for the single value.
    value_set(p.value_set, 96, 141, 175, 307);
  }
  bool operator()(const BlockPolarParameter& p) const {
    two_point(p.two_point, "AcDbBlockPolarParameter");
    w.write_string(305, p.text_305);
    w.write_string(306, p.text_306);
    // The second pair of texts reuses 305 and 306, so it is told from the first by position alone.
    w.write_string(305, p.text_305_second);
    w.write_string(306, p.text_306_second);
    w.write_double(140, p.value_140);
    // The two sets do not overlap: the first takes the reals 142 to 145, the second 146 to 149,
    // each with its own flags, count and description codes.
    value_set(p.value_set_96, 96, 142, 175, 410);
    value_set(p.value_set_97, 97, 146, 176, 309);
    return true;
  }
  bool operator()(const BlockXYParameter& p) const {
    two_point(p.two_point, "AcDbBlockXYParameter");
    w.write_string(305, p.text_305);
    w.write_string(306, p.text_306);
    w.write_string(307, p.text_307);
    w.write_string(308, p.text_308);
    // Code 142 appears again as the minimum of the last value set. The single values therefore
    // have to stay ahead of both sets.
    w.write_double(142, p.value_142);
    w.write_double(141, p.value_141);
    // The set under 97 goes first here, the reverse of the polar parameter.
    value_set(p.value_set_97, 97, 146, 176, 309);
    value_set(p.value_set_96, 96, 142, 175, 410);
    return true;
  }

  // --- One-point parameters

  bool operator()(const BlockBasepointParameter& p) const {
    one_point(p.one_point, "AcDbBlockBasepointParameter");
    w.write_point3(1011, p.point_1011);
    w.write_point3(1012, p.point_1012);
    return true;
  }
  bool operator()(const BlockLookupParameter& p) const {
    one_point(p.one_point, "AcDbBlockLookupParameter");
    w.write_i32(94, p.value_94);
    w.write_string(303, p.text_303);
    w.write_string(304, p.text_304);
    return true;
  }
  bool operator()(const BlockPointParameter& p) const {
    one_point(p.one_point, "AcDbBlockPointParameter");
    w.write_string(303, p.text_303);
    w.write_string(304, p.text_304);
    w.write_point3(1011, p.point_1011);
    return true;
  }
  // Codes 90 and 70 can each occur twice after the marker: first for the fixed fields, then for
  // the value itself when it is a 32-bit or 16-bit integer. The fixed fields must therefore come
  // before the value.
  bool operator()(const BlockUserParameter& p) const {
    one_point(p.one_point, "AcDbBlockUserParameter");
    w.write_i32(90, p.value_90);
    w.write_handle(330, p.handle_330);
    w.write_string(301, p.text_301);
    // The type is written as stored and is not derived from the alternative the variant holds, so
    // the two have to be kept in agreement by whoever fills the object.
    w.write_i16(70, p.value_type);
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // The alternative held picks the code, and one without a branch writes nothing, so 170
          // then follows the type directly. A 2D point goes under 10 here even if the type says
          // 11, unlike in write_eval_expr.
          if constexpr (std::is_same_v<T, double>)
            w.write_double(40, v);
          else if constexpr (std::is_same_v<T, Vector2>)
            w.write_point2(10, v);
          else if constexpr (std::is_same_v<T, std::string>)
            w.write_string(1, v);
          else if constexpr (std::is_same_v<T, std::int32_t>)
            w.write_i32(90, v);
          else if constexpr (std::is_same_v<T, Handle>)
            w.write_handle(91, v);
          else if constexpr (std::is_same_v<T, std::int16_t>)
            w.write_i16(70, v);
        },
        p.value);
    w.write_i16(170, p.value_170);
    return true;
  }

  // --- Constraint parameters

  bool operator()(const BlockAngularConstraintParameter& p) const {
    write_block_constraint_parameter(w, block_constraint_parameter_part(p.constraint));
    w.write_string(100, "AcDbBlockAngularConstraintParameter");
    // The values are handed over as a part because the function takes that neutral form rather
    // than this object type; it writes the fields in its own order, not in the order given here.
    write_block_angular_constraint_values(w, {.point_1011 = p.point_1011,
                                              .point_1012 = p.point_1012,
                                              .text_305 = p.text_305,
                                              .text_306 = p.text_306,
                                              .value_140 = p.value_140,
                                              .flag_280 = p.flag_280,
                                              .value_set = block_value_set_part(p.value_set)});
    return true;
  }
  // The radial and diametric kinds: the linear constraint's values under their own marker.
  bool radial_or_diametric(const BlockLinearConstraintParameter& p) const {
    // This starts from the plain constraint layer, not from
    // write_block_linear_constraint_parameter, so the linear constraint's marker does not appear
    // in these records.
    write_block_constraint_parameter(w, block_constraint_parameter_part(p.constraint));
    w.write_string(100, object.subclass_marker);
    w.write_string(305, p.text_305);
    w.write_string(306, p.text_306);
    w.write_double(140, p.value_140);
    // Here the reals take 128 to 131, whereas the linear parameter uses 141 to 144.
    value_set(p.value_set, 96, 128, 175, 307);
    return true;
  }
  bool operator()(const BlockRadialConstraintParameter& p) const { return radial_or_diametric(p); }
  bool operator()(const BlockDiametricConstraintParameter& p) const { return radial_or_diametric(p); }
  // The linear kind ends with the linear constraint's values; the aligned, horizontal and vertical
  // kinds add their own marker. The stored name tells them apart.
  bool linear_kind(const BlockLinearConstraintParameter& p) const {
    write_block_linear_constraint_parameter(w, p);
    // The shared layer has already written the linear marker, and repeating it would open a
    // second, empty subclass. The test is an exact match on the stored name, so any other spelling
    // gets the stored marker as well.
    if (object.dxf_type_name != "BLOCKLINEARCONSTRAINTPARAMETER") w.write_string(100, object.subclass_marker);
    return true;
  }
  bool operator()(const BlockLinearConstraintParameter& p) const { return linear_kind(p); }
  bool operator()(const BlockAlignedConstraintParameter& p) const { return linear_kind(p); }
  bool operator()(const BlockHorizontalConstraintParameter& p) const { return linear_kind(p); }
  bool operator()(const BlockVerticalConstraintParameter& p) const { return linear_kind(p); }

  // Returning false lets the record writer go on to the grips and actions; the exact overloads
  // above win for the parameter kinds.
  template <class Other>
  bool operator()(const Other&) const {
    return false;
  }
};

}  // namespace

bool write_block_parameter_kind(DynamicBlockRecordWriter& r) {
  return std::visit(ParameterKinds{r.w, r.object}, r.object.data);
}


// Writes a whole record, head included, unlike the kind writers above, which expect the head to be
// out already. That lets both the separate parameter object and the variant's visibility data use
// it.
void write_block_visibility_parameter(ObjectSection& o, const CadObject& object, const VisibilityParameterData& d) {
  DxfStreamWriter& w = o.w;
  o.head("BLOCKVISIBILITYPARAMETER", object, ObjectHead::Plain);
  write_block_1pt_parameter(w, d.one_point);
  w.write_string(100, "AcDbBlockVisibilityParameter");
  w.write_byte(281, d.flag_281 ? 1 : 0);
  w.write_string(301, d.name);
  w.write_string(302, d.description);
  w.write_i32(91, d.flag_91 ? 1 : 0);
  // The parameter's own list under 331 is independent of the states' lists; nothing here checks
  // that a state's handles also occur in it.
  w.write_i32(93, static_cast<std::int32_t>(d.entity_handles.size()));
  for (Handle h : d.entity_handles) w.write_handle(331, h);
  w.write_i32(92, static_cast<std::int32_t>(d.states.size()));
  // Each state has two counted lists. One with three entities and one parameter gives 303, 94 = 3,
  // three handles under 332, 95 = 1 and one handle under 333; an empty list still writes its zero
  // count.
  for (const VisibilityState& s : d.states) {
    w.write_string(303, s.name);
    w.write_i32(94, static_cast<std::int32_t>(s.entity_handles.size()));
    for (Handle h : s.entity_handles) w.write_handle(332, h);
    w.write_i32(95, static_cast<std::int32_t>(s.parameter_handles.size()));
    for (Handle h : s.parameter_handles) w.write_handle(333, h);
  }
}

}  // namespace zaruziru
