// The parameter kinds: two-point, one-point, visibility and constraint parameters.
#include <algorithm>
#include <array>
#include <limits>

#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// --- Two-point parameters

template <class Linear>
Linear read_linear_fields(const DxfSubclassPairs& p, std::string_view marker) {
  // The caller's marker decides where these fields are looked up, which lets the rotation
  // parameter reuse them under its own subclass.
  Linear r;
  r.two_point = read_block_2pt_parameter(p);
  r.text_305 = last_text(p, marker, 305);
  r.text_306 = last_text(p, marker, 306);
  r.value_140 = last_f64(p, marker, 140);
  // The value set takes its minimum from 141 here, which leaves 140 to the separate field above.
  r.value_set = read_block_param_value_set(p, marker, 96, 141, 307);
  return r;
}

DynamicBlockData linear_parameter(const DynamicBlockInput& in) {
  return read_linear_fields<BlockLinearParameter>(in.pairs, "AcDbBlockLinearParameter");
}

DynamicBlockData rotation_parameter(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockRotationParameter";
  BlockRotationParameter r;
  // Assigning through the base reference fills just the linear part of the record; the rotation's
  // own point is added afterwards.
  static_cast<BlockLinearParameter&>(r) = read_linear_fields<BlockLinearParameter>(in.pairs, kMarker);
  r.point_1011 = last_point(in.pairs, kMarker, 1011);
  return r;
}

DynamicBlockData xy_parameter(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockXYParameter";
  const DxfSubclassPairs& p = in.pairs;
  BlockXYParameter r;
  r.two_point = read_block_2pt_parameter(p);
  r.text_305 = last_text(p, kMarker, 305);
  r.text_306 = last_text(p, kMarker, 306);
  r.text_307 = last_text(p, kMarker, 307);
  r.text_308 = last_text(p, kMarker, 308);
  // The first 142; the value set of 96 that follows takes 142 for its minimum.
  r.value_142 = p.nth_f64(kMarker, 142, 0);
  // 141 is a field of its own in this kind, unlike in the linear one, because the first value set
  // starts at 142.
  r.value_141 = last_f64(p, kMarker, 141);
  r.value_set_96 = read_block_param_value_set(p, kMarker, 96, 142, 410);
  // Both sets are read from the same marker, so only the code arguments keep them apart.
  r.value_set_97 = read_block_param_value_set(p, kMarker, 97, 146, 309);
  return r;
}

// The one kind whose texts are taken by position: the first and the second of each code.
DynamicBlockData polar_parameter(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockPolarParameter";
  const DxfSubclassPairs& p = in.pairs;
  BlockPolarParameter r;
  r.two_point = read_block_2pt_parameter(p);
  r.text_305 = p.nth_text(kMarker, 305, 0);
  r.text_306 = p.nth_text(kMarker, 306, 0);
  // The index counts from 0, so 1 asks for the second 305. With two of them present, last_text
  // would give that second text to the first field as well.
  r.text_305_second = p.nth_text(kMarker, 305, 1);
  r.text_306_second = p.nth_text(kMarker, 306, 1);
  r.value_140 = last_f64(p, kMarker, 140);
  r.value_set_96 = read_block_param_value_set(p, kMarker, 96, 142, 410);
  r.value_set_97 = read_block_param_value_set(p, kMarker, 97, 146, 309);
  return r;
}

DynamicBlockData flip_parameter(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockFlipParameter";
  const DxfSubclassPairs& p = in.pairs;
  BlockFlipParameter r;
  r.two_point = read_block_2pt_parameter(p);
  r.text_305 = last_text(p, kMarker, 305);
  r.text_306 = last_text(p, kMarker, 306);
  r.text_307 = last_text(p, kMarker, 307);
  r.text_308 = last_text(p, kMarker, 308);
  r.point_1012 = last_point(p, kMarker, 1012);
  r.value_96 = last_i32(p, kMarker, 96);
  r.text_309 = last_text(p, kMarker, 309);
  return r;
}

DynamicBlockData alignment_parameter(const DynamicBlockInput& in) {
  return BlockAlignmentParameter{read_block_2pt_parameter(in.pairs),
                                 last_flag(in.pairs, "AcDbBlockAlignmentParameter", 280)};
}

// --- One-point parameters

DynamicBlockData point_parameter(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockPointParameter";
  const DxfSubclassPairs& p = in.pairs;
  // The values are matched to the fields by position. The two texts have the same type, so
  // exchanging those fields in the record would still compile and would swap their contents.
  return BlockPointParameter{read_block_1pt_parameter(p), std::string(last_text(p, kMarker, 303)),
                             std::string(last_text(p, kMarker, 304)), last_point(p, kMarker, 1011)};
}

DynamicBlockData basepoint_parameter(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockBasepointParameter";
  const DxfSubclassPairs& p = in.pairs;
  // Two points of the same type follow each other here, so their order must agree with the
  // record's fields.
  return BlockBasepointParameter{read_block_1pt_parameter(p), last_point(p, kMarker, 1011),
                                 last_point(p, kMarker, 1012)};
}

DynamicBlockData lookup_parameter(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockLookupParameter";
  const DxfSubclassPairs& p = in.pairs;
  // No code is read for the third text, which stays empty.
  return BlockLookupParameter{read_block_1pt_parameter(p), last_i32(p, kMarker, 94),
                              std::string(last_text(p, kMarker, 303)), std::string(last_text(p, kMarker, 304)),
                              /*third_text=*/{}};
}

// The 16-bit fields are read as 32-bit numbers and keep their low 16 bits.
DynamicBlockData user_parameter(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockUserParameter";
  const DxfSubclassPairs& p = in.pairs;
  // The conversion wraps modulo 65536: 70000 becomes 4464 and 40000 becomes -25536.
  auto low16 = [](std::int32_t v) { return static_cast<std::int16_t>(v); };
  BlockUserParameter r;
  // The first 70 tells which code carries the value, so it must be read before the switch.
  r.value_type = low16(p.nth_i32(kMarker, 70, 0));
  switch (r.value_type) {
    case 1: r.value = std::string(last_text(p, kMarker, 1)); break;
    case 40: r.value = last_f64(p, kMarker, 40); break;
    // The first 70 is already taken as the type, so the value is the second one: pairs 70, 70 and
    // 70, 5 give type 70 and value 5.
    case 70: r.value = low16(p.nth_i32(kMarker, 70, 1)); break;
    // The value is the last 90 at full width, while value_90 below is the first 90 cut to 16 bits.
    // With 90s of 5 and 70000, the value is 70000 and value_90 is 5.
    case 90: r.value = last_i32(p, kMarker, 90); break;
    case 91: r.value = last_handle(p, kMarker, 91); break;
    // Any other type leaves the value as the record initialises it; value_type still keeps the
    // number that was read.
    default: break;
  }
  // These lookups go by marker and code and share no position, so reading this layer after the
  // value loses nothing.
  r.one_point = read_block_1pt_parameter(p);
  r.value_90 = low16(p.nth_i32(kMarker, 90, 0));
  r.handle_330 = last_handle(p, kMarker, 330);
  r.text_301 = last_text(p, kMarker, 301);
  r.value_170 = last_low16(p, kMarker, 170);
  return r;
}

// Wraps the shared reader so that its result converts to the type the table's functions return.
DynamicBlockData visibility_parameter(const DynamicBlockInput& in) { return read_block_visibility_parameter(in); }

// --- Constraint parameters

template <class Record>
DynamicBlockData linear_constraint(const DynamicBlockInput& in, std::string_view marker) {
  // Follows the same pattern as read_linear_fields, but on top of the constraint layer and with
  // the value set's minimum at 128 instead of 141. Record needs the same field names in each kind
  // that uses it.
  const DxfSubclassPairs& p = in.pairs;
  Record r;
  r.constraint = read_block_constraint_parameter(p);
  r.text_305 = last_text(p, marker, 305);
  r.text_306 = last_text(p, marker, 306);
  r.value_140 = last_f64(p, marker, 140);
  r.value_set = read_block_param_value_set(p, marker, 96, 128, 307);
  return r;
}

// The linear, aligned, horizontal and vertical kinds all read their own fields under this one
// marker, and only the record type keeps them apart. The table rows of the last three name other
// markers, so a row's marker does not tell where these fields are looked up.
constexpr std::string_view kLinearConstraint = "AcDbBlockLinearConstraintParameter";

DynamicBlockData linear_constraint_parameter(const DynamicBlockInput& in) {
  return linear_constraint<BlockLinearConstraintParameter>(in, kLinearConstraint);
}
DynamicBlockData aligned_constraint_parameter(const DynamicBlockInput& in) {
  return linear_constraint<BlockAlignedConstraintParameter>(in, kLinearConstraint);
}
DynamicBlockData horizontal_constraint_parameter(const DynamicBlockInput& in) {
  return linear_constraint<BlockHorizontalConstraintParameter>(in, kLinearConstraint);
}
DynamicBlockData vertical_constraint_parameter(const DynamicBlockInput& in) {
  return linear_constraint<BlockVerticalConstraintParameter>(in, kLinearConstraint);
}
// Unlike the four kinds above, the radial and diametric ones look their fields up under markers of
// their own.
DynamicBlockData radial_constraint_parameter(const DynamicBlockInput& in) {
  return linear_constraint<BlockRadialConstraintParameter>(in, "AcDbBlockRadialConstraintParameter");
}
DynamicBlockData diametric_constraint_parameter(const DynamicBlockInput& in) {
  return linear_constraint<BlockDiametricConstraintParameter>(in, "AcDbBlockDiametricConstraintParameter");
}

DynamicBlockData angular_constraint_parameter(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockAngularConstraintParameter";
  const DxfSubclassPairs& p = in.pairs;
  // Read separately from linear_constraint because this kind adds two points and a flag; its value
  // set uses the same codes.
  BlockAngularConstraintParameter r;
  r.constraint = read_block_constraint_parameter(p);
  r.point_1011 = last_point(p, kMarker, 1011);
  r.point_1012 = last_point(p, kMarker, 1012);
  r.text_305 = last_text(p, kMarker, 305);
  r.text_306 = last_text(p, kMarker, 306);
  r.value_140 = last_f64(p, kMarker, 140);
  r.flag_280 = last_flag(p, kMarker, 280);
  r.value_set = read_block_param_value_set(p, kMarker, 96, 128, 307);
  return r;
}

// The readers are local to this file, so a new kind becomes reachable only through a row here.
// Each one takes the whole input and returns DynamicBlockData, whatever record it builds.
constexpr DynamicBlockKindRow kParameterRows[] = {
    {"BLOCKALIGNMENTPARAMETER", "AcDbBlockAlignmentParameter", alignment_parameter},
    {"BLOCKFLIPPARAMETER", "AcDbBlockFlipParameter", flip_parameter},
    {"BLOCKLINEARPARAMETER", "AcDbBlockLinearParameter", linear_parameter},
    {"BLOCKPOLARPARAMETER", "AcDbBlockPolarParameter", polar_parameter},
    {"BLOCKROTATIONPARAMETER", "AcDbBlockRotationParameter", rotation_parameter},
    {"BLOCKXYPARAMETER", "AcDbBlockXYParameter", xy_parameter},
    {"BLOCKBASEPOINTPARAMETER", "AcDbBlockBasepointParameter", basepoint_parameter},
    {"BLOCKLOOKUPPARAMETER", "AcDbBlockLookupParameter", lookup_parameter},
    {"BLOCKPOINTPARAMETER", "AcDbBlockPointParameter", point_parameter},
    {"BLOCKUSERPARAMETER", "AcDbBlockUserParameter", user_parameter},
    {"BLOCKVISIBILITYPARAMETER", "AcDbBlockVisibilityParameter", visibility_parameter},
    {"BLOCKANGULARCONSTRAINTPARAMETER", "AcDbBlockAngularConstraintParameter", angular_constraint_parameter},
    {"BLOCKDIAMETRICCONSTRAINTPARAMETER", "AcDbBlockDiametricConstraintParameter", diametric_constraint_parameter},
    {"BLOCKRADIALCONSTRAINTPARAMETER", "AcDbBlockRadialConstraintParameter", radial_constraint_parameter},
    {"BLOCKALIGNEDCONSTRAINTPARAMETER", "AcDbBlockAlignedConstraintParameter", aligned_constraint_parameter},
    {"BLOCKLINEARCONSTRAINTPARAMETER", "AcDbBlockLinearConstraintParameter", linear_constraint_parameter},
    {"BLOCKHORIZONTALCONSTRAINTPARAMETER", "AcDbBlockHorizontalConstraintParameter", horizontal_constraint_parameter},
    {"BLOCKVERTICALCONSTRAINTPARAMETER", "AcDbBlockVerticalConstraintParameter", vertical_constraint_parameter},
};

// --- Visibility states

// The next run of a handle pool: as many handles as the count says, never beyond the pool; the
// cursor moves by the whole count even when the pool holds fewer.
std::vector<Handle> take_run(const ValueTexts& pool, std::uint64_t& cursor, std::uint64_t count) {
  // With a pool of 5, a cursor at 3 and a count of 4, the run holds the handles at 3 and 4 and the
  // cursor moves to 7, so the later runs of that pool are empty.
  std::vector<Handle> run;
  if (cursor < pool.size()) {
    // The count is cut to what is left before it is added, so the sum cannot overflow; the check
    // above keeps the subtraction from going below 0.
    const std::uint64_t end = std::min<std::uint64_t>(pool.size(), cursor + std::min(count, pool.size() - cursor));
    for (std::uint64_t i = cursor; i < end; ++i) run.push_back(parse_handle_text(pool[i]));
  }
  // The cursor stops at the largest value instead of wrapping. A wrapped cursor would land at a
  // low index and hand out earlier handles a second time.
  cursor = count > std::numeric_limits<std::uint64_t>::max() - cursor ? std::numeric_limits<std::uint64_t>::max()
                                                                      : cursor + count;
  return run;
}

// The expression's value as the typed value that the shared visibility data keeps.
GroupValue group_value_of(const EvalExpr& expr) {
  GroupValue v;
  // The code is set even when the expression holds no value.
  v.code = expr.value_type;
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        // A 2D point is widened with z 0, so (3, 4) becomes (3, 4, 0). An empty expression value
        // assigns nothing, and the other types go over unchanged. The choice is made at compile
        // time for each type, so only the assignment that fits it is compiled.
        if constexpr (std::is_same_v<T, Vector2>)
          v.value = Vector3{value.x, value.y, 0.0};
        else if constexpr (!std::is_same_v<T, std::monostate>)
          v.value = value;
      },
      expr.value);
  return v;
}

}  // namespace

VisibilityParameterData read_block_visibility_parameter(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockVisibilityParameter";
  const DxfSubclassPairs& p = in.pairs;
  VisibilityParameterData r;
  // Must come before the base point and the evaluation value at the end, which are taken from this
  // layer.
  r.one_point = read_block_1pt_parameter(p);
  // The handle and the owner come from the input itself, not from the pairs under the marker.
  r.handle = in.handle;
  r.owner_handle = in.owner;
  r.flag_281 = last_flag(p, kMarker, 281);
  r.name = last_text(p, kMarker, 301);
  r.description = last_text(p, kMarker, 302);
  r.flag_91 = last_flag(p, kMarker, 91);
  r.entity_handles = parse_handle_list(p.values_of(kMarker, 331));
  // The count codes written ahead of the lists (93, 92) are not read: the values decide.
  const ValueTexts names = p.values_of(kMarker, 303);
  // Counts are matched to names by index: the i-th 94 and the i-th 95 belong to the i-th 303.
  const ValueTexts first_counts = p.values_of(kMarker, 94);
  const ValueTexts second_counts = p.values_of(kMarker, 95);
  const ValueTexts first_pool = p.values_of(kMarker, 332);
  const ValueTexts second_pool = p.values_of(kMarker, 333);
  // The cursors live outside the loop because the states share each pool one after another. With
  // 94 counts of 2 and 3, the first state takes the handles at 0 and 1 and the second those at 2
  // to 4. Each pool has its own cursor, so a wrong count in one does not shift the other.
  std::uint64_t first_cursor = 0;
  std::uint64_t second_cursor = 0;
  r.states.reserve(names.size());
  // The names alone set the number of states. Surplus counts and pool handles that no run reaches
  // are left out.
  for (std::size_t i = 0; i < names.size(); ++i) {
    VisibilityState s;
    s.name = names[i];
    // A state without a count gets an empty run and leaves the cursor where it is, so the states
    // after it are not shifted.
    s.entity_handles = take_run(first_pool, first_cursor, i < first_counts.size() ? count_of(first_counts[i]) : 0);
    s.parameter_handles =
        take_run(second_pool, second_cursor, i < second_counts.size() ? count_of(second_counts[i]) : 0);
    r.states.push_back(std::move(s));
  }
  // The shared data repeats these two values at its top level, so a later change to one_point does
  // not reach them.
  r.base_point = r.one_point.position;
  r.evaluation_value = group_value_of(r.one_point.parameter.element.eval_expr);
  return r;
}

// The returned span refers to the constant table and owns nothing.
std::span<const DynamicBlockKindRow> parameter_kind_rows() { return kParameterRows; }

}  // namespace zaruziru::object_reading
