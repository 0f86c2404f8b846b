/*
 * Declares the function that writes a viewport's record body through the object writer.
 */
#pragma once

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/views.hpp"

namespace zaruziru {

class DwgObjectWriter;

void write_viewport_body(DwgObjectWriter& w, const Viewport& viewport);

}  // namespace zaruziru
