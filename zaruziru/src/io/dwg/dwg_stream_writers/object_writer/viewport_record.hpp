/*
 * Declares the function that writes a viewport's body through the object writer.
 */
#pragma once

#include "document/document.hpp"
#include "entities/records/views.hpp"

namespace zaruziru {

class DwgObjectWriter;

void write_viewport_body(DwgObjectWriter& w, const Viewport& viewport);

}  // namespace zaruziru
