#pragma once

// The drawing a save writes is the user's drawing, not what the viewer merged into it to show it:
// the external references bound at open (their entities under the reference's block record, and the
// "{reference}|{name}" layers, linetypes and blocks with their entities and draw-order tables) are
// left out of the save copy, so that opening and saving a drawing never stores its references in it
// and each later open does not double them. A reference's block record in a drawing file holds no
// entities of its own; whatever such a record holds was bound.

#include "zaruziru/document/document.hpp"
#include "io/save/read_values.hpp"

namespace vorn::io {

// Removes the bound content of every external reference that was bound; references that stayed
// unbound keep their entries as read.
void leave_out_bound_references(zaruziru::Document& document);

// Puts back what the load of the drawing's file changed to draw it (see read_values.hpp): each
// moved block's entities where the file had them and its base points as read, and the file names of
// pictures and underlay definitions as read where they still hold the name the load resolved (a name
// the user changed since is kept). Blocks and entries removed since the load are passed over.
void restore_read_values(zaruziru::Document& document, const ReadValues& read);

}  // namespace vorn::io
