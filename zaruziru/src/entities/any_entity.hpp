#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "document/color.hpp"
#include "document/geometry.hpp"
#include "document/handle.hpp"
#include "entities/common_entity_data.hpp"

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

// The kind's name as written above ("Point", "LwPolyline", ...), for notes and tests.
std::string_view entity_kind_name(EntityKind kind);

// One entity of a drawing: the common data and the kind's record. Every record type derives from
// this class through EntityRecord; the document holds entities through std::shared_ptr<AnyEntity>,
// so an entity costs what its own record needs rather than the size of the largest kind.
//
// The member functions from handle() to mirror_about_plane() are the Entity interface, in its
// fixed order.
class AnyEntity {
 public:
  CommonEntityData common;

  virtual ~AnyEntity() = default;

  EntityKind kind() const noexcept { return kind_; }

  template <class T>
  bool is() const noexcept { return kind_ == T::kKind; }
  template <class T>
  T* get_if() noexcept { return kind_ == T::kKind ? static_cast<T*>(this) : nullptr; }
  template <class T>
  const T* get_if() const noexcept { return kind_ == T::kKind ? static_cast<const T*>(this) : nullptr; }

  // A deep copy of the entity (its record and common data).
  virtual std::shared_ptr<AnyEntity> clone() const = 0;

  // Entity interface.
  Handle handle() const noexcept { return common.handle; }
  void set_handle(Handle h) noexcept { common.handle = h; }
  std::string_view layer() const noexcept { return common.layer; }
  void set_layer(std::string_view name) { common.layer = name; }
  Color color() const noexcept { return common.color; }
  void set_color(Color c) noexcept { common.color = c; }
  LineWeight line_weight() const noexcept { return common.line_weight; }
  void set_line_weight(LineWeight w) noexcept { common.line_weight = w; }
  std::uint8_t transparency() const noexcept { return common.transparency; }
  void set_transparency(std::uint8_t t) noexcept { common.transparency = t; }
  // For ATTRIB and ATTDEF also true when the attribute's own invisible flag is set.
  bool is_invisible() const noexcept;
  void set_invisible(bool invisible) noexcept { common.invisible = invisible; }
  virtual BoundingBox3 bounding_box() const = 0;
  virtual void translate(const Vector3& offset) = 0;
  // The kind's DXF type name.
  virtual std::string_view entity_type() const = 0;
  virtual void apply_transform(const Matrix4& m) = 0;
  void rotate_about_axis(const Vector3& axis, double angle);
  void scale_uniform(double factor);
  void scale_non_uniform(const Vector3& factors);
  void scale_about_point(const Vector3& factors, const Vector3& base);
  // Applies a reflecting matrix, then restores the kind's handedness-dependent data.
  virtual void apply_reflection(const Matrix4& m);
  void mirror_x();
  void mirror_y();
  void mirror_z();
  void mirror_about_line(const Vector3& first, const Vector3& second);
  void mirror_about_plane(const Vector3& point, const Vector3& normal);

 protected:
  explicit AnyEntity(EntityKind kind) noexcept : kind_(kind) {}
  AnyEntity(const AnyEntity&) = default;
  AnyEntity& operator=(const AnyEntity&) = default;

 private:
  EntityKind kind_;
};

// Base of every record type: fixes the kind and provides the deep copy.
template <EntityKind K, class Derived>
class EntityRecord : public AnyEntity {
 public:
  static constexpr EntityKind kKind = K;

  EntityRecord() noexcept : AnyEntity(K) {}

  std::shared_ptr<AnyEntity> clone() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
};

using EntityPtr = std::shared_ptr<AnyEntity>;

}  // namespace zaruziru
