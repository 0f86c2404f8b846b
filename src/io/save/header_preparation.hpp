#pragma once

// A drawing about to be written must agree with itself in ways the viewer never needed: the
// header's handles of the current styles match the header's style names, and the current table
// style, multileader style and annotation scale exist as drawing variables. Nothing here fails;
// what cannot be resolved is left as it is.

#include <optional>
#include <string_view>

#include "zaruziru/document/document.hpp"

namespace vorn::io {

// The current text, dimension and multiline style handles set from the header's names, then the
// drawing variables CTABLESTYLE, CMLEADERSTYLE and CANNOSCALE set from the header.
void prepare_header_for_save(zaruziru::Document& document);

// Sets the drawing variable `name` to `value`: an existing entry of that name is updated when it
// leads to a variable and otherwise left alone; a missing one is made in the variable dictionary
// (AcDbVariableDictionary under the named-object dictionary, made when missing).
void set_dictionary_variable(zaruziru::Document& document, std::string_view name, std::string_view value);

// Every dimension has its definition point in step with its kind's copy of it, and every dimension
// without a block of its graphics (a blank name, or a name no block has in any ASCII case) gets one:
// an anonymous *D<n> block, the first free numbers in turn, holding the entities that draw it (in
// world coordinates, so its insertion point becomes the origin). A dimension that cannot be drawn
// keeps its name.
void ensure_dimension_blocks(zaruziru::Document& document);

}  // namespace vorn::io
