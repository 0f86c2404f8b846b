/*
 * Holds the English sentence for each kind of geometry note and looks it up by the note's numeric
 * value.
 */
#include "scene/geometry/geometry_notes.hpp"

#include <array>

namespace vorn::entities {

namespace {

// The order must follow the GeometryNote values, since position is the sole link between them. A
// missing string at the end still compiles and leaves an empty text, so extend the enum, the count
// and this list together.
constexpr std::array<std::string_view, kGeometryNoteCount> kNoteTexts = {
    "curves sampled coarser: the entity's point budget is spent",
    "left out: a width, thickness, bulge, coordinate or placement value is not a finite number",
    "mesh face skipped: it names a vertex the mesh does not have",
    "mesh drawn at a coarser level: its triangles would pass the limit",
    "spline drawn through its control points: its degree is above 32",
    "dimension text left out: it is longer than 1000 characters, which only a damaged record gives",
    "a block reference makes too many points or nested instances; its box is drawn instead",
    "blocks nested more than 32 levels deep are left out",
    "the block of a dimension or table contains itself or nests too deeply; the entity is drawn from its own data",
    "the blocks nested in a block reference hold too many entities; the rest of them is left out",
};

}  // namespace

// The index is not range-checked: pass a declared enumerator. The view refers to static text and
// stays valid.
std::string_view geometry_note_text(GeometryNote note) { return kNoteTexts[static_cast<std::size_t>(note)]; }

}  // namespace vorn::entities
