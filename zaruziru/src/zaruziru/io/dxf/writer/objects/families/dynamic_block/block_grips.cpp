// The grip kinds of the dynamic-block objects, each after the family head.
#include <variant>

#include "zaruziru/io/dxf/writer/objects/families/dynamic_block/dynamic_block_writer.hpp"

namespace zaruziru {

namespace {

// Visitor for the grips, built on two bodies: point_grip for kinds with a point under 140, and
// plain_grip for kinds that end at their marker.
struct GripKinds {
  DxfStreamWriter& w;
  const DynamicBlockObject& object;

  void point_grip(const BlockPointGrip& g, std::string_view marker) const {
    write_block_grip(w, g.grip);
    w.write_string(100, marker);
    w.write_point3(140, g.point_140);
  }
  bool operator()(const BlockAlignmentGrip& g) const {
    point_grip(g, "AcDbBlockAlignmentGrip");
    return true;
  }
  bool operator()(const BlockLinearGrip& g) const {
    point_grip(g, "AcDbBlockLinearGrip");
    return true;
  }
  bool operator()(const BlockFlipGrip& g) const {
    point_grip(g, "AcDbBlockFlipGrip");
    w.write_i32(93, g.value_93);
    return true;
  }
  // The marker comes from the stored object, since it is all that differs between these kinds in
  // the output.
  bool plain_grip(const BlockPlainGrip& g) const {
    write_block_grip(w, g.grip);
    w.write_string(100, object.subclass_marker);
    return true;
  }
  // Each plain kind needs its own overload: one taking BlockPlainGrip would lose to the template
  // below, which matches the exact type, and the grip would be reported as unhandled.
  bool operator()(const BlockLookupGrip& g) const { return plain_grip(g); }
  bool operator()(const BlockPolarGrip& g) const { return plain_grip(g); }
  bool operator()(const BlockRotationGrip& g) const { return plain_grip(g); }
  bool operator()(const BlockVisibilityGrip& g) const { return plain_grip(g); }
  bool operator()(const BlockXYGrip& g) const { return plain_grip(g); }
  bool operator()(const BlockPropertiesTableGrip& g) const { return plain_grip(g); }

  template <class Other>
  bool operator()(const Other&) const {
    return false;
  }
};

}  // namespace

// Returns false, with the stream untouched, when the data is not a grip.
bool write_block_grip_kind(DynamicBlockRecordWriter& r) {
  return std::visit(GripKinds{r.w, r.object}, r.object.data);
}

}  // namespace zaruziru
