#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/basic_types/tagged_record.hpp"
#include "zaruziru/entities/common_entity_data.hpp"

namespace zaruziru {

// The 48 entity kinds in their fixed order; the position is the kind index every per-kind table uses.
enum class EntityKind : std::uint8_t {
  Point, Line, Circle, Arc, Ellipse, Polyline, Polyline2D, Polyline3D, LwPolyline, Text, MText, Spline,
  Helix, Dimension, Hatch, Solid, Face3D, Insert, Block, BlockEnd, Ray, XLine, Viewport, AttributeDefinition,
  AttributeEntity, Leader, MultiLeader, MLine, Mesh, RasterImage, Solid3D, Region, Body, Surface, TableEntity,
  Tolerance, PolyfaceMesh, Wipeout, Shape, Underlay, Seqend, Ole2Frame, PolygonMesh, Light, SectionLine,
  DrawingView, ExtendedEntity, UnknownEntity,
};

inline constexpr std::size_t kEntityKindCount = 48;

// The record type of every kind, in kind order, for code that must name each kind once
// (dispatch switches, per-kind tests). X(Kind) is expanded once per kind.
#define ZARUZIRU_ENTITY_KINDS(X)                                                                           \
  X(Point) X(Line) X(Circle) X(Arc) X(Ellipse) X(Polyline) X(Polyline2D) X(Polyline3D) X(LwPolyline) X(Text) \
  X(MText) X(Spline) X(Helix) X(Dimension) X(Hatch) X(Solid) X(Face3D) X(Insert) X(Block) X(BlockEnd)       \
  X(Ray) X(XLine) X(Viewport) X(AttributeDefinition) X(AttributeEntity) X(Leader) X(MultiLeader) X(MLine)   \
  X(Mesh) X(RasterImage) X(Solid3D) X(Region) X(Body) X(Surface) X(TableEntity) X(Tolerance)                \
  X(PolyfaceMesh) X(Wipeout) X(Shape) X(Underlay) X(Seqend) X(Ole2Frame) X(PolygonMesh) X(Light)            \
  X(SectionLine) X(DrawingView) X(ExtendedEntity) X(UnknownEntity)

// The kind's name as written above ("Point", "LwPolyline", ...), for notes and tests.
std::string_view entity_kind_name(EntityKind kind);

// One entity of a drawing: the common data and the kind's record. Every record type derives from
// this class through EntityRecord; the document holds entities through std::shared_ptr<AnyEntity>,
// so an entity costs what its own record needs rather than the size of the largest kind.
//
// The member functions from handle() to mirror_about_plane() are the Entity interface, in its
// fixed order. The kind-dependent ones (bounding_box, translate, entity_type, apply_transform,
// apply_reflection) switch on the kind index to the kind's own code (entity_visit.hpp); the nine
// rotate, scale and mirror operations build a matrix and end in apply_transform or apply_reflection.
class AnyEntity : public KindCasts<AnyEntity> {
 public:
  // May overlap: kind_ takes the common data's free last byte.
  [[no_unique_address]] CommonEntityData common;

  virtual ~AnyEntity() = default;

  EntityKind kind() const noexcept { return kind_; }

  // A deep copy of the entity (its record and common data).
  virtual std::shared_ptr<AnyEntity> clone() const = 0;

  // Entity interface.
  Handle handle() const noexcept { return common.handle; }
  void set_handle(Handle h) noexcept { common.handle = h; }
  std::string_view layer() const noexcept { return common.layer; }
  Color color() const noexcept { return common.color; }
  void set_color(Color c) noexcept { common.color = c; }
  LineWeight line_weight() const noexcept { return common.line_weight; }
  std::uint8_t transparency() const noexcept { return common.transparency; }
  // For ATTRIB and ATTDEF also true when the attribute's own invisible flag is set.
  bool is_invisible() const noexcept;
  // World box of the entity's stored points; the zero box when it has none.
  BoundingBox3 bounding_box() const;
  // Moves the entity by a world vector.
  void translate(const Vector3& offset);
  // The kind's DXF type name.
  std::string_view entity_type() const;
  void apply_transform(const Matrix4& m);
  void rotate_about_axis(const Vector3& axis, double angle);
  void scale_uniform(double factor);
  void scale_non_uniform(const Vector3& factors);
  void scale_about_point(const Vector3& factors, const Vector3& base);
  // Applies a reflecting matrix, then restores the kind's handedness-dependent data.
  void apply_reflection(const Matrix4& m);
  void mirror_x();
  void mirror_y();
  void mirror_z();
  void mirror_about_line(const Vector3& first, const Vector3& second);
  void mirror_about_plane(const Vector3& point, const Vector3& normal);

 protected:
  explicit AnyEntity(EntityKind kind) noexcept : kind_(kind) {}
  AnyEntity(const AnyEntity&) = default;
  AnyEntity(AnyEntity&&) noexcept = default;
  AnyEntity& operator=(const AnyEntity&) = default;
  AnyEntity& operator=(AnyEntity&&) noexcept = default;

 private:
  EntityKind kind_;
};

static_assert(sizeof(AnyEntity) == sizeof(void*) + sizeof(CommonEntityData),
              "the kind must sit in the common data's free last byte");

// Base of every entity record type: fixes the kind and provides the deep copy.
template <EntityKind K, class Derived>
using EntityRecord = TaggedRecord<AnyEntity, K, Derived>;

using EntityPtr = std::shared_ptr<AnyEntity>;

// Copies the entity when another holder shares it, so that the caller may change it.
inline void make_entity_unique(EntityPtr& e) {
  if (e && e.use_count() > 1) e = e->clone();
}

// An entity held inside another record (the profile of a swept surface, for example). Copying
// the holder copies the entity.
class EmbeddedEntity {
 public:
  EmbeddedEntity() = default;
  explicit EmbeddedEntity(EntityPtr entity) : entity_(std::move(entity)) {}
  EmbeddedEntity(const EmbeddedEntity& other) : entity_(other.entity_ ? other.entity_->clone() : nullptr) {}
  EmbeddedEntity(EmbeddedEntity&&) noexcept = default;
  EmbeddedEntity& operator=(const EmbeddedEntity& other) {
    if (this != &other) entity_ = other.entity_ ? other.entity_->clone() : nullptr;
    return *this;
  }
  EmbeddedEntity& operator=(EmbeddedEntity&&) noexcept = default;

  explicit operator bool() const noexcept { return entity_ != nullptr; }
  AnyEntity* get() noexcept { return entity_.get(); }
  const AnyEntity* get() const noexcept { return entity_.get(); }
  const EntityPtr& pointer() const noexcept { return entity_; }
  void reset(EntityPtr entity = nullptr) { entity_ = std::move(entity); }

 private:
  EntityPtr entity_;
};

}  // namespace zaruziru
