/*
 * Declares the visual style body writer, needing only a forward-declared object writer.
 */
#pragma once

#include "zaruziru/document/document.hpp"

namespace zaruziru {

class DwgObjectWriter;

void write_visual_style_body(DwgObjectWriter& w, const VisualStyle& style);

}  // namespace zaruziru
