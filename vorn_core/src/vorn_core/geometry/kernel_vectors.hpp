#pragma once

// Conversions between the document library's vectors and the geometry kernel's (same fields).

#include "zaruziru/basic_types/geometry.hpp"
#include "keelspan/geom2d/vector.hpp"

namespace vorn {

inline keelspan::Vector2 to_kernel(const zaruziru::Vector2& v) { return {v.x, v.y}; }
inline keelspan::Vector3 to_kernel(const zaruziru::Vector3& v) { return {v.x, v.y, v.z}; }
inline zaruziru::Vector2 to_document(const keelspan::Vector2& v) { return {v.x, v.y}; }
inline zaruziru::Vector3 to_document(const keelspan::Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace vorn
