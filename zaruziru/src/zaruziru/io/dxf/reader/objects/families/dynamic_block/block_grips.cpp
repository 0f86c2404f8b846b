// The grips and the grip location component.
#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// The alignment, flip and linear grips add a point of codes 140, 150 and 160.
template <class Grip>
Grip point_grip(const DxfSubclassPairs& p, std::string_view marker) {
  // The grip layer comes from its own reader over the same pairs; only the point is looked up
  // under the marker the caller names.
  Grip g;
  g.grip = read_block_grip(p);
  g.point_140 = last_point(p, marker, 140);
  return g;
}

DynamicBlockData alignment_grip(const DynamicBlockInput& in) {
  return point_grip<BlockAlignmentGrip>(in.pairs, "AcDbBlockAlignmentGrip");
}
DynamicBlockData linear_grip(const DynamicBlockInput& in) {
  return point_grip<BlockLinearGrip>(in.pairs, "AcDbBlockLinearGrip");
}
DynamicBlockData flip_grip(const DynamicBlockInput& in) {
  constexpr std::string_view kMarker = "AcDbBlockFlipGrip";
  // The concrete grip type is kept here so that its extra field can still be set before the
  // conversion to DynamicBlockData.
  BlockFlipGrip g = point_grip<BlockFlipGrip>(in.pairs, kMarker);
  g.value_93 = last_i32(in.pairs, kMarker, 93);
  return g;
}

// Serves the kinds for which nothing beyond the grip layer is read; the type argument alone tells
// their results apart.
template <class Grip>
DynamicBlockData plain_grip(const DynamicBlockInput& in) {
  Grip g;
  g.grip = read_block_grip(in.pairs);
  return g;
}

// An expression node: no block element layer.
DynamicBlockData grip_expression(const DynamicBlockInput& in) {
  // The value and the text stand under the expression's marker, which is also the one its row in
  // the table names.
  constexpr std::string_view kMarker = "AcDbBlockGripExpr";
  return BlockGripExpr{read_eval_expr(in.pairs), last_i32(in.pairs, kMarker, 91),
                       std::string(last_text(in.pairs, kMarker, 300))};
}

// A row's marker is not passed to its reader. The readers that need one hold their own copy of the
// name, so a changed marker has to be changed in both places.
constexpr DynamicBlockKindRow kGripRows[] = {
    {"BLOCKALIGNMENTGRIP", "AcDbBlockAlignmentGrip", alignment_grip},
    {"BLOCKFLIPGRIP", "AcDbBlockFlipGrip", flip_grip},
    {"BLOCKLINEARGRIP", "AcDbBlockLinearGrip", linear_grip},
    {"BLOCKLOOKUPGRIP", "AcDbBlockLookupGrip", plain_grip<BlockLookupGrip>},
    {"BLOCKPOLARGRIP", "AcDbBlockPolarGrip", plain_grip<BlockPolarGrip>},
    {"BLOCKROTATIONGRIP", "AcDbBlockRotationGrip", plain_grip<BlockRotationGrip>},
    {"BLOCKVISIBILITYGRIP", "AcDbBlockVisibilityGrip", plain_grip<BlockVisibilityGrip>},
    {"BLOCKXYGRIP", "AcDbBlockXYGrip", plain_grip<BlockXYGrip>},
    {"BLOCKPROPERTIESTABLEGRIP", "AcDbBlockPropertiesTableGrip", plain_grip<BlockPropertiesTableGrip>},
    {"BLOCKGRIPLOCATIONCOMPONENT", "AcDbBlockGripExpr", grip_expression},
};

}  // namespace

// The span views a constant array of static storage, so it stays valid for the whole run.
std::span<const DynamicBlockKindRow> grip_kind_rows() { return kGripRows; }

}  // namespace zaruziru::object_reading
