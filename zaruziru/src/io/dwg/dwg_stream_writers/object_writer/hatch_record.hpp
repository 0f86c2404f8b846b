/*
 * Declares the function that writes a hatch's fields through the object writer.
 */
#pragma once

#include "document/document.hpp"
#include "entities/records/hatch.hpp"

namespace zaruziru {

class DwgObjectWriter;

void write_hatch_body(DwgObjectWriter& w, const Hatch& hatch);

}  // namespace zaruziru
