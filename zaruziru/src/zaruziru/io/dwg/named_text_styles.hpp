#pragma once

#include <functional>
#include <string_view>

namespace zaruziru {

class Document;

// Calls `take` with each name by which a record of the document names a text style that a DWG
// record names by handle (a DXF file names these by name): texts, multi-line texts and attributes
// (their multi-line texts too), table cells and their formats, table styles' rows, RTEXT, position
// markers' labels and shapes. A name may come more than once, and empty for none. A record that
// holds the style's handle gives no name: the handle is written as it is.
void for_each_named_text_style(const Document& d, const std::function<void(std::string_view)>& take);

}  // namespace zaruziru
