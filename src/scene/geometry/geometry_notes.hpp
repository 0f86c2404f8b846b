#pragma once

// What a converter had to leave out or simplify for one entity. Converters stay quiet about
// ordinary degenerate input; these are the limits that protect the viewer from hostile values, and
// the caller turns each into one note for the entity.

#include <cstdint>
#include <string_view>

namespace vorn::entities {

enum class GeometryNote : std::uint8_t {
  PointBudget = 0,          // curves sampled coarser than the angle step asks
  NonFiniteValue = 1,       // a width, thickness, bulge, curve value or placement that is not a number
  FaceIndexOutOfRange = 2,  // a mesh face naming a vertex the mesh does not have
  TriangleCap = 3,          // a mesh drawn at a coarser level than it asks for
  SplineDegree = 4,         // a spline of too high a degree drawn through its control points
  DimensionTextLength = 5,  // a dimension text too long to be a measurement, left out
  BlockReferenceBudget = 6,  // a block reference whose content passes the budget, drawn as its box
  NestingDepth = 7,          // blocks nested deeper than the walk goes, left out
  OwnerBlockRefused = 8,     // a dimension or table drawn from its own data: its block holds itself
  NestedEntityBudget = 9,    // a reference's nested blocks holding too many entities, the rest left out
};

inline constexpr std::size_t kGeometryNoteCount = 10;

// The English text of a note ("curves sampled coarser: the entity's point budget is spent", ...).
std::string_view geometry_note_text(GeometryNote note);

// A set of notes: each kind at most once per entity.
struct GeometryNotes {
  std::uint16_t bits = 0;

  void add(GeometryNote note) { bits = static_cast<std::uint16_t>(bits | (1u << static_cast<unsigned>(note))); }
  bool has(GeometryNote note) const { return (bits >> static_cast<unsigned>(note)) & 1u; }
  bool empty() const { return bits == 0; }
  bool operator==(const GeometryNotes&) const = default;
};

// Adds the note when there is somewhere to keep it.
inline void add_note(GeometryNotes* notes, GeometryNote note) {
  if (notes) notes->add(note);
}

}  // namespace vorn::entities
