#pragma once

// The kind-dependent operations of the Entity interface, one overload per record type; reached
// through the kind dispatch of AnyEntity. Transforms here apply the matrix only; the reflection
// repairs are reflect_repair().

#include "zaruziru/entities/records.hpp"

namespace zaruziru::kind_ops {

#define ZARUZIRU_DECLARE_KIND_OPS(K)       \
  BoundingBox3 box_of(const K& e);         \
  void move(K& e, const Vector3& offset);  \
  void transform(K& e, const Matrix4& m);
ZARUZIRU_ENTITY_KINDS(ZARUZIRU_DECLARE_KIND_OPS)
#undef ZARUZIRU_DECLARE_KIND_OPS

// What a reflection turns inside out, restored after the transform. Kinds without such data have
// nothing to repair.
template <class T>
void reflect_repair(T&) {}
void reflect_repair(Text& e);
void reflect_repair(Shape& e);
void reflect_repair(Face3D& e);
void reflect_repair(Solid& e);
void reflect_repair(Ellipse& e);
void reflect_repair(Mesh& e);
void reflect_repair(PolyfaceMesh& e);

}  // namespace zaruziru::kind_ops
