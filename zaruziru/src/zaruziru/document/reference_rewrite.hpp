#pragma once

#include <utility>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/objects/handle_map.hpp"

namespace zaruziru {

// After objects moved to new handles (old, new), makes every reference to an old handle follow:
// the objects' references, the document's handle-keyed side maps (re-keyed as well), the header, the
// table entries that name objects, and the entities. Entities are copied before a change only
// when another holder shares them, and only when one of their references actually moves.
void rewrite_moved_references(Document& doc, const std::vector<std::pair<Handle, Handle>>& moves);

// Makes every text style reference of the drawing's styles that names `from` name `to`: the text
// style of each dimension style, multileader style and table style (each of its cell styles). A
// file whose STYLE table took the place of a new document's standard style leaves the standard
// records that named it on a style the drawing no longer holds.
void repoint_text_style_references(Document& document, Handle from, Handle to);

}  // namespace zaruziru
